#include "CityFeature.h"

// Everything of CityFeature is inline; this unit checks that the header stands
// on its own.
