#include "Pipeline.h"

// Everything of Pipeline is inline; this unit checks that the header stands
// on its own.
