#pragma once

#include <memory>
#include <set>

#include "ObjectInfo.h"
#include "TileSetInfo.h"

namespace zyl {

// The objects that a region pick found in one tile set (layer): a copy of
// the tile set's description (empty when the layer is no longer loaded) and
// the picked identities in ObjectInfo order.
struct TileSetSelection {
    std::shared_ptr<const TileSetInfo> tileSet;
    std::set<ObjectInfo> objects;
};

} // namespace zyl
