#include "ObjectInfoManager.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "AVertexBuffer.h"
#include "SoftCheck.h"
#include "TriangleMesh.h"
#include "VertexFormat.h"

namespace zyl {

namespace {

std::atomic<int> g_fieldType{4};
std::atomic<int> g_fieldUsage{0x0705};
std::atomic<int> g_fieldUsageIndex{7};

} // namespace

uint32_t ObjectInfoManager::LocalID2ColorCode(uint32_t localID, uint32_t w)
{
    if (localID == TriangleMesh::UndefLocalID || w == 0)
        return 0;
    const uint32_t v = localID + 1;
    const uint32_t x = v % w;
    const uint32_t y = v / w;
    return (y & 0xFF) | ((x >> 8) & 0xFF) << 8 | (x & 0xFF) << 16 | ((y >> 8) & 0xFF) << 24;
}

uint32_t ObjectInfoManager::ColorCode2LocalID(uint32_t code, uint32_t w)
{
    if (code == 0)
        return TriangleMesh::UndefLocalID;
    const uint32_t x = ((code >> 16) & 0xFF) | ((code >> 8) & 0xFF) << 8;
    const uint32_t y = (code & 0xFF) | ((code >> 24) & 0xFF) << 8;
    return y * w + x - 1;
}

Vec<2, unsigned int> ObjectInfoManager::LocalID2PixelCoords(uint32_t localID, uint32_t w)
{
    if (localID == TriangleMesh::UndefLocalID || w == 0)
        return Vec<2, unsigned int>(0u, 0u);
    const uint32_t v = localID + 1;
    return Vec<2, unsigned int>(v % w, v / w);
}

void ObjectInfoManager::SetIDVertexField(int type, int usage, int usageIndex)
{
    g_fieldType = type;
    g_fieldUsage = usage;
    g_fieldUsageIndex = usageIndex;
}

int ObjectInfoManager::GetIDVertexFieldType() { return g_fieldType; }
int ObjectInfoManager::GetIDVertexFieldUsage() { return g_fieldUsage; }

uint32_t ObjectInfoManager::AddVertexIDField(Grafo::Devices::VertexFormat& format)
{
    const uint32_t slots = format.Stride(0) / 4;
    std::vector<bool> free(slots, true);
    for (const Grafo::Devices::VertexField& f : format.Fields()) {
        if (f.stream != 0)
            continue;
        for (uint32_t s = f.offset / 4; s < (f.offset + f.size) / 4 && s < slots; ++s)
            free[s] = false;
    }
    uint32_t slot = slots;
    for (uint32_t s = slots; s-- > 0;)
        if (free[s]) {
            slot = s;
            break;
        }
    const int usage = g_fieldUsage;
    // The layer keeps a usage's index in bits 8 to 15 of the usage value.
    format.AddField(g_fieldType, usage, g_fieldUsageIndex, 0, 0, int(slot * 4));
    return slot;
}

void ObjectInfoManager::SetIDColors(Grafo::Devices::AVertexBuffer& buffer, const DynamicBuffer<unsigned int>& localIDs,
                                    uint32_t tableSide, bool)
{
    const Grafo::Devices::VertexFormat* format = buffer.Format();
    const Grafo::Devices::VertexField* field = nullptr;
    if (format)
        for (const Grafo::Devices::VertexField& f : format->Fields())
            if (f.type == g_fieldType && f.usage == (g_fieldUsage & 0xFF) && f.stream == buffer.Stream()) {
                field = &f;
                break;
            }
    if (!field) {
        ZYL_SOFT_WARNING(L"false", L"VertexBuffer has no ID field. Shape cannot be registered for highlighting.");
        return;
    }
    auto* bytes = static_cast<unsigned char*>(buffer.Lock());
    if (!bytes)
        return;
    const uint32_t stride = buffer.Stride();
    const uint32_t count = buffer.VertexCount();
    const uint64_t known = localIDs.size();
    uint32_t lastID = 0;
    uint32_t lastCode = 0;
    bool haveLast = false;
    for (uint32_t j = 0; j < count; ++j) {
        // A mesh with fewer ids than vertices leaves the rest as no object.
        const uint32_t id = j < known ? localIDs[j] : TriangleMesh::UndefLocalID;
        if (!haveLast || id != lastID) {
            lastID = id;
            lastCode = LocalID2ColorCode(id, tableSide);
            haveLast = true;
        }
        std::memcpy(bytes + size_t(j) * stride + field->offset, &lastCode, 4);
    }
    buffer.Unlock();
}

} // namespace zyl
