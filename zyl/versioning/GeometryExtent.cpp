/*
 * Checks the geometry's leading kind code, then copies out the bounds that VgfBBox finds.
 */
#include "GeometryExtent.h"

#include <cstdint>
#include <cstring>

#include "Vgf.h"
#include "VgfError.h"

namespace zyl {

void GetGeometryExtent(const unsigned char* vgf, int length, DBounds& box)
{
    box.SetEmpty();
    if (!vgf || length < 4)
        return;
    int32_t code;
    std::memcpy(&code, vgf, 4);
    if (code < 1 || code > 6)
        return;
    // A local array takes the bounds, so a throw partway leaves box empty.
    double b[4];
    try {
        vexa::VgfBBox(vgf, length, b);
    } catch (const vexa::VgfError&) {
        return;
    }
    box.minX = b[0];
    box.minY = b[1];
    box.maxX = b[2];
    box.maxY = b[3];
}

} // namespace zyl
