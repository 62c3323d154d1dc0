// Video frames of the graphics context: drawn off-screen at a fixed frame
// rate, handed to a capture sink, and a start that fails leaves the window
// mode as it was.
#include "ViewContextTestSupport.h"

#include "GrafoImageUtil.h"
#include "ICaptureFrame.h"
#include "IGraphicsContextRenderCallback.h"

using namespace viewtest;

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
        frames.push_back({current, image->width(), image->height(),
                          ImagePixel(*image, image->width() / 2, image->height() / 2)});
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
