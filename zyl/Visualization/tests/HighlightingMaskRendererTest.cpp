// The highlight mask: only highlighted objects, only where they are in
// front of the scene, on transparent black whatever the target held, with
// multisampled targets too; the agent's registration.
#include "FramePassTestSupport.h"

#include "DefaultSceneRenderer.h"
#include "HighlightingMaskRenderer.h"

using namespace frametest;
using zyl::Color4B;
using zyl::HighlightingMaskRenderer;

namespace {

const uint32_t kMaskSize = 64;

} // namespace

TEST(HighlightingMaskRenderer, WithoutManagerOrHighlightsNothingIsActive)
{
    FRAME_REQUIRE_DEVICE();
    HighlightingMaskRenderer none(AutoPtr<AVirtualDevice>(Device()), nullptr);
    EXPECT_FALSE(none.highlightingActive());
    HighlightingSetup setup;
    HighlightingMaskRenderer renderer(AutoPtr<AVirtualDevice>(Device()), setup.manager);
    EXPECT_TRUE(renderer.highlightingActive());
    setup.source->active = false;
    EXPECT_FALSE(renderer.highlightingActive());
}

TEST(HighlightingMaskRenderer, AHighlightedBoxShowsOnlyWhereItIsInFront)
{
    FRAME_REQUIRE_DEVICE();
    HighlightingSetup setup;
    AutoPtr<ARenderCamera> camera = CameraLookingDown();
    // A highlighted square on the ground; a wall above its left half (on
    // screen: world +x) hides that half.
    AutoPtr<GeometryNode> box = Square(vec3<float>(0, 0, 0), 12, vec3<float>(0.5f, 0.5f, 0.5f));
    AutoPtr<GeometryNode> wall = Square(vec3<float>(10, 0, 20), 8, vec3<float>(0.2f, 0.2f, 0.2f));
    const Color4B colour(250, 40, 10, 200);
    setup.highlight(box.get(), colour);
    AutoPtr<ARenderList> world = World({box, wall});

    for (int samples : {1, 4}) {
        AutoPtr<ATarget> scene = FilledTarget(kMaskSize, kMaskSize, vec4<float>(0, 0, 0, 1), samples);
        AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(kMaskSize, kMaskSize, samples);
        zyl::DefaultSceneRenderer sceneRenderer{AutoPtr<AVirtualDevice>(Device())};
        sceneRenderer.render(scene, depth, AutoPtr<IRenderCamera>(camera.get()), world.get(), AutoPtr<GraphicScheme>(),
                             false, false, samples > 1);
        // The mask target held something before: it is cleared.
        AutoPtr<ATarget> mask = FilledTarget(kMaskSize, kMaskSize, vec4<float>(1, 1, 1, 1), samples);
        HighlightingMaskRenderer renderer(AutoPtr<AVirtualDevice>(Device()), setup.manager);
        renderer.render(mask, depth, AutoPtr<IRenderCamera>(camera.get()), AutoPtr<Grafo::Objects::IWorld>(world.get()),
                        false);
        EXPECT_TRUE(FactoryHas(L"ZYL_HighlightingAgent"));
        const Frame f = ReadFrame(mask.get());
        auto at = [&](const vec3<float>& p) {
            auto px = PixelOf(camera.get(), p, kMaskSize);
            return MaskValue(f, px.first, px.second);
        };
        EXPECT_EQ(at(vec3<float>(-8, 0, 0)), Argb(colour)) << samples << " samples: the visible half";
        EXPECT_EQ(at(vec3<float>(10, 0, 0)), 0u) << samples << " samples: behind the wall";
        EXPECT_EQ(at(vec3<float>(0, 25, 0)), 0u) << samples << " samples: transparent black background";
        SaveFrameIfFailed(f, std::to_string(samples));
    }
    EXPECT_FALSE(FactoryHas(L"ZYL_HighlightingAgent")) << "the destructor removes the registration";
}
