/*
 * Tests how ImageUtil resizes, builds mipmap chains, converts formats and loads picture files. The
 * first half works on images made in memory, mostly by Gradient, and often compares pointers,
 * because returning the source itself when nothing has to change is part of the contract. The
 * loading tests share a fixture with a temporary folder: they write a file, with ImageMagick or
 * byte by byte, load it and check size, format and a few pixels. Failed loads are checked through
 * the text of the wexception they throw, failed conversions through a null result and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "IImage.h"
#include "ImageTestSupport.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "wexception.h"

using namespace imagetest::names;

namespace {

// Counts the events whose message contains the text, so wording around it does not matter. An
// event counts once even if the text occurs in it twice.
int CountMessages(const zyltest::LogCapture& capture, const std::string& text)
{
    int n = 0;
    for (const auto& e : capture.events())
        n += e.message.find(text) != std::string::npos;
    return n;
}

// Makes an image in which neighbouring pixels differ: byte 0 rises across, byte 1 rises down and
// byte 2 follows the diagonal. The bytes are set by position, so in BGRA the ramp across is blue.
IImagePtr Gradient(uint64_t w, uint64_t h, IImage::Format format = IImage::RGBA, unsigned char alpha = 255)
{
    return imagetest::MakeImage(w, h, format, [=](uint64_t x, uint64_t y) {
        // Dividing by w - 1 makes the last column reach 255: for w = 4 the values are 0, 85, 170,
        // 255. A side of 1 divides by 1 instead of 0.
        return Px{static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1)),
                  static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1)), static_cast<unsigned char>((x + y) % 256),
                  alpha};
    });
}

TEST(ImageResize, SameSizeReturnsTheSourceItself)
{
    const IImageConstPtr src = Gradient(12, 12);
    // Pointer equality: no copy may be made when the size already fits.
    EXPECT_EQ(ImageUtil::Resize(src, {12, 12}, false), src);
    EXPECT_FALSE(ImageUtil::Resize(IImageConstPtr(), {4, 4}, false));
}

TEST(ImageResize, HalvingIsTheRoundedMeanOfEachTwoByTwoGroup)
{
    // 16x16 takes the fast path; 12x12 and the alpha-weighted call the
    // general path. All three must give the 2 x 2 box mean.
    for (uint64_t side : {16u, 12u, 16u})
        for (bool weighted : {false, true}) {
            const IImagePtr src = imagetest::MakeImage(side, side, IImage::RGBA, [](uint64_t x, uint64_t y) {
                // At side 16 the first byte reaches 15 * 13 + 15 * 7 = 300 and wraps to 44. That
                // does no harm, since the expected mean is taken from the stored bytes. Alpha is
                // 255 throughout, so weighting by alpha must not change the result.
                return Px{static_cast<unsigned char>(x * 13 + y * 7), static_cast<unsigned char>(255 - x * 9),
                          static_cast<unsigned char>(y * 15), 255};
            });
            const IImageConstPtr out = ImageUtil::Resize(src, {side / 2, side / 2}, weighted);
            // The asserts end the test on a wrong size, before the loops below read pixels that
            // would not exist.
            ASSERT_EQ(out->width(), side / 2);
            ASSERT_EQ(out->mipLevels(), 1u);
            for (uint64_t y = 0; y < side / 2; ++y)
                for (uint64_t x = 0; x < side / 2; ++x)
                    for (int k = 0; k < 4; ++k) {
                        // The tolerance of 0.75 covers both ways of making a whole number. A sum
                        // of 403 is 100.75: rounding gives 101, truncating gives 100, and both
                        // pass.
                        const int sum = imagetest::Pixel(*src, 2 * x, 2 * y)[k] +
                                        imagetest::Pixel(*src, 2 * x + 1, 2 * y)[k] +
                                        imagetest::Pixel(*src, 2 * x, 2 * y + 1)[k] +
                                        imagetest::Pixel(*src, 2 * x + 1, 2 * y + 1)[k];
                        // The box path rounds, the bilinear path truncates.
                        EXPECT_NEAR(imagetest::Pixel(*out, x, y)[k], sum / 4.0, 0.75)
                            << side << " weighted " << weighted << " at " << x << "," << y << " byte " << k;
                    }
        }
}

TEST(ImageResize, UpscalingIsBilinearAndKeepsUniformColour)
{
    const IImagePtr uniform = imagetest::MakeImage(3, 5, IImage::BGRA, [](uint64_t, uint64_t) {
        return Px{10, 200, 77, 255};
    });
    // Neither side grows by a whole factor, so the samples fall at uneven positions. A uniform
    // colour comes out unchanged only if the weights of each sample add up to one.
    const IImageConstPtr big = ImageUtil::Resize(uniform, {17, 9}, false);
    for (uint64_t y = 0; y < 9; ++y)
        for (uint64_t x = 0; x < 17; ++x)
            EXPECT_EQ(0, std::memcmp(imagetest::Pixel(*big, x, y), imagetest::Pixel(*uniform, 0, 0), 4));

    // A horizontal ramp 0, 100 doubled: samples at 0.25 and 0.75 of the way.
    const IImagePtr ramp = imagetest::MakeImage(2, 1, IImage::RGBA, [](uint64_t x, uint64_t) {
        return Px{static_cast<unsigned char>(x * 100), 0, 0, 255};
    });
    const IImageConstPtr wide = ImageUtil::Resize(ramp, {4, 1}, false);
    // Output pixel x samples the source at (x + 0.5) / 2 - 0.5, which gives -0.25, 0.25, 0.75 and
    // 1.25. The outer two are held at the edge pixels, hence exactly 0 and 100.
    const int expected[4] = {0, 25, 75, 100};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(imagetest::Pixel(*wide, x, 0)[0], expected[x]) << x;
}

TEST(ImageResize, TransparentNeighboursDoNotBleedTheirColour)
{
    // The left column is opaque red and the right one fully transparent green. Weighted by alpha,
    // green counts for nothing and red stays 255, while alpha is the plain mean 127.5, cut to 127.
    // An unweighted mean would mix in half the green.
    const IImagePtr src = imagetest::MakeImage(2, 2, IImage::RGBA, [](uint64_t x, uint64_t) {
        return x == 0 ? Px{255, 0, 0, 255} : Px{0, 255, 0, 0};
    });
    const IImageConstPtr out = ImageUtil::Resize(src, {1, 1}, true);
    const unsigned char* p = imagetest::Pixel(*out, 0, 0);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 127);

    // With all alphas 0 the weights add up to 0 and there is no weighted mean. The result must
    // then be zero in all bytes, not the hidden colour 9.
    const IImagePtr clear = imagetest::MakeImage(2, 2, IImage::RGBA, [](uint64_t, uint64_t) { return Px{9, 9, 9, 0}; });
    const IImageConstPtr zero = ImageUtil::Resize(clear, {1, 1}, true);
    EXPECT_EQ((Px{imagetest::Pixel(*zero, 0, 0)[0], imagetest::Pixel(*zero, 0, 0)[1], imagetest::Pixel(*zero, 0, 0)[2],
                  imagetest::Pixel(*zero, 0, 0)[3]}),
              (Px{0, 0, 0, 0}));
}

TEST(ImageResize, Float32IsInterpolated)
{
    IImagePtr f = ImageUtil::CreateImage(2, 2, IImage::Float32, 1);
    // Stored row by row, two to a row. Reduced to one pixel they give (0 + 4 + 8 + 12) / 4 = 6.
    // memcpy moves the floats because the image hands out bytes.
    const float values[4] = {0.0f, 4.0f, 8.0f, 12.0f};
    for (int i = 0; i < 4; ++i)
        std::memcpy(f->lineData(i / 2, 0) + 4 * (i % 2), &values[i], 4);
    const IImageConstPtr out = ImageUtil::Resize(f, {1, 1}, false);
    float v;
    std::memcpy(&v, out->lineData(0, 0), 4);
    EXPECT_FLOAT_EQ(v, 6.0f);
}

TEST(ImageAdjust, SidesBecomePowersOfTwoOfAtLeastFour)
{
    // The sides are adjusted independently, so the aspect may change: 100 x 60 becomes 128 x 64,
    // and 3 x 2 becomes 4 x 4.
    EXPECT_EQ(ImageUtil::AdjustImageForCompression(Gradient(100, 60), false)->width(), 128u);
    EXPECT_EQ(ImageUtil::AdjustImageForCompression(Gradient(100, 60), false)->height(), 64u);
    const IImageConstPtr tiny = ImageUtil::AdjustImageForCompression(Gradient(3, 2), false);
    EXPECT_EQ(tiny->width(), 4u);
    EXPECT_EQ(tiny->height(), 4u);
    const IImageConstPtr square = Gradient(64, 64);
    // Sides that already fit give back the source pointer itself.
    EXPECT_EQ(ImageUtil::AdjustImageForCompression(square, false), square);
    EXPECT_FALSE(ImageUtil::AdjustImageForCompression(IImageConstPtr(), false));
}

// Receives the sizes that CreateMipmapSizes enumerates and keeps them in order. Its return value
// steers the enumeration: true asks for the next size, false ends it.
class Collect : public zyl::IEnumerate<ImageUtil::Size> {
public:
    // The default limit is far above the length of a real chain. It ends an enumeration that would
    // never stop, so such an error shows as a wrong list and not as a hang.
    explicit Collect(size_t limit = 1000) : m_limit(limit) {}
    bool operator()(const ImageUtil::Size& s) override
    {
        // Stored before the limit is tested, so a limit of 2 yields exactly two sizes.
        sizes.push_back(s);
        return sizes.size() < m_limit;
    }
    std::vector<ImageUtil::Size> sizes;

private:
    size_t m_limit;
};

TEST(ImageMipmaps, SizesOfTheChain)
{
    using S = ImageUtil::Size;
    struct Case {
        S start;
        // stop ends the chain at the first level where a side has reached the minimum; without it
        // the chain goes on until both sides have. block raises that minimum from 1 to 4.
        bool stop, block;
        std::vector<S> sizes;
    };
    // With stop, 256x64 ends at 4x1, the first level with a side of 1. Without it, 8x2 goes on
    // through 4x1 and 2x1 to 1x1, the short side staying at 1. With block and no stop, 16x8 ends
    // at 4x4. An empty size is reported once.
    const Case cases[] = {
        {{8, 8}, true, true, {{8, 8}, {4, 4}}},
        {{4, 4}, true, true, {{4, 4}}},
        {{256, 1}, true, false, {{256, 1}}},
        {{256, 64}, true, false, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}}},
        {{8, 2}, false, false, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {{16, 8}, false, true, {{16, 8}, {8, 4}, {4, 4}}},
        // A side already below the block minimum: the chain ends instead of looping.
        {{2, 8}, false, true, {{2, 8}, {2, 4}}},
        {{0, 0}, false, false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        // A fresh collector per case, since sizes only grows.
        Collect collect;
        ImageUtil::CreateMipmapSizes(collect, c.start, c.stop, c.block);
        EXPECT_EQ(collect.sizes, c.sizes) << c.start.width << "x" << c.start.height;
    }
    // The full chain from 64x64 down to 1x1 has seven sizes; the collector refuses to go on after
    // the second.
    Collect two(2);
    ImageUtil::CreateMipmapSizes(two, {64, 64}, false, false);
    EXPECT_EQ(two.sizes.size(), 2u);
}

TEST(ImageMipmaps, SequenceStartsWithTheSourceAndFlattensACopy)
{
    const IImageConstPtr src = Gradient(16, 16);
    std::vector<IImageConstPtr> levels;
    ImageUtil::CreateMipmapSequence(levels, src, false, true, true, true);
    // The levels are 16x16, 8x8 and 4x4. The first entry is the source pointer, shared and not
    // copied.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], src);
    EXPECT_EQ(levels[2]->width(), 4u);
    for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 4; ++x)
            EXPECT_EQ(0, std::memcmp(imagetest::Pixel(*levels[2], x, y), imagetest::Pixel(*levels[2], 0, 0), 4));

    // A source that is already the whole chain is flattened as a copy.
    const IImageConstPtr small = Gradient(4, 4);
    const std::vector<unsigned char> before = imagetest::Bytes(*small);
    std::vector<IImageConstPtr> one;
    ImageUtil::CreateMipmapSequence(one, small, false, true, true, true);
    ASSERT_EQ(one.size(), 1u);
    // Here the last level is the source. Flattening it in place would overwrite the caller's
    // image, so the entry has to be another object and the source bytes must stay the same.
    EXPECT_NE(one[0], small);
    EXPECT_EQ(imagetest::Bytes(*small), before);
}

TEST(ImageMipmaps, CompressedChainHasBlockLevelsAndAFlatLastLevel)
{
    const IImageConstPtr src = Gradient(256, 256);
    const IImagePtr dxt = ImageUtil::CreateMipmaps(src, IImage::DXT1, false);
    ASSERT_TRUE(dxt);
    EXPECT_EQ(dxt->format(), IImage::DXT1);
    // 256, 128, 64, 32, 16, 8 and 4: the chain ends at the size of one block.
    EXPECT_EQ(dxt->mipLevels(), 7u);
    // The last (4x4) level is one block of one colour: all indices equal.
    const unsigned char* last = dxt->lineData(0, 6);
    // A DXT1 block holds two 16-bit colours and then sixteen 2-bit indices in bytes 4 to 7.
    // Multiplying the lowest index by 0x55555555 repeats it in all sixteen places: index 2 gives
    // 0xAAAAAAAA.
    const uint32_t indices = last[4] | last[5] << 8 | last[6] << 16 | uint32_t(last[7]) << 24;
    EXPECT_EQ(indices, (indices & 3) * 0x55555555u);
    // Level 1 is the encoding of the 2:1 reduction.
    const IImagePtr level1 = ImageUtil::CompressImage(ImageUtil::Resize(src, {128, 128}, false), IImage::DXT1);
    // Compares whole encoded levels byte for byte, so CreateMipmaps must reduce and compress just
    // as the separate calls to Resize and CompressImage do.
    EXPECT_EQ(0, std::memcmp(dxt->lineData(0, 1), level1->lineData(0, 0), level1->sizeInBytes()));

    const IImagePtr same = ImageUtil::CreateMipmaps(Gradient(64, 32, IImage::BGRA), IImage::BGRA, false);
    EXPECT_EQ(same->mipLevels(), 6u); // 64x32 down to 2x1: stops at the first side of 1
    const IImageConstPtr half = ImageUtil::Resize(Gradient(64, 32, IImage::BGRA), {32, 16}, false);
    EXPECT_EQ(0, std::memcmp(same->lineData(0, 1), half->lineData(0, 0), half->sizeInBytes()));

    // Sides that are no powers of two are adjusted before compression. From 128x64 the levels are
    // 64x32, 32x16, 16x8 and 8x4, where the short side reaches 4: five in all.
    const IImagePtr odd = ImageUtil::CreateMipmaps(Gradient(100, 60), IImage::DXT5, true);
    EXPECT_EQ(odd->width(), 128u);
    EXPECT_EQ(odd->height(), 64u);
    EXPECT_EQ(odd->mipLevels(), 5u);
}

TEST(ImageForceFormat, ConversionTable)
{
    // Captures from the start, so the counts below cover all conversions made up to that point.
    // The single performance warning thus also shows that the conversions before it logged none.
    zyltest::LogCapture capture;
    const IImageConstPtr rgba = Gradient(8, 8);
    // The format is already right, so the source pointer comes back.
    EXPECT_EQ(ImageUtil::ForceFormat(rgba, IImage::RGBA), rgba);
    EXPECT_EQ(ImageUtil::ForceFormat(rgba, IImage::BGRA)->format(), IImage::BGRA);
    const IImageConstPtr dxt1 = ImageUtil::ForceFormat(rgba, IImage::DXT1);
    EXPECT_EQ(dxt1->format(), IImage::DXT1);
    EXPECT_EQ(ImageUtil::ForceFormat(dxt1, IImage::RGBA)->format(), IImage::RGBA);

    const IImageConstPtr dxt5 = ImageUtil::ForceFormat(dxt1, IImage::DXT5);
    EXPECT_EQ(dxt5->format(), IImage::DXT5);
    EXPECT_EQ(dxt5->mipLevels(), 1u);
    EXPECT_EQ(CountMessages(capture, "Performance warning: Converting between DXT1 and DXT2"), 1);

    // Neither an uncompressed nor a compressed source can become Float32. Both calls return null
    // and log one message each, hence the count of 2.
    EXPECT_FALSE(ImageUtil::ForceFormat(rgba, IImage::Float32));
    EXPECT_FALSE(ImageUtil::ForceFormat(dxt1, IImage::Float32));
    EXPECT_EQ(CountMessages(capture, "Conversion failed. Unknown or incompatible formats."), 2);
    EXPECT_FALSE(ImageUtil::ForceFormat(IImageConstPtr(), IImage::DXT1));
}

// Gives each test that uses it a temporary folder of its own, since gtest builds a new fixture
// object per test.
class ImageLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed assert in SetUp keeps the test body from running. This holds for all
        // tests on the fixture, also for those that write their files byte by byte.
        if (!imagetest::HaveImageMagick())
            GTEST_SKIP() << "ImageMagick convert is not installed";
        ASSERT_TRUE(dir.valid());
    }
    imagetest::TempDir dir;
};

TEST_F(ImageLoad, PngLoadsUprightInBgraWithItsAlpha)
{
    // Top half red (alpha 128), bottom half blue.
    const std::string png = dir.file("a.PNG");
    // Two 6x2 strips are stacked into a 6x4 picture. The capital extension also checks that the
    // case of the name does not matter.
    ASSERT_EQ(imagetest::Run({"convert", "-size", "6x2", "xc:rgba(255,0,0,0.5)", "-size", "6x2", "xc:blue", "-append",
                              "PNG32:" + png}),
              0);
    const IImagePtr image = ImageUtil::Load(dir.wfile("a.PNG"), IImage::Unknown);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), IImage::BGRA);
    EXPECT_EQ(image->width(), 6u);
    EXPECT_EQ(image->height(), 4u);
    // Row 0 has to be the top of the picture. In BGRA red is byte 2. An alpha of 0.5 is 127.5 of
    // 255 and may be stored either way, hence the tolerance of 1.
    const unsigned char* top = imagetest::Pixel(*image, 0, 0);
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    EXPECT_NEAR(top[3], 128, 1);
    const unsigned char* bottom = imagetest::Pixel(*image, 5, 3);
    EXPECT_EQ((Px{bottom[0], bottom[1], bottom[2], bottom[3]}), (Px{255, 0, 0, 255}));

    // Asking for RGBA moves red to byte 0; Unknown above left the choice of format to the loader.
    const IImagePtr rgba = ImageUtil::Load(dir.wfile("a.PNG"), IImage::RGBA);
    EXPECT_EQ(rgba->format(), IImage::RGBA);
    EXPECT_EQ(imagetest::Pixel(*rgba, 0, 0)[0], 255);
}

TEST_F(ImageLoad, JpegLoadsUprightOpaqueBgra)
{
    const std::string jpg = dir.file("b.jpg");
    ASSERT_EQ(imagetest::Run(
                  {"convert", "-size", "16x8", "xc:red", "-size", "16x8", "xc:lime", "-append", "-quality", "95", jpg}),
              0);
    const IImagePtr image = ImageUtil::Load(dir.wfile("b.jpg"), IImage::Unknown);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), IImage::BGRA);
    EXPECT_EQ(ImageUtil::ComputeAlphaHint(image), ImageUtil::AlphaOpaque);
    // JPEG is lossy, so the colours are checked against limits. Rows 1 and 14 lie well away from
    // the seam between rows 7 and 8, where the two colours can run into each other.
    const unsigned char* top = imagetest::Pixel(*image, 8, 1);
    EXPECT_GT(top[2], 220);
    EXPECT_LT(top[1], 40);
    const unsigned char* bottom = imagetest::Pixel(*image, 8, 14);
    EXPECT_GT(bottom[1], 220);
    EXPECT_LT(bottom[2], 40);

    const IImagePtr dxt = ImageUtil::Load(dir.wfile("b.jpg"), IImage::DXT1);
    EXPECT_EQ(dxt->format(), IImage::DXT1);
}

TEST_F(ImageLoad, FailuresThrowWithThePath)
{
    // Turns the outcome into text. A load that wrongly succeeds then fails the comparison with a
    // readable value.
    auto message = [](const std::wstring& path) {
        try {
            ImageUtil::Load(path, IImage::Unknown);
        } catch (const zyl::wexception& e) {
            return std::wstring(e.message());
        }
        return std::wstring(L"no exception");
    };
    // Neither of these two files exists, yet the message is about the extension: the name is
    // judged before the file is opened. The missing .png further down passes that step and fails
    // at opening.
    EXPECT_EQ(message(dir.wfile("a.xyz")), L"Unsupported file extension: " + dir.wfile("a.xyz"));
    EXPECT_EQ(message(dir.wfile("noextension")), L"Unsupported file extension: " + dir.wfile("noextension"));
    // A TGA header alone takes 18 bytes, so these six cannot hold one.
    imagetest::WriteAll(dir.file("bad.tga"), {0, 0, 2, 0, 0, 0});
    EXPECT_EQ(message(dir.wfile("bad.tga")), L"Image decompression failed: " + dir.wfile("bad.tga"));
    EXPECT_EQ(message(dir.wfile("missing.png")), L"Failed to open file: " + dir.wfile("missing.png"));
    imagetest::WriteAll(dir.file("empty.jpg"), {});
    EXPECT_EQ(message(dir.wfile("empty.jpg")), L"File is empty: " + dir.wfile("empty.jpg"));
    imagetest::WriteAll(dir.file("bad.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(message(dir.wfile("bad.png")), L"Image decompression failed: " + dir.wfile("bad.png"));
    imagetest::WriteAll(dir.file("bad.jpeg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 3});
    EXPECT_EQ(message(dir.wfile("bad.jpeg")), L"Image decompression failed: " + dir.wfile("bad.jpeg"));
}

TEST_F(ImageLoad, PicturesBeyondTheBudgetAndDamagedDataAreRefused)
{
    auto message = [](const std::wstring& path) {
        try {
            ImageUtil::Load(path, IImage::Unknown);
        } catch (const zyl::wexception& e) {
            return std::wstring(e.message());
        }
        return std::wstring(L"loaded");
    };
    const std::string jpg = dir.file("n.jpg");
    // The fixed seed makes the pattern repeatable. A varied picture also gives enough coded data
    // for the damage done near the end of the file below.
    ASSERT_EQ(imagetest::Run({"convert", "-size", "64x48", "-seed", "1", "plasma:", "-quality", "90", jpg}), 0);
    std::vector<unsigned char> bytes = imagetest::ReadAll(jpg);
    // The same file with other sides in its frame header.
    const auto withSides = [&bytes](unsigned side) {
        // Works on a copy, so the good bytes remain for the next call.
        std::vector<unsigned char> claimed = bytes;
        for (size_t i = 2; i + 8 < claimed.size(); ++i)
            if (claimed[i] == 0xFF && (claimed[i + 1] == 0xC0 || claimed[i + 1] == 0xC2)) {
                // In the frame header the height follows at offset 5 and the width at offset 7,
                // both high byte first. 16383 is written as 0x3F, 0xFF. The loop bound keeps
                // offset 8 inside the file.
                claimed[i + 5] = claimed[i + 7] = static_cast<unsigned char>(side >> 8);
                claimed[i + 6] = claimed[i + 8] = static_cast<unsigned char>(side);
                break;
            }
        return claimed;
    };

    // A small file whose header claims 16383 x 16383 pixels (1 GiB) is
    // refused by the budget before anything is decoded.
    imagetest::WriteAll(dir.file("huge.jpg"), withSides(16383));
    // 16383 * 16383 is 268402689 pixels, about four times the budget.
    EXPECT_EQ(message(dir.wfile("huge.jpg")),
              L"Image too large: " + dir.wfile("huge.jpg") +
                  L": it has 16383 x 16383 pixels, more than the 67108864 (8192 x 8192) a picture may have");
    // Within the budget, its missing data is damage, not grey.
    imagetest::WriteAll(dir.file("large.jpg"), withSides(4096));
    // 4096 * 4096 is 16777216 pixels and passes the budget, but the file holds data for 64 x 48
    // only.
    EXPECT_EQ(message(dir.wfile("large.jpg")), L"Image decompression failed: " + dir.wfile("large.jpg"));

    // Damaged entropy-coded data.
    for (size_t i = bytes.size() - 400; i < bytes.size() - 380; ++i)
        bytes[i] = 0xFF;
    // Twenty bytes are now overwritten in bytes itself. This has to come last, because withSides
    // reads the same vector by reference.
    imagetest::WriteAll(dir.file("damaged.jpg"), bytes);
    EXPECT_EQ(message(dir.wfile("damaged.jpg")), L"Image decompression failed: " + dir.wfile("damaged.jpg"));
}

// A picture larger than the bound it is read for comes scaled down into it,
// its aspect kept; JPEG and PNG are told by their bytes, whatever the name
// says.
TEST_F(ImageLoad, PicturesAreFittedAndKnownByTheirBytes)
{
    const std::string png = dir.file("wide.png");
    ASSERT_EQ(imagetest::Run({"convert", "-size", "400x200", "xc:#4080c0", "PNG32:" + png}), 0);
    // The tighter side decides: 400 into 100 is a factor of 4, so 200 becomes 50.
    const IImagePtr fitted = ImageUtil::Load(dir.wfile("wide.png"), IImage::Unknown, ImageUtil::Size(100, 100));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(ImageUtil::Size(fitted->width(), fitted->height()), ImageUtil::Size(100, 50));
    const unsigned char* middle = imagetest::Pixel(*fitted, 50, 25);
    EXPECT_EQ((Px{middle[0], middle[1], middle[2], middle[3]}), (Px{0xc0, 0x80, 0x40, 255}));
    // With the width unbounded, 200 into 40 is a factor of 5, which leaves a width of 80. The 500
    // x 500 bound below shows that a smaller picture is not enlarged.
    EXPECT_EQ(ImageUtil::Load(dir.wfile("wide.png"), IImage::Unknown, ImageUtil::Size(0, 40))->width(), 80u)
        << "a side of 0 bounds nothing";
    EXPECT_EQ(ImageUtil::Load(dir.wfile("wide.png"), IImage::Unknown, ImageUtil::Size(500, 500))->width(), 400u)
        << "a picture that fits is kept";

    // A texture named ".jpg" that holds a PNG, as models from the wild have.
    imagetest::WriteAll(dir.file("named.jpg"), imagetest::ReadAll(png));
    // The loader must follow the PNG content here; reading it as JPEG because of its name would
    // fail.
    const IImagePtr named = ImageUtil::Load(dir.wfile("named.jpg"), IImage::Unknown);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->width(), 400u);
}

TEST_F(ImageLoad, TexturesInOtherFormatsLoadUprightInBgra)
{
    // Top half red with alpha 128 (where the format keeps alpha), bottom
    // half blue; BMP is stored bottom-up.
    const struct {
        const char* file;
        // Put before the path to choose the output format; when empty, ImageMagick goes by the
        // extension.
        const char* prefix;
        // False writes the file without alpha, and the loader must then deliver 255.
        bool alpha;
    } cases[] = {
        {"a.bmp", "BMP3:", false}, {"a.BMP", "BMP:", true}, {"a.tif", "", true},
        {"a.tiff", "", false},     {"a.webp", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        std::vector<std::string> args{"convert", "-size", "6x2",     "xc:rgba(255,0,0,0.5)",
                                      "-size",   "6x2",   "xc:blue", "-append"};
        if (!c.alpha)
            args.insert(args.end(), {"-alpha", "off"});
        // Lossless coding is needed because the colours are compared exactly below.
        if (std::string(c.file) == "a.webp")
            args.insert(args.end(), {"-define", "webp:lossless=true"});
        args.push_back(c.prefix + path);
        ASSERT_EQ(imagetest::Run(args), 0);
        const IImagePtr image = ImageUtil::Load(dir.wfile(c.file), IImage::Unknown);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format(), IImage::BGRA);
        ASSERT_EQ(image->width(), 6u);
        ASSERT_EQ(image->height(), 4u);
        const unsigned char* top = imagetest::Pixel(*image, 1, 0);
        EXPECT_EQ(top[2], 255);
        EXPECT_EQ(top[0], 0);
        if (c.alpha)
            EXPECT_NEAR(top[3], 128, 1);
        else
            EXPECT_EQ(top[3], 255);
        const unsigned char* bottom = imagetest::Pixel(*image, 4, 3);
        EXPECT_EQ((Px{bottom[0], bottom[1], bottom[2], bottom[3]}), (Px{255, 0, 0, 255}));
        // Every format is fitted.
        const IImagePtr fitted = ImageUtil::Load(dir.wfile(c.file), IImage::Unknown, ImageUtil::Size(3, 3));
        // 6 x 4 into 3 x 3 is limited by the width: halved, it is 3 x 2.
        EXPECT_EQ(ImageUtil::Size(fitted->width(), fitted->height()), ImageUtil::Size(3, 2));
        EXPECT_EQ(ImageUtil::Load(dir.wfile(c.file), IImage::RGBA)->format(), IImage::RGBA);
    }
}

// TGA files written byte by byte (ImageMagick 6 stores the top row first
// while its header says bottom-up): a 3 x 2 picture, top row red (alpha
// 128), green, blue, bottom row white, black, grey.
TEST_F(ImageLoad, TgaTexturesOfEveryCommonKindLoad)
{
    // TGA stores its colours in the order blue, green, red, alpha, so these rows can be copied
    // into the files as they stand and compared directly with the BGRA result.
    const unsigned char top[3][4] = {{0, 0, 255, 128}, {0, 255, 0, 255}, {255, 0, 0, 255}}; // BGRA
    const unsigned char bottom[3][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}};
    const auto header = [](unsigned type, unsigned depth, unsigned descriptor, unsigned mapLength = 0,
                           unsigned mapBits = 0) {
        // The 18 bytes of a TGA header. Two-byte fields are stored low byte first, and the values
        // here are small enough for the high bytes to be 0. A map length other than 0 also sets
        // the flag that a colour map is present.
        return std::vector<unsigned char>{0,
                                          static_cast<unsigned char>(mapLength ? 1 : 0),
                                          static_cast<unsigned char>(type),
                                          0,
                                          0,
                                          static_cast<unsigned char>(mapLength),
                                          0,
                                          static_cast<unsigned char>(mapBits),
                                          0,
                                          0,
                                          0,
                                          0,
                                          3,
                                          0,
                                          2,
                                          0,
                                          static_cast<unsigned char>(depth),
                                          static_cast<unsigned char>(descriptor)};
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool grey;
    };
    std::vector<Case> cases;
    // 32-bit, bottom-up (the usual origin), uncompressed.
    std::vector<unsigned char> b = header(2, 32, 0x08);
    // The file is bottom-up, so the bottom row is written first.
    for (const auto* row : {bottom, top})
        for (int x = 0; x < 3; ++x)
            b.insert(b.end(), row[x], row[x] + 4);
    // The vector is copied into the case, so b can be reused for the next file.
    cases.push_back({"bottomup32.tga", b, false});
    // 24-bit, top-down, run-length coded: a run of the same pixel crossing
    // into the next row is allowed.
    b = header(10, 24, 0x20);
    // A packet byte holds the pixel count less one, and its high bit marks a run: 2 means three
    // raw pixels, 0 one raw pixel and 0x80 a run of one.
    b.push_back(2); // three raw pixels
    for (int x = 0; x < 3; ++x)
        b.insert(b.end(), top[x], top[x] + 3);
    b.push_back(0); // one raw
    b.insert(b.end(), bottom[0], bottom[0] + 3);
    b.push_back(0);
    b.insert(b.end(), bottom[1], bottom[1] + 3);
    b.push_back(0x80); // run of one
    b.insert(b.end(), bottom[2], bottom[2] + 3);
    cases.push_back({"rle24.TGA", b, false});
    // Colour-mapped, 8-bit indices into a 24-bit map, top-down.
    b = header(1, 8, 0x20, 6, 24);
    // The map holds the six pixels in reading order, three bytes each, so the indices 0 to 5 that
    // follow reproduce the picture.
    for (const auto* row : {top, bottom})
        for (int x = 0; x < 3; ++x)
            b.insert(b.end(), row[x], row[x] + 3);
    for (unsigned char i : {0, 1, 2, 3, 4, 5})
        b.push_back(i);
    cases.push_back({"mapped.tga", b, false});
    // Grey, bottom-up, run-length coded.
    cases.push_back({"grey.tga", {}, true});
    cases.back().bytes = header(11, 8, 0);
    // 0x82 is a run of three, a whole row. As the file is bottom-up, the 200 belongs to the bottom
    // row and the 60 to the top.
    for (unsigned char v : {0x82, 200, 0x82, 60})
        cases.back().bytes.push_back(v); // bottom 200, top 60

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imagetest::WriteAll(dir.file(c.name), c.bytes);
        const IImagePtr image = ImageUtil::Load(dir.wfile(c.name), IImage::Unknown);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width(), 3u);
        ASSERT_EQ(image->height(), 2u);
        for (unsigned y = 0; y < 2; ++y)
            for (unsigned x = 0; x < 3; ++x) {
                const unsigned char* p = imagetest::Pixel(*image, x, y);
                Px want;
                if (c.grey) {
                    const unsigned char g = y == 0 ? 60 : 200;
                    want = Px{g, g, g, 255};
                } else {
                    // The top left pixel has alpha 128 in the table, but the 24-bit files never
                    // stored it, so 255 is expected from them.
                    const unsigned char* q = y == 0 ? top[x] : bottom[x];
                    // Only the 32-bit file keeps alpha.
                    want = Px{q[0], q[1], q[2], std::string(c.name) == "bottomup32.tga" ? q[3] : (unsigned char)255};
                }
                EXPECT_EQ((Px{p[0], p[1], p[2], p[3]}), want) << x << "," << y;
            }
        // Cut short: refused, never read beyond the bytes.
        std::vector<unsigned char> cut(c.bytes.begin(), c.bytes.end() - 1);
        // None of the four files has bytes to spare after its pixel data, so dropping the last one
        // leaves a pixel or packet incomplete. The same file name is overwritten for each case.
        imagetest::WriteAll(dir.file("cut.tga"), cut);
        EXPECT_THROW(ImageUtil::Load(dir.wfile("cut.tga"), IImage::Unknown), zyl::wexception);
    }
}

} // namespace
