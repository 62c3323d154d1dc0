#include "TerrainSurface.h"

// Everything of TerrainSurface is inline; this unit checks that the header stands
// on its own.
