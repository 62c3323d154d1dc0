/*
 * Checks the PNG and JPEG decoders against pictures that ImageMagick's convert makes at run time,
 * and the pixel budget against plain numbers. The fixture gives a decoder test its own temporary
 * folder, runs convert as a child process and hands back the written file as bytes. The tests then
 * decode those bytes whole, cut in half, damaged, or with the sides in the header rewritten. Where
 * convert can't be run the fixture's tests are skipped, while the budget test needs no tool and
 * still runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AGGImageIO.h"
#include "TzPictureBudget.h"

extern char** environ;

namespace {

// Starts a program found through PATH, waits for it and gives its exit status, or -1 when it can't
// be started or waited for, or was ended by a signal. No shell comes between, so an argument such
// as xc:rgba(0,0,255,0.5) needs no quoting. The first argument is the program's name, so the list
// must not be empty.
int RunTool(std::vector<std::string> args)
{
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class Decoders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's in this very string, so dir can be taken from
        // it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "tezora.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // A 1x1 picture sent to null: shows that convert runs, without leaving a file. A missing
        // tool (-1) and a failing one both lead to the skip.
        if (RunTool({"convert", "-size", "1x1", "xc:red", "null:"}) != 0)
            GTEST_SKIP() << "ImageMagick convert is not installed";
    }
    // Runs after a skipped or failed test too, so the folder goes in those cases as well. The
    // error code takes up a failed removal, which then doesn't fail the test.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Lets convert write a file and reads it back. A name may begin with a format and a colon:
    // "PNG8:p.png" makes convert write p.png in dir as PNG8, while the path that is read has no
    // prefix. If convert fails, the test is marked as failed but goes on with whatever the file
    // holds, which is nothing if it doesn't exist.
    std::vector<unsigned char> Make(const std::vector<std::string>& convertArgs, const std::string& name)
    {
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), convertArgs.begin(), convertArgs.end());
        const size_t colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon + 1);
        const std::string file = dir + "/" + name.substr(colon == std::string::npos ? 0 : colon + 1);
        args.push_back(prefix + file);
        EXPECT_EQ(RunTool(args), 0);
        std::ifstream in(file, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dir;
};

// Pixel word in BGRA byte order, read as a little-endian number.
uint32_t Bgra(unsigned b, unsigned g, unsigned r, unsigned a)
{
    // Shifts bind tighter than the ors, so each value gets its own byte: Bgra(0, 0, 255, 255) is
    // 0xFFFF0000, opaque red. Nothing is masked, so the arguments must lie in 0 to 255.
    return b | g << 8 | r << 16 | a << 24;
}

TEST_F(Decoders, PngRowsComeTopDownInBgra)
{
    // Top row red, bottom row half-transparent blue; 16-bit and palette
    // pictures are converted too.
    for (const char* kind : {"PNG32:", "PNG64:", "PNG8:"}) {
        // -append stacks the two 3x1 strips into 3 x 2 pixels, so index 0 is the first red pixel
        // and index 5 the last blue one.
        const std::vector<unsigned char> bytes = Make(
            {"-size", "3x1", "xc:red", "-size", "3x1", "xc:rgba(0,0,255,0.5)", "-append"}, std::string(kind) + "p.png");
        unsigned w = 0, h = 0;
        const auto pixels = tezora::AGGImageIO::DecodePNG(bytes.data(), bytes.size(), w, h);
        ASSERT_TRUE(pixels) << kind;
        EXPECT_EQ(w, 3u);
        EXPECT_EQ(h, 2u);
        EXPECT_EQ(pixels[0], Bgra(0, 0, 255, 255)) << kind;
        // ImageMagick's palette pictures keep only binary transparency.
        if (std::string(kind) != "PNG8:")
            EXPECT_NEAR(pixels[5] >> 24, 128u, 1) << kind;
        // The alpha byte is masked off, as it differs between the kinds. Blue must still be 255
        // where alpha is about 128: colours come out unmultiplied, since multiplied ones would
        // give about 128 here.
        EXPECT_EQ(pixels[5] & 0xFFFFFF, Bgra(255, 0, 0, 0)) << kind;
    }
}

TEST_F(Decoders, JpegRowsComeTopDownInBgraWithOpaqueAlpha)
{
    {
        const char* kind = "JPG:";
        const std::vector<unsigned char> bytes =
            Make({"-size", "16x8", "xc:red", "-size", "16x8", "xc:blue", "-append", "-quality", "95"},
                 std::string(kind) + "j.jpg");
        unsigned w = 0, h = 0;
        const auto pixels = tezora::AGGImageIO::DecodeJPEG(bytes.data(), bytes.size(), w, h);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(w, 16u);
        ASSERT_EQ(h, 16u);
        // Column 8 of rows 2 and 13, well away from the edge between red and blue at row 8, where
        // JPEG's lossy coding may mix the colours. The loose bounds below allow for the remaining
        // loss.
        const uint32_t top = pixels[2 * 16 + 8];
        const uint32_t bottom = pixels[13 * 16 + 8];
        EXPECT_GT((top >> 16) & 0xFF, 220u);
        EXPECT_LT(top & 0xFF, 40u);
        EXPECT_GT(bottom & 0xFF, 220u);
        EXPECT_EQ(top >> 24, 255u);
    }
    // Grey and CMYK pictures decode as well.
    for (const char* space : {"Gray", "CMYK"}) {
        // These names have no colon, so Make passes no prefix and convert picks the format from
        // the .jpg ending.
        const std::vector<unsigned char> bytes =
            Make({"-size", "8x8", "xc:rgb(200,40,40)", "-colorspace", space}, std::string("c") + space + ".jpg");
        unsigned w = 0, h = 0;
        const auto pixels = tezora::AGGImageIO::DecodeJPEG(bytes.data(), bytes.size(), w, h);
        ASSERT_TRUE(pixels) << space;
        EXPECT_EQ(w, 8u);
        if (std::string(space) == "CMYK")
            EXPECT_GT((pixels[0] >> 16) & 0xFF, 150u); // still mostly red
    }
}

TEST_F(Decoders, BrokenBytesGiveNull)
{
    // The fixed seed makes the plasma repeat from run to run.
    const std::vector<unsigned char> png = Make({"-size", "64x64", "-seed", "1", "plasma:"}, "PNG32:x.png");
    const std::vector<unsigned char> jpg = Make({"-size", "64x64", "-seed", "1", "plasma:"}, "x.jpg");
    // No picture here has a side of 7, so the checks at the end prove that a failed decode leaves
    // the caller's sizes untouched.
    unsigned w = 7, h = 7;
    EXPECT_FALSE(tezora::AGGImageIO::DecodePNG(png.data(), png.size() / 2, w, h));
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(jpg.data(), jpg.size() / 2, w, h));
    EXPECT_FALSE(tezora::AGGImageIO::DecodePNG(jpg.data(), jpg.size(), w, h));
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(png.data(), png.size(), w, h));
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(nullptr, 0, w, h));
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(h, 7u);
}

// The sides of a baseline or progressive JPEG's frame header, rewritten.
void SetJpegSize(std::vector<unsigned char>& jpg, unsigned width, unsigned height)
{
    // Starts behind the two-byte start marker and takes the first FF C0 or FF C2. Marker, segment
    // length and precision fill offsets 0 to 4; then come height and width, high byte first, so
    // 16383 is written as 3F FF. The loop bound keeps offset 8 inside the vector.
    for (size_t i = 2; i + 8 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            jpg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpg[i + 6] = static_cast<unsigned char>(height);
            jpg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpg[i + 8] = static_cast<unsigned char>(width);
            return;
        }
    // Here the bytes are unchanged; the failure is recorded and the caller goes on.
    ADD_FAILURE() << "no frame header";
}

TEST_F(Decoders, CorruptJpegDataIsAFailureNotAGreyPicture)
{
    const std::vector<unsigned char> jpg = Make({"-size", "64x64", "-seed", "1", "plasma:", "-quality", "90"}, "c.jpg");
    // The damage below reaches back 400 bytes from the end, so the file has to be clearly longer
    // than that.
    ASSERT_GT(jpg.size(), 600u);
    unsigned w = 0, h = 0;
    // The undamaged picture must decode, or the failures below would prove nothing.
    ASSERT_TRUE(tezora::AGGImageIO::DecodeJPEG(jpg.data(), jpg.size(), w, h));

    // Damage inside the entropy-coded data: bytes set to a marker that
    // cuts the scan short, and a run of bytes overwritten.
    std::vector<unsigned char> cut = jpg;
    // FF D9 is JPEG's end-of-image marker; set 300 bytes before the end, it leaves the last rows
    // without data.
    cut[cut.size() - 300] = 0xFF;
    cut[cut.size() - 299] = 0xD9;
    std::vector<unsigned char> scrambled = jpg;
    for (size_t i = scrambled.size() - 400; i < scrambled.size() - 380; ++i)
        scrambled[i] = 0xFF;
    for (const auto* bytes : {&cut, &scrambled}) {
        EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(bytes->data(), bytes->size(), w, h));
        // DecodeJPEGInto gets a bare pointer and no length, so the caller must provide width x
        // height x 4 bytes, here 16384.
        std::vector<unsigned char> target(64 * 64 * 4);
        EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEGInto(bytes->data(), bytes->size(), 64, 64, target.data()));
    }
}

TEST_F(Decoders, HeaderSizeIsReadFirstAndLimitsAllocation)
{
    const std::vector<unsigned char> jpg = Make({"-size", "40x24", "-seed", "1", "plasma:"}, "s.jpg");
    const std::vector<unsigned char> png = Make({"-size", "40x24", "-seed", "1", "plasma:"}, "PNG32:s.png");
    unsigned w = 0, h = 0;
    ASSERT_TRUE(tezora::AGGImageIO::ReadJPEGSize(jpg.data(), jpg.size(), w, h));
    EXPECT_EQ(w, 40u);
    EXPECT_EQ(h, 24u);
    ASSERT_TRUE(tezora::AGGImageIO::ReadPNGSize(png.data(), png.size(), w, h));
    EXPECT_EQ(w, 40u);
    EXPECT_EQ(h, 24u);
    EXPECT_FALSE(tezora::AGGImageIO::ReadJPEGSize(png.data(), png.size(), w, h));
    EXPECT_FALSE(tezora::AGGImageIO::ReadPNGSize(jpg.data(), jpg.size(), w, h));

    // Limits: at the picture's size it decodes, one pixel less it is refused.
    EXPECT_TRUE(tezora::AGGImageIO::DecodeJPEG(jpg.data(), jpg.size(), w, h, 40 * 24));
    // 40 x 24 is 960 pixels: a limit of 960 lets the picture through and 959 doesn't, so the limit
    // itself is still allowed.
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(jpg.data(), jpg.size(), w, h, 40 * 24 - 1));
    EXPECT_TRUE(tezora::AGGImageIO::DecodePNG(png.data(), png.size(), w, h, 40 * 24));
    EXPECT_FALSE(tezora::AGGImageIO::DecodePNG(png.data(), png.size(), w, h, 40 * 24 - 1));

    // A small file that claims a huge picture: its size is known before
    // anything is allocated, and decoding it fails on the missing data.
    std::vector<unsigned char> huge = jpg;
    SetJpegSize(huge, 16383, 16383);
    ASSERT_TRUE(tezora::AGGImageIO::ReadJPEGSize(huge.data(), huge.size(), w, h));
    EXPECT_EQ(w, 16383u);
    EXPECT_EQ(h, 16383u);
    // The header now claims 268,402,689 pixels, far above this limit of 1,048,576.
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(huge.data(), huge.size(), w, h, 1u << 20));
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEG(huge.data(), huge.size(), w, h));
    // Decoding into memory of another size is refused.
    std::vector<unsigned char> target(40 * 24 * 4);
    // The target has room for 40 x 24 pixels only, so the decoder must compare the header's sides
    // with the requested ones before it writes.
    EXPECT_FALSE(tezora::AGGImageIO::DecodeJPEGInto(huge.data(), huge.size(), 40, 24, target.data()));
    EXPECT_TRUE(tezora::AGGImageIO::DecodeJPEGInto(jpg.data(), jpg.size(), 40, 24, target.data()));
}

// The one budget: 8192 x 8192 pixels in any shape, no product overflowing on
// hostile sides, and the words every reader refuses with.
TEST(PictureBudget, HoldsAtMost8192By8192PixelsInAnyShape)
{
    using tezora::TzPictureBudget;
    EXPECT_TRUE(TzPictureBudget::Holds(8192, 8192));
    // 65536 x 1024 is the same 67,108,864 pixels as 8192 x 8192: the product counts, not the
    // length of a side.
    EXPECT_TRUE(TzPictureBudget::Holds(65536, 1024));
    EXPECT_FALSE(TzPictureBudget::Holds(8193, 8192));
    EXPECT_FALSE(TzPictureBudget::Holds(20000, 20000));
    // The product is 2 to the power of 80, which wraps to 0 in 64 bits, so comparing a plain
    // product with the budget would accept it.
    EXPECT_FALSE(TzPictureBudget::Holds(uint64_t(1) << 40, uint64_t(1) << 40)) << "the product overflows";
    // One side alone is over the budget here; cut down to 32 bits it would be 0.
    EXPECT_FALSE(TzPictureBudget::Holds(uint64_t(1) << 33, 1));
    EXPECT_EQ(TzPictureBudget::Refusal(20000, 20000),
              "it has 20000 x 20000 pixels, more than the 67108864 (8192 x 8192) a picture may have");
}

} // namespace
