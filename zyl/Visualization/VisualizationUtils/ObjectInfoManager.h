#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AutoPtr.h"
#include "Color4B.h"
#include "DynamicBuffer.h"
#include "HighlightingAgent.h"
#include "IDBufferSelection.h"
#include "ObjectInfo.h"
#include "TileID.h"
#include "TileIDData.h"
#include "Vec.h"
#include "pvvisualization_export.h"

namespace Grafo::Devices {
class ASimpleTexture;
class AVertexBuffer;
class AVirtualDevice;
class EffectInstance;
class IBaseRaster;
class VertexFormat;
} // namespace Grafo::Devices

namespace Grafo::Graphics {
class ARenderNode;
}

namespace zyl {

// The ID colour code of local object IDs and the vertex field that carries
// it. A local ID id of a tile whose highlighting table has side w travels as
// v = id + 1, x = v mod w, y = v div w packed into 32 bits: bits 0-7 y low,
// 8-15 x high, 16-23 x low, 24-31 y high (read as 0xAARRGGBB: red x low,
// green x high, blue y low, alpha y high). 0 is "no object".
//
// A manager object connects the identities of the registered tiles and
// gizmos with what the device draws: tile indices and gizmo IDs for the ID
// buffer (group value 0 is nothing, 1 a gizmo, tiles from 2 on), a per-tile
// highlighting table (one texel per local ID, 32-bit 0xAARRGGBB colours,
// only while an object of the tile is highlighted) filled from the
// highlighting source, and the effect instances that draw each tile and
// gizmo into the highlight mask and the ID buffer. GUI thread only.
class IHighlighting;
class SelectionShaders;

class PVVISUALIZATION_EXPORT ObjectInfoManager {
public:
    static constexpr short GizmoClassID = -42;

    ObjectInfoManager(Grafo::Devices::AVirtualDevice* device, const std::shared_ptr<const SelectionShaders>& shaders);
    ~ObjectInfoManager();
    ObjectInfoManager(const ObjectInfoManager&) = delete;
    ObjectInfoManager& operator=(const ObjectInfoManager&) = delete;

    void setHighlighting(const std::shared_ptr<IHighlighting>& highlighting) { m_highlighting = highlighting; }
    bool highlightingActive() const;
    const std::shared_ptr<const SelectionShaders>& getSelectionShaders() const { return m_shaders; }
    int getHighlightingTextureFormat() const { return m_textureFormat; }

    // Registers a tile with its identity table. Impostor meshes draw their
    // local IDs from an ID texture: their shape numbers and textures are
    // given in impostorIDTextures.
    void registerTile(const TileID& tile, const std::shared_ptr<const TileIDData>& idData,
                      const std::map<unsigned int, Grafo::Devices::IBaseRaster*>& impostorIDTextures = {});
    void unregisterTile(const TileID& tile, const std::shared_ptr<const TileIDData>& idData);
    bool isRegistered(const TileID& tile) const { return m_tiles.count(tile) != 0; }
    // The tile's index in the ID buffer; 0 for an unregistered tile.
    uint32_t tileIndex(const TileID& tile) const;

    void updateHighlighting(const std::map<ObjectInfo, Color4B>& changes);
    void updateHighlighting(int64_t layer);
    void updateAllHighlighting();
    void clearHighlighting(int64_t layer);
    void findContainingTiles(const std::pair<short, int64_t>& feature, std::set<TileID>& tiles) const;

    Grafo::Devices::EffectInstance* getEffectInstance(const TileID& tile, unsigned int shape, bool instanced,
                                                      HighlightingAgent::TargetUsage usage) const;
    Grafo::Devices::ASimpleTexture* getHighlightingTable(const TileID& tile) const;
    void saveHighlightingTable(const TileID& tile, const std::wstring& path) const;

    // A pair read from the ID buffer (group value, local value).
    bool decodeIDColors(uint32_t groupValue, uint32_t localValue, TileID& tile, ObjectInfo& info) const;
    bool decodeIDColors(const IDBufferSelection::IDColor& color, TileID& tile, ObjectInfo& info) const
    {
        return decodeIDColors(color.groupIDColor, color.localIDColor, tile, info);
    }
    bool decodeIDColor(const TileID& tile, uint32_t code, ObjectInfo& info) const;
    bool decodeLocalID(const TileID& tile, uint32_t localID, ObjectInfo& info) const;

    ObjectInfo registerGizmo(Grafo::Graphics::ARenderNode* node);
    void unregisterGizmo(Grafo::Graphics::ARenderNode* node);
    bool getGizmoID(ObjectInfo& info, Grafo::Graphics::ARenderNode* node) const;
    Grafo::Devices::EffectInstance* getGizmoEffectInstance(Grafo::Graphics::ARenderNode* node,
                                                           HighlightingAgent::TargetUsage usage) const;
    void setGizmoHighlighting(const ObjectInfo& gizmo, const Color4B& color);
    Color4B getGizmoHighlighting(const ObjectInfo& gizmo) const;

    static uint32_t LocalID2ColorCode(uint32_t localID, uint32_t tableSide);
    static uint32_t ColorCode2LocalID(uint32_t code, uint32_t tableSide);
    // The texel of the local ID in the highlighting table: (v mod w, v div
    // w); (0, 0), the texel of no object, for the undefined ID.
    static Vec<2, unsigned int> LocalID2PixelCoords(uint32_t localID, uint32_t tableSide);
    // The highlighting table's texture format: BGRA (52) for Direct3D 9
    // style devices, RGBA (46) otherwise.
    static int GetHighlightingTextureFormat(bool dx9) { return dx9 ? 52 : 46; }

    // The ID vertex field settings, process-wide: by default field type 4
    // (a 4-byte colour), usage 0x0705, usage index 7.
    static void SetIDVertexField(int type, int usage, int usageIndex);
    static int GetIDVertexFieldType();
    static int GetIDVertexFieldUsage();

    // Adds the ID field in the highest free 4-byte slot of the format (after
    // the last field when none is free) and returns that slot.
    static uint32_t AddVertexIDField(Grafo::Devices::VertexFormat& format);
    // Writes the code of vertex j's local ID into the buffer's ID field.
    // Without that field: a soft warning and no change.
    static void SetIDColors(Grafo::Devices::AVertexBuffer& buffer, const DynamicBuffer<unsigned int>& localIDs,
                            uint32_t tableSide, bool unused);

private:
    struct Entry;
    struct GizmoEntry;
    using ColorMap = std::map<ObjectInfo, Color4B>;

    uint32_t allocateTileIndex(const TileID& tile);
    void releaseTileIndex(uint32_t index);
    void updateTileHighlighting(Entry& entry);
    void dropTable(Entry& entry);
    void buildTable(Entry& entry, const ColorMap& colors);

    Grafo::Objects::AutoPtr<Grafo::Devices::AVirtualDevice> m_device;
    std::shared_ptr<const SelectionShaders> m_shaders;
    int m_textureFormat;
    std::map<Grafo::Graphics::ARenderNode*, std::unique_ptr<GizmoEntry>> m_gizmos;
    std::map<uint32_t, Grafo::Graphics::ARenderNode*> m_gizmoNodes;
    TileIDData::RootFeatureIndex m_rootFeatureIndex;
    std::map<TileID, std::unique_ptr<Entry>> m_tiles;
    std::vector<TileID> m_tileIndexTable;
    std::vector<uint32_t> m_freeTileIndices;
    std::shared_ptr<IHighlighting> m_highlighting;
};

} // namespace zyl
