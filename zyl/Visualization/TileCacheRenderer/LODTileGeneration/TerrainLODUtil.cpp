/*
 * Builds level-of-detail records for terrain tiles and turns them into drawable impostors.
 * CreateLODData takes an orthographic snapshot of one tile's scene as colour, height and ID
 * images, ComposeParentLODData joins four child records into their parent's, and
 * CreateImpostorModel makes a textured height grid from a record. The codes in an ID texture
 * depend on the side of the highlighting table, and so on the number of local IDs: texture and
 * table have to change together. Quadrants follow one order throughout: odd children lie in the
 * right half, children 2 and 3 in the upper rows. No state is kept between calls.
 */
#include "TerrainLODUtil.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "ARenderList.h"
#include "AVertexBuffer.h"
#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "IDBufferSelection.h"
#include "IDataArray.h"
#include "ImageUtil.h"
#include "IndexBufferBuilder.h"
#include "Log.h"
#include "ModelData.h"
#include "ObjectInfoManager.h"
#include "OrthoSnapshot.h"
#include "TextureAtlasUtil.h"
#include "Tile2GPU.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileSetInfo.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"
#include "ZYL2Grafo.h"

namespace zyl {

using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;
namespace GD = Grafo::Devices;
namespace GG = Grafo::Graphics;

namespace {

// The hint that materials drawn with the water shader give their objects.
constexpr short WaterMaterialHint = 1;
constexpr uint32_t UndefID = TileIDData::UndefLocalID;

// ID textures hold one 32-bit code per pixel; anything else (compressed,
// float heights read as codes would be nonsense too, but are 32-bit) is not
// an ID texture.
bool HoldsCodes(const IImage* image)
{
    return image && !image->isCompressed() && image->bitsPerPixel() == 32;
}

// Expects 32-bit pixels, which callers establish first through HoldsCodes or a format test. The
// bytes are copied with memcpy because a row pointer need not be aligned for uint32_t.
uint32_t ReadCode(const IImage& image, uint64_t x, uint64_t y)
{
    uint32_t code;
    std::memcpy(&code, image.lineData(y, 0) + x * 4, 4);
    return code;
}

void WriteCode(IImage& image, uint64_t x, uint64_t y, uint32_t code)
{
    std::memcpy(image.lineData(y, 0) + x * 4, &code, 4);
}

uint32_t LocalIDCount(const std::shared_ptr<const TileIDData>& ids)
{
    return ids ? ids->localIDCount() : 0;
}

// The ID a map gives n: undefined for an undefined n, an n outside the map
// or an undefined entry.
uint32_t MapID(const std::vector<uint32_t>& map, uint32_t n)
{
    return n < map.size() ? map[n] : UndefID;
}

float ReadFloat(const IImage& image, uint64_t x, uint64_t y)
{
    float value;
    std::memcpy(&value, image.lineData(y, 0) + x * 4, 4);
    return value;
}

} // namespace

// Points every slot at this object's own blank record, so the composing functions can dereference
// all four children without null tests. The pointers are valid only as long as this object lives.
TerrainLODUtil::ChildrenLODData::ChildrenLODData()
{
    for (const LODData*& child : children)
        child = &empty;
}

// --- ID textures and ID data

bool TerrainLODUtil::ExtractIDTexture(const TileData& tile, IImagePtr& idTexture, unsigned int size)
{
    // The first mesh with an impostor effect decides; later ones are not looked at.
    auto impostor = std::find_if(tile.meshes.begin(), tile.meshes.end(), [](const ModelData& mesh) {
        return BuiltInStyles::IsImpostorEffect(mesh.material.effectName);
    });
    if (impostor == tile.meshes.end())
        return false;
    const std::vector<EffectDefinition::Texture>& textures = impostor->material.textures;
    if (textures.size() < 2 || !textures[1].image) {
        ZYL_LOG_WARN(L"ID Texture missing. Impostor effect requires 2 textures.");
        return false;
    }
    const IImageConstPtr& candidate = textures[1].image;
    // The stored texture must have exactly twice the wanted side, because it is halved once: size
    // 128 needs 256 x 256. The widening to 64 bits keeps 2 * size from wrapping. On a mismatch
    // idTexture keeps its former value.
    if (candidate->width() != 2 * uint64_t(size) || candidate->height() != 2 * uint64_t(size))
        return false;
    idTexture = ShrinkIDTexture(candidate);
    return true;
}

IImagePtr TerrainLODUtil::ShrinkIDTexture(const IImageConstPtr& idTexture)
{
    // A compressed image holds no codes that could be copied.
    if (!HoldsCodes(idTexture.get()))
        return {};
    const uint64_t width = idTexture->width() / 2;
    const uint64_t height = idTexture->height() / 2;
    IImagePtr half = ImageUtil::CreateImage(width, height, idTexture->format(), 1);
    // Takes the first pixel of each 2 x 2 block, so target (3, 1) comes from source (6, 2). Codes
    // must not be averaged as colours are, since a mean of two codes could name an unrelated
    // object. An odd last row or column is dropped.
    for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x)
            WriteCode(*half, x, y, ReadCode(*idTexture, 2 * x, 2 * y));
    return half;
}

// Recodes the image in place: each pixel is decoded with the table side of oldCount, sent through
// map and encoded with the side of newCount. All holders of the image see the change, and a second
// call with the same arguments would decode the new codes with the old side. Images that hold no
// codes are left as they are.
void TerrainLODUtil::RemapIDTexture(const IImagePtr& idTexture, std::vector<unsigned int> map, unsigned int oldCount,
                                    unsigned int newCount)
{
    if (!HoldsCodes(idTexture.get()))
        return;
    const uint32_t oldSide = TileIDData::HighlightingTableSize(oldCount);
    const uint32_t newSide = TileIDData::HighlightingTableSize(newCount);
    IImage& image = *idTexture;
    for (uint64_t y = 0; y < image.height(); ++y)
        for (uint64_t x = 0; x < image.width(); ++x) {
            const uint32_t n = ObjectInfoManager::ColorCode2LocalID(ReadCode(image, x, y), oldSide);
            uint32_t m = UndefID;
            // An ID beyond the map becomes undefined, and a warning is logged unless it was
            // undefined already. An undefined entry inside the map passes silently, as it is a
            // regular way to drop an object.
            if (n < map.size())
                m = map[n];
            else if (n != UndefID)
                ZYL_LOG_WARN(L"unexpected ID texture value. Should be either Undef-constant or a valid ID");
            WriteCode(image, x, y, ObjectInfoManager::LocalID2ColorCode(m, newSide));
        }
}

// Keeps every local ID but recodes the pixels for another table side. This fits a table that grew
// at its end, where the old entries keep their numbers, as the level-of-detail entries do in
// CombineIDData. IDs of oldCount and above become undefined.
void TerrainLODUtil::RepairIDTexture(const IImagePtr& idTexture, unsigned int oldCount, unsigned int newCount)
{
    std::vector<unsigned int> identity(oldCount);
    for (unsigned int i = 0; i < oldCount; ++i)
        identity[i] = i;
    RemapIDTexture(idTexture, std::move(identity), oldCount, newCount);
}

// Only counts and reports pixels whose ID lies outside the table; it changes nothing. With NDEBUG
// defined the body does no work, so no caller may rely on it as a check.
void TerrainLODUtil::ValidateIDTexture(const IImageConstPtr& idTexture, const std::shared_ptr<const TileIDData>& idData)
{
#ifndef NDEBUG
    if (!HoldsCodes(idTexture.get()))
        return;
    const uint32_t count = LocalIDCount(idData);
    const uint32_t side = TileIDData::HighlightingTableSize(count);
    uint64_t stray = 0;
    for (uint64_t y = 0; y < idTexture->height(); ++y)
        for (uint64_t x = 0; x < idTexture->width(); ++x) {
            const uint32_t n = ObjectInfoManager::ColorCode2LocalID(ReadCode(*idTexture, x, y), side);
            if (n != UndefID && n >= count)
                ++stray;
        }
    if (stray > 0)
        std::wcerr << L"ID texture: " << stray << L" pixels name no entry of its table of " << count << L" IDs"
                   << std::endl;
#else
    (void)idTexture;
    (void)idData;
#endif
}

// Merges the children's reduced tables into idData and, when some child has an ID texture,
// composes the quadrants into idTexture with codes of the merged table. Without such a child, or
// with size below 2, idData is still replaced while idTexture keeps its former value.
void TerrainLODUtil::ComposeIDTextures(std::shared_ptr<const TileIDData>& idData, IImagePtr& idTexture, int size,
                                       const LODData* const children[4])
{
    std::vector<std::shared_ptr<TileIDData>> reduced(4);
    std::vector<uint32_t> maps[4];
    uint32_t offsets[4];
    uint32_t offset = 0;
    for (int k = 0; k < 4; ++k) {
        // The offset is the number of merged IDs before child k. With reduced counts 3, none, 2
        // and 4 the offsets are 0, 3, 3 and 5, so reduced ID 1 of child 3 becomes 6. This relies
        // on Merge appending the tables in child order. A child without a table leaves an empty
        // map, through which MapID makes its pixels undefined.
        offsets[k] = offset;
        if (children[k]->idData) {
            reduced[size_t(k)] = TileIDData::ReduceToLODIDs(*children[k]->idData, maps[k]);
            offset += reduced[size_t(k)]->localIDCount();
        }
    }
    std::shared_ptr<TileIDData> merged = TileIDData::Merge(reduced);
    idData = merged;

    IImage::Format format = IImage::Unknown;
    for (int k = 0; k < 4; ++k)
        if (children[k]->idTexture) {
            format = children[k]->idTexture->format();
            break;
        }
    // A texture of side 1 has no quadrants to fill.
    if (format == IImage::Unknown || size < 2)
        return;

    const uint64_t side = uint64_t(size);
    const uint64_t h = side / 2;
    IImagePtr composed = ImageUtil::CreateImage(side, side, format, 1);
    const uint32_t mergedSide = merged->highlightingTableSize();
    for (uint64_t y = 0; y < side; ++y)
        for (uint64_t x = 0; x < side; ++x) {
            // Rows 0 .. h - 1 are the northern half: children 2 and 3.
            const int k = 2 * (y < h ? 1 : 0) + (x >= h ? 1 : 0);
            const LODData& child = *children[k];
            uint32_t id = UndefID;
            const IImage* source = child.idTexture.get();
            // A child texture of another size than h x h is not read past
            // its end: its missing pixels name no object.
            if (HoldsCodes(source) && x % h < source->width() && y % h < source->height()) {
                // The pixel was coded with the child's full table, so it is decoded with that side
                // before the reduction map is applied. Using the reduced or merged count here
                // would yield wrong IDs.
                const uint32_t n = ObjectInfoManager::ColorCode2LocalID(
                    ReadCode(*source, x % h, y % h), TileIDData::HighlightingTableSize(LocalIDCount(child.idData)));
                const uint32_t m = MapID(maps[k], n);
                if (m != UndefID)
                    id = m + offsets[k];
            }
            WriteCode(*composed, x, y, ObjectInfoManager::LocalID2ColorCode(id, mergedSide));
        }
    idTexture = composed;
}

// Adds a level-of-detail model to a tile and merges both ID tables. The entries of lodIDs come
// first, so the model's IDs stay valid unchanged; the tile's own IDs are reduced and moved up
// behind them. A tile without IDs takes over lodIDs as its table.
void TerrainLODUtil::CombineIDData(const std::shared_ptr<TileData>& tile,
                                   const std::shared_ptr<const TileIDData>& lodIDs, const ModelData& model,
                                   bool newColors)
{
    if (!tile)
        return;
    // Tables are read-only once a record holds them; the tile record's
    // member is merely declared without const.
    std::shared_ptr<TileIDData> lod = std::const_pointer_cast<TileIDData>(lodIDs);
    if (tile->idData && tile->idData->localIDCount() > 0) {
        std::vector<uint32_t> map;
        std::shared_ptr<TileIDData> reduced = TileIDData::ReduceToLODIDs(*tile->idData, map);
        tile->idData = TileIDData::Merge({lod, reduced});
        // With 3 entries in lodIDs, a tile ID that reduces to 1 becomes 4. Undefined IDs must
        // bypass the addition, or they would turn into some other value.
        const uint32_t c = LocalIDCount(lodIDs);
        const auto renumber = [&](uint32_t n) {
            const uint32_t m = MapID(map, n);
            return m == UndefID ? UndefID : c + m;
        };
        const uint32_t side = tile->idData->highlightingTableSize();
        for (ModelData& mesh : tile->meshes) {
            if (!mesh.vertexIDs)
                continue;
            // Copies of a mesh share its ID buffer: the renumbered IDs go
            // into a new one, so other holders keep theirs.
            auto ids = std::make_shared<DynamicBuffer<unsigned int>>(*mesh.vertexIDs);
            for (uint64_t i = 0; i < ids->size(); ++i)
                (*ids)[i] = renumber((*ids)[i]);
            mesh.vertexIDs = ids;
            // ID colours depend on the merged table's side as well as on the ID, so they can be
            // set only after the merge and the renumbering.
            if (newColors && mesh.vertexBuffer)
                ObjectInfoManager::SetIDColors(*mesh.vertexBuffer, *ids, side, true);
        }
        for (InstancedModelEntry& entry : tile->instancedModels)
            for (Instance& instance : entry.instances)
                instance.localID = renumber(instance.localID);
    } else {
        tile->idData = lod;
    }
    // Appended after the loop, because the model already uses the numbering of lodIDs and must not
    // be renumbered.
    tile->meshes.push_back(model);
}

// The slots point into records, not at copies: an entry must not be erased while children is in
// use. A child without a record gets the blank one. The order of getChild is the quadrant order
// that the composing functions expect.
void TerrainLODUtil::FillChildrenLODData(ChildrenLODData& children, const std::map<TileCoords, LODData>& records,
                                         const TileCoords& parent)
{
    for (int i = 0; i < 4; ++i) {
        auto found = records.find(parent.getChild(i));
        children.children[i] = found != records.end() ? &found->second : &children.empty;
    }
}

// --- Images, boxes and the impostor model

AutoPtr<GG::GroupNode> TerrainLODUtil::CreateLODSnapshotScene(const TileData& tile, GD::AVirtualDevice* device,
                                                              const std::shared_ptr<const EffectManager>& effects)
{
    AutoPtr<GG::GroupNode> group(new GG::GroupNode);
    AutoPtr<GG::ARenderList> list(new GG::ARenderList(nullptr, false));
    for (const ModelData& mesh : tile.meshes) {
        if (!device || !mesh.vertexBuffer)
            continue;
        AutoPtr<GG::GeometryNode> node = Tile2GPU::ModelData2GeometryNode(mesh, *device, effects);
        if (node)
            list->Add(node.get());
    }
    group->World(list.get());
    return group;
}

// The horizontal extent is the tile's whole region, not that of its geometry. Only so do the
// images of four children fit the quadrants of their parent.
SBox3 TerrainLODUtil::GetImpostorBox(const TileCoords& tile, double rootTileSize, float zMin, float zMax)
{
    const BBox<2, double> region = TileSetInfo::GetTileRegion(tile, rootTileSize, Vec<3, double>(0, 0, 0));
    return ZYL2Grafo::Region2BBox(region, zMin, zMax);
}

SBox3 TerrainLODUtil::GetImpostorBox(GG::GroupNode* scene, const TileCoords& tile, double rootTileSize)
{
    if (!scene)
        return SBox3();
    const SBox3 sceneBox = scene->WorldBox();
    if (sceneBox.IsEmpty())
        return SBox3();
    // The margin of 0.5 on both sides gives even flat terrain a box with height: a scene lying at
    // z = 10 gets 9.5 to 10.5.
    return GetImpostorBox(tile, rootTileSize, sceneBox.Min().z - 0.5f, sceneBox.Max().z + 0.5f);
}

void TerrainLODUtil::ComposeParentImpostorBBox(const SBox3* childBoxes, const TileCoords& parent, double rootTileSize,
                                               SBox3& parentBox)
{
    // Starts with an inverted range, so that the first child that has a box sets both limits.
    // Empty boxes must be skipped, as their corners would distort the range. If all four are
    // empty, the parent's box is empty too.
    float zMin = std::numeric_limits<float>::max();
    float zMax = -zMin;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const SBox3& box = childBoxes[i];
        if (box.IsEmpty())
            continue;
        any = true;
        zMin = std::min(zMin, box.Min().z);
        zMax = std::max(zMax, box.Max().z);
    }
    parentBox = any ? GetImpostorBox(parent, rootTileSize, zMin, zMax) : SBox3();
}

// Fills the record from a snapshot of the scene. If the scene is missing or has an empty box, the
// record stays untouched, and its box shows ComposeParentImpostorBBox whether there is anything to
// join.
void TerrainLODUtil::CreateLODData(LODData& record, GG::GroupNode* scene,
                                   const std::shared_ptr<const TileIDData>& tileIDs, GD::AVirtualDevice* device,
                                   double rootTileSize, const TileCoords& tile, unsigned int colorSize,
                                   unsigned int depthSize, unsigned int idSize, IDBufferSelection* idSelection)
{
    SBox3 box = GetImpostorBox(scene, tile, rootTileSize);
    if (box.IsEmpty())
        return;
    const OrthoSnapshot::Snapshot snapshot =
        OrthoSnapshot::Create(AutoPtr<GG::GroupNode>(scene), box, colorSize, colorSize, depthSize, depthSize, idSize,
                              idSize, device, box.Min().z, idSelection);
    if (snapshot.idImage) {
        // Rendered with the tile's own local IDs; the record names features.
        std::vector<uint32_t> map;
        std::shared_ptr<const TileIDData> reduced =
            tileIDs ? TileIDData::ReduceToLODIDs(*tileIDs, map) : std::make_shared<TileIDData>();
        // The map comes from ReduceToLODIDs, so the reduction has to precede this call. The old
        // count is that of the full table, with which the pixels were coded. Without tileIDs both
        // counts are 0 and every pixel ends up undefined.
        RemapIDTexture(snapshot.idImage, map, LocalIDCount(tileIDs), reduced->localIDCount());
        record.idData = reduced;
        record.idTexture = snapshot.idImage;
    } else {
        record.idData = tileIDs;
    }
    record.colorImage = snapshot.colorImage;
    record.depthImage = snapshot.depthImage;
    record.box = box;
}

void TerrainLODUtil::ComposeParentLODData(LODData& parent, const ChildrenLODData& children, double rootTileSize,
                                          const TileCoords& tile, unsigned int colorSize, unsigned int depthSize,
                                          unsigned int idSize)
{
    const SBox3 boxes[4] = {children.children[0]->box, children.children[1]->box, children.children[2]->box,
                            children.children[3]->box};
    // The box comes first: it tells whether any child has content, and its top supplies the fill
    // height for missing height images. When it is empty, the images and IDs of parent are not
    // touched.
    ComposeParentImpostorBBox(boxes, tile, rootTileSize, parent.box);
    if (parent.box.IsEmpty())
        return;
    // Each child fills half of the parent's side, so a colour size of 512 gives quadrants of 256.
    ComposeParentLODImage(children.children, colorSize / 2, depthSize / 2, parent.box.Max().z, parent.colorImage,
                          parent.depthImage);
    ComposeIDTextures(parent.idData, parent.idTexture, int(idSize), children.children);
}

namespace {

// The four quadrant images as one 2q x 2q image: child i at column q when
// i is odd, at row 0 (north) when i >= 2. A missing image is the
// placeholder.
IImageConstPtr ComposeQuadrants(const IImageConstPtr (&images)[4], unsigned int q)
{
    TextureAtlasUtil::AtlasLayout layout;
    layout.width = 2 * q;
    layout.height = 2 * q;
    for (uint32_t i = 0; i < 4; ++i) {
        // With q = 128, child 0 goes to (0, 128) and child 3 to (128, 0). Each region belongs to
        // the image index pushed with it, so the two lists must grow together.
        layout.regions.emplace_back(int32_t(i % 2 == 1 ? q : 0), int32_t(i >= 2 ? 0 : q), int32_t(q), int32_t(q));
        layout.imageIndices.push_back(i);
    }
    return TextureAtlasUtil::ComposeAtlas(IDataArray<const IImageConstPtr>(images, 4), layout);
}

} // namespace

void TerrainLODUtil::ComposeParentLODImage(const LODData* const children[4], unsigned int colorQuadrant,
                                           unsigned int depthQuadrant, float fillHeight, IImageConstPtr& colorImage,
                                           IImageConstPtr& depthImage)
{
    // The last child with a colour image sets the placeholder's format; RGBA serves when none has
    // one.
    IImage::Format colorFormat = IImage::RGBA;
    for (int i = 0; i < 4; ++i)
        if (children[i]->colorImage)
            colorFormat = children[i]->colorImage->format();
    IImagePtr colorPlaceholder, depthPlaceholder;
    IImageConstPtr colors[4], depths[4];
    for (int i = 0; i < 4; ++i) {
        colors[i] = children[i]->colorImage;
        if (!colors[i]) {
            // Placeholders are made on first need and shared by all missing children. Missing
            // colour is all zero; missing height takes fillHeight, which ComposeParentLODData sets
            // to the top of the parent's box.
            if (!colorPlaceholder) {
                colorPlaceholder = ImageUtil::CreateImage(colorQuadrant, colorQuadrant, colorFormat, 1);
                ImageUtil::Clear(colorPlaceholder, uint32_t(0));
            }
            colors[i] = colorPlaceholder;
        }
        depths[i] = children[i]->depthImage;
        if (!depths[i]) {
            if (!depthPlaceholder) {
                depthPlaceholder = ImageUtil::CreateImage(depthQuadrant, depthQuadrant, IImage::Float32, 1);
                ImageUtil::Clear(depthPlaceholder, fillHeight);
            }
            depths[i] = depthPlaceholder;
        }
    }
    colorImage = ComposeQuadrants(colors, colorQuadrant);
    depthImage = ComposeQuadrants(depths, depthQuadrant);
}

// Builds a grid with one vertex per pixel corner plus a lowered ring around it. A W x H image
// gives (W + 3) * (H + 3) vertices: 2 x 2 pixels make 25 vertices and 16 cells. The image holds
// heights in the box's own z coordinates, which are used unscaled. The model is changed only once
// both buffers exist, so a false result leaves it as it was.
bool TerrainLODUtil::CreateImpostorGrid(const IImageConstPtr& depthImage, const SBox3& box, ModelData& model)
{
    if (!depthImage || depthImage->width() == 0 || depthImage->height() == 0 || depthImage->format() != IImage::Float32)
        return false;
    const IImage& depth = *depthImage;
    const int W = int(depth.width());
    const int H = int(depth.height());
    const float x0 = box.Min().x, y0 = box.Min().y, z0 = box.Min().z;
    const float x1 = box.Max().x, y1 = box.Max().y, z1 = box.Max().z;
    const float dx = x1 - x0, dy = y1 - y0;
    const float cx = (1.0f / float(W)) * dx, cy = (1.0f / float(H)) * dy;
    const auto clampRow = [H](int i) { return uint64_t(std::clamp(i, 0, H - 1)); };
    const auto clampColumn = [W](int k) { return uint64_t(std::clamp(k, 0, W - 1)); };

    const uint32_t columns = uint32_t(W + 3);
    const uint32_t vertexCount = columns * uint32_t(H + 3);
    std::vector<float> positions, normals, uv;
    positions.reserve(size_t(vertexCount) * 3);
    normals.reserve(size_t(vertexCount) * 3);
    uv.reserve(size_t(vertexCount) * 2);
    for (int i = -1; i <= H + 1; ++i)
        for (int k = -1; k <= W + 1; ++k) {
            // The corner between four pixels takes their mean.
            float z =
                (ReadFloat(depth, clampColumn(k - 1), clampRow(i - 1)) +
                 ReadFloat(depth, clampColumn(k), clampRow(i - 1)) + ReadFloat(depth, clampColumn(k - 1), clampRow(i)) +
                 ReadFloat(depth, clampColumn(k), clampRow(i))) *
                0.25f;
            // The outer ring forms a skirt that hides gaps towards neighbouring tiles of other
            // detail. It drops by half the box height but at least 3 units: a height of 10 gives
            // 5, a height of 4 gives 3.
            if (k == -1 || k == W + 1 || i == -1 || i == H + 1)
                z = std::min(z - (z1 - z0) * 0.5f, z - 3.0f);
            // The skirt stands only a quarter of a pixel outside the box, which makes it steep.
            // Rows count downwards from the upper y edge, hence the subtraction of fy below.
            const float x = k == -1 ? x0 - 0.25f * cx : k == W + 1 ? x0 + dx + 0.25f * cx : x0 + float(k) * cx;
            const float fy = i == -1 ? -0.25f * cy : i == H + 1 ? dy + 0.25f * cy : float(i) * cy;
            positions.insert(positions.end(), {x, y0 + dy - fy, z});
            normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
            // Skirt vertices get coordinates just outside 0 to 1; the clamped samplers set in
            // CreateImpostorModel repeat the edge colour there.
            uv.insert(uv.end(), {float(k) / float(W), float(i) / float(H)});
        }

    std::vector<uint32_t> indices;
    indices.reserve(size_t(W + 2) * size_t(H + 2) * 6);
    for (uint32_t j = 0; j <= uint32_t(H + 1); ++j)
        for (uint32_t k = 0; k <= uint32_t(W + 1); ++k) {
            // Here a is in the row with smaller y and b in the one above. Both triangles run
            // counter-clockwise seen from above. For 2 x 2 pixels, where columns is 5, the first
            // cell gives 5, 6, 0 and 0, 6, 1.
            const uint32_t a = (j + 1) * columns + k;
            const uint32_t b = j * columns + k;
            indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }

    AutoPtr<GD::VertexFormat> format(new GD::VertexFormat(GD::VF_POSITION | GD::VF_NORMAL | GD::VF_TEXCOORD(0)));
    GD::VertexBufferBuilder vertices(vertexCount, format);
    vertices.SetPositions(0, vertexCount, positions.data());
    vertices.SetTexCoord2D(0, 0, vertexCount, uv.data());
    vertices.SetNormals(0, vertexCount, normals.data());
    AutoPtr<GD::AVertexBuffer> vertexBuffer = vertices.ToVertexBuffer(nullptr, 0, 3, 2);
    GD::IndexBufferBuilder indexBuilder(uint32_t(indices.size()));
    indexBuilder.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    // The flag is true while every index fits 16 bits. An image of 253 x 253 pixels has 256 * 256
    // = 65536 vertices and is the first square size to make it false.
    AutoPtr<GD::AIndexBuffer> indexBuffer = indexBuilder.ToIndexBuffer(nullptr, vertexCount <= 0xFFFF, 0, 3, 2);
    if (!vertexBuffer || !indexBuffer)
        return false;

    model.box = box;
    model.vertexBuffer = vertexBuffer;
    model.indexBuffer = indexBuffer;
    // A hierarchy of the previous buffers would not fit the new ones.
    model.spatialIndex.reset();
    model.createSpatialIndex();
    return true;
}

// Needs a Float32 height image; without one the model is left unchanged and false is returned.
bool TerrainLODUtil::CreateImpostorModel(const LODData& record, ModelData& model)
{
    if (!CreateImpostorGrid(record.depthImage, record.box, model))
        return false;
    IImageConstPtr color = ImageUtil::CreateMipmaps(record.colorImage, IImage::DXT5, true);
    model.material.effectName = BuiltInStyles::ImpostorEffectID();
    model.material.textures.resize(2);
    for (EffectDefinition::Texture& texture : model.material.textures) {
        texture.sampler.addressModeU = EffectDefinition::Clamp;
        texture.sampler.addressModeV = EffectDefinition::Clamp;
    }
    model.material.textures[0].image = color;
    // Slot 1 is where ExtractIDTexture and AddWaterMask look for the ID texture. It goes in
    // without compression or mipmaps, since either would blend codes.
    model.material.textures[1].image = record.idTexture;
    return true;
}

// --- Water masks

std::shared_ptr<IImage> TerrainLODUtil::ExtractWaterMask(const IImage& idTexture, const TileIDData& ids)
{
    const uint32_t count = ids.localIDCount();
    std::vector<bool> water(count, false);
    bool any = false;
    for (uint32_t id = 0; id < count; ++id) {
        if (ids.objectInfos[id].materialHint() == WaterMaterialHint) {
            water[id] = true;
            any = true;
        }
    }
    // Without water there is no mask, and AddWaterMask then leaves the material with two textures.
    if (!any)
        return {};
    if (idTexture.format() != IImage::RGBA && idTexture.format() != IImage::BGRA)
        return {};

    const uint64_t width = idTexture.width();
    const uint64_t height = idTexture.height();
    IImagePtr mask = ImageUtil::CreateImage(width, height, IImage::RGBA, 1);
    if (!mask)
        return {};
    const uint32_t side = ids.highlightingTableSize();
    for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x) {
            const uint32_t id = ObjectInfoManager::ColorCode2LocalID(ReadCode(idTexture, x, y), side);
            // The range test must come first: undefined and stray IDs lie outside the vector. All
            // four bytes are equal, so the channel order does not matter.
            WriteCode(*mask, x, y, id < count && water[id] ? 0xFFFFFFFFu : 0u);
        }
    return mask;
}

// The table must be the one with which the ID texture was coded. The mask becomes the third
// texture, and requiring exactly two beforehand keeps a second call from adding another.
void TerrainLODUtil::AddWaterMask(EffectDefinition& material, const TileIDData& ids)
{
    if (material.textures.size() != 2 || !material.textures[1].image)
        return;
    std::shared_ptr<const IImage> mask = ExtractWaterMask(*material.textures[1].image, ids);
    if (!mask)
        return;
    // Masks up to 8 pixels wide stay uncompressed, as does a larger one whose compression yields
    // no image.
    if (mask->width() > 8) {
        IImagePtr compressed = ImageUtil::CreateMipmaps(mask, IImage::DXT5, false);
        if (compressed)
            mask = compressed;
    }
    EffectDefinition::Texture entry;
    entry.image = mask;
    material.textures.push_back(entry);
}

} // namespace zyl
