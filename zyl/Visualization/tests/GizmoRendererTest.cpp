// The gizmo pass: faint behind the scene, full in front, tinted when
// highlighted (also through a highlighted group), nothing for an empty
// group, and no agent left registered.
#include "FramePassTestSupport.h"

#include "DefaultSceneRenderer.h"
#include "GizmoRenderer.h"
#include "GroupNode.h"

using namespace frametest;
using zyl::Color4B;
using zyl::GizmoRenderer;

namespace {

const uint32_t kGizmoSize = 64;

class GizmoPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        camera = CameraLookingDown();
        colour = Device()->CreateOffscreenTarget(kGizmoSize, kGizmoSize, FORMAT_RGBA8);
        depth = Device()->CreateDepthStencilTarget(kGizmoSize, kGizmoSize);
        // The scene: a red wall high above the ground on world +x (screen
        // left).
        scene = World({Square(vec3<float>(12, 0, 30), 10, vec3<float>(1, 0, 0))});
    }
    // Draws the scene, then the gizmos over it; the frame.
    Frame Draw(Grafo::Objects::IWorld* gizmos, GizmoRenderer& renderer)
    {
        // The scene has to be drawn first: the gizmo pass gets the same colour and depth targets,
        // and what it draws faint or full depends on the scene already in them.
        zyl::DefaultSceneRenderer sceneRenderer{AutoPtr<AVirtualDevice>(Device())};
        sceneRenderer.setClearColor(vec4<float>(0, 0, 0.5f, 1));
        sceneRenderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), scene.get(), AutoPtr<GraphicScheme>(),
                             false, false, false);
        renderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), gizmos, false, true, false);
        return ReadFrame(colour.get());
    }
    // Projects the world point p through the camera and reads that pixel. Nothing checks that p
    // itself is visible, so the result is whatever was drawn on top there.
    Rgb At(const Frame& f, const vec3<float>& p) const
    {
        auto px = PixelOf(camera.get(), p, kGizmoSize);
        return RgbAt(f, px.first, px.second);
    }
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> colour, depth;
    AutoPtr<ARenderList> scene;
};

} // namespace

TEST_F(GizmoPass, BehindAWallFaintInFrontFull)
{
    // Without a highlighting manager the gizmos keep their own colours, so this test sees only the
    // effect of depth.
    GizmoRenderer renderer(AutoPtr<AVirtualDevice>(Device()), nullptr);
    // A green handle on the ground under the wall and beyond it.
    AutoPtr<ARenderList> gizmos = World({Square(vec3<float>(5, 0, 0), 14, vec3<float>(0, 1, 0))});
    const Frame f = Draw(gizmos.get(), renderer);
    // 0.33 green over the red wall: premultiplied over.
    const Rgb faint{int(std::lround(255 * (1 - 0.33f))), int(std::lround(255 * 0.33f)), 0};
    // The expected colour is 255 * 0.67 = 170.85, rounded to 171, for red and 255 * 0.33 = 84.15,
    // rounded to 84, for green. The tolerance of 1 allows for the device rounding the blend
    // differently.
    EXPECT_TRUE(Near(At(f, vec3<float>(12, 0, 0)), faint, 1)) << "behind the wall: " << At(f, {12, 0, 0});
    // This point is 10 from the handle's centre and 17 from the wall's, so the handle covers it
    // and the wall does not; the exact match shows that no blending took place.
    EXPECT_EQ(At(f, vec3<float>(-5, 0, 0)), (Rgb{0, 255, 0})) << "in front of the scene: full";
    // The two points differ only in z, and the camera looks straight down on both. This confirms
    // that the faint sample above was really taken where the wall is.
    EXPECT_EQ(At(f, vec3<float>(12, 0, 30)), At(f, vec3<float>(12, 0, 0))) << "the same pixel seen twice";
    EXPECT_FALSE(FactoryHas(L"ZYL_GizmoAgent")) << "removed after the render";
    SaveFrameIfFailed(f);
}

TEST_F(GizmoPass, HighlightedGizmosAndGroupsAreTintedInTheirColour)
{
    HighlightingSetup setup;
    // The renderer gets the manager before any highlight is set; the highlights below are looked
    // up when it draws.
    GizmoRenderer renderer(AutoPtr<AVirtualDevice>(Device()), setup.manager);
    // Three handles in front of the scene: one highlighted on its own, two
    // below a highlighted group; one of those with a colour of its own.
    AutoPtr<GeometryNode> own = Square(vec3<float>(-20, 15, 1), 3, vec3<float>(0, 1, 0));
    AutoPtr<GeometryNode> child = Square(vec3<float>(-20, -15, 1), 3, vec3<float>(0, 1, 0));
    AutoPtr<GeometryNode> special = Square(vec3<float>(-10, -15, 1), 3, vec3<float>(0, 1, 0));
    AutoPtr<GeometryNode> plain = Square(vec3<float>(-10, 15, 1), 3, vec3<float>(0, 1, 0));
    AutoPtr<GeometryNode> alphaOnly = Square(vec3<float>(-2, 15, 1), 3, vec3<float>(0, 1, 0));
    // Only child depends on the group for its tint. special gets a highlight of its own as well,
    // to show which of the two wins.
    AutoPtr<Grafo::Graphics::GroupNode> group = Group({child, special});
    setup.highlight(own.get(), Color4B(0, 0, 255, 255));
    setup.highlight(group.get(), Color4B(255, 0, 255, 255));
    setup.highlight(special.get(), Color4B(255, 255, 0, 255));
    // These two highlights differ only in alpha. All four components at zero count as not
    // highlighted, so plain stays green; an alpha of 1 is enough to count, and alphaOnly turns
    // black.
    setup.highlight(plain.get(), Color4B(0, 0, 0, 0));
    setup.highlight(alphaOnly.get(), Color4B(0, 0, 0, 1));
    AutoPtr<ARenderList> gizmos(new ARenderList);
    // child and special are left out of the list because the group already brings them in.
    for (Grafo::Graphics::ARenderNode* n :
         std::vector<Grafo::Graphics::ARenderNode*>{own.get(), group.get(), plain.get(), alphaOnly.get()})
        gizmos->Add(n);
    const Frame f = Draw(gizmos.get(), renderer);
    EXPECT_EQ(At(f, vec3<float>(-20, 15, 1)), (Rgb{0, 0, 255})) << "its own colour";
    EXPECT_EQ(At(f, vec3<float>(-20, -15, 1)), (Rgb{255, 0, 255})) << "the group's colour";
    EXPECT_EQ(At(f, vec3<float>(-10, -15, 1)), (Rgb{255, 255, 0})) << "a colour of its own inside the group";
    EXPECT_EQ(At(f, vec3<float>(-10, 15, 1)), (Rgb{0, 255, 0})) << "(0, 0, 0, 0) is no highlight";
    EXPECT_EQ(At(f, vec3<float>(-2, 15, 1)), (Rgb{0, 0, 0})) << "only alpha set: highlighted in black";
    SaveFrameIfFailed(f);
}

TEST_F(GizmoPass, AnEmptyGroupDrawsNothingAndRegistersNoAgent)
{
    GizmoRenderer renderer(AutoPtr<AVirtualDevice>(Device()), nullptr);
    AutoPtr<ARenderList> empty(new ARenderList);
    {
        // The context lock covers only this direct use of the device and is released before the
        // renderer runs.
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), nullptr);
        // A blue that no gizmo has: if either render call below cleared the target or painted over
        // the sampled pixel, the blue would be gone.
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 1, 1), 1, 0);
    }
    renderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), empty.get(), false, true, false);
    // A null world has to be accepted just like an empty one.
    renderer.render(colour, depth, AutoPtr<IRenderCamera>(camera.get()), nullptr, false, true, false);
    EXPECT_EQ(RgbAt(ReadFrame(colour.get()), 5, 5), (Rgb{0, 0, 255}));
    EXPECT_FALSE(FactoryHas(L"ZYL_GizmoAgent"));
}

TEST_F(GizmoPass, TheHeadlightFollowsTheCamera)
{
    GizmoRenderer renderer(AutoPtr<AVirtualDevice>(Device()), nullptr);
    AutoPtr<ARenderList> gizmos = World({Square(vec3<float>(-5, 0, 0), 4, vec3<float>(0, 1, 0))});
    // The light is read only after a draw, since rendering is what brings it in line with the
    // camera. The returned frame is not needed.
    Draw(gizmos.get(), renderer);
    Grafo::Devices::LightInstance* light = renderer.graphicScheme()->Light(0);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->Properties()->Position(), camera->Eye());
    EXPECT_EQ(light->Properties()->Direction(), camera->ViewDirection());
    EXPECT_EQ(light->Properties()->Diffuse(), vec3<float>(1, 1, 1));
    EXPECT_EQ(light->Properties()->Ambient(), vec3<float>(0.5f, 0.5f, 0.5f));
}
