/*
 * Exercises the atlas planner, the region-to-transform maths, the composer and the image
 * preparation on small inputs with results worked out by hand. Layout tests send a list of sizes
 * through plan() and check either exact positions or, through expectConsistent(), the rules that
 * hold for a valid plan. Compose and prepare tests take images from filledImage(), whose bytes
 * depend on row and column, and compare memory. Indices in layouts and left-over lists are
 * positions in the input list, which ties the results back to the sizes or images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "ImageUtil.h"
#include "TextureAtlasUtil.h"

using namespace zyl;
using Region = TextureAtlasUtil::Region;
using AtlasLayout = TextureAtlasUtil::AtlasLayout;

namespace {

// Both outputs of one planning call. The call appends to these lists, so a fresh Plan is needed to
// see the result of that call alone.
struct Plan {
    std::vector<AtlasLayout> layouts;
    std::vector<uint32_t> leftOver;
};

// The defaults suit most layout tests: bins of at most 1024 x 1024 and a quarter of the area
// filled. Tests about trimming pass a tiny ratio so that a thinly filled bin is still accepted.
Plan plan(const std::vector<ImageUtil::Size>& sizes, float minFillRatio = 0.25f, uint32_t maxAtlasSize = 1024)
{
    Plan p;
    TextureAtlasUtil::CreateAtlasLayouts(p.layouts, p.leftOver,
                                         IDataArray<const ImageUtil::Size>(sizes.data(), sizes.size()), minFillRatio,
                                         maxAtlasSize);
    return p;
}

// Treats rectangles as half-open, so neighbours that share an edge do not count: x 0..64 beside x
// 64..128 fails at 64 < 64. A zero-sized region at the same corner as a larger one does not
// overlap it either, since 0 < 0 + 0 is false.
bool overlap(const Region& a, const Region& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every texture is either placed once or left over; placed rectangles have
// the texture's size, lie inside their layout and do not overlap.
void expectConsistent(const Plan& p, const std::vector<ImageUtil::Size>& sizes)
{
    // A multiset keeps duplicates, so a texture placed twice, or both placed and left over, shows
    // up as a count of 2 instead of vanishing.
    std::multiset<uint32_t> seen(p.leftOver.begin(), p.leftOver.end());
    for (const AtlasLayout& layout : p.layouts) {
        // A fatal assertion here leaves only this helper; the calling test goes on with its next
        // statement. It guards the parallel indexing of the two vectors below.
        ASSERT_EQ(layout.imageIndices.size(), layout.regions.size());
        for (size_t i = 0; i < layout.regions.size(); ++i) {
            const Region& r = layout.regions[i];
            const uint32_t index = layout.imageIndices[i];
            seen.insert(index);
            // Must precede the two size checks, which use the index to subscript sizes.
            ASSERT_LT(index, sizes.size());
            EXPECT_EQ(uint64_t(r.width), sizes[index].width);
            EXPECT_EQ(uint64_t(r.height), sizes[index].height);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(uint32_t(r.x + r.width), layout.width);
            EXPECT_LE(uint32_t(r.y + r.height), layout.height);
            // Compares with the earlier regions only, so each pair in a layout is tested once.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(r, layout.regions[j])) << i << " and " << j;
        }
    }
    // Together with the loop below this excludes stray indices: n entries in which each of 0 to n
    // - 1 occurs once leave no room for another value.
    ASSERT_EQ(seen.size(), sizes.size());
    for (uint32_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(seen.count(i), 1u) << "texture " << i;
}

// Fills an image with a pattern that tells rows and columns apart. Byte b of row y is seed + 7 * y
// + b modulo 256; with seed 10, byte 2 of row 1 is 10 + 7 + 2 = 19. The width of w * 4 bytes holds
// for four-byte pixels only, so pass BGRA or RGBA.
IImagePtr filledImage(uint64_t w, uint64_t h, IImage::Format format, unsigned char seed)
{
    IImagePtr image = ImageUtil::CreateImage(w, h, format, 1);
    for (uint64_t y = 0; y < h; ++y) {
        unsigned char* row = image->lineData(y, 0);
        for (uint64_t b = 0; b < w * 4; ++b)
            row[b] = static_cast<unsigned char>(seed + y * 7 + b);
    }
    return image;
}

} // namespace

TEST(TextureAtlasRegion, UndefinedOnlyWhenAMemberIsMinusOne)
{
    EXPECT_FALSE(Region::UndefinedRegion().defined());
    // Equal addresses mean the sentinel is one shared object and not a new one per call.
    EXPECT_EQ(&Region::UndefinedRegion(), &Region::UndefinedRegion());
    EXPECT_EQ(Region::UndefinedRegion().x, -1);
    EXPECT_EQ(Region::UndefinedRegion().height, -1);
    // A default region counts as defined, and so does one of size zero; emptiness is not what the
    // sentinel expresses.
    EXPECT_TRUE(Region().defined());
    EXPECT_TRUE(Region(0, 0, 0, 0).defined());
    EXPECT_FALSE(Region(3, 4, -1, 5).defined());
    EXPECT_FALSE(Region(3, -1, 2, 5).defined());
    EXPECT_TRUE(Region(-2, 4, 2, 5).defined());
}

TEST(TextureAtlasLayouts, NothingForNoTextures)
{
    Plan p = plan({});
    EXPECT_TRUE(p.layouts.empty());
    EXPECT_TRUE(p.leftOver.empty());
}

TEST(TextureAtlasLayouts, OneTextureMakesNoLayout)
{
    Plan p = plan({{64, 64}});
    EXPECT_TRUE(p.layouts.empty());
    // Index 0 must come back to the caller, otherwise the texture would be lost without an atlas
    // or a left-over entry.
    EXPECT_EQ(p.leftOver, std::vector<uint32_t>{0});
}

TEST(TextureAtlasLayouts, TwoSmallTexturesShrinkToTheFirstBinTheyFill)
{
    // Two areas of 64 * 64 make 8192 texels, exactly 128 * 64, so the expected bin has no free
    // space at all.
    Plan p = plan({{64, 64}, {64, 64}});
    ASSERT_EQ(p.layouts.size(), 1u);
    const AtlasLayout& l = p.layouts[0];
    EXPECT_EQ(l.width, 128u);
    EXPECT_EQ(l.height, 64u);
    ASSERT_EQ(l.regions.size(), 2u);
    // Entry i of imageIndices belongs to entry i of regions. Textures of equal size stay in input
    // order here.
    EXPECT_EQ(l.imageIndices, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(l.regions[0].x, 0);
    EXPECT_EQ(l.regions[0].y, 0);
    EXPECT_EQ(l.regions[1].x, 64);
    EXPECT_EQ(l.regions[1].y, 0);
    EXPECT_TRUE(p.leftOver.empty());
}

TEST(TextureAtlasLayouts, FirstTextureOfEveryBinAtOrigin)
{
    std::vector<ImageUtil::Size> sizes;
    for (int i = 0; i < 40; ++i)
        sizes.emplace_back(200, 200); // 25 fit one 1024 bin
    Plan p = plan(sizes);
    // Five 200-wide textures fit a row of 1024 and five rows fit its height, hence 25 in the first
    // bin. The other 15 cover 600000 of 1048576 texels, about 0.57, which is enough for a second
    // bin at the default ratio.
    ASSERT_EQ(p.layouts.size(), 2u);
    for (const AtlasLayout& l : p.layouts) {
        EXPECT_EQ(l.regions[0].x, 0);
        EXPECT_EQ(l.regions[0].y, 0);
    }
    EXPECT_EQ(p.layouts[0].regions.size(), 25u);
    EXPECT_EQ(p.layouts[1].regions.size(), 15u);
    expectConsistent(p, sizes);
}

TEST(TextureAtlasLayouts, TrimmingHalvesSidesTheRegionsDoNotReach)
{
    // Two textures that end at column 300 and row 600 of a 1024 bin (fill
    // ratio well above the threshold, so the bin is kept) trim to 512 x 1024.
    Plan p = plan({{300, 600}, {300, 600}}, 0.01f);
    ASSERT_EQ(p.layouts.size(), 1u);
    // The second one goes beside the first: regions end at 600 and 600.
    EXPECT_EQ(p.layouts[0].regions[1].x, 300);
    // Halving either side to 512 would cut off regions that end at 600, so both sides stay.
    EXPECT_EQ(p.layouts[0].width, 1024u);
    EXPECT_EQ(p.layouts[0].height, 1024u);

    // The pair covers 180000 of 1048576 texels, about 0.17, which is below the default ratio and
    // the reason for passing 0.01. The right edge at 300 allows one halving to 512, but not a
    // second one to 256.
    Plan q = plan({{150, 600}, {150, 600}}, 0.01f);
    ASSERT_EQ(q.layouts.size(), 1u);
    EXPECT_EQ(q.layouts[0].width, 512u);   // right edge 300
    EXPECT_EQ(q.layouts[0].height, 1024u); // bottom edge 600
}

TEST(TextureAtlasLayouts, TexturesLargerThanTheBinAreLeftOver)
{
    // One side over 1024 is enough to rule a texture out: index 0 is too wide and index 2 too
    // high. They sit between fitting ones to show that the reported indices still refer to the
    // full input list.
    const std::vector<ImageUtil::Size> sizes = {{2048, 16}, {64, 64}, {16, 1500}, {64, 64}, {64, 64}};
    Plan p = plan(sizes);
    ASSERT_EQ(p.layouts.size(), 1u);
    EXPECT_EQ(p.layouts[0].imageIndices, (std::vector<uint32_t>{1, 3, 4}));
    // Sorted in a copy because the order of the left-over list is not what this test fixes.
    std::vector<uint32_t> left = p.leftOver;
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<uint32_t>{0, 2}));
    expectConsistent(p, sizes);
}

TEST(TextureAtlasLayouts, APassTakingOneTextureLeavesItAndAllLaterOnes)
{
    // Three 600 x 600 textures: every 1024 bin takes one only.
    const std::vector<ImageUtil::Size> sizes = {{600, 600}, {600, 600}, {600, 600}};
    // Neither direction has room for a second one, as 600 + 600 = 1200 exceeds 1024. Each bin
    // would hold a single texture, so no layout results and all three indices return.
    Plan p = plan(sizes);
    EXPECT_TRUE(p.layouts.empty());
    EXPECT_EQ(p.leftOver, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(TextureAtlasLayouts, SparseBinFallsBackToWidthOrderAndKeepsAllItsTextures)
{
    // Two 600-high strips fill 2 * 20 * 600 / 1024^2 < 0.25 of a 1024 bin;
    // every smaller bin is too low for them. The fallback keeps the full
    // bin (trimmed) and counts both textures as placed.
    const std::vector<ImageUtil::Size> sizes = {{20, 600}, {30, 600}};
    Plan p = plan(sizes);
    ASSERT_EQ(p.layouts.size(), 1u);
    EXPECT_EQ(p.layouts[0].regions.size(), 2u);
    // Side by side the strips end at 20 + 30 = 50, which fits 64 but not 32. The height of 600
    // keeps the full 1024.
    EXPECT_EQ(p.layouts[0].width, 64u);
    EXPECT_EQ(p.layouts[0].height, 1024u);
    EXPECT_TRUE(p.leftOver.empty());
    expectConsistent(p, sizes);
}

TEST(TextureAtlasLayouts, AppendsWithoutClearingTheCallersLists)
{
    Plan p;
    p.layouts.resize(1);
    p.layouts[0].width = 7; // a caller's own layout stays as it was
    p.leftOver.push_back(99);
    const std::vector<ImageUtil::Size> sizes = {{64, 64}, {64, 64}, {4096, 4096}};
    // Calls the planner directly because plan() would start with empty lists. The 4096 square is
    // the one that cannot fit, so its index 2 is expected behind the caller's 99.
    TextureAtlasUtil::CreateAtlasLayouts(p.layouts, p.leftOver,
                                         IDataArray<const ImageUtil::Size>(sizes.data(), sizes.size()), 0.25f, 1024);
    ASSERT_EQ(p.layouts.size(), 2u);
    EXPECT_EQ(p.layouts[0].width, 7u);
    EXPECT_EQ(p.leftOver, (std::vector<uint32_t>{99, 2}));
}

TEST(TextureAtlasLayouts, ManyMixedTexturesArePlacedOnceWithoutOverlap)
{
    // Deterministic pseudo-random sizes, a few too large for any bin.
    std::vector<ImageUtil::Size> sizes;
    // A linear congruential generator with a fixed start gives the same sizes on every run.
    // Unsigned overflow wraps by definition, and the upper 16 bits are used because the low bits
    // of such a generator repeat quickly.
    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int i = 0; i < 300; ++i)
        sizes.emplace_back(4 + next(300), 4 + next(300));
    // Gets index 300, after the 300 random ones whose sides lie between 4 and 303. At 1100 wide it
    // exceeds 1024, so it has to be left over at every ratio.
    sizes.emplace_back(1100, 8);
    // The ratios run from no demand on the fill up to one that is hard to reach, so that different
    // choices of bin are exercised with the same sizes.
    for (float ratio : {0.0f, 0.25f, 0.6f, 0.95f}) {
        SCOPED_TRACE(ratio);
        Plan p = plan(sizes, ratio, 1024);
        expectConsistent(p, sizes);
        EXPECT_NE(std::find(p.leftOver.begin(), p.leftOver.end(), 300u), p.leftOver.end());
    }
}

TEST(TextureAtlasLayouts, ZeroSizedTexturesArePlacedAndTheCallEnds)
{
    // One list mixes empty textures with a real one, the other has no area at all. A texture
    // without area uses up no space, so the planner cannot rely on a bin filling up to come to an
    // end.
    for (const std::vector<ImageUtil::Size>& sizes :
         {std::vector<ImageUtil::Size>{{0, 0}, {0, 0}, {8, 8}}, std::vector<ImageUtil::Size>{{0, 0}, {0, 0}}}) {
        Plan p = plan(sizes);
        expectConsistent(p, sizes);
    }
}

TEST(TextureAtlasTransform, RegionMapsUnitSquareOntoTexelCentres)
{
    Vec<2, float> scale, offset;
    // The unit square maps to the centres of the first and last texel, not to the region's edges:
    // u = 0 gives 0.5 / 128 and u = 1 gives 63.5 / 128, hence a scale of 63 / 128. Linear
    // filtering at these ends then takes nothing from a neighbouring region.
    TextureAtlasUtil::Region2TransformParams(Region(0, 0, 64, 64), 128, 64, scale, offset);
    EXPECT_FLOAT_EQ(scale.x, 63.0f / 128.0f);
    EXPECT_FLOAT_EQ(scale.y, 63.0f / 64.0f);
    EXPECT_FLOAT_EQ(offset.x, 0.5f / 128.0f);
    EXPECT_FLOAT_EQ(offset.y, 0.5f / 64.0f);

    // For a region starting at x = 64 the ends are 64.5 / 128 and (64.5 + 63) / 128 = 127.5 / 128.
    TextureAtlasUtil::Region2TransformParams(Region(64, 0, 64, 64), 128, 64, scale, offset);
    EXPECT_FLOAT_EQ(scale.x * 1.0f + offset.x, 127.5f / 128.0f);
    EXPECT_FLOAT_EQ(scale.y * 1.0f + offset.y, 63.5f / 64.0f);
    EXPECT_FLOAT_EQ(offset.x, 64.5f / 128.0f);
}

TEST(TextureAtlasCompose, NothingForNoImagesOrEmptyLayout)
{
    std::vector<IImageConstPtr> images = {filledImage(4, 4, IImage::BGRA, 1)};
    AtlasLayout empty;
    EXPECT_FALSE(TextureAtlasUtil::ComposeAtlas(IDataArray<const IImageConstPtr>(images.data(), 1), empty));
    // A usable layout this time, so that the missing images alone cause the null result.
    AtlasLayout one;
    one.width = one.height = 4;
    one.imageIndices.push_back(0);
    one.regions.emplace_back(0, 0, 4, 4);
    EXPECT_FALSE(TextureAtlasUtil::ComposeAtlas(IDataArray<const IImageConstPtr>(), one));
}

TEST(TextureAtlasCompose, CopiesEveryImageRowIntoItsRegion)
{
    // The third image is named by no placement and must leave no trace in the atlas.
    std::vector<IImageConstPtr> images = {filledImage(3, 2, IImage::BGRA, 10), filledImage(2, 4, IImage::BGRA, 90),
                                          filledImage(8, 8, IImage::BGRA, 200)};
    AtlasLayout layout;
    layout.width = 8;
    layout.height = 4;
    // The order differs from that of the images on purpose: images[1], 2 x 4, goes to (5, 0) and
    // images[0], 3 x 2, to (1, 1). Pairing regions with images by position would fail.
    layout.imageIndices = {1, 0};
    layout.regions = {Region(5, 0, 2, 4), Region(1, 1, 3, 2)};
    IImagePtr atlas =
        TextureAtlasUtil::ComposeAtlas(IDataArray<const IImageConstPtr>(images.data(), images.size()), layout);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->format(), IImage::BGRA);
    EXPECT_EQ(atlas->mipLevels(), 1u);
    EXPECT_EQ(atlas->width(), 8u);
    EXPECT_EQ(atlas->height(), 4u);
    for (uint64_t y = 0; y < 4; ++y) {
        const unsigned char* row = atlas->lineData(y, 0);
        for (uint64_t x = 0; x < 8; ++x) {
            const unsigned char* px = row + 4 * x;
            // Stays null for texels outside both regions, and these must be zero in all four
            // channels, alpha included.
            const IImage* src = nullptr;
            uint64_t sx = 0, sy = 0;
            if (x >= 5 && x < 7) {
                src = images[1].get();
                sx = x - 5;
                sy = y;
            }
            if (x >= 1 && x < 4 && y >= 1 && y < 3) {
                src = images[0].get();
                sx = x - 1;
                sy = y - 1;
            }
            for (int c = 0; c < 4; ++c) {
                const unsigned char expected = src ? src->lineData(sy, 0)[4 * sx + c] : 0;
                EXPECT_EQ(px[c], expected) << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(TextureAtlasCompose, AtlasTakesTheFormatOfTheFirstPlacedImage)
{
    std::vector<IImageConstPtr> images = {filledImage(4, 4, IImage::RGBA, 1), filledImage(4, 4, IImage::BGRA, 2)};
    AtlasLayout layout;
    layout.width = 8;
    layout.height = 4;
    // Placement order decides the format, not list order: images[1] is placed first, so BGRA wins
    // although images[0] is RGBA.
    layout.imageIndices = {1, 0};
    layout.regions = {Region(0, 0, 4, 4), Region(4, 0, 4, 4)};
    IImagePtr atlas = TextureAtlasUtil::ComposeAtlas(IDataArray<const IImageConstPtr>(images.data(), 2), layout);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->format(), IImage::BGRA);
    // Raw copy, no conversion: the RGBA bytes arrive unchanged.
    EXPECT_EQ(0, std::memcmp(atlas->lineData(2, 0) + 16, images[0]->lineData(2, 0), 16));
}

TEST(TextureAtlasCompose, PlacementsOutsideTheAtlasOrImagesAreClippedOrSkipped)
{
    std::vector<IImageConstPtr> images = {filledImage(4, 4, IImage::BGRA, 1), filledImage(16, 16, IImage::BGRA, 2)};
    AtlasLayout layout;
    layout.width = 8;
    layout.height = 8;
    // Placements are written in list order, so a later one covers an earlier one. The copy at (6,
    // 6) has only two columns and two rows inside the 8 x 8 atlas, which is why 8 bytes are
    // compared for it, starting at byte 6 * 4 = 24 of row 7.
    layout.imageIndices = {0, 1, 7, 0, 0};
    // The 16 x 16 image does not fit its region; index 7 names no image;
    // the last two lie (partly or wholly) outside the atlas.
    layout.regions = {Region(0, 0, 4, 4), Region(4, 4, 4, 4), Region(0, 4, 4, 4), Region(6, 6, 4, 4),
                      Region(-1, -1, -1, -1)};
    IImagePtr atlas = TextureAtlasUtil::ComposeAtlas(IDataArray<const IImageConstPtr>(images.data(), 2), layout);
    ASSERT_TRUE(atlas);
    // The big image fills the lower right quarter up to the atlas edge...
    EXPECT_EQ(0, std::memcmp(atlas->lineData(5, 0) + 16, images[1]->lineData(1, 0), 8));
    // ...and the clipped copy at (6, 6) overwrote its corner.
    EXPECT_EQ(0, std::memcmp(atlas->lineData(7, 0) + 24, images[0]->lineData(1, 0), 8));
    // The region of the missing image stays clear.
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(atlas->lineData(5, 0)[b], 0);
}

TEST(TextureAtlasPrepare, CompressedFirstImageBringsTheGroupToBgra)
{
    // Kept in its own variable because PrepareAtlasImages replaces entries of the group, and the
    // source bytes are needed for the comparison afterwards.
    IImageConstPtr rgba = filledImage(8, 8, IImage::RGBA, 3);
    IImageConstPtr bgra = filledImage(8, 8, IImage::BGRA, 4);
    IImageConstPtr dxt1 = ImageUtil::CompressImage(filledImage(8, 8, IImage::BGRA, 5), IImage::DXT1);
    IImageConstPtr dxt5 = ImageUtil::CompressImage(filledImage(8, 8, IImage::BGRA, 6), IImage::DXT5);
    ASSERT_TRUE(dxt1 && dxt5);
    std::vector<IImageConstPtr> group = {dxt1, rgba, bgra, dxt5};
    PrepareAtlasImages(group);
    for (const IImageConstPtr& image : group)
        EXPECT_EQ(image->format(), IImage::BGRA);
    // Compares pointers, so a needless copy would fail even with equal pixels.
    EXPECT_EQ(group[2], bgra); // already in the target format: the same image
    // Red and blue swapped, the rest unchanged.
    const unsigned char* in = rgba->lineData(3, 0);
    const unsigned char* out = group[1]->lineData(3, 0);
    EXPECT_EQ(out[0], in[2]);
    EXPECT_EQ(out[1], in[1]);
    EXPECT_EQ(out[2], in[0]);
    EXPECT_EQ(out[3], in[3]);
    // Decoding matches the image codec's own.
    IImageConstPtr decoded = ImageUtil::DecompressImage(dxt1, IImage::BGRA);
    // One comparison over 8 * 8 * 4 = 256 bytes from row 0 relies on the rows of both images lying
    // next to each other without padding.
    EXPECT_EQ(0, std::memcmp(group[0]->lineData(0, 0), decoded->lineData(0, 0), 8 * 8 * 4));
}

TEST(TextureAtlasPrepare, UncompressedFirstImageSetsTheTarget)
{
    IImageConstPtr rgba = filledImage(4, 4, IImage::RGBA, 3);
    IImageConstPtr bgra = filledImage(4, 4, IImage::BGRA, 4);
    IImageConstPtr dxt5 = ImageUtil::CompressImage(filledImage(4, 4, IImage::BGRA, 6), IImage::DXT5);
    std::vector<IImageConstPtr> group = {rgba, bgra, dxt5};
    PrepareAtlasImages(group);
    // The first image sets the target format, here RGBA, and so stays the same object, while the
    // BGRA and DXT5 ones are replaced.
    EXPECT_EQ(group[0], rgba);
    EXPECT_EQ(group[1]->format(), IImage::RGBA);
    EXPECT_EQ(group[2]->format(), IImage::RGBA);

    // An empty group has no first image to take a format from and must simply stay empty.
    std::vector<IImageConstPtr> none;
    PrepareAtlasImages(none);
    EXPECT_TRUE(none.empty());
}
