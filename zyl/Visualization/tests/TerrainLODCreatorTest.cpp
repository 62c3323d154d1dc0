// The terrain LOD creator over a tile cache folder of synthetic tiles
// (written with the project's own SFF writer): four children
// give a parent impostor tile and its texture file, the parent reloads with
// one 35 x 35 grid whose ID texture names the children's features by the
// offset rule and whose water gives a mask; records flow up the tree;
// worker threads build parents while the main thread draws; and the
// developer tool terrainlod builds a tree of impostors.

#include "RenderPassTestSupport.h"

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "EffectDefinition.h"
#include "EffectManager.h"
#include "ImageUtil.h"
#include "ModelData.h"
#include "ObjectInfoManager.h"
#include "SFFTileSource.h"
#include "TileTestSupport.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "TerrainLODCreator.h"
#include "TileCacheFileUtil.h"
#include "TileData.h"
#include "TileIDData.h"
#include "TileSetInfo.h"
#include "sff/sff_atomic_file_os.h"
#include "sff/sff_writer.h"
#include "TestPaths.h"

using namespace passtest;
using zyl::IImage;
using zyl::IImageConstPtr;
using zyl::TerrainLODCreator;
using zyl::TerrainLODUtil;
using zyl::TileCoords;
using zyl::TileData;

namespace {

// WriteTile puts all patches of a tile inside one object with this ID, and the reloaded ID tables
// must give it back as the class.
constexpr short kClass = 5;
constexpr uint64_t kWaterHint = uint64_t(1) << 32; // material hint 1 in the part level

// One flat rectangle of a tile, drawn in one colour, as one object.
struct Patch {
    // Written as the ID of the patch's own object, and looked up again through the ID texture of
    // the parent tile.
    int64_t feature;
    double x0, y0, x1, y1, z;
    zyl::Color4B colour;
    bool water = false;
};

using tiletest::N;
using tiletest::W;

// Reads one pixel as a 32-bit value. The image must be uncompressed with four bytes per pixel, and
// x and y must lie inside it, as nothing is checked here. In the tile textures row 0 is the
// northern edge.
uint32_t Code(const IImage& image, uint64_t x, uint64_t y)
{
    uint32_t v;
    std::memcpy(&v, image.lineData(y, 0) + x * 4, 4);
    return v;
}

class TerrainLODCreatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        UseProgramEffects();
        // The source and the creator share this one effect manager, so TearDown has to let go of
        // both before it.
        effects = std::make_shared<zyl::EffectManager>(AutoPtr<AVirtualDevice>(Device()));
        // Tests that need a larger root change m_tile0Size in this object before they write a
        // tile, because Ground takes the tile's region from it.
        info->m_cacheFolder = W(folder.path() + "/cache");
        info->m_namePrefix = L"t";
        info->m_tile0Size = 64.0;
        std::filesystem::create_directories(folder.path() + "/cache");
        std::filesystem::create_directories(folder.path() + "/resources/assets");
        source = std::make_shared<zyl::SFFTileSource>(info, W(folder.path() + "/city"), W(folder.path() + "/resources"),
                                                      std::vector<TileCoords>{TileCoords(0, 0, 0)}, effects, false);
        // A parent gets a depth grid of 32 and a texture of 512. The record a tile leaves for its
        // own parent is half of each, 16 and 256, since four children fill the parent two by two.
        creator = std::make_unique<TerrainLODCreator>(source, 32, 512, AutoPtr<AVirtualDevice>(Device()), effects);
    }
    void TearDown() override
    {
        // The members are released here and not left to the destructor, so that it happens under
        // the context lock. The creator goes first, as it was built on the source and the effects.
        ContextLock lock;
        creator.reset();
        source.reset();
        effects.reset();
    }

    // Writes the tile as the generator does, with the project's SFF writer:
    // each patch an object of class 5 (its material and mesh nested in it,
    // so that its vertices carry its local ID; local IDs in patch order).
    void WriteTile(const TileCoords& key, const std::vector<Patch>& patches)
    {
        const std::string file = N(source->tileFile(key, L"t"));
        // The tile's folder lies below the cache folder and may not exist yet.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        sff_atomic_file_os out(file.c_str());
        {
            sff_writer w(&out, true);
            w.begin_model();
            // This outer object encloses all patches, so a patch is found under the class first
            // and its feature second.
            w.begin_object(uint64_t(kClass));
            for (const Patch& p : patches) {
                w.begin_object(uint64_t(p.feature));
                // Water adds one more object level between the feature and its material. The
                // matching end_group further down has the same condition; without it the groups
                // would no longer close in pairs.
                if (p.water)
                    w.begin_object(kWaterHint);
                w.begin_material(0);
                const std::string effect = p.water ? "BUILTIN_WATER_SHADER" : "BUILTIN_UNLIT_PER_SHAPE_COLOR";
                w.write_effect_name(effect.c_str());
                // The alpha of the patch's colour is not used: every patch is written opaque.
                const float rgba[4] = {p.colour.r / 255.f, p.colour.g / 255.f, p.colour.b / 255.f, 1.f};
                w.write_diffuse_color(rgba);
                w.end_group();
                // The corners run counter-clockwise seen from above, so both triangles, 0 1 2 and
                // 0 2 3, face up towards +z.
                const float xyz[12] = {float(p.x0), float(p.y0), float(p.z), float(p.x1), float(p.y0), float(p.z),
                                       float(p.x1), float(p.y1), float(p.z), float(p.x0), float(p.y1), float(p.z)};
                const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
                w.begin_mesh(0);
                w.write_positions(xyz, 4);
                w.write_indices(indices, 6);
                w.end_group();
                if (p.water)
                    w.end_group();
                w.end_group();
            }
            w.end_group(); // class
            w.end_group(); // model
            // The writer finishes and is destroyed at the end of this block, before the file below
            // it is committed.
            w.finish();
        }
        out.commit();
    }

    // A ground patch over the whole tile at the height, feature and colour.
    Patch Ground(const TileCoords& key, int64_t feature, double z, const zyl::Color4B& colour) const
    {
        // With the origin at zero, child 3 of a root of 64 covers (32, 32) to (64, 64).
        const zyl::BBox<2, double> r =
            zyl::TileSetInfo::GetTileRegion(key, info->m_tile0Size, zyl::Vec<3, double>(0, 0, 0));
        return Patch{feature, r.min.x, r.min.y, r.max.x, r.max.y, z, colour};
    }

    // Only builds the path, in the same folder as the tile. The callers test whether the file is
    // there.
    std::string TextureFile(const TileCoords& key) const
    {
        return N(zyl::TileCacheFileUtil::GetTileFolder(info->m_cacheFolder, key)) + "/" +
               N(zyl::TileCacheFileUtil::GetTerrainLODImpostorTextureFile(key));
    }

    // The four children of the root (64 x 64): ground at heights 10 to 13;
    // water over the west half of child 0; a white plateau at height 20 over
    // the north-east quarter of child 3.
    void WriteFourChildren()
    {
        const zyl::Color4B colours[4] = {
            {200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}, {200, 200, 40, 255}};
        for (int i = 0; i < 4; ++i) {
            const TileCoords child = TileCoords(0, 0, 0).getChild(i);
            // The ground is always the first patch, so it gets local ID 0 in its tile, and an
            // added water or plateau patch gets 1.
            std::vector<Patch> patches{Ground(child, 100 + i, 10 + i, colours[i])};
            // The water lies at 10.5, half a unit above child 0's ground at 10, so it hides the
            // ground when seen from above.
            if (i == 0)
                patches.push_back(Patch{500, 0, 0, 16, 32, 10.5, {0, 0, 255, 255}, true});
            if (i == 3)
                patches.push_back(Patch{300, 48, 48, 64, 64, 20, {255, 255, 255, 255}});
            WriteTile(child, patches);
        }
    }

    // Declared first and therefore destroyed last, after the objects that work on files inside it.
    plenviatest::ScratchFolder folder{"terrainlod"};
    std::shared_ptr<zyl::TileSetInfo> info = std::make_shared<zyl::TileSetInfo>();
    std::shared_ptr<zyl::EffectManager> effects;
    std::shared_ptr<zyl::SFFTileSource> source;
    std::unique_ptr<TerrainLODCreator> creator;
};

} // namespace

TEST_F(TerrainLODCreatorTest, FourChildrenGiveAParentImpostorTileAndItsTexture)
{
    WriteFourChildren();
    const TileCoords root(0, 0, 0);
    // The children's records must exist before processInnerTile runs, as the parent is put
    // together from them.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(creator->createImpostorDataIfMissing(root.getChild(i))) << i;
    {
        // This is a copy of the map, and the block drops it again before the parent is built.
        const auto records = creator->records();
        ASSERT_EQ(records.size(), 4u);
        for (const auto& entry : records) {
            const TerrainLODUtil::LODData& r = entry.second;
            ASSERT_TRUE(r.colorImage && r.depthImage && r.idTexture && r.idData);
            // Half of the parent's 512, and below it half of the depth grid's 32.
            EXPECT_EQ(r.colorImage->width(), 256u);
            EXPECT_EQ(r.depthImage->width(), 16u);
            EXPECT_EQ(r.idTexture->width(), 256u);
        }
        // Child 3: ground at 13 and the plateau at 20, widened by half a unit.
        const TerrainLODUtil::LODData& c3 = records.at(root.getChild(3));
        EXPECT_FLOAT_EQ(c3.box.Min().z, 12.5f);
        EXPECT_FLOAT_EQ(c3.box.Max().z, 20.5f);
        // Only z is widened. In x and y the box is exactly the tile's region, 32 to 64.
        EXPECT_FLOAT_EQ(c3.box.Min().x, 32.0f);
        EXPECT_FLOAT_EQ(c3.box.Max().y, 64.0f);
    }

    // The box joins those of the children: the lowest is child 0 with 10 - 0.5 = 9.5, the highest
    // child 3 with 20 + 0.5 = 20.5. The half unit is not added a second time for the parent.
    const zyl::BBox<3, float> box = creator->processInnerTile(root);
    EXPECT_FLOAT_EQ(box.min.x, 0.0f);
    EXPECT_FLOAT_EQ(box.max.y, 64.0f);
    EXPECT_FLOAT_EQ(box.min.z, 9.5f);
    EXPECT_FLOAT_EQ(box.max.z, 20.5f);
    {
        const auto records = creator->records();
        ASSERT_EQ(records.size(), 1u) << "the parent's record replaces its children's";
        const TerrainLODUtil::LODData& r = records.begin()->second;
        EXPECT_EQ(records.begin()->first, root);
        // The parent's record has the same sizes as a child's had, so the next level up can use it
        // in the same way.
        EXPECT_EQ(r.colorImage->width(), 256u);
        EXPECT_EQ(r.depthImage->width(), 16u);
        EXPECT_EQ(r.idTexture->width(), 256u);
    }

    // The texture file beside the tile.
    const std::string textureFile = TextureFile(root);
    ASSERT_TRUE(std::filesystem::exists(textureFile)) << textureFile;
    EXPECT_NE(textureFile.find("terrain_impostor_texture_0_0_0.dds"), std::string::npos);
    const IImageConstPtr colour = zyl::ImageUtil::Load(W(textureFile), IImage::Unknown);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->format(), IImage::DXT5);
    EXPECT_EQ(colour->width(), 512u);
    EXPECT_GT(colour->mipLevels(), 1u);
    // The stored image is compressed in blocks, so it has to be unpacked before single pixels can
    // be read.
    const IImageConstPtr rgba = zyl::ImageUtil::DecompressImage(colour, IImage::RGBA);
    // 512 pixels over 64 units make 8 pixels per unit, with y counted from the north. Pixel (448,
    // 64) is therefore the point (56, 64 - 8) = (56, 56), inside the plateau, and (60, 400) is
    // (7.5, 14), inside the water. The water was written as pure blue but must come out in
    // another, fixed colour.
    const struct {
        uint64_t x, y;
        int r, g, b;
        const char* what;
    } colourCases[] = {
        {400, 400, 40, 200, 40, "child 1 (south-east)"},          {100, 100, 40, 40, 200, "child 2 (north-west)"},
        {300, 200, 200, 200, 40, "child 3 (north-east) ground"},  {448, 64, 255, 255, 255, "child 3's plateau"},
        {60, 400, 72, 80, 112, "child 0's water as flat colour"}, {200, 400, 200, 40, 40, "child 0's ground"}};
    for (const auto& c : colourCases) {
        const unsigned char* p = rgba->lineData(c.y, 0) + 4 * c.x;
        // DXT5 loses some precision, so the colours are compared with a tolerance of 8.
        EXPECT_NEAR(p[0], c.r, 8) << c.what;
        EXPECT_NEAR(p[1], c.g, 8) << c.what;
        EXPECT_NEAR(p[2], c.b, 8) << c.what;
        EXPECT_EQ(p[3], 255) << c.what;
    }

    // The parent reloads with one impostor model of 35 x 35 vertices.
    const std::shared_ptr<TileData> parent = source->loadTileData(root, false);
    ASSERT_TRUE(parent);
    ASSERT_EQ(parent->meshes.size(), 1u);
    const zyl::ModelData& impostor = parent->meshes[0];
    EXPECT_EQ(impostor.material.effectName, L"BUILTIN_IMPOSTOR_EFFECT");
    ASSERT_TRUE(impostor.vertexBuffer);
    EXPECT_EQ(impostor.vertexBuffer->VertexCount(), 35u * 35u);
    // 35 vertices a side make 34 cells a side, and 34 * 34 * 2 = 2312 triangles.
    EXPECT_EQ(impostor.triangleCount(), 2312u);
    // Texture 0 is the colour, 1 the IDs and 2 the water mask. The mask is checked for at the end
    // of the test.
    ASSERT_GE(impostor.material.textures.size(), 2u);
    EXPECT_EQ(N(impostor.material.textures[0].fileName), textureFile);
    {
        // The grid point inside the plateau (column 28, row 4 of the 32 x 32
        // depth image) stands at its height.
        const auto* bytes =
            static_cast<const unsigned char*>(impostor.vertexBuffer->Lock(0, 0, Grafo::Devices::LOCK_READONLY));
        const auto* field = impostor.vertexBuffer->Format()->Find(Grafo::Devices::USAGE_POSITION);
        float p[3];
        // The vertex grid has one border row and column in front, so row 4, column 28 is vertex 5
        // * 35 + 29. The points are 64 / 32 = 2 units apart, which puts it at x = 28 * 2 = 56 and
        // y = 64 - 4 * 2 = 56. The three floats are copied out, so they stay valid after Unlock.
        std::memcpy(p, bytes + size_t(5 * 35 + 29) * impostor.vertexBuffer->Stride() + field->offset, 12);
        impostor.vertexBuffer->Unlock();
        EXPECT_FLOAT_EQ(p[0], 56.0f);
        EXPECT_FLOAT_EQ(p[1], 56.0f);
        EXPECT_FLOAT_EQ(p[2], 20.0f);
    }

    // IDs: the children's features reduced, in child order: child 0 has 100
    // and 500 (offset 0), child 1 101 (2), child 2 102 (3), child 3 103 and
    // 300 (4).
    ASSERT_TRUE(parent->idData);
    ASSERT_EQ(parent->idData->localIDCount(), 6u);
    const IImageConstPtr& ids = impostor.material.textures[1].image;
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->width(), 512u);
    // The colour codes depend on the side of the highlighting table, so a pixel can be decoded
    // only with the value from the same tile's ID data.
    const uint32_t side = parent->idData->highlightingTableSize();
    // These are the sample points of the colour check again, so at each of them the colour and the
    // ID must name the same patch.
    const struct {
        uint64_t x, y;
        uint32_t id;
        int64_t feature;
    } idCases[] = {{448, 64, 4 + 1, 300}, {300, 200, 4 + 0, 103}, {400, 400, 2, 101},
                   {100, 100, 3, 102},    {60, 400, 1, 500},      {200, 400, 0, 100}};
    for (const auto& c : idCases) {
        const uint32_t id = zyl::ObjectInfoManager::ColorCode2LocalID(Code(*ids, c.x, c.y), side);
        EXPECT_EQ(id, c.id) << c.x << "," << c.y;
        zyl::ObjectInfo object;
        ASSERT_TRUE(parent->idData->localID2ObjectInfo(id, object));
        EXPECT_EQ(object.featureID(), c.feature);
        EXPECT_EQ(object.classID(), kClass);
    }

    // Water: the reloaded impostor has its mask, white over child 0's water.
    ASSERT_EQ(impostor.material.textures.size(), 3u);
    // The mask is read at the same pixel positions as the colour image, and Code needs it
    // unpacked.
    const IImageConstPtr mask = zyl::ImageUtil::DecompressImage(impostor.material.textures[2].image, IImage::RGBA);
    ASSERT_TRUE(mask);
    EXPECT_EQ(Code(*mask, 60, 400), 0xFFFFFFFFu);
    // Outside the water all four channels are zero, the alpha included.
    EXPECT_EQ(Code(*mask, 200, 400), 0u);
    EXPECT_EQ(Code(*mask, 448, 64), 0u);
}

TEST_F(TerrainLODCreatorTest, MissingEmptyAndKnownTiles)
{
    const TileCoords a(1, 0, 0), b(1, 0, 1);
    // The result tells whether the tile could be handled, not whether it left a record: a missing
    // file gives false, while the empty tile below gives true and still adds nothing to the map.
    EXPECT_FALSE(creator->createImpostorDataIfMissing(a)) << "no tile file";
    source->saveTileData(b, std::make_shared<TileData>());
    EXPECT_TRUE(creator->createImpostorDataIfMissing(b)) << "a tile with nothing to show";
    EXPECT_TRUE(creator->records().empty());

    WriteTile(a, {Ground(a, 7, 1, {10, 20, 30, 255})});
    EXPECT_TRUE(creator->createImpostorDataIfMissing(a));
    // This record is what lets the next call succeed once the file has been removed.
    ASSERT_EQ(creator->records().size(), 1u);
    // A known tile is not loaded again: its file may be gone.
    std::filesystem::remove(N(source->tileFile(a, L"t")));
    EXPECT_TRUE(creator->createImpostorDataIfMissing(a));

    // A parent without any child record: an empty tile, the empty box, the
    // map unchanged.
    const TileCoords lonely(1, 1, 1);
    const zyl::BBox<3, float> none = creator->processInnerTile(lonely);
    // The empty box has its minimum above its maximum. With a minimum of plus infinity, joining it
    // to a real box leaves the real one as it is.
    EXPECT_GT(none.min.x, none.max.x);
    EXPECT_EQ(none.min.z, std::numeric_limits<float>::infinity());
    // The empty parent is still written as a tile file, so it loads, but no texture is made for
    // it.
    const std::shared_ptr<TileData> empty = source->loadTileData(lonely, false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->meshes.empty());
    EXPECT_FALSE(std::filesystem::exists(TextureFile(lonely)));
    // The one record is still that of tile a from above.
    EXPECT_EQ(creator->records().size(), 1u);
}

TEST_F(TerrainLODCreatorTest, HalfTheChildrenFillHalfTheParentAndAnImpostorGivesItsOwnIDTexture)
{
    const TileCoords root(0, 0, 0);
    WriteTile(root.getChild(0), {Ground(root.getChild(0), 10, 2, {255, 0, 0, 255})});
    WriteTile(root.getChild(1), {Ground(root.getChild(1), 11, 4, {0, 255, 0, 255})});
    ASSERT_TRUE(creator->createImpostorDataIfMissing(root.getChild(0)));
    ASSERT_TRUE(creator->createImpostorDataIfMissing(root.getChild(1)));
    const zyl::BBox<3, float> box = creator->processInnerTile(root);
    // From child 0 at height 2 and child 1 at height 4: 2 - 0.5 and 4 + 0.5. The two absent
    // children add nothing.
    EXPECT_FLOAT_EQ(box.min.z, 1.5f);
    EXPECT_FLOAT_EQ(box.max.z, 4.5f);
    ASSERT_TRUE(std::filesystem::exists(TextureFile(root)));
    ASSERT_EQ(creator->records().size(), 1u);

    const std::shared_ptr<TileData> parent = source->loadTileData(root, false);
    ASSERT_TRUE(parent);
    ASSERT_EQ(parent->meshes.size(), 1u);
    const IImageConstPtr& ids = parent->meshes[0].material.textures.at(1).image;
    ASSERT_TRUE(ids);
    // Code 0 stands for no object. Pixel (100, 100) is the point (12.5, 51.5), where no child was
    // written.
    EXPECT_EQ(Code(*ids, 100, 100), 0u) << "the northern half has nothing";
    // This point belongs to child 0, whose only feature has local ID 0. Its code must still differ
    // from zero, or it would look like an empty pixel.
    EXPECT_NE(Code(*ids, 100, 400), 0u);

    // A new creator meets the parent as a tile that holds an impostor: its
    // ID texture is taken, halved, not rendered again.
    TerrainLODCreator fresh(source, 32, 512, AutoPtr<AVirtualDevice>(Device()), effects);
    ASSERT_TRUE(fresh.createImpostorDataIfMissing(root));
    const auto records = fresh.records();
    ASSERT_EQ(records.size(), 1u);
    const TerrainLODUtil::LODData& r = records.begin()->second;
    ASSERT_TRUE(r.idTexture);
    ASSERT_EQ(r.idTexture->width(), 256u);
    // A coarse sample of the pixels. Each must equal one exact pixel of the large texture: an
    // average of neighbouring codes would be the code of some other object or of none.
    for (uint64_t y = 0; y < 256; y += 17)
        for (uint64_t x = 0; x < 256; x += 13)
            ASSERT_EQ(Code(*r.idTexture, x, y), Code(*ids, 2 * x, 2 * y)) << x << "," << y;
    ASSERT_TRUE(r.idData);
    EXPECT_EQ(r.idData->objectInfos, parent->idData->objectInfos) << "the tile's own table, unchanged";
}

TEST_F(TerrainLODCreatorTest, ThreadsBuildParentsWhileTheMainThreadDraws)
{
    // Root 128: sixteen tiles at level 2, four parents at level 1 built by
    // four workers, then the root from the parents' records.
    info->m_tile0Size = 128.0;
    const TileCoords root(0, 0, 0);
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c) {
            const TileCoords tile = root.getChild(p).getChild(c);
            // The shades run from 40 to 40 + 12 * 15 = 220, so they fit into a byte and no two
            // tiles have the same colour.
            const auto shade = uint8_t(40 + 12 * (4 * p + c));
            // The feature tells the tile's place: 1031 is child 1 of child 3. The height depends
            // only on p, so each parent has a box of its own.
            WriteTile(tile, {Ground(tile, 1000 + 10 * p + c, 5 + p, {shade, uint8_t(255 - shade), 90, 255})});
        }

    AutoPtr<GroupNode> scene = Group({SolidNode(BoxOnGround(20, 20, 30, 30, 5).get(), vec3<float>(1, 0, 0))});
    AutoPtr<ARenderCamera> camera =
        Camera(vec3<float>(20, -30, 40), vec3<float>(20, 20, 0), vec3<float>(0, 0, 1), 60, 1);
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(64, 64, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(64, 64);
    // The reference frame is drawn before a worker starts, so nothing can have disturbed it.
    DrawScene(scene->World(), camera.get(), target.get(), depth.get());
    const Frame reference = ReadFrame(target.get());

    // Set to the full count in advance. If the workers counted themselves in, the loop below could
    // see zero before they had begun.
    std::atomic<int> running{4};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int p = 0; p < 4; ++p)
        workers.emplace_back([&, p] {
            const TileCoords parent = root.getChild(p);
            for (int c = 0; c < 4; ++c)
                if (!creator->createImpostorDataIfMissing(parent.getChild(c)))
                    ++failures;
            // A worker calls this only after its own four children, whose records the parent
            // needs. The expected minimum, such as 6.5 for p = 2, is exact in a float, so it can
            // be compared directly.
            if (creator->processInnerTile(parent).min.z != 5.0f + float(p) - 0.5f)
                ++failures;
            --running;
        });
    int frames = 0, sameFrames = 0;
    // Drawing goes on while a worker runs, and for at least ten frames even if the workers finish
    // sooner.
    while (running > 0 || frames < 10) {
        DrawScene(scene->World(), camera.get(), target.get(), depth.get());
        // The whole frame is compared, not one pixel, so any change of the drawing state that
        // shows in the picture counts.
        sameFrames += ReadFrame(target.get()).rgba == reference.rgba ? 1 : 0;
        ++frames;
    }
    // The results are read only after the join, when no worker can change the counters or the
    // records any more.
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(sameFrames, frames) << "every frame of the main thread drew its scene unchanged";

    // The sixteen tile records have been replaced by those of the four parents, which the root is
    // now built from.
    ASSERT_EQ(creator->records().size(), 4u);
    const zyl::BBox<3, float> box = creator->processInnerTile(root);
    EXPECT_FLOAT_EQ(box.min.z, 4.5f);
    EXPECT_FLOAT_EQ(box.max.z, 8.5f);
    const auto records = creator->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->first, root) << "only the root's record stays";

    for (int p = 0; p < 4; ++p) {
        const std::shared_ptr<TileData> tile = source->loadTileData(root.getChild(p), false);
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->meshes.size(), 1u);
        EXPECT_EQ(tile->meshes[0].vertexBuffer->VertexCount(), 35u * 35u);
        EXPECT_TRUE(std::filesystem::exists(TextureFile(root.getChild(p))));
    }
    // The root's ID texture names the grandchildren's features: pixel (x, y)
    // of the 512 x 512 texture lies in grandchild column x / 128 and row
    // 3 - y / 128.
    const std::shared_ptr<TileData> top = source->loadTileData(root, false);
    ASSERT_TRUE(top && top->idData);
    ASSERT_EQ(top->idData->localIDCount(), 16u);
    const IImageConstPtr& ids = top->meshes.at(0).material.textures.at(1).image;
    ASSERT_TRUE(ids);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // The centre of a block of 128 x 128 pixels. Row 0 is the southernmost, so it lies at
            // y = 128 * 3 + 64 = 448.
            const uint64_t x = uint64_t(128 * column + 64), y = uint64_t(128 * (3 - row) + 64);
            zyl::ObjectInfo object;
            ASSERT_TRUE(top->idData->localID2ObjectInfo(
                zyl::ObjectInfoManager::ColorCode2LocalID(Code(*ids, x, y), top->idData->highlightingTableSize()),
                object))
                << row << "," << column;
            // Turns row and column back into child numbers. Row 2, column 3 gives p = 2 * 1 + 1 =
            // 3 and c = 2 * 0 + 1 = 1, so feature 1031.
            const int p = 2 * (row / 2) + column / 2, c = 2 * (row % 2) + column % 2;
            EXPECT_EQ(object.featureID(), 1000 + 10 * p + c) << row << "," << column;
        }
}

#ifdef TERRAINLOD_PROGRAM
namespace {

// Runs the developer tool with the arguments, its output into the file;
// the exit status.
int RunTool(const std::vector<std::string>& args, const std::string& output)
{
    std::string command = "'" + std::string(TERRAINLOD_PROGRAM) + "'";
    // Each argument is quoted, so a path with spaces reaches the tool as one argument.
    for (const std::string& a : args)
        command += " '" + a + "'";
    // Both output streams go into the one file, which every run overwrites.
    command += " > '" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    // The exit code is valid only if the tool ended by itself. Otherwise the result is -1, which
    // no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, so the check on the text fails and not the
// reading.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(TerrainLODCreatorTest, DeveloperCommandBuildsATreeOfImpostors)
{
    // Sixteen tiles at level 2 of a root of 128 but one: the tool builds the
    // four parents and the root from them.
    info->m_tile0Size = 128.0;
    // Level 2, row 3, column 3 is child 3 of child 3, the tile that would have held feature 1033.
    const TileCoords root(0, 0, 0), missing(2, 3, 3);
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c) {
            const TileCoords tile = root.getChild(p).getChild(c);
            if (tile != missing)
                WriteTile(tile, {Ground(tile, 1000 + 10 * p + c, 5 + p, {90, 90, 90, 255})});
        }
    const std::string cache = folder.path() + "/cache", out = folder.path() + "/out.txt";
    // The name prefix and the root size must be those the tiles were written with, or the tool
    // would look for other files or regions.
    ASSERT_EQ(RunTool({cache, "t", "128", "0", "0", "0", "2"}, out), 0) << Slurp(out);
    const std::string printed = Slurp(out);
    EXPECT_NE(printed.find("tile 2/3/3: no tile file, left out"), std::string::npos) << printed;
    // The missing tile does not lower the box: the three others under the same parent are at
    // height 8 too, which gives 8.5.
    EXPECT_NE(printed.find("tile 0/0/0: box (0, 0, 4.5) - (128, 128, 8.5)"), std::string::npos) << printed;
    // This includes child 3, which must become a full impostor although it has only three
    // children.
    for (const TileCoords& tile : {root, root.getChild(0), root.getChild(1), root.getChild(2), root.getChild(3)}) {
        EXPECT_TRUE(std::filesystem::exists(TextureFile(tile))) << tile.level << "/" << tile.row << "/" << tile.column;
        const std::shared_ptr<TileData> data = source->loadTileData(tile, false);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->meshes.size(), 1u);
        EXPECT_EQ(data->meshes[0].vertexBuffer->VertexCount(), 35u * 35u);
    }
    ASSERT_TRUE(source->loadTileData(root, false)->idData);
    // One feature for each of the fifteen tiles written.
    EXPECT_EQ(source->loadTileData(root, false)->idData->localIDCount(), 15u);

    // Status 1 is for proper arguments that name a tile with nothing to build from. Status 2 is
    // for arguments that cannot be used: a number with a letter behind it, a negative level, or a
    // missing column.
    const struct {
        std::vector<std::string> args;
        int status;
    } failures[] = {{{cache, "t", "128", "0", "5", "5"}, 1},
                    {{cache, "t", "12x", "0", "0", "0"}, 2},
                    {{cache, "t", "128", "-1", "0", "0"}, 2},
                    {{cache, "t", "128", "0", "0"}, 2}};
    for (const auto& f : failures)
        EXPECT_EQ(RunTool(f.args, out), f.status) << f.args[2] << " " << f.args[3] << ": " << Slurp(out);
}
#endif
