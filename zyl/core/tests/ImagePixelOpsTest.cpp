/*
 * Checks the per-pixel work of ImageUtil: alpha classification, premultiplying, clearing, red and
 * blue exchange, averaging and halos. The tests build small images with known bytes, run one
 * operation and read the result back through lineData or Pixel, so the byte order in memory is
 * part of what they pin down. Refused calls are observed through a LogCapture, which must exist
 * before the call whose message it is to hold. One test compares processor time with wall time, so
 * other threads busy in the same process would disturb it.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include <sys/resource.h>

#include "IImage.h"
#include "ImageTestSupport.h"
#include "ImageUtil.h"
#include "LogCapture.h"

using namespace imagetest::names;

namespace {

// Builds a one-row image with one pixel per listed alpha. The colour bytes stay at 1, 2, 3, so a
// different hint can come from the alphas alone.
IImagePtr Alphas(std::initializer_list<int> alphas)
{
    std::vector<int> a(alphas);
    return imagetest::MakeImage(a.size(), 1, IImage::RGBA, [&](uint64_t x, uint64_t) {
        return Px{1, 2, 3, static_cast<unsigned char>(a[x])};
    });
}

TEST(ImagePixelOps, AlphaHintClassifiesTheAlphas)
{
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(Alphas({0, 255, 0})), ImageUtil::AlphaBinary);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(Alphas({0, 255, 128})), ImageUtil::AlphaPartial);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(Alphas({255, 255})), ImageUtil::AlphaOpaque);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(Alphas({0, 0})), ImageUtil::AlphaTransparent);
    // Nothing is written into the two DXT images, so their hints are expected from the format. The
    // RGBA image after them has no rows: with no pixel to look at, the answer is AlphaTransparent.
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(ImageUtil::CreateImage(4, 4, IImage::DXT5, 1)), ImageUtil::AlphaUnknown);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(ImageUtil::CreateImage(4, 4, IImage::DXT1, 1)), ImageUtil::AlphaOpaque);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(ImageUtil::CreateImage(4, 0, IImage::RGBA, 1)), ImageUtil::AlphaTransparent);
}

TEST(ImagePixelOps, PreMultiplyAlphaScalesColoursOnEveryLevel)
{
    IImagePtr image = ImageUtil::CreateImage(2, 2, IImage::RGBA, 2);
    // The lowest byte of the packed value lands in byte 0. Alpha is written 128u because shifting
    // a signed 128 by 24 would overflow int.
    ImageUtil::Clear(image, uint32_t(200 | 100 << 8 | 50 << 16 | 128u << 24));
    ImageUtil util;
    util.PreMultiplyAlpha(image);
    for (uint64_t level = 0; level < 2; ++level) {
        // Level 1 is a single pixel, so row 0 exists on both levels. With alpha 128, 200 becomes
        // 200 * 128 / 255 = 100.4, stored as 100; alpha itself stays.
        const unsigned char* p = image->lineData(0, level);
        EXPECT_EQ((Px{p[0], p[1], p[2], p[3]}), (Px{100, 50, 25, 128}));
    }
}

TEST(ImagePixelOps, ClearChecksTheFormat)
{
    zyltest::LogCapture capture;
    IImagePtr rgba = imagetest::MakeImage(2, 2, IImage::RGBA, [](uint64_t, uint64_t) { return Px{1, 2, 3, 4}; });
    const auto before = imagetest::Bytes(*rgba);
    // A float value does not fit an RGBA image: the bytes must stay as they were and a warning is
    // logged. The null image below gives the second of the two expected warnings.
    ImageUtil::Clear(rgba, 1.5f);
    EXPECT_EQ(imagetest::Bytes(*rgba), before);
    ImageUtil::Clear(IImagePtr(), 0u);
    int warnings = 0;
    for (const auto& e : capture.events())
        warnings += e.message == "Clear image failed. Image is null or has inappropriate format";
    EXPECT_EQ(warnings, 2);

    IImagePtr f = ImageUtil::CreateImage(3, 3, IImage::Float32, 2);
    ImageUtil::Clear(f, 2.5f);
    float v;
    // Level 1 of a 3x3 image is 1x1, so this reads its one value and shows that the clear went
    // past level 0.
    std::memcpy(&v, f->lineData(0, 1), 4);
    EXPECT_EQ(v, 2.5f);
}

TEST(ImagePixelOps, ClearAlphaReachesAllLevels)
{
    IImagePtr image = ImageUtil::CreateImage(4, 4, IImage::BGRA, 2);
    ImageUtil::Clear(image, 0x00112233u);
    ImageUtil::ClearAlpha(image, 255);
    // Row 1 of the 2x2 level plus 4 bytes is its last pixel. 0x00112233 lies in memory as 33 22 11
    // 00, and ClearAlpha may change just the fourth byte.
    const unsigned char* p = image->lineData(1, 1) + 4;
    EXPECT_EQ((Px{p[0], p[1], p[2], p[3]}), (Px{0x33, 0x22, 0x11, 255}));

    // Capturing starts here, so the single expected event belongs to the DXT1 call.
    zyltest::LogCapture capture;
    ImageUtil::ClearAlpha(ImageUtil::CreateImage(4, 4, IImage::DXT1, 1), 255);
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_EQ(capture.events()[0].message, "ClearAlpha failed: image is null or has inappropriate format");
}

TEST(ImagePixelOps, SwizzleExchangesRedAndBlueAndTheFormat)
{
    const IImagePtr src = ImageUtil::CreateImage(8, 4, IImage::RGBA, 3);
    ImageUtil::Clear(src, uint32_t(17 | 34 << 8 | 51 << 16 | 128u << 24));
    const IImageConstPtr swapped = ImageUtil::SwizzleRBChannels(src);
    EXPECT_EQ(swapped->format(), IImage::BGRA);
    EXPECT_EQ(swapped->mipLevels(), 3u);
    // The levels are 8x4, 4x2 and 2x1; reading the last one shows that the whole chain is swapped.
    const unsigned char* p = swapped->lineData(0, 2);
    EXPECT_EQ((Px{p[0], p[1], p[2], p[3]}), (Px{51, 34, 17, 128}));
    const IImageConstPtr back = ImageUtil::SwizzleRBChannels(swapped);
    EXPECT_EQ(back->format(), IImage::RGBA);
    // Two exchanges must restore the bytes of all levels, not just the sampled pixel.
    EXPECT_EQ(imagetest::Bytes(*back), imagetest::Bytes(*src));

    const IImageConstPtr dxt = ImageUtil::CreateImage(4, 4, IImage::DXT1, 1);
    // Compares pointers: a compressed image is handed back itself, without a copy.
    EXPECT_EQ(ImageUtil::SwizzleRBChannels(dxt), dxt);
}

// The process's CPU time (all its threads), in seconds.
double ProcessCpuSeconds()
{
    // Adds user and system time; the microsecond parts are divided by 1e6 to give seconds.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An icon's few rows are swapped by the calling thread alone: a team of
// threads costs more than the work, and each swap then waits for threads
// that a busy machine does not schedule at once (the view's icons took
// 8 ms each instead of a fraction of one). Other threads working during
// the swaps show as CPU time beyond the wall time.
TEST(ImagePixelOps, SwizzleOfAnIconStaysOnTheCallingThread)
{
    // hardware_concurrency may also return 0 when the count is unknown, which skips the test too.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: no other thread could take part";
    const IImagePtr icon = ImageUtil::CreateImage(32, 32, IImage::RGBA, 1);
    ImageUtil::Clear(icon, uint32_t(17 | 34 << 8 | 51 << 16 | 128u << 24));
    // Threads of earlier work settle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The CPU clock is read before the wall clock here and after it at the end, so the CPU span
    // encloses the wall span. The extra 0.01 s in the limit absorbs the difference.
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    IImageConstPtr swapped;
    for (int i = 0; i < 300; ++i)
        swapped = ImageUtil::SwizzleRBChannels(icon);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ProcessCpuSeconds() - cpu0;
    // One thread can use at most about the wall time. For 0.1 s of wall time the limit is 0.135 s,
    // while two busy threads would use 0.2 s.
    EXPECT_LT(cpu, 1.25 * wall + 0.01) << "CPU " << cpu << " s in " << wall << " s";
    const unsigned char* p = swapped->lineData(31, 0);
    EXPECT_EQ((Px{p[0], p[1], p[2], p[3]}), (Px{51, 34, 17, 128}));
}

TEST(ImagePixelOps, AverageColour)
{
    // A DXT1 image gives a fixed grey; its blocks are not filled here.
    EXPECT_EQ(ImageUtil::AverageColor(ImageUtil::CreateImage(4, 4, IImage::DXT1, 1)),
              (zyl::Vec<4, unsigned>(180u, 180u, 180u, 255u)));
    // The mean of 0 and 255 is 127.5, which is truncated to 127 in all four channels.
    const IImagePtr two = imagetest::MakeImage(2, 1, IImage::RGBA, [](uint64_t x, uint64_t) {
        return x ? Px{255, 255, 255, 255} : Px{0, 0, 0, 0};
    });
    EXPECT_EQ(ImageUtil::AverageColor(two), (zyl::Vec<4, unsigned>(127u, 127u, 127u, 127u)));
    // The last level is averaged.
    IImagePtr levels = ImageUtil::CreateImage(4, 4, IImage::RGBA, 3);
    ImageUtil::Clear(levels, 0u);
    // Level 2 is 1x1, so these 4 bytes are all of it. Levels 0 and 1 stay zero and would pull the
    // result below 40 if they were counted.
    std::memset(levels->lineData(0, 2), 40, 4);
    EXPECT_EQ(ImageUtil::AverageColor(levels), (zyl::Vec<4, unsigned>(40u, 40u, 40u, 40u)));
}

TEST(ImagePixelOps, HaloRingsASinglePixel)
{
    const IImagePtr clear = ImageUtil::CreateImage(5, 5, IImage::BGRA, 1);
    ImageUtil::Clear(clear, 0u);
    const zyl::Color4B colour(200, 100, 50, 0);
    const IImagePtr none = ImageUtil::CreateHalo(clear, 1, colour, IImage::BGRA);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(none), ImageUtil::AlphaTransparent);

    IImagePtr dot = ImageUtil::CreateImage(5, 5, IImage::BGRA, 1);
    ImageUtil::Clear(dot, 0u);
    // Row 2 plus 8 bytes is pixel (2, 2), the centre.
    std::memset(dot->lineData(2, 0) + 8, 255, 4);
    const IImagePtr halo = ImageUtil::CreateHalo(dot, 1, colour, IImage::BGRA);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const unsigned char* p = imagetest::Pixel(*halo, x, y);
            const int dx = std::abs(x - 2), dy = std::abs(y - 2);
            if (dx == 0 && dy == 0) {
                EXPECT_EQ(p[3], 255);
            } else if (dx <= 1 && dy <= 1) {
                // The ring takes the halo colour in BGRA order. Direct neighbours get alpha 255,
                // diagonal ones 255 * 0.7071 = 180.3, cut to 180.
                EXPECT_EQ((Px{p[0], p[1], p[2]}), (Px{50, 100, 200})) << x << "," << y;
                EXPECT_EQ(p[3], dx + dy == 1 ? 255 : static_cast<int>(255 * 0.70710677f)) << x << "," << y;
            } else {
                EXPECT_EQ(p[3], 0) << x << "," << y;
            }
        }
    // Two passes grow the ring by one more pixel with a fainter alpha.
    const IImagePtr wider = ImageUtil::CreateHalo(dot, 2, colour, IImage::RGBA);
    // Pixel (2, 0) is two steps from the dot, where the alpha has dropped to 127. The output is
    // RGBA this time, so byte 0 below is the red 200.
    EXPECT_EQ(imagetest::Pixel(*wider, 2, 0)[3], 127);
    EXPECT_EQ(imagetest::Pixel(*wider, 2, 1)[0], 200);
    EXPECT_FALSE(ImageUtil::CreateHalo(IImageConstPtr(), 1, colour, IImage::RGBA));
}

} // namespace
