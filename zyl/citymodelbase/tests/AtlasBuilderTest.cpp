/*
 * Generates small pictures in a temporary folder, packs them through
 * AtlasInfo::ProcessTextureFolders and checks both the returned entries and the files written
 * beside them. Most checks go through build(), which fixes the size limit and the minimum count,
 * then loadAtlas() for the pixels and regionOf() to turn an entry's texture transform back into a
 * pixel rectangle. The JPEG test needs ImageMagick and is skipped without it; the others write
 * their own DDS input. Together they pin down which textures are packed, how atlases are numbered,
 * and what happens when nothing can be built or written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AtlasInfo.h"
#include "AtlasTestSupport.h"
#include "DDSFileUtil.h"
#include "ImageUtil.h"
#include "TestUtil.h"
#include "wexception.h"

using namespace zyl;
using atlastest::Wide;

namespace {

// Red comes first here, while the atlas pixels are read as BGRA, so r is compared with byte 2 of a
// pixel and b with byte 0.
struct Rgb {
    unsigned char r, g, b;
};

std::string hex(const Rgb& c)
{
    // Seven characters and the terminating zero fill the buffer exactly: {200, 30, 30} gives
    // "#c81e1e".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The atlas region a replacement points at, recovered from its transform.
struct PixelRegion {
    // Signed, so that a wrong transform shows up as a negative position and not as a huge one.
    long x, y, width, height;
};

// Inverts the half-pixel inset of the transform: coordinates 0 to 1 run from the centre of the
// region's first pixel to the centre of its last, so scale is (width - 1) / atlas width and offset
// is (x + 0.5) / atlas width. For a 64 pixel texture at x = 0 in a 128 pixel atlas, scale 63/128
// gives 63 + 1 = 64 and offset 0.5/128 gives 0.5 - 0.5 = 0. Rounding absorbs the float error.
PixelRegion regionOf(const AtlasInfo::TextureReplacement& r, uint64_t atlasWidth, uint64_t atlasHeight)
{
    const double w = double(atlasWidth), h = double(atlasHeight);
    return {std::lround(r.texCoordOffset.x * w - 0.5), std::lround(r.texCoordOffset.y * h - 0.5),
            std::lround(r.texCoordScale.x * w + 1.0), std::lround(r.texCoordScale.y * h + 1.0)};
}

// Regions are half-open, so neighbours that share an edge do not overlap: x 0 with width 64
// against x 64 fails the test 64 < 0 + 64.
bool overlap(const PixelRegion& a, const PixelRegion& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// BGRA level 0 of an atlas file.
IImageConstPtr loadAtlas(const std::string& path)
{
    IImagePtr dds = DDSFileUtil::LoadTexture(Wide(path));
    if (!dds)
        return IImageConstPtr();
    // The pixel checks index four bytes per pixel, which block-compressed data does not allow; an
    // uncompressed atlas is returned as loaded.
    if (dds->isCompressed())
        return ImageUtil::DecompressImage(dds, IImage::BGRA);
    return dds;
}

// Runs the builder on one folder. With the defaults, textures above 256 pixels stay out of the
// atlases and a group needs five textures to be built.
std::shared_ptr<AtlasInfo> build(const std::string& folder, const std::string& atlasFolder,
                                 uint32_t maxTextureSize = 256, uint32_t minTextureCount = 5)
{
    // The array handed over is made from this vector's pointer and size, so the vector has to live
    // until the call returns.
    const std::vector<std::wstring> folders = {Wide(folder)};
    return AtlasInfo::ProcessTextureFolders(IDataArray<const std::wstring>(folders.data(), folders.size()),
                                            Wide(atlasFolder), maxTextureSize, minTextureCount);
}

} // namespace

TEST(AtlasBuilder, JpegFolderBecomesADxt1AtlasAndAnInfoFileThatReloadsEqual)
{
    if (!atlastest::HaveProgram("convert"))
        GTEST_SKIP() << "ImageMagick convert is not installed";
    TempDir dir;
    const std::string textures = dir.path() + "/textures";
    // Neither level of this path exists yet; the builder has to create both.
    const std::string atlases = dir.path() + "/atlases/facades";
    std::filesystem::create_directories(textures);
    // Five colours, exactly the default minimum count; with one fewer no atlas would be built. The
    // third file gets an upper-case extension to show that case does not matter when textures are
    // picked.
    const std::vector<Rgb> colours = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}, {40, 220, 220}};
    for (size_t i = 0; i < colours.size(); ++i)
        ASSERT_EQ(atlastest::Run({"convert", "-size", "64x64", "xc:" + hex(colours[i]), "-quality", "95",
                                  textures + "/wall" + std::to_string(i) + (i == 2 ? ".JPG" : ".jpg")}),
                  0);
    // Too large, not decodable, not a texture, hidden.
    ASSERT_EQ(atlastest::Run({"convert", "-size", "512x512", "xc:gray", textures + "/big.jpeg"}), 0);
    // The extension makes this a candidate although it cannot be decoded, so it still gets an
    // entry, unlike notes.txt below.
    atlastest::WriteFile(textures + "/old.bmp", "BM and no picture");
    atlastest::WriteFile(textures + "/notes.txt", "not a texture");
    ASSERT_EQ(atlastest::Run({"convert", "-size", "64x64", "xc:white", textures + "/.hidden.jpg"}), 0);

    std::shared_ptr<AtlasInfo> info = build(textures, atlases);
    ASSERT_TRUE(info);

    const auto& entries = info->texName2TextureReplacement;
    // Five walls plus big.jpeg and old.bmp. Textures that cannot be packed are listed with a
    // default replacement; files that are no candidates are not listed at all.
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries.count(L"notes.txt"), 0u);
    EXPECT_EQ(entries.count(L".hidden.jpg"), 0u);
    ASSERT_EQ(entries.count(L"big.jpeg"), 1u);
    ASSERT_EQ(entries.count(L"old.bmp"), 1u);
    EXPECT_EQ(entries.at(L"big.jpeg"), AtlasInfo::TextureReplacement());
    EXPECT_EQ(entries.at(L"old.bmp"), AtlasInfo::TextureReplacement());

    // The comparison is with the complete set of names, so a leftover temporary file or a second
    // atlas fails it too.
    EXPECT_EQ(atlastest::Tree(atlases), (std::set<std::string>{"__atlasImage__0.dds", "atlasInfo.xml"}));
    const std::string atlasPath = atlases + "/__atlasImage__0.dds";
    EXPECT_EQ(DDSFileUtil::GetFormat(Wide(atlasPath)), IImage::DXT1);
    IImagePtr dds = DDSFileUtil::LoadTexture(Wide(atlasPath));
    ASSERT_TRUE(dds);
    EXPECT_GT(dds->mipLevels(), 1u);
    IImageConstPtr atlas = loadAtlas(atlasPath);
    ASSERT_TRUE(atlas);

    // Each texture's region holds its colour (JPEG and DXT1 are lossy).
    std::vector<PixelRegion> regions;
    for (size_t i = 0; i < colours.size(); ++i) {
        // The key keeps the file name's own spelling, upper-case extension included.
        const std::wstring name = L"wall" + std::to_wstring(i) + (i == 2 ? L".JPG" : L".jpg");
        SCOPED_TRACE(i);
        ASSERT_EQ(entries.count(name), 1u);
        const AtlasInfo::TextureReplacement& r = entries.at(name);
        EXPECT_EQ(r.atlasFile, L"__atlasImage__0.dds");
        const PixelRegion region = regionOf(r, atlas->width(), atlas->height());
        EXPECT_EQ(region.width, 64);
        EXPECT_EQ(region.height, 64);
        // The bounds are fatal checks because the loop below reads memory at these positions; a
        // region outside the atlas must end the test first.
        ASSERT_GE(region.x, 0);
        ASSERT_GE(region.y, 0);
        ASSERT_LE(uint64_t(region.x + region.width), atlas->width());
        ASSERT_LE(uint64_t(region.y + region.height), atlas->height());
        // Each region is compared with all earlier ones, which covers every pair once.
        for (const PixelRegion& other : regions)
            EXPECT_FALSE(overlap(region, other));
        regions.push_back(region);
        // Starts two pixels inside the region and stops two before its end, away from the
        // neighbours' colours that lossy compression can mix in at the border. For a 64 pixel side
        // the offsets are 2, 11, 20, 29, 38, 47 and 56, so 49 samples per texture.
        for (long y = region.y + 2; y < region.y + region.height - 2; y += 9) {
            for (long x = region.x + 2; x < region.x + region.width - 2; x += 9) {
                const unsigned char* p = atlas->lineData(uint64_t(y), 0) + 4 * x;
                EXPECT_NEAR(p[2], colours[i].r, 16) << x << "," << y;
                EXPECT_NEAR(p[1], colours[i].g, 16) << x << "," << y;
                EXPECT_NEAR(p[0], colours[i].b, 16) << x << "," << y;
            }
        }
    }

    std::shared_ptr<AtlasInfo> reloaded = AtlasInfo::LoadAtlasInfo(Wide(atlases + "/atlasInfo.xml"));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(*reloaded, *info);

    // A skip here loses only the xmllint check; everything above has already run.
    if (!atlastest::HaveProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(atlastest::Run({"xmllint", "--noout", atlases + "/atlasInfo.xml"}), 0);
}

TEST(AtlasBuilder, FewerTexturesThanTheMinimumBuildNothing)
{
    TempDir dir;
    const std::string textures = dir.path() + "/textures";
    const std::string atlases = dir.path() + "/atlases";
    std::filesystem::create_directories(textures);
    for (int i = 0; i < 4; ++i)
        atlastest::WriteDds(textures + "/t" + std::to_string(i) + ".dds", 64, 64, 10, 20, 30);
    // Two half-transparent ones: four opaque and two alpha, both below five.
    for (int i = 0; i < 2; ++i)
        atlastest::WriteDds(textures + "/a" + std::to_string(i) + ".dds", 16, 16, 1, 2, 3, 100);
    // Six textures in total would reach the minimum of five, so this holds only because opaque and
    // alpha textures are counted separately. Not even the atlas folder may be created.
    EXPECT_FALSE(build(textures, atlases));
    EXPECT_FALSE(std::filesystem::exists(atlases));
    // With a minimum of four the opaque group is built.
    EXPECT_TRUE(build(textures, atlases, 256, 4));
    EXPECT_TRUE(std::filesystem::exists(atlases + "/atlasInfo.xml"));
}

// Opaque and alpha textures never share an atlas, and one running number covers both groups: two
// opaque atlases take 0 and 1, so the alpha atlas is 2.
TEST(AtlasBuilder, AlphaAtlasNumbersFollowTheOpaqueOnes)
{
    TempDir dir;
    const std::string textures = dir.path() + "/textures";
    const std::string atlases = dir.path() + "/atlases";
    std::filesystem::create_directories(textures);
    // 27 opaque textures of 200 x 200: 25 fill one 1024 atlas, two a second.
    for (int i = 0; i < 27; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/o%02d.dds", i);
        // The red value stays within a byte: the last texture has 26 * 9 = 234.
        atlastest::WriteDds(textures + name, 200, 200, static_cast<unsigned char>(i * 9), 100, 50);
    }
    // Five again, so that the alpha group reaches the default minimum by itself.
    for (int i = 0; i < 5; ++i)
        atlastest::WriteDds(textures + "/alpha" + std::to_string(i) + ".dds", 32, 32, 250,
                            static_cast<unsigned char>(i * 40), 0, 128);

    std::shared_ptr<AtlasInfo> info = build(textures, atlases);
    ASSERT_TRUE(info);
    EXPECT_EQ(atlastest::Tree(atlases), (std::set<std::string>{"__atlasImage__0.dds", "__atlasImage__1.dds",
                                                               "__atlasImage__2.dds", "atlasInfo.xml"}));
    EXPECT_EQ(DDSFileUtil::GetFormat(Wide(atlases + "/__atlasImage__0.dds")), IImage::DXT1);
    EXPECT_EQ(DDSFileUtil::GetFormat(Wide(atlases + "/__atlasImage__1.dds")), IImage::DXT1);
    EXPECT_EQ(DDSFileUtil::GetFormat(Wide(atlases + "/__atlasImage__2.dds")), IImage::BGRA);

    // Only the number per atlas is checked, not which opaque texture went where, so the packing
    // order may change without breaking this.
    int inFirst = 0, inSecond = 0;
    for (const auto& entry : info->texName2TextureReplacement) {
        if (entry.first.compare(0, 5, L"alpha") == 0) {
            EXPECT_EQ(entry.second.atlasFile, L"__atlasImage__2.dds");
        } else if (entry.second.atlasFile == L"__atlasImage__0.dds") {
            ++inFirst;
        } else {
            EXPECT_EQ(entry.second.atlasFile, L"__atlasImage__1.dds");
            ++inSecond;
        }
    }
    EXPECT_EQ(inFirst, 25);
    EXPECT_EQ(inSecond, 2);

    // The alpha atlas is an uncompressed copy: each region holds exactly its
    // texture's pixels.
    IImageConstPtr atlas = loadAtlas(atlases + "/__atlasImage__2.dds");
    ASSERT_TRUE(atlas);
    for (int i = 0; i < 5; ++i) {
        const PixelRegion region =
            regionOf(info->texName2TextureReplacement.at(L"alpha" + std::to_wstring(i) + L".dds"), atlas->width(),
                     atlas->height());
        ASSERT_EQ(region.width, 32);
        for (long y = region.y; y < region.y + region.height; ++y) {
            const unsigned char* p = atlas->lineData(uint64_t(y), 0) + 4 * region.x;
            for (long x = 0; x < region.width; ++x, p += 4) {
                // Blue, green, red, alpha, the reverse colour order of the WriteDds arguments. No
                // tolerance is needed without compression, and the fatal checks stop at the first
                // wrong pixel.
                ASSERT_EQ(p[0], 0);
                ASSERT_EQ(p[1], i * 40);
                ASSERT_EQ(p[2], 250);
                ASSERT_EQ(p[3], 128);
            }
        }
    }
}

// A write failure reaches the caller as a wexception, in contrast to too few textures, where the
// result is an empty pointer. The file in the way must keep its content.
TEST(AtlasBuilder, FailureToWriteAnAtlasPropagates)
{
    TempDir dir;
    const std::string textures = dir.path() + "/textures";
    std::filesystem::create_directories(textures);
    for (int i = 0; i < 5; ++i)
        atlastest::WriteDds(textures + "/t" + std::to_string(i) + ".dds", 64, 64, 10, 20, 30);
    // A file where the atlas folder should be.
    const std::string blocked = dir.path() + "/atlases";
    atlastest::WriteFile(blocked, "x");
    EXPECT_THROW(build(textures, blocked), wexception);
    EXPECT_EQ(atlastest::ReadFile(blocked), "x");
}

// Entries are keyed by file name without the folder, so both t0.dds files compete for one entry.
TEST(AtlasBuilder, NameAlsoUnusableInAnotherFolderKeepsItsAtlasEntry)
{
    TempDir dir;
    const std::string first = dir.path() + "/first";
    const std::string second = dir.path() + "/second";
    const std::string atlases = dir.path() + "/atlases";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    for (int i = 0; i < 5; ++i)
        atlastest::WriteDds(first + "/t" + std::to_string(i) + ".dds", 64, 64, 10, 20, 30);
    // In the second folder t0 is too large for an atlas; the atlas entries
    // are made after the listing, so the copy in an atlas stands.
    atlastest::WriteDds(second + "/t0.dds", 512, 512, 1, 1, 1);
    const std::vector<std::wstring> folders = {Wide(first), Wide(second)};
    std::shared_ptr<AtlasInfo> info = AtlasInfo::ProcessTextureFolders(
        IDataArray<const std::wstring>(folders.data(), folders.size()), Wide(atlases), 256, 5);
    ASSERT_TRUE(info);
    // Five and not six: the second t0.dds adds no entry of its own, and the packed one must win
    // over the default replacement.
    EXPECT_EQ(info->texName2TextureReplacement.size(), 5u);
    EXPECT_EQ(info->texName2TextureReplacement.at(L"t0.dds").atlasFile, L"__atlasImage__0.dds");
}
