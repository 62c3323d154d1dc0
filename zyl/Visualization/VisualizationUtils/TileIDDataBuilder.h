#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "ObjectInfoBuilder.h"
#include "TileIDData.h"
#include "pvvisualization_export.h"

namespace zyl {

// Gives local IDs while a tile (or a shared model) is built object by
// object. All meshes added while one object is open share its local ID; an
// object's range covers its own IDs and those of the objects nested in it.
// Used by one building thread; not locked.
class PVVISUALIZATION_EXPORT TileIDDataBuilder : public ObjectInfoBuilder {
public:
    TileIDDataBuilder();

    void beginObject(uint64_t levelValue);
    void endObject();
    // The local ID of the object being built, given on first use;
    // UndefLocalID while the identity is not a valid feature.
    uint32_t currentLocalID();
    int currentLevel() const { return length(); }
    std::shared_ptr<TileIDData> tileIDData() const { return m_table; }

private:
    std::deque<uint32_t> m_starts;
    std::shared_ptr<TileIDData> m_table;
    uint32_t m_current = TileIDData::UndefLocalID;
};

} // namespace zyl
