// The program's unlit effect: setters, the key, every key compiling, the
// translation of texture values and drawn colours.
#include <functional>

#include "RenderPassTestSupport.h"
#include "SceneTestSupport.h"

#include "ADrawContext.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "FileHandler.h"
#include "GraphicScheme.h"
#include "RenderItem.h"
#include "Renderer/SpecializedEffectTable.h"
#include "Renderer/ZYLSolidEffect.h"
#include "Renderer/ZYLSolidEffectInstance.h"
#include "NestedEffectData.h"
#include "Sys.h"
#include "TextureInstance.h"

using namespace grafotest;
using zyl::ZYLSolidEffect;
using zyl::ZYLSolidEffectInstance;
using S = zyl::ZYLSolidEffect;

namespace {

// The test bodies use instance without a null check. They may, because a skip in SetUp keeps the
// body from running and an assigned instance is there otherwise. Members are destroyed in reverse
// order, so the instance goes before the effect that made it.
class ZylSolid : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // Every time: a graphics-share test replaces the file handler.
        passtest::UseProgramEffects();
        effect = new ZYLSolidEffect(*Device(), false);
        instance = NewSolid();
    }
    // NewInstance hands back the base type, so the result is cast to reach the solid effect's own
    // setters; another type would give an empty pointer. The local made keeps the object alive
    // until the returned pointer has taken hold of it.
    AutoPtr<ZYLSolidEffectInstance> NewSolid()
    {
        AutoPtr<EffectInstance> made(effect->NewInstance());
        return AutoPtr<ZYLSolidEffectInstance>(dynamic_cast<ZYLSolidEffectInstance*>(made.get()));
    }
    // Nothing is drawn into the raster, so its pixels mean nothing. The tests need only a texture
    // that is present and whose pointer they can compare.
    AutoPtr<Grafo::Devices::TextureInstance> SomeTexture()
    {
        AutoPtr<ATarget> raster = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
        return AutoPtr<Grafo::Devices::TextureInstance>(new Grafo::Devices::TextureInstance(raster.get()));
    }
    AutoPtr<ZYLSolidEffect> effect;
    AutoPtr<ZYLSolidEffectInstance> instance;
};

} // namespace

TEST_F(ZylSolid, SettersRefuseOutOfRangeColourAndOpacity)
{
    // One component out of range, 1.2, refuses the whole colour: the valid 0.5 and 0 are not taken
    // either, and the default white stays.
    instance->Color({0.5f, 1.2f, 0});
    EXPECT_EQ(instance->Color(), vec3<float>(1, 1, 1));
    instance->Opacity(-0.5f);
    EXPECT_EQ(instance->Opacity(), 1.0f);
    // This must come before the accepted colour below, as it shows that a refused value does not
    // mark the instance as changed.
    EXPECT_FALSE(instance->IsDirty());
    instance->Color({0.5f, 0.25f, 0});
    EXPECT_EQ(instance->Color(), vec3<float>(0.5f, 0.25f, 0));
}

TEST_F(ZylSolid, TransparentWithOpacityOrTextureAlpha)
{
    ADrawContext context(Device());
    EXPECT_FALSE(instance->IsTransparent(context));
    // The alpha flag counts only together with a texture, so the answer stays false here and turns
    // true once the texture is set.
    instance->TextureAlphaFlag(true);
    EXPECT_FALSE(instance->IsTransparent(context)) << "no texture";
    auto texture = SomeTexture();
    instance->Texture(texture.get());
    EXPECT_TRUE(instance->IsTransparent(context));
    // A new instance, since the first one is already transparent through its texture and would
    // hide the effect of the opacity.
    AutoPtr<ZYLSolidEffectInstance> faint = NewSolid();
    faint->Opacity(0.9f);
    EXPECT_TRUE(faint->IsTransparent(context));
}

TEST_F(ZylSolid, KeyBitsFollowTheirSources)
{
    auto texture = SomeTexture();
    // A row's setter gets the instance, the context and the scheme, because the key gathers its
    // bits from all three.
    struct Case {
        const char* what;
        std::function<void(ZYLSolidEffectInstance&, ADrawContext&, GraphicScheme&)> set;
        unsigned expected;
    };
    const Case cases[] = {
        {"defaults", [](auto&, auto&, auto&) {}, 0},
        {"texture", [&](auto& m, auto&, auto&) { m.Texture(texture.get()); }, S::TEXTURE},
        {"draw order", [](auto& m, auto&, auto&) { m.UseDrawOrderZ(true); }, S::DRAW_ORDER_Z},
        {"instanced", [](auto& m, auto&, auto&) { m.InstancedFlag(true); }, S::INSTANCED},
        {"weighted average", [](auto&, auto&, auto& s) { s.TransparencyMode(1); }, S::WEIGHTED_AVERAGE},
        {"peel init", [](auto&, auto&, auto& s) { s.TransparencyMode(2); }, S::DEPTH_PEELING_INIT},
        {"peel", [](auto&, auto&, auto& s) { s.TransparencyMode(3); }, S::DEPTH_PEELING_PEEL},
        {"alpha test with texture",
         [&](auto& m, auto& c, auto& s) {
             m.Texture(texture.get());
             m.UseDrawOrderZ(true);
             c.SetAlphaTestEnabled(true);
             s.TransparencyMode(1);
         },
         S::ALPHA_TEST | S::TEXTURE | S::DRAW_ORDER_Z | S::WEIGHTED_AVERAGE},
    };
    // Each row gets a new instance, scheme and context, so that no bit set by one row leaks into
    // the next one's key.
    for (const Case& c : cases) {
        AutoPtr<ZYLSolidEffectInstance> m = NewSolid();
        AutoPtr<GraphicScheme> scheme(new GraphicScheme);
        ADrawContext context(Device());
        // The scheme is attached before the row changes it, so the expected key also depends on
        // the context seeing the later transparency mode.
        context.GlobalGraphicScheme(scheme.get());
        c.set(*m, context, *scheme);
        EXPECT_EQ(m->ComputeSpecializationKey(&context), c.expected) << c.what;
    }
    EXPECT_EQ(instance->ComputeSpecializationKey(nullptr), 0u);
}

TEST_F(ZylSolid, EveryKeyCompiles)
{
    CollectErrors errors;
    // Keys 0 to 255 are all the combinations of eight bits, whether or not an instance could ever
    // ask for them.
    for (unsigned key = 0; key < 256; ++key) {
        zyl::SpecializedEffect* variant = effect->table().acquire(key);
        // The reports are not cleared between keys here, so the log of a failing key may begin
        // with those of earlier keys.
        std::string log;
        for (const auto& r : errors.handler->reports)
            log += std::string(r.detail2.begin(), r.detail2.end()) + "\n";
        ASSERT_TRUE(variant) << "key " << key << "\n" << log;
        // A variant can compile and still fail here: its parameter indices must not be negative
        // either.
        for (int index : variant->parameterIndices)
            EXPECT_GE(index, 0) << "key " << key;
    }
}

TEST_F(ZylSolid, CloneLeavesDrawOrderOut)
{
    instance->Color({0.1f, 0.2f, 0.3f});
    instance->UseDrawOrderZ(true);
    instance->TextureBlendMode(zyl::TextureBlendDecal);
    // Clone returns the general object type. The pointer made owns the clone, and copy only looks
    // into it, so made has to outlive the checks.
    AutoPtr<Grafo::Objects::AObject> made(instance->Clone());
    auto* copy = dynamic_cast<ZYLSolidEffectInstance*>(made.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Color(), vec3<float>(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(copy->TextureBlendMode(), zyl::TextureBlendDecal);
    EXPECT_FALSE(copy->UseDrawOrderZ());
}

TEST_F(ZylSolid, DrawsExactColourAndTranslatesTextureValuesOnlyWithATexture)
{
    AutoPtr<ATarget> colour = Device()->CreateOffscreenTarget(32, 32, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(32, 32);
    // Both targets are shared by the draws and cleared at the start of each, so a frame shows only
    // its own quad. The context lock is held until the frame has been read back.
    auto draw = [&](EffectInstance* inst, bool alphaTest) {
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), depth.get());
        Device()->SetViewport(0, 0, 32, 32);
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 1), 1.0f, 0);
        ADrawContext context(Device());
        CameraLookingDown()->ApplyToDrawContext(context);
        // Comparison and reference are set for every draw, so two draws of one instance differ
        // only in whether the test is enabled.
        context.SetAlphaTestEnabled(alphaTest);
        context.SetAlphaComparison(5);
        context.SetAlphaReference(0.5f);
        CollectErrors errors;
        AutoPtr<SimpleMesh> quad = QuadMesh(vec3<float>(0, 0, 0), 30, vec3<float>(0, 0, 1));
        Grafo::Devices::RenderItem::DrawWith(context, inst, quad.get());
        // An error reported while drawing fails the test even if the pixels happen to be right.
        for (const auto& r : errors.handler->reports)
            ADD_FAILURE() << std::string(r.message.begin(), r.message.end()) << " "
                          << std::string(r.detail2.begin(), r.detail2.end());
        return ReadFrame(colour.get());
    };
    instance->Color({1, 0, 0});
    Frame f = draw(instance.get(), false);
    EXPECT_EQ(f.at(16, 16)[0], 255);
    EXPECT_EQ(f.at(16, 16)[1], 0);
    EXPECT_EQ(f.at(16, 16)[2], 0);
    // Without texture the texture values of the variant stay untouched.
    auto* nested = dynamic_cast<Grafo::Devices::NestedEffectData*>(instance->EffectData());
    ASSERT_TRUE(nested);
    // Either state passes, a flag never set or one set to false. IsSet comes first so that an
    // unset value is not read.
    EXPECT_FALSE(
        nested->Instance()->Values().IsSet(nested->Instance()->IndexOf(Grafo::Objects::Intern(L"TextureFlag"))) &&
        nested->Instance()->Values().AsBool(nested->Instance()->IndexOf(Grafo::Objects::Intern(L"TextureFlag"))));
    // Alpha test toggled alone picks the alpha-test variant: 0.3 is cut.
    instance->Opacity(0.3f);
    f = draw(instance.get(), false);
    // Red at opacity 0.3 over the black clear colour gives 0.3 * 255 = 76.5, hence 77 with a
    // tolerance of 1.
    EXPECT_NEAR(f.at(16, 16)[0], 77, 1);
    f = draw(instance.get(), true);
    // The quad's pixel is discarded, so the black of the clear remains.
    EXPECT_EQ(f.at(16, 16)[0], 0);
    EXPECT_TRUE(instance->key() & S::ALPHA_TEST);
    // Blend mode 2 is plain: the decal flag is written false.
    AutoPtr<ZYLSolidEffectInstance> textured = NewSolid();
    auto texture = SomeTexture();
    textured->Texture(texture.get());
    textured->TextureBlendMode(zyl::TextureBlendMode(2));
    // The frame is not needed. The draw is what writes the translated values into the variant, so
    // the checks below must follow it.
    draw(textured.get(), false);
    nested = dynamic_cast<Grafo::Devices::NestedEffectData*>(textured->EffectData());
    ASSERT_TRUE(nested);
    EffectInstance* v = nested->Instance();
    EXPECT_TRUE(v->Values().AsBool(v->IndexOf(Grafo::Objects::Intern(L"TextureFlag"))));
    EXPECT_FALSE(v->Values().AsBool(v->IndexOf(Grafo::Objects::Intern(L"TextureDecalFlag"))));
    // The variant must hold the very texture that was set, not merely some texture.
    EXPECT_EQ(v->Values().AsTexture(v->IndexOf(Grafo::Objects::Intern(L"Texture"))), texture.get());
}
