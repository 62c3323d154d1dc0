#include "TileSetGroup.h"

#include "BasicStructs.h"
#include "RequestManager.h"

namespace zyl {

TileSetGroup::TileSetGroup(std::shared_ptr<RequestManager> requestManager, int64_t layerID, double rootTileSize,
                           const Grafo::Objects::SBox3& rootBox)
    : m_tileSources{Member{layerID}}
    , m_requestManager(std::move(requestManager))
    , m_rootTileSize(rootTileSize)
    , m_rootBox(rootBox)
{
}

TileSetGroup::FindResult TileSetGroup::findBestMatchingTile(const TileCoords& wanted, TileID& out)
{
    for (auto member = m_tileSources.rbegin(); member != m_tileSources.rend(); ++member) {
        if (!wanted.isValid())
            continue;
        const TileID target(wanted, member->layerID);
        for (int level = 0; level <= wanted.level; ++level) {
            const TileID onPath = target.getParentAtLevel(level);
            const BasicStructs::TileState state = m_requestManager->checkTileExists(onPath);
            if (state == BasicStructs::Unknown)
                return Undecided;
            if (state == BasicStructs::Exists) {
                if (level == wanted.level) {
                    out = onPath;
                    return FoundTile;
                }
                continue;
            }
            // The tile on the path is missing. Its parent (which exists) shows
            // the area only when it is a leaf: none of its children exists.
            if (level == 0)
                break;
            const TileID parent = onPath.getParent();
            const BasicStructs::TileState children = m_requestManager->checkChildrenExist(parent);
            if (children == BasicStructs::Unknown)
                return Undecided;
            if (children == BasicStructs::NotExists) {
                out = parent;
                return FoundParent;
            }
            break; // a sibling exists: the area has a hole in this member
        }
    }
    out = TileID();
    return NotFound;
}

} // namespace zyl
