// Image and texture utilities: format tables, sizes, files, mip uploads and
// cube maps.
#include "GrafoImageUtil.h"

#include <filesystem>
#include <fstream>

#include "GrafoTestSupport.h"

#include "ASimpleTexture.h"
#include "AVertexBuffer.h"
#include "VertexFormat.h"
#include "DDSFileUtil.h"
#include "DepthStencilStates.h"
#include "ImageUtil.h"
#include "RasterizerStates.h"
#include "RastixImageHandler.h"
#include "ScratchFolder.h"

using namespace grafotest;
using zyl::GrafoImageUtil;
using zyl::IImage;
using zyl::ImageUtil;
namespace fs = std::filesystem;

namespace {

std::wstring WidePath(const fs::path& p)
{
    return p.wstring();
}

void InstallImageHandler()
{
    // Has to run before WritePng, which saves through Sys::ImageHandler(). Tests that write or
    // read image files therefore call it first.
    Grafo::Devices::Sys::ImageHandler(new Grafo::Devices::RastixImageHandler(false));
}

// A w x h image of one colour, bytes (r, g, b, a) in RGBA.
zyl::IImagePtr Solid(uint64_t w, uint64_t h, uint8_t r, uint8_t g, uint8_t b)
{
    zyl::IImagePtr image = ImageUtil::CreateImage(w, h, IImage::RGBA, 1);
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x) {
            // Each row is located through lineData instead of counting on from the row before, so
            // the helper does not depend on rows being packed without gaps.
            uint8_t* p = image->lineData(y, 0) + x * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    return image;
}

// Writes a PNG through the layer's image handler.
void WritePng(const fs::path& path, uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b)
{
    ImageData d;
    d.width = w;
    d.height = h;
    d.format = FORMAT_RGBA8;
    // Rows follow each other without padding: a 5 x 3 image gives 60 bytes.
    for (uint32_t i = 0; i < w * h; ++i)
        d.bytes.insert(d.bytes.end(), {r, g, b, 255});
    std::wstring error;
    // ASSERT returns from this helper only. The calling test is marked as failed but runs on, so
    // later failures there may just follow from a file that was not written.
    ASSERT_TRUE(Sys::ImageHandler().SaveImage(d, WidePath(path), error)) << std::string(error.begin(), error.end());
}

// Samples the texture at one level with point filtering into a 4 x 4 target.
Frame SampleLevel(IBaseRaster* texture, float lod)
{
    AutoPtr<ASamplerState> sampler(new ASamplerState);
    // Point filtering takes one texel instead of mixing neighbours, so the result can be compared
    // with exact colour values.
    sampler->SetFilter(FILTER_POINT);
    return SampleTexture(texture, sampler.get(), 4, 4, lod);
}

} // namespace

TEST(GrafoImageUtil, FormatTables)
{
    // For these formats the two tables must be inverse to each other.
    for (int f = 0; f <= 3; ++f)
        EXPECT_EQ(GrafoImageUtil::GetImageFormat(GrafoImageUtil::GetGrafoFormat(IImage::Format(f))), IImage::Format(f));
    // Float32 and Unknown both give 0, so this direction loses which of the two it was.
    struct Case {
        IImage::Format image;
        int grafo;
    } cases[] = {{IImage::RGBA, 46}, {IImage::BGRA, 52},   {IImage::DXT1, 6},
                 {IImage::DXT5, 13}, {IImage::Float32, 0}, {IImage::Unknown, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(int(GrafoImageUtil::GetGrafoFormat(c.image)), c.grafo);
    EXPECT_EQ(GrafoImageUtil::GetImageFormat(FORMAT_UNKNOWN), IImage::Unknown);
    // A format the layer knows but the image class has no match for ends as Unknown too.
    EXPECT_EQ(GrafoImageUtil::GetImageFormat(FORMAT_R32F), IImage::Unknown);
}

TEST(GrafoImageUtil, SizesTable)
{
    // Both sides must be multiples of 4, the edge of a compressed block. 8 x 12 passes, so a power
    // of two is not required, while 6 x 8 and 8 x 10 each fail on one side.
    struct Suit {
        uint64_t w, h;
        bool ok;
    } suits[] = {{4, 4, true}, {512, 8, true}, {8, 12, true}, {2, 8, false}, {6, 8, false}, {8, 10, false}};
    for (const Suit& s : suits)
        EXPECT_EQ(GrafoImageUtil::SuitableForCompression(ImageUtil::Size(s.w, s.h)), s.ok) << s.w << "x" << s.h;
    // Goes up to the next power of two, but not below 4: 5 becomes 8 and 300 becomes 512, while 4
    // and 1024 stay.
    struct Adjust {
        uint64_t in, out;
    } adjusts[] = {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {300, 512}, {1000, 1024}, {1024, 1024}};
    for (const Adjust& a : adjusts) {
        // The size is changed in place, so each row starts with a new one. The height is 3
        // throughout and must become 4 whatever the width does.
        ImageUtil::Size s(a.in, 3);
        GrafoImageUtil::AdjustSize(s);
        EXPECT_EQ(s.width, a.out) << a.in;
        EXPECT_EQ(s.height, 4u);
    }
    // DXT1 takes 8 bytes per 4 x 4 block: 64 * 64 * 8 = 32768. RGBA takes 4 bytes per pixel: 256 *
    // 256 * 4 = 262144.
    EXPECT_EQ(GrafoImageUtil::ComputeImageMemorySize(ImageUtil::Size(256, 256), IImage::DXT1, false), 32768u);
    EXPECT_EQ(GrafoImageUtil::ComputeImageMemorySize(ImageUtil::Size(256, 256), IImage::RGBA, false), 262144u);
    // Only a lower bound: with the last argument true the size must exceed that of the plain
    // image.
    EXPECT_GT(GrafoImageUtil::ComputeImageMemorySize(ImageUtil::Size(256, 256), IImage::RGBA, true), 262144u);
}

TEST(GrafoImageUtil, ImageSizeFromDdsHeaderAndFromTheHandler)
{
    InstallImageHandler();
    plenviatest::ScratchFolder folder("pvvis");
    // The extension is in capitals, so finding the size must not depend on its case.
    const fs::path dds = fs::path(folder.path()) / "wide.DDS";
    zyl::DDSFileUtil::SaveTexture(Solid(16, 8, 1, 2, 3), WidePath(dds));
    ImageUtil::Size size;
    EXPECT_TRUE(GrafoImageUtil::GetImageSize(size, WidePath(dds)));
    EXPECT_EQ(size.width, 16u);
    EXPECT_EQ(size.height, 8u);

    const fs::path shortFile = fs::path(folder.path()) / "short.dds";
    // Starts like a DDS file but ends after 14 bytes, well short of the 128 that magic and header
    // take. The stream is a temporary, so the file is closed before it is read.
    std::ofstream(shortFile, std::ios::binary) << "DDS 0123456789";
    EXPECT_FALSE(GrafoImageUtil::GetImageSize(size, WidePath(shortFile)));
    // A failed call resets the size; the 16 from the file before must not linger.
    EXPECT_EQ(size.width, 0u);
    EXPECT_FALSE(GrafoImageUtil::GetImageSize(size, L""));
    EXPECT_FALSE(GrafoImageUtil::GetImageSize(size, WidePath(fs::path(folder.path()) / "missing.png")));

    const fs::path png = fs::path(folder.path()) / "a.png";
    // 5 x 3 is neither a power of two nor a multiple of 4, so the size must be reported as stored,
    // without adjustment.
    WritePng(png, 5, 3, 10, 20, 30);
    EXPECT_TRUE(GrafoImageUtil::GetImageSize(size, WidePath(png)));
    EXPECT_EQ(size.width, 5u);
    EXPECT_EQ(size.height, 3u);
}

TEST(GrafoImageUtil, LoadModesGiveTheirChannelOrder)
{
    InstallImageHandler();
    plenviatest::ScratchFolder folder("pvvis");
    const fs::path png = fs::path(folder.path()) / "c.png";
    WritePng(png, 2, 2, 10, 20, 30);
    const fs::path dds = fs::path(folder.path()) / "c.dds";
    zyl::DDSFileUtil::SaveTexture(Solid(4, 4, 10, 20, 30), WidePath(dds));
    // The first byte tells the channel order: red 10 for RGBA, blue 30 for BGRA. Both file types
    // must end in the order of the mode, whichever way they are read.
    struct Case {
        fs::path path;
        GrafoImageUtil::DirectXMode mode;
        IImage::Format format;
        uint8_t first;
    } cases[] = {{png, GrafoImageUtil::DX9, IImage::BGRA, 30},
                 {png, GrafoImageUtil::DX10, IImage::RGBA, 10},
                 {dds, GrafoImageUtil::DX9, IImage::BGRA, 30},
                 {dds, GrafoImageUtil::DX10, IImage::RGBA, 10}};
    for (const Case& c : cases) {
        zyl::IImagePtr image = GrafoImageUtil::LoadImageW(WidePath(c.path), c.mode);
        ASSERT_TRUE(image) << c.path;
        EXPECT_EQ(image->format(), c.format) << c.path << " mode " << c.mode;
        EXPECT_EQ(image->lineData(0, 0)[0], c.first) << c.path << " mode " << c.mode;
        // Green is the second byte in both orders, so it is 20 in each case.
        EXPECT_EQ(image->lineData(0, 0)[1], 20);
    }
    // A missing file gives an empty pointer.
    EXPECT_FALSE(GrafoImageUtil::LoadImageW(WidePath(fs::path(folder.path()) / "none.png"), GrafoImageUtil::DX10));
}

TEST(GrafoImageUtil, Dxt1NineLevelUploadSamplesEveryWrittenLevel)
{
    GRAFO_REQUIRE_DEVICE();
    // One colour per level (RGB565 pure colours), each level a run of solid
    // blocks: level i holds 64 >> i rows of (512 >> i) bytes.
    const uint16_t colours[9] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFE0, 0x07FF, 0xF81F, 0x0000, 0x0000};
    const uint8_t expected[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},  {255, 255, 255},
                                    {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    std::vector<uint8_t> data;
    // Level 0 has 64 x 64 blocks of 8 bytes, which is 32768.
    uint64_t size = 32768;
    // The size runs 32768, 8192, 2048, 512, 128, 32, 8, 2, 0. A level of 2 or 0 bytes gives no
    // block in the inner loop, so levels 7 and 8 add no data. A block is two equal end colours,
    // low byte first, then four zero index bytes that make each texel pick the first colour.
    for (int level = 0; level < 9; ++level, size /= 4)
        for (uint64_t b = 0; b < size / 8; ++b)
            data.insert(data.end(), {uint8_t(colours[level] & 0xFF), uint8_t(colours[level] >> 8),
                                     uint8_t(colours[level] & 0xFF), uint8_t(colours[level] >> 8), 0, 0, 0, 0});
    AutoPtr<ASimpleTexture> texture =
        GrafoImageUtil::UploadMipmapTexture(*Device(), 256, 256, 9, FORMAT_DXT1, data.data());
    ASSERT_TRUE(texture);
    // Levels 7 and 8 hold no whole row of blocks: the texture ends at 6.
    EXPECT_EQ(texture->MipLevels(), 7u);
    // Runs past the seven levels that exist: asking for level 7 or 8 must give the colour of level
    // 6, not black.
    for (int level = 0; level < 9; ++level) {
        const Frame f = SampleLevel(texture.get(), float(level));
        ASSERT_EQ(f.width, 4u);
        const int e = level < 7 ? level : 6; // beyond the last level: the last one
        EXPECT_EQ(f.at(1, 1)[0], expected[e][0]) << "level " << level;
        EXPECT_EQ(f.at(1, 1)[1], expected[e][1]) << "level " << level;
        EXPECT_EQ(f.at(1, 1)[2], expected[e][2]) << "level " << level;
        SaveFrameIfFailed(f, "level" + std::to_string(level));
    }
}

TEST(GrafoImageUtil, UploadRefusesBadArguments)
{
    GRAFO_REQUIRE_DEVICE();
    // Exactly one 4 x 4 level at 4 bytes per pixel.
    std::vector<uint8_t> data(64);
    EXPECT_FALSE(GrafoImageUtil::UploadMipmapTexture(*Device(), -1, 4, 1, FORMAT_RGBA8, data.data()));
    EXPECT_FALSE(GrafoImageUtil::UploadMipmapTexture(*Device(), 4, 4, 1, FORMAT_R32F, data.data()));
    // The same data with valid arguments succeeds, so the two refusals above come from the width
    // and the format.
    auto texture = GrafoImageUtil::UploadMipmapTexture(*Device(), 4, 4, 1, FORMAT_RGBA8, data.data());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->MipLevels(), 1u);
}

TEST(GrafoImageUtil, ReadBackOfAnUploadedImage)
{
    GRAFO_REQUIRE_DEVICE();
    zyl::IImagePtr image = Solid(8, 4, 200, 100, 50);
    // Marks the last pixel of the last row. A flipped image or a wrong row stride on the way to
    // the device and back would move the 7 elsewhere.
    image->lineData(3, 0)[7 * 4] = 7;
    AutoPtr<ASimpleTexture> texture = GrafoImageUtil::GetGrafoTexture(image, *Device());
    ASSERT_TRUE(texture);
    zyl::IImagePtr back = GrafoImageUtil::TextureReadBack(texture.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 8u);
    EXPECT_EQ(back->format(), IImage::RGBA);
    // Row 0 must still have the green of the fill, so the start of the image is checked as well as
    // the end.
    EXPECT_EQ(back->lineData(0, 0)[1], 100);
    EXPECT_EQ(back->lineData(3, 0)[7 * 4], 7);
}

TEST(GrafoImageUtil, CubeMapStoredAsDdsUnderThePathGiven)
{
    GRAFO_REQUIRE_DEVICE();
    InstallImageHandler();
    plenviatest::ScratchFolder folder("pvvis");
    GrafoImageUtil::CubeMapPlaneImages faces;
    // The red values run from 0 to 200 in steps of 40, so the faces differ and the largest still
    // fits a byte.
    for (int i = 0; i < 6; ++i) {
        const fs::path p = fs::path(folder.path()) / ("face" + std::to_string(i) + ".png");
        WritePng(p, 8, 8, uint8_t(40 * i), 0, 0);
        faces.faces[i] = WidePath(p);
    }
    // Starts as false, so the call itself has to set it to true.
    bool ok = false;
    AutoPtr<ASimpleTexture> cube = GrafoImageUtil::CreateCubeMap(faces, Device(), ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(cube);
    EXPECT_TRUE(cube->IsCube());

    // Forward slashes are kept: the file lands exactly where it was asked.
    const std::wstring path = WidePath(fs::path(folder.path())) + L"/sub/../sky.dds";
    // The path goes through sub/.., which the file system can resolve only if sub exists.
    fs::create_directory(fs::path(folder.path()) / "sub");
    ASSERT_TRUE(GrafoImageUtil::createAndStoreCubeMapAsDDS(faces, Device(), path, false));
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "sky.dds"));
    EXPECT_TRUE(zyl::DDSFileUtil::IsCubeMap(path));
    // Looks for names that go on after ".dds."; sky.dds itself does not match.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".dds."), std::string::npos) << "no temporary left";

    // No overwrite: false and the file is untouched.
    const auto before = fs::file_size(fs::path(folder.path()) / "sky.dds");
    // The extra byte marks the existing file: a refused call must leave it at before + 1, and the
    // overwriting call below brings the size back to before.
    std::ofstream(fs::path(folder.path()) / "sky.dds", std::ios::binary | std::ios::app) << "x";
    EXPECT_FALSE(GrafoImageUtil::createAndStoreCubeMapAsDDS(faces, Device(), path, false));
    EXPECT_EQ(fs::file_size(fs::path(folder.path()) / "sky.dds"), before + 1);
    EXPECT_TRUE(GrafoImageUtil::createAndStoreCubeMapAsDDS(faces, Device(), path, true));
    EXPECT_EQ(fs::file_size(fs::path(folder.path()) / "sky.dds"), before);

    // A fifth face of another size fails.
    const fs::path small = fs::path(folder.path()) / "small.png";
    // The other faces are 8 x 8, so this 4 x 4 one cannot belong to the same cube.
    WritePng(small, 4, 4, 0, 0, 0);
    faces.faces[4] = WidePath(small);
    // ok is still true from the first cube map, so the failing call must clear it.
    AutoPtr<ASimpleTexture> failed = GrafoImageUtil::CreateCubeMap(faces, Device(), ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(failed);
}

TEST(GrafoImageUtil, AtlasRegionMatrixAndTexCoords)
{
    Grafo::mat4<float> m;
    // The matrix stays half a texel inside the region: 0 maps to 0.5 / 1024 = 0.00049 and 1 to
    // 255.5 / 1024 = 0.24951, which keeps filtering from reaching into a neighbouring region.
    GrafoImageUtil::Region2TexCoordMatrix(m, zyl::TextureAtlasUtil::Region(0, 0, 256, 256), 1024, 1024);
    // Treats (u, v, 1) as a row vector, so the offset is read from row 2 of the matrix.
    auto apply = [&m](float u, float v) {
        return Grafo::vec2<float>(u * m(0, 0) + v * m(1, 0) + m(2, 0), u * m(0, 1) + v * m(1, 1) + m(2, 1));
    };
    EXPECT_NEAR(apply(0, 0).x, 0.00049f, 1e-5f);
    EXPECT_NEAR(apply(1, 1).y, 0.24951f, 1e-5f);

    VertexFormat format(0x1 | 0x10000);
    // Five floats per vertex: three for the position, then u and v. The second vertex starts at
    // index 5, so the u values are at 3 and 8.
    const float src[] = {1, 2, 3, 0, 0, 4, 5, 6, 1, 1};
    float dst[10] = {};
    GrafoImageUtil::TransformTexCoords(format, format, 2, src, dst, zyl::TextureAtlasUtil::Region(0, 0, 256, 256), 1024,
                                       1024);
    // Positions must pass through unchanged; only the texture coordinates are mapped.
    EXPECT_EQ(dst[0], 1.f);
    EXPECT_EQ(dst[5], 4.f);
    EXPECT_NEAR(dst[3], 0.00049f, 1e-5f);
    EXPECT_NEAR(dst[8], 0.24951f, 1e-5f);

    AutoPtr<VertexFormat> shared(new VertexFormat(0x1 | 0x10000));
    auto buffer = AVertexBuffer::Create(shared, 2, src);
    // This form takes the finished matrix instead of a region and returns a new buffer.
    auto moved = GrafoImageUtil::TransformTexCoords(*buffer, m);
    ASSERT_TRUE(moved);
    // The pointer is read only between Lock and Unlock.
    auto* out = static_cast<const float*>(moved->Lock());
    EXPECT_NEAR(out[8], 0.24951f, 1e-5f);
    EXPECT_EQ(out[6], 5.f);
    moved->Unlock();
    auto* original = static_cast<const float*>(buffer->Lock());
    EXPECT_EQ(original[8], 1.f) << "the source buffer is not changed";
    buffer->Unlock();
}
