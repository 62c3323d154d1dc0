/*
 * Checks the bundled wheel, cube and balloon pictures, loading them by name through TextureNames
 * and ResourceImages. Region maps are held against hand-written sets of colour keys, so that the
 * colour at a point can stand for one region. The other tests cover picture sizes, the round trip
 * between texture names and ids, and whether highlight pictures change the right pixels. Pixel
 * buffers are read as four bytes per pixel in the order blue, green, red, alpha.
 */
#include "PixelIcon2D.h"
#include "ResourceImages.h"
#include "TextureNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Navora;

namespace {

using Rgb = std::tuple<int, int, int>;

Rgb KeyColour(double r, double g, double b)
{
    // lround takes halves away from zero, so 0.5 becomes 127.5 and then 128; cutting off instead
    // would look for 127 and miss the half-bright keys.
    auto byte = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
    return Rgb(byte(r), byte(g), byte(b));
}

struct MapCase {
    const char* name;
    // A set, so the order of the keys below does not matter and a repeated key would count once.
    std::set<Rgb> keys;
};

// The colour keys of the wheels' region tables, the default region's black
// on every wheel, and the welcome balloon's keys of each variant.
std::vector<MapCase> Maps()
{
    // Black belongs to the seven wheel maps; neither balloon map lists it, so an opaque black
    // pixel there fails the test.
    const Rgb black = KeyColour(0, 0, 0);
    return {
        {"EHRRegions",
         {black, KeyColour(0, 1, 1), KeyColour(0, 0.5, 0), KeyColour(1, 1, 0), KeyColour(0, 0, 1), KeyColour(1, 0, 0),
          KeyColour(0, 1, 0)}},
        {"IHRRegions",
         {black, KeyColour(0, 1, 1), KeyColour(0, 0.5, 0), KeyColour(0, 0, 1), KeyColour(0, 1, 0), KeyColour(1, 0, 0),
          KeyColour(1, 1, 0)}},
        {"FHRRegions",
         {black, KeyColour(0, 1, 1), KeyColour(0.5, 0, 0.5), KeyColour(1, 0, 0), KeyColour(0, 0, 1), KeyColour(1, 1, 0),
          KeyColour(0, 1, 0), KeyColour(0, 0, 0.5), KeyColour(0.5, 0, 0), KeyColour(0, 0.5, 0),
          KeyColour(0.5, 0.5, 0.5)}},
        {"2DHRRegions",
         {black, KeyColour(0, 1, 1), KeyColour(0, 0.5, 0), KeyColour(0, 0, 1), KeyColour(1, 0, 0), KeyColour(0, 1, 0)}},
        {"MMHRRegions",
         {black, KeyColour(1, 0, 1), KeyColour(1, 0, 0), KeyColour(0, 0, 1), KeyColour(1, 1, 0), KeyColour(0, 1, 0)}},
        {"MM2HRRegions",
         {black, KeyColour(0.5, 0, 0.5), KeyColour(0.5, 0, 0), KeyColour(0, 0, 0.5), KeyColour(0, 0.5, 0),
          KeyColour(1, 0, 0)}},
        {"MMEHRRegions",
         {black, KeyColour(0.5, 0, 0.5), KeyColour(1, 0, 0), KeyColour(0, 0, 1), KeyColour(1, 1, 0), KeyColour(0, 1, 0),
          KeyColour(0.5, 0, 0), KeyColour(0, 0, 0.5), KeyColour(0, 0.5, 0), KeyColour(0.5, 0.5, 0)}},
        // Keys 0, 1, 2, the link to the newcomer variant (4) and the four
        // experienced choices (5 to 8).
        {"familiarw3d_regions",
         {KeyColour(1, 0, 0), KeyColour(0, 0, 0.5), KeyColour(0, 1, 1), KeyColour(0, 0.5, 0), KeyColour(1, 1, 0),
          KeyColour(0, 1, 0), KeyColour(1, 0, 1), KeyColour(0, 0, 1)}},
        // Keys 0, 1, 2, the link to the experienced variant (3) and the two
        // newcomer choices (9, 10).
        {"newto3d_regions",
         {KeyColour(1, 0, 0), KeyColour(0, 0, 0.5), KeyColour(0, 1, 1), KeyColour(0.5, 0, 0), KeyColour(0.5, 0.5, 0),
          KeyColour(0.5, 0, 0.5)}},
    };
}

TEST(ArtworkTest, RegionMapsHoldExactlyTheirColourKeys)
{
    for (const MapCase& c : Maps()) {
        const TextureID id = TextureNames::Find(c.name);
        // A failed ASSERT leaves the whole test, so the maps after the first missing one go
        // unchecked in that run.
        ASSERT_NE(kTextureNone, id) << c.name;
        int width = 0, height = 0;
        std::vector<std::uint8_t> bgra;
        ASSERT_TRUE(ResourceImages::Load(id, width, height, bgra)) << c.name;
        std::set<Rgb> found;
        // The byte count is four times the pixel count, so it is a start value no region can
        // exceed.
        std::size_t smallest = bgra.size();
        std::map<Rgb, std::size_t> counts;
        bool partialAlpha = false;
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            // Fully transparent pixels belong to no region, so the colour stored in them is
            // ignored.
            if (bgra[i + 3] == 0)
                continue;
            partialAlpha = partialAlpha || bgra[i + 3] != 255;
            const Rgb rgb(bgra[i + 2], bgra[i + 1], bgra[i]);
            found.insert(rgb);
            ++counts[rgb];
        }
        for (const auto& entry : counts)
            smallest = std::min(smallest, entry.second);
        // Equality works both ways: a missing region fails, and so does an extra colour such as a
        // blended edge.
        EXPECT_EQ(c.keys, found) << c.name;
        EXPECT_FALSE(partialAlpha) << c.name << ": every pixel opaque or transparent";
        // Every region can be hit: none is a stray pixel or two.
        EXPECT_GE(smallest, 12u) << c.name;
        // An opaque centre pixel (the menu bisects towards it) and
        // transparent corners.
        const std::size_t centre = (static_cast<std::size_t>(height / 2) * width + width / 2) * 4;
        EXPECT_EQ(255, bgra[centre + 3]) << c.name;
        // The two ends of the first row, then of the last: for a 128 by 128 map the byte offsets
        // 0, 508, 65024 and 65532.
        const std::size_t corners[] = {0, static_cast<std::size_t>(width - 1) * 4,
                                       static_cast<std::size_t>(height - 1) * width * 4,
                                       (static_cast<std::size_t>(height) * width - 1) * 4};
        for (std::size_t corner : corners)
            EXPECT_EQ(0, bgra[corner + 3]) << c.name;
    }
}

TEST(ArtworkTest, MapSizesFollowTheWheelKinds)
{
    struct Case {
        const char* name;
        int size;
    };
    // The balloon's default picture must match its region maps in size, so that one point means
    // the same place in both.
    const Case cases[] = {{"EHRRegions", 128},          {"FHRRegions", 128},      {"MMEHRRegions", 64},
                          {"familiarw3d_regions", 512}, {"newto3d_regions", 512}, {"familiarw3d_default", 512}};
    for (const Case& c : cases) {
        // The caller owns the returned icon, hence the delete at the end of each pass.
        PixelIcon2D* map = ResourceImages::CreateImageData(TextureNames::Find(c.name));
        ASSERT_NE(nullptr, map) << c.name;
        EXPECT_EQ(c.size, map->GetImageWidth()) << c.name;
        EXPECT_EQ(c.size, map->GetImageHeight()) << c.name;
        EXPECT_EQ(PixelIcon2D::kFormatBGRA, map->GetPixelFormat());
        EXPECT_EQ(double(c.size), map->GetWidth());
        delete map;
    }
}

TEST(ArtworkTest, EveryNamedTextureHasAnImage)
{
    int named = 0;
    for (TextureID id = 0; id < TextureNames::kCount; ++id) {
        const char* name = TextureNames::Name(id);
        // Ids without a name are allowed gaps and are left out of the count.
        if (!name)
            continue;
        ++named;
        // Two ids with the same name would fail here, since Find can answer only one of them.
        EXPECT_EQ(id, TextureNames::Find(name)) << name;
        int width = 0, height = 0;
        std::vector<std::uint8_t> bgra;
        EXPECT_TRUE(ResourceImages::Load(id, width, height, bgra)) << name;
        EXPECT_GT(width, 0) << name;
    }
    // The cube's 16 images, the seven wheels' 61 and the welcome balloon's 12.
    EXPECT_GE(named, 89);
    EXPECT_EQ(kTextureNone, TextureNames::Find("no such texture"));
    EXPECT_EQ(nullptr, TextureNames::Name(kTextureNone));
    EXPECT_EQ(nullptr, ResourceImages::CreateImageData(kTextureNone));
}

TEST(ArtworkTest, HighlightPicturesLineUpWithTheirMaps)
{
    // Each lit picture differs from the unlit wheel where its region is.
    struct Case {
        const char* map;
        const char* disabled;
        const char* lit;
        double r, g, b;
    };
    const Case cases[] = {{"FHRRegions", "FHRDisabled", "FHRO", 0, 0, 1},
                          {"EHRRegions", "EHRDisabled", "EHRZ", 0, 1, 0},
                          {"MMEHRRegions", "MMEHRDisabled", "MMEHRC", 0.5, 0.5, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> map, off, on;
        ASSERT_TRUE(ResourceImages::Load(TextureNames::Find(c.map), w, h, map));
        ASSERT_TRUE(ResourceImages::Load(TextureNames::Find(c.disabled), w, h, off));
        ASSERT_TRUE(ResourceImages::Load(TextureNames::Find(c.lit), w, h, on));
        const Rgb key = KeyColour(c.r, c.g, c.b);
        int inside = 0, insideChanged = 0, outsideChanged = 0;
        // One byte offset serves all three buffers, so a case must name pictures of equal size.
        for (std::size_t i = 0; i < map.size(); i += 4) {
            const bool inRegion = map[i + 3] && Rgb(map[i + 2], map[i + 1], map[i]) == key;
            // Alpha is left out: only a change in blue, green or red counts.
            const bool changed = off[i] != on[i] || off[i + 1] != on[i + 1] || off[i + 2] != on[i + 2];
            inside += inRegion;
            insideChanged += inRegion && changed;
            outsideChanged += !inRegion && changed;
        }
        EXPECT_GT(inside, 0) << c.lit;
        // The product is formed before the division: for 100 region pixels more than 80 must
        // change, whereas an integer 8 / 10 taken first would be 0.
        EXPECT_GT(insideChanged, inside * 8 / 10) << c.lit;
        // Only the anti-aliased rim next to the region may differ outside.
        EXPECT_LT(outsideChanged, inside / 2) << c.lit;
    }
}

} // namespace
