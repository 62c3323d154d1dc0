// The effects per material: the style chosen for a mesh, the instance made
// for each kind of material (with its fallbacks), and the instance buffer
// format.
#include <functional>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "BuiltInStyles.h"
#include "EffectDefinition.h"
#include "FileHandler.h"
#include "RastixImageHandler.h"
#include "Renderer/ZYLBasicMaterialEffect.h"
#include "Renderer/ZYLBasicMaterialEffectInstance.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "Renderer/ZYLWaterEffect.h"
#include "Renderer/ZYLWaterEffectInstance.h"
#include "Sys.h"
#include "TileCacheRenderer/Misc/EffectManager.h"
#include "VertexColorEffect.h"

using namespace grafotest;
using zyl::BuiltInStyles;
using zyl::EffectDefinition;
using zyl::EffectManager;

namespace {

// Runs each test against one EffectManager shared by the whole fixture, with helpers that make a
// material and a matching or deliberately shorter list of rasters.
class ZylEffectManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp returns from it and keeps the test body from running, so nothing below
        // meets a null device.
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // Every time: a graphics-share test replaces the file handler.
        passtest::UseProgramEffects();
        // Built once, on the first SetUp that gets past the device check, and kept until the
        // process ends. Later tests therefore see the effects an earlier one caused to be made,
        // and no test may count on a fresh manager.
        static EffectManager* shared = new EffectManager(AutoPtr<AVirtualDevice>(Device()));
        effects = shared;
        // One small raster serves as every texture. Its content is never looked at; the checks
        // only compare its address with what an instance holds.
        raster = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8).get();
    }
    // The texture entries are only counted here and left at their defaults; the rasters travel
    // separately to createNewEffectInstance.
    EffectDefinition Material(const std::wstring& style, size_t textureCount)
    {
        EffectDefinition d;
        d.effectName = style;
        d.textures.resize(textureCount);
        // The alpha of 128 gives an opacity of 128 / 255, about 0.502, so a case that expects
        // exactly 1 shows that the material's alpha was not used.
        d.diffuseColor = zyl::Color4B(255, 0, 0, 128);
        d.specularColor = zyl::Color4B(255, 255, 255, 255);
        // 51 / 255 is 0.2, far enough from the 0.7 of instanced materials to tell the two sources
        // apart.
        d.ambientColor = zyl::Color4B(51, 51, 51, 255);
        d.glossiness = 20;
        return d;
    }
    std::vector<AutoPtr<IBaseRaster>> Rasters(size_t n) { return std::vector<AutoPtr<IBaseRaster>>(n, raster); }
    EffectManager* effects = nullptr;
    AutoPtr<IBaseRaster> raster;
};

} // namespace

// Needs no device, since both functions under test are static; that is why it does not use the
// fixture.
TEST(ZylEffectManagerStatic, ChooseEffectAndUnlitType)
{
    struct Case {
        bool textured, vertexColors, lit;
        const std::wstring& style;
    };
    // A texture outranks vertex colours, as the second row shows, and vertex colours outrank the
    // plain colour per shape. The lit flag then picks between the two forms of the style.
    const Case cases[] = {
        {true, false, true, BuiltInStyles::LitTexturedID()},
        {true, true, false, BuiltInStyles::UnlitTexturedID()},
        {false, true, true, BuiltInStyles::LitVertexColorsID()},
        {false, true, false, BuiltInStyles::UnlitVertexColorsID()},
        {false, false, true, BuiltInStyles::LitUntexturedID()},
        {false, false, false, BuiltInStyles::UnlitPerShapeColorID()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EffectManager::ChooseEffect(c.textured, c.vertexColors, c.lit), c.style);
        // Builds the vertex format that says the same as the three flags, with a normal standing
        // for lit. The row {false, true, true} becomes position, colour and normal, and the
        // overload taking a format must choose the same style as the one taking flags.
        const uint32_t code = uint32_t(VF_POSITION) | (c.textured ? uint32_t(VF_TEXCOORD0) : 0u) |
                              (c.vertexColors ? uint32_t(VF_COLOR) : 0u) | (c.lit ? uint32_t(VF_NORMAL) : 0u);
        EXPECT_EQ(EffectManager::ChooseEffect(VertexFormat(code)), c.style);
    }
    EXPECT_EQ(EffectManager::GetUnlitType(BuiltInStyles::LitTexturedID()), BuiltInStyles::UnlitTexturedID());
    EXPECT_EQ(EffectManager::GetUnlitType(BuiltInStyles::LitUntexturedID()), BuiltInStyles::UnlitPerShapeColorID());
    EXPECT_EQ(EffectManager::GetUnlitType(BuiltInStyles::LitVertexColorsID()), BuiltInStyles::UnlitVertexColorsID());
    const std::wstring& water = BuiltInStyles::WaterEffectID();
    // Compares addresses, not text: a style without an unlit form has to come back as the caller's
    // own string and not as a copy.
    EXPECT_EQ(&EffectManager::GetUnlitType(water), &water) << "the same reference";
}

TEST_F(ZylEffectManager, InstanceBufferFormatHoldsTheMatrixThenTheID)
{
    // This offset counts floats, not bytes: the matrix takes 16 of them, so the ID starts at byte
    // 64. The field offsets checked below are in bytes.
    EXPECT_EQ(effects->getInstanceBufferIDFieldOffset(), 16u);
    const VertexFormat* format = effects->getInstanceBufferFormat();
    ASSERT_TRUE(format);
    // Four matrix rows and the ID make five fields; stopping here keeps the loop from indexing
    // past the end.
    ASSERT_GE(format->Fields().size(), 5u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(format->Fields()[size_t(k)].offset, uint32_t(16 * k));
        EXPECT_EQ(format->Fields()[size_t(k)].type, DECLTYPE_FLOAT4);
    }
    // Four rows of 16 bytes and 4 bytes for the ID make 68, with no padding between instances.
    EXPECT_EQ(format->Stride(0), 68u);
}

TEST_F(ZylEffectManager, EveryKindOfMaterialGetsItsInstance)
{
    using Check = std::function<void(EffectInstance*)>;
    // Both helpers give null for an instance of another class, so one call tests the kind and
    // yields the typed pointer.
    auto isSolid = [](EffectInstance* i) { return dynamic_cast<zyl::ZYLSolidEffectInstance*>(i); };
    auto isBasic = [](EffectInstance* i) { return dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(i); };
    struct Case {
        const char* what;
        EffectDefinition material;
        // Kept apart from the material's own texture count, so that a case can name a texture for
        // which no raster is available.
        size_t rasters;
        bool instanced;
        // Returns void because the ASSERT macros need that. A failed ASSERT inside a check leaves
        // only that lambda, and the loop goes on with the next case.
        Check check;
    };
    const Case cases[] = {
        {"lit textured", Material(BuiltInStyles::LitTexturedID(), 1), 1, false,
         [&](EffectInstance* i) {
             auto* m = isBasic(i);
             ASSERT_TRUE(m);
             ASSERT_TRUE(m->BaseTexture());
             EXPECT_EQ(m->BaseTexture()->TheTexture(), raster.get());
             EXPECT_EQ(m->DiffuseColor(), vec3<float>(1, 0, 0));
             EXPECT_NEAR(m->Opacity(), 128 / 255.0f, 1e-6);
             EXPECT_EQ(m->Glossiness(), 20.0f);
             EXPECT_EQ(m->SpecularColor(), vec3<float>(1, 1, 1));
         }},
        {"lit textured without raster falls back untextured", Material(BuiltInStyles::LitTexturedID(), 1), 0, false,
         [&](EffectInstance* i) {
             auto* m = isBasic(i);
             ASSERT_TRUE(m);
             EXPECT_FALSE(m->BaseTexture());
         }},
        {"instanced lit textured", Material(BuiltInStyles::LitTexturedID(), 1), 1, true,
         [&](EffectInstance* i) {
             auto* m = isBasic(i);
             ASSERT_TRUE(m);
             EXPECT_TRUE(m->InstancedFlag());
             // Neither the material's white specular nor its ambient of 0.2 reaches an instanced
             // material; fixed values take their place.
             EXPECT_EQ(m->SpecularColor(), vec3<float>(0, 0, 0));
             EXPECT_EQ(m->AmbientColor(), vec3<float>(0.7f, 0.7f, 0.7f));
         }},
        {"unlit per shape colour", Material(BuiltInStyles::UnlitPerShapeColorID(), 0), 0, true,
         [&](EffectInstance* i) {
             auto* s = isSolid(i);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->Color(), vec3<float>(1, 0, 0));
             EXPECT_TRUE(s->InstancedFlag());
         }},
        {"impostor with two textures: opaque white solid", Material(BuiltInStyles::ImpostorEffectID(), 2), 2, false,
         [&](EffectInstance* i) {
             auto* s = isSolid(i);
             ASSERT_TRUE(s);
             // The material is red with alpha 128, so white and an opacity of 1 show that its
             // diffuse colour is ignored and the texture appears as it is.
             EXPECT_EQ(s->Color(), vec3<float>(1, 1, 1));
             EXPECT_EQ(s->Opacity(), 1.0f);
             ASSERT_TRUE(s->Texture());
             EXPECT_EQ(s->Texture()->TheTexture(), raster.get());
         }},
        {"impostor with three textures", Material(BuiltInStyles::ImpostorEffectID(), 3), 3, false,
         [&](EffectInstance* i) {
             auto* w = dynamic_cast<zyl::ZYLWaterEffectInstance*>(i);
             ASSERT_TRUE(w);
             // The instance has the water class, so the class alone does not tell an impostor from
             // water; the effect behind it does.
             EXPECT_EQ(i->Effect(), effects->impostorEffect());
             EXPECT_TRUE(i->ExplicitTransparency());
             ASSERT_TRUE(w->impostorTexture());
             EXPECT_EQ(w->impostorTexture()->TheTexture(), raster.get());
         }},
        {"water", Material(BuiltInStyles::WaterEffectID(), 0), 0, false,
         [&](EffectInstance* i) { EXPECT_EQ(i->Effect(), effects->waterEffect()); }},
        {"unlit vertex colours", Material(BuiltInStyles::UnlitVertexColorsID(), 0), 0, false,
         [&](EffectInstance* i) { EXPECT_EQ(i->Effect(), effects->vertexColorEffect()); }},
        {"unknown style", Material(L"BUILTIN_FACADE_CUSTOM_EFFECT", 0), 0, false,
         [&](EffectInstance* i) { EXPECT_TRUE(isSolid(i)); }},
        {"empty style", Material(L"", 0), 0, false, [&](EffectInstance* i) { EXPECT_TRUE(isSolid(i)); }},
        {"terrain without its effect file and a first raster", Material(BuiltInStyles::TerrainEffectID(), 2), 2, false,
         [&](EffectInstance* i) {
             // What this case expects depends on the machine. With a terrain effect present the
             // return ends just this check and the case counts as passed.
             if (effects->terrainEffect(2))
                 return; // a terrain file is installed: covered elsewhere
             auto* s = isSolid(i);
             ASSERT_TRUE(s);
             ASSERT_TRUE(s->Texture());
         }},
    };
    for (const Case& c : cases) {
        // Most checks carry no message of their own, so this adds the name of the case to any
        // failure reported from inside the lambda.
        SCOPED_TRACE(c.what);
        AutoPtr<EffectInstance> instance(effects->createNewEffectInstance(c.material, Rasters(c.rasters), c.instanced));
        // Unlike an ASSERT in a check, this one ends the whole test, as the checks would go on to
        // use the null instance.
        ASSERT_TRUE(instance);
        c.check(instance.get());
    }
}
