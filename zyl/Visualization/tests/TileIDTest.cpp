#include "TileID.h"

#include <set>

#include <gtest/gtest.h>

using zyl::TileCoords;
using zyl::TileID;

namespace {

TileID T(int level, int row, int column, int64_t layer = 7) { return TileID(TileCoords(level, row, column), layer); }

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
    EXPECT_TRUE(T(0, 0, 0, 7).valid());
    EXPECT_TRUE(T(0, 0, 0, -1).valid());
    EXPECT_FALSE(T(-1, 3, 3, 7).valid());
}

TEST(TileID, OrderTable)
{
    struct Case {
        TileID less, greater;
    } cases[] = {
        {T(0, 100, 100, 1), T(5, 0, 0, 2)},   // layer decides alone
        {T(9, 9, 9, -1), T(0, 0, 0, 0)},      // negative layer first
        {T(3, 1, 0), T(1, 2, 0)},             // row before level
        {T(1, 2, 5), T(2, 2, 5)},             // level last
        {T(4, 2, 1), T(0, 2, 3)},             // column before level
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.less < c.greater);
        EXPECT_FALSE(c.greater < c.less);
        EXPECT_TRUE(c.greater > c.less);
        EXPECT_FALSE(c.less > c.greater);
        EXPECT_NE(c.less, c.greater);
    }
    std::set<TileID> ordered{T(2, 0, 0), T(1, 0, 0), T(0, 0, 0)};
    EXPECT_EQ(ordered.begin()->coords.level, 0);
}

TEST(TileID, NavigationTable)
{
    struct Case {
        TileID result, expected;
    } cases[] = {
        {T(1, -1, 3).getParent(), T(0, -1, 1)},
        {T(2, -3, -4).getParent(), T(1, -2, -2)},
        {T(0, 4, 4).getParent(), T(-1, 0, 0)},
        {T(-1, 0, 0).getParent(), T(-1, 0, 0)},
        {T(2, 1, 1).getChild(0), T(3, 2, 2)},
        {T(2, 1, 1).getChild(3), T(3, 3, 3)},
        {T(2, 1, 1).getChild(1), T(3, 2, 3)},
        {T(2, 1, 1).getChild(2), T(3, 3, 2)},
        {T(2, -1, -1).getChild(0), T(3, -1, -1)},
        {T(2, -1, -1).getChild(3), T(3, -2, -2)},
        {T(-1, 0, 0).getChild(0), T(-1, 0, 0)},
        {T(3, 5, -6).getParentAtLevel(0), T(0, 0, -1)},
        {T(3, 5, -6).getParentAtLevel(3), T(3, 5, -6)},
        {T(3, 5, -6).getParentAtLevel(4), T(-1, 0, 0)},
        {T(-1, 5, 5).getParentAtLevel(-2), T(-1, 0, 0)},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;
        EXPECT_EQ(cases[i].result.layer, 7) << "navigation keeps the layer, case " << i;
    }
    // A negative target level with a valid key gives that (invalid) level.
    EXPECT_EQ(T(2, 1, 1).getParentAtLevel(-1).coords.level, -1);
}

TEST(TileID, ChildOfParentIsItself)
{
    for (int level = 0; level < 3; ++level)
        for (int row = -5; row <= 5; ++row)
            for (int column = -5; column <= 5; ++column) {
                const TileID tile = T(level, row, column);
                for (int i = 0; i < 4; ++i) {
                    const TileID child = tile.getChild(i);
                    EXPECT_EQ(child.getParent(), tile);
                    EXPECT_EQ(child.coords.getChildIndex(), i) << row << "," << column << " child " << i;
                }
            }
}
