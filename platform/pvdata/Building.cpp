#include "Building.h"

// Everything of Building is inline; this unit checks that the header stands
// on its own.
