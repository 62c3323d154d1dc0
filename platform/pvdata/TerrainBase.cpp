#include "TerrainBase.h"

// Everything of TerrainBase is inline; this unit checks that the header stands
// on its own.
