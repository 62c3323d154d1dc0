// The eviction order of the tile caches: stamps, then layers, then tile keys.
#include "TilePriorityQueue.h"

#include <vector>

#include <gtest/gtest.h>

using zyl::TileCoords;
using zyl::TileID;
using zyl::TilePriorityQueue;

namespace {

// Empties the queue it is given, by reference. The front tile is copied before popFront, because
// the pop discards that entry. The result lists the tiles in the order the cache would evict them,
// first one first.
std::vector<TileID> Drain(TilePriorityQueue& queue)
{
    std::vector<TileID> out;
    while (!queue.empty()) {
        out.push_back(queue.front().tile);
        queue.popFront();
    }
    return out;
}

} // namespace

TEST(TilePriorityQueue, TouchingTwiceKeepsOneKeyWithTheLaterStamp)
{
    TilePriorityQueue queue;
    const TileID tile(TileCoords(3, 1, 2), 4);
    queue.touch(tile, 5);
    queue.touch(tile, 7);
    // The second touch must find the existing entry and move its stamp from 5 to 7. A second entry
    // would make the size 2 and leave the stale stamp 5 at the front.
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().tile, tile);
    EXPECT_EQ(queue.front().stamp, 7u);
    EXPECT_TRUE(queue.front().present);
}

TEST(TilePriorityQueue, OrderIsStampThenLayerThenCoordinates)
{
    struct Case {
        TileID tile;
        uint64_t stamp;
    };
    // Touched in an order unlike the expected one.
    const std::vector<Case> cases = {
        {TileID(TileCoords(1, 0, 0), 2), 9},  // newest
        {TileID(TileCoords(2, 1, 0), 1), 3},  // same stamp and layer, row 1
        {TileID(TileCoords(5, 0, 3), 1), 3},  // same stamp and layer, row 0 column 3
        {TileID(TileCoords(0, 0, 3), 1), 3},  // row 0 column 3, lower level
        {TileID(TileCoords(4, 9, 9), -2), 3}, // same stamp, smaller layer
        {TileID(TileCoords(6, 0, 0), 8), 1},  // oldest
    };
    TilePriorityQueue queue;
    for (const Case& c : cases)
        queue.touch(c.tile, c.stamp);
    // Stamp 1 comes first although its layer 8 is the largest. Among the stamps of 3, layer -2
    // precedes layer 1. Inside layer 1, row 0 precedes row 1 even though the row 1 tile has level
    // 2 and one row 0 tile has level 5, so level only decides last: 0 before 5.
    const std::vector<TileID> expected = {cases[5].tile, cases[4].tile, cases[3].tile,
                                          cases[2].tile, cases[1].tile, cases[0].tile};
    EXPECT_EQ(Drain(queue), expected);
}

TEST(TilePriorityQueue, RestampingMovesATileBack)
{
    TilePriorityQueue queue;
    const TileID a(TileCoords(1, 0, 0), 1), b(TileCoords(1, 0, 1), 1);
    queue.touch(a, 1);
    queue.touch(b, 2);
    queue.touch(a, 3);
    EXPECT_EQ(Drain(queue), (std::vector<TileID>{b, a}));
    uint64_t stamp = 0;
    EXPECT_FALSE(queue.stampOf(a, stamp)) << "popping takes the tile out of the index too";
    // After the pop the tile counts as new, so touching it must enter it again with stamp 4 and
    // not revive the old 3.
    queue.touch(a, 4);
    EXPECT_TRUE(queue.stampOf(a, stamp));
    EXPECT_EQ(stamp, 4u);
}

TEST(TilePriorityQueue, PopFrontOnAnEmptyQueueDoesNothing)
{
    TilePriorityQueue queue;
    queue.popFront();
    EXPECT_TRUE(queue.empty());
    TilePriorityQueue copy = queue;
    copy.touch(TileID(TileCoords(0, 0, 0), 1), 1);
    EXPECT_TRUE(queue.empty()) << "copies are independent";
    EXPECT_EQ(copy.size(), 1u);
}
