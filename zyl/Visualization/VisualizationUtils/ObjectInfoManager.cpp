/*
 * Gives each registered tile and gizmo a number for the ID buffer and keeps the effects that draw
 * it there and into the highlight mask. Registration assigns the number, indexes the tile's
 * features and asks the highlighting source for colours; a tile gets a colour table only if some
 * object in it is coloured. Later changes arrive as a few objects, written straight into existing
 * tables, or as a layer whose tiles ask the source again. Picking runs the other way: a group
 * value selects the tile, and its local value leads through the colour code to a local ID and an
 * object. The static functions at the end write the same colour code into vertex buffers, so
 * encoder and decoder must use the same table side.
 */
#include "ObjectInfoManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "ADeviceCaps.h"
#include "ARenderNode.h"
#include "ASimpleTexture.h"
#include "AVertexBuffer.h"
#include "AVirtualDevice.h"
#include "EffectInstance.h"
#include "GrafoImageUtil.h"
#include "GrafoUtil.h"
#include "IHighlighting.h"
#include "Log.h"
#include "SelectionShaders.h"
#include "SoftCheck.h"
#include "IImageHandler.h"
#include "Sys.h"
#include "TriangleMesh.h"
#include "VertexFormat.h"

namespace zyl {

namespace {

// Each setting is atomic by itself, not the three together, so they should be set before formats
// are built and buffers filled.
std::atomic<int> g_fieldType{4};
// The low byte, 5, is what SetIDColors compares with a field's usage.
std::atomic<int> g_fieldUsage{0x0705};
std::atomic<int> g_fieldUsageIndex{7};

} // namespace

namespace GD = Grafo::Devices;
using Grafo::Objects::AutoPtr;

// What the manager holds for one tile. The ID buffer effects last as long as the registration,
// while the highlighting table and the two effects reading it come and go with the colours.
struct ObjectInfoManager::Entry {
    AutoPtr<GD::ASimpleTexture> highlightingTable;
    AutoPtr<GD::EffectInstance> highlightingEffect;
    AutoPtr<GD::EffectInstance> highlightingEffectInstanced;
    AutoPtr<GD::EffectInstance> idBufferEffect;
    AutoPtr<GD::EffectInstance> idBufferEffectInstanced;
    // Not null once registerTile has run, since an empty table replaces a missing one; the other
    // methods dereference it unchecked.
    std::shared_ptr<const TileIDData> idData;
    uint32_t tileIndex = 0;
    // Both maps are keyed by shape number, are created together, and stay null for a tile without
    // usable impostor textures.
    std::shared_ptr<std::map<unsigned int, AutoPtr<GD::EffectInstance>>> shapeHighlightingEffects;
    std::shared_ptr<std::map<unsigned int, AutoPtr<GD::EffectInstance>>> shapeIDBufferEffects;
};

// A gizmo is a single object, so it needs no table: one colour value in its highlighting effect is
// enough.
struct ObjectInfoManager::GizmoEntry {
    AutoPtr<GD::EffectInstance> idBufferEffect;
    AutoPtr<GD::EffectInstance> highlightingEffect;
    uint32_t gizmoID = 0;
    // Copy of the colour last set, so that getGizmoHighlighting need not read it back from the
    // effect.
    Color4B highlighting;
};

// The tile index table starts with two default entries, which keeps group values 0 (nothing) and 1
// (gizmo) from being given to a tile. A null device is accepted and selects the format that is not
// for Direct3D 9.
ObjectInfoManager::ObjectInfoManager(GD::AVirtualDevice* device, const std::shared_ptr<const SelectionShaders>& shaders)
    : m_device(device)
    , m_shaders(shaders)
    , m_textureFormat(GetHighlightingTextureFormat(device && GrafoUtil::IsUsingDX9(*device)))
    , m_tileIndexTable(2, TileID())
{
}

// Defined here because the maps own Entry and GizmoEntry through unique_ptr, whose deletion needs
// the complete types.
ObjectInfoManager::~ObjectInfoManager() = default;

bool ObjectInfoManager::highlightingActive() const
{
    return m_highlighting && !m_highlighting->isEmpty();
}

// Reuses the index released last, or grows the table when none is free. The first tile gets 2, the
// next 3; if 2 is then released, the following tile gets 2 again. A value read from the ID buffer
// should therefore be decoded before its tile is unregistered, as the index may pass to another
// tile.
uint32_t ObjectInfoManager::allocateTileIndex(const TileID& tile)
{
    if (m_freeTileIndices.empty()) {
        m_tileIndexTable.push_back(tile);
        return uint32_t(m_tileIndexTable.size() - 1);
    }
    const uint32_t index = m_freeTileIndices.back();
    m_freeTileIndices.pop_back();
    m_tileIndexTable[index] = tile;
    return index;
}

void ObjectInfoManager::releaseTileIndex(uint32_t index)
{
    // Protects the two reserved entries and ignores indices that were never given out.
    if (index < 2 || index >= m_tileIndexTable.size())
        return;
    // The default tile ID marks the slot as unused, which makes decodeIDColors reject this group
    // value until it is given out again.
    m_tileIndexTable[index] = TileID();
    m_freeTileIndices.push_back(index);
}

// A plain lookup; 0 can stand for "not registered" because real indices start at 2.
uint32_t ObjectInfoManager::tileIndex(const TileID& tile) const
{
    auto it = m_tiles.find(tile);
    return it == m_tiles.end() ? 0 : it->second->tileIndex;
}

// Sets up the tile's record in dependency order: index, ID buffer effects, feature index, impostor
// effects, and the colours last. Without shaders the tile is still registered and can be decoded,
// but has no effects to draw with.
void ObjectInfoManager::registerTile(const TileID& tile, const std::shared_ptr<const TileIDData>& idData,
                                     const std::map<unsigned int, GD::IBaseRaster*>& impostorIDTextures)
{
    std::unique_ptr<Entry>& slot = m_tiles[tile];
    if (slot) {
        // Registering twice would leak the first index; the record is kept.
        ZYL_LOG_WARN(L"Tile registered for highlighting twice; the second registration is ignored.");
        return;
    }
    slot.reset(new Entry);
    Entry& entry = *slot;
    entry.idData = idData ? idData : std::make_shared<const TileIDData>();
    entry.tileIndex = allocateTileIndex(tile);
    // All ID buffer effects of the tile share this group value, so whichever shape was hit, the
    // pixel leads back to the same tile.
    const Grafo::vec4<float> group = SelectionShaders::FloatForm(entry.tileIndex);
    if (m_shaders) {
        entry.idBufferEffect = m_shaders->newIDBufferEffectInstance(SelectionShaders::PerVertexIDs, group);
        entry.idBufferEffectInstanced = m_shaders->newIDBufferEffectInstance(SelectionShaders::Instancing, group);
    }
    // Enters the tile in the index that findContainingTiles searches; without this, changes to
    // single objects would not reach it.
    entry.idData->registerRootFeatures(m_rootFeatureIndex, tile);
    for (const auto& impostor : impostorIDTextures) {
        if (!m_shaders || !impostor.second)
            continue;
        if (!entry.shapeHighlightingEffects) {
            entry.shapeHighlightingEffects = std::make_shared<std::map<unsigned int, AutoPtr<GD::EffectInstance>>>();
            entry.shapeIDBufferEffects = std::make_shared<std::map<unsigned int, AutoPtr<GD::EffectInstance>>>();
        }
        (*entry.shapeHighlightingEffects)[impostor.first] =
            m_shaders->newHighlightingEffectInstance(SelectionShaders::IDTexture, nullptr, impostor.second);
        (*entry.shapeIDBufferEffects)[impostor.first] =
            m_shaders->newIDBufferEffectInstance(SelectionShaders::IDTexture, group, impostor.second);
    }
    // Must come last: buildTable attaches the new table to the impostor effects that exist at that
    // moment. It also gives a tile loaded during an active highlighting its colours at once.
    updateTileHighlighting(entry);
}

// Undoes the registration; an unknown tile is ignored. The identity table passed in is used to
// clear the feature index, or the recorded one if the argument is null.
void ObjectInfoManager::unregisterTile(const TileID& tile, const std::shared_ptr<const TileIDData>& idData)
{
    auto it = m_tiles.find(tile);
    if (it == m_tiles.end())
        return;
    releaseTileIndex(it->second->tileIndex);
    // Takes its own shared reference, because erasing the record on the next line may drop the
    // last other one.
    const std::shared_ptr<const TileIDData> table = idData ? idData : it->second->idData;
    m_tiles.erase(it);
    if (table)
        table->unregisterRootFeatures(m_rootFeatureIndex, tile);
}

// Returns the tile to the uncoloured state, in which getEffectInstance yields null for the
// highlight mask. The impostor effects are kept and only lose their table, as they are created
// just once, in registerTile.
void ObjectInfoManager::dropTable(Entry& entry)
{
    entry.highlightingTable = nullptr;
    entry.highlightingEffect = nullptr;
    entry.highlightingEffectInstanced = nullptr;
    if (entry.shapeHighlightingEffects)
        for (auto& shape : *entry.shapeHighlightingEffects)
            SelectionShaders::SetHighlightingTable(shape.second.get(), nullptr);
}

namespace {

// A table texel holds 0xAARRGGBB, that is blue, green, red, alpha in memory.
void WriteTexel(unsigned char* texel, const Color4B& c)
{
    texel[0] = c.b;
    texel[1] = c.g;
    texel[2] = c.r;
    texel[3] = c.a;
}

} // namespace

// Asks the source again for the colours of all objects in the tile, then builds the table or drops
// it. The source fills a map prepared here, with every key starting at the default colour.
void ObjectInfoManager::updateTileHighlighting(Entry& entry)
{
    ColorMap colors;
    const TileIDData& ids = *entry.idData;
    for (const ObjectInfo& info : ids.objectInfos) {
        ObjectInfo key = info;
        // Objects that differ only in their material hint share one key, so the source sees them
        // once.
        key.setMaterialHint(ObjectInfo::NoMaterialHint);
        colors.emplace(key, Color4B());
        // The parent is asked for as well, so that buildTable can colour a part through its
        // feature.
        if (key.isFeaturePart())
            colors.emplace(key.getParentFeature(), Color4B());
    }
    const bool any = m_highlighting && !colors.empty() && m_highlighting->getColors(colors);
    if (!m_highlighting || m_highlighting->isEmpty() || !any) {
        dropTable(entry);
        return;
    }
    buildTable(entry, colors);
}

// Fills the whole table from the given colours and connects the effects to it. The texture is
// reused while its side still fits; if creating or mapping it fails, the tile ends up without a
// table rather than with a partly set up one.
void ObjectInfoManager::buildTable(Entry& entry, const ColorMap& colors)
{
    const TileIDData& ids = *entry.idData;
    const uint32_t w = ids.highlightingTableSize();
    if (!entry.highlightingTable || entry.highlightingTable->Width() != w) {
        GD::_EFormat format = GD::FORMAT_RGBA8;
        if (m_device) {
            const GD::ADeviceCaps& caps = m_device->Caps();
            // A format counts as supported when the capabilities map it to itself; RGBA is tried
            // first, then BGRA.
            if (caps.GetCompatibleFormat(GD::FORMAT_RGBA8) == GD::FORMAT_RGBA8)
                format = GD::FORMAT_RGBA8;
            else if (caps.GetCompatibleFormat(GD::FORMAT_BGRA8) == GD::FORMAT_BGRA8)
                format = GD::FORMAT_BGRA8;
            else {
                ZYL_SOFT_WARNING(
                    L"false",
                    L"neither RGBA nor BGRA format supported. Highlighting will probably not work correctly.");
                format = caps.GetCompatibleFormat(GD::FORMAT_RGBA8);
            }
        }
        entry.highlightingTable = GD::ASimpleTexture::Create(GD::TextureAttribute(w, w, format, 1));
        if (!entry.highlightingTable) {
            dropTable(entry);
            return;
        }
    }
    GD::MappedRaster mapped;
    if (!entry.highlightingTable->Map(0, 0, mapped)) {
        dropTable(entry);
        return;
    }
    const uint32_t n = ids.localIDCount();
    // Local IDs are shifted by one texel, so the last one sits in row n / w. With w = 16 and n =
    // 40, three rows are written and local ID 39 lands at x = 8, y = 2.
    const uint32_t rows = std::min(n / w + 1, w);
    // An object's own colour wins. A part, or an object with a material hint, that has none takes
    // the colour of its parent feature; an object missing from the map counts as uncoloured.
    auto colourOf = [&colors](const ObjectInfo& info) {
        auto it = colors.find(info);
        Color4B c = it == colors.end() ? Color4B() : it->second;
        if (c.isNone() && (info.isFeaturePart() || info.materialHint() != ObjectInfo::NoMaterialHint)) {
            auto parent = colors.find(info.getParentFeature());
            if (parent != colors.end())
                c = parent->second;
        }
        return c;
    };
    for (uint32_t y = 0; y < rows; ++y) {
        // Rows are stepped by the mapped pitch, which may be larger than w * 4 bytes.
        auto* row = static_cast<unsigned char*>(mapped.data) + size_t(y) * mapped.rowPitch;
        for (uint32_t x = 0; x < w; ++x) {
            const uint64_t v = uint64_t(y) * w + x;
            Color4B c;
            // Texel 0 belongs to "no object", and texels past the last local ID have no owner;
            // both get the default colour.
            if (v != 0 && v - 1 < n)
                c = colourOf(ids.objectInfos[size_t(v - 1)]);
            WriteTexel(row + size_t(x) * 4, c);
        }
    }
    // The data must be unmapped before the effects that sample the texture are put to use.
    entry.highlightingTable->Unmap();
    if (m_shaders) {
        entry.highlightingEffect =
            m_shaders->newHighlightingEffectInstance(SelectionShaders::PerVertexIDs, entry.highlightingTable.get());
        entry.highlightingEffectInstanced =
            m_shaders->newHighlightingEffectInstance(SelectionShaders::Instancing, entry.highlightingTable.get());
    }
    if (entry.shapeHighlightingEffects)
        for (auto& shape : *entry.shapeHighlightingEffects)
            SelectionShaders::SetHighlightingTable(shape.second.get(), entry.highlightingTable.get());
}

// Applies a few changed colours without asking the source. Only tiles that the feature index names
// for the changed objects are visited, and each is mapped at most once. Uncoloured entries are
// written like any other colour, so the table stays in place even when its last colour goes.
void ObjectInfoManager::updateHighlighting(const std::map<ObjectInfo, Color4B>& changes)
{
    std::set<TileID> tiles;
    for (const auto& change : changes)
        if (change.first.valid())
            findContainingTiles(change.first.classFeatureID(), tiles);
    for (const TileID& tile : tiles) {
        auto it = m_tiles.find(tile);
        if (it == m_tiles.end())
            continue;
        Entry& entry = *it->second;
        const uint32_t w = entry.idData->highlightingTableSize();
        GD::MappedRaster mapped;
        bool isMapped = false;
        bool rebuilt = false;
        for (const auto& change : changes) {
            std::vector<TileIDData::Range> ranges;
            entry.idData->findLocalIDs(change.first, ranges);
            if (ranges.empty())
                continue;
            if (entry.highlightingTable) {
                // Mapped on the first change that really touches the tile, so a tile without
                // matching local IDs costs no mapping. If mapping fails, the tile's remaining
                // changes are skipped.
                if (!isMapped) {
                    if (!entry.highlightingTable->Map(0, 0, mapped))
                        break;
                    isMapped = true;
                }
                const uint32_t n = entry.idData->localIDCount();
                // Ranges exclude their end: (3, 6) covers local IDs 3, 4 and 5. Where the ranges
                // of two changes overlap, the later one in map order wins.
                for (const auto& range : ranges)
                    for (uint32_t id = range.first; id < range.second && id < n; ++id) {
                        const Vec<2, unsigned int> texel = LocalID2PixelCoords(id, w);
                        WriteTexel(static_cast<unsigned char*>(mapped.data) + size_t(texel.y) * mapped.rowPitch +
                                       size_t(texel.x) * 4,
                                   change.second);
                    }
            } else if (!change.second.isNone()) {
                // The table is built from the complete set of changes, which is why the loop can
                // stop here.
                buildTable(entry, changes);
                rebuilt = true;
                break;
            }
        }
        if (isMapped && !rebuilt)
            entry.highlightingTable->Unmap();
    }
}

// Asks the source again for each tile of the layer; the invalid layer ID selects all layers.
void ObjectInfoManager::updateHighlighting(int64_t layer)
{
    for (auto& tile : m_tiles)
        if (layer == InvalidLayerID() || tile.first.layer == layer)
            updateTileHighlighting(*tile.second);
}

void ObjectInfoManager::updateAllHighlighting()
{
    for (auto& tile : m_tiles)
        updateTileHighlighting(*tile.second);
}

// Drops the tables without asking the source, so the colours return with the next update that
// covers these tiles.
void ObjectInfoManager::clearHighlighting(int64_t layer)
{
    for (auto& tile : m_tiles)
        if (layer == InvalidLayerID() || tile.first.layer == layer)
            dropTable(*tile.second);
}

// Adds to the set without clearing it, which lets the caller collect the tiles of several
// features; a tile found twice is kept once.
void ObjectInfoManager::findContainingTiles(const std::pair<short, int64_t>& feature, std::set<TileID>& tiles) const
{
    auto span = m_rootFeatureIndex.equal_range(feature);
    for (auto it = span.first; it != span.second; ++it)
        tiles.insert(it->second);
}

// Picks the effect for drawing one shape. An impostor's own effect takes precedence, and the
// instanced flag then has no influence. Null means that the tile is unknown or has no such effect.
GD::EffectInstance* ObjectInfoManager::getEffectInstance(const TileID& tile, unsigned int shape, bool instanced,
                                                         HighlightingAgent::TargetUsage usage) const
{
    auto it = m_tiles.find(tile);
    if (it == m_tiles.end())
        return nullptr;
    const Entry& entry = *it->second;
    if (usage == HighlightingAgent::IDBuffer) {
        if (entry.shapeIDBufferEffects) {
            auto s = entry.shapeIDBufferEffects->find(shape);
            if (s != entry.shapeIDBufferEffects->end())
                return s->second.get();
        }
        return instanced ? entry.idBufferEffectInstanced.get() : entry.idBufferEffect.get();
    }
    // An uncoloured tile has nothing to draw into the mask; this also keeps impostor effects
    // without a table from being handed out.
    if (!entry.highlightingTable)
        return nullptr;
    if (entry.shapeHighlightingEffects) {
        auto s = entry.shapeHighlightingEffects->find(shape);
        if (s != entry.shapeHighlightingEffects->end())
            return s->second.get();
    }
    return instanced ? entry.highlightingEffectInstanced.get() : entry.highlightingEffect.get();
}

GD::ASimpleTexture* ObjectInfoManager::getHighlightingTable(const TileID& tile) const
{
    auto it = m_tiles.find(tile);
    return it == m_tiles.end() ? nullptr : it->second->highlightingTable.get();
}

// Does nothing when the tile has no table or its pixels cannot be read; only a failed save is
// logged.
void ObjectInfoManager::saveHighlightingTable(const TileID& tile, const std::wstring& path) const
{
    GD::ASimpleTexture* table = getHighlightingTable(tile);
    if (!table)
        return;
    GD::ImageData pixels;
    if (!table->GetPixels(pixels))
        return;
    std::wstring error;
    if (!GD::Sys::ImageHandler().SaveImage(pixels, path, error))
        ZYL_LOG_WARN(L"failed to save the highlighting table: " << error);
}

// Turns a pixel pair into an object. For a gizmo the local value is the gizmo ID itself and the
// tile is left unchanged; for a tile it is a colour code that still has to be unpacked.
bool ObjectInfoManager::decodeIDColors(uint32_t groupValue, uint32_t localValue, TileID& tile, ObjectInfo& info) const
{
    if (groupValue == 1) {
        info = ObjectInfo(GizmoClassID, int64_t(localValue));
        return true;
    }
    // Rejects values beyond the table, the reserved entry 0 and released indices, which all hold
    // no valid tile.
    if (groupValue >= m_tileIndexTable.size() || !m_tileIndexTable[groupValue].coords.isValid())
        return false;
    tile = m_tileIndexTable[groupValue];
    return decodeIDColor(tile, localValue, info);
}

// True says only that the tile is registered. Code 0 becomes the undefined local ID, and the
// identity table decides what that yields.
bool ObjectInfoManager::decodeIDColor(const TileID& tile, uint32_t code, ObjectInfo& info) const
{
    auto it = m_tiles.find(tile);
    if (it == m_tiles.end())
        return false;
    const TileIDData& ids = *it->second->idData;
    ids.localID2ObjectInfo(ColorCode2LocalID(code, ids.highlightingTableSize()), info);
    return true;
}

// For callers that already hold a local ID, so no colour code is unpacked.
bool ObjectInfoManager::decodeLocalID(const TileID& tile, uint32_t localID, ObjectInfo& info) const
{
    auto it = m_tiles.find(tile);
    if (it == m_tiles.end())
        return false;
    it->second->idData->localID2ObjectInfo(localID, info);
    return true;
}

// Gives the node a 32-bit ID that no other registered gizmo has. A second registration logs a
// warning and returns the existing ID. A default ObjectInfo means that no ID was found, and
// nothing is stored then.
ObjectInfo ObjectInfoManager::registerGizmo(Grafo::Graphics::ARenderNode* node)
{
    auto known = m_gizmos.find(node);
    if (known != m_gizmos.end()) {
        ZYL_LOG_WARN(L"This custom shape has been registered registered already.");
        return ObjectInfo(GizmoClassID, int64_t(known->second->gizmoID));
    }
    // Start at the node's address so that IDs rarely collide, and count up.
    uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(node) & 0xFFFFFFFFu);
    bool found = false;
    // A node at 0x7F0012345678 tries 0x12345678 first, then 0x12345679 and so on, for at most
    // 100000 candidates.
    for (int i = 0; i < 100000; ++i, ++id) {
        // 0xFFFFFFFF is refused below; 0 and 1 are fine as gizmo IDs since
        // the group value, not the local one, marks a gizmo.
        if (!m_gizmoNodes.count(id)) {
            found = true;
            break;
        }
    }
    // All candidates taken: no identity (the search gives up).
    if (!found || id == 0xFFFFFFFFu)
        return ObjectInfo();
    // The two maps mirror each other, ID to node and node to entry; setGizmoHighlighting relies on
    // finding a node in both.
    m_gizmoNodes[id] = node;
    std::unique_ptr<GizmoEntry> entry(new GizmoEntry);
    entry->gizmoID = id;
    if (m_shaders) {
        entry->highlightingEffect = m_shaders->newHighlightingEffectInstance(SelectionShaders::Plain, nullptr);
        // Group value 1 marks the pixel as a gizmo, and the local colour set next carries its ID.
        entry->idBufferEffect =
            m_shaders->newIDBufferEffectInstance(SelectionShaders::Plain, SelectionShaders::FloatForm(1));
        SelectionShaders::SetIDBufferColor(entry->idBufferEffect.get(), SelectionShaders::FloatForm(id));
    }
    m_gizmos[node] = std::move(entry);
    return ObjectInfo(GizmoClassID, int64_t(id));
}

// Removes both directions, reading the ID before the entry that holds it is destroyed. The ID is
// free for other gizmos afterwards.
void ObjectInfoManager::unregisterGizmo(Grafo::Graphics::ARenderNode* node)
{
    auto it = m_gizmos.find(node);
    if (it == m_gizmos.end())
        return;
    m_gizmoNodes.erase(it->second->gizmoID);
    m_gizmos.erase(it);
}

// When the node is unknown, info keeps its old value.
bool ObjectInfoManager::getGizmoID(ObjectInfo& info, Grafo::Graphics::ARenderNode* node) const
{
    auto it = m_gizmos.find(node);
    if (it == m_gizmos.end())
        return false;
    info = ObjectInfo(GizmoClassID, int64_t(it->second->gizmoID));
    return true;
}

// Unlike a tile, a gizmo returns its highlighting effect even while it has no colour set.
GD::EffectInstance* ObjectInfoManager::getGizmoEffectInstance(Grafo::Graphics::ARenderNode* node,
                                                              HighlightingAgent::TargetUsage usage) const
{
    auto it = m_gizmos.find(node);
    if (it == m_gizmos.end())
        return nullptr;
    return usage == HighlightingAgent::IDBuffer ? it->second->idBufferEffect.get()
                                                : it->second->highlightingEffect.get();
}

// Changes the colour value of the existing effect, so nothing is rebuilt.
void ObjectInfoManager::setGizmoHighlighting(const ObjectInfo& gizmo, const Color4B& color)
{
    // Gizmo IDs are 32 bits wide but travel in a 64-bit feature ID, so the lookup uses the low
    // half.
    auto node = m_gizmoNodes.find(uint32_t(gizmo.featureID() & 0xFFFFFFFF));
    if (node == m_gizmoNodes.end()) {
        ZYL_LOG_WARN(L"tried to set highlighting value for an unknown Gizmo ID. Ignored.");
        return;
    }
    GizmoEntry& entry = *m_gizmos[node->second];
    // Packed as 0xAARRGGBB: red 255, green 128, blue 0 and alpha 255 give 0xFFFF8000.
    const uint32_t argb = uint32_t(color.a) << 24 | uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
    SelectionShaders::SetHighlightingValue(entry.highlightingEffect.get(), argb);
    entry.highlighting = color;
}

Color4B ObjectInfoManager::getGizmoHighlighting(const ObjectInfo& gizmo) const
{
    auto node = m_gizmoNodes.find(uint32_t(gizmo.featureID() & 0xFFFFFFFF));
    if (node == m_gizmoNodes.end())
        return Color4B();
    return m_gizmos.at(node->second)->highlighting;
}

// With w = 512, local ID 1000 gives v = 1001, x = 489 (0x1E9) and y = 1, packed as 0x00E90101.
// Adding one keeps local ID 0 apart from code 0. Each coordinate has 16 bits, so x and y must stay
// below 65536 to survive the round trip.
uint32_t ObjectInfoManager::LocalID2ColorCode(uint32_t localID, uint32_t w)
{
    if (localID == TriangleMesh::UndefLocalID || w == 0)
        return 0;
    const uint32_t v = localID + 1;
    const uint32_t x = v % w;
    const uint32_t y = v / w;
    return (y & 0xFF) | ((x >> 8) & 0xFF) << 8 | (x & 0xFF) << 16 | ((y >> 8) & 0xFF) << 24;
}

// Reverses LocalID2ColorCode, provided w is the same: 0x00E90101 with w = 512 gives 1 * 512 + 489
// - 1 = 1000.
uint32_t ObjectInfoManager::ColorCode2LocalID(uint32_t code, uint32_t w)
{
    if (code == 0)
        return TriangleMesh::UndefLocalID;
    const uint32_t x = ((code >> 16) & 0xFF) | ((code >> 8) & 0xFF) << 8;
    const uint32_t y = (code & 0xFF) | ((code >> 24) & 0xFF) << 8;
    return y * w + x - 1;
}

// Must place an ID exactly where buildTable does, because single changes are written through these
// coordinates.
Vec<2, unsigned int> ObjectInfoManager::LocalID2PixelCoords(uint32_t localID, uint32_t w)
{
    if (localID == TriangleMesh::UndefLocalID || w == 0)
        return Vec<2, unsigned int>(0u, 0u);
    const uint32_t v = localID + 1;
    return Vec<2, unsigned int>(v % w, v / w);
}

// Affects formats extended and buffers filled from now on; a buffer whose format was made with
// other settings may no longer be recognised by SetIDColors.
void ObjectInfoManager::SetIDVertexField(int type, int usage, int usageIndex)
{
    g_fieldType = type;
    g_fieldUsage = usage;
    g_fieldUsageIndex = usageIndex;
}

int ObjectInfoManager::GetIDVertexFieldType()
{
    return g_fieldType;
}
int ObjectInfoManager::GetIDVertexFieldUsage()
{
    return g_fieldUsage;
}

// Looks for a gap in stream 0. With a stride of 16 and only bytes 0 to 11 taken, slot 3 is free
// and the field goes to offset 12; with all four slots taken it goes to offset 16.
uint32_t ObjectInfoManager::AddVertexIDField(Grafo::Devices::VertexFormat& format)
{
    const uint32_t slotCount = format.Stride(0) / 4;
    std::vector<bool> free(slotCount, true);
    for (const Grafo::Devices::VertexField& f : format.Fields()) {
        if (f.stream != 0)
            continue;
        for (uint32_t s = f.offset / 4; s < (f.offset + f.size) / 4 && s < slotCount; ++s)
            free[s] = false;
    }
    uint32_t slot = slotCount;
    // Counts down with an unsigned index: the test comes before the decrement, so slot 0 is still
    // checked and an empty format ends the loop at once.
    for (uint32_t s = slotCount; s-- > 0;)
        if (free[s]) {
            slot = s;
            break;
        }
    const int usage = g_fieldUsage;
    // The layer keeps a usage's index in bits 8 to 15 of the usage value.
    format.AddField(g_fieldType, usage, g_fieldUsageIndex, 0, 0, int(slot * 4));
    return slot;
}

// Finds the ID field by type, usage and stream, then writes one code per vertex. The table side
// must equal that of the tile's identity table, or picking and colouring would address other
// objects.
void ObjectInfoManager::SetIDColors(Grafo::Devices::AVertexBuffer& buffer, const DynamicBuffer<unsigned int>& localIDs,
                                    uint32_t tableSide, bool)
{
    const Grafo::Devices::VertexFormat* format = buffer.Format();
    const Grafo::Devices::VertexField* field = nullptr;
    if (format)
        for (const Grafo::Devices::VertexField& f : format->Fields())
            if (f.type == g_fieldType && f.usage == (g_fieldUsage & 0xFF) && f.stream == buffer.Stream()) {
                field = &f;
                break;
            }
    if (!field) {
        ZYL_SOFT_WARNING(L"false", L"VertexBuffer has no ID field. Shape cannot be registered for highlighting.");
        return;
    }
    auto* bytes = static_cast<unsigned char*>(buffer.Lock());
    if (!bytes)
        return;
    const uint32_t stride = buffer.Stride();
    const uint32_t count = buffer.VertexCount();
    const uint64_t known = localIDs.size();
    uint32_t lastID = 0;
    uint32_t lastCode = 0;
    bool haveLast = false;
    for (uint32_t j = 0; j < count; ++j) {
        // A mesh with fewer ids than vertices leaves the rest as no object.
        const uint32_t id = j < known ? localIDs[j] : TriangleMesh::UndefLocalID;
        // Neighbouring vertices often share an ID, so the code is computed again only when the ID
        // changes; the flag makes sure the first vertex is computed.
        if (!haveLast || id != lastID) {
            lastID = id;
            lastCode = LocalID2ColorCode(id, tableSide);
            haveLast = true;
        }
        // Copied bytewise because the field's address need not be aligned for a 32-bit write.
        std::memcpy(bytes + size_t(j) * stride + field->offset, &lastCode, 4);
    }
    buffer.Unlock();
}

} // namespace zyl
