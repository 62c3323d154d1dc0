#pragma once

// A tile source in memory for the tile cache tests: it has the tiles whose
// keys it holds (each a tile without meshes) and nothing else. The key set
// may change only while no loader reads.

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ITileSource.h"
#include "TileCoords.h"
#include "TileData.h"

namespace tilecachetest {

class KeySetSource final : public zyl::ITileSource {
public:
    explicit KeySetSource(std::set<zyl::TileCoords> keys = {}) : tiles(std::move(keys)) {}

    std::set<zyl::TileCoords> tiles;

    void getRootTiles(std::vector<zyl::TileCoords>& out) const override { out.assign(1, zyl::TileCoords(0, 0, 0)); }
    double getRootTileSize() const override { return 256.0; }
    std::shared_ptr<zyl::TileData> loadTileData(const zyl::TileCoords& tile, bool) const override
    {
        ++m_loads;
        if (!tiles.count(tile))
            return nullptr;
        return std::make_shared<zyl::TileData>();
    }
    std::shared_ptr<const zyl::IImage> loadTexture(const std::wstring&) override { return nullptr; }
    std::shared_ptr<zyl::SharedModelData> loadModel(const std::wstring&) override { return nullptr; }

    int loads() const { return m_loads.load(); }

private:
    mutable std::atomic<int> m_loads{0};
};

} // namespace tilecachetest
