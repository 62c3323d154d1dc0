#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "AutoPtr.h"
#include "BBox.h"
#include "TerrainLODUtil.h"
#include "TileCoords.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class AVirtualDevice;
}

namespace zyl {

class EffectManager;
class IDBufferSelection;
class SFFTileSource;

// The terrain level of detail of one tile set, for the tile generator.
// Before the generator fills a parent tile from its children it makes sure
// every child has a level-of-detail record (createImpostorDataIfMissing);
// then processInnerTile composes the parent's record from the four
// children's, writes the parent's impostor texture
// ("terrain_impostor_texture_<level>_<row>_<column>.dds") and its tile (one
// impostor model) through the tile source, keeps the parent's record at
// half resolution for the grandparent and forgets the children's. A record
// thus lives from the moment it is made until its parent is built; the
// records of root tiles stay.
//
// Threads: the generator's worker threads call one creator at once for
// different tiles. The mutex guards only the map of records; loading,
// composing and saving run without it. Everything that touches the device
// (building the snapshot scene, the snapshot, dropping the scene) runs under
// the process-wide draw lock, which serialises it with the GUI thread's
// frames. The caller must not build one parent, or make records for its
// children, on two threads at once.
class PVVISUALIZATION_EXPORT TerrainLODCreator {
public:
    // depthSize and textureSize are the sides of a composed parent's depth
    // and colour images (the generator passes 32 and 512); the ID texture
    // takes the texture size. Stored records have half these sides.
    TerrainLODCreator(std::shared_ptr<SFFTileSource> tileSource, unsigned int depthSize, unsigned int textureSize,
                      const Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                      const std::shared_ptr<EffectManager>& effects);
    ~TerrainLODCreator();
    TerrainLODCreator(const TerrainLODCreator&) = delete;
    TerrainLODCreator& operator=(const TerrainLODCreator&) = delete;

    // Makes the tile's record unless it has one. False when the tile has no
    // tile file; true, without a record, for a tile with nothing to show.
    bool createImpostorDataIfMissing(const TileCoords& tile);
    // Builds and saves the parent's impostor tile and returns its box; an
    // empty tile file and the empty box when no child has anything to show
    // or the impostor cannot be built.
    BBox<3, float> processInnerTile(const TileCoords& parent);

    // The tiles that hold a record, in map order (for tests and diagnostics).
    std::map<TileCoords, TerrainLODUtil::LODData> records() const;

private:
    std::shared_ptr<SFFTileSource> m_tileSource;
    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::shared_ptr<EffectManager> m_effects;
    std::shared_ptr<IDBufferSelection> m_idSelection;
    uint32_t m_depthSize;
    uint32_t m_textureSize;
    uint32_t m_idTextureSize;
    std::map<TileCoords, TerrainLODUtil::LODData> m_records;
    mutable std::mutex m_mutex;
};

} // namespace zyl
