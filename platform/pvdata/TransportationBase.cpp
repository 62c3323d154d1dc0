#include "TransportationBase.h"

// Everything of TransportationBase is inline; this unit checks that the header stands
// on its own.
