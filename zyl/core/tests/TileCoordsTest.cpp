#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "TileCoords.h"
#include "TileSetInfo.h"

namespace {

using zyl::TileCoords;
using zyl::TileSetInfo;
using V2d = zyl::Vec<2, double>;
using V2i = zyl::Vec<2, int>;
using V3d = zyl::Vec<3, double>;
using B2d = zyl::BBox<2, double>;
using B3d = zyl::BBox<3, double>;

TEST(TileCoords, DefaultIsTheInvalidKey)
{
    const TileCoords k;
    EXPECT_FALSE(k.isValid());
    EXPECT_EQ(k, TileCoords(-1, 0, 0));
    EXPECT_EQ(TileCoords::InvalidTileCoords(), k);
    EXPECT_EQ(&TileCoords::InvalidTileCoords(), &TileCoords::InvalidTileCoords());
}

TEST(TileCoords, ParentsFloorTowardsMinusInfinity)
{
    struct Case {
        TileCoords key, parent;
    };
    const Case cases[] = {
        {{0, 5, 7}, TileCoords()}, {{3, -1, -2}, {2, -1, -1}}, {{3, -3, 5}, {2, -2, 2}},
        {{1, 0, 1}, {0, 0, 0}},    {{-1, 4, 4}, TileCoords()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key.getParent(), c.parent) << c.key.level << " " << c.key.row;
    EXPECT_EQ(TileCoords(3, 1, 1).getParentAtLevel(5), TileCoords());
    EXPECT_EQ(TileCoords(5, -5, 9).getParentAtLevel(3), TileCoords(3, -2, 2));
    EXPECT_EQ(TileCoords(5, -5, 9).getParentAtLevel(5), TileCoords(5, -5, 9));
    EXPECT_EQ(TileCoords().getParentAtLevel(0), TileCoords());
}

TEST(TileCoords, ChildrenMirrorAboutZeroAndIndexBack)
{
    const TileCoords p(2, -1, 0);
    const TileCoords expected[4] = {{3, -1, 0}, {3, -1, 1}, {3, -2, 0}, {3, -2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.getChild(i), expected[i]) << i;
        EXPECT_EQ(p.getChild(i).getChildIndex(), i);
        EXPECT_EQ(p.getChild(i).getParent(), p);
        EXPECT_EQ(TileCoords::ChildIndex(i / 2, i % 2), i);
    }
    // Every child of every key in a window maps back to its parent.
    for (int r = -4; r <= 4; ++r)
        for (int c = -4; c <= 4; ++c)
            for (int i = 0; i < 4; ++i) {
                const TileCoords child = TileCoords(3, r, c).getChild(i);
                ASSERT_EQ(child.getParent(), TileCoords(3, r, c));
                ASSERT_EQ(child.getChildIndex(), i);
            }
    EXPECT_EQ(TileCoords().getChild(0), TileCoords());
    EXPECT_EQ(TileCoords(0, 3, 3).getChildIndex(), 0);
}

TEST(TileCoords, SubTilesAndOrder)
{
    const TileCoords a(2, 1, -1);
    EXPECT_TRUE(a.isSubTileOf(a));
    EXPECT_TRUE(a.getChild(3).getChild(1).isSubTileOf(a));
    EXPECT_FALSE(a.isSubTileOf(a.getChild(0)));
    EXPECT_FALSE(TileCoords(2, 1, 0).isSubTileOf(a));

    std::vector<TileCoords> keys = {{1, 0, 0}, {0, 0, 1}, {2, 0, 0}};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<TileCoords>{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(TileCoords(0, 0, 1) > TileCoords(2, 0, 0));
    EXPECT_NE(TileCoords(0, 0, 1), TileCoords(0, 1, 0));
}

TEST(TileSetInfo, DefaultsAndCopies)
{
    TileSetInfo info;
    EXPECT_TRUE(info.m_region.isEmpty());
    EXPECT_EQ(info.m_region.min.x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(info.m_region.max.z, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(info.m_origin, V3d(0, 0, 0));
    EXPECT_FALSE(info.m_coordSys);
    EXPECT_TRUE(info.m_namePrefix.empty());
    info.m_classIDs = {1, 2};
    info.m_namePrefix = L"roads";
    const TileSetInfo copy(info);
    EXPECT_EQ(copy.m_classIDs, info.m_classIDs);
    EXPECT_EQ(copy.m_namePrefix, L"roads");
}

TEST(TileSetInfo, NeighbouringTilesShareTheirEdgesToTheLastBit)
{
    // A root size and origin that are no round numbers, as real extents give.
    const double root = 1234.567891234;
    const V3d origin(500000.123456789, 5500000.987654321, 0);
    for (int level = 1; level <= 6; ++level) {
        const int n = 1 << level;
        for (int i = 0; i + 1 < n; ++i) {
            const auto a = TileSetInfo::GetTileRegion(TileCoords(level, 0, i), root, origin);
            const auto b = TileSetInfo::GetTileRegion(TileCoords(level, 0, i + 1), root, origin);
            EXPECT_EQ(a.max.x, b.min.x) << level << " " << i;
            const auto c = TileSetInfo::GetTileRegion(TileCoords(level, i, 0), root, origin);
            const auto d = TileSetInfo::GetTileRegion(TileCoords(level, i + 1, 0), root, origin);
            EXPECT_EQ(c.max.y, d.min.y) << level << " " << i;
        }
    }
}

TEST(TileSetInfo, TileRegionsAndIndexRanges)
{
    const auto r = TileSetInfo::GetTileRegion(TileCoords(2, -1, 3), 100.0, V3d(10, 20, 0));
    EXPECT_EQ(r.min, V2d(85, -5));
    EXPECT_EQ(r.max, V2d(110, 20));
    const auto neg = TileSetInfo::GetTileRegion(TileCoords(0, 0, 0), -4.0, V3d(0, 0, 0));
    EXPECT_EQ(neg.min, V2d(-4, -4));
    EXPECT_EQ(neg.max, V2d(0, 0));

    const auto range = TileSetInfo::GetIndexRange(0, V2d(0, 0), B2d({0, 0}, {200, 200}), 100.0);
    EXPECT_EQ(range.min, V2i(0, 0));
    EXPECT_EQ(range.max, V2i(1, 2));

    const auto tile = TileSetInfo::GetTileRegion(TileCoords(2, 1, 3), 256.0, V3d(0, 0, 0));
    const auto back = TileSetInfo::GetIndexRange(2, V2d(0, 0), tile, 256.0);
    EXPECT_EQ(back.min, V2i(3, 1));
    EXPECT_EQ(back.max, V2i(3, 2));

    TileSetInfo info;
    info.m_tile0Size = 50;
    info.m_origin = V3d(-100, -100, 7);
    info.m_region = B3d({-80, -20, 0}, {-130, 10, 0}); // corners in any order
    const auto own = info.GetIndexRange(1);
    EXPECT_EQ(own.min, V2i(-2, 3));
    EXPECT_EQ(own.max, V2i(0, 4));
    EXPECT_EQ(info.getTileRegion(TileCoords(1, 0, 0)).min, V2d(-100, -100));
}

} // namespace
