#pragma once

#include <memory>
#include <set>
#include <vector>

#include "ObjectInfo.h"
#include "TileID.h"
#include "pvvisualization_export.h"

namespace Grafo::Objects {
class IWorld;
}

namespace zyl {

class GPUCache;
class ObjectInfoManager;
struct TileRenderData;

// Takes the objects that the user edits out of the tiles on the GPU while
// the edit lasts, without touching the tile files: through the tiles'
// object identity tables it finds the local IDs of the objects' shapes and
// switches those triangles and instances off in the tiles' range meshes. In
// the tiles being shown the shapes move into new nodes of a render list that
// the caller draws instead; the other tiles only hide them. Visibility lives
// in the range meshes only: a tile uploaded again during the edit is hidden
// again through initShapeVisibility.
//
// Threads: the render thread only, which owns the GPU cache and its meshes;
// no lock.
class PVVISUALIZATION_EXPORT TileEditManager {
public:
    explicit TileEditManager(const std::shared_ptr<ObjectInfoManager>& objectInfo);

    // output may be null: then the active tiles stay unchanged.
    void beginEdit(const std::vector<ObjectInfo>& objects, const std::set<TileID>& activeTiles, GPUCache& gpu,
                   Grafo::Objects::IWorld* output);
    // Shows the edited objects again in every tile that holds them.
    void endEdit(GPUCache& gpu);
    // A tile whose upload completed during an edit hides the edited shapes.
    void initShapeVisibility(const TileID& tile, const TileRenderData& data) const;

    bool editing() const { return !m_objects.empty(); }
    const std::vector<ObjectInfo>& editedObjects() const { return m_objects; }

private:
    using IDSet = std::shared_ptr<std::set<unsigned int>>;
    void containingTiles(std::set<TileID>& tiles) const;
    static IDSet LocalIDs(const TileRenderData& data, const std::vector<ObjectInfo>* objects);
    static void ProcessTile(const TileID& tile, const TileRenderData& data, const std::vector<ObjectInfo>* show,
                            const std::vector<ObjectInfo>* hide, const std::vector<ObjectInfo>* extract,
                            Grafo::Objects::IWorld* output);

    std::vector<ObjectInfo> m_objects;
    std::shared_ptr<ObjectInfoManager> m_objectInfo;
};

} // namespace zyl
