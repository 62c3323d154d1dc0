#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>

#include "TileID.h"
#include "TileIDHash.h"
#include "pvvisualization_export.h"

namespace zyl {

// Tiles ordered by the stamp (frame number) of their latest request, with a
// hash index by tile: a cache evicts the tile requested least recently
// first (the front) and re-stamps a tile with one lookup.
//
// Keys with equal stamps leave in layer order (signed), then in TileCoords
// order. No lock: the owning cache serialises access.
class PVVISUALIZATION_EXPORT TilePriorityQueue {
public:
    struct Key {
        // The key is in the ordered set (index entries of popped tiles are
        // removed, so every indexed key is present).
        bool present = false;
        TileID tile;
        uint64_t stamp = 0;
    };

    // (Re)stamps a tile.
    void touch(const TileID& tile, const uint64_t& stamp);
    bool empty() const { return m_ordered.empty(); }
    // The key stamped least recently; the queue must not be empty.
    const Key& front() const { return *m_ordered.begin(); }
    // Removes the front key; nothing when empty.
    void popFront();

    size_t size() const { return m_ordered.size(); }
    // The tile's stamp; false when the tile is not queued.
    bool stampOf(const TileID& tile, uint64_t& stamp) const;

private:
    struct ByStamp {
        bool operator()(const Key& a, const Key& b) const
        {
            if (a.stamp != b.stamp)
                return a.stamp < b.stamp;
            return a.tile < b.tile;
        }
    };

    std::set<Key, ByStamp> m_ordered;
    std::unordered_map<TileID, Key, TileIDHash> m_index;
};

} // namespace zyl
