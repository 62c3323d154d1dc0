// The effects of tile materials on the device: every terrain and weighted
// add variant loads; terrain with two and eight layers, weighted add, water
// and impostors draw without errors; each texture layer shows in the
// picture; and every instance the manager makes is held by its caller's
// pointer alone.
#include <functional>

#include "TileGpuTestSupport.h"
#include "WaveMapTestSupport.h"

#include "ASimpleTexture.h"
#include "BuiltInStyles.h"
#include "DDSFileUtil.h"
#include "EffectDefinition.h"
#include "GrafoImageUtil.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "RastixImageHandler.h"
#include "Renderer/WaveNormalMap.h"

using namespace tilegpu;
using zyl::BuiltInStyles;
using zyl::EffectDefinition;

namespace {

using Rasters = std::vector<AutoPtr<IBaseRaster>>;

// Fixture for tests that render one mesh into the small offscreen frame and read back its middle
// pixel. Texture, Ground and Material build the inputs, and DrawCentre makes an instance, draws it
// and returns the colour, so most tests compare bytes with values worked out by hand.
class ZylTileEffects : public ::testing::Test {
protected:
    // Runs once, before the first SetUp of this suite, so the wave map is set up before a test
    // here asks for the effect manager. It runs even when there is no device and the tests are
    // then skipped.
    static void SetUpTestSuite() { wavemaptest::UseGeneratedWaveMap(); }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and googletest then leaves out the test body, so the tests
        // can use effects and Device() without checking them.
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // A raw pointer is enough, because the manager is owned by a function-local static that is
        // never deleted.
        effects = tilegpu::Effects().get();
    }

    // A texture of one colour (RGBA bytes).
    AutoPtr<IBaseRaster> Texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        // With one colour in all 16 texels, filtering and the choice of mipmap level cannot change
        // the sampled value, so tests can compare against the bytes passed in.
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(4, 4, zyl::IImage::RGBA, 1);
        for (uint64_t y = 0; y < 4; ++y) {
            // The address is asked for row by row, so nothing here assumes that rows follow each
            // other without padding.
            unsigned char* line = image->lineData(y, 0);
            for (int x = 0; x < 4; ++x) {
                line[4 * x] = r;
                line[4 * x + 1] = g;
                line[4 * x + 2] = b;
                line[4 * x + 3] = a;
            }
        }
        return AutoPtr<IBaseRaster>(zyl::GrafoImageUtil::UploadMipmapTexture(*Device(), image).get());
    }

    // A square over the whole view with normals up, vertex colours white
    // and texture coordinate sets 0 to sets - 1.
    AutoPtr<SimpleMesh> Ground(int sets, bool colours)
    {
        // The format code must name the same streams that are filled below; the colours condition
        // and the loop over sets are therefore repeated at both places. For example, sets = 2
        // without colours gives position, normal and texture coordinate sets 0 and 1.
        uint32_t code = VF_POSITION | VF_NORMAL | (colours ? VF_COLOR : 0u);
        for (int s = 0; s < sets; ++s)
            code |= VF_TEXCOORD(s);
        // The corners run (60, 60), (-60, 60), (-60, -60), (60, -60). With the coordinates in uv,
        // u grows with x and v grows as y falls.
        const float p[] = {60, 60, 0, -60, 60, 0, -60, -60, 0, 60, -60, 0};
        const float n[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float uv[] = {1, 0, 0, 0, 0, 1, 1, 1};
        // All four bytes are equal, so the byte order of a packed colour does not matter.
        const uint32_t white[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        VertexBufferBuilder vb(4, code);
        vb.SetPositions(0, 4, p);
        vb.SetNormals(0, 4, n);
        if (colours)
            vb.SetColors(0, 4, white);
        for (int s = 0; s < sets; ++s)
            vb.SetTexCoord2D(s, 0, 4, uv);
        // The two triangles share the diagonal through the origin. Their winding has no effect on
        // the picture, because DrawFrame turns culling off.
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        IndexBufferBuilder ib(6);
        ib.SetIndices(0, 0, 6, indices);
        return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(),
                                                  ib.ToIndexBuffer(nullptr, true),
                                                  SBox3(vec3<float>(-60, -60, 0), vec3<float>(60, 60, 0))));
    }

    // The textures vector counts here through its size, which picks the effect variant; its
    // entries stay default and the rasters are passed separately to createNewEffectInstance.
    // Callers therefore keep the size and the raster list in step.
    EffectDefinition Material(const std::wstring& style, size_t textures)
    {
        EffectDefinition m;
        m.effectName = style;
        m.textures.resize(textures);
        m.diffuseColor = zyl::Color4B(255, 255, 255, 255);
        m.ambientColor = zyl::Color4B(255, 255, 255, 255);
        return m;
    }

    // Draws the mesh with the material's instance and gives the colour at
    // the centre of the view; every error the device reports fails.
    vec4<float> DrawCentre(const EffectDefinition& material, const Rasters& rasters, SimpleMesh* mesh)
    {
        AutoPtr<EffectInstance> instance(effects->createNewEffectInstance(material, rasters, false));
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded and an early return keeps the null instance from being drawn.
        EXPECT_TRUE(instance);
        if (!instance)
            return vec4<float>();
        CollectErrors errors;
        // DrawFrame calls the lambda before it returns, so capturing the local instance and mesh
        // by reference is enough.
        const Frame f = DrawFrame([&](ADrawContext& context) { RenderItem::DrawWith(context, instance.get(), mesh); });
        for (const auto& r : errors.handler->reports)
            ADD_FAILURE() << std::string(r.message.begin(), r.message.end()) << " "
                          << std::string(r.detail2.begin(), r.detail2.end());
        SaveFrameIfFailed(f);
        // This is pixel (32, 32) of the 64 by 64 frame. The result keeps the byte scale from 0 to
        // 255; if the mesh drew nothing there it would be the background, (0, 0, 255).
        const uint8_t* c = f.at(kFrameSize / 2, kFrameSize / 2);
        return vec4<float>(c[0], c[1], c[2], c[3]);
    }

    zyl::EffectManager* effects = nullptr;
};

} // namespace

TEST_F(ZylTileEffects, EveryTerrainAndWeightedAddVariantLoads)
{
    // The terrain index is the number of texture layers, from 0 to 8, and the weighted add index
    // below is the number of textures, from 0 to 3.
    for (size_t k = 0; k < 9; ++k)
        EXPECT_TRUE(effects->terrainEffect(k)) << k;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_TRUE(effects->weightedAddEffect(k)) << k;
    // Guards against one effect being handed out for different layer counts, which the load checks
    // above would not notice.
    EXPECT_NE(effects->terrainEffect(2), effects->terrainEffect(8));
}

TEST_F(ZylTileEffects, EveryTerrainLayerShows)
{
    for (size_t layers : {size_t(2), size_t(8)}) {
        SCOPED_TRACE(testing::Message() << layers << " layers");
        // Each layer gets its own texture coordinate set, so the mesh needs as many sets as the
        // material has textures.
        AutoPtr<SimpleMesh> ground = Ground(int(layers), false);
        const EffectDefinition material = Material(BuiltInStyles::TerrainEffectID(), layers);
        // An opaque grey base under layers that cover nothing.
        Rasters rasters(layers, Texture(0, 0, 0, 0));
        // The vector was filled with one shared transparent texture; replacing slot 0 leaves that
        // texture in the layers above.
        rasters[0] = Texture(128, 128, 128, 255);
        const vec4<float> base = DrawCentre(material, rasters, ground.get());
        EXPECT_NEAR(base.x, 128, 2);
        EXPECT_NEAR(base.y, 128, 2);
        for (size_t k = 0; k < layers; ++k) {
            SCOPED_TRACE(testing::Message() << "layer " << k);
            // Starts from the same base each round, so exactly one layer differs from the picture
            // measured before.
            Rasters replaced = rasters;
            // Red tells the layers apart while green shows that the layer covers: layer 3 must
            // give (60, 200, 40). The largest red is 20 * 7 = 140, which still fits a byte. For k
            // = 0 the grey base itself is replaced.
            replaced[k] = Texture(uint8_t(20 * k), 200, 40, 255);
            const vec4<float> c = DrawCentre(material, replaced, ground.get());
            EXPECT_NEAR(c.y, 200, 2) << "the layer covers what lies below";
            EXPECT_NEAR(c.x, 20 * k, 2);
        }
    }
}

// Where the base layer is transparent (beside an image's edge, where its
// sampler gives the transparent border, or in its transparent cells) the
// plain ground shows, as the terrain without textures looks, not black;
// half covered, the two mix.
TEST_F(ZylTileEffects, TerrainShowsThePlainGroundWhereNoLayerCovers)
{
    AutoPtr<SimpleMesh> ground = Ground(2, false);
    const EffectDefinition material = Material(BuiltInStyles::TerrainEffectID(), 2);
    struct Case {
        uint8_t alpha;
        float r, g, b;
    };
    // The result is alpha * 100 + (1 - alpha) * ground. For alpha 128 the share is 128 / 255,
    // about 0.5, so red is 88 from the ground's 176 plus 50 from the texture, 138 in all. Alpha 0
    // leaves the ground colour and alpha 255 leaves the texture.
    for (const Case& k : {Case{0, 176, 168, 140}, Case{128, 88 + 50, 84 + 50, 70 + 50}, Case{255, 100, 100, 100}}) {
        SCOPED_TRACE(int(k.alpha));
        // The second layer is fully transparent, so the base layer's alpha alone decides how much
        // ground shows.
        const Rasters rasters = {Texture(100, 100, 100, k.alpha), Texture(0, 0, 0, 0)};
        const vec4<float> c = DrawCentre(material, rasters, ground.get());
        EXPECT_NEAR(c.x, k.r, 2);
        EXPECT_NEAR(c.y, k.g, 2);
        EXPECT_NEAR(c.z, k.b, 2);
    }
}

TEST_F(ZylTileEffects, TerrainWithoutTexturesShowsItsDiffuseColour)
{
    AutoPtr<SimpleMesh> ground = Ground(0, false);
    EffectDefinition material = Material(BuiltInStyles::TerrainEffectID(), 0);
    // Green differs from the blue background, so a draw that leaves the pixel untouched fails the
    // check on y. The channel values 0 and 255 are compared without a tolerance.
    material.diffuseColor = zyl::Color4B(0, 255, 0, 255);
    const vec4<float> c = DrawCentre(material, {}, ground.get());
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 255);
}

TEST_F(ZylTileEffects, WeightedAddAddsEveryTexture)
{
    AutoPtr<SimpleMesh> ground = Ground(3, true);
    const EffectDefinition material = Material(BuiltInStyles::WeightedAddEffectID(), 3);
    // Each texture owns one colour channel, so a texture that is left out shows up as a channel
    // near 0 instead of 60.
    const Rasters rasters = {Texture(60, 0, 0, 255), Texture(0, 60, 0, 255), Texture(0, 0, 60, 255)};
    const vec4<float> sum = DrawCentre(material, rasters, ground.get());
    EXPECT_NEAR(sum.x, 60, 2);
    EXPECT_NEAR(sum.y, 60, 2);
    EXPECT_NEAR(sum.z, 60, 2);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "texture " << k);
        Rasters replaced = rasters;
        replaced[k] = Texture(100, 100, 100, 255);
        const vec4<float> c = DrawCentre(material, replaced, ground.get());
        // With texture k grey, channel k loses its own 60 and gets 100, while the other two get 60
        // + 100. For k = 0 the expected colour is (100, 160, 160); no sum reaches 255, so clamping
        // cannot hide an error.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(c[channel], (size_t(channel) == k ? 100 : 60) + (size_t(channel) == k ? 0 : 100), 2);
    }
}

TEST_F(ZylTileEffects, WaterAndImpostorsDrawWithoutErrors)
{
    AutoPtr<SimpleMesh> ground = Ground(1, false);
    effects->updateAnimatedEffects(1.5f);
    const vec4<float> water = DrawCentre(Material(BuiltInStyles::WaterEffectID(), 0), {}, ground.get());
    // The colour compared with is DrawFrame's default background. The test asks just for a
    // different pixel, not for a particular water colour.
    EXPECT_FALSE(water.x == 0 && water.y == 0 && water.z == 255) << "something was drawn";
    // The null entry checks that an instance can be made and drawn with an empty slot between two
    // filled ones.
    const Rasters rasters = {Texture(200, 100, 50, 255), nullptr, Texture(0, 0, 0, 255)};
    const vec4<float> impostor = DrawCentre(Material(BuiltInStyles::ImpostorEffectID(), 3), rasters, ground.get());
    EXPECT_NEAR(impostor.x, 200, 2) << "no water in the mask: the impostor's colour";
    EXPECT_NEAR(impostor.y, 100, 2);
}

TEST_F(ZylTileEffects, EveryInstanceIsHeldByItsCallerAlone)
{
    // One raster is enough, because no case in the table below uses more than one texture.
    const Rasters one = {Texture(1, 2, 3, 255)};
    struct Case {
        const wchar_t* style;
        size_t textures;
        bool instanced;
    };
    const Case cases[] = {
        {L"BUILTIN_LIT_TEXTURED", 1, false},        {L"BUILTIN_LIT_TEXTURED", 1, true},
        {L"BUILTIN_UNLIT_TEXTURED", 1, false},      {L"BUILTIN_UNLIT_PER_SHAPE_COLOR", 0, true},
        {L"BUILTIN_UNLIT_VERTEX_COLORS", 0, false}, {L"BUILTIN_WATER_SHADER", 0, false},
        {L"BUILTIN_TERRAIN_TEXTURE", 1, false},     {L"BUILTIN_WEIGHTED_ADD_EFFECT", 1, false},
        {L"BUILTIN_IMPOSTOR_EFFECT", 1, false},     {L"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style, c.style + std::wcslen(c.style)));
        AutoPtr<EffectInstance> instance(
            effects->createNewEffectInstance(Material(c.style, c.textures), c.textures ? one : Rasters(), c.instanced));
        ASSERT_TRUE(instance);
        // The AutoPtr accounts for the single reference. A count of 2 would mean that the manager
        // kept one too or that a reference from creation was not released, and the instance would
        // outlive its caller's pointer.
        EXPECT_EQ(instance->RefCount(), 1);
    }
}

TEST_F(ZylTileEffects, TerrainAndWeightedAddPickTheirVariantByTextureCount)
{
    const AutoPtr<IBaseRaster> raster = Texture(9, 9, 9, 255);
    // Tells whether the instance has a non-null object under a parameter name. IndexOf gives a
    // negative index for a name the effect lacks, and the index test comes first so that Values()
    // is not asked with it.
    auto bound = [](EffectInstance* instance, const std::wstring& name) {
        const int index = instance->IndexOf(Grafo::Objects::Intern(name));
        return index >= 0 && instance->Values().IsSet(index) && instance->Values().AsObject(index) != nullptr;
    };
    struct Case {
        const char* what;
        std::wstring style;
        size_t textures;
        IRenderEffect* variant;
        size_t boundTextures;
        const char* warning;
    };
    // The second number in each warning is the count of variants including the one without
    // textures, so it is one more than the most textures bound: terrain has variants 0 to 8 and
    // binds 8, weighted add has 0 to 3 and binds 3. Hence 4 / 4 is already too many.
    const Case cases[] = {
        {"terrain without textures", BuiltInStyles::TerrainEffectID(), 0, effects->terrainEffect(0), 0, nullptr},
        {"terrain with 12 textures binds 8", BuiltInStyles::TerrainEffectID(), 12, effects->terrainEffect(8), 8,
         "Terrain has more textures than currently supported: 12 / 9"},
        {"weighted add with 4 textures binds 3", BuiltInStyles::WeightedAddEffectID(), 4, effects->weightedAddEffect(3),
         3, "using more weighted add textures than currently supported: 4 / 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case and before the instance, so that the count covers the warnings
        // of this one creation.
        zyltest::LogCapture log;
        AutoPtr<EffectInstance> instance(
            effects->createNewEffectInstance(Material(c.style, c.textures), Rasters(c.textures, raster), false));
        ASSERT_TRUE(instance);
        EXPECT_EQ(instance->Effect(), c.variant);
        // Runs to gTexture8, one past the terrain's last bound texture, so binding too many is
        // noticed as well as too few. With 12 textures, i = 7 must be bound and i = 8 must not.
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(bound(instance.get(), L"gTexture" + std::to_wstring(i)), i < c.boundTextures) << i;
        if (c.warning)
            EXPECT_EQ(log.count(c.warning), 1);
        else
            EXPECT_TRUE(log.messages().empty());
    }
}
