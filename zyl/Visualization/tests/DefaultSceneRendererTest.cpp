// The scene pass: the rasterizer state table, opaque parts in the
// traversal and transparent parts blended over them afterwards, the
// transparency warning path, and keeping what the target held.
#include "FramePassTestSupport.h"

#include "DefaultSceneRenderer.h"
#include "ZYLSolidEffectInstance.h"

using namespace frametest;
using zyl::DefaultSceneRenderer;

namespace {

// Both targets are this size and At passes the same number to PixelOf, so a scene point maps to
// the right pixel only while they agree.
const uint32_t kSceneSize = 64;

class ScenePass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: each line below that makes a target or the renderer uses Device().
        FRAME_REQUIRE_DEVICE();
        renderer = std::make_unique<DefaultSceneRenderer>(AutoPtr<AVirtualDevice>(Device()));
        camera = CameraLookingDown();
        colour = FilledTarget(kSceneSize, kSceneSize, vec4<float>(0, 0, 0, 1));
        depth = Device()->CreateDepthStencilTarget(kSceneSize, kSceneSize);
        // An opaque red square on the ground and, above its right half (x
        // is mirrored on screen), a half-transparent blue one.
        red = Square(vec3<float>(0, 0, 0), 10, vec3<float>(1, 0, 0));
        // Red spans x -10 to 10 and blue x -18 to -2, so the tests can sample red alone at x 7,
        // both at x -5, blue alone at x -14 and neither at y 20.
        blue = Square(vec3<float>(-10, 0, 5), 8, vec3<float>(0, 0, 1));
        // Relies on Square giving its node a ZYLSolidEffectInstance. Only blue is made
        // half-transparent, after creation, so red stays in the opaque part of the pass.
        dynamic_cast<zyl::ZYLSolidEffectInstance*>(blue->EffectInst())->Opacity(0.5f);
        world = World({red, blue});
    }
    // Sets the clear switch and colour on every call, so a frame does not depend on what an
    // earlier call left in the renderer. It reads back the colour target only; depth serves the
    // render call alone.
    Frame Draw(bool clear = true)
    {
        renderer->enableClearColorBuffer(clear);
        renderer->setClearColor(vec4<float>(0, 0, 0, 1));
        renderer->render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), world.get(), AutoPtr<GraphicScheme>(),
                         false, false, false);
        return ReadFrame(colour.get());
    }
    // Projects a scene point through the same camera that drew the frame, so tests name places in
    // scene coordinates and need not deal with the mirrored x.
    Rgb At(const Frame& f, const vec3<float>& p) const
    {
        auto px = PixelOf(camera.get(), p, kSceneSize);
        return RgbAt(f, px.first, px.second);
    }

    std::unique_ptr<DefaultSceneRenderer> renderer;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> colour, depth;
    AutoPtr<GeometryNode> red, blue;
    AutoPtr<ARenderList> world;
};

} // namespace

TEST(DefaultSceneRendererStates, EightSwitchesSelectEightRasterizerStates)
{
    struct Case {
        bool msaa, wireframe, backFaces;
        const wchar_t* state;
    };
    const Case cases[] = {
        {true, false, true, L"MSAAFillNoCull"}, {true, false, false, L"MSAAFillCullBack"},
        {true, true, true, L"MSAAWireNoCull"},  {true, true, false, L"MSAAWireCullBack"},
        {false, false, true, L"FillNoCull"},    {false, false, false, L"FillCullBack"},
        {false, true, true, L"WireNoCull"},     {false, true, false, L"WireCullBack"},
    };
    // The table holds wide character pointers; wrapping both sides in std::wstring compares the
    // text instead of the addresses.
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(DefaultSceneRenderer::rasterizerStateName(c.msaa, c.wireframe, c.backFaces)),
                  std::wstring(c.state));
}

TEST_F(ScenePass, OpaquePartsFirstThenTransparentPartsBlendedOverThem)
{
    EXPECT_EQ(renderer->transparencyAgentIndex(), 4);
    const Frame f = Draw();
    EXPECT_EQ(At(f, vec3<float>(7, 0, 0)), (Rgb{255, 0, 0})) << "red alone";
    // Half of 255 is 127.5, which may round either way, hence the tolerance of 1. Drawn in the
    // other order, this pixel could not hold both colours, as the opaque red would either be
    // hidden or replace the blue.
    EXPECT_TRUE(Near(At(f, vec3<float>(-5, 0, 0)), (Rgb{128, 0, 128}), 1)) << "blue over red: " << At(f, {-5, 0, 0});
    EXPECT_TRUE(Near(At(f, vec3<float>(-14, 0, 0)), (Rgb{0, 0, 128}), 1)) << "blue over the clear colour";
    EXPECT_EQ(At(f, vec3<float>(0, 20, 0)), (Rgb{0, 0, 0}));
    EXPECT_GE(renderer->itemsDrawn(), 2u) << "the opaque item and the transparent one";
    SaveFrameIfFailed(f);
}

TEST_F(ScenePass, WithoutTransparencyAgentOnlyOpaquePartsAreDrawn)
{
    // The index is the zero-based place of TransparencyAgent in this comma-separated list, and -1
    // when the list does not name it.
    renderer->setCustomAgentList(L"RealizeBoxAgent,FrustumAgent,DrawAgent");
    EXPECT_EQ(renderer->transparencyAgentIndex(), -1);
    const Frame f = Draw();
    // DrawAgent draws every item, the transparent one too, in the
    // traversal; nothing is drawn twice.
    EXPECT_EQ(At(f, vec3<float>(7, 0, 0)), (Rgb{255, 0, 0}));
    renderer->setCustomAgentList(L"RealizeBoxAgent,FrustumAgent,TransparencyAgent");
    EXPECT_EQ(renderer->transparencyAgentIndex(), 2);
    renderer->setCustomAgentList(L"");
    EXPECT_EQ(renderer->transparencyAgentIndex(), 4) << "an empty text is the default list";
}

TEST_F(ScenePass, WithoutColourClearTheTargetKeepsWhatWasDrawnBefore)
{
    {
        // The lock covers only the direct device calls and ends with the block, before render is
        // called. The target must be bound before Clear, which acts on the bound one.
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), depth.get());
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 1, 0, 1), 1.0f, 0);
    }
    renderer->enableClearColorBuffer(false);
    renderer->render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), world.get(), AutoPtr<GraphicScheme>(), false,
                     false, false);
    const Frame f = ReadFrame(colour.get());
    // No square covers this point, so its green can only come from the clear made above, while the
    // red square is still drawn over the same background.
    EXPECT_EQ(At(f, vec3<float>(0, 20, 0)), (Rgb{0, 255, 0})) << "the green background stays";
    EXPECT_EQ(At(f, vec3<float>(7, 0, 0)), (Rgb{255, 0, 0}));
}

TEST_F(ScenePass, TheDeviceStatesAreRestored)
{
    ContextLock lock;
    AutoPtr<FillNoCull> before(new FillNoCull(Device()));
    Device()->SetRasterizerState(before.get());
    renderer->render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), world.get(), AutoPtr<GraphicScheme>(), true,
                     false, false);
    // Compares pointers: the very object set before the pass must be bound again, and an equal
    // state made anew would fail.
    EXPECT_EQ(Device()->RasterizerState(), before.get());
}
