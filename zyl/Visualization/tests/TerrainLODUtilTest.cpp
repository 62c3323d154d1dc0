// Terrain impostors without a device: ID textures (halving, re-encoding,
// composing four children, extracting a tile's own), ID data of impostor
// tiles, boxes, the composed parent images, the impostor grid and model,
// and water masks of impostor materials.
#include "TerrainLODUtil.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "EffectDefinition.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "ModelData.h"
#include "ObjectInfoManager.h"
#include "TileData.h"
#include "TileIDData.h"
#include "VertexFormat.h"

using zyl::EffectDefinition;
using zyl::IImage;
using zyl::ObjectInfo;
using zyl::TerrainLODUtil;
using zyl::TileIDData;

namespace {

// Three objects; the second is water when water is set.
TileIDData Table(bool water)
{
    TileIDData ids;
    for (int i = 0; i < 3; ++i) {
        // The table index is the local ID, so IDs 0, 1 and 2 stand for features 100, 101 and 102.
        ObjectInfo info(5, 100 + i);
        if (water && i == 1)
            info.setMaterialHint(ObjectInfo::MaterialHint(1));
        ids.objectInfos.push_back(info);
    }
    return ids;
}

// A side x side ID texture: pixel (x, y) names object (x + y) % 4, where 3
// is no object (code 0).
zyl::IImagePtr IdTexture(uint64_t side, const TileIDData& ids)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(side, side, IImage::RGBA, 1);
    for (uint64_t y = 0; y < side; ++y)
        for (uint64_t x = 0; x < side; ++x) {
            // The IDs run in diagonal stripes: (2, 3) gives 5 % 4 = 1, the object that Table(true)
            // makes water. Each value covers a quarter of a texture whose side is a multiple of 4.
            const uint32_t id = uint32_t((x + y) % 4);
            // A code depends on the width of the table as well as on the ID, so it has to be made
            // with the same TileIDData that is later passed to the code under test.
            const uint32_t code =
                id < 3 ? zyl::ObjectInfoManager::LocalID2ColorCode(id, ids.highlightingTableSize()) : 0;
            std::memcpy(image->lineData(y, 0) + x * 4, &code, 4);
        }
    return image;
}

// Builds the two-texture layout the mask code expects, colour in slot 0 and IDs in slot 1. A null
// idTexture is allowed and gives a material whose ID slot has no image.
EffectDefinition Impostor(const zyl::IImagePtr& idTexture)
{
    EffectDefinition m;
    m.effectName = L"BUILTIN_IMPOSTOR_EFFECT";
    m.textures.resize(2);
    m.textures[0].image = zyl::ImageUtil::CreateImage(4, 4, IImage::RGBA, 1);
    m.textures[1].image = idTexture;
    return m;
}

} // namespace

TEST(TerrainLODUtil, MaskMarksTheWaterObjectsPixels)
{
    const TileIDData ids = Table(true);
    // The call returns null when there is no water, so the pointer is asserted before the mask is
    // read.
    const auto mask = TerrainLODUtil::ExtractWaterMask(*IdTexture(8, ids), ids);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), IImage::RGBA);
    EXPECT_EQ(mask->mipLevels(), 1u);
    for (uint64_t y = 0; y < 8; ++y)
        for (uint64_t x = 0; x < 8; ++x) {
            uint32_t v;
            std::memcpy(&v, mask->lineData(y, 0) + x * 4, 4);
            // Only ID 1 is water. Pixel (0, 1) has the sum 1 and is all ones in its four bytes,
            // alpha included; (1, 1) has the sum 2 and stays 0, as do the pixels that name no
            // object.
            EXPECT_EQ(v, (x + y) % 4 == 1 ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
}

TEST(TerrainLODUtil, NoWaterLeavesTheMaterial)
{
    const TileIDData ids = Table(false);
    // The IDs are valid here but none of them is water, and the result is a null image rather than
    // an all-black mask.
    EXPECT_FALSE(TerrainLODUtil::ExtractWaterMask(*IdTexture(8, ids), ids));
    EffectDefinition m = Impostor(IdTexture(8, ids));
    TerrainLODUtil::AddWaterMask(m, ids);
    EXPECT_EQ(m.textures.size(), 2u);
}

TEST(TerrainLODUtil, SmallMasksStayPlainLargeOnesGetDxt5Levels)
{
    const TileIDData ids = Table(true);
    struct Case {
        uint64_t side;
        IImage::Format format;
        bool levels;
    } cases[] = {{8, IImage::RGBA, false}, {16, IImage::DXT5, true}};
    for (const Case& c : cases) {
        EffectDefinition m = Impostor(IdTexture(c.side, ids));
        TerrainLODUtil::AddWaterMask(m, ids);
        ASSERT_EQ(m.textures.size(), 3u);
        // The mask is appended behind colour and IDs, so its index is 2 and the two existing slots
        // keep their places.
        const auto& entry = m.textures[2];
        ASSERT_TRUE(entry.image);
        EXPECT_EQ(entry.image->format(), c.format);
        EXPECT_EQ(entry.image->mipLevels() > 1, c.levels);
        EXPECT_TRUE(entry.fileName.empty());
        EXPECT_EQ(entry.sampler.maxAnisotropy, 16);
        EXPECT_TRUE(entry.alphaFlag);
    }
}

TEST(TerrainLODUtil, OnlyTwoTextureMaterialsWithAnIdImageChange)
{
    const TileIDData ids = Table(true);
    // Water and a readable ID image are both present, so the texture count alone must keep this
    // material from changing.
    EffectDefinition three = Impostor(IdTexture(8, ids));
    three.textures.resize(3);
    TerrainLODUtil::AddWaterMask(three, ids);
    EXPECT_EQ(three.textures.size(), 3u);
    // The third slot was empty before the call, and it must not be filled in as if it were the
    // place for a mask.
    EXPECT_FALSE(three.textures[2].image);
    EffectDefinition noImage = Impostor(nullptr);
    TerrainLODUtil::AddWaterMask(noImage, ids);
    EXPECT_EQ(noImage.textures.size(), 2u);
}

// --- ID textures and ID data

namespace {

using Grafo::vec3;
using Grafo::Objects::SBox3;
using zyl::IImagePtr;
using zyl::TileCoords;
constexpr uint32_t Undef = TileIDData::UndefLocalID;
// The tests count this text and the next one in the captured log, so a new wording in the utility
// has to be repeated here. Checks for a count of 0 would go on passing with an outdated text;
// those for 14 and 2 would fail.
const char* const kUnexpected = "unexpected ID texture value. Should be either Undef-constant or a valid ID";
const char* const kMissing = "ID Texture missing. Impostor effect requires 2 textures.";

// Reads the four bytes of a pixel as one integer in the machine's byte order. SetPixel writes the
// same way, so codes survive the round trip whatever the channel order of the format.
uint32_t Pixel(const IImage& image, uint64_t x, uint64_t y)
{
    uint32_t v;
    std::memcpy(&v, image.lineData(y, 0) + x * 4, 4);
    return v;
}

void SetPixel(IImage& image, uint64_t x, uint64_t y, uint32_t v)
{
    std::memcpy(image.lineData(y, 0) + x * 4, &v, 4);
}

// The counterpart of Pixel for Float32 images, which also take four bytes per pixel. The caller
// has to pass an image of that format, as nothing is converted or checked.
float Height(const IImage& image, uint64_t x, uint64_t y)
{
    float v;
    std::memcpy(&v, image.lineData(y, 0) + x * 4, 4);
    return v;
}

// A table of n features of class 5 (features first, first + 1, ...).
std::shared_ptr<TileIDData> Features(uint32_t n, int64_t first)
{
    // With n = 0 the result is an empty table, not a null pointer; the compose test uses that for
    // a child without objects.
    auto ids = std::make_shared<TileIDData>();
    for (uint32_t i = 0; i < n; ++i)
        ids->objectInfos.push_back(ObjectInfo(5, first + i));
    return ids;
}

// A side x side ID texture whose every pixel names the ID, encoded for the
// table.
IImagePtr Filled(uint64_t side, uint32_t id, const TileIDData& ids)
{
    IImagePtr image = zyl::ImageUtil::CreateImage(side, side, IImage::RGBA, 1);
    // The code is the same for all pixels and is computed once. The ID should be below the table's
    // count: for an empty table there is none to pass.
    const uint32_t code = zyl::ObjectInfoManager::LocalID2ColorCode(id, ids.highlightingTableSize());
    for (uint64_t y = 0; y < side; ++y)
        for (uint64_t x = 0; x < side; ++x)
            SetPixel(*image, x, y, code);
    return image;
}

// The impostor is the second mesh, behind one with another effect, so looking at the first mesh
// alone would not find it. With fewer than two entries idTexture is dropped, which gives an
// impostor without a slot for IDs.
zyl::TileData TileWithImpostor(const IImagePtr& idTexture, size_t entries)
{
    zyl::TileData tile;
    tile.meshes.resize(2);
    tile.meshes[0].material.effectName = L"BUILTIN_UNLIT_PER_SHAPE_COLOR";
    tile.meshes[1].material.effectName = L"BUILTIN_IMPOSTOR_EFFECT";
    tile.meshes[1].material.textures.resize(entries);
    if (entries >= 2)
        tile.meshes[1].material.textures[1].image = idTexture;
    return tile;
}

} // namespace

TEST(TerrainLODUtilIDs, ExtractIDTextureTakesAnImpostorsTextureOfTwiceTheSize)
{
    // Row and column both stay below 65536, so y << 16 | x is different for every pixel and a
    // copied value tells where it came from.
    IImagePtr big = zyl::ImageUtil::CreateImage(512, 512, IImage::RGBA, 1);
    for (uint64_t y = 0; y < 512; ++y)
        for (uint64_t x = 0; x < 512; ++x)
            SetPixel(*big, x, y, uint32_t(y << 16 | x));
    zyltest::LogCapture log;
    IImagePtr out;
    // The last argument is the side wanted in the result. The impostor's texture has to have twice
    // that side, here 512 for 256, and is halved on the way out.
    ASSERT_TRUE(TerrainLODUtil::ExtractIDTexture(TileWithImpostor(big, 2), out, 256));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width(), 256u);
    EXPECT_EQ(out->height(), 256u);
    EXPECT_EQ(Pixel(*out, 7, 9), uint32_t(18u << 16 | 14u)) << "pixel (7, 9) is (14, 18) of the original";

    // Holding the first result keeps that image alive and lets the later checks compare pointers,
    // so even an equal copy put in its place would be noticed.
    const IImagePtr kept = out;
    // 500 is not twice 256, so the call fails, but quietly: a texture of another size is an
    // ordinary case and not an error worth a message.
    EXPECT_FALSE(TerrainLODUtil::ExtractIDTexture(
        TileWithImpostor(zyl::ImageUtil::CreateImage(500, 500, IImage::RGBA, 1), 2), out, 256));
    EXPECT_EQ(out, kept) << "the argument is left as it was";
    zyl::TileData plain;
    plain.meshes.resize(1);
    EXPECT_FALSE(TerrainLODUtil::ExtractIDTexture(plain, out, 256));
    EXPECT_EQ(log.count(kMissing), 0) << "no message without an impostor or for a size mismatch";

    // Both ways to lack an ID texture, a missing slot and a slot without an image, log the message
    // once each, which makes the count 2.
    EXPECT_FALSE(TerrainLODUtil::ExtractIDTexture(TileWithImpostor(big, 1), out, 256));
    EXPECT_FALSE(TerrainLODUtil::ExtractIDTexture(TileWithImpostor(nullptr, 2), out, 256));
    EXPECT_EQ(log.count(kMissing), 2);
    EXPECT_EQ(out, kept);
}

TEST(TerrainLODUtilIDs, ShrinkCopiesEveryOtherCodeAndHalvesOddSidesDown)
{
    EXPECT_FALSE(TerrainLODUtil::ShrinkIDTexture(nullptr));
    EXPECT_FALSE(TerrainLODUtil::ShrinkIDTexture(zyl::ImageUtil::CreateImage(8, 8, IImage::DXT5, 1)))
        << "a compressed image holds no codes";
    // The side is halved with integer division, so 1 becomes 0. The result is then an image
    // without pixels and not null, which callers have to tell apart from a refused input.
    const IImagePtr one = zyl::ImageUtil::CreateImage(1, 1, IImage::RGBA, 1);
    const IImagePtr none = TerrainLODUtil::ShrinkIDTexture(one);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->width(), 0u);
    EXPECT_EQ(none->height(), 0u);

    // An odd width of 5 halves to 2: columns 0 and 2 are kept, and column 4 is dropped although it
    // is even. BGRA shows that the channel order is carried over.
    const IImagePtr image = zyl::ImageUtil::CreateImage(5, 4, IImage::BGRA, 1);
    for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 5; ++x)
            SetPixel(*image, x, y, uint32_t(0x01000000u * (x + 1) + y));
    const IImagePtr half = TerrainLODUtil::ShrinkIDTexture(image);
    ASSERT_EQ(half->width(), 2u);
    ASSERT_EQ(half->height(), 2u);
    EXPECT_EQ(half->format(), IImage::BGRA);
    EXPECT_EQ(half->mipLevels(), 1u);
    for (uint64_t y = 0; y < 2; ++y)
        for (uint64_t x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(*half, x, y), Pixel(*image, 2 * x, 2 * y)) << "codes are copied, never averaged";
}

TEST(TerrainLODUtilIDs, RemapWithAnEmptyMapClearsAndWarnsPerNamedPixel)
{
    const auto ids = Features(3, 100);
    const IImagePtr image = Filled(4, 1, *ids);
    // Two pixels are set to code 0, no object. They have nothing to look up and must not add to
    // the warnings.
    SetPixel(*image, 0, 0, 0);
    SetPixel(*image, 3, 3, 0);
    zyltest::LogCapture log;
    // The two numbers are the ID counts before and after the remapping. They fix the table widths
    // used to decode the old codes and to encode the new ones.
    TerrainLODUtil::RemapIDTexture(image, {}, 3, 3);
    for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(*image, x, y), 0u);
    // 16 pixels less the 2 that name no object leave 14, so the warning comes once per pixel and
    // not once per distinct ID.
    EXPECT_EQ(log.count(kUnexpected), 14);
}

TEST(TerrainLODUtilIDs, RemapRenumbersAndRepairKeepsTheIDsForANewTableSize)
{
    // 3 IDs: table width 2; 4 IDs: width 4. ID 2 (v = 3) is (1, 1), then (3, 0).
    const auto three = Features(3, 100);
    const IImagePtr image = Filled(2, 2, *three);
    // The value stored for an ID is ID + 1, so that 0 is free for no object. ID 2 gives 3, in a
    // table of width 2 column 3 % 2 = 1 and row 3 / 2 = 1, with the column in the upper 16 bits.
    EXPECT_EQ(Pixel(*image, 0, 0), 0x00010001u);
    // The IDs do not change here, only the width does. Without this step a reader using width 4
    // would take the old code (1, 1) for 1 * 4 + 1 = 5, which is ID 4.
    TerrainLODUtil::RepairIDTexture(image, 3, 4);
    EXPECT_EQ(Pixel(*image, 1, 1), 0x00030000u);
    EXPECT_EQ(zyl::ObjectInfoManager::ColorCode2LocalID(Pixel(*image, 1, 1), 4), 2u);

    // The expected values follow the map {3, Undef, 0}, indexed by the old ID: 0 becomes 3, 1
    // becomes no object and 2 becomes 0.
    const struct {
        uint32_t id, mapped;
    } cases[] = {{0, 3}, {1, Undef}, {2, 0}};
    for (const auto& c : cases) {
        const IImagePtr one = Filled(1, c.id, *three);
        zyltest::LogCapture log;
        TerrainLODUtil::RemapIDTexture(one, {3, Undef, 0}, 3, 17);
        // 17 IDs and the value for no object need 18 entries. A 4 x 4 table has 16, so the width
        // is 8, and new codes have to be made with that width and not with the old one of 2.
        EXPECT_EQ(Pixel(*one, 0, 0), zyl::ObjectInfoManager::LocalID2ColorCode(c.mapped, 8)) << c.id;
        // An Undef entry in the map drops the object on purpose, unlike an ID that the map does
        // not cover, which is what the empty map above warns about.
        EXPECT_EQ(log.count(kUnexpected), 0) << "an undefined entry is no surprise";
    }
}

TEST(TerrainLODUtilIDs, ComposeWithoutChildTexturesSetsOnlyTheMergedTable)
{
    // Records 0 and 2 have no ID data at all. They count as zero IDs in the merge, and their null
    // tables must not be followed.
    TerrainLODUtil::LODData records[4];
    records[1].idData = Features(2, 200);
    records[3].idData = Features(1, 400);
    const TerrainLODUtil::LODData* children[4] = {&records[0], &records[1], &records[2], &records[3]};
    std::shared_ptr<const TileIDData> ids;
    IImagePtr texture;
    TerrainLODUtil::ComposeIDTextures(ids, texture, 8, children);
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->localIDCount(), 3u);
    // The tables are joined in child order: 200 and 201 from child 1, then 400 from child 3.
    EXPECT_EQ(ids->objectInfos[0].featureID(), 200);
    EXPECT_EQ(ids->objectInfos[2].featureID(), 400);
    // The merged table is still needed without a texture, so the two outputs are independent: ids
    // is set while texture stays null.
    EXPECT_FALSE(texture);
}

TEST(TerrainLODUtilIDs, ComposeMovesEachChildsIDsByTheCountsBeforeIt)
{
    // Children with 2, 0, 5 and 1 reduced IDs: offsets 0, 2, 2 and 7. Child
    // 0's table has two parts of one feature, which reduce to one ID.
    const uint32_t counts[4] = {2, 0, 5, 1};
    TerrainLODUtil::LODData records[4];
    for (int k = 0; k < 4; ++k) {
        auto ids = Features(counts[k], 1000 * (k + 1));
        if (k == 0) {
            ObjectInfo part(5, 1000);
            // The part goes in front of its feature, so child 0 lists 1000 (part), 1000, 1001
            // under the local IDs 0, 1 and 2. The merge reduces these to 0, 0 and 1, and the codes
            // in the child's texture have to follow.
            part.setBuildingPart(ObjectInfo::BuildingPart(3), 0);
            ids->objectInfos.insert(ids->objectInfos.begin(), part);
        }
        // An empty table has no last ID, and localIDCount() - 1 would wrap around. Child 1
        // therefore gets a table but no texture.
        if (counts[k] > 0) {
            // The fill uses the last ID before reduction, for child 0 ID 2. Together with the
            // first ID at (0, 0) this checks both ends of each child's range.
            records[k].idTexture = Filled(4, ids->localIDCount() - 1, *ids);
            // Each child's pixel (0, 0) names its first ID.
            SetPixel(*records[k].idTexture, 0, 0,
                     zyl::ObjectInfoManager::LocalID2ColorCode(0, ids->highlightingTableSize()));
        }
        records[k].idData = ids;
    }
    const TerrainLODUtil::LODData* children[4] = {&records[0], &records[1], &records[2], &records[3]};
    std::shared_ptr<const TileIDData> ids;
    IImagePtr texture;
    // The children's textures have side 4, half of the 8 asked for, so each one fills a quadrant
    // pixel for pixel.
    TerrainLODUtil::ComposeIDTextures(ids, texture, 8, children);
    ASSERT_TRUE(ids);
    // The counts after reduction add up to 2 + 0 + 5 + 1 = 8. Child 0's three entries count as
    // two.
    ASSERT_EQ(ids->localIDCount(), 8u);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->width(), 8u);
    // The composed texture is encoded for the merged table, so it has to be decoded with that
    // table's width; a child's own width would give wrong IDs.
    const uint32_t w = ids->highlightingTableSize();
    const auto idAt = [&](uint64_t x, uint64_t y) {
        return zyl::ObjectInfoManager::ColorCode2LocalID(Pixel(*texture, x, y), w);
    };
    // Child 3 (north-east: rows 0-3, columns 4-7) has one ID, which is 7.
    EXPECT_EQ(idAt(4, 0), 7u);
    EXPECT_EQ(idAt(6, 2), 7u);
    ObjectInfo info;
    ASSERT_TRUE(ids->localID2ObjectInfo(idAt(6, 2), info));
    // The feature ID proves more than the number 7 does: the moved ID still leads to child 3's
    // object, 1000 * (3 + 1).
    EXPECT_EQ(info.featureID(), 4000);
    // Child 2 (north-west): its first ID is 2, its last 6.
    EXPECT_EQ(idAt(0, 0), 2u);
    EXPECT_EQ(idAt(1, 3), 6u);
    // Child 0 (south-west): both the part and the feature are feature 1000,
    // ID 0; its last ID is 1.
    EXPECT_EQ(idAt(0, 4), 0u);
    // The pixel held ID 2 in child 0's own table. Reduction makes it 1, and the offset of child 0
    // is 0.
    EXPECT_EQ(idAt(3, 7), 1u);
    // Child 1 (south-east) has no texture: no object.
    EXPECT_EQ(Pixel(*texture, 5, 5), 0u);
}

TEST(TerrainLODUtilIDs, CombineWithoutTileIDsTakesTheLODTableAndAppendsTheModel)
{
    auto tile = std::make_shared<zyl::TileData>();
    tile->meshes.resize(1);
    const std::shared_ptr<const TileIDData> lod = Features(3, 100);
    zyl::ModelData model;
    model.material.effectName = L"BUILTIN_IMPOSTOR_EFFECT";
    TerrainLODUtil::CombineIDData(tile, lod, model, false);
    // A tile without IDs of its own takes over the very same table object, so the pointers are
    // compared and not the contents.
    EXPECT_EQ(tile->idData.get(), lod.get());
    ASSERT_EQ(tile->meshes.size(), 2u);
    // The impostor model is added behind the tile's own meshes, whose positions in the list do not
    // change.
    EXPECT_EQ(tile->meshes[1].material.effectName, L"BUILTIN_IMPOSTOR_EFFECT");
}

TEST(TerrainLODUtilIDs, CombineRenumbersTheTilesOwnIDsAfterTheLODTable)
{
    auto tile = std::make_shared<zyl::TileData>();
    // Own table: feature 7, a part of feature 7, feature 9 -> reduced 0, 0, 1.
    auto own = std::make_shared<TileIDData>();
    own->objectInfos = {ObjectInfo(5, 7), ObjectInfo(5, 7), ObjectInfo(5, 9)};
    own->objectInfos[1].setBuildingPart(ObjectInfo::BuildingPart(2), 0);
    tile->idData = own;
    tile->meshes.resize(1);
    auto vertexIDs = std::make_shared<zyl::DynamicBuffer<unsigned int>>();
    // The list covers each kind of value: three valid IDs, 5 past the end of the three entries,
    // and Undef.
    for (uint32_t id : {0u, 1u, 2u, 5u, Undef})
        vertexIDs->push_back(id);
    tile->meshes[0].vertexIDs = vertexIDs;
    zyl::InstancedModelEntry entry;
    entry.instances.resize(2);
    // Only the first instance gets an ID. The second keeps its initial value and must come out as
    // Undef, not as an ID moved by the offset.
    entry.instances[0].localID = 2;
    tile->instancedModels.push_back(entry);

    TerrainLODUtil::CombineIDData(tile, Features(3, 100), zyl::ModelData(), false);
    // Three entries of the LOD table and the tile's own two after reduction. The LOD table comes
    // first, so the codes in the impostor's ID texture remain valid as they are.
    ASSERT_EQ(tile->idData->localIDCount(), 5u);
    EXPECT_EQ(tile->idData->objectInfos[0].featureID(), 100);
    EXPECT_EQ(tile->idData->objectInfos[3].featureID(), 7);
    EXPECT_EQ(tile->idData->objectInfos[4].featureID(), 9);
    const auto& ids = *tile->meshes[0].vertexIDs;
    // Each own ID is first reduced and then moved by 3: 0 and 1 become 0 + 3, 2 becomes 1 + 3. The
    // ID past the end becomes Undef, as 5 + 3 would name nothing in the merged table.
    const uint32_t expected[5] = {3, 3, 4, Undef, Undef};
    ASSERT_EQ(ids.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ids[uint64_t(i)], expected[i]) << i;
    // The new IDs go into a new buffer. Writing into the old one would also renumber every other
    // mesh that shares it.
    EXPECT_EQ((*vertexIDs)[2], 2u) << "copies of the mesh keep their own IDs";
    // Instances go through the same mapping as vertices: 2 reduces to 1 and moves to 4, feature 9.
    EXPECT_EQ(tile->instancedModels[0].instances[0].localID, 4u);
    EXPECT_EQ(tile->instancedModels[0].instances[1].localID, Undef);
    EXPECT_EQ(tile->meshes.size(), 2u);
}

TEST(TerrainLODUtilIDs, ChildrenPointAtTheirRecordsOrAtTheEmptyOne)
{
    std::map<TileCoords, TerrainLODUtil::LODData> records;
    const TileCoords parent(3, 2, 5);
    records[parent.getChild(1)].box = SBox3(vec3<float>(0, 0, 0), vec3<float>(1, 1, 1));
    records[parent.getChild(2)].box = SBox3(vec3<float>(0, 0, 2), vec3<float>(1, 1, 3));
    // This is the record of the parent itself. It lies in the same map and must not turn up among
    // the children.
    records[TileCoords(3, 2, 5)].box = SBox3(vec3<float>(0, 0, 9), vec3<float>(1, 1, 9));
    TerrainLODUtil::ChildrenLODData children;
    TerrainLODUtil::FillChildrenLODData(children, records, parent);
    // Absent children point at the empty record inside this ChildrenLODData, so they can be read
    // without a null check, but the object has to live as long as the pointers are used.
    EXPECT_EQ(children.children[0], &children.empty);
    // The pointer goes to the map's own entry, not to a copy. Entries of a std::map stay in place
    // when others are added, so it holds until that entry is erased.
    EXPECT_EQ(children.children[1], &records[parent.getChild(1)]);
    EXPECT_EQ(children.children[2], &records[parent.getChild(2)]);
    EXPECT_EQ(children.children[3], &children.empty);
    EXPECT_TRUE(children.empty.box.IsEmpty());
}

// --- Boxes, composed images and the impostor model

namespace {

IImagePtr Solid(uint64_t side, uint32_t rgba)
{
    IImagePtr image = zyl::ImageUtil::CreateImage(side, side, IImage::RGBA, 1);
    zyl::ImageUtil::Clear(image, rgba);
    return image;
}

zyl::IImageConstPtr FloatImage(uint64_t w, uint64_t h, float value)
{
    IImagePtr image = zyl::ImageUtil::CreateImage(w, h, IImage::Float32, 1);
    zyl::ImageUtil::Clear(image, value);
    return image;
}

// Collects one attribute of all vertices as a flat list, so component c of vertex v is at v *
// components + c. At most 4 components fit the local array.
std::vector<float> Floats(Grafo::Devices::AVertexBuffer& vb, int usage, int components)
{
    std::vector<float> out;
    const auto* field = vb.Format()->Find(usage);
    // A format without the attribute gives an empty list, and the return comes before the lock, so
    // there is nothing to unlock.
    if (!field)
        return out;
    const auto* bytes = static_cast<const unsigned char*>(vb.Lock(0, 0, Grafo::Devices::LOCK_READONLY));
    for (uint32_t v = 0; v < vb.VertexCount(); ++v) {
        float p[4];
        // The attributes are interleaved: a vertex starts at v * Stride() and the attribute lies
        // at its offset within it.
        std::memcpy(p, bytes + size_t(v) * vb.Stride() + field->offset, size_t(components) * 4);
        out.insert(out.end(), p, p + components);
    }
    vb.Unlock();
    return out;
}

} // namespace

TEST(TerrainLODUtilImages, BoxesSpanTheTileRegionWithTheHeightRange)
{
    // Root 64: tile (2, 1, 3) is x 48..64, y 16..32.
    const SBox3 box = TerrainLODUtil::GetImpostorBox(TileCoords(2, 1, 3), 64.0, 9.5f, 20.5f);
    EXPECT_EQ(box.Min(), vec3<float>(48, 16, 9.5f));
    EXPECT_EQ(box.Max(), vec3<float>(64, 32, 20.5f));
    // A lowest height above the highest one, here 3 and 2, means that there is nothing in the
    // tile, and the box is empty instead of turned inside out.
    EXPECT_TRUE(TerrainLODUtil::GetImpostorBox(TileCoords(2, 1, 3), 64.0, 3, 2).IsEmpty());
    EXPECT_TRUE(TerrainLODUtil::GetImpostorBox(nullptr, TileCoords(2, 1, 3), 64.0).IsEmpty());

    // Children 1 and 3 empty: the height range comes from 0 and 2 alone.
    SBox3 children[4];
    children[0] = SBox3(vec3<float>(0, 0, 4), vec3<float>(1, 1, 6));
    children[2] = SBox3(vec3<float>(0, 0, -2), vec3<float>(1, 1, 5));
    SBox3 parent;
    TerrainLODUtil::ComposeParentImpostorBBox(children, TileCoords(1, 0, 1), 64.0, parent);
    // Only the heights are taken from the children, min(4, -2) and max(6, 5). Their x and y ranges
    // are ignored, and the region comes from the tile: level 1 has an edge of 32, and column 1
    // starts at 32.
    EXPECT_EQ(parent.Min(), vec3<float>(32, 0, -2));
    EXPECT_EQ(parent.Max(), vec3<float>(64, 32, 6));
    const SBox3 none[4];
    // The parent box still holds the result from above, so this also checks that it is overwritten
    // when no child has anything.
    TerrainLODUtil::ComposeParentImpostorBBox(none, TileCoords(1, 0, 1), 64.0, parent);
    EXPECT_TRUE(parent.IsEmpty());
}

TEST(TerrainLODUtilImages, ChildrenFillTheirQuadrantsAndMissingOnesAreTransparentAtTheTop)
{
    // Children 0 (south-west) and 2 (north-west) only.
    TerrainLODUtil::ChildrenLODData children;
    TerrainLODUtil::LODData south, north;
    south.colorImage = Solid(4, 0xFF00FF00u);
    south.depthImage = FloatImage(2, 2, 1.0f);
    south.box = SBox3(vec3<float>(0, 0, 1), vec3<float>(8, 8, 3));
    north.colorImage = Solid(4, 0xFFFF0000u);
    north.depthImage = FloatImage(2, 2, 2.0f);
    north.box = SBox3(vec3<float>(0, 8, 0), vec3<float>(8, 16, 2));
    // Entries 1 and 3 keep the initial state of ChildrenLODData, which stands for children without
    // content.
    children.children[0] = &south;
    children.children[2] = &north;
    // The expected colours are read back from the images, so the test does not depend on how Clear
    // orders the channels.
    const uint32_t southColour = Pixel(*south.colorImage, 0, 0), northColour = Pixel(*north.colorImage, 0, 0);
    ASSERT_NE(southColour, northColour);

    TerrainLODUtil::LODData parent;
    // The composed colour image gets side 8 and the depth image side 4, so the children's images
    // of sides 4 and 2 fit their quadrants without scaling.
    TerrainLODUtil::ComposeParentLODData(parent, children, 16.0, TileCoords(0, 0, 0), 8, 4, 8);
    EXPECT_EQ(parent.box.Min(), vec3<float>(0, 0, 0));
    // The top of 3 comes from the southern child and the bottom of 0 from the northern one. The
    // box covers the whole tile although the eastern half is empty.
    EXPECT_EQ(parent.box.Max(), vec3<float>(16, 16, 3));
    ASSERT_TRUE(parent.colorImage && parent.depthImage);
    ASSERT_EQ(parent.colorImage->width(), 8u);
    ASSERT_EQ(parent.depthImage->width(), 4u);
    EXPECT_EQ(Pixel(*parent.colorImage, 1, 1), northColour) << "upper left: child 2";
    EXPECT_EQ(Pixel(*parent.colorImage, 2, 6), southColour) << "lower left: child 0";
    for (uint64_t y = 0; y < 8; ++y)
        for (uint64_t x = 4; x < 8; ++x)
            EXPECT_EQ(Pixel(*parent.colorImage, x, y), 0u) << "eastern half transparent black";
    EXPECT_FLOAT_EQ(Height(*parent.depthImage, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(Height(*parent.depthImage, 1, 3), 1.0f);
    // The depth images hold heights, so a gap needs some value. It is the top of the parent's box,
    // 3, and not a 0 that would read as ground level.
    EXPECT_FLOAT_EQ(Height(*parent.depthImage, 3, 0), 3.0f) << "the parent's top where nothing is";
    EXPECT_FLOAT_EQ(Height(*parent.depthImage, 2, 3), 3.0f);

    TerrainLODUtil::ChildrenLODData empty;
    TerrainLODUtil::LODData nothing;
    // With no content below, nothing is allocated: all images stay null, and a null image is how
    // later steps see that there is no impostor.
    TerrainLODUtil::ComposeParentLODData(nothing, empty, 16.0, TileCoords(0, 0, 0), 8, 4, 8);
    EXPECT_TRUE(nothing.box.IsEmpty());
    EXPECT_FALSE(nothing.colorImage);
    EXPECT_FALSE(nothing.depthImage);
    EXPECT_FALSE(nothing.idTexture);
}

TEST(TerrainLODUtilImages, GridCornersAverageFourPixelsAndTheRingIsLowered)
{
    zyl::ModelData model;
    const SBox3 box(vec3<float>(0, 0, 0), vec3<float>(4, 4, 10));
    ASSERT_TRUE(TerrainLODUtil::CreateImpostorGrid(FloatImage(1, 1, 5.0f), box, model));
    ASSERT_TRUE(model.vertexBuffer && model.indexBuffer);
    // A depth image of w x h pixels has (w + 1) * (h + 1) cell corners, and the ring adds two rows
    // and two columns: (1 + 3) * (1 + 3) = 16. The cells number 3 * 3, with two triangles each.
    ASSERT_EQ(model.vertexBuffer->VertexCount(), 16u);
    EXPECT_EQ(model.indexBuffer->IndexCount(), 9u * 6u);
    const std::vector<float> p = Floats(*model.vertexBuffer, Grafo::Devices::USAGE_POSITION, 3);
    for (int i = -1; i <= 2; ++i)
        for (int k = -1; k <= 2; ++k) {
            // The vertices are stored row by row, and the ring has index -1 and, for one pixel, 2.
            // Adding 1 makes the index start at 0: i = 0, k = 0 is vertex 5.
            const size_t v = size_t((i + 1) * 4 + (k + 1));
            const bool ring = i == -1 || i == 2 || k == -1 || k == 2;
            EXPECT_FLOAT_EQ(p[3 * v + 2], ring ? 0.0f : 5.0f) << i << "," << k;
        }
    // Row 0 is the northern edge; the ring lies a quarter cell outside.
    EXPECT_FLOAT_EQ(p[3 * 5 + 0], 0.0f);
    EXPECT_FLOAT_EQ(p[3 * 5 + 1], 4.0f);
    EXPECT_FLOAT_EQ(p[0], -1.0f);
    EXPECT_FLOAT_EQ(p[1], 5.0f);
    EXPECT_FLOAT_EQ(p[3 * 15 + 0], 5.0f);
    EXPECT_FLOAT_EQ(p[3 * 15 + 1], -1.0f);
    // The model keeps the box it was given, which does not grow by the ring.
    EXPECT_EQ(model.box, box);
    EXPECT_TRUE(model.spatialIndex);
}

TEST(TerrainLODUtilImages, AParentGridHas35By35VerticesWithShortIndicesAndUVsPastTheEdges)
{
    zyl::ModelData model;
    const SBox3 box(vec3<float>(0, 0, 0), vec3<float>(32, 32, 1));
    ASSERT_TRUE(TerrainLODUtil::CreateImpostorGrid(FloatImage(32, 32, 0.5f), box, model));
    EXPECT_EQ(model.vertexBuffer->VertexCount(), 35u * 35u);
    EXPECT_EQ(model.indexBuffer->IndexCount(), 34u * 34u * 6u);
    // 35 * 35 = 1225 vertices, far below the 65536 that a 16-bit index can address.
    EXPECT_TRUE(model.indexBuffer->HasShortIndex());
    EXPECT_EQ(model.triangleCount(), 2312u);
    const std::vector<float> uv = Floats(*model.vertexBuffer, Grafo::Devices::USAGE_TEXCOORD, 2);
    ASSERT_EQ(uv.size(), 35u * 35u * 2u);
    // The texture coordinates of the ring go a whole depth pixel past the edge, to -1/32 and
    // 33/32, so the textures have to be clamped and not repeated.
    EXPECT_FLOAT_EQ(*std::min_element(uv.begin(), uv.end()), -1.0f / 32);
    EXPECT_FLOAT_EQ(*std::max_element(uv.begin(), uv.end()), 33.0f / 32);
    const std::vector<float> n = Floats(*model.vertexBuffer, Grafo::Devices::USAGE_NORMAL, 3);
    // Vertex 100 is in row 2, column 30 (2 * 35 + 30), inside the ring. The heights around it are
    // equal, so its normal points straight up.
    EXPECT_FLOAT_EQ(n[3 * 100 + 2], 1.0f);
    // The first cell's triangles: (A, A + 1, B) and (B, A + 1, B + 1).
    EXPECT_EQ(model.indexBuffer->Index(0), 35u);
    EXPECT_EQ(model.indexBuffer->Index(1), 36u);
    EXPECT_EQ(model.indexBuffer->Index(2), 0u);
    EXPECT_EQ(model.indexBuffer->Index(5), 1u);
}

TEST(TerrainLODUtilImages, GridsNeedAFloatDepthImage)
{
    zyl::ModelData model;
    const SBox3 box(vec3<float>(0, 0, 0), vec3<float>(4, 4, 10));
    // RGBA also has four bytes per pixel, so the size alone would not give the mistake away; the
    // format has to be checked before the bytes are read as heights.
    EXPECT_FALSE(TerrainLODUtil::CreateImpostorGrid(zyl::ImageUtil::CreateImage(2, 2, IImage::RGBA, 1), box, model));
    EXPECT_FALSE(TerrainLODUtil::CreateImpostorGrid(nullptr, box, model));
    EXPECT_FALSE(TerrainLODUtil::CreateImpostorGrid(FloatImage(0, 3, 1.0f), box, model));
    TerrainLODUtil::LODData record;
    record.colorImage = Solid(8, 0xFF00FF00u);
    record.box = box;
    // A colour image and a valid box are not enough, as the grid takes its heights from the depth
    // image, which this record lacks.
    EXPECT_FALSE(TerrainLODUtil::CreateImpostorModel(record, model));
    EXPECT_FALSE(model.vertexBuffer);
    // A failed call leaves the material without textures, although the record has a colour image
    // that could have been added.
    EXPECT_TRUE(model.material.textures.empty()) << "the creator checks the texture list";
}

TEST(TerrainLODUtilImages, TheImpostorModelCarriesCompressedColourAndTheIDTextureClamped)
{
    TerrainLODUtil::LODData record;
    record.colorImage = Solid(16, 0xFF00FF00u);
    record.depthImage = FloatImage(2, 2, 1.0f);
    record.idTexture = Filled(16, 0, *Features(1, 1));
    record.box = SBox3(vec3<float>(0, 0, 0), vec3<float>(4, 4, 2));
    zyl::ModelData model;
    ASSERT_TRUE(TerrainLODUtil::CreateImpostorModel(record, model));
    EXPECT_EQ(model.material.effectName, L"BUILTIN_IMPOSTOR_EFFECT");
    ASSERT_EQ(model.material.textures.size(), 2u);
    ASSERT_TRUE(model.material.textures[0].image);
    EXPECT_EQ(model.material.textures[0].image->format(), IImage::DXT5);
    EXPECT_GT(model.material.textures[0].image->mipLevels(), 1u);
    // The ID texture is passed on as the same image. DXT5 is lossy and would change codes, so only
    // the colour is compressed.
    EXPECT_EQ(model.material.textures[1].image, record.idTexture);
    for (const auto& t : model.material.textures) {
        EXPECT_EQ(t.sampler.addressModeU, EffectDefinition::Clamp);
        EXPECT_EQ(t.sampler.addressModeV, EffectDefinition::Clamp);
        EXPECT_TRUE(t.fileName.empty());
    }
    // The vertex count follows the depth image and not the colour image: (2 + 3) * (2 + 3) = 25.
    EXPECT_EQ(model.vertexBuffer->VertexCount(), 25u);
}
