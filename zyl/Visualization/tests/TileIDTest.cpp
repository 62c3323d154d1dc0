/*
 * Checks the tile key made of level, row, column and layer: its validity, its ordering and its
 * quadtree navigation. Navigation changes the coordinates and carries the layer along, and a step
 * that leaves the tree ends in the invalid key (-1, 0, 0). The last test ties the directions
 * together by going from a tile to each child and back.
 */
#include "TileID.h"

#include <set>

#include <gtest/gtest.h>

using zyl::TileCoords;
using zyl::TileID;

namespace {

// The default layer 7 differs from the -1 of a default TileID, so navigation that lost the layer
// would be noticed.
TileID Tid(int level, int row, int column, int64_t layer = 7)
{
    return TileID(TileCoords(level, row, column), layer);
}

} // namespace

TEST(TileID, DefaultIsTheInvalidTileAndEqualsAnother)
{
    TileID a, b;
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.layer, -1);
    EXPECT_EQ(a.coords, TileCoords(-1, 0, 0));
}

TEST(TileID, ValidityLooksAtTheKeyOnly)
{
    EXPECT_TRUE(Tid(0, 0, 0, 7).valid());
    EXPECT_TRUE(Tid(0, 0, 0, -1).valid());
    EXPECT_FALSE(Tid(-1, 3, 3, 7).valid());
}

TEST(TileID, OrderTable)
{
    struct Case {
        TileID less, greater;
    } cases[] = {
        {Tid(0, 100, 100, 1), Tid(5, 0, 0, 2)}, // layer decides alone
        {Tid(9, 9, 9, -1), Tid(0, 0, 0, 0)},    // negative layer first
        {Tid(3, 1, 0), Tid(1, 2, 0)},           // row before level
        {Tid(1, 2, 5), Tid(2, 2, 5)},           // level last
        {Tid(4, 2, 1), Tid(0, 2, 3)},           // column before level
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.less < c.greater);
        EXPECT_FALSE(c.greater < c.less);
        EXPECT_TRUE(c.greater > c.less);
        EXPECT_FALSE(c.less > c.greater);
        EXPECT_NE(c.less, c.greater);
    }
    // Row, column and layer are equal here, so the level alone decides and the coarsest tile comes
    // first.
    std::set<TileID> ordered{Tid(2, 0, 0), Tid(1, 0, 0), Tid(0, 0, 0)};
    EXPECT_EQ(ordered.begin()->coords.level, 0);
}

TEST(TileID, NavigationTable)
{
    // Parents halve the indices rounding down, so row -3 goes to -2 and not to -1. In a child
    // index, bit 1 selects the row and bit 0 the column. For negative indices the child number
    // counts away from zero: row -1 has the child rows -1 (bit 0) and -2 (bit 1). Asking for an
    // ancestor on a finer level than the tile's own gives the invalid key.
    struct Case {
        TileID result, expected;
    } cases[] = {
        {Tid(1, -1, 3).getParent(), Tid(0, -1, 1)},
        {Tid(2, -3, -4).getParent(), Tid(1, -2, -2)},
        {Tid(0, 4, 4).getParent(), Tid(-1, 0, 0)},
        {Tid(-1, 0, 0).getParent(), Tid(-1, 0, 0)},
        {Tid(2, 1, 1).getChild(0), Tid(3, 2, 2)},
        {Tid(2, 1, 1).getChild(3), Tid(3, 3, 3)},
        {Tid(2, 1, 1).getChild(1), Tid(3, 2, 3)},
        {Tid(2, 1, 1).getChild(2), Tid(3, 3, 2)},
        {Tid(2, -1, -1).getChild(0), Tid(3, -1, -1)},
        {Tid(2, -1, -1).getChild(3), Tid(3, -2, -2)},
        {Tid(-1, 0, 0).getChild(0), Tid(-1, 0, 0)},
        {Tid(3, 5, -6).getParentAtLevel(0), Tid(0, 0, -1)},
        {Tid(3, 5, -6).getParentAtLevel(3), Tid(3, 5, -6)},
        {Tid(3, 5, -6).getParentAtLevel(4), Tid(-1, 0, 0)},
        {Tid(-1, 5, 5).getParentAtLevel(-2), Tid(-1, 0, 0)},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;
        EXPECT_EQ(cases[i].result.layer, 7) << "navigation keeps the layer, case " << i;
    }
    // A negative target level with a valid key gives that (invalid) level.
    EXPECT_EQ(Tid(2, 1, 1).getParentAtLevel(-1).coords.level, -1);
}

TEST(TileID, ChildOfParentIsItself)
{
    // The indices run through both signs and zero because child numbering is mirrored below zero;
    // getChildIndex() has to mirror it the same way to return i.
    for (int level = 0; level < 3; ++level)
        for (int row = -5; row <= 5; ++row)
            for (int column = -5; column <= 5; ++column) {
                const TileID tile = Tid(level, row, column);
                for (int i = 0; i < 4; ++i) {
                    const TileID child = tile.getChild(i);
                    EXPECT_EQ(child.getParent(), tile);
                    EXPECT_EQ(child.coords.getChildIndex(), i) << row << "," << column << " child " << i;
                }
            }
}
