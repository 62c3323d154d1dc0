#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ITileSource.h"
#include "SBox3.h"
#include "Vectors.h"
#include "pvvisualization_export.h"

namespace zyl {

// A synthetic tile source that needs no tile cache on disk: every tile, at
// every level, exists and is one flat square textured with one image that
// covers exactly the tile's footprint, so that level-of-detail control,
// loading, upload and drawing can be run and watched without generated
// data (the squares show the quadtree as it is refined). No part of the
// program creates one; a test or a developer hands it to the renderer like
// any other source.
//
// Threads: every operation only reads the members; any thread, at once.
class PVVISUALIZATION_EXPORT TestTileSource : public ITileSource {
public:
    // origin: where the tile grid starts; its z is the height of every
    // square. textureName: the image file shown on every square.
    TestTileSource(const Grafo::vec3<float>& origin, float rootTileSize, const std::wstring& textureName);

    void getRootTiles(std::vector<TileCoords>& out) const override;
    double getRootTileSize() const override;
    // One square over the tile's footprint with the lit textured material.
    std::shared_ptr<TileData> loadTileData(const TileCoords& tile, bool disableWarnings) const override;
    std::shared_ptr<const IImage> loadTexture(const std::wstring& path) override;
    // Never expected (the tiles place no shared models): a warning and
    // nothing.
    std::shared_ptr<SharedModelData> loadModel(const std::wstring& path) override;

    // The tile's flat box: edge rootTileSize / 2^level, x from the column
    // and y from the row, both from the origin, z at the origin's height.
    Grafo::Objects::SBox3 footprint(const TileCoords& tile) const;

private:
    Grafo::vec3<float> m_origin;
    float m_rootTileSize;
    std::wstring m_textureName;
};

} // namespace zyl
