#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ITileSource.h"
#include "PathResolver.h"
#include "TileCacheFileUtil.h"
#include "pvvisualization_export.h"

namespace zyl {

class TileSetInfo;

// The tile source over one tile set's tile cache folder: one SFF file per
// tile, texture files beside the tiles, textures and models that tiles name
// by path, and the application's assets. Writable: the generator stores
// level-of-detail tiles and their textures through it.
//
// A missing tile file gives an empty pointer; a zero-length one an empty
// tile (isEmpty); a damaged one is reported with an ERROR line naming it and
// removed, so that it is generated again.
//
// Threads: loadTileData, loadTexture, saveTileTexture, saveTileData and
// deleteTileData only read the members and may run at once for different
// tiles (the loader thread reads while generator threads write); loadModel
// changes the resolver for the length of the call and must not overlap
// another loadModel on the same source. Tile locks are the callers'.
class PVVISUALIZATION_EXPORT SFFTileSource : public ITileSource {
public:
    SFFTileSource(const std::shared_ptr<const TileSetInfo>& tileSet, const std::wstring& cityFilePath,
                  const std::wstring& resourcePath, const std::vector<TileCoords>& rootTiles,
                  const std::shared_ptr<const EffectManager>& effects, bool bgraTextures);

    const std::wstring& cityFilePath() const { return m_cityFilePath; }
    const std::wstring& tileCacheRoot() const;
    const std::wstring& namePrefix() const;

    void getRootTiles(std::vector<TileCoords>& out) const override;
    double getRootTileSize() const override;
    std::shared_ptr<TileData> loadTileData(const TileCoords& tile, bool disableWarnings) const override;
    std::shared_ptr<TileData> loadTileData(const TileCoords& tile, bool disableWarnings,
                                           const std::wstring& namePrefix) const;
    std::shared_ptr<const IImage> loadTexture(const std::wstring& path) override;
    std::shared_ptr<SharedModelData> loadModel(const std::wstring& path) override;
    bool isWritable() const override;
    void saveTileTexture(const TileCoords& tile, const std::wstring& fileName,
                         const std::shared_ptr<const IImage>& image) override;
    void saveTileData(const TileCoords& tile, const std::shared_ptr<TileData>& data) override;
    void deleteTileData(const TileCoords& tile, const std::wstring& namePrefix);

    // The tile's file; empty when the name prefix cannot name a file.
    std::wstring tileFile(const TileCoords& tile, const std::wstring& namePrefix) const;

private:
    std::wstring assetsFolder() const;

    PathResolver m_resolver;
    std::wstring m_cityFilePath;
    std::wstring m_resourcePath;
    std::vector<TileCoords> m_rootTiles;
    bool m_bgraTextures;
    std::shared_ptr<const EffectManager> m_effects;
    std::shared_ptr<const TileSetInfo> m_tileSet;
    TileCacheFileUtil::CacheFolderUtil m_cacheFolders;
};

} // namespace zyl
