#include "TerrainTexture.h"

// Everything of TerrainTexture is inline; this unit checks that the header stands
// on its own.
