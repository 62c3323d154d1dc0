#pragma once

#include "DBounds.h"
#include "pvgit_export.h"

namespace zyl {

// Overwrites box with the x/y extent of one VGF geometry; z and m are stepped
// over. A kind other than the six simple ones (such as -1, the code of bytes
// read from a JSON object without a known type name), a geometry without
// positions, or bytes that end before the geometry does give the empty box;
// nothing past length is read.
PVGIT_EXPORT void GetGeometryExtent(const unsigned char* vgf, int length, DBounds& box);

} // namespace zyl
