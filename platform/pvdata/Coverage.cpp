#include "Coverage.h"

// Everything of Coverage is inline; this unit checks that the header stands
// on its own.
