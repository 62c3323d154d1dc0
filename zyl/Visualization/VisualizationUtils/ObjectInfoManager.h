#pragma once

#include <cstdint>

#include "AutoPtr.h"
#include "DynamicBuffer.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVertexBuffer;
class VertexFormat;
} // namespace Grafo::Devices

namespace zyl {

// The ID colour code of local object IDs and the vertex field that carries
// it. A local ID id of a tile whose highlighting table has side w travels as
// v = id + 1, x = v mod w, y = v div w packed into 32 bits: bits 0-7 y low,
// 8-15 x high, 16-23 x low, 24-31 y high (read as 0xAARRGGBB: red x low,
// green x high, blue y low, alpha y high). 0 is "no object".
//
// These are the manager's static encoding operations; the per-view tables of
// tiles, gizmos and highlighting belong to the view's manager object.
class PVVISUALIZATION_EXPORT ObjectInfoManager {
public:
    static uint32_t LocalID2ColorCode(uint32_t localID, uint32_t tableSide);
    static uint32_t ColorCode2LocalID(uint32_t code, uint32_t tableSide);
    // The texel of the local ID in the highlighting table: (v mod w, v div
    // w); (0, 0), the texel of no object, for the undefined ID.
    static Vec<2, unsigned int> LocalID2PixelCoords(uint32_t localID, uint32_t tableSide);
    // The highlighting table's texture format: BGRA (52) for Direct3D 9
    // style devices, RGBA (46) otherwise.
    static int GetHighlightingTextureFormat(bool dx9) { return dx9 ? 52 : 46; }

    // The ID vertex field settings, process-wide: by default field type 4
    // (a 4-byte colour), usage 0x0705, usage index 7.
    static void SetIDVertexField(int type, int usage, int usageIndex);
    static int GetIDVertexFieldType();
    static int GetIDVertexFieldUsage();

    // Adds the ID field in the highest free 4-byte slot of the format (after
    // the last field when none is free) and returns that slot.
    static uint32_t AddVertexIDField(Grafo::Devices::VertexFormat& format);
    // Writes the code of vertex j's local ID into the buffer's ID field.
    // Without that field: a soft warning and no change.
    static void SetIDColors(Grafo::Devices::AVertexBuffer& buffer, const DynamicBuffer<unsigned int>& localIDs,
                            uint32_t tableSide, bool unused);
};

} // namespace zyl
