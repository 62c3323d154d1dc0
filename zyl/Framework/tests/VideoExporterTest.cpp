// Recordings written to real files and read back with ffprobe and ffmpeg:
// codec, size, frame rate and frame count, the picture the right way up in
// the right colours, the time stamps, and every error code a recording can
// reach from the outside.
#include "Widgets/Video/CompressorDetails.h"
#include "Widgets/Video/FrameClock.h"
#include "Widgets/Video/VideoExporter.h"
#include "Widgets/Video/WMVDetails.h"

#include "IImage.h"
#include "LogCapture.h"
#include "ImageUtil.h"
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

using namespace std::chrono;
using plenviatest::HaveProgram;
using plenviatest::RunProgram;
using plenviatest::ScratchFolder;
using zyl::FrameClock;
using zyl::VideoExporter;

namespace {

#define REQUIRE_FFPROBE()                                                  \
    do {                                                                   \
        if (!HaveProgram("ffprobe") || !HaveProgram("ffmpeg"))             \
            GTEST_SKIP() << "ffprobe and ffmpeg (package ffmpeg) missing"; \
    } while (0)

// What ffprobe says of a file's video stream, after decoding every frame.
struct Probe {
    std::string codec, rate;
    int width = 0, height = 0, frames = -1;
    double duration = -1.0, bitRate = -1.0; // seconds; bits per second of the header
};

Probe ProbeFile(const ScratchFolder& folder, const std::string& file)
{
    const std::string out = folder.file("probe.txt");
    std::filesystem::remove(out);
    const int rc = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                               "stream=codec_name,width,height,r_frame_rate,nb_read_frames,duration,bit_rate", "-of",
                               "default=noprint_wrappers=1", "-o", out, file});
    Probe p;
    if (rc != 0)
        return p;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "codec_name")
            p.codec = value;
        else if (key == "r_frame_rate")
            p.rate = value;
        else if (key == "width")
            p.width = std::stoi(value);
        else if (key == "height")
            p.height = std::stoi(value);
        else if (key == "nb_read_frames")
            p.frames = std::stoi(value);
        else if (key == "duration" && value != "N/A")
            p.duration = std::stod(value);
        else if (key == "bit_rate" && value != "N/A")
            p.bitRate = std::stod(value);
    }
    return p;
}

// The first frame decoded by ffmpeg as RGB bytes, rows top first.
std::vector<uint8_t> FirstFrameRgb(const ScratchFolder& folder, const std::string& file)
{
    const std::string out = folder.file("frame.rgb");
    std::filesystem::remove(out);
    if (RunProgram({"ffmpeg", "-v", "error", "-i", file, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-y",
                    out}) != 0)
        return {};
    std::ifstream in(out, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The pts of the packets that carry a picture (empty filler chunks left out).
std::vector<int64_t> PicturePacketTimes(const ScratchFolder& folder, const std::string& file)
{
    const std::string out = folder.file("packets.txt");
    std::filesystem::remove(out);
    std::vector<int64_t> times;
    if (RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts,size", "-of",
                    "csv=p=0", "-o", out, file}) != 0)
        return times;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        if (std::stoll(line.substr(comma + 1)) > 0)
            times.push_back(std::stoll(line.substr(0, comma)));
    }
    return times;
}

struct VideoRgb {
    int r, g, b;
};
VideoRgb PixelAt(const std::vector<uint8_t>& rgb, int width, int x, int y)
{
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}
bool Near(const VideoRgb& a, const VideoRgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Red above, blue below; the classic faults (rows upside down, red and blue
// swapped) both show.
zyl::IImagePtr RedOverBlue(int width, int height, zyl::IImage::Format format = zyl::IImage::RGBA)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(uint64_t(width), uint64_t(height), format, 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->lineData(uint64_t(y), 0);
        for (int x = 0; x < width; ++x) {
            const bool top = y < height / 2;
            uint8_t* p = row + size_t(x) * 4;
            const uint8_t red = top ? 255 : 0, blue = top ? 0 : 255;
            p[0] = format == zyl::IImage::RGBA ? red : blue;
            p[1] = 0;
            p[2] = format == zyl::IImage::RGBA ? blue : red;
            p[3] = 255;
        }
    }
    return image;
}

const VideoExporter::Encoder* FindEncoder(const VideoExporter& exporter, const std::string& codecName)
{
    for (const auto& e : exporter.getAvailableEncoders())
        if (e.getDetails()->getCodecName() == codecName)
            return &e;
    return nullptr;
}

// Short waits of the push source, so that failure cases end quickly.
zyl::D3D10PushSource::Waits VideoShortWaits()
{
    zyl::D3D10PushSource::Waits w;
    w.startGate = milliseconds(200);
    w.frameLock = milliseconds(200);
    w.frameReady = milliseconds(200);
    w.slotFree = milliseconds(200);
    return w;
}

// Whether a new file can be made in the folder (access() answers yes to
// root for any folder).
bool CanCreateFileIn(const std::string& folder)
{
    std::string name = folder + "/probe-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.c_str());
    return true;
}

bool Record(VideoExporter& exporter, const VideoExporter::Encoder* encoder, int width, int height, double fps,
            int frames, const std::string& file, const zyl::IImage& image)
{
    const std::wstring name(file.begin(), file.end());
    if (!exporter.startOfflineRecording(width, height, encoder, name, fps))
        return false;
    for (int i = 0; i < frames; ++i)
        if (!exporter.sendImage(image))
            return false;
    return exporter.stopRecording();
}

} // namespace

// --- Time stamps

TEST(VideoFrameClock, FrameDurationIsTheTruncatedMillisecondsOfAValidRate)
{
    const std::pair<double, int> cases[] = {{25.0, 40},  {30.0, 33}, {10.0, 100}, {0.1, 10000}, {1000.0, 1},
                                            {29.97, 33}, {0.0, 0},   {-25.0, 0},  {1000.5, 0},  {NAN, 0}};
    for (const auto& [fps, ms] : cases)
        EXPECT_EQ(FrameClock::FrameDurationOf(fps), ms) << fps;
}

// A rate is kept as the fraction a user means: whole rates as they are,
// the television rates as N x 1000 / 1001.
TEST(VideoFrameClock, RatesAreExactFractions)
{
    struct Case {
        double fps;
        int num, den;
    } cases[] = {
        {25.0, 25, 1},        {12.0, 12, 1},         {30.0, 30, 1},        {10.0, 10, 1},
        {29.97, 30000, 1001}, {23.976, 24000, 1001}, {23.98, 24000, 1001}, {59.94, 60000, 1001},
        {12.5, 25, 2},        {0.1, 1, 10},          {14.99, 1499, 100},   {1000.0, 1000, 1},
        {0.0, 0, 1},          {-25.0, 0, 1},         {1000.5, 0, 1},       {NAN, 0, 1},
    };
    for (const Case& c : cases) {
        const FrameClock::Rate rate = FrameClock::RateOf(c.fps);
        EXPECT_EQ(rate.num, c.num) << c.fps;
        EXPECT_EQ(rate.den, c.den) << c.fps;
        EXPECT_EQ(rate.valid(), c.num > 0) << c.fps;
    }
}

// A stamp is its step's exact time to the millisecond, and gives the step
// back, for steps of every rate up to 1000 per second.
TEST(VideoFrameClock, StampsGiveTheirFrameStepBack)
{
    for (double fps : {0.1, 7.0, 12.0, 23.976, 29.97, 30.0, 59.94, 144.0, 999.0, 1000.0}) {
        const FrameClock::Rate rate = FrameClock::RateOf(fps);
        for (int64_t index : {0, 1, 2, 3, 7, 1000, 89999, 1000000, 123456789}) {
            const int64_t stamp = FrameClock::StampOf(rate, index);
            EXPECT_NEAR(double(stamp), double(index) * 1000.0 / rate.framesPerSecond(), 0.5) << fps << " #" << index;
            EXPECT_EQ(FrameClock::FrameIndexOf(rate, stamp), index) << fps << " #" << index;
        }
    }
}

TEST(VideoFrameClock, OfflineAndLiveStamps)
{
    struct Case {
        const char* label;
        double fps;
        bool live;
        std::vector<int64_t> now;      // wall clock of each frame (live)
        std::vector<int64_t> expected; // -1: dropped
    };
    const Case cases[] = {
        {"25 fps", 25.0, false, {0, 0, 0, 0}, {0, 40, 80, 120}},
        {"30 fps", 30.0, false, {0, 0, 0, 0}, {0, 33, 67, 100}},
        {"12 fps", 12.0, false, {0, 0, 0, 0, 0}, {0, 83, 167, 250, 333}},
        {"29.97 fps", 29.97, false, {0, 0, 0, 0}, {0, 33, 67, 100}},
        {"offline ignores the clock", 25.0, false, {500, 10, 9000}, {0, 40, 80}},
        {"live", 25.0, true, {0, 10, 45, 130}, {0, -1, 40, 120}},
        {"live from a later start", 25.0, true, {1000, 1041, 1079, 1081}, {0, 40, -1, 80}},
        {"live at 12 fps", 12.0, true, {0, 80, 90, 260, 400}, {0, -1, 83, 250, 333}},
    };
    for (const Case& c : cases) {
        FrameClock clock(FrameClock::RateOf(c.fps), c.live);
        for (size_t i = 0; i < c.now.size(); ++i) {
            int64_t stamp = -1;
            const bool kept = clock.stamp(c.now[i], stamp);
            EXPECT_EQ(kept ? stamp : -1, c.expected[i]) << c.label << ", frame " << i;
        }
    }
}

// --- Files read back

TEST(VideoExporter, FilesOfEachKindReadBackWithTheirCodecSizeRateAndFrames)
{
    REQUIRE_FFPROBE();
    struct Case {
        const char* label;
        std::string codecName; // "" uncompressed
        int width, height;
        double fps;
        int frames;
        const char* codec;
        int expectedWidth, expectedHeight;
        const char* rate;
        int tolerance; // lossy codecs change colours a little
    };
    const Case cases[] = {
        {"uncompressed", "", 64, 48, 25.0, 50, "rawvideo", 64, 48, "25/1", 0},
        {"Windows Media (sizes in multiples of 4)", "wmv2", 66, 48, 10.0, 20, "wmv2", 64, 48, "10/1", 40},
        {"FFV1", "ffv1", 64, 48, 25.0, 30, "ffv1", 64, 48, "25/1", 0},
    };
    ScratchFolder folder("video-files");
    VideoExporter exporter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const VideoExporter::Encoder* encoder = FindEncoder(exporter, c.codecName);
        ASSERT_NE(encoder, nullptr);
        const std::string file =
            folder.file(std::string("v-") + c.codec + "." +
                        std::string(encoder->getDefaultExtension().begin(), encoder->getDefaultExtension().end()));
        zyl::IImagePtr image = RedOverBlue(c.width, c.height);
        ASSERT_TRUE(Record(exporter, encoder, c.width, c.height, c.fps, c.frames, file, *image))
            << "error " << exporter.getError();
        EXPECT_EQ(exporter.getError(), VideoExporter::ErrorNone);

        const Probe p = ProbeFile(folder, file);
        EXPECT_EQ(p.codec, c.codec);
        EXPECT_EQ(p.width, c.expectedWidth);
        EXPECT_EQ(p.height, c.expectedHeight);
        EXPECT_EQ(p.rate, c.rate);
        EXPECT_EQ(p.frames, c.frames);

        const std::vector<uint8_t> rgb = FirstFrameRgb(folder, file);
        ASSERT_EQ(rgb.size(), size_t(p.width) * size_t(p.height) * 3);
        const int w = p.width, h = p.height;
        for (int x : {1, w / 2, w - 2}) {
            const VideoRgb top = PixelAt(rgb, w, x, 2), bottom = PixelAt(rgb, w, x, h - 3);
            EXPECT_TRUE(Near(top, {255, 0, 0}, c.tolerance))
                << "top at " << x << ": " << top.r << "," << top.g << "," << top.b;
            EXPECT_TRUE(Near(bottom, {0, 0, 255}, c.tolerance))
                << "bottom at " << x << ": " << bottom.r << "," << bottom.g << "," << bottom.b;
        }
    }
}

// The file's frame rate is the one asked for, as an exact fraction, and its
// duration is its frames' steps of that rate (not of a frame duration cut
// to whole milliseconds: 12 frames per second once became 1000/83).
TEST(VideoExporter, RecordingsKeepTheExactFrameRate)
{
    REQUIRE_FFPROBE();
    struct Case {
        double fps;
        const char* rate;
        double seconds; // per frame
    } cases[] = {
        {12.0, "12/1", 1.0 / 12.0},
        {30.0, "30/1", 1.0 / 30.0},
        {29.97, "30000/1001", 1001.0 / 30000.0},
        {25.0, "25/1", 1.0 / 25.0},
    };
    ScratchFolder folder("video-rates");
    VideoExporter exporter;
    zyl::IImagePtr image = RedOverBlue(32, 24);
    const int frames = 36;
    for (const std::string codecName : {"", "ffv1", "wmv2"}) {
        const VideoExporter::Encoder* encoder = FindEncoder(exporter, codecName);
        ASSERT_NE(encoder, nullptr);
        const bool asf = codecName == "wmv2";
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (codecName.empty() ? "uncompressed" : codecName) << " at " << c.fps);
            const std::string file =
                folder.file("rate-" + codecName + "-" + std::to_string(c.fps) + (asf ? ".wmv" : ".avi"));
            ASSERT_TRUE(Record(exporter, encoder, 32, 24, c.fps, frames, file, *image)) << exporter.getError();
            const Probe p = ProbeFile(folder, file);
            EXPECT_EQ(p.rate, c.rate);
            EXPECT_EQ(p.frames, frames);
            // ASF counts time in whole milliseconds.
            EXPECT_NEAR(p.duration, frames * c.seconds, asf ? 1e-3 : 1e-4);
            // Every frame on its own step: the packets' times count the
            // steps (in milliseconds in ASF, in steps in AVI).
            const std::vector<int64_t> times = PicturePacketTimes(folder, file);
            ASSERT_EQ(times.size(), size_t(frames));
            for (int i = 0; i < frames; ++i)
                EXPECT_EQ(times[size_t(i)], asf ? std::llround(i * c.seconds * 1000.0) : i) << "frame " << i;
        }
    }
}

// Frames in memory may come blue first too.
TEST(VideoExporter, BlueFirstImagesAreWrittenInTheirColours)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-bgra");
    VideoExporter exporter;
    const std::string file = folder.file("bgra.avi");
    zyl::IImagePtr image = RedOverBlue(32, 16, zyl::IImage::BGRA);
    ASSERT_TRUE(Record(exporter, &exporter.getAvailableEncoders()[0], 32, 16, 25.0, 3, file, *image));
    const std::vector<uint8_t> rgb = FirstFrameRgb(folder, file);
    ASSERT_EQ(rgb.size(), size_t(32 * 16 * 3));
    EXPECT_TRUE(Near(PixelAt(rgb, 32, 16, 1), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(PixelAt(rgb, 32, 16, 14), {0, 0, 255}, 0));
}

TEST(VideoExporter, SizesAreFittedToTheEncoder)
{
    REQUIRE_FFPROBE();
    struct Case {
        std::string codecName;
        int expectedWidth, expectedHeight;
    };
    ScratchFolder folder("video-sizes");
    VideoExporter exporter;
    zyl::IImagePtr image = RedOverBlue(1001, 563);
    for (const Case& c : {Case{"", 1001, 563}, Case{"wmv2", 1000, 560}}) {
        SCOPED_TRACE(c.codecName);
        const VideoExporter::Encoder* encoder = FindEncoder(exporter, c.codecName);
        ASSERT_NE(encoder, nullptr);
        const std::string file = folder.file("size-" + c.codecName + ".video");
        ASSERT_TRUE(Record(exporter, encoder, 1001, 563, 25.0, 2, file, *image)) << exporter.getError();
        const Probe p = ProbeFile(folder, file);
        EXPECT_EQ(p.width, c.expectedWidth);
        EXPECT_EQ(p.height, c.expectedHeight);
        EXPECT_EQ(p.frames, 2);
    }
}

// Live frames land on whole steps of the wall clock from the first frame;
// an early one is dropped, a late one leaves its skipped step empty.
TEST(VideoExporter, ALiveRecordingStampsByTheWallClock)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-live");
    VideoExporter exporter;
    const double seconds[] = {100.0, 100.010, 100.045, 100.130};
    size_t next = 0;
    exporter.setClock([&] { return seconds[next]; });
    const std::string file = folder.file("live.avi");
    zyl::IImagePtr image = RedOverBlue(16, 16);
    ASSERT_TRUE(exporter.startLiveRecording(16, 16, &exporter.getAvailableEncoders()[0],
                                            std::wstring(file.begin(), file.end()), 25.0));
    for (next = 0; next < 4; ++next)
        EXPECT_TRUE(exporter.sendImage(*image)) << "a dropped frame is no error";
    ASSERT_TRUE(exporter.stopRecording()) << exporter.getError();
    EXPECT_EQ(PicturePacketTimes(folder, file), (std::vector<int64_t>{0, 1, 3})) << "0, 40 and 120 ms at 40 ms a step";
}

// --- Encoder settings in the files

namespace {

// Pictures with detail everywhere that moves from frame to frame (a
// pattern of noise over gradients), so that an encoder's settings show in
// the size of what it writes.
std::vector<zyl::IImagePtr> DetailedFrames(int width, int height, int count)
{
    std::vector<zyl::IImagePtr> frames;
    uint32_t seed = 12345;
    for (int f = 0; f < count; ++f) {
        zyl::IImagePtr image = zyl::ImageUtil::CreateImage(uint64_t(width), uint64_t(height), zyl::IImage::RGBA, 1);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = image->lineData(uint64_t(y), 0);
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int noise = int(seed >> 28);
                row[x * 4 + 0] = uint8_t((x * 2 + f * 5 + noise) & 255);
                row[x * 4 + 1] = uint8_t((y * 3 + noise * 2) & 255);
                row[x * 4 + 2] = uint8_t(((x ^ y) + f * 9) & 255);
                row[x * 4 + 3] = 255;
            }
        }
        frames.push_back(image);
    }
    return frames;
}

// Records the frames and answers the bits per second of the file's video
// (its size over its duration).
double RecordedBitRate(VideoExporter& exporter, const VideoExporter::Encoder* encoder,
                       const std::vector<zyl::IImagePtr>& frames, double fps, const std::string& file)
{
    const int w = int(frames[0]->width()), h = int(frames[0]->height());
    bool ok = exporter.startOfflineRecording(w, h, encoder, std::wstring(file.begin(), file.end()), fps);
    for (size_t i = 0; ok && i < frames.size(); ++i)
        ok = exporter.sendImage(*frames[i]);
    if (!exporter.stopRecording() || !ok)
        return -1;
    return double(std::filesystem::file_size(file)) * 8.0 / (double(frames.size()) / fps);
}

// The mean absolute difference of the first decoded frame from a picture.
double FirstFrameError(const ScratchFolder& folder, const std::string& file, const zyl::IImage& picture)
{
    const std::vector<uint8_t> rgb = FirstFrameRgb(folder, file);
    const int w = int(picture.width()), h = int(picture.height());
    if (rgb.size() != size_t(w) * size_t(h) * 3)
        return 1e9;
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = picture.lineData(uint64_t(y), 0);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]) - int(row[x * 4 + c]));
    }
    return sum / (double(w) * h * 3);
}

} // namespace

// Whether a file's bit rate is the one asked for, as closely as the
// encoders' rate control keeps it (ffmpeg's own runs of these encoders on
// such pictures land within the same bounds).
void ExpectBitRate(double measured, int kbits)
{
    EXPECT_GT(measured, kbits * 1000.0 * 0.6) << measured / 1000 << " kbit/s for " << kbits;
    EXPECT_LT(measured, kbits * 1000.0 * 1.5) << measured / 1000 << " kbit/s for " << kbits;
}

// The bit rate set in "WMV Video Properties" is the one the file gets.
TEST(VideoExporter, WindowsMediaIsWrittenAtItsBitRate)
{
    REQUIRE_FFPROBE();
    zyl::WMVDetails::ForgetAcceptedSettings();
    ScratchFolder folder("video-wmvrate");
    const auto frames = DetailedFrames(320, 240, 50);
    std::map<int, double> measured;
    for (int kbits : {800, 3000}) {
        VideoExporter exporter;
        const VideoExporter::Encoder* wmv = FindEncoder(exporter, "wmv2");
        ASSERT_NE(wmv, nullptr);
        auto* details = dynamic_cast<zyl::WMVDetails*>(wmv->getDetails().get());
        ASSERT_NE(details, nullptr);
        details->setBitRate(kbits * 1000);
        const std::string file = folder.file("rate" + std::to_string(kbits) + ".wmv");
        measured[kbits] = RecordedBitRate(exporter, wmv, frames, 10.0, file);
        ExpectBitRate(measured[kbits], kbits);
        EXPECT_EQ(ProbeFile(folder, file).codec, "wmv2");
    }
    EXPECT_GT(measured[3000], 2.0 * measured[800]);
}

// A lossy compressor's quality and bit rate change what it writes: better
// quality, larger files and closer pictures; a bit rate, files of that rate.
TEST(VideoExporter, CompressorsAreWrittenAtTheirQualityOrBitRate)
{
    REQUIRE_FFPROBE();
    zyl::CompressorDetails::ForgetAcceptedSettings();
    ScratchFolder folder("video-quality");
    const auto frames = DetailedFrames(320, 240, 50);
    VideoExporter exporter;
    for (const std::string name : {"mjpeg", "mpeg4"}) {
        SCOPED_TRACE(name);
        const VideoExporter::Encoder* encoder = FindEncoder(exporter, name);
        ASSERT_NE(encoder, nullptr);
        ASSERT_TRUE(encoder->hasPropertyPage());
        auto* details = dynamic_cast<zyl::CompressorDetails*>(encoder->getDetails().get());
        ASSERT_NE(details, nullptr);
        zyl::CompressorDetails::Settings s;
        std::map<int, double> size, error;
        for (int quality : {10, 95}) {
            s.mode = zyl::CompressorDetails::Mode::Quality;
            s.quality = quality;
            details->setSettings(s);
            const std::string file = folder.file(name + "-q" + std::to_string(quality) + ".avi");
            size[quality] = RecordedBitRate(exporter, encoder, frames, 10.0, file);
            ASSERT_GT(size[quality], 0) << exporter.getError();
            error[quality] = FirstFrameError(folder, file, *frames[0]);
        }
        EXPECT_GT(size[95], 2.0 * size[10]);
        EXPECT_LT(error[95], 0.8 * error[10]) << error[95] << " against " << error[10];
        std::map<int, double> rate;
        for (int kbits : {800, 3000}) {
            s.mode = zyl::CompressorDetails::Mode::BitRate;
            s.bitRate = kbits * 1000;
            details->setSettings(s);
            const std::string file = folder.file(name + "-r" + std::to_string(kbits) + ".avi");
            rate[kbits] = RecordedBitRate(exporter, encoder, frames, 10.0, file);
            ExpectBitRate(rate[kbits], kbits);
        }
        EXPECT_GT(rate[3000], 2.0 * rate[800]);
    }
}

// --- Errors

TEST(VideoExporter, ErrorCodesOfRecordingsThatCannotBeMade)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-errors");
    // A folder this process may not write into: its mode keeps out anyone
    // but root, and root is kept out of sysfs.
    const std::string locked = folder.file("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    const std::string unwritable = CanCreateFileIn(locked) ? "/sys" : locked;
    if (CanCreateFileIn(unwritable))
        GTEST_SKIP() << "no folder this process cannot write";

    VideoExporter exporter;
    const VideoExporter::Encoder* raw = &exporter.getAvailableEncoders()[0];
    struct Case {
        const char* label;
        const VideoExporter::Encoder* encoder;
        int width;
        double fps;
        std::string file;
        VideoExporter::ErrorCode expected;
    };
    const Case cases[] = {
        {"folder missing", raw, 16, 25.0, folder.file("missing/out.avi"), VideoExporter::ErrorStart},
        {"folder not writable", raw, 16, 25.0, unwritable + "/out.avi", VideoExporter::ErrorAccessDenied},
        {"frame rate 0", raw, 16, 0.0, folder.file("rate0.avi"), VideoExporter::ErrorSetup},
        {"frame rate above 1000", raw, 16, 1500.0, folder.file("rate1500.avi"), VideoExporter::ErrorSetup},
        {"negative frame rate", raw, 16, -25.0, folder.file("rateneg.avi"), VideoExporter::ErrorSetup},
        {"no width", raw, 0, 25.0, folder.file("w0.avi"), VideoExporter::ErrorSetup},
        {"no encoder", nullptr, 16, 25.0, folder.file("none.avi"), VideoExporter::ErrorSetup},
        {"empty name", raw, 16, 25.0, "", VideoExporter::ErrorFileOpen},
        {"name of a folder", raw, 16, 25.0, folder.path(), VideoExporter::ErrorFileOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(
            exporter.startOfflineRecording(c.width, 16, c.encoder, std::wstring(c.file.begin(), c.file.end()), c.fps));
        EXPECT_EQ(exporter.getError(), c.expected);
        zyl::IImagePtr image = RedOverBlue(16, 16);
        EXPECT_FALSE(exporter.sendImage(*image)) << "nothing runs";
        EXPECT_FALSE(exporter.stopRecording());
        EXPECT_EQ(exporter.getError(), c.expected) << "kept after the stop";
        if (c.file != folder.path()) {
            EXPECT_FALSE(std::filesystem::exists(c.file)) << "no file made";
        }
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    // Nothing was left behind in the scratch folder but the locked folder.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        entries += e.path() != locked;
    EXPECT_EQ(entries, 0);
}

// wmv2 takes even widths only: an encoder whose details do not round the
// size makes the start fail with code 3.
TEST(VideoExporter, AnOddWidthForWindowsMediaIsIncompatible)
{
    ScratchFolder folder("video-odd");
    VideoExporter exporter;
    const VideoExporter::Encoder* wmv = FindEncoder(exporter, "wmv2");
    ASSERT_NE(wmv, nullptr);
    wmv->getDetails()->setSizeAlignment(1);
    const std::string file = folder.file("odd.wmv");
    EXPECT_FALSE(exporter.startOfflineRecording(65, 48, wmv, std::wstring(file.begin(), file.end()), 25.0));
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorEncoderIncompatible);
    EXPECT_FALSE(exporter.stopRecording());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(VideoExporter, OneRecordingAtATime)
{
    ScratchFolder folder("video-once");
    VideoExporter exporter;
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorNone);
    EXPECT_FALSE(exporter.stopRecording()) << "nothing to stop";
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorNone);
    const std::string first = folder.file("first.avi"), second = folder.file("second.avi");
    const auto* raw = &exporter.getAvailableEncoders()[0];
    ASSERT_TRUE(exporter.startOfflineRecording(8, 8, raw, std::wstring(first.begin(), first.end()), 25.0));
    EXPECT_FALSE(exporter.startOfflineRecording(8, 8, raw, std::wstring(second.begin(), second.end()), 25.0));
    zyl::IImagePtr image = RedOverBlue(8, 8);
    EXPECT_TRUE(exporter.sendImage(*image)) << "the held recording runs on";
    EXPECT_TRUE(exporter.stopRecording());
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}

// The streaming side waits for the next frame only so long (here 200 ms):
// it gives up with code 6, the next frame is refused, the stop reports 6,
// and the file that was there before is left as it was.
TEST(VideoExporter, AStalledRecordingReportsCode6AndKeepsTheEarlierFile)
{
    ScratchFolder folder("video-stall");
    const std::string file = folder.file("kept.avi");
    std::ofstream(file) << "an earlier video";
    VideoExporter exporter;
    exporter.setStreamWaits(VideoShortWaits());
    ASSERT_TRUE(exporter.startOfflineRecording(8, 8, &exporter.getAvailableEncoders()[0],
                                               std::wstring(file.begin(), file.end()), 25.0));
    zyl::IImagePtr image = RedOverBlue(8, 8);
    EXPECT_TRUE(exporter.sendImage(*image));
    EXPECT_TRUE(exporter.sendImage(*image));
    std::this_thread::sleep_for(milliseconds(600));
    const auto begin = steady_clock::now();
    EXPECT_FALSE(exporter.sendImage(*image));
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorReceiveTimeout);
    EXPECT_FALSE(exporter.sendImage(*image)) << "not passed on any more";
    EXPECT_FALSE(exporter.stopRecording());
    EXPECT_LT(steady_clock::now() - begin, seconds(5)) << "nothing hangs";
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorReceiveTimeout);
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "an earlier video");
    const auto entries =
        std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary left behind";
}

TEST(VideoExporter, ARecordingReplacesAnEarlierFileWhenItSucceeds)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-replace");
    const std::string file = folder.file("replaced.avi");
    std::ofstream(file) << "an earlier video";
    VideoExporter exporter;
    zyl::IImagePtr image = RedOverBlue(8, 8);
    ASSERT_TRUE(Record(exporter, &exporter.getAvailableEncoders()[0], 8, 8, 25.0, 4, file, *image));
    EXPECT_EQ(ProbeFile(folder, file).frames, 4);
}

// A cancelled recording ends its stream and throws its file away: the
// earlier file stays as it was and nothing is left beside it.
TEST(VideoExporter, ACancelledRecordingKeepsTheEarlierFile)
{
    ScratchFolder folder("video-cancel");
    const std::string file = folder.file("kept.avi");
    std::ofstream(file) << "an earlier video";
    VideoExporter exporter;
    EXPECT_FALSE(exporter.cancelRecording()) << "nothing to cancel";
    ASSERT_TRUE(exporter.startOfflineRecording(16, 16, &exporter.getAvailableEncoders()[0],
                                               std::wstring(file.begin(), file.end()), 25.0));
    zyl::IImagePtr image = RedOverBlue(16, 16);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(exporter.sendImage(*image));
    EXPECT_TRUE(exporter.cancelRecording());
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorNone);
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "an earlier video");
    const auto entries =
        std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary left behind";
    // The exporter records again afterwards.
    ASSERT_TRUE(exporter.startOfflineRecording(16, 16, &exporter.getAvailableEncoders()[0],
                                               std::wstring(file.begin(), file.end()), 25.0));
    EXPECT_TRUE(exporter.sendImage(*image));
    EXPECT_TRUE(exporter.stopRecording());
}

// A stop whose wait for the end of the stream runs out (here at once)
// reports ErrorStopTimeout, although the stream then ends and the file could
// be finished: no cut-short file is reported as done, none is put in place.
TEST(VideoExporter, AStopThatTimedOutKeepsCode11)
{
    ScratchFolder folder("video-stop");
    const std::string file = folder.file("late.avi");
    VideoExporter exporter;
    zyl::D3D10PushSource::Waits waits;
    waits.streamEnd = milliseconds(0);
    exporter.setStreamWaits(waits);
    ASSERT_TRUE(exporter.startOfflineRecording(64, 48, &exporter.getAvailableEncoders()[0],
                                               std::wstring(file.begin(), file.end()), 25.0));
    zyl::IImagePtr image = RedOverBlue(64, 48);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(exporter.sendImage(*image));
    EXPECT_FALSE(exporter.stopRecording());
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorStopTimeout);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Every failing libav or file call writes one DEBUG line: the call's text,
// " returned " and libav's text of the error.
TEST(VideoExporter, AFailingCallIsLoggedWithItsCallAndTheErrorText)
{
    ScratchFolder folder("video-log");
    VideoExporter exporter;
    zyltest::LogCapture log(zyl::LogLevel::Debug);
    const std::string file = folder.file("missing/out.avi");
    EXPECT_FALSE(exporter.startOfflineRecording(16, 16, &exporter.getAvailableEncoders()[0],
                                                std::wstring(file.begin(), file.end()), 25.0));
    EXPECT_EQ(exporter.getError(), VideoExporter::ErrorStart);
    EXPECT_EQ(log.count("returned No such file or directory"), 1);
    EXPECT_TRUE(log.contains("file.open(\"" + file + "\") returned No such file or directory"));
    bool debug = false;
    for (const auto& e : log.events())
        debug = debug || e.level == zyl::LogLevel::Debug;
    EXPECT_TRUE(debug);
    EXPECT_FALSE(exporter.stopRecording());
}

// An encoder that takes sizes in multiples of 4 only (Microsoft Video 1):
// the alignments 1, 2, 4 are tried in order and the first it opens at wins.
TEST(VideoExporter, TheSizeIsNegotiatedWithTheEncoder)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-negotiate");
    VideoExporter exporter;
    auto details = std::make_shared<VideoExporter::Encoder::EncoderDetails>("msvideo1", "avi");
    if (!details->getDSInstance())
        GTEST_SKIP() << "no msvideo1 encoder in this libavcodec";
    details->setPixelFormat(AV_PIX_FMT_RGB555);
    const VideoExporter::Encoder encoder(L"Microsoft Video 1", L"avi", details);
    const std::string file = folder.file("negotiated.avi");
    zyl::IImagePtr image = RedOverBlue(1001, 563);
    ASSERT_TRUE(Record(exporter, &encoder, 1001, 563, 25.0, 2, file, *image)) << exporter.getError();
    const Probe p = ProbeFile(folder, file);
    EXPECT_EQ(p.codec, "msvideo1");
    EXPECT_EQ(p.width, 1000);
    EXPECT_EQ(p.height, 560);
    EXPECT_EQ(p.frames, 2);
}

// The exporter's end finishes a recording still running, as a stop does.
TEST(VideoExporter, DestroyingTheExporterFinishesItsRecording)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-end");
    const std::string file = folder.file("ended.avi");
    {
        VideoExporter exporter;
        ASSERT_TRUE(exporter.startOfflineRecording(8, 8, &exporter.getAvailableEncoders()[0],
                                                   std::wstring(file.begin(), file.end()), 25.0));
        zyl::IImagePtr image = RedOverBlue(8, 8);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(exporter.sendImage(*image));
    }
    EXPECT_EQ(ProbeFile(folder, file).frames, 3);
}

// A frame whose pixels cannot be had (no target; an image of a compressed
// format) stops the recording with code 4.
TEST(VideoExporter, AFrameWithoutPixelsGivesCode4)
{
    ScratchFolder folder("video-nopixels");
    VideoExporter exporter;
    const std::string file = folder.file("none.avi");
    for (int kind = 0; kind < 2; ++kind) {
        ASSERT_TRUE(exporter.startOfflineRecording(8, 8, &exporter.getAvailableEncoders()[0],
                                                   std::wstring(file.begin(), file.end()), 25.0));
        if (kind == 0) {
            EXPECT_FALSE(exporter.sendFrame(nullptr));
        } else {
            zyl::IImagePtr dxt = zyl::ImageUtil::CreateImage(8, 8, zyl::IImage::DXT1, 1);
            EXPECT_FALSE(exporter.sendImage(*dxt));
        }
        EXPECT_EQ(exporter.getError(), VideoExporter::ErrorOutOfGraphicsMemory) << kind;
        EXPECT_FALSE(exporter.stopRecording());
        EXPECT_EQ(exporter.getError(), VideoExporter::ErrorOutOfGraphicsMemory) << kind;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// A file name beyond ASCII is written under its UTF-8 name.
TEST(VideoExporter, AWideFileNameIsWrittenInUtf8)
{
    ScratchFolder folder("video-name");
    VideoExporter exporter;
    const std::wstring name =
        std::wstring(folder.path().begin(), folder.path().end()) + L"/Vid\u00e9o \u65e5\u672c.avi";
    ASSERT_TRUE(exporter.startOfflineRecording(8, 8, &exporter.getAvailableEncoders()[0], name, 25.0));
    zyl::IImagePtr image = RedOverBlue(8, 8);
    EXPECT_TRUE(exporter.sendImage(*image));
    ASSERT_TRUE(exporter.stopRecording());
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/Vid\xc3\xa9o \xe6\x97\xa5\xe6\x9c\xac.avi"));
}

// Windows Media video keeps a key frame at least every 5 s: 12 s at 10
// frames per second have key frames at most 50 frames apart.
TEST(VideoExporter, WindowsMediaKeyFramesAreAtMostFiveSecondsApart)
{
    REQUIRE_FFPROBE();
    ScratchFolder folder("video-keys");
    VideoExporter exporter;
    const VideoExporter::Encoder* wmv = FindEncoder(exporter, "wmv2");
    ASSERT_NE(wmv, nullptr);
    const std::string file = folder.file("keys.wmv");
    zyl::IImagePtr image = RedOverBlue(32, 32);
    ASSERT_TRUE(Record(exporter, wmv, 32, 32, 10.0, 120, file, *image)) << exporter.getError();
    const std::string out = folder.file("keys.txt");
    ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of",
                          "csv=p=0", "-o", out, file}),
              0);
    std::ifstream in(out);
    std::string line;
    std::vector<int> keys;
    for (int index = 0; std::getline(in, line); ++index)
        if (line.find('K') != std::string::npos)
            keys.push_back(index);
    // A still picture has no scene change: exactly every 5 s, not the
    // encoder's own default distance.
    EXPECT_EQ(keys, (std::vector<int>{0, 50, 100}));
}
