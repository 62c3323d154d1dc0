#pragma once

#include <memory>

#include "LRUCache.h"
#include "TileCoords.h"

namespace vexa {
class bvh;
class bvh_primitive_intersector;
} // namespace vexa

namespace zyl {

// The ground under the tiles of one ground tile: the hierarchy over its
// triangles (relative to the tile set's origin) and an intersector over it.
// Copies share both; an entry with empty pointers means no ground.
struct BVHCacheEntry {
    std::shared_ptr<vexa::bvh> bvh;
    std::shared_ptr<vexa::bvh_primitive_intersector> intersector;
};

// The process-wide cache of ground hierarchies by ground tile, shared by the
// generation tasks (capacity 20, each entry costs 1).
using GroundBVHCache = LRUCache<TileCoords, BVHCacheEntry>;

} // namespace zyl
