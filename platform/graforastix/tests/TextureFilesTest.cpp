// Texture files (DDS with DXT1, DXT5 and cube maps, and Qt-read images)
// loaded through the texture cache with this handler installed, sampled on the
// device and compared with their decoded pixels.

#include "GrafoTestSupport.h"

#include <cmath>

#include "ASimpleTexture.h"
#include "DDSFileUtil.h"
#include "FileHandler.h"
#include "IImage.h"
#include "ImageUtil.h"
#include "RastixImageHandler.h"
#include "GrafoTextureCache.h"

using namespace grafotest;
using Grafo::vec4;

namespace {

// A 16 x 16 picture with colour gradients, a few hard edges and (with
// alpha) an alpha ramp.
zyl::IImagePtr TestPicture(bool alpha)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(16, 16, zyl::IImage::RGBA, 1);
    for (uint32_t y = 0; y < 16; ++y) {
        unsigned char* row = image->lineData(y, 0);
        // The largest values, 15 * 16 = 240 and (15 + 15) * 8 = 240, still fit a byte. The blue
        // edge at x = 8 falls on a border of the 4 x 4 compression blocks, so blue is constant
        // within each block.
        for (uint32_t x = 0; x < 16; ++x) {
            row[x * 4 + 0] = static_cast<unsigned char>(x * 16);
            row[x * 4 + 1] = static_cast<unsigned char>(y * 16);
            row[x * 4 + 2] = static_cast<unsigned char>(x < 8 ? 200 : 30);
            row[x * 4 + 3] = static_cast<unsigned char>(alpha ? (x + y) * 8 : 255);
        }
    }
    return image;
}

// Puts the temporary folder on the image search path, so a test writes a file there by its full
// path and acquires it by its bare name. GoogleTest runs TearDown even after SetUp has failed, so
// the handler is taken out in that case too.
class GrafoTextureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        ASSERT_FALSE(m_dir.path().empty());
        Sys::FileHandler().AddImagePath(std::wstring(m_dir.path().begin(), m_dir.path().end()));
        Sys::ImageHandler(new RastixImageHandler(false));
    }
    void TearDown() override { Sys::ImageHandler(nullptr); }
    TempDir m_dir;
};

// The S3TC decoding that Direct3D and OpenGL define: endpoints widened by
// bit replication, the two inner colours at 1/3 and 2/3 (exact fractions,
// which implementations may round either way) and, for DXT5, the eight
// alpha steps. Gives one pixel as four doubles.
void ReferenceDecode(const uint8_t* block, bool dxt5, int pixel, double out[4])
{
    // A DXT5 block has 16 bytes, the alpha half first; a DXT1 block is the 8 colour bytes alone.
    const uint8_t* colour = dxt5 ? block + 8 : block;
    const unsigned c0 = colour[0] | colour[1] << 8, c1 = colour[2] | colour[3] << 8;
    // Widens 5:6:5 bits to 0..255 by repeating the top bits below, so that full scale stays full:
    // 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    auto expand = [](unsigned c, double rgb[3]) {
        const unsigned r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
        rgb[0] = (r << 3) | (r >> 2);
        rgb[1] = (g << 2) | (g >> 4);
        rgb[2] = (b << 3) | (b >> 2);
    };
    double e0[3], e1[3];
    expand(c0, e0);
    expand(c1, e1);
    // One byte per row, two bits per pixel, the leftmost pixel lowest: pixel 6 (row 1, column 2)
    // is in bits 4 and 5 of colour[5].
    const unsigned index = (colour[4 + pixel / 4] >> (2 * (pixel % 4))) & 3;
    // In DXT1 the order of the endpoints chooses the mode: c0 > c1 gives two inner colours,
    // otherwise there is one halfway colour and index 3 means transparent black. DXT5 has its own
    // alpha and uses four colours whatever the order.
    const bool four = dxt5 || c0 > c1;
    out[3] = 255;
    for (int k = 0; k < 3; ++k) {
        switch (index) {
        case 0: out[k] = e0[k]; break;
        case 1: out[k] = e1[k]; break;
        case 2: out[k] = four ? (2 * e0[k] + e1[k]) / 3 : (e0[k] + e1[k]) / 2; break;
        default: out[k] = four ? (e0[k] + 2 * e1[k]) / 3 : 0; break;
        }
    }
    if (!four && index == 3)
        out[3] = 0;
    if (dxt5) {
        const double a0 = block[0], a1 = block[1];
        // Six bytes, lowest first, make 48 bits: three for each of the 16 pixels. Pixel 5 has bits
        // 15 to 17, which cross a byte border, hence the joining into one number.
        uint64_t bits = 0;
        for (int k = 0; k < 6; ++k)
            bits |= uint64_t(block[2 + k]) << (8 * k);
        const unsigned ai = (bits >> (3 * pixel)) & 7;
        // The order of the alpha endpoints chooses the steps too. With a0 = 240 and a1 = 100,
        // index 3 gives (5 * 240 + 2 * 100) / 7 = 200. With a0 = 100 and a1 = 200 it gives (3 *
        // 100 + 2 * 200) / 5 = 140, and indices 6 and 7 are fixed at 0 and 255.
        if (ai == 0)
            out[3] = a0;
        else if (ai == 1)
            out[3] = a1;
        else if (a0 > a1)
            out[3] = ((8 - ai) * a0 + (ai - 1) * a1) / 7;
        else
            out[3] = ai == 6 ? 0 : ai == 7 ? 255 : ((6 - ai) * a0 + (ai - 1) * a1) / 5;
    }
}

// path and name must mean the same file: one is where it is written, the other what the cache
// looks up. The expected colours are decoded from the compressed blocks, not taken from the
// picture, so the loss of the compression does not count as an error.
void CheckDxtSamplesToDecodedColours(const std::wstring& path, const std::wstring& name, zyl::IImage::Format format)
{
    const bool dxt5 = format == zyl::IImage::DXT5;
    zyl::IImagePtr picture = TestPicture(dxt5);
    zyl::IImagePtr compressed = zyl::ImageUtil::CompressImage(picture, format);
    ASSERT_TRUE(compressed);
    zyl::DDSFileUtil::SaveTexture(compressed, path);

    AutoPtr<ASimpleTexture> texture = Device()->Textures().Acquire(name);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Format(), dxt5 ? FORMAT_DXT5 : FORMAT_DXT1);
    EXPECT_EQ(Device()->Textures().Acquire(name).get(), texture.get()) << "the cache keeps the texture";

    // The target has the texture's size, so each pixel is compared with the texel of the same
    // place.
    const Frame f = SampleIntoTarget(texture.get(), 16, 16);
    ASSERT_EQ(f.width, 16u);
    const uint32_t blockBytes = dxt5 ? 16 : 8;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // Pixel (6, 9) lies in block column 1 of block row 2, so 16 bytes into that row for
            // DXT5, and is pixel 1 * 4 + 2 = 6 of the block.
            const uint8_t* block = compressed->lineData(y / 4, 0) + (x / 4) * blockBytes;
            double want[4];
            ReferenceDecode(block, dxt5, int((y % 4) * 4 + x % 4), want);
            for (int c = 0; c < 4; ++c)
                EXPECT_LE(std::abs(f.at(x, y)[c] - want[c]), 1.0)
                    << "pixel " << x << "," << y << " channel " << c << ": " << int(f.at(x, y)[c]) << " vs " << want[c];
        }
    SaveFrameIfFailed(f);
}

} // namespace

TEST_F(GrafoTextureFiles, Dxt1DdsSamplesToItsDecodedColours)
{
    CheckDxtSamplesToDecodedColours(m_dir.wfile("dxt1.dds"), L"dxt1.dds", zyl::IImage::DXT1);
}

TEST_F(GrafoTextureFiles, Dxt5DdsSamplesToItsDecodedColours)
{
    CheckDxtSamplesToDecodedColours(m_dir.wfile("dxt5.dds"), L"dxt5.dds", zyl::IImage::DXT5);
}

TEST_F(GrafoTextureFiles, PngLoadsWithRowZeroAtTheTop)
{
    QImage q(4, 2, QImage::Format_RGBA8888);
    q.fill(QColor(0, 0, 255));
    // The two marks sit in opposite corners of a blue picture: upside down, red would appear at
    // (0, 1), and mirrored, at (3, 0).
    q.setPixelColor(0, 0, QColor(255, 0, 0));
    q.setPixelColor(3, 1, QColor(0, 255, 0));
    ASSERT_TRUE(q.save(QString::fromStdString(m_dir.path() + "/picture.png")));
    AutoPtr<ASimpleTexture> texture = Device()->Textures().Acquire(L"picture.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 4u);
    EXPECT_EQ(texture->Height(), 2u);
    const Frame f = SampleIntoTarget(texture.get(), 4, 2);
    ASSERT_EQ(f.width, 4u);
    EXPECT_EQ(f.at(0, 0)[0], 255);
    EXPECT_EQ(f.at(0, 0)[2], 0);
    EXPECT_EQ(f.at(3, 1)[1], 255);
    EXPECT_EQ(f.at(1, 1)[2], 255);
    SaveFrameIfFailed(f);
}

TEST_F(GrafoTextureFiles, MissingOrBrokenFilesGiveNoTexture)
{
    EXPECT_FALSE(Device()->Textures().Acquire(L"no-such-file.dds"));
    const std::string broken = m_dir.path() + "/broken.dds";
    FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_TRUE(f);
    // The first four bytes are the right DDS magic, but the file ends after 11, so the loader has
    // to notice the missing header and not just a wrong signature.
    std::fwrite("DDS garbage", 1, 11, f);
    std::fclose(f);
    EXPECT_FALSE(Device()->Textures().Acquire(L"broken.dds"));
    // A failed load must leave no entry behind in the cache.
    EXPECT_FALSE(Device()->Textures().Contains(L"broken.dds"));
}

TEST_F(GrafoTextureFiles, CubeMapLoadsAndEachFaceSamplesItsColour)
{
    // Six 4 x 4 faces of one colour each, written by the layer's own cube
    // writer and read back through the texture cache.
    const uint8_t colours[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                   {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    ImageData cube;
    cube.width = cube.height = 4;
    cube.format = FORMAT_RGBA8;
    cube.faces = 6;
    // The full chain of a 4 x 4 face: 4, 2 and 1 pixels wide.
    cube.mipLevels = 3;
    cube.bytes.resize(cube.ExpectedBytes());
    for (uint32_t face = 0; face < 6; ++face)
        for (uint64_t i = cube.LevelOffset(face, 0); i < cube.LevelOffset(face, 0) + cube.FaceBytes(); i += 4)
            std::memcpy(&cube.bytes[i], colours[face], 4);
    RastixImageHandler handler(false);
    std::wstring error;
    ASSERT_TRUE(handler.SaveImage(cube, m_dir.wfile("sky.dds"), error)) << std::string(error.begin(), error.end());
    EXPECT_TRUE(zyl::DDSFileUtil::IsCubeMap(m_dir.wfile("sky.dds")));

    AutoPtr<ASimpleTexture> texture = Device()->Textures().Acquire(L"sky.dds");
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->IsCube());
    EXPECT_EQ(texture->MipLevels(), 3u);

    std::string compileError;
    // The directions in the shader stand in the order of the colours, so column k of the target
    // shows face k. With vTex.x running from 0 to 1, the centre of column 2 is at 2.5 / 6, and
    // times 6 that truncates to 2.
    AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTex;
out vec2 vTex;
void main() { vTex = aTex; gl_Position = grafoClip(vec4(aPosition, 1.0)); }
)",
                                                   R"(
uniform samplerCube uCube;
in vec2 vTex;
layout(location = 0) out vec4 oColor;
void main()
{
    // One pixel per face direction: +x, -x, +y, -y, +z, -z.
    int i = int(vTex.x * 6.0);
    vec3 d[6] = vec3[6](vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0), vec3(0, -1, 0), vec3(0, 0, 1), vec3(0, 0, -1));
    oColor = texture(uCube, d[i]);
}
)",
                                                   compileError);
    ASSERT_TRUE(program) << compileError;
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(6, 1, FORMAT_RGBA8);
    ASSERT_TRUE(target);
    {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        program->Use();
        // The sampler's value is the texture unit, so it must match the slot given to SetTexture.
        program->SetInt("uCube", 0);
        Device()->SetTexture(0, texture.get());
        Sys::Drawing::ScreenQuad(nullptr);
    }
    const Frame f = ReadFrame(target.get());
    // Nothing was compressed, so the colours must match exactly, without the tolerance of the DXT
    // tests.
    for (uint32_t face = 0; face < 6; ++face)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(f.at(face, 0)[c], colours[face][c]) << "face " << face << " channel " << c;
}

TEST_F(GrafoTextureFiles, DropAndReloadFollowTheFile)
{
    const std::string path = m_dir.path() + "/changing.png";
    QImage q(1, 1, QImage::Format_RGBA8888);
    q.fill(QColor(255, 0, 0));
    ASSERT_TRUE(q.save(QString::fromStdString(path)));
    AutoPtr<ASimpleTexture> first = Device()->Textures().Acquire(L"changing.png");
    ASSERT_TRUE(first);
    EXPECT_TRUE(Device()->Textures().Contains(L"changing.png"));
    q.fill(QColor(0, 0, 255));
    ASSERT_TRUE(q.save(QString::fromStdString(path)));
    // The file is blue by now, yet the cache must still give the red texture.
    EXPECT_EQ(Device()->Textures().Acquire(L"changing.png"), first) << "cached until dropped or reloaded";
    AutoPtr<ASimpleTexture> reloaded = Device()->Textures().Reload(L"changing.png");
    ASSERT_TRUE(reloaded);
    // Reload must make a new object rather than refill the old one, since first is still held and
    // is sampled below.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(SampleIntoTarget(reloaded.get(), 1, 1).at(0, 0)[2], 255);
    EXPECT_EQ(SampleIntoTarget(first.get(), 1, 1).at(0, 0)[0], 255) << "holders keep their texture";
    Device()->Textures().Drop(L"changing.png");
    EXPECT_FALSE(Device()->Textures().Contains(L"changing.png"));
}
