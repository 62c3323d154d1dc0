// Real frames: the graphics context's video mode renders a scene off-screen
// and hands each frame to the exporter, which writes them into a file that
// ffprobe and ffmpeg read back (under Xvfb with Mesa's software renderer).
#include "ViewContextTestSupport.h"

#include "ICaptureFrame.h"
#include "RunProgram.h"
#include "ScratchFolder.h"
#include "Widgets/Video/VideoExporter.h"

#include <filesystem>
#include <fstream>

using namespace viewtest;
using zyl::VideoExporter;

namespace {

// Runs ffprobe on the first video stream and turns its key=value output into a map. Because of
// -count_frames the stream is really decoded, so nb_read_frames counts the frames that can be read
// back, not a number taken from the header. If ffprobe fails the map is empty, and a lookup with
// [] then yields an empty string that fails the caller's comparison.
std::map<std::string, std::string> ProbeStream(const plenviatest::ScratchFolder& folder, const std::string& file)
{
    const std::string out = folder.file("probe.txt");
    std::map<std::string, std::string> values;
    if (plenviatest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of",
                                 "default=noprint_wrappers=1", "-o", out, file}) != 0)
        return values;
    std::ifstream in(out);
    std::string line;
    // Splits at the first '=', so "r_frame_rate=25/1" is stored as "25/1" under "r_frame_rate"; a
    // line without '=' is skipped.
    while (std::getline(in, line))
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// The last frame (of frameBytes) decoded by ffmpeg, RGB bytes, rows top
// first.
std::vector<uint8_t> LastFrameRgb(const plenviatest::ScratchFolder& folder, const std::string& file, size_t frameBytes)
{
    const std::string out = folder.file("all.rgb");
    // The output name is the same for every call in a folder, so -y is needed: without it ffmpeg
    // would not overwrite the file of the previous codec.
    if (plenviatest::RunProgram(
            {"ffmpeg", "-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", out}) != 0)
        return {};
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only whole frames count. At 40 x 30 a frame is 3600 bytes, so ten frames give 36000 and the
    // last begins at 32400; an empty or cut-off output returns no bytes, which the caller's size
    // check catches.
    if (all.size() < frameBytes || all.size() % frameBytes != 0)
        return {};
    return std::vector<uint8_t>(all.end() - std::ptrdiff_t(frameBytes), all.end());
}

} // namespace

TEST(VideoExportViewContext, RenderedFramesAreWrittenAndReadBack)
{
    FRAME_REQUIRE_DEVICE();
    if (!plenviatest::HaveProgram("ffprobe") || !plenviatest::HaveProgram("ffmpeg"))
        GTEST_SKIP() << "ffprobe and ffmpeg (package ffmpeg) missing";
    plenviatest::ScratchFolder folder("video-view");
    auto context = MakeContext(64, 48);
    AutoPtr<GeometryNode> cube = AddCube(*context, vec3<float>(1, 0, 0));
    context->Render();

    auto exporter = std::make_shared<VideoExporter>();
    // The empty codec name selects the uncompressed encoder. Both choices are lossless, which is
    // why the pixels below can be compared exactly.
    for (const std::string& codecName : {std::string(), std::string("ffv1")}) {
        SCOPED_TRACE(codecName.empty() ? "uncompressed" : codecName);
        const VideoExporter::Encoder* encoder = nullptr;
        for (const auto& e : exporter->getAvailableEncoders())
            if (e.getDetails()->getCodecName() == codecName)
                encoder = &e;
        ASSERT_NE(encoder, nullptr);
        const std::string file = folder.file("view-" + (codecName.empty() ? std::string("raw") : codecName) + ".avi");
        // The recording must be running before the context starts to feed it, with the same size
        // and rate in both calls. The end goes in reverse: the context lets go first, then
        // stopRecording completes the file, and only then is it probed.
        ASSERT_TRUE(exporter->startOfflineRecording(40, 30, encoder, std::wstring(file.begin(), file.end()), 25.0));
        ASSERT_TRUE(context->startVideoExport(exporter, 40, 30, 25.0));
        for (int i = 0; i < 10; ++i)
            context->renderNextVideoFrame();
        EXPECT_EQ(exporter->getError(), VideoExporter::ErrorNone);
        context->stopVideoExport();
        ASSERT_TRUE(exporter->stopRecording()) << exporter->getError();

        auto stream = ProbeStream(folder, file);
        EXPECT_EQ(stream["codec_name"], codecName.empty() ? "rawvideo" : codecName);
        EXPECT_EQ(stream["width"], "40");
        EXPECT_EQ(stream["height"], "30");
        EXPECT_EQ(stream["r_frame_rate"], "25/1");
        EXPECT_EQ(stream["nb_read_frames"], "10");
        const std::vector<uint8_t> rgb = LastFrameRgb(folder, file, 40 * 30 * 3);
        ASSERT_EQ(rgb.size(), size_t(40 * 30 * 3));
        // Three bytes per pixel in rows of 40: pixel (20, 15) starts at (15 * 40 + 20) * 3 = 1860.
        auto pixel = [&](int x, int y) {
            const uint8_t* p = rgb.data() + (size_t(y) * 40 + size_t(x)) * 3;
            return Rgb{p[0], p[1], p[2]};
        };
        EXPECT_EQ(pixel(20, 15), Rgb({255, 0, 0})) << "the cube in the middle";
        EXPECT_EQ(pixel(0, 0), kClearBytes) << "the clear colour at the corner";
        EXPECT_EQ(pixel(39, 29), kClearBytes);
    }
    // The export ran at 40 x 30, yet the context's own device keeps its width of 64.
    EXPECT_EQ(context->DeviceWidth(), 64);
}

// A multisampled target is resolved when its pixels are taken; the pin
// hands them on as blue-green-red.
TEST(VideoExportViewContext, AMultisampledTargetIsResolvedIntoTheSample)
{
    FRAME_REQUIRE_DEVICE();
    zyl::D3D10PushSource::Waits waits;
    zyl::D3D10PushSource::D3D10ImageStream stream(40, false, waits);
    stream.setFrameSize(8, 6);
    for (int samples : {1, 4}) {
        SCOPED_TRACE(samples);
        AutoPtr<ATarget> target = FilledTarget(8, 6, vec4<float>(1.0f, 0.5f, 0.0f, 1.0f), samples);
        ASSERT_TRUE(target);
        const zyl::D3D10PushSource::TargetFrame frame(target.get());
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        bool rgba = false;
        ASSERT_TRUE(frame.copyInto(pixels, w, h, rgba));
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 6);
        EXPECT_TRUE(rgba);
        // Four bytes per pixel without row padding: 8 * 6 * 4 = 192.
        ASSERT_EQ(pixels.size(), size_t(8 * 6 * 4));
        EXPECT_EQ(pixels[0], 255);
        // Half intensity is 127.5 of 255, so either rounding is accepted.
        EXPECT_NEAR(pixels[1], 128, 1);
        EXPECT_EQ(pixels[2], 0);
    }
    AutoPtr<ATarget> target = FilledTarget(8, 6, vec4<float>(1.0f, 0.5f, 0.0f, 1.0f), 4);
    const zyl::D3D10PushSource::TargetFrame frame(target.get());
    // Both deliveries come before FillBuffer because this test has a single thread: nothing could
    // hand over a frame while FillBuffer waits.
    stream.deliverFrame(&frame, 0, false);
    stream.deliverFrame(nullptr, 0, true);
    zyl::D3D10PushSource::Sample sample;
    ASSERT_EQ(stream.FillBuffer(sample), zyl::D3D10PushSource::D3D10ImageStream::Fill::Ok);
    // The RGBA bytes 255, 128, 0 seen above arrive here as 0, 128, 255.
    EXPECT_EQ(sample.data[0], 0) << "blue first";
    EXPECT_NEAR(sample.data[1], 128, 1);
    EXPECT_EQ(sample.data[2], 255);
}
