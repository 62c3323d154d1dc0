// Soft shadows through fragment scripts: a box on a ground plane seen from
// above casts its shadow on the ground in the light's direction, into the
// final image and into the 1024 x 1024 shadow map; missing fragments leave a
// renderer that draws nothing.

#include "RenderPassTestSupport.h"

#include <cmath>
#include <cstring>

#include "ClassFactory.h"
#include "FragmentManager.h"
#include "LogCapture.h"
#include "ObjModel.h"
#include "ScriptFragment.h"
#include "Renderer/ShadowRenderer.h"

using namespace passtest;
using zyl::ShadowRenderer;

namespace {

constexpr uint32_t kShadowSize = 128;

// The targets are shared by all the cases of a test, so every case has to redraw the scene before
// it reads or shades anything.
class ZylShadow : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        UseProgramEffects();
        ground = QuadMesh(vec3<float>(0, 0, 0), 20, vec3<float>(0, 0, 1));
        box = BoxOnGround(-3, -3, 3, 3, 8);
        // The occluder comes first: the shadow map must not depend on the
        // order of the world.
        scene = Group({SolidNode(box.get(), {0.9f, 0.9f, 0.9f}), SolidNode(ground.get(), {0.8f, 0.8f, 0.8f})});
        camera = CameraLookingDown();
        target = Device()->CreateOffscreenTarget(kShadowSize, kShadowSize, FORMAT_RGBA8);
        depth = Device()->CreateDepthStencilTarget(kShadowSize, kShadowSize);
    }

    // The point has to be inside the camera's view, as the projected pixel is read without a range
    // check.
    int GreyAt(const Frame& f, const vec3<float>& p)
    {
        int x = 0, y = 0;
        ToPixel(p, ADevMatrix::Multiply(camera->ViewMatrix(), camera->ProjectionMatrix()), float(kShadowSize),
                float(kShadowSize), x, y);
        return Grey(f, x, y);
    }

    // The shadow map's value under a world point, through the light camera,
    // and in ownValue the value the point itself would leave there.
    static float MapAt(ShadowRenderer& r, const std::vector<uint8_t>& map, const vec3<float>& p, float& ownValue)
    {
        // The light camera has no view before the first render, so this may be called only after
        // render has run.
        AutoPtr<ARenderCamera> light = r.getShadowCamera();
        const vec3<float> n =
            ADevMatrix::TransformCoord(p, ADevMatrix::Multiply(light->ViewMatrix(), light->ProjectionMatrix()));
        // The value falls as depth grows, so nearer surfaces store larger numbers: a surface
        // nearer by 0.05 in depth stores exp(4), about 55 times as much.
        ownValue = std::exp(-80.0f * n.z); // the map's exponent (SoftShadows_ShadowMap)
        const int x = int((n.x + 1) * 0.5f * ShadowRenderer::kShadowMapSize);
        // Rows count downwards while y points up, hence the flip: n.y = 1 is row 0 and n.y = 0 is
        // row 512. The point must lie inside the light's view, since n.x = 1 would already give
        // column 1024.
        const int y = int((1 - n.y) * 0.5f * ShadowRenderer::kShadowMapSize);
        float v = 0;
        // Each texel is one 4-byte float and rows are taken as 1024 * 4 = 4096 bytes without
        // padding. Copying avoids reading a float straight out of a byte buffer.
        std::memcpy(&v, map.data() + (size_t(y) * ShadowRenderer::kShadowMapSize + size_t(x)) * 4, 4);
        return v;
    }

    AutoPtr<SimpleMesh> ground, box;
    AutoPtr<GroupNode> scene;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> target, depth;
};

} // namespace

TEST_F(ZylShadow, BoxShadowFallsOnTheGroundInTheLightsDirection)
{
    struct Case {
        const char* what;
        bool setDirection;
        vec3<float> direction;
        vec3<float> shadowed, lit;
    };
    // The box is 8 high and reaches 3 to each side. Under (-1, -1, -1) its roof's shadow moves by
    // 8 along both axes and covers -11 to -5, which includes -7. Under (2, 0, -1) the shadow
    // stretches from x = 3 to x = 19 within y = -3 to 3, so (9, 0) is dark and (0, 9) is lit.
    const Case cases[] = {
        {"default light (-1, -1, -1)", false, {0, 0, 0}, {-7, -7, 0}, {7, 7, 0}},
        {"light towards +x, +y", true, {1, 1, -1}, {7, 7, 0}, {-7, -7, 0}},
        {"light towards +x only", true, {2, 0, -1}, {9, 0, 0}, {0, 9, 0}},
    };
    for (const Case& c : cases) {
        // A new renderer per case keeps one case's light out of the next and lets the first case
        // see the untouched default.
        ShadowRenderer shadows{AutoPtr<AVirtualDevice>(Device())};
        ASSERT_TRUE(shadows.hasGraph());
        if (c.setDirection)
            shadows.setLightDirection(c.direction);
        else
            EXPECT_EQ(shadows.lightDirection(), vec3<float>(-1, -1, -1));
        // Redrawing wipes the previous case's shadow. The plain frame is read before the pass,
        // because the shadow goes into this same target.
        DrawScene(scene->World(), camera.get(), target.get(), depth.get());
        const Frame plain = ReadFrame(target.get());
        {
            ContextLock lock;
            shadows.render(target, depth, AutoPtr<IRenderCamera>(camera.get()),
                           AutoPtr<Grafo::Objects::IWorld>(scene->World()));
        }
        const Frame shaded = ReadFrame(target.get());
        // Intensity 0.6 towards black: 0.8 grey becomes about 0.32.
        EXPECT_NEAR(GreyAt(shaded, c.shadowed), GreyAt(plain, c.shadowed) * 0.4, 8) << c.what << ": shadowed ground";
        EXPECT_NEAR(GreyAt(shaded, c.lit), GreyAt(plain, c.lit), 3) << c.what << ": lit ground";
        EXPECT_NEAR(GreyAt(shaded, {0, 0, 8}), GreyAt(plain, {0, 0, 8}), 3) << c.what << ": the box's roof is lit";
        EXPECT_NEAR(GreyAt(shaded, {-18, 18, 0}), GreyAt(plain, {-18, 18, 0}), 3) << c.what << ": far corner";

        // The map: 1024 x 1024, nearer surfaces hold larger values, so the
        // roof stands out against the ground it shades.
        AutoPtr<ATarget> map = shadows.getShadowMap();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->Width(), 1024u);
        EXPECT_EQ(map->Height(), 1024u);
        EXPECT_EQ(map->Format(), FORMAT_SHADOWMAP);
        std::vector<uint8_t> texels;
        uint32_t pitch = 0;
        ASSERT_TRUE(map->ReadBack(texels, pitch));
        float own = 0;
        EXPECT_GT(MapAt(shadows, texels, c.shadowed, own), own * 10) << c.what << ": something nearer the light";
        // This call also sets own to the lit point's value. A ratio within 0.2 of 1 means the
        // stored depth differs from the point's own by less than about 0.003, since ln(0.8) / 80
        // is about -0.0028.
        const float lit = MapAt(shadows, texels, c.lit, own);
        EXPECT_NEAR(lit / own, 1.0f, 0.2f) << c.what << ": the lit ground is the nearest there";
        SaveFrameIfFailed(plain, "plain");
        SaveFrameIfFailed(shaded, "shadow");
    }
}

TEST_F(ZylShadow, EveryRendererRegistersTheScriptAndHasItsOwnTargets)
{
    ShadowRenderer first{AutoPtr<AVirtualDevice>(Device())};
    EXPECT_TRUE(Grafo::Objects::ObjModel::Factory().Contains(Grafo::Objects::Intern(L"VE_SoftShadows_Map_Fixed")));
    // Built when the script is already registered; it must still come up complete, with a map of
    // its own.
    ShadowRenderer second{AutoPtr<AVirtualDevice>(Device())};
    ASSERT_TRUE(first.getShadowMap() && second.getShadowMap());
    EXPECT_NE(first.getShadowMap().get(), second.getShadowMap().get());
    ASSERT_TRUE(first.getShadowCamera());
    EXPECT_FALSE(first.getShadowCamera()->View()) << "an empty light camera until the first render";

    // The numbers below pin the script as CreateShadowMapFragment builds it, so adding an input or
    // a command there means changing them here too.
    AutoPtr<Grafo::Devices::AFragment> script = ShadowRenderer::CreateShadowMapFragment();
    EXPECT_EQ(script->FeatureLevel(), 20);
    EXPECT_EQ(script->FragmentType(), 13);
    EXPECT_EQ(script->Description(), L"Soft shadow map generation.");
    EXPECT_EQ(script->Inputs()->Count(), 8);
    // The cast relies on the fragment being a ScriptFragment, the type that has the command list.
    EXPECT_EQ(dynamic_cast<Grafo::Graphics::ScriptFragment*>(script.get())->Commands().size(), 29u);
}

TEST_F(ZylShadow, WithoutTheFragmentLibraryNothingIsDrawn)
{
    // The path is a static setting, not part of one renderer, and has to be set before the
    // constructor runs, which is where the fragments are looked up.
    ShadowRenderer::setFragmentLibraryPath(L"/nonexistent/GrafoFragments.lib");
    {
        CollectErrors errors;
        // Both collectors come before the renderer, because the first two messages are logged
        // during its construction.
        zyltest::LogCapture log;
        ShadowRenderer shadows{AutoPtr<AVirtualDevice>(Device())};
        EXPECT_FALSE(shadows.hasGraph());
        EXPECT_FALSE(shadows.getShadowMap());
        EXPECT_EQ(log.count("Failed to acquire fragment: VE_SoftShadows_Render"), 1);
        EXPECT_EQ(log.count("Fragment Scripts not found. We might need some adaptions to Grafo changes."), 1);
        DrawScene(scene->World(), camera.get(), target.get(), depth.get());
        const Frame plain = ReadFrame(target.get());
        shadows.render(target, depth, AutoPtr<IRenderCamera>(camera.get()),
                       AutoPtr<Grafo::Objects::IWorld>(scene->World()));
        // The frames must match byte for byte, with no tolerance, as the pass is expected to leave
        // the target alone.
        EXPECT_EQ(ReadFrame(target.get()).rgba, plain.rgba);
        EXPECT_EQ(log.count("Shadow renderer without its fragments: nothing drawn."), 1);
    }
    // The setting outlives the renderer, so it is changed again here to keep the nonexistent path
    // from reaching later tests. The checks above are EXPECTs and do not leave the test early.
    ShadowRenderer::setFragmentLibraryPath(L"");
}
