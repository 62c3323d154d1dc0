#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AVirtualDevice.h"
#include "AutoPtr.h"
#include "IImage.h"
#include "TileCoords.h"
#include "pvvisualization_export.h"

namespace zyl {

class EffectManager;
struct SharedModelData;
struct TileData;

// What the tile cache runtime asks of a tile set: its root tiles and root
// tile size, the content of one tile, the textures and shared models tiles
// refer to, and, for writable sources, the storing of generated tiles.
//
// Reading operations answer "nothing there" with an empty pointer and do not
// throw for missing or unreadable tiles. Sources live in shared pointers made
// from their concrete class and are never deleted through this interface.
// Each source says which threads may call it at once.
class PVVISUALIZATION_EXPORT ITileSource {
public:
    // Called once when the tile set is registered with a renderer.
    virtual void initialize(const Grafo::Devices::AVirtualDevice& device,
                            const std::shared_ptr<const EffectManager>& effects);
    virtual void getRootTiles(std::vector<TileCoords>& out) const = 0;
    virtual double getRootTileSize() const = 0;
    // disableWarnings: no standard-error warnings while reading (the loader
    // and the level-of-detail creator pass true).
    virtual std::shared_ptr<TileData> loadTileData(const TileCoords& tile, bool disableWarnings) const = 0;
    virtual std::shared_ptr<const IImage> loadTexture(const std::wstring& path) = 0;
    virtual std::shared_ptr<SharedModelData> loadModel(const std::wstring& path) = 0;
    virtual bool isWritable() const;
    virtual void saveTileTexture(const TileCoords& tile, const std::wstring& fileName,
                                 const std::shared_ptr<const IImage>& image);
    virtual void saveTileData(const TileCoords& tile, const std::shared_ptr<TileData>& data);
    virtual std::shared_ptr<TileData> createPartialLODData(const TileCoords& tile) const;

protected:
    ~ITileSource() = default;
};

} // namespace zyl
