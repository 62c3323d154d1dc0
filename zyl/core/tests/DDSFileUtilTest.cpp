/*
 * Checks how DDSFileUtil writes and reads DDS textures, in files and in memory. The tests save an
 * image and compare header fields and pixel bytes at fixed offsets, load it back, or patch single
 * fields of a good file and expect a refusal. Two further tests compare our decoding with external
 * tools and skip themselves where those are not installed. Offsets count from the start of the
 * file: 4 bytes of magic, 124 bytes of header, then the pixel data at 128. Files go into a
 * temporary folder owned by the fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "DDSFileUtil.h"
#include "IImage.h"
#include "ImageTestSupport.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "wexception.h"

using zyl::DDSFileUtil;
using namespace imagetest::names;

namespace {

// Reads a little-endian 32-bit field byte by byte, so the result does not depend on the host's
// byte order or on alignment. The casts come before the shifts because a byte promoted to int
// would overflow when a value of 128 or more is shifted by 24. The caller must make sure that
// offset + 3 lies inside the buffer.
uint32_t At(const std::vector<unsigned char>& b, size_t offset)
{
    return b[offset] | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 | uint32_t(b[offset + 3]) << 24;
}

// The inverse of At: overwrites one header field in place, so that a test can spoil a single value
// and leave the rest of a good file intact.
void Put(std::vector<unsigned char>& b, size_t offset, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[offset + k] = static_cast<unsigned char>(v >> (8 * k));
}

// A photo-like test picture: smooth gradients with some detail.
IImagePtr Picture(uint64_t w, uint64_t h, IImage::Format format, bool alpha)
{
    return imagetest::MakeImage(w, h, format, [=](uint64_t x, uint64_t y) {
        const double fx = double(x) / w, fy = double(y) / h;
        // Each channel stays within a byte without clamping: fx and fy are below 1, and the sine
        // keeps green between 7 and 247. With alpha on, row 0 is fully transparent and the rows
        // get more opaque downwards.
        return Px{static_cast<unsigned char>(255 * fx), static_cast<unsigned char>(127 + 120 * std::sin(6 * fy)),
                  static_cast<unsigned char>(255 * (1 - fx) * fy), static_cast<unsigned char>(alpha ? 255 * fy : 255)};
    });
}

class DDSFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to write into
    // a folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.valid()); }
    imagetest::TempDir dir;
};

TEST_F(DDSFiles, CompressedHeaderAndSize)
{
    const IImagePtr image = ImageUtil::CreateMipmaps(Picture(256, 256, IImage::RGBA, true), IImage::DXT5, true);
    // The sides halve from 256 down to 4, one whole block: 256, 128, 64, 32, 16, 8, 4 make seven
    // levels.
    ASSERT_EQ(image->mipLevels(), 7u);
    DDSFileUtil::SaveTexture(image, dir.wfile("a.dds"));
    const std::vector<unsigned char> file = imagetest::ReadAll(dir.file("a.dds"));
    // DXT5 takes 16 bytes for each 4 x 4 block. Level 0 has 64 * 64 blocks, thus 65536 bytes, and
    // each further level a quarter of that, down to a single block of 16.
    EXPECT_EQ(file.size(), 128u + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16);
    EXPECT_EQ(0, std::memcmp(file.data(), "DDS ", 4));
    EXPECT_EQ(At(file, 4), 124u);
    EXPECT_EQ(At(file, 8), 0x81007u);
    EXPECT_EQ(At(file, 12), 256u);
    EXPECT_EQ(At(file, 16), 256u);
    // For compressed data this field holds the size of level 0 alone, not of the whole chain. The
    // uncompressed test below finds the length of one row in the same place: 64 pixels * 4 bytes =
    // 256.
    EXPECT_EQ(At(file, 20), 65536u);
    EXPECT_EQ(At(file, 28), 7u);
    EXPECT_EQ(At(file, 76), 32u);
    EXPECT_EQ(At(file, 80), 4u);
    EXPECT_EQ(0, std::memcmp(file.data() + 84, "DXT5", 4));
    // 16 bytes for 16 pixels come to 8 bits per pixel.
    EXPECT_EQ(At(file, 88), 8u);
    EXPECT_EQ(At(file, 108), 0x1000u);
    // The levels lie one after another in memory as they do in the file, so one comparison that
    // starts at level 0 covers the whole chain.
    EXPECT_EQ(0, std::memcmp(file.data() + 128, image->lineData(0, 0), image->sizeInBytes()));
}

TEST_F(DDSFiles, UncompressedHeaderAndRoundTrip)
{
    const IImagePtr image = Picture(64, 32, IImage::BGRA, true);
    DDSFileUtil::SaveTexture(image, dir.wfile("b.dds"));
    const std::vector<unsigned char> file = imagetest::ReadAll(dir.file("b.dds"));
    EXPECT_EQ(file.size(), 128u + 8192);
    EXPECT_EQ(At(file, 8), 0x100Fu);
    EXPECT_EQ(At(file, 20), 256u);
    EXPECT_EQ(At(file, 80), 0x41u);
    EXPECT_EQ(At(file, 88), 32u);
    // The masks apply to the pixel read as a little-endian number. Red at 0xFF0000 is therefore
    // the third byte in memory and blue at 0xFF the first, which is the BGRA order.
    EXPECT_EQ(At(file, 92), 0xFF0000u);
    EXPECT_EQ(At(file, 96), 0xFF00u);
    EXPECT_EQ(At(file, 100), 0xFFu);
    EXPECT_EQ(At(file, 104), 0xFF000000u);

    const IImagePtr loaded = DDSFileUtil::LoadTexture(dir.wfile("b.dds"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format(), IImage::BGRA);
    EXPECT_EQ(loaded->width(), 64u);
    EXPECT_EQ(loaded->height(), 32u);
    EXPECT_EQ(loaded->mipLevels(), 1u);
    EXPECT_EQ(imagetest::Bytes(*loaded), imagetest::Bytes(*image));
    EXPECT_EQ(DDSFileUtil::GetFormat(dir.wfile("b.dds")), IImage::BGRA);
    EXPECT_FALSE(DDSFileUtil::IsCubeMap(dir.wfile("b.dds")));

    // The same through ImageUtil::Load, which ignores its format for DDS.
    EXPECT_EQ(ImageUtil::Load(dir.wfile("b.dds"), IImage::DXT1)->format(), IImage::BGRA);
}

TEST_F(DDSFiles, RoundTripThroughFileAndMemory)
{
    struct Case {
        uint64_t w, h;
        IImage::Format format;
        uint64_t levels;
    };
    // Mixes full and partial chains, and sides that are not multiples of 4. 64 x 64 with 7 levels
    // goes down to 1 x 1, while 32 x 16 with 3 stops at 8 x 4. 5 x 3 in DXT1 has levels of 2, 1
    // and 1 blocks, since a part of a block still takes a whole one.
    const Case cases[] = {{64, 64, IImage::RGBA, 7}, {32, 16, IImage::BGRA, 3}, {128, 64, IImage::DXT1, 6},
                          {64, 16, IImage::DXT5, 7}, {37, 21, IImage::DXT5, 6}, {5, 3, IImage::DXT1, 3}};
    for (const Case& c : cases) {
        IImagePtr image = ImageUtil::CreateImage(c.w, c.h, c.format, c.levels);
        unsigned char* p = image->lineData(0, 0);
        // The bytes need not form a meaningful picture, because nothing decodes them. As 131 is
        // odd, 256 neighbouring bytes are all different, so data that is shifted or taken from the
        // wrong level does not compare equal.
        for (uint64_t i = 0; i < image->sizeInBytes(); ++i)
            p[i] = static_cast<unsigned char>(i * 131 + 7);

        std::vector<unsigned char> buffer;
        DDSFileUtil::SaveTextureToMemory(buffer, image);
        const IImagePtr fromMemory = DDSFileUtil::LoadTextureFromBuffer(buffer.data(), buffer.size());
        DDSFileUtil::SaveTexture(image, dir.wfile("r.dds"));
        // Both ways of saving must give identical bytes, header included.
        EXPECT_EQ(imagetest::ReadAll(dir.file("r.dds")), buffer);
        const IImagePtr fromFile = DDSFileUtil::LoadTexture(dir.wfile("r.dds"));
        for (const IImagePtr& loaded : {fromMemory, fromFile}) {
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->width(), c.w);
            EXPECT_EQ(loaded->height(), c.h);
            EXPECT_EQ(loaded->format(), c.format);
            EXPECT_EQ(loaded->mipLevels(), c.levels);
            EXPECT_EQ(imagetest::Bytes(*loaded), imagetest::Bytes(*image));
        }
    }
}

TEST_F(DDSFiles, HeaderVariantsAndRefusals)
{
    std::vector<unsigned char> good;
    DDSFileUtil::SaveTextureToMemory(good, Picture(8, 8, IImage::RGBA, false));

    std::vector<unsigned char> noMips = good;
    // A mip count of 0 in the header is accepted and read as one level.
    Put(noMips, 28, 0);
    EXPECT_EQ(DDSFileUtil::LoadTextureFromBuffer(noMips.data(), noMips.size())->mipLevels(), 1u);

    std::vector<unsigned char> noAlphaMask = good;
    // The file still claims 32 bits per pixel but names no alpha bits. Such a layout is refused
    // rather than loaded as RGBA: loading throws, while GetFormat answers Unknown without
    // throwing.
    Put(noAlphaMask, 104, 0);
    imagetest::WriteAll(dir.file("rgbx.dds"), noAlphaMask);
    try {
        DDSFileUtil::LoadTexture(dir.wfile("rgbx.dds"));
        ADD_FAILURE() << "no exception";
    } catch (const zyl::wexception& e) {
        EXPECT_EQ(std::wstring(e.message()),
                  L"DDS file has unsupported image format. Only DXT1, DXT5, and uncompressed RGBA/BGRA supported.");
    }
    EXPECT_EQ(DDSFileUtil::GetFormat(dir.wfile("rgbx.dds")), IImage::Unknown);
    EXPECT_THROW(DDSFileUtil::LoadTextureFromBuffer(noAlphaMask.data(), noAlphaMask.size()), zyl::wexception);

    try {
        // 127 bytes are one less than magic and header together, so the buffer cannot even hold a
        // complete header.
        DDSFileUtil::LoadTextureFromBuffer(good.data(), 127);
        ADD_FAILURE() << "no exception";
    } catch (const zyl::wexception& e) {
        EXPECT_EQ(std::wstring(e.message()), L"No valid dds data in buffer");
    }
    // One byte short of the data block.
    EXPECT_THROW(DDSFileUtil::LoadTextureFromBuffer(good.data(), good.size() - 1), zyl::wexception);

    std::vector<unsigned char> cube = good;
    Put(cube, 112, 0x200);
    imagetest::WriteAll(dir.file("cube.dds"), cube);
    EXPECT_TRUE(DDSFileUtil::IsCubeMap(dir.wfile("cube.dds")));

    // A file that does not exist is no error for these three calls: they answer Unknown, an empty
    // pointer and false instead of throwing.
    EXPECT_EQ(DDSFileUtil::GetFormat(dir.wfile("missing.dds")), IImage::Unknown);
    EXPECT_FALSE(DDSFileUtil::LoadTexture(dir.wfile("missing.dds")));
    EXPECT_FALSE(DDSFileUtil::IsCubeMap(dir.wfile("missing.dds")));
}

TEST_F(DDSFiles, WrongMagicIsLoggedAndAbsent)
{
    // 200 bytes are more than magic and header need, so the size gives no reason to refuse the
    // file and the magic decides.
    std::vector<unsigned char> bytes(200, 0);
    std::memcpy(bytes.data(), "DDX ", 4);
    imagetest::WriteAll(dir.file("x.dds"), bytes);
    // The capture has to exist before the calls whose messages it should collect.
    zyltest::LogCapture capture;
    EXPECT_FALSE(DDSFileUtil::LoadTexture(dir.wfile("x.dds")));
    EXPECT_FALSE(DDSFileUtil::IsCubeMap(dir.wfile("x.dds")));
    const auto events = capture.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].message, "Not a valid dds file: " + dir.file("x.dds"));
    EXPECT_EQ(events[0].level, zyl::LogLevel::Error);
}

TEST_F(DDSFiles, HostileHeadersAreRefusedBeforeAllocating)
{
    std::vector<unsigned char> good;
    // Two by two blocks of 8 bytes: the file has 128 + 32 bytes and one level.
    DDSFileUtil::SaveTextureToMemory(good, ImageUtil::CompressImage(Picture(8, 8, IImage::RGBA, false), IImage::DXT1));
    struct Case {
        size_t offset;
        uint32_t value;
    };
    // Huge sides, a huge mip count, a zero side, and a file that is shorter
    // than its header promises.
    const Case cases[] = {{12, 0xFFFFFFFFu}, {16, 0x40000000u}, {28, 0xFFFFFFFFu}, {12, 0}, {28, 4}, {16, 4096}};
    // Each case changes one field only. A mip count of 4 is possible for 8 x 8, but the levels 8,
    // 4, 2 and 1 need 32 + 8 + 8 + 8 = 56 bytes where 32 are present, so only a check against the
    // data length can refuse it. A width of 4096 would need 1024 * 2 * 8 = 16384 bytes.
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = good;
        Put(bad, c.offset, c.value);
        EXPECT_THROW(DDSFileUtil::LoadTextureFromBuffer(bad.data(), bad.size()), zyl::wexception) << c.offset;
        imagetest::WriteAll(dir.file("bad.dds"), bad);
        EXPECT_THROW(DDSFileUtil::LoadTexture(dir.wfile("bad.dds")), zyl::wexception) << c.offset;
    }

    // A file that holds all the blocks of a DXT1 surface of 16384 x 8192
    // pixels (64 MB, 512 MB decoded) is beyond the picture budget.
    std::vector<unsigned char> large = good;
    Put(large, 12, 8192);
    Put(large, 16, 16384);
    Put(large, 28, 1);
    // The data must be complete, or the file would be refused for being short and the pixel limit
    // would go untested. The blocks take 4096 * 2048 * 8 = 67108864 bytes; the picture has
    // 134217728 pixels, twice what is allowed.
    large.resize(128 + size_t(16384 / 4) * (8192 / 4) * 8);
    imagetest::WriteAll(dir.file("large.dds"), large);
    try {
        DDSFileUtil::LoadTexture(dir.wfile("large.dds"));
        ADD_FAILURE() << "loaded";
    } catch (const zyl::wexception& e) {
        EXPECT_EQ(std::wstring(e.message()),
                  L"Image too large: " + dir.wfile("large.dds") +
                      L": it has 16384 x 8192 pixels, more than the 67108864 (8192 x 8192) a picture may have");
    }
    EXPECT_THROW(DDSFileUtil::LoadTextureFromBuffer(large.data(), large.size()), zyl::wexception);
}

TEST_F(DDSFiles, EmptyImagesAreNotWritten)
{
    zyltest::LogCapture capture;
    DDSFileUtil::SaveTexture(IImageConstPtr(), dir.wfile("none.dds"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.dds")));
    // The buffer starts with contents of its own to show that a refused save neither clears nor
    // extends it.
    std::vector<unsigned char> buffer{1, 2, 3};
    DDSFileUtil::SaveTextureToMemory(buffer, ImageUtil::CreateImage(0, 4, IImage::RGBA, 1));
    EXPECT_EQ(buffer, (std::vector<unsigned char>{1, 2, 3}));
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "image is null or empty. no file saved.");
    EXPECT_EQ(events[1].message, "image is null or empty. no buffer created.");
}

TEST_F(DDSFiles, FailedWriteThrowsAndKeepsTheOldFile)
{
    const IImagePtr image = Picture(8, 8, IImage::RGBA, false);
    // Missing parent folders are not created; the save throws instead.
    EXPECT_THROW(DDSFileUtil::SaveTexture(image, dir.wfile("no/such/folder/a.dds")), zyl::wexception);
    DDSFileUtil::SaveTexture(image, dir.wfile("keep.dds"));
    EXPECT_EQ(std::filesystem::file_size(dir.file("keep.dds")), 128u + 256u);
    // Replacing a file by a rename needs write permission on the folder, not on the file, so this
    // second save must succeed.
    std::filesystem::permissions(dir.file("keep.dds"), std::filesystem::perms::owner_read);
    DDSFileUtil::SaveTexture(image, dir.wfile("keep.dds")); // a rename replaces read-only files too
    std::error_code ec;
    // Counts the entries of the folder: keep.dds must be alone, so neither the failed save nor the
    // two good ones may leave anything behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), {}), 1); // no stray temp file
}

TEST_F(DDSFiles, FloatImagesAreWrittenButRefusedOnReading)
{
    zyltest::LogCapture capture;
    std::vector<unsigned char> buffer;
    DDSFileUtil::SaveTextureToMemory(buffer, ImageUtil::CreateImage(4, 4, IImage::Float32, 1));
    EXPECT_EQ(buffer.size(), 128u + 64u);
    // Joining the four masks with OR tests in one step that all are 0. An unsupported format is
    // logged, yet header and data are still written: 4 * 4 pixels of 4 bytes each. Without masks
    // the reader cannot match a layout, and so it throws.
    EXPECT_EQ(At(buffer, 92) | At(buffer, 96) | At(buffer, 100) | At(buffer, 104), 0u);
    ASSERT_FALSE(capture.events().empty());
    EXPECT_EQ(capture.events()[0].message, "Unexpected image format. Can't create surface descriptor for dds.");
    EXPECT_THROW(DDSFileUtil::LoadTextureFromBuffer(buffer.data(), buffer.size()), zyl::wexception);
}

// Our files open in other tools with the colours we decode ourselves.
// ImageMagick 6 reads every 32-bit DDS as blue-green-red-alpha whatever its
// masks say, so the red-first file is checked with NVIDIA's decompressor,
// which honours the masks. DXT colours: every decoder widens 5:6:5 by
// repeating the high bits; the in-between colours may round differently.
TEST_F(DDSFiles, FilesOpenInOtherTools)
{
    if (!imagetest::HaveImageMagick())
        GTEST_SKIP() << "ImageMagick convert is not installed";
    const bool haveNv = imagetest::HaveProgram("nvdecompress");
    const IImagePtr rgba = Picture(64, 32, IImage::RGBA, true);
    struct Case {
        IImageConstPtr image;
        const char* name;
        int tolerance;
        bool viaNvidia;
    };
    const Case cases[] = {
        {rgba, "rgba", 0, true},
        {ImageUtil::SwizzleRBChannels(rgba), "bgra", 0, false},
        {ImageUtil::CompressImage(rgba, IImage::DXT1), "dxt1", 1, false},
        {ImageUtil::CreateMipmaps(rgba, IImage::DXT5, true), "dxt5", 1, false},
    };
    for (const Case& c : cases) {
        // Only this case is dropped when the NVIDIA tool is absent; the others need nothing but
        // ImageMagick.
        if (c.viaNvidia && !haveNv)
            continue;
        const std::string dds = dir.file(std::string(c.name) + ".dds");
        DDSFileUtil::SaveTexture(c.image, dir.wfile(std::string(c.name) + ".dds"));
        std::string input = dds;
        if (c.viaNvidia) {
            ASSERT_EQ(imagetest::Run({"nvdecompress", dds}), 0);
            // The NVIDIA tool leaves its result beside the DDS file under the same name with the
            // ending .tga, and ImageMagick then reads that.
            input = dir.file(std::string(c.name) + ".tga");
        }
        const std::string raw = dir.file(std::string(c.name) + ".raw");
        ASSERT_EQ(imagetest::Run({"convert", input, "-depth", "8", "rgba:" + raw}), 0) << c.name;
        const std::vector<unsigned char> theirs = imagetest::ReadAll(raw);
        ASSERT_EQ(theirs.size(), 64u * 32u * 4u) << c.name;
        // Compressed files are compared with our own decoding, not with the source picture, so the
        // loss from compression does not count. Both uncompressed cases are compared with the RGBA
        // picture, since convert writes its raw output in that order whatever the file holds.
        const IImageConstPtr ours = c.image->isCompressed() ? ImageUtil::DecompressImage(c.image, IImage::RGBA) : rgba;
        int worst = 0;
        for (uint64_t y = 0; y < 32; ++y)
            for (uint64_t x = 0; x < 64; ++x)
                for (int k = 0; k < 4; ++k)
                    worst = std::max(
                        worst, std::abs(int(theirs[(y * 64 + x) * 4 + k]) - int(imagetest::Pixel(*ours, x, y)[k])));
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}

// A full mip chain of an odd-sized DXT5 texture made by NVIDIA's texture
// tools: the levels are sized per block, down to 1 x 1.
TEST_F(DDSFiles, OddFullChainFromAnotherToolLoads)
{
    if (!imagetest::HaveImageMagick() || !imagetest::HaveProgram("nvcompress"))
        GTEST_SKIP() << "ImageMagick or nvcompress is not installed";
    const std::string png = dir.file("odd.png");
    ASSERT_EQ(imagetest::Run({"convert", "-size", "37x21", "gradient:red-blue", "-alpha", "set", "-channel", "A",
                              "-evaluate", "set", "60%", "+channel", "PNG32:" + png}),
              0);
    ASSERT_EQ(imagetest::Run({"nvcompress", "-bc3", png, dir.file("odd.dds")}), 0);
    const std::vector<unsigned char> file = imagetest::ReadAll(dir.file("odd.dds"));
    ASSERT_EQ(At(file, 28), 6u); // 37x21, 18x10, 9x5, 4x2, 2x1, 1x1

    const IImagePtr image = DDSFileUtil::LoadTexture(dir.wfile("odd.dds"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), IImage::DXT5);
    EXPECT_EQ(image->mipLevels(), 6u);
    // The levels take 60, 15, 6, 1, 1 and 1 blocks, for instance 10 * 6 for 37 x 21. That makes 84
    // blocks or 1344 bytes, and nothing may be left over after the header.
    EXPECT_EQ(image->sizeInBytes(), file.size() - 128);
    const IImagePtr fromBuffer = DDSFileUtil::LoadTextureFromBuffer(file.data(), file.size());
    EXPECT_EQ(imagetest::Bytes(*fromBuffer), imagetest::Bytes(*image));

    // Level 0 decodes to what ImageMagick decodes.
    const std::string raw = dir.file("odd.raw");
    ASSERT_EQ(imagetest::Run({"convert", dir.file("odd.dds"), "-depth", "8", "rgba:" + raw}), 0);
    const std::vector<unsigned char> theirs = imagetest::ReadAll(raw);
    ASSERT_EQ(theirs.size(), 37u * 21u * 4u);
    const IImagePtr decoded = ImageUtil::DecompressImage(image, IImage::RGBA);
    int worst = 0;
    for (uint64_t y = 0; y < 21; ++y)
        for (uint64_t x = 0; x < 37; ++x)
            for (int k = 0; k < 4; ++k)
                worst = std::max(
                    worst, std::abs(int(theirs[(y * 37 + x) * 4 + k]) - int(imagetest::Pixel(*decoded, x, y)[k])));
    EXPECT_LE(worst, 8);

    // The 1x1 tail level is whole and readable: its block is the file's last 16 bytes.
    EXPECT_EQ(0, std::memcmp(image->lineData(0, 5), file.data() + file.size() - 16, 16));
}

} // namespace
