// The water effect: both variants loaded with the six values, the timer and
// the wave map shared by every instance, the variant following the alpha
// test, impostor textures written at the first draw; and the wave normal
// map drawn by the build.
#include <cmath>

#include "SceneTestSupport.h"

#include "ADrawContext.h"
#include "ASimpleTexture.h"
#include "ContextLock.h"
#include "DDSFileUtil.h"
#include "FileHandler.h"
#include "NestedEffectData.h"
#include "RastixImageHandler.h"
#include "RenderItem.h"
#include "Renderer/WaveNormalMap.h"
#include "Renderer/ZYLWaterEffect.h"
#include "Renderer/ZYLWaterEffectInstance.h"
#include "Sys.h"
#include "TextureInstance.h"
#include "WaveMapTestSupport.h"
#include "TestPaths.h"

using namespace grafotest;
using zyl::ZYLWaterEffect;
using zyl::ZYLWaterEffectInstance;
using WaterFx = zyl::ZYLWaterEffect;

namespace {

// The effect files of the source tree and a wave map written by our own
// generator into a scratch folder, found by name as in the program.
class ZylWater : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static initialiser runs once per process, so the shader folder is added a single
        // time even when the suite is set up again, as under gtest_repeat. Copying the path
        // character by character into a wide string holds for ASCII paths.
        static bool done = [] {
            const std::string folder = std::string(PLENVIA_SOURCE_DIR) + "/zyl/Visualization/Renderer/shaders";
            Sys::FileHandler().AddShaderPath(std::wstring(folder.begin(), folder.end()));
            return true;
        }();
        (void)done;
        wavemaptest::UseGeneratedWaveMap();
    }
    void SetUp() override
    {
        // A skip here returns from SetUp and keeps the test body from running, so the tests can
        // use Device(), water and impostor without null checks.
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        water = new ZYLWaterEffect(*Device(), false);
        impostor = new ZYLWaterEffect(*Device(), true);
    }
    AutoPtr<ZYLWaterEffectInstance> NewInstance(ZYLWaterEffect* effect)
    {
        // The local pointer keeps the new instance alive until the returned one has taken its own
        // count. Two AutoPtrs built from one raw pointer work because the count lives in the
        // object. An instance of another type would come back as null.
        AutoPtr<EffectInstance> made(effect->NewInstance());
        return AutoPtr<ZYLWaterEffectInstance>(dynamic_cast<ZYLWaterEffectInstance*>(made.get()));
    }
    // Draws a square through the instance; returns the nested instance.
    EffectInstance* Draw(EffectInstance* instance, bool alphaTest)
    {
        // Created at the first draw and reused by later draws of the same test. The fixture is
        // built anew for each test, so no target carries over.
        if (!colour) {
            colour = Device()->CreateOffscreenTarget(16, 16, FORMAT_RGBA8);
            depth = Device()->CreateDepthStencilTarget(16, 16);
        }
        // Declared ahead of the context, the error collector and the mesh, so it is destroyed
        // after them and the lock covers their cleanup too.
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), depth.get());
        Device()->SetViewport(0, 0, 16, 16);
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 1), 1.0f, 0);
        ADrawContext context(Device());
        CameraLookingDown()->ApplyToDrawContext(context);
        // Must precede DrawWith, since this flag decides which variant the effect draws with: 0
        // when off, 1 when on.
        context.SetAlphaTestEnabled(alphaTest);
        CollectErrors errors;
        AutoPtr<SimpleMesh> quad = QuadMesh(vec3<float>(0, 0, 0), 30, vec3<float>(0, 0, 1));
        Grafo::Devices::RenderItem::DrawWith(context, instance, quad.get());
        // ADD_FAILURE doesn't stop the function, so every collected report is listed and the
        // nested instance is still returned.
        for (const auto& r : errors.handler->reports)
            ADD_FAILURE() << std::string(r.message.begin(), r.message.end()) << " "
                          << std::string(r.detail2.begin(), r.detail2.end());
        // The pointer is borrowed from the instance's nested data and is null if there is none.
        // The tests read through it before drawing the same instance again, because a change of
        // variant replaces that data.
        auto* nested = dynamic_cast<Grafo::Devices::NestedEffectData*>(instance->EffectData());
        return nested ? nested->Instance() : nullptr;
    }
    AutoPtr<ZYLWaterEffect> water, impostor;
    AutoPtr<ATarget> colour, depth;
};

} // namespace

TEST_F(ZylWater, BothVariantsOfferTheSixValues)
{
    for (ZYLWaterEffect* effect : {water.get(), impostor.get()})
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(effect->variant(v)) << v;
            // An index below zero would mean the variant lacks the value. The other tests pass
            // these indices to Values() to read a slot.
            for (int s = 0; s < WaterFx::SlotCount; ++s)
                EXPECT_GE(effect->variantIndices(v)[size_t(s)], 0) << "variant " << v << " slot " << s;
        }
    EXPECT_NE(water->variant(0), water->variant(1));
    EXPECT_NE(water->variant(0), impostor->variant(0)) << "the mask is a macro of its own";
    EXPECT_TRUE(water->RequiredVertexFormat(nullptr));
}

TEST_F(ZylWater, TimerAndWaveMapAreSharedByEveryInstanceAndBothVariants)
{
    AutoPtr<ZYLWaterEffectInstance> a = NewInstance(water.get()), b = NewInstance(water.get());
    // Set on the effect, not on an instance, and before either has drawn; each draw has to carry
    // it into that instance's nested values. 2.5 and 7 are exact in binary, so plain equality
    // works.
    water->setTimer(2.5f);
    EffectInstance* na = Draw(a.get(), false);
    EffectInstance* nb = Draw(b.get(), false);
    ASSERT_TRUE(na && nb);
    const int timer0 = water->variantIndices(0)[WaterFx::Timer];
    EXPECT_EQ(na->Values().AsFloat(timer0), 2.5f);
    EXPECT_EQ(nb->Values().AsFloat(timer0), 2.5f);
    // The alpha-test variant has the same time.
    EffectInstance* nat = Draw(a.get(), true);
    ASSERT_TRUE(nat);
    // Indices are looked up per variant, as the same slot need not have the same index in both.
    EXPECT_EQ(nat->Values().AsFloat(water->variantIndices(1)[WaterFx::Timer]), 2.5f);
    // A new time reaches an instance drawn before.
    water->setTimer(7.0f);
    nb = Draw(b.get(), false);
    EXPECT_EQ(nb->Values().AsFloat(timer0), 7.0f);
    // The wave map was found by name and is the same texture everywhere.
    auto* waves = nb->Values().AsTexture(water->variantIndices(0)[WaterFx::NormalTexture]);
    ASSERT_TRUE(waves);
    ASSERT_TRUE(waves->TheTexture()) << "waves2.dds found through the image folders";
    // Compares pointers, so both variants must hold the very same texture instance and not two
    // loads of one image.
    EXPECT_EQ(nat->Values().AsTexture(water->variantIndices(1)[WaterFx::NormalTexture]), waves);
    // The environment texture likewise; null clears it.
    AutoPtr<ATarget> sky = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    AutoPtr<Grafo::Devices::TextureInstance> env(new Grafo::Devices::TextureInstance(sky.get()));
    water->setEnvTexture(env.get());
    na = Draw(a.get(), false);
    EXPECT_EQ(na->Values().AsTexture(water->variantIndices(0)[WaterFx::EnvTexture]), env.get());
    // Null has to be written through like any other value; if a draw skipped it, the earlier
    // texture would remain in the nested data and the next check would fail.
    water->setEnvTexture(nullptr);
    na = Draw(a.get(), false);
    EXPECT_EQ(na->Values().AsTexture(water->variantIndices(0)[WaterFx::EnvTexture]), nullptr);
}

TEST_F(ZylWater, AlphaTestSwitchesTheVariantAndRebuildsNestedData)
{
    AutoPtr<ZYLWaterEffectInstance> a = NewInstance(water.get());
    EffectInstance* plain = Draw(a.get(), false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Effect(), water->variant(0));
    EffectInstance* tested = Draw(a.get(), true);
    ASSERT_TRUE(tested);
    EXPECT_EQ(tested->Effect(), water->variant(1));
    // The effect itself remembers the variant of the latest draw, here the alpha-tested one.
    EXPECT_EQ(water->current(), water->variant(1));
}

TEST_F(ZylWater, ImpostorTexturesAreWrittenAtTheFirstDraw)
{
    AutoPtr<ZYLWaterEffectInstance> plain = NewInstance(impostor.get());
    EffectInstance* none = Draw(plain.get(), false);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Values().AsTexture(impostor->variantIndices(0)[WaterFx::ImpostorTexture]), nullptr);
    EXPECT_EQ(none->Values().AsSampler(impostor->variantIndices(0)[WaterFx::Sampler]), nullptr);

    AutoPtr<ZYLWaterEffectInstance> tile = NewInstance(impostor.get());
    // The temporary target pointer lives until the end of the statement, so the raster pointer
    // takes its count before the temporary releases its own.
    AutoPtr<IBaseRaster> ground(Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8).get());
    AutoPtr<IBaseRaster> mask(Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8).get());
    tile->setTextures(ground, mask);
    // The instance isn't dirty after setTextures, yet the draw below must still deliver both
    // textures.
    EXPECT_FALSE(tile->IsDirty());
    ASSERT_TRUE(tile->impostorTexture() && tile->waterMaskTexture());
    // Both textures share one sampler object, so the checks on the impostor's cover the mask as
    // well, and the effect's single sampler slot serves both.
    ASSERT_EQ(tile->impostorTexture()->SamplerState(), tile->waterMaskTexture()->SamplerState());
    EXPECT_EQ(tile->impostorTexture()->SamplerState()->Filter(), 85);
    EXPECT_EQ(tile->impostorTexture()->SamplerState()->MaxAnisotropy(), 16);
    EXPECT_EQ(tile->impostorTexture()->SamplerState()->AddressU(), 3);
    EXPECT_EQ(tile->impostorTexture()->SamplerState()->AddressW(), 1);
    EffectInstance* nested = Draw(tile.get(), false);
    ASSERT_TRUE(nested);
    const std::vector<int>& idx = impostor->variantIndices(0);
    EXPECT_EQ(nested->Values().AsTexture(idx[WaterFx::ImpostorTexture]), tile->impostorTexture());
    EXPECT_EQ(nested->Values().AsTexture(idx[WaterFx::WaterMask]), tile->waterMaskTexture());
    EXPECT_EQ(nested->Values().AsSampler(idx[WaterFx::Sampler]), tile->impostorTexture()->SamplerState());
}

TEST(ZylWaveNormalMap, UnitNormalsThatTileSeamlessly)
{
    const zyl::IImagePtr map = zyl::WaveNormalMap::Generate(64);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width(), 64u);
    // 64, 32, 16, 8, 4, 2, 1: seven levels, the last being level 6 with one pixel.
    EXPECT_EQ(map->mipLevels(), 7u);
    auto normal = [&](unsigned x, unsigned y, unsigned level = 0) {
        // Four bytes a pixel, the first three being x, y and z. Byte 0 maps to -1 and 255 to 1;
        // rounding to a byte moves a component by up to about 0.004, hence the 0.02 tolerance on
        // lengths.
        const unsigned char* p = map->lineData(y, level) + x * 4;
        return vec3<float>(p[0] / 127.5f - 1, p[1] / 127.5f - 1, p[2] / 127.5f - 1);
    };
    float maxTilt = 0, maxSeam = 0;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            const vec3<float> n = normal(x, y);
            EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 0.02f);
            EXPECT_GT(n.z, 0.0f) << "faces up";
            maxTilt = std::max(maxTilt, 1.0f - n.z);
        }
    // Across the wrap the normals step no more than between any neighbours
    // inside the picture.
    float maxInner = 0;
    for (unsigned y = 0; y < 64; ++y) {
        // Stops at the pair 62 and 63, leaving the wrap from 63 to 0 to be measured apart as the
        // seam.
        for (unsigned x = 0; x + 1 < 64; ++x)
            maxInner = std::max(maxInner, std::fabs(normal(x + 1, y).x - normal(x, y).x));
        maxSeam = std::max(maxSeam, std::fabs(normal(0, y).x - normal(63, y).x));
    }
    // A flat map would give 0; 0.05 needs some normal with z below 0.95, a tilt of about 18
    // degrees.
    EXPECT_GT(maxTilt, 0.05f) << "there are waves";
    // The slack is a little more than one byte step, 1 / 127.5 or about 0.008.
    EXPECT_LE(maxSeam, maxInner + 0.01f);
    // The smallest level still holds a unit normal.
    const vec3<float> top = normal(0, 0, 6);
    EXPECT_NEAR(std::sqrt(top.x * top.x + top.y * top.y + top.z * top.z), 1.0f, 0.02f);
}
