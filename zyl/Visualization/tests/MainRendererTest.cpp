// The frame: one small frame per row of the routing table (with and
// without multisampling, post-processing and highlighting), the overlay
// drawn between the two halves, kept targets, and the seams of the
// optional passes.
#include "FramePassTestSupport.h"

#include "BlendRenderer.h"
#include "GizmoRenderer.h"
#include "MainRenderer.h"
#include "SkyRenderer.h"

using namespace frametest;
using zyl::Color4B;
using zyl::MainRenderer;
using zyl::VisOptions;

namespace {

// Side length of the final and depth targets, and also the size At() hands to PixelOf. Pixel
// lookups through At() therefore hold just for frames of this size; the test that halves the
// target samples no pixels.
const uint32_t kFrameSize = 64;
// The clear colour given to MainRenderer in SetUp, as bytes: 0.04 * 255 = 10.2 gives 10 and 0.2 *
// 255 gives 51. Change both together.
const Rgb kBackground{10, 10, 51};

// Fixture for one frame in two halves. Begin() opens the frame, DrawOverlay() draws into whatever
// targets the renderer names at that moment, and finishRendering() closes it. Tests that look at
// the state between the halves call the steps themselves; the others use Frame3D().
class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        renderer =
            std::make_unique<MainRenderer>(AutoPtr<AVirtualDevice>(Device()), vec4<float>(0.04f, 0.04f, 0.2f, 1.0f));
        camera = CameraLookingDown();
        // White is a colour that neither the scene, the overlay nor the background has, so a pixel
        // that is still white shows that nothing was written there yet.
        final = FilledTarget(kFrameSize, kFrameSize, vec4<float>(1, 1, 1, 1));
        finalDepth = Device()->CreateDepthStencilTarget(kFrameSize, kFrameSize);
        // A red square on the ground; a green overlay handle on world +y.
        redSquare = Square(vec3<float>(0, 0, 0), 10, vec3<float>(1, 0, 0));
        // Scene and overlay live in separate render lists, so the main renderer never receives the
        // green handle and a green pixel can come only from the gizmo renderer.
        world = World({redSquare});
        overlay = World({Square(vec3<float>(0, 22, 1), 4, vec3<float>(0, 1, 0))});
        gizmos = std::make_unique<zyl::GizmoRenderer>(AutoPtr<AVirtualDevice>(Device()), nullptr);
    }
    // Reads the members at call time, so a test may replace final and finalDepth between frames.
    // The graphic scheme is null. The frame stays open until finishRendering() is called.
    void Begin()
    {
        renderer->beginRendering(final, finalDepth, AutoPtr<IRenderCamera>(camera.get()), AutoPtr<GraphicScheme>(),
                                 AutoPtr<Grafo::Objects::IWorld>(world.get()), false, false);
    }
    // The overlay drawn where the main renderer says, as the graphics
    // context does.
    void DrawOverlay()
    {
        // Valid only between the two halves, as the overlay target is null outside a frame. The
        // last argument tells the gizmo renderer whether that target is multisampled, taken from
        // the renderer's own sample count.
        gizmos->render(renderer->currentOverlay3DTarget(), renderer->currentSceneDepth(),
                       AutoPtr<IRenderCamera>(camera.get()), overlay.get(), false, true,
                       renderer->multiSampleType() > 1);
    }
    Frame Frame3D()
    {
        // One lock spans both halves and the read-back, so no other holder of the lock can come in
        // between them.
        ContextLock lock;
        Begin();
        DrawOverlay();
        renderer->finishRendering();
        return ReadFrame(final.get());
    }
    // Projects a world position through the fixture's camera and reads the pixel it lands on, so
    // the checks name places in the scene instead of pixel numbers.
    Rgb At(const Frame& f, const vec3<float>& p) const
    {
        auto px = PixelOf(camera.get(), p, kFrameSize);
        return RgbAt(f, px.first, px.second);
    }
    Rgb Scene(const Frame& f) const { return At(f, vec3<float>(0, 0, 0)); }
    // The centre of the green square built in SetUp; move both together.
    Rgb Handle(const Frame& f) const { return At(f, vec3<float>(0, 22, 1)); }
    // A ground point beside both squares, where nothing but the cleared background is drawn.
    Rgb Background(const Frame& f) const { return At(f, vec3<float>(25, -25, 0)); }

    std::unique_ptr<MainRenderer> renderer;
    std::unique_ptr<zyl::GizmoRenderer> gizmos;
    AutoPtr<ARenderCamera> camera;
    // The caller's targets, as opposed to the ones the renderer creates for itself.
    AutoPtr<ATarget> final, finalDepth;
    AutoPtr<GeometryNode> redSquare;
    AutoPtr<ARenderList> world, overlay;
};

// Weighted grey value of a colour, rounded to the nearest integer. Pure red gives 0.299 * 255 =
// 76.245, so 76.
int Luma(const Rgb& c)
{
    return int(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
}

} // namespace

TEST_F(Frames, PlainFrameDrawsStraightIntoTheTarget)
{
    // Held for the whole test because the target is read while the frame is still open.
    ContextLock lock;
    Begin();
    EXPECT_EQ(renderer->currentOverlay3DTarget().get(), final.get()) << "no copy: the scene is the final target";
    // The overlay is tested against the caller's own depth buffer, which the scene pass has
    // filled.
    EXPECT_EQ(renderer->currentSceneDepth().get(), finalDepth.get());
    // Before the second half, the final target already holds the scene.
    const Frame half = ReadFrame(final.get());
    EXPECT_EQ(Scene(half), (Rgb{255, 0, 0}));
    DrawOverlay();
    renderer->finishRendering();
    EXPECT_FALSE(renderer->currentOverlay3DTarget()) << "null outside a frame";
    const Frame f = ReadFrame(final.get());
    EXPECT_EQ(Scene(f), (Rgb{255, 0, 0}));
    EXPECT_EQ(Handle(f), (Rgb{0, 255, 0}));
    EXPECT_EQ(Background(f), kBackground) << "the sky pass cleared to the background colour";
    SaveFrameIfFailed(f);
}

TEST_F(Frames, PostProcessingFiltersTheSceneButNotTheOverlay)
{
    renderer->getBlendRenderer()->setColorFilter(VisOptions::Greyscale);
    const Frame f = Frame3D();
    const Rgb scene = Scene(f);
    EXPECT_TRUE(scene.r == scene.g && scene.g == scene.b) << scene;
    // Red must come out as grey 76; the tolerance of 1 leaves room for the shader rounding
    // differently from Luma().
    EXPECT_NEAR(scene.r, Luma(Rgb{255, 0, 0}), 1);
    const Rgb background = Background(f);
    EXPECT_TRUE(background.r == background.g && background.g == background.b) << background;
    // Had the filter run after the overlay, the green handle would be grey at about 150 in each
    // channel. The exact green shows that the overlay came second.
    EXPECT_EQ(Handle(f), (Rgb{0, 255, 0})) << "drawn onto the finished image";
    SaveFrameIfFailed(f);
}

TEST_F(Frames, MultisampledSceneReachesTheTargetWhenFinished)
{
    // Set before Begin(), since the sample count decides which targets the frame is drawn into.
    renderer->setMultiSampling(4, 0);
    ContextLock lock;
    Begin();
    ASSERT_TRUE(renderer->msaaColorTarget());
    // Colour and depth have to switch together: the overlay needs a depth buffer with the same
    // sample count as its colour target.
    EXPECT_EQ(renderer->currentOverlay3DTarget().get(), renderer->msaaColorTarget().get());
    EXPECT_EQ(renderer->currentSceneDepth().get(), renderer->msaaDepthTarget().get());
    EXPECT_EQ(renderer->msaaColorTarget()->MultiSampleType(), 4);
    // Still the white fill from SetUp. The multisampled image is copied over in finishRendering(),
    // so reading the final target earlier gives stale content.
    EXPECT_EQ(Scene(ReadFrame(final.get())), (Rgb{255, 255, 255})) << "nothing in the final target yet";
    DrawOverlay();
    renderer->finishRendering();
    const Frame f = ReadFrame(final.get());
    EXPECT_EQ(Scene(f), (Rgb{255, 0, 0}));
    EXPECT_EQ(Handle(f), (Rgb{0, 255, 0})) << "resolved together with the scene";
    EXPECT_EQ(Background(f), kBackground);
    SaveFrameIfFailed(f);
}

// With both options on, the overlay cannot simply join the scene, or it would be filtered too. The
// multisampled target is handed over empty after the scene, collects the overlay alone, and is
// laid over the filtered image at the end.
TEST_F(Frames, MultisamplingWithPostProcessingCompositesTheOverlayUnfiltered)
{
    renderer->setMultiSampling(4, 0);
    renderer->getBlendRenderer()->setColorFilter(VisOptions::Sepia);
    ContextLock lock;
    Begin();
    ASSERT_EQ(renderer->currentOverlay3DTarget().get(), renderer->msaaColorTarget().get());
    // Read before DrawOverlay(), while the target must hold nothing. A leftover of the scene here
    // would later cover the filtered image with unfiltered pixels.
    const Frame cleared = ReadFrame(renderer->currentOverlay3DTarget().get());
    EXPECT_EQ(MaskValue(cleared, 5, 5), 0u) << "transparent black when the overlay starts";
    EXPECT_EQ(MaskValue(cleared, kFrameSize / 2, kFrameSize / 2), 0u);
    DrawOverlay();
    renderer->finishRendering();
    const Frame f = ReadFrame(final.get());
    // Pure red through the red column of the sepia weights: 0.393, 0.349 and 0.272 times 255 round
    // to 100, 89 and 69.
    const Rgb sepiaRed{int(std::lround(0.393 * 255)), int(std::lround(0.349 * 255)), int(std::lround(0.272 * 255))};
    EXPECT_TRUE(Near(Scene(f), sepiaRed, 1)) << Scene(f);
    EXPECT_EQ(Handle(f), (Rgb{0, 255, 0})) << "only the overlay is laid over the filtered image";
    SaveFrameIfFailed(f);
}

TEST_F(Frames, HighlightedObjectsShowInTheirColourWithAndWithoutMultisampling)
{
    HighlightingSetup setup;
    renderer->activateHighlighting(setup.manager);
    const Color4B blue(0, 0, 255, 255);
    setup.highlight(redSquare.get(), blue);
    // The order matters: the multisampled frame has to be the last one, because the mask check
    // after the loop looks at the state that frame leaves behind.
    for (int samples : {1, 4}) {
        renderer->setMultiSampling(samples, 0);
        const Frame f = Frame3D();
        EXPECT_EQ(Scene(f), (Rgb{0, 0, 255})) << samples << " samples";
        EXPECT_EQ(Background(f), kBackground) << samples << " samples";
        EXPECT_EQ(Handle(f), (Rgb{0, 255, 0}))
            << samples << " samples: the overlay drawn into the scene stays in the final image";
        // The sample count keeps the saved frames of the two rounds apart.
        SaveFrameIfFailed(f, std::to_string(samples));
    }
    EXPECT_FALSE(renderer->highlightMaskTarget()) << "the mask of the multisampled frame reused the MSAA target";
    renderer->setMultiSampling(1, 0);
    // The image is not needed here. The frame is drawn so that the renderer creates its separate
    // highlight mask, which a single-sampled frame cannot take from a multisampled target.
    Frame3D();
    EXPECT_TRUE(renderer->highlightMaskTarget());
    EXPECT_FALSE(renderer->msaaColorTarget()) << "dropped with multisampling off";
    EXPECT_FALSE(renderer->msaaDepthTarget());
    // No frame is drawn after this call, so the mask must be dropped by the setter itself and not
    // by the next frame.
    renderer->setMultiSampling(4, 0);
    EXPECT_FALSE(renderer->highlightMaskTarget()) << "dropped with multisampling on";
    // Nothing highlighted any more: no mask pass, a plain frame.
    setup.source->active = false;
    renderer->setMultiSampling(1, 0);
    // The blue highlight is never withdrawn from the square; switching the source inactive is
    // enough to bring back its own red.
    const Frame plain = Frame3D();
    EXPECT_EQ(Scene(plain), (Rgb{255, 0, 0}));
}

TEST_F(Frames, KeptTargetsAreReusedUntilTheSizeChanges)
{
    // Any active post-processing will do; it makes the scene go through an offscreen target, which
    // is the one observed here.
    renderer->getBlendRenderer()->setBrightness(0.1f);
    Frame3D();
    // A bare pointer kept for comparing identity; it is not dereferenced after the target has been
    // replaced.
    const ATarget* offscreen = renderer->offscreenTarget().get();
    ASSERT_TRUE(offscreen);
    Frame3D();
    EXPECT_EQ(renderer->offscreenTarget().get(), offscreen);
    // Begin() picks up the new members on the next frame. Colour and depth shrink together to 32 x
    // 32 so that they still fit each other.
    final = FilledTarget(kFrameSize / 2, kFrameSize / 2, vec4<float>(1, 1, 1, 1));
    finalDepth = Device()->CreateDepthStencilTarget(kFrameSize / 2, kFrameSize / 2);
    Frame3D();
    EXPECT_NE(renderer->offscreenTarget().get(), offscreen);
    EXPECT_EQ(renderer->offscreenTarget()->Width(), kFrameSize / 2);
}

// Guards the one-call path: render() has to produce byte for byte what beginRendering() and
// finishRendering() produce with nothing drawn between them.
TEST_F(Frames, RenderGivesTheSameImageAsBothHalves)
{
    renderer->getBlendRenderer()->setContrast(0.4f);
    renderer->getBlendRenderer()->setColorFilter(VisOptions::Sepia);
    ContextLock lock;
    Begin();
    renderer->finishRendering();
    const Frame halves = ReadFrame(final.get());
    // Filled with black instead of white, so a pixel that render() fails to write differs from the
    // first image and breaks the comparison.
    final = FilledTarget(kFrameSize, kFrameSize, vec4<float>(0, 0, 0, 1));
    renderer->render(final, finalDepth, AutoPtr<IRenderCamera>(camera.get()), AutoPtr<GraphicScheme>(),
                     AutoPtr<Grafo::Objects::IWorld>(world.get()), false, false);
    EXPECT_EQ(ReadFrame(final.get()).rgba, halves.rgba);
}

namespace {

// Stands in for the ambient-occlusion pass: counts its frames and darkens
// the scene to half.
class HalfOcclusion : public MainRenderer::AmbientOcclusionPass {
public:
    explicit HalfOcclusion(int q) : quality(q) {}
    // Hands back the quality the factory was called with.
    int sampleCount() const override { return quality; }
    void render(ATarget* colour, ATarget* target, ATarget* depth, IRenderCamera* camera, Grafo::Objects::IWorld* world,
                GraphicScheme*) override
    {
        ++frames;
        // Overwritten on each call, so it describes the latest frame: true if the pass got one and
        // the same texture as input and output, and a non-null camera, world and depth.
        sameTarget = colour == target && camera && world && depth;
    }
    int quality;
    int frames = 0;
    bool sameTarget = false;
};

// Records the order of the scene brackets.
class Brackets : public MainRenderer::SceneQueries {
public:
    void onBeginScene() override { calls += "b"; }
    void onEndScene() override { calls += "e"; }
    std::string calls;
};

} // namespace

TEST_F(Frames, OptionalPassesPlugInThroughTheirSeams)
{
    renderer->setSSAOQuality(8);
    EXPECT_EQ(renderer->getSSAOQuality(), 0) << "no ambient-occlusion pass plugged in: off";
    std::shared_ptr<HalfOcclusion> made;
    // The lambda captures made by reference and stores the pass there, which lets the test look
    // into the object the renderer works with.
    renderer->setAmbientOcclusionFactory([&made](const AutoPtr<AVirtualDevice>&, int quality) {
        made = std::make_shared<HalfOcclusion>(quality);
        return made;
    });
    // Has to be asked for again: the earlier request for 8 ended as 0 and is not remembered when a
    // factory arrives.
    renderer->setSSAOQuality(8);
    EXPECT_EQ(renderer->getSSAOQuality(), 8);
    auto brackets = std::make_shared<Brackets>();
    renderer->setOcclusionQueryManager(brackets);
    Frame3D();
    Frame3D();
    ASSERT_TRUE(made);
    // One call per frame on the same object. A pass made anew for each frame would leave the
    // latest one with a count of 1.
    EXPECT_EQ(made->frames, 2);
    EXPECT_TRUE(made->sameTarget);
    EXPECT_EQ(brackets->calls, "bebe");
    // Negative values end as 0, which is the same as off.
    renderer->setSSAOQuality(-3);
    EXPECT_EQ(renderer->getSSAOQuality(), 0);
    renderer->setSSAOQuality(0);
    EXPECT_EQ(renderer->getSSAOQuality(), 0);

    EXPECT_FALSE(renderer->getHighlightingGlowEnabled());
    renderer->setHighlightingGlowEnabled(true);
    EXPECT_TRUE(renderer->getHighlightingGlowEnabled());
    renderer->setHighlightingGlowEnabled(false);
    EXPECT_FALSE(renderer->getHighlightingGlowEnabled());
    EXPECT_EQ(renderer->getSkyRenderer()->skyType(), zyl::SkyType::None);
}
