// The graphics context without tile caches: set-up, the start camera, frames
// and screenshots, the projection fitted to the scene, render callbacks and
// the render settings.
#include "ViewContextTestSupport.h"

#include <cmath>

#include <QImage>

#include "BasicLightProperties.h"
#include "GrafoCamera.h"
#include "GraphicScheme.h"
#include "ICamera.h"
#include "LightInstance.h"
#include "IGraphicsContextRenderCallback.h"
#include "LogCapture.h"
#include "ScratchFolder.h"

using namespace viewtest;
using zyl::Vec;
using V3 = Vec<3, float>;
using V4 = Vec<4, float>;

namespace {

const vec3<float> kFrameRed(1, 0, 0);

// Records the calls of the frames it watches.
class FrameRecorder : public zyl::IGraphicsContextRenderCallback {
public:
    // Adds to all three lists, while AfterRenderWorld adds to calls alone. A frame therefore gives
    // two calls but one time and one off-screen flag, and times[i] and offscreens[i] belong to
    // frame i.
    void BeforeRenderWorld(double time, bool offscreen) override
    {
        calls.push_back("before");
        times.push_back(time);
        offscreens.push_back(offscreen);
    }
    void AfterRenderWorld(double, bool) override { calls.push_back("after"); }
    std::vector<std::string> calls;
    std::vector<double> times;
    std::vector<bool> offscreens;
};

// True if none of the 16 elements is NaN or infinite.
bool Finite(const Grafo::Objects::ADevMatrix& m)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m.Data()[i]))
            return false;
    return true;
}

} // namespace

TEST(GrafoGraphicsContext, ACubeInOneFrameShowsInTheScreenshotOnTheClearColour)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 48);
    ASSERT_EQ(context->DeviceWidth(), 64);
    ASSERT_EQ(context->DeviceHeight(), 48);
    AutoPtr<GeometryNode> cube = AddCube(*context, kFrameRed);
    context->Render();

    zyl::IImagePtr shot = context->screenShot(nullptr);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 64u);
    ASSERT_EQ(shot->height(), 48u);

    // Through a PNG file, as a user's screenshot goes.
    plenviatest::ScratchFolder dir("view-context-frame");
    QImage image(64, 48, QImage::Format_RGBA8888);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Only the three colours are copied. QColor's default alpha makes each pixel opaque,
            // so the alpha of the screenshot plays no part in the comparison.
            const Rgb c = ImagePixel(*shot, x, y);
            image.setPixelColor(x, y, QColor(c.r, c.g, c.b));
        }
    const QString file = QString::fromStdString(dir.file("shot.png"));
    ASSERT_TRUE(image.save(file, "PNG"));
    const QImage back(file);
    ASSERT_EQ(back.size(), QSize(64, 48));
    // Reads the image loaded back from the file, not the one that was saved.
    auto pixel = [&](int x, int y) {
        const QColor c = back.pixelColor(x, y);
        return Rgb{c.red(), c.green(), c.blue()};
    };
    EXPECT_EQ(pixel(32, 24), Rgb({255, 0, 0})) << "the cube in the middle";
    // The corners have to show the clear colour exactly, which also proves that the cube does not
    // fill the view.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}})
        EXPECT_EQ(pixel(x, y), kClearBytes) << "corner " << x << ", " << y;
}

TEST(GrafoGraphicsContext, StartCameraLooksDownOnTheMiddleOfTheWorldBox)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(32, 32);
    zyl::ICamera* camera = context->Camera();
    ASSERT_NE(camera, nullptr);
    const zyl::ViewPoint<float>* vp = camera->GetViewPoint();
    // The target is the centre of the world box checked below: x and y are 500, z is (-1000 + 100)
    // / 2 = -450. The eye stands 1000 above it, at 550.
    EXPECT_TRUE(vp->eye == V3(500, 500, 550));
    EXPECT_TRUE(vp->target == V3(500, 500, -450));
    // The up vector is kept as given, with length 1e6, so it must not be compared with a unit
    // vector.
    EXPECT_TRUE(vp->up == V3(0, 1e6f, 0));
    const Vec<3, float> eye = camera->GetEyePosition();
    EXPECT_NEAR(eye.x, 500, 1e-3);
    EXPECT_NEAR(eye.y, 500, 1e-3);
    EXPECT_NEAR(eye.z, 550, 1e-3);
    const Vec<3, float> direction = camera->GetViewDirection();
    EXPECT_NEAR(direction.z, -1, 1e-6);

    const zyl::BBox<3, float> world = context->worldExtent();
    EXPECT_TRUE(world.min == V3(0, 0, -1000));
    EXPECT_TRUE(world.max == V3(1000, 1000, 100));
    // No frame has been drawn yet, so this is the starting value and not a measurement.
    EXPECT_EQ(context->GetFPS(), 60.0);
}

TEST(GrafoGraphicsContext, AWindowWithoutAreaKeepsAFiniteProjectionAndItsTargets)
{
    FRAME_REQUIRE_DEVICE();
    // An off-screen window that has not been sized yet: 0 x 0 at set-up.
    auto context = std::make_unique<TestContext>();
    UseFrameEffects();
    context->Initialize(nullptr, zyl::File::ApplicationFolder().c_str(), 1.0, false);
    UseFrameEffects();
    // The cast relies on the context's camera being a GrafoCamera. The pointer is taken once and
    // read after every resize below, so the inner camera has to outlive them.
    auto* render = static_cast<zyl::GrafoCamera*>(context->Camera())->InternalCamera();
    EXPECT_EQ(context->DeviceWidth(), 0);
    // An aspect ratio of 0 / 0 would be NaN and would spread through the matrix.
    EXPECT_TRUE(Finite(render->ProjectionMatrix())) << "no NaN projection for a 0 x 0 client area";
    context->Render(); // no targets yet: nothing drawn, nothing broken

    context->Resize(40, 20);
    EXPECT_EQ(context->DeviceWidth(), 40);
    EXPECT_EQ(context->DeviceHeight(), 20);
    EXPECT_NEAR(render->Aspect(), 2.0, 1e-4);
    // A size with either side zero is ignored as a whole: width and height both stay at the last
    // usable size, 40 x 20, and the targets stay with them.
    for (auto [w, h] : {std::pair{0, 0}, {0, 30}, {30, 0}}) {
        context->Resize(w, h); // minimised
        EXPECT_EQ(context->DeviceWidth(), 40) << w << " x " << h;
        EXPECT_EQ(context->DeviceHeight(), 20) << w << " x " << h;
        EXPECT_TRUE(Finite(render->ProjectionMatrix()));
    }

    // Another pass bound targets of its own; the view is shown, or given the
    // size it has: the window's targets are bound again, not made anew.
    Grafo::Devices::AVirtualDevice* device = context->Device();
    ASSERT_NE(device, nullptr);
    // The smart pointers hold the targets through the resizes below. A target made later can then
    // not turn up at the old address, and the pointer comparisons stay meaningful.
    const AutoPtr<Grafo::Devices::ATarget> color(device->RenderTarget(0));
    const AutoPtr<Grafo::Devices::ATarget> depth(device->DepthStencilTarget());
    ASSERT_TRUE(color && depth);
    device->SetRenderTarget(nullptr, nullptr);
    // The size is unchanged, yet the call must not return early without binding: the device has no
    // targets at this point and has to get the same two back.
    context->Resize(40, 20);
    EXPECT_EQ(device->RenderTarget(0), color.get());
    EXPECT_EQ(device->DepthStencilTarget(), depth.get());
    context->Resize(50, 20);
    ASSERT_NE(device->RenderTarget(0), nullptr);
    EXPECT_NE(device->RenderTarget(0), color.get()) << "a new size makes new targets";
    EXPECT_EQ(device->RenderTarget(0)->Width(), 50u);
    EXPECT_EQ(context->DeviceWidth(), 50);
}

TEST(GrafoGraphicsContext, ProjectionIsFittedToTheSceneBox)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 64);
    auto* render = static_cast<zyl::GrafoCamera*>(context->Camera())->InternalCamera();

    // An empty world: near 0.1 and far 100 widened to 1 and 105.
    context->UpdateCameraProjection(render, nullptr);
    // The far plane gets a margin of 5 percent, 100 * 1.05 = 105. The near plane is not allowed
    // below 1.
    EXPECT_NEAR(render->Near(), 1.0, 1e-3);
    EXPECT_NEAR(render->Far(), 105.0, 1e-2);

    // The eye inside the box (the box reaches above the start eye): near 1,
    // far 1.05 times the diagonal.
    AutoPtr<GeometryNode> tall = AddCube(*context, kFrameRed, 0, 0, 1000);
    // No frame is drawn in this test, so it applies the added node itself before the projection is
    // fitted to the scene.
    context->ObjectManager()->SyncChanges();
    Grafo::Objects::ADevMatrix viewProjection;
    // The second argument is optional. When given, it receives the view matrix times the
    // projection matrix, in that order, made from the newly fitted projection.
    context->UpdateCameraProjection(render, &viewProjection);
    EXPECT_NEAR(render->Near(), 1.0, 1e-3);
    // The diagonal of a box of side 1000 is about 1732, and 1.05 times that is about 1818.7.
    EXPECT_NEAR(render->Far(), 1.05 * 1000 * std::sqrt(3.0), 0.5);
    const auto expected = Grafo::Objects::ADevMatrix::Multiply(render->ViewMatrix(), render->ProjectionMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(viewProjection.Data()[i], expected.Data()[i]);

    // A cube below the eye: near from the distance to its top, far to its
    // bottom corner beyond.
    context->ObjectManager()->RemoveNode(tall.get());
    AutoPtr<GeometryNode> cube = AddCube(*context, kFrameRed);
    context->ObjectManager()->SyncChanges();
    context->UpdateCameraProjection(render, nullptr);
    // The eye at 550 is 450 above the cube's top at 100. k is the tangent of half the opening
    // angle, here 1, and serves for both directions because the 64 x 64 view has aspect 1.
    const double d = 450, k = std::tan(45 * 0.017453292519943295);
    // The corners of the near plane are farther from the eye than its middle, by the factor sqrt(1
    // + k * k + k * k). Dividing by it keeps the corners within the distance d as well: 0.95 * 450
    // / 1.732 is about 246.8.
    EXPECT_NEAR(render->Near(), 0.95 * d / std::sqrt(1 + k * k + k * k), 0.05);
    // The diagonal of a cube of side 100 is added to the distance: 1.05 * (450 + 173.2) is about
    // 654.4.
    EXPECT_NEAR(render->Far(), 1.05 * (d + 100 * std::sqrt(3.0)), 0.05);
}

TEST(GrafoGraphicsContext, RenderCallbacksOncePerFrameInOrderAndNotWhileRenderingIsOff)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(16, 16);
    FrameRecorder first, second;
    // A null callback and a second registration are both refused with false, so a callback cannot
    // be called twice in one frame.
    EXPECT_FALSE(context->AddRenderCallback(nullptr));
    EXPECT_TRUE(context->AddRenderCallback(&first));
    EXPECT_FALSE(context->AddRenderCallback(&first)) << "twice is refused";
    EXPECT_TRUE(context->AddRenderCallback(&second));

    context->Render();
    EXPECT_EQ(first.calls, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(first.offscreens, std::vector<bool>{false});
    context->screenShot(nullptr);
    EXPECT_EQ(first.offscreens, (std::vector<bool>{false, true})) << "a screenshot is an off-screen frame";
    // Times may be equal but never run backwards, across window and off-screen frames alike.
    EXPECT_GE(first.times[1], first.times[0]);
    const double fps = context->GetFPS();

    context->enableRendering(false);
    context->Render();
    // The window frame and the screenshot made two calls each. The Render above adds none and
    // leaves the frame rate as it was.
    EXPECT_EQ(first.calls.size(), 4u) << "no frame while rendering is off";
    EXPECT_EQ(context->GetFPS(), fps);
    context->enableRendering(true);

    context->RemoveRenderCallback(&first);
    context->RemoveRenderCallback(&first); // not registered: nothing
    context->RemoveRenderCallback(nullptr);
    context->Render();
    EXPECT_EQ(first.calls.size(), 4u);
    // Two calls for each of three frames: the first Render, the screenshot and this last Render.
    // The removed recorder stays at four.
    EXPECT_EQ(second.calls.size(), 6u);
}

TEST(GrafoGraphicsContext, ClearColourOfTheFrameAndItsWarningsBeforeSetUp)
{
    FRAME_REQUIRE_DEVICE();
    {
        // The block ends the log capture and the bare context before a context that is set up
        // takes their place.
        zyltest::LogCapture log;
        TestContext bare;
        // Without renderers the getter answers -1 in all four parts, which no real colour has, and
        // logs a warning. The setter logs one of its own, so the order of these two calls fixes
        // the order of the events below.
        EXPECT_TRUE(bare.clearColor() == V4(-1, -1, -1, -1));
        bare.setClearColor(V4(1, 1, 1, 1));
        ASSERT_EQ(log.events().size(), 2u);
        EXPECT_EQ(log.events()[0].level, zyl::LogLevel::Warn);
        EXPECT_NE(
            log.events()[0].message.find("clear color could not be determined. MainRenderer or Skyrenderer are null."),
            std::string::npos);
        EXPECT_NE(log.events()[1].message.find("clear color could not be set. MainRenderer or Skyrenderer are null."),
                  std::string::npos);
    }
    auto context = MakeContext(16, 16);
    const Vec<4, float> start = context->clearColor();
    EXPECT_NEAR(start.x, 0.04, 1e-6);
    EXPECT_NEAR(start.z, 0.2, 1e-6);
    context->setClearColor(V4(0, 1, 0, 1));
    zyl::IImagePtr shot = context->screenShot(nullptr);
    ASSERT_TRUE(shot);
    // The world is empty, so even the middle pixel shows the clear colour.
    EXPECT_EQ(ImagePixel(*shot, 8, 8), Rgb({0, 255, 0}));
}

TEST(GrafoGraphicsContext, RenderSettingsAreValidatedAndStored)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(16, 16);
    EXPECT_EQ(context->getVisOptions().lodQuality, 1.0);
    zyl::VisOptions options;
    options.antiAliasing = zyl::VisOptions::AntiAliasingMode(3, 0); // no device offers 3 samples
    options.fieldOfView = 60.f;
    options.cameraLight = true;
    // False tells that a value had to be corrected, not that the settings were refused: the sample
    // count becomes 1 in the caller's object, and the field of view of 60 is stored with it.
    EXPECT_FALSE(context->setVisOptions(options));
    EXPECT_EQ(options.antiAliasing.samples, 1) << "corrected in place";
    EXPECT_EQ(context->getVisOptions().antiAliasing.samples, 1);
    EXPECT_EQ(context->getVisOptions().fieldOfView, 60.f);

    // The first light follows the camera from the next frame on.
    context->Render();
    Grafo::Devices::LightInstance* light = context->GetSceneLighting()->Light(0);
    ASSERT_NE(light, nullptr);
    // Position and direction are those of the start camera: height 550, looking straight down.
    EXPECT_NEAR(light->Properties()->Position().z, 550, 1e-3);
    EXPECT_NEAR(light->Properties()->Direction().z, -1, 1e-6);
    ASSERT_NE(context->GetSceneLighting()->Light(1), nullptr);
    // The x part of a direction with x = 1 and squared length 1.1 before it was normalised, about
    // 0.953.
    EXPECT_NEAR(context->GetSceneLighting()->Light(1)->Properties()->Direction().x, 1 / std::sqrt(1.1), 1e-6);
}

TEST(GrafoGraphicsContext, ClearEmptiesTheWorldAtTheNextFrame)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(32, 32);
    AutoPtr<GeometryNode> cube = AddCube(*context, kFrameRed);
    context->Render();
    EXPECT_EQ(context->WorldRenderList()->Count(), 1);
    context->Clear();
    // The screenshot is the next frame, the one that carries out the Clear. The count is therefore
    // read after it and not before.
    zyl::IImagePtr shot = context->screenShot(nullptr);
    EXPECT_EQ(context->WorldRenderList()->Count(), 0);
    ASSERT_TRUE(shot);
    EXPECT_EQ(ImagePixel(*shot, 16, 16), kClearBytes);
}

TEST(GrafoGraphicsContext, SSAOQualityPutsTheAmbientOcclusionPassInTheFrame)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 64);
    AutoPtr<GeometryNode> cube = AddCube(*context, kFrameRed);
    // Starting from the current settings changes the SSAO quality alone.
    zyl::VisOptions options = context->getVisOptions();
    options.ssaoQuality = 8;
    context->setVisOptions(options);
    // A reference to the context's own pointer, so the last check also reads whichever renderer
    // the context holds by then.
    const auto& renderer = context->impl().mainRenderer;
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->getSSAOQuality(), 8) << "the context gives its main renderer the SSAO pass";
    zyl::IImagePtr shot = context->screenShot(nullptr);
    ASSERT_TRUE(shot);
    // The top face, seen head-on with nothing around it, is not occluded;
    // the background is not touched.
    EXPECT_TRUE(Near(ImagePixel(*shot, 32, 32), Rgb({255, 0, 0}), 8)) << ImagePixel(*shot, 32, 32);
    EXPECT_EQ(ImagePixel(*shot, 0, 0), kClearBytes);

    options.ssaoQuality = 0;
    context->setVisOptions(options);
    // Switching the pass off reaches the renderer at once, without a frame in between.
    EXPECT_EQ(renderer->getSSAOQuality(), 0);
}
