// TileInfo: tile boxes in the local frame of their tile set, clamped to the
// set's region.
#include <gtest/gtest.h>

#include "TileInfo.h"
#include "TileSetInfo.h"

using Grafo::Objects::SBox3;
using zyl::BBox;
using zyl::TileCoords;
using zyl::TileInfo;
using zyl::Vec;

namespace {

// Region corners in world coordinates, before the tile set's origin is subtracted.
BBox<3, double> Region(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return BBox<3, double>(Vec<3, double>(x0, y0, z0), Vec<3, double>(x1, y1, z1));
}

SBox3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return SBox3({x0, y0, z0}, {x1, y1, z1});
}

} // namespace

TEST(TileInfo, ComputeTileBBoxClampsToTheRegionTable)
{
    const Vec<3, double> zero(0, 0, 0);
    // A tile's edge is rootSize / 2^level, and its square is clamped to the region moved by minus
    // the origin. For the moved region, tile (1, 0, 1) spans x 128..256 and y 0..128, while the
    // region becomes 0..100 by 0..50; clamping gives x 100..100 and y 0..50. The heights are the
    // -5 and 20 passed in, whatever the z values of region and origin.
    struct Case {
        const char* name;
        TileCoords tile;
        float rootSize;
        BBox<3, double> region;
        Vec<3, double> origin;
        SBox3 expected;
    } cases[] = {
        {"root inside a large region", TileCoords(0, 0, 0), 256, Region(0, 0, 0, 1000, 1000, 50), zero,
         Box(0, 0, -5, 256, 256, 20)},
        {"root clamped to a small region; its heights play no part", TileCoords(0, 0, 0), 256,
         Region(100, 100, 0, 200, 200, 0), zero, Box(100, 100, -5, 200, 200, 20)},
        {"level 2 tile: edge 64, column along x, row along y", TileCoords(2, 1, 3), 256, Region(0, 0, 0, 1000, 1000, 0),
         zero, Box(192, 64, -5, 256, 128, 20)},
        {"the region is moved by minus the origin", TileCoords(1, 0, 1), 256, Region(1000, 2000, 0, 1100, 2050, 0),
         Vec<3, double>(1000, 2000, 7), Box(100, 0, -5, 100, 50, 20)},
        {"tile wholly beside the region: zero width on its edge", TileCoords(1, 0, 3), 256,
         Region(0, 0, 0, 300, 300, 0), zero, Box(300, 0, -5, 300, 128, 20)},
        {"negative indices below the origin", TileCoords(1, -1, -1), 256, Region(-1000, -1000, 0, 1000, 1000, 0), zero,
         Box(-128, -128, -5, 0, 0, 20)},
        {"inverted region: its maximum wins", TileCoords(0, 0, 0), 256, Region(200, 200, 0, 100, 100, 0), zero,
         Box(100, 100, -5, 100, 100, 20)},
    };
    for (const Case& c : cases) {
        const SBox3 box = TileInfo::ComputeTileBBox(c.tile, c.rootSize, c.region, c.origin, -5.f, 20.f);
        // A box squeezed to zero width, such as x 300..300, still does not count as empty; that is
        // reserved for cases like the invalid key.
        EXPECT_FALSE(box.IsEmpty()) << c.name;
        // Exact comparison works because these edges and bounds are whole numbers that a float
        // holds without rounding.
        EXPECT_EQ(box.min, c.expected.min) << c.name;
        EXPECT_EQ(box.max, c.expected.max) << c.name;
    }
}

TEST(TileInfo, ComputeTileBBoxOfAnInvalidKeyIsEmpty)
{
    EXPECT_TRUE(TileInfo::ComputeTileBBox(TileCoords(), 256, Region(0, 0, 0, 1, 1, 1), Vec<3, double>(0, 0, 0), 0, 1)
                    .IsEmpty());
}

TEST(TileInfo, DefinedOnlyInsideTheIndexRangeOfItsLevel)
{
    zyl::TileSetInfo set;
    set.m_tile0Size = 256;
    set.m_origin = Vec<3, double>(0, 0, 0);
    set.m_region = Region(0, 0, 0, 500, 300, 0);
    // Level 1 (edge 128): columns 0..3 cover x up to 500, rows 0..2 cover y up to 300.
    const zyl::BBox<2, int> range = set.GetIndexRange(1);
    ASSERT_EQ(range.max.x, 3);
    ASSERT_EQ(range.max.y, 2);

    struct Case {
        TileCoords tile;
        bool defined;
    } cases[] = {
        {TileCoords(1, 0, 0), true},   {TileCoords(1, 2, 3), true},
        {TileCoords(1, 0, 4), false},  // one column past the range
        {TileCoords(1, 3, 0), false},  // one row past the range
        {TileCoords(1, -1, 0), false}, // below the range
        {TileCoords(), false},         // the invalid key
    };
    for (const Case& c : cases) {
        const TileInfo info(set, c.tile, 0.f, 10.f);
        EXPECT_EQ(info.isDefined(), c.defined) << c.tile.level << "/" << c.tile.row << "/" << c.tile.column;
    }

    // The last tile in both directions would span x 384..512 and y 256..384; the region cuts it to
    // 500 and 300.
    const TileInfo corner(set, TileCoords(1, 2, 3), 0.f, 10.f);
    EXPECT_EQ(corner.box.min, Grafo::vec3<float>(384, 256, 0));
    EXPECT_EQ(corner.box.max, Grafo::vec3<float>(500, 300, 10));
    EXPECT_FALSE(TileInfo::Undefined().isDefined());
    EXPECT_FALSE(TileInfo().isDefined());
    TileInfo copy;
    // Assignment to an undefined tile info must carry the box over too.
    copy = corner;
    EXPECT_EQ(copy.box, corner.box);
}
