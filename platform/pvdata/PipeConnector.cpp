#include "PipeConnector.h"

// Everything of PipeConnector is inline; this unit checks that the header stands
// on its own.
