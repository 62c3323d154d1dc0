#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SBox3.h"
#include "TileCoords.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace zyl {

class RequestManager;

// One shown tile set (a base tile set) as the level-of-detail control sees
// it: its root tile size and root box, and for any wanted tile the best tile
// that the tile cache can show in its place right now. Made by the
// level-of-detail control per base tile set and used on the render thread
// only. Copies share the request manager.
class PVVISUALIZATION_EXPORT TileSetGroup {
public:
    enum FindResult {
        // A tile on the way is not known yet; the request manager was asked
        // to find out. Try again later.
        Undecided = 0,
        // The wanted tile exists.
        FoundTile = 1,
        // The wanted tile does not exist, but an ancestor is a leaf that
        // covers it.
        FoundParent = 2,
        // No member can show the area.
        NotFound = 3,
    };

    // A group of one member, the tile set of the given layer.
    TileSetGroup(std::shared_ptr<RequestManager> requestManager, int64_t layerID, double rootTileSize,
                 const Grafo::Objects::SBox3& rootBox);

    double rootTileSize() const { return m_rootTileSize; }
    const Grafo::Objects::SBox3& rootBox() const { return m_rootBox; }
    // The layer of the first member.
    int64_t baseTileSource() const { return m_tileSources.front().layerID; }

    // Walks each member's quadtree from the root down to the wanted tile,
    // members from the last to the first. out is the wanted tile
    // (FoundTile), the covering leaf (FoundParent) or the invalid tile
    // (NotFound); Undecided leaves out as it was.
    FindResult findBestMatchingTile(const TileCoords& wanted, TileID& out);

private:
    struct Member {
        int64_t layerID;
    };

    // Searched from the last entry to the first.
    std::vector<Member> m_tileSources;
    std::shared_ptr<RequestManager> m_requestManager;
    double m_rootTileSize;
    Grafo::Objects::SBox3 m_rootBox;
};

} // namespace zyl
