/*
 * Turns tiles into level-of-detail records and composes four children's records into the impostor
 * tile of their parent. createImpostorDataIfMissing loads a tile, draws a snapshot of it and
 * stores the result in the record map; processInnerTile reads the children from that map, saves
 * the parent and puts its record in their place. Records are stored at half the composed size, so
 * that four of them fill one parent image. The draw lock is released before the mutex is taken, so
 * the two are not held together here.
 */
#include "TerrainLODCreator.h"

#include <limits>

#include "AVirtualDevice.h"
#include "BuiltInStyles.h"
#include "DrawLock.h"
#include "EffectDefinition.h"
#include "EffectManager.h"
#include "GroupNode.h"
#include "IDBufferSelection.h"
#include "ImageUtil.h"
#include "ModelData.h"
#include "SFFTileSource.h"
#include "SelectionShaders.h"
#include "TileCacheFileUtil.h"
#include "TileData.h"
#include "TileIDData.h"
#include "ZYL2Grafo.h"

namespace zyl {

using Grafo::Objects::AutoPtr;

namespace {

// Minimum and maximum are inverted, so the first box or point merged in by minimum and maximum
// replaces both.
BBox<3, float> EmptyBox()
{
    const float inf = std::numeric_limits<float>::infinity();
    return BBox<3, float>(Vec<3, float>(inf, inf, inf), Vec<3, float>(-inf, -inf, -inf));
}

// Water is drawn into the colour snapshot as flat colour; its objects keep
// their water hint in the tile's ID data, from which the impostor's water
// mask is made when it is loaded.
EffectDefinition WaterReplacement()
{
    EffectDefinition material;
    material.effectName = BuiltInStyles::UnlitPerShapeColorID();
    material.diffuseColor = BuiltInStyles::DummyWaterColor();
    return material;
}

} // namespace

TerrainLODCreator::TerrainLODCreator(std::shared_ptr<SFFTileSource> tileSource, unsigned int depthSize,
                                     unsigned int textureSize, const AutoPtr<Grafo::Devices::AVirtualDevice>& device,
                                     const std::shared_ptr<EffectManager>& effects)
    : m_tileSource(std::move(tileSource))
    , m_device(device)
    , m_effects(effects)
    , m_depthSize(depthSize)
    , m_textureSize(textureSize)
    , m_idTextureSize(textureSize)
{
    // Without a device there is no ID selection, and the pointer stays null.
    if (!m_device)
        return;
    // The selection effects are made on the device: under the draw lock,
    // whichever thread constructs the creator.
    DrawLock lock;
    const SelectionShaders shaders(*m_device);
    m_idSelection = std::make_shared<IDBufferSelection>(m_device.get(), shaders, false);
}

TerrainLODCreator::~TerrainLODCreator()
{
    // The selection's targets and effects go back to the device.
    DrawLock lock;
    // Reset explicitly because members are destroyed after the destructor's body, when the local
    // lock is already gone.
    m_idSelection.reset();
}

std::map<TileCoords, TerrainLODUtil::LODData> TerrainLODCreator::records() const
{
    // The map is copied under the mutex, so the caller can read the result while workers go on.
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_records;
}

bool TerrainLODCreator::createImpostorDataIfMissing(const TileCoords& tile)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_records.count(tile))
            return true;
    }
    if (!m_tileSource)
        return false;
    std::shared_ptr<TileData> data = m_tileSource->loadTileData(tile, true);
    if (!data)
        return false;

    const EffectDefinition water = WaterReplacement();
    for (ModelData& mesh : data->meshes) {
        for (EffectDefinition::Texture& texture : mesh.material.textures)
            if (!texture.fileName.empty() && !texture.image)
                texture.image = m_tileSource->loadTexture(texture.fileName);
        // The whole material is replaced, including the textures loaded just above.
        if (BuiltInStyles::IsWaterEffect(mesh.material.effectName))
            mesh.material = water;
    }

    TerrainLODUtil::LODData record;
    {
        // Scene building uploads to the device and the scene's objects go
        // back to it when dropped: all of it under the draw lock, with the
        // snapshot (which takes the lock again) inside.
        DrawLock lock;
        // Declared after the lock and therefore destroyed before it, also on the early return
        // below.
        AutoPtr<Grafo::Graphics::GroupNode> scene =
            TerrainLODUtil::CreateLODSnapshotScene(*data, m_device.get(), m_effects);
        if (!scene || scene->WorldBox().IsEmpty())
            return true;
        // Sets animated effects to the same time for each snapshot.
        if (m_effects)
            m_effects->updateAnimatedEffects(0.0f);
        IImagePtr extracted;
        // Sizes are those of a stored record: sides of 512 and 32 give 256 and 16. If the ID
        // texture can be taken from the tile's own data, the snapshot gets an ID size of 0 and the
        // extracted image is put into the record afterwards.
        const bool taken = TerrainLODUtil::ExtractIDTexture(*data, extracted, m_idTextureSize / 2);
        TerrainLODUtil::CreateLODData(record, scene.get(), data->idData, m_device.get(),
                                      m_tileSource->getRootTileSize(), tile, m_textureSize / 2, m_depthSize / 2,
                                      taken ? 0 : m_idTextureSize / 2, m_idSelection.get());
        if (taken)
            record.idTexture = extracted;
    }

    std::lock_guard<std::mutex> guard(m_mutex);
    m_records[tile] = record;
    return true;
}

BBox<3, float> TerrainLODCreator::processInnerTile(const TileCoords& parent)
{
    if (!m_tileSource)
        return EmptyBox();
    TerrainLODUtil::ChildrenLODData children;
    {
        // Only the lookup of the children holds the mutex; the costly composition below runs
        // without it.
        std::lock_guard<std::mutex> guard(m_mutex);
        TerrainLODUtil::FillChildrenLODData(children, m_records, parent);
    }

    TerrainLODUtil::LODData record;
    TerrainLODUtil::ComposeParentLODData(record, children, m_tileSource->getRootTileSize(), parent, m_textureSize,
                                         m_depthSize, m_idTextureSize);
    if (record.box.IsEmpty()) {
        m_tileSource->saveTileData(parent, std::make_shared<TileData>());
        return EmptyBox();
    }

    ModelData model;
    TerrainLODUtil::CreateImpostorModel(record, model);
    // A model without a texture counts as a failed impostor, and the entry at index 0 is used
    // below.
    if (model.material.textures.empty()) {
        m_tileSource->saveTileData(parent, std::make_shared<TileData>());
        return EmptyBox();
    }

    const std::wstring textureFile = TileCacheFileUtil::GetTerrainLODImpostorTextureFile(parent);
    m_tileSource->saveTileTexture(parent, textureFile, model.material.textures[0].image);
    // The tile refers to its texture by file name. The image can be released only after
    // saveTileTexture has used it.
    model.material.textures[0].fileName = textureFile;
    model.material.textures[0].image.reset();

    auto tile = std::make_shared<TileData>();
    TerrainLODUtil::CombineIDData(tile, record.idData, model, false);
    // Keeps hold of the full-size ID texture, since the record's pointer is about to change to the
    // shrunken one.
    const IImagePtr fullIDTexture = record.idTexture;

    // Stored for the grandparent at half size; ID codes are never filtered.
    const std::shared_ptr<const TileIDData> recordIDs = record.idData;
    record.depthImage = ImageUtil::Resize(record.depthImage, ImageUtil::Size(m_depthSize / 2, m_depthSize / 2), false);
    record.colorImage =
        ImageUtil::Resize(record.colorImage, ImageUtil::Size(m_textureSize / 2, m_textureSize / 2), false);
    record.idTexture = TerrainLODUtil::ShrinkIDTexture(record.idTexture);
    {
        // Parent in and children out under one lock, so records() never returns a state between
        // the two.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_records[parent] = record;
        for (int i = 0; i < 4; ++i)
            m_records.erase(parent.getChild(i));
    }

    // A changed highlighting table size means that combining altered the ID data, so the full-size
    // texture is adjusted from the old local ID count to the new one. This comes after the
    // record's own texture was shrunk and before the tile is saved.
    if (tile->idData && recordIDs && tile->idData->highlightingTableSize() != recordIDs->highlightingTableSize())
        TerrainLODUtil::RepairIDTexture(fullIDTexture, recordIDs->localIDCount(), tile->idData->localIDCount());

    m_tileSource->saveTileData(parent, tile);
    return ZYL2Grafo::ToBBox3f(record.box);
}

} // namespace zyl
