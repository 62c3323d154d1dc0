/*
 * Pins the tile hash to exact values and checks that it serves as the hasher of an unordered set.
 */
#include "TileIDHash.h"

#include <unordered_set>

#include <gtest/gtest.h>

using zyl::TileCoords;
using zyl::TileID;
using zyl::TileIDHash;

TEST(TileIDHash, MixesKeyAndLayer)
{
    // The sum is 3 * level + 5 * row + 7 * column plus a layer term, in which layer 65536 adds the
    // same 11 as layer 1.
    struct Case {
        TileID tile;
        int64_t expected;
    } cases[] = {
        {TileID(TileCoords(0, 0, 0), 0), 0},
        {TileID(TileCoords(2, 3, 4), 1), 3 * 2 + 5 * 3 + 7 * 4 + 11},
        {TileID(TileCoords(1, -2, -3), -1), 3 - 10 - 21 - 11},
        {TileID(TileCoords(0, 0, 0), 65536), 11},
        {TileID(TileCoords(0, 0, 0), -65536), -11},
        {TileID(), -3 - 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileIDHash::Hash(c.tile), uint64_t(c.expected));
    // The repeated tile collapses, while swapped row and column stay distinct.
    std::unordered_set<TileID, TileIDHash> set{TileID(TileCoords(1, 2, 3), 7), TileID(TileCoords(1, 2, 3), 7),
                                               TileID(TileCoords(1, 3, 2), 7)};
    EXPECT_EQ(set.size(), 2u);
}
