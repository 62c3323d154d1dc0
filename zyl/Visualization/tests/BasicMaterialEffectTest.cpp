// The program's lit material: the setters' ranges, the key of macro bits
// from every source (setters, the base texture, the draw context and the
// bits that depend on others), every reachable key compiling on this
// renderer, and drawn results (unlit colour, lighting, opacity, alpha test,
// clip planes).
#include <bitset>
#include <functional>
#include <sstream>
#include <thread>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "ADrawContext.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "FileHandler.h"
#include "GraphicScheme.h"
#include "LightInstance.h"
#include "LightSetList.h"
#include "ObjModel.h"
#include "RasterizerStates.h"
#include "RenderItem.h"
#include "Renderer/SpecializedEffectTable.h"
#include "Renderer/ZYLBasicMaterialEffect.h"
#include "Renderer/ZYLBasicMaterialEffectInstance.h"
#include "Sys.h"
#include "TextureInstance.h"

using namespace grafotest;
using Grafo::mat4;
using zyl::ZYLBasicMaterialEffect;
using zyl::ZYLBasicMaterialEffectInstance;
using E = zyl::ZYLBasicMaterialEffect;

namespace {

void AddOurShaderFolder()
{
    // Every time: a graphics-share test replaces the file handler.
    passtest::UseProgramEffects();
}

// Spells a key out for failure messages, lowest bit first, as name and bit number. A bit at or
// beyond MacroCount has no name and prints as "bit", so a stray bit 31 shows as "bit(31)". Key 0
// gives an empty string.
std::string Bits(unsigned key)
{
    std::ostringstream out;
    for (unsigned i = 0; i < 32; ++i)
        if (key & (1u << i))
            out << (i < E::MacroCount ? E::MacroNames()[i] : "bit") << "(" << i << ") ";
    return out.str();
}

// The target is never cleared or drawn into. That is enough here, since the tests that use it ask
// only for keys, transparency and vertex formats and never sample its pixels.
AutoPtr<Grafo::Devices::TextureInstance> SomeTexture()
{
    AutoPtr<ATarget> raster = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    return AutoPtr<Grafo::Devices::TextureInstance>(new Grafo::Devices::TextureInstance(raster.get()));
}

// Gives each test its own effect and one material with default values, so values set in one test
// cannot reach another. Tests that need several materials take more from NewMaterial.
class ZylBasicMaterial : public ::testing::Test {
protected:
    // GTEST_SKIP returns from this function at once, which leaves effect and instance null;
    // googletest then does not run the test body. The shader folder is set before the effect is
    // created, so that the effect finds the program's files.
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        AddOurShaderFolder();
        effect = new ZYLBasicMaterialEffect(*Device(), false);
        instance = NewMaterial();
    }
    // NewInstance hands back the general type, so the result is cast down to reach the material's
    // own setters. Should the effect make another type, the cast yields null.
    AutoPtr<ZYLBasicMaterialEffectInstance> NewMaterial()
    {
        AutoPtr<EffectInstance> made(effect->NewInstance());
        return AutoPtr<ZYLBasicMaterialEffectInstance>(dynamic_cast<ZYLBasicMaterialEffectInstance*>(made.get()));
    }
    // Declared before instance and therefore destroyed after it, so the material never outlives
    // the effect that made it.
    AutoPtr<ZYLBasicMaterialEffect> effect;
    AutoPtr<ZYLBasicMaterialEffectInstance> instance;
};

} // namespace

TEST_F(ZylBasicMaterial, ParametersAndDefaultsInIndexOrder)
{
    // The position in this list is the index expected of the name: "Opacity" stands seventh and
    // must have index 6.
    const wchar_t* names[] = {L"Emissive Color",
                              L"Ambient Color",
                              L"Diffuse Color",
                              L"Diffuse Color Source",
                              L"Specular Color",
                              L"Glossiness",
                              L"Opacity",
                              L"Base Texture",
                              L"Base Texture Alpha Flag",
                              L"Base Texture Blend Mode",
                              L"Environment Texture",
                              L"Reflection Blend",
                              L"Two-Sided Lighting Flag",
                              L"Instanced Flag",
                              L"UV Clip Flag",
                              L"UV Clip Transform",
                              L"Use IBL Flag",
                              L"VertexColorAlphaFlag"};
    // With the count fixed at 18 and each of 18 different names found at its own index, no
    // parameter can be added, dropped or moved without a failure here.
    ASSERT_EQ(effect->Parameters()->Count(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(effect->Parameters()->IndexOf(names[i]), i) << i;
    // The range test below relies on these defaults: it detects a refused value by finding the
    // default still in place.
    EXPECT_EQ(instance->AmbientColor(), vec3<float>(1, 1, 1));
    EXPECT_EQ(instance->DiffuseColor(), vec3<float>(1, 1, 1));
    EXPECT_EQ(instance->EmissiveColor(), vec3<float>(0, 0, 0));
    EXPECT_EQ(instance->Glossiness(), 32.0f);
    EXPECT_EQ(instance->Opacity(), 1.0f);
    EXPECT_EQ(instance->ReflectionBlend(), 0.0f);
    EXPECT_EQ(instance->UVClipTransform(), mat4<float>());
    EXPECT_EQ(effect->Parameters()->Parameter(E::TwoSidedLightingFlagID)->Type(), AParameter::TYPE_BOOL);
    EXPECT_EQ(effect->Parameters()->Parameter(E::UVClipTransformID)->Type(), AParameter::TYPE_MATRIX);
    EXPECT_EQ(effect->Parameters()->Parameter(E::BaseTextureID)->Type(), AParameter::TYPE_TEXTURE2);
}

TEST_F(ZylBasicMaterial, SettersRefuseValuesOutsideTheirRangeSilently)
{
    // For an accepted row, changed asks whether the new value arrived; for a refused row, whether
    // the default was lost. Both answers must equal accepted. Opacity 1.5, for example, asks
    // whether Opacity() != 1, gets false, and false is what the row expects.
    struct Case {
        const char* what;
        std::function<void(ZYLBasicMaterialEffectInstance&)> set;
        std::function<bool(const ZYLBasicMaterialEffectInstance&)> changed;
        bool accepted;
    };
    // A colour is taken or refused as a whole. In the first row only 1.01 is out of range, yet a
    // setter that stored the valid 0.5 would fail, because the whole vector is compared with (1,
    // 1, 1). Emissive colour and glossiness are refused below zero but take values above 1, such
    // as 2 and 500.
    const Case cases[] = {
        {"ambient (1, 0.5, 1.01)",
         [](auto& m) {
             m.AmbientColor({1, 0.5f, 1.01f});
         },
         [](auto& m) { return m.AmbientColor() != vec3<float>(1, 1, 1); }, false},
        {"ambient (0.2, 0.3, 0.4)",
         [](auto& m) {
             m.AmbientColor({0.2f, 0.3f, 0.4f});
         },
         [](auto& m) { return m.AmbientColor() == vec3<float>(0.2f, 0.3f, 0.4f); }, true},
        {"diffuse (-0.1, 0, 0)",
         [](auto& m) {
             m.DiffuseColor({-0.1f, 0, 0});
         },
         [](auto& m) { return m.DiffuseColor() != vec3<float>(1, 1, 1); }, false},
        {"specular (0, 0, 2)",
         [](auto& m) {
             m.SpecularColor({0, 0, 2});
         },
         [](auto& m) { return m.SpecularColor() != vec3<float>(0, 0, 0); }, false},
        {"emissive (2, 2, 2)",
         [](auto& m) {
             m.EmissiveColor({2, 2, 2});
         },
         [](auto& m) { return m.EmissiveColor() == vec3<float>(2, 2, 2); }, true},
        {"emissive (0, -1, 0)",
         [](auto& m) {
             m.EmissiveColor({0, -1, 0});
         },
         [](auto& m) { return m.EmissiveColor() != vec3<float>(0, 0, 0); }, false},
        {"glossiness 500", [](auto& m) { m.Glossiness(500); }, [](auto& m) { return m.Glossiness() == 500; }, true},
        {"glossiness -1", [](auto& m) { m.Glossiness(-1); }, [](auto& m) { return m.Glossiness() != 32; }, false},
        {"opacity -0.1", [](auto& m) { m.Opacity(-0.1f); }, [](auto& m) { return m.Opacity() != 1; }, false},
        {"opacity 1.5", [](auto& m) { m.Opacity(1.5f); }, [](auto& m) { return m.Opacity() != 1; }, false},
        {"opacity 0.25", [](auto& m) { m.Opacity(0.25f); }, [](auto& m) { return m.Opacity() == 0.25f; }, true},
        {"reflection blend 1.1", [](auto& m) { m.ReflectionBlend(1.1f); },
         [](auto& m) { return m.ReflectionBlend() != 0; }, false},
        {"reflection blend 0.5", [](auto& m) { m.ReflectionBlend(0.5f); },
         [](auto& m) { return m.ReflectionBlend() == 0.5f; }, true},
        {"diffuse source 7 (any value)", [](auto& m) { m.DiffuseColorSource(zyl::ColorSource(7)); },
         [](auto& m) { return int(m.DiffuseColorSource()) == 7; }, true},
    };
    for (const Case& c : cases) {
        // A new material for each row, because both the value and the dirty flag have to start
        // untouched. The IsDirty check of a refused row also proves that a fresh material begins
        // clean.
        AutoPtr<ZYLBasicMaterialEffectInstance> m = NewMaterial();
        c.set(*m);
        EXPECT_EQ(c.changed(*m), c.accepted) << c.what;
        EXPECT_EQ(m->IsDirty(), c.accepted) << c.what << ": a refused value marks nothing dirty";
    }
}

TEST_F(ZylBasicMaterial, KeyWithoutContextIsLocalViewerAndOneDirectionalLight)
{
    // Without a context LOCAL_VIEWER is on; with a fresh context it is off, as the "defaults" row
    // of the next test shows. The 8 is the number of lights that may count towards the key.
    EXPECT_EQ(instance->ComputeSpecializationKey(nullptr, 8), E::LOCAL_VIEWER | E::LIGHT_DIRECTIONAL_SINGLE);
}

TEST_F(ZylBasicMaterial, KeyBitsFollowTheirSources)
{
    // The setter gets both the material and the context, since some bits come from one and some
    // from the other.
    struct Case {
        const char* what;
        std::function<void(ZYLBasicMaterialEffectInstance&, ADrawContext&)> set;
        unsigned expected; // besides LIGHT_DIRECTIONAL_SINGLE (no lights)
    };
    // The textures are declared ahead of the table because its lambdas capture them by reference
    // and run later, in the loop.
    auto texture = SomeTexture();
    AutoPtr<Grafo::Devices::TextureInstance> inverted = SomeTexture();
    inverted->Invert(true);
    const Case cases[] = {
        {"defaults", [](auto&, auto&) {}, 0},
        {"specular",
         [](auto& m, auto&) {
             // One component above zero is enough to turn the specular bit on.
             m.SpecularColor({0, 0.1f, 0});
         },
         E::SPECULAR},
        {"local viewer", [](auto&, auto& c) { c.SetLocalViewer(true); }, E::LOCAL_VIEWER},
        {"vertex colours", [](auto& m, auto&) { m.DiffuseColorSource(zyl::ColorSourceVertexColors); },
         E::DIFFUSE_VERTEX_COLORS},
        {"extra colour", [](auto& m, auto&) { m.DiffuseColorSource(zyl::ColorSourceExtraColor); },
         E::DIFFUSE_EXTRA_COLOR},
        {"base texture", [&](auto& m, auto&) { m.BaseTexture(texture.get()); }, E::BASE_TEXTURE},
        {"inverted base texture", [&](auto& m, auto&) { m.BaseTexture(inverted.get()); },
         E::BASE_TEXTURE | E::BASE_TEXTURE_INVERT},
        {"decal mode", [](auto& m, auto&) { m.BaseTextureBlendMode(zyl::TextureBlendDecal); }, E::DECAL_TEXTURE_MODE},
        {"blend mode 2 is plain", [](auto& m, auto&) { m.BaseTextureBlendMode(zyl::TextureBlendMode(2)); }, 0},
        {"reflection",
         [&](auto& m, auto&) {
             // Reflection takes a specular colour, an environment texture and a blend above 0
             // together. The two rows after this one each leave out one of the three and lose the
             // bit; the second of them still keeps SPECULAR.
             m.SpecularColor({1, 1, 1});
             m.EnvironmentTexture(texture.get());
             m.ReflectionBlend(0.5f);
         },
         E::SPECULAR | E::REFLECTION},
        {"reflection needs specular",
         [&](auto& m, auto&) {
             m.EnvironmentTexture(texture.get());
             m.ReflectionBlend(0.5f);
         },
         0},
        {"reflection needs a blend",
         [&](auto& m, auto&) {
             m.SpecularColor({1, 1, 1});
             m.EnvironmentTexture(texture.get());
         },
         E::SPECULAR},
        {"IBL turns reflection off and sets no IBL bit",
         [&](auto& m, auto&) {
             m.SpecularColor({1, 1, 1});
             m.EnvironmentTexture(texture.get());
             m.ReflectionBlend(0.5f);
             // The only difference from the "reflection" row. The flag removes REFLECTION, and the
             // exact comparison below also proves that no bit of its own appears.
             m.UseIBLFlag(true);
         },
         E::SPECULAR},
        {"two-sided", [](auto& m, auto&) { m.TwoSidedLightingFlag(true); }, E::TWO_SIDED_LIGHTING},
        {"instanced", [](auto& m, auto&) { m.InstancedFlag(true); }, E::INSTANCED},
        {"UV clip", [](auto& m, auto&) { m.UVClipFlag(true); }, E::UV_CLIP},
        {"clip planes", [](auto&, auto& c) { c.SetClippingPlanes({vec4<float>(1, 0, 0, 0)}); }, E::CLIPPING},
        {"alpha test", [](auto&, auto& c) { c.SetAlphaTestEnabled(true); }, E::ALPHA_TEST},
        {"depth priority", [](auto&, auto& c) { c.SetDepthPriority(2); }, E::DEPTH_PRIORITY},
        {"unlit scale", [](auto&, auto& c) { c.SetUnlitScale(0.5f); }, E::UNLIT_SCALE},
        {"no colour interpolation",
         [](auto&, auto& c) {
             // This bit is read from the device's rasterizer state, not from a field of the
             // context, so the change outlives the row's context unless it is undone.
             AutoPtr<ARasterizerState> flat(new FillNoCull(c.VirtualDevice()));
             flat->SetColorInterpolationEnable(false);
             c.VirtualDevice()->SetRasterizerState(flat.get());
         },
         E::NO_COLOR_INTERPOLATION},
    };
    for (const Case& c : cases) {
        AutoPtr<ZYLBasicMaterialEffectInstance> m = NewMaterial();
        ADrawContext context(Device());
        // Holds the state found before the row, so that the row about colour interpolation does
        // not leak into later rows or tests.
        AutoPtr<ARasterizerState> before(Device()->RasterizerState());
        c.set(*m, context);
        const unsigned key = m->ComputeSpecializationKey(&context, 8);
        // Put back only after the key is computed, because the key depends on the state that is
        // current at that moment.
        Device()->SetRasterizerState(before.get());
        // No scheme is set, so each row also carries the single directional light bit. The
        // comparison is exact: an extra bit fails as surely as a missing one, and Bits names them
        // all.
        EXPECT_EQ(key, c.expected | E::LIGHT_DIRECTIONAL_SINGLE) << c.what << ": " << Bits(key);
    }
}

TEST_F(ZylBasicMaterial, KeyBitsOfTheSchemeAndItsLights)
{
    using Grafo::Devices::BasicLightValues;
    // Builds a white light without ambient, placed at z = 5 and pointing down the z axis. Only the
    // type and the shadow flag differ between rows, since nothing else should reach the key.
    auto light = [](int type, bool shadowed = false) {
        return new Grafo::Devices::LightInstance(BasicLightValues(type, vec3<float>(1, 1, 1), vec3<float>(0, 0, 0),
                                                                  vec3<float>(0, 0, 5), vec3<float>(0, 0, -1)),
                                                 shadowed);
    };
    // Here expected is the whole key, light bits included, unlike in the test above, where the
    // directional bit is added afterwards.
    struct Case {
        const char* what;
        std::function<void(GraphicScheme&)> fill;
        unsigned expected;
    };
    const Case cases[] = {
        {"no light", [](auto&) {}, E::LIGHT_DIRECTIONAL_SINGLE},
        {"one directional", [&](auto& s) { s.AddInstance(light(LIGHT_DIRECTIONAL)); }, E::LIGHT_DIRECTIONAL_SINGLE},
        {"ten directional, eight counted",
         [&](auto& s) {
             for (int i = 0; i < 10; ++i)
                 s.AddInstance(light(LIGHT_DIRECTIONAL));
         },
         E::LIGHT_DIRECTIONAL_MULTIPLE},
        {"one point and two spots",
         [&](auto& s) {
             // Each kind is counted by itself: one light gives its SINGLE bit, two or more its
             // MULTIPLE bit. No directional bit appears, so the directional default applies only
             // to a scheme that has no lights at all.
             s.AddInstance(light(LIGHT_POINT));
             s.AddInstance(light(LIGHT_SPOT));
             s.AddInstance(light(LIGHT_SPOT));
         },
         E::LIGHT_POINT_SINGLE | E::LIGHT_SPOT_MULTIPLE},
        {"eight directional fill the limit before the point",
         [&](auto& s) {
             // Eight directional lights use up the limit of 8, so the point light, ninth in line,
             // sets no bit. With seven there would be room for it.
             for (int i = 0; i < 8; ++i)
                 s.AddInstance(light(LIGHT_DIRECTIONAL));
             s.AddInstance(light(LIGHT_POINT));
         },
         E::LIGHT_DIRECTIONAL_MULTIPLE},
        {"shadow needs a receiving scheme with a shadowed light",
         [&](auto& s) {
             // Both halves are needed, a light that casts shadows and a scheme that receives them.
             // The next row keeps the light, drops ReceiveShadows and loses the bit.
             s.AddInstance(light(LIGHT_DIRECTIONAL, true));
             s.ReceiveShadows(true);
         },
         E::SHADOW | E::LIGHT_DIRECTIONAL_SINGLE},
        {"shadowed light without receiving", [&](auto& s) { s.AddInstance(light(LIGHT_DIRECTIONAL, true)); },
         E::LIGHT_DIRECTIONAL_SINGLE},
        {"weighted average", [](auto& s) { s.TransparencyMode(1); }, E::WEIGHTED_AVERAGE | E::LIGHT_DIRECTIONAL_SINGLE},
        {"peel init", [](auto& s) { s.TransparencyMode(2); }, E::DEPTH_PEELING_INIT | E::LIGHT_DIRECTIONAL_SINGLE},
        {"peel", [](auto& s) { s.TransparencyMode(3); }, E::DEPTH_PEELING_PEEL | E::LIGHT_DIRECTIONAL_SINGLE},
    };
    for (const Case& c : cases) {
        AutoPtr<ZYLBasicMaterialEffectInstance> m = NewMaterial();
        // Declared before the context, so it is still alive when the context that refers to it is
        // destroyed.
        AutoPtr<GraphicScheme> scheme(new GraphicScheme);
        c.fill(*scheme);
        ADrawContext context(Device());
        context.GlobalGraphicScheme(scheme.get());
        const unsigned key = m->ComputeSpecializationKey(&context, 8);
        EXPECT_EQ(key, c.expected) << c.what << ": " << Bits(key);
    }
}

TEST_F(ZylBasicMaterial, CachedKeyFollowsContextChangesAndDirtyValues)
{
    ADrawContext context(Device());
    unsigned key = instance->ComputeSpecializationKey(&context, 8);
    // Stores the key on the instance, as a draw would, so that the following calls start from a
    // remembered key.
    instance->key(key);
    EXPECT_EQ(instance->ComputeSpecializationKey(&context, 8), key);
    // The material itself has not changed here. A key reused merely because the instance is not
    // dirty would miss the new bit.
    context.SetAlphaTestEnabled(true);
    EXPECT_EQ(instance->ComputeSpecializationKey(&context, 8), key | E::ALPHA_TEST);
    // Switched off again so that the last expectation isolates the material's change: the result
    // must gain SPECULAR and also have lost ALPHA_TEST.
    context.SetAlphaTestEnabled(false);
    instance->SpecularColor({1, 0, 0});
    EXPECT_EQ(instance->ComputeSpecializationKey(&context, 8), key | E::SPECULAR);
}

TEST_F(ZylBasicMaterial, NineUnshadowedPointLightsMakeTwoLightSets)
{
    AutoPtr<GraphicScheme> scheme(new GraphicScheme);
    // Nine lights against a limit of 8 per set split into 8 and 1. They differ only in position, z
    // = 0 to 8.
    for (int i = 0; i < 9; ++i)
        scheme->AddInstance(new Grafo::Devices::LightInstance(
            Grafo::Devices::BasicLightValues(LIGHT_POINT, vec3<float>(1, 1, 1), vec3<float>(0, 0, 0),
                                             vec3<float>(0, 0, float(i)), vec3<float>(0, 0, -1))));
    // A borrowed pointer: the effect keeps the list and returns the same one for the same scheme,
    // so the test must not release it.
    Grafo::Devices::LightSetList* sets = effect->CreateLightSets(scheme.get());
    ASSERT_TRUE(sets);
    ASSERT_EQ(sets->Count(), 2);
    EXPECT_EQ(sets->Set(0).indices.size(), 8u);
    EXPECT_EQ(sets->Set(1).indices.size(), 1u);
    EXPECT_EQ(sets->Set(0).fields[3], 8);
    EXPECT_EQ(effect->CreateLightSets(scheme.get()), sets) << "kept per composite key";
    AutoPtr<GraphicScheme> empty(new GraphicScheme);
    // A scheme without lights gives null and not an empty list, so a caller has to test the
    // pointer before asking for Count.
    EXPECT_EQ(effect->CreateLightSets(empty.get()), nullptr);
}

TEST_F(ZylBasicMaterial, CloneCopiesValuesButNotTheVertexColourAlphaFlag)
{
    // Each value set here differs from the default, so a clone that was merely newly created would
    // fail the checks below.
    instance->DiffuseColor({0.2f, 0.4f, 0.6f});
    instance->Glossiness(300);
    instance->VertexColorAlphaFlag(true);
    instance->SetTransparent(true);
    // This pointer owns the clone; copy is only a typed view of it and is valid as long as made
    // lives.
    AutoPtr<Grafo::Objects::AObject> made(instance->Clone());
    auto* copy = dynamic_cast<ZYLBasicMaterialEffectInstance*>(made.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->DiffuseColor(), vec3<float>(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(copy->Glossiness(), 300.0f);
    // The one value that is expected not to travel. Code that clones a material with vertex alpha
    // has to set the flag again, or the copy counts as opaque.
    EXPECT_FALSE(copy->VertexColorAlphaFlag());
    EXPECT_TRUE(copy->ExplicitTransparency());
}

TEST_F(ZylBasicMaterial, TransparencyFromOpacityTextureAlphaAndVertexAlpha)
{
    ADrawContext context(Device());
    // The opaque starting point. Each cause of transparency after the first gets a new material,
    // so that the opacity set next cannot hide whether the other causes work.
    EXPECT_FALSE(instance->IsTransparent(context));
    instance->Opacity(0.5f);
    EXPECT_TRUE(instance->IsTransparent(context));
    AutoPtr<ZYLBasicMaterialEffectInstance> textured = NewMaterial();
    auto texture = SomeTexture();
    textured->BaseTexture(texture.get());
    EXPECT_FALSE(textured->IsTransparent(context));
    // A base texture alone does not make the material transparent; the flag has to say that its
    // alpha counts. Vertex colours follow the same pattern further down.
    textured->BaseTextureAlphaFlag(true);
    EXPECT_TRUE(textured->IsTransparent(context));
    AutoPtr<ZYLBasicMaterialEffectInstance> vertex = NewMaterial();
    vertex->DiffuseColorSource(zyl::ColorSourceVertexColors);
    EXPECT_FALSE(vertex->IsTransparent(context));
    vertex->VertexColorAlphaFlag(true);
    EXPECT_TRUE(vertex->IsTransparent(context));
    AutoPtr<ZYLBasicMaterialEffectInstance> extra = NewMaterial();
    extra->DiffuseColorSource(zyl::ColorSourceExtraColor);
    // The extra colour lives in the context, so one unchanged material is transparent at alpha 0.5
    // and opaque at alpha 1. The answer therefore holds only for the context it was asked with.
    context.SetExtraColor(vec4<float>(1, 0, 0, 0.5f));
    EXPECT_TRUE(extra->IsTransparent(context));
    context.SetExtraColor(vec4<float>(1, 0, 0, 1));
    EXPECT_FALSE(extra->IsTransparent(context));
}

// Every key the program can reach: each reachable bit alone and every
// compatible pair of them, over the light bit every key has.
TEST_F(ZylBasicMaterial, EveryReachableKeyCompilesOnThisRenderer)
{
    // Bits 0 to 28 without the two left out make 27 candidates.
    std::vector<unsigned> bits;
    for (unsigned i = 0; i <= 28; ++i)
        if (i != 11 && i != 24) // COMPUTE_FOG and USE_IBL are never set
            bits.push_back(1u << i);
    // Tells whether a key can occur: dependent bits come with what they depend on, bits that
    // exclude each other do not meet, and at least one light bit is present.
    auto valid = [](unsigned k) {
        auto both = [k](unsigned a, unsigned b) { return (k & a) && (k & b); };
        if ((k & E::BASE_TEXTURE_INVERT) && !(k & E::BASE_TEXTURE))
            return false;
        if ((k & E::REFLECTION) && !(k & E::SPECULAR))
            return false;
        if (both(E::DIFFUSE_VERTEX_COLORS, E::DIFFUSE_EXTRA_COLOR))
            return false;
        if (both(E::LIGHT_DIRECTIONAL_SINGLE, E::LIGHT_DIRECTIONAL_MULTIPLE))
            return false;
        if (both(E::LIGHT_POINT_SINGLE, E::LIGHT_POINT_MULTIPLE))
            return false;
        if (both(E::LIGHT_SPOT_SINGLE, E::LIGHT_SPOT_MULTIPLE))
            return false;
        const unsigned modes = k & (E::WEIGHTED_AVERAGE | E::DEPTH_PEELING_INIT | E::DEPTH_PEELING_PEEL);
        // Subtracting 1 and masking clears the lowest set bit, so something remains only if two or
        // more modes are on. For example 110 & 101 = 100 is refused, while 010 & 001 = 0 passes.
        if (modes & (modes - 1))
            return false;
        if (!(k & (E::LIGHT_DIRECTIONAL_SINGLE | E::LIGHT_DIRECTIONAL_MULTIPLE | E::LIGHT_POINT_SINGLE |
                   E::LIGHT_POINT_MULTIPLE | E::LIGHT_SPOT_SINGLE | E::LIGHT_SPOT_MULTIPLE)))
            return false;
        return true;
    };
    // Adds what a dependent bit requires. Without this step REFLECTION paired with, say, CLIPPING
    // would be thrown out by valid and never compiled; with it the key becomes REFLECTION,
    // SPECULAR and CLIPPING.
    auto complete = [](unsigned k) {
        if (k & E::BASE_TEXTURE_INVERT)
            k |= E::BASE_TEXTURE;
        if (k & E::REFLECTION)
            k |= E::SPECULAR;
        return k;
    };
    std::vector<unsigned> keys;
    // Two light setups as a base, one directional light alone and a mix of point and spot lights,
    // so the other bits are compiled with different lighting code.
    const unsigned lights[] = {E::LIGHT_DIRECTIONAL_SINGLE, E::LIGHT_POINT_MULTIPLE | E::LIGHT_SPOT_SINGLE};
    for (unsigned light : lights)
        for (size_t a = 0; a < bits.size(); ++a)
            for (size_t b = a; b < bits.size(); ++b) {
                // The inner loop starts at b = a, where the pair is a single bit. That makes 27 *
                // 28 / 2 = 378 combinations for each light setup, 756 in all, before impossible
                // and repeated keys are dropped. Repeats do arise: pairing a bit with a light bit
                // already in the base adds nothing new.
                const unsigned k = complete(bits[a] | bits[b] | light);
                if (valid(k) && std::find(keys.begin(), keys.end(), k) == keys.end())
                    keys.push_back(k);
            }
    // A material with everything at once.
    keys.push_back(E::SPECULAR | E::LOCAL_VIEWER | E::DIFFUSE_VERTEX_COLORS | E::BASE_TEXTURE | E::BASE_TEXTURE_INVERT |
                   E::REFLECTION | E::SHADOW | E::TWO_SIDED_LIGHTING | E::NO_COLOR_INTERPOLATION | E::CLIPPING |
                   E::ALPHA_TEST | E::LIGHT_DIRECTIONAL_MULTIPLE | E::LIGHT_POINT_MULTIPLE | E::LIGHT_SPOT_MULTIPLE |
                   E::INSTANCED | E::DEPTH_PRIORITY | E::UV_CLIP | E::WEIGHTED_AVERAGE | E::UNLIT_SCALE |
                   E::EXTRA_LIGHTS);
    // Guards the generator itself: if a changed rule in valid dropped most keys, the loop below
    // would pass while testing little. The combined key just added bypasses valid, so it must be
    // kept consistent by hand, with one bit from each group whose bits exclude each other.
    ASSERT_GT(keys.size(), 300u);
    CollectErrors errors;
    zyl::SpecializedEffectTable& table = effect->table();
    for (unsigned key : keys) {
        // Reports pile up over all keys. Remembering the count before the compile lets the log
        // below show only what this key caused.
        const size_t before = errors.handler->reports.size();
        zyl::SpecializedEffect* variant = table.acquire(key);
        std::string log;
        for (size_t i = before; i < errors.handler->reports.size(); ++i) {
            const auto& r = errors.handler->reports[i];
            log += std::string(r.message.begin(), r.message.end()) + " | " +
                   std::string(r.detail2.begin(), r.detail2.end()) + "\n";
        }
        // Stops at the first key that fails, because the variant is dereferenced right after. The
        // message carries the key, its bit names and the reports gathered for it.
        ASSERT_TRUE(variant) << "key " << key << ": " << Bits(key) << "\n" << log;
        // Every file value is offered by every variant.
        for (size_t i = 0; i < variant->parameterIndices.size(); ++i)
            EXPECT_GE(variant->parameterIndices[i], 0) << "key " << key << " value " << i;
    }
    // Compares pointers: asking again must return the same variant and not an equal one compiled
    // anew.
    EXPECT_EQ(table.acquire(keys.front()), table.acquire(keys.front())) << "compiled once, kept";
}

TEST_F(ZylBasicMaterial, ADeviceApiWithoutEffectFileFailsToUpdate)
{
    EXPECT_EQ(E::FileForApi(Grafo::Objects::Intern(L"VirtualDeviceDx10")), L"PV_BasicMaterial10.fx");
    EXPECT_EQ(E::FileForApi(Grafo::Objects::Intern(L"VirtualDeviceDx9")), L"PV_BasicMaterial9.fx");
    EXPECT_EQ(E::FileForApi(Grafo::Objects::Intern(L"VirtualDeviceVulkan")), L"");
    // A table of its own, so the failed request cannot disturb the effect's table and size()
    // starts at 0.
    zyl::SpecializedEffectTable table(Device(), L"", E::MacroNames(), E::MacroCount, nullptr, 0);
    CollectErrors errors;
    // A failure shows as a null result and not as an exception, so callers have to test the
    // pointer.
    EXPECT_EQ(table.acquire(E::LIGHT_DIRECTIONAL_SINGLE), nullptr);
    EXPECT_EQ(table.size(), 0u) << "failures are not kept";
}

// Draws one square in front of the camera.
class ZylBasicMaterialDrawing : public ZylBasicMaterial {
protected:
    // The square target's centre is pixel 32, 32, and row kSize / 2 is the one the drawing tests
    // read.
    static constexpr uint32_t kSize = 64;
    void SetUp() override
    {
        ZylBasicMaterial::SetUp();
        // The skip in the base class returns only from the base SetUp, so control arrives here
        // even without a device. Without this test the next line would call through a null device.
        if (IsSkipped())
            return;
        colour = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
        depth = Device()->CreateDepthStencilTarget(kSize, kSize);
        ASSERT_TRUE(colour && depth);
        camera = CameraLookingDown();
    }
    // Draws the items in the order given into a cleared target and returns the pixels. The effect
    // instances are plain pointers, so the caller keeps them alive during the call. Reported
    // errors become test failures, but the frame still comes back for the caller's own checks.
    Frame Draw(const std::vector<std::pair<AutoPtr<SimpleMesh>, EffectInstance*>>& items,
               const std::function<void(ADrawContext&)>& setUp = nullptr, GraphicScheme* scheme = nullptr)
    {
        // Held until the function returns, so that state changes, drawing and the reading of the
        // pixels happen under one lock.
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), depth.get());
        Device()->SetViewport(0, 0, int(kSize), int(kSize));
        // Opaque black adds nothing when something is blended over it, so the expected values in
        // the tests are simply the drawn colour times its opacity.
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 1), 1.0f, 0);
        AutoPtr<ABlendState> blend(new Grafo::Devices::BlendMultOver);
        Device()->SetBlendState(blend.get());
        AutoPtr<ADepthStencilState> z(new Grafo::Devices::ZLess);
        Device()->SetDepthStencilState(z.get());
        ADrawContext context(Device());
        camera->ApplyToDrawContext(context);
        context.GlobalGraphicScheme(scheme);
        // Runs after the camera and the scheme are applied, so a test can adjust a context that is
        // otherwise ready to draw.
        if (setUp)
            setUp(context);
        CollectErrors errors;
        for (const auto& item : items)
            Grafo::Devices::RenderItem::DrawWith(context, item.second, item.first.get());
        for (const auto& r : errors.handler->reports)
            ADD_FAILURE() << std::string(r.message.begin(), r.message.end()) << " "
                          << std::string(r.detail2.begin(), r.detail2.end());
        // Blending is switched off again because the state belongs to the device and would
        // otherwise carry over into whatever is drawn next.
        AutoPtr<ABlendState> off(new Grafo::Devices::BlendOff);
        Device()->SetBlendState(off.get());
        return ReadFrame(colour.get());
    }
    // Finds the pixel column of a world x on the line y = z = 0, using the same camera as Draw.
    // Tests can then name positions in world units and need not know the projection. The row that
    // ToPixel also delivers is not used.
    int Column(float x)
    {
        int px, py;
        ADrawContext context(Device());
        camera->ApplyToDrawContext(context);
        ToPixel(vec3<float>(x, 0, 0), context.ViewProjection(), float(kSize), float(kSize), px, py);
        return px;
    }
    AutoPtr<ATarget> colour, depth;
    AutoPtr<ARenderCamera> camera;
};

TEST_F(ZylBasicMaterialDrawing, UnlitSolidRedReadsBackExactlyRed)
{
    instance->DiffuseColor({1, 0, 0});
    // No scheme is passed, so no light shades the colour and the diffuse value arrives unchanged.
    // With opacity 1 the blend keeps all of it, hence exact comparisons with no tolerance.
    const Frame f = Draw({{QuadMesh(vec3<float>(0, 0, 0), 30, vec3<float>(0, 0, 1)), instance.get()}});
    const uint8_t* p = f.at(kSize / 2, kSize / 2);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 255);
    SaveFrameIfFailed(f, "unlit-red");
}

TEST_F(ZylBasicMaterialDrawing, LitQuadFacingTheLightIsBrighterThanOneFacingAway)
{
    AutoPtr<GraphicScheme> scheme(new GraphicScheme);
    // The light shines along -z, so it meets the quad with normal +z head on and reaches the one
    // with normal -z from behind.
    scheme->AddInstance(new Grafo::Devices::LightInstance(
        Grafo::Devices::BasicLightValues(LIGHT_DIRECTIONAL, vec3<float>(1, 1, 1), vec3<float>(0.1f, 0.1f, 0.1f),
                                         vec3<float>(0, 0, 0), vec3<float>(0, 0, -1))));
    instance->DiffuseColor({0.8f, 0.8f, 0.8f});
    const Frame f = Draw({{QuadMesh(vec3<float>(15, 0, 0), 8, vec3<float>(0, 0, 1)), instance.get()},
                          {QuadMesh(vec3<float>(-15, 0, 0), 8, vec3<float>(0, 0, -1)), instance.get()}},
                         nullptr, scheme.get());
    const int towards = Column(15), away = Column(-15);
    // 0.8 * 1 + 0.1 ambient against 0.1 ambient alone.
    EXPECT_NEAR(f.at(uint32_t(towards), kSize / 2)[0], 230, 2);
    // In bytes the two sums are 0.9 * 255 = 229.5 and 0.1 * 255 = 25.5. The second quad also has
    // to be drawn at all: had it been culled, the pixel would show the cleared 0, which the
    // tolerance of 2 does not admit.
    EXPECT_NEAR(f.at(uint32_t(away), kSize / 2)[0], 26, 2);
    SaveFrameIfFailed(f, "lit");
}

TEST_F(ZylBasicMaterialDrawing, HalfOpacityOverBlackGivesHalfIntensity)
{
    instance->DiffuseColor({1, 1, 1});
    instance->Opacity(0.5f);
    const Frame f = Draw({{QuadMesh(vec3<float>(0, 0, 0), 30, vec3<float>(0, 0, 1)), instance.get()}});
    // Half of 255 is 127.5, which may round either way; the tolerance of 1 covers both.
    EXPECT_NEAR(f.at(kSize / 2, kSize / 2)[0], 128, 1);
    EXPECT_NEAR(f.at(kSize / 2, kSize / 2)[1], 128, 1);
    SaveFrameIfFailed(f, "half");
}

TEST_F(ZylBasicMaterialDrawing, AlphaTestCutsThePixelsBelowItsReference)
{
    AutoPtr<ZYLBasicMaterialEffectInstance> faint = NewMaterial();
    faint->Opacity(0.3f);
    AutoPtr<ZYLBasicMaterialEffectInstance> strong = NewMaterial();
    strong->Opacity(0.7f);
    // A function and not a list, because the same scene is drawn twice and each call builds new
    // meshes for the same two materials.
    auto items = [&] {
        return std::vector<std::pair<AutoPtr<SimpleMesh>, EffectInstance*>>{
            {QuadMesh(vec3<float>(15, 0, 0), 8, vec3<float>(0, 0, 1)), faint.get()},
            {QuadMesh(vec3<float>(-15, 0, 0), 8, vec3<float>(0, 0, 1)), strong.get()}};
    };
    Frame f = Draw(items(), [](ADrawContext& c) {
        c.SetAlphaTestEnabled(true);
        c.SetAlphaComparison(5); // greater
        c.SetAlphaReference(0.5f);
    });
    EXPECT_EQ(f.at(uint32_t(Column(15)), kSize / 2)[0], 0) << "0.3 is cut";
    // 0.7 * 255 = 178.5, so passing the test does not make the pixel opaque: it is still blended
    // over black.
    EXPECT_NEAR(f.at(uint32_t(Column(-15)), kSize / 2)[0], 179, 1) << "0.7 passes";
    // Drawing leaves the key it used on the material, which makes the chosen variant visible here.
    EXPECT_TRUE(faint->key() & E::ALPHA_TEST);
    SaveFrameIfFailed(f, "alpha-test");
    // Without the test both are drawn.
    f = Draw(items());
    EXPECT_NEAR(f.at(uint32_t(Column(15)), kSize / 2)[0], 77, 1);
    // The second draw used a new context without the alpha test, so the remembered key had to be
    // replaced. A stale key would still cut the faint quad, which instead shows 0.3 * 255 = 76.5.
    EXPECT_FALSE(faint->key() & E::ALPHA_TEST);
}

TEST_F(ZylBasicMaterialDrawing, ClipPlaneRemovesTheHalfSpaceItNames)
{
    // Keeps x >= 0: dot((x, y, z, 1), (1, 0, 0, 0)) >= 0.
    const Frame f = Draw({{QuadMesh(vec3<float>(0, 0, 0), 30, vec3<float>(0, 0, 1)), instance.get()}},
                         [](ADrawContext& c) { c.SetClippingPlanes({vec4<float>(1, 0, 0, 0)}); });
    // At x = 15 the product is 15 and the pixel stays, white from the default diffuse colour. At x
    // = -15 it is -15, and the cleared black shows through.
    EXPECT_EQ(f.at(uint32_t(Column(15)), kSize / 2)[0], 255) << "x = 15 kept";
    EXPECT_EQ(f.at(uint32_t(Column(-15)), kSize / 2)[0], 0) << "x = -15 clipped";
    EXPECT_TRUE(instance->key() & E::CLIPPING);
    SaveFrameIfFailed(f, "clip");
}

TEST_F(ZylBasicMaterial, RequiredVertexFormatFollowsTheInstance)
{
    AutoPtr<VertexFormat> plain = effect->RequiredVertexFormat(instance.get());
    ASSERT_TRUE(plain);
    // The normal is asked for even by a plain material, while texture coordinates and colours are
    // added only when the material uses them.
    EXPECT_TRUE(plain->Code() & VF_NORMAL);
    EXPECT_FALSE(plain->Code() & VF_TEXCOORD0);
    AutoPtr<ZYLBasicMaterialEffectInstance> textured = NewMaterial();
    auto texture = SomeTexture();
    textured->BaseTexture(texture.get());
    AutoPtr<VertexFormat> withUV = effect->RequiredVertexFormat(textured.get());
    ASSERT_TRUE(withUV);
    EXPECT_TRUE(withUV->Code() & VF_TEXCOORD0);
    AutoPtr<ZYLBasicMaterialEffectInstance> coloured = NewMaterial();
    coloured->DiffuseColorSource(zyl::ColorSourceVertexColors);
    AutoPtr<VertexFormat> withColour = effect->RequiredVertexFormat(coloured.get());
    ASSERT_TRUE(withColour);
    EXPECT_TRUE(withColour->Code() & VF_COLOR);
    // Null is a valid argument: a format still comes back.
    EXPECT_TRUE(effect->RequiredVertexFormat(nullptr)) << "the default instance's variant";
}

TEST_F(ZylBasicMaterial, TableCompilesAKeyOnceForManyThreads)
{
    // A fresh table, so that the key is not yet present and all four threads can compete for its
    // first compile.
    zyl::SpecializedEffectTable table(Device(), L"PV_BasicMaterial10.fx", E::MacroNames(), E::MacroCount, nullptr, 0);
    const unsigned key = E::SPECULAR | E::BASE_TEXTURE | E::LIGHT_POINT_SINGLE;
    std::vector<zyl::SpecializedEffect*> got(4, nullptr);
    std::vector<std::thread> threads;
    // The vector already has its four elements, so each thread writes only its own slot and
    // nothing is reallocated. The index is captured by value because the loop goes on changing its
    // own t.
    for (size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] { got[t] = table.acquire(key); });
    // The results may be read only after every thread has ended. The threads also refer to table
    // and got, which must outlive them.
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(got[0]);
    for (zyl::SpecializedEffect* g : got)
        EXPECT_EQ(g, got[0]);
    // Equal pointers show that the threads share one variant; the size shows that no second entry
    // was left behind in the table.
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(got[0]->parameterIndices.empty()) << "no names given";
}
