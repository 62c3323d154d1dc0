// Video frames of the graphics context: drawn off-screen at a fixed frame
// rate, handed to a capture sink, and a start that fails leaves the window
// mode as it was.
#include "ViewContextTestSupport.h"

#include <chrono>
#include <set>
#include <thread>
#include <tuple>

#include "GrafoImageUtil.h"
#include "ICaptureFrame.h"
#include "ICamera.h"
#include "IGraphicsContextRenderCallback.h"
#include "ViewPoint.h"

using namespace viewtest;
using V3 = zyl::Vec<3, float>;

namespace {

// A video exporter's stand-in: keeps the time of each frame (the render
// callbacks tell it) with the frame's size and its middle pixel.
class RecordingSink : public zyl::ICaptureFrame, public zyl::IGraphicsContextRenderCallback {
public:
    struct Frame {
        double time;
        uint64_t width, height;
        Rgb middle;
    };
    void BeforeRenderWorld(double time, bool offscreen) override
    {
        current = time;
        allOffscreen = allOffscreen && offscreen;
    }
    void AfterRenderWorld(double, bool) override {}
    bool sendFrame(Grafo::Devices::ATarget* target) override
    {
        zyl::IImagePtr image = zyl::GrafoImageUtil::TextureReadBack(target);
        if (!image)
            return false;
        frames.push_back(
            {current, image->width(), image->height(), ImagePixel(*image, image->width() / 2, image->height() / 2)});
        return true;
    }
    double current = -1;
    bool allOffscreen = true;
    std::vector<Frame> frames;
};

} // namespace

TEST(GrafoGraphicsContext, ThreeVideoFramesAt25FpsAreTimed0And004And008)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 48);
    AutoPtr<GeometryNode> cube = AddCube(*context, vec3<float>(1, 0, 0));
    context->Render();
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(context->AddRenderCallback(sink.get()));

    ASSERT_TRUE(context->startVideoExport(sink, 40, 30, 25.0));
    EXPECT_EQ(context->DeviceWidth(), 40);
    EXPECT_EQ(context->DeviceHeight(), 30);
    EXPECT_EQ(context->GetFPS(), 25.0);
    for (int i = 0; i < 3; ++i)
        context->renderNextVideoFrame();
    // A window frame during export only shows the last window frame again.
    context->Render();

    ASSERT_EQ(sink->frames.size(), 3u);
    const double expected[] = {0.0, 0.04, 0.08};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sink->frames[i].time, expected[i], 1e-12) << "frame " << i;
        EXPECT_EQ(sink->frames[i].width, 40u);
        EXPECT_EQ(sink->frames[i].height, 30u);
        EXPECT_EQ(sink->frames[i].middle, Rgb({255, 0, 0})) << "frame " << i;
    }
    EXPECT_TRUE(sink->allOffscreen);

    context->stopVideoExport();
    EXPECT_EQ(context->DeviceWidth(), 64) << "back to the window target's size";
    EXPECT_EQ(context->DeviceHeight(), 48);
    context->RemoveRenderCallback(sink.get());
}

// A window frame is timed when it is drawn, also after the view stood
// still: the camera moves that the callbacks step by these times (a zoom's
// flight) would otherwise count the pause as part of their duration.
TEST(GrafoGraphicsContext, AWindowFrameIsTimedWhenItIsDrawn)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 48);
    AutoPtr<GeometryNode> cube = AddCube(*context, vec3<float>(1, 0, 0));
    RecordingSink times;
    ASSERT_TRUE(context->AddRenderCallback(&times));
    context->Render();
    const double first = times.current;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    context->Render();
    EXPECT_GE(times.current - first, 0.15) << "the second frame's time is that of the first frame's end";
    context->RemoveRenderCallback(&times);
}

TEST(GrafoGraphicsContext, AFailedVideoStartRestoresSizeAndFrameRate)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(64, 48);
    AutoPtr<GeometryNode> cube = AddCube(*context, vec3<float>(1, 0, 0));
    context->Render();
    const double fps = context->GetFPS();
    auto sink = std::make_shared<RecordingSink>();
    // No target of these sizes can be made (the largest is far beyond any
    // device's limit).
    for (auto [w, h] : {std::pair{0, 0}, {-5, 10}, {1 << 20, 1 << 20}}) {
        EXPECT_FALSE(context->startVideoExport(sink, w, h, 30.0)) << w << " x " << h;
        EXPECT_EQ(context->DeviceWidth(), 64) << w << " x " << h;
        EXPECT_EQ(context->DeviceHeight(), 48) << w << " x " << h;
        EXPECT_EQ(context->GetFPS(), fps) << w << " x " << h;
    }
    // Still in window mode: a video frame draws nothing, a window frame
    // draws as before.
    context->renderNextVideoFrame();
    EXPECT_TRUE(sink->frames.empty());
    zyl::IImagePtr shot = context->screenShot(nullptr);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 64u);
    EXPECT_EQ(ImagePixel(*shot, 32, 24), Rgb({255, 0, 0}));
}

namespace {

// Keeps the whole of each video frame it gets.
class ImageSink : public zyl::ICaptureFrame {
public:
    bool sendFrame(Grafo::Devices::ATarget* target) override
    {
        zyl::IImagePtr image = zyl::GrafoImageUtil::TextureReadBack(target);
        if (image)
            images.push_back(image);
        return bool(image);
    }
    std::vector<zyl::IImagePtr> images;
};

// Moves the camera before each frame's world, as a storyboard's playback
// does: both kinds of frame must fit their projection to where it stands.
class CameraMover : public zyl::IGraphicsContextRenderCallback {
public:
    explicit CameraMover(zyl::ICamera* camera) : m_camera(camera) {}
    void BeforeRenderWorld(double, bool) override
    {
        m_camera->SetViewPoint(zyl::ViewPoint<float>(V3(380, 300, 420), V3(520, 520, 0), V3(0, 0, 1)));
    }
    void AfterRenderWorld(double, bool) override {}

private:
    zyl::ICamera* m_camera;
};

} // namespace

TEST(GrafoGraphicsContext, AVideoFrameHasTheSamePixelsAsAWindowFrameOfTheSameCamera)
{
    FRAME_REQUIRE_DEVICE();
    const int width = 48, height = 36;
    auto context = MakeContext(width, height);
    AutoPtr<GeometryNode> red = AddCube(*context, vec3<float>(1, 0, 0));
    AutoPtr<GeometryNode> green = AddCube(*context, vec3<float>(0, 1, 0), 300, 420, 80);
    AutoPtr<GeometryNode> blue = AddCube(*context, vec3<float>(0, 0, 1), 560, 300, 140);
    CameraMover mover(context->Camera());
    ASSERT_TRUE(context->AddRenderCallback(&mover));

    context->Render();
    zyl::IImagePtr window = context->screenShot(nullptr);
    ASSERT_TRUE(window);
    auto sink = std::make_shared<ImageSink>();
    ASSERT_TRUE(context->startVideoExport(sink, width, height, 25.0));
    context->renderNextVideoFrame();
    context->stopVideoExport();
    context->RemoveRenderCallback(&mover);

    ASSERT_EQ(sink->images.size(), 1u);
    const zyl::IImage& video = *sink->images[0];
    ASSERT_EQ(window->width(), video.width());
    ASSERT_EQ(window->height(), video.height());
    std::set<std::tuple<int, int, int>> colours;
    int differing = 0;
    for (uint64_t y = 0; y < video.height(); ++y)
        for (uint64_t x = 0; x < video.width(); ++x) {
            const Rgb w = ImagePixel(*window, x, y), v = ImagePixel(video, x, y);
            colours.insert({w.r, w.g, w.b});
            if (!(w == v) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " differs";
        }
    EXPECT_EQ(differing, 0);
    // The picture is no blank: the clear colour, the red cube in the middle
    // and more.
    for (const Rgb& c : {kClearBytes, Rgb{255, 0, 0}})
        EXPECT_EQ(colours.count({c.r, c.g, c.b}), 1u) << c.r << " " << c.g << " " << c.b;
    EXPECT_GE(colours.size(), 3u);
}

// The window may change its size while a video is recorded (its layout
// settles while the export lets events through): every frame keeps the
// video's size and picture, and the window's new size counts once the
// export stops.
TEST(GrafoGraphicsContext, AWindowResizedDuringAVideoLeavesItsFramesAsTheFirst)
{
    FRAME_REQUIRE_DEVICE();
    auto context = MakeContext(48, 36);
    AutoPtr<GeometryNode> red = AddCube(*context, vec3<float>(1, 0, 0));
    AutoPtr<GeometryNode> green = AddCube(*context, vec3<float>(0, 1, 0), 300, 420, 80);
    CameraMover mover(context->Camera());
    ASSERT_TRUE(context->AddRenderCallback(&mover));
    context->Render();
    auto sink = std::make_shared<ImageSink>();
    ASSERT_TRUE(context->startVideoExport(sink, 40, 30, 25.0));
    context->renderNextVideoFrame();
    context->Resize(96, 24);
    EXPECT_EQ(context->DeviceWidth(), 40);
    EXPECT_EQ(context->DeviceHeight(), 30);
    context->renderNextVideoFrame();
    context->stopVideoExport();
    context->RemoveRenderCallback(&mover);
    EXPECT_EQ(context->DeviceWidth(), 96) << "the window's size once the export stops";
    EXPECT_EQ(context->DeviceHeight(), 24);

    ASSERT_EQ(sink->images.size(), 2u);
    const zyl::IImage& first = *sink->images[0];
    const zyl::IImage& second = *sink->images[1];
    ASSERT_EQ(second.width(), first.width());
    ASSERT_EQ(second.height(), first.height());
    int differing = 0;
    for (uint64_t y = 0; y < first.height(); ++y)
        for (uint64_t x = 0; x < first.width(); ++x)
            differing += ImagePixel(first, x, y) == ImagePixel(second, x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);
}
