/*
 * Exercises a least-recently-used cache of hierarchies keyed by tile coordinates: a miss, the
 * eviction order, replacement of a held key, and clearing. The puts pass weight 1, so the number
 * given to the constructor works as a count of entries.
 */
#include <gtest/gtest.h>

#include "BVHCacheEntry.h"
#include "bvh/bvh.h"

using namespace zyl;

namespace {

BVHCacheEntry Entry()
{
    BVHCacheEntry entry;
    entry.bvh = std::make_shared<vexa::bvh>();
    return entry;
}

TEST(GroundBVHCache, AnEmptyCacheFindsNothing)
{
    GroundBVHCache cache(20);
    BVHCacheEntry out = Entry();
    const auto kept = out.bvh;
    // A miss must leave the caller's entry alone, hence the pointer set beforehand.
    EXPECT_FALSE(cache.get(TileCoords(0, 0, 0), out));
    EXPECT_EQ(kept, out.bvh);
}

TEST(GroundBVHCache, TheLeastRecentlyUsedGroundTileGoesFirst)
{
    GroundBVHCache cache(20);
    std::vector<BVHCacheEntry> entries;
    for (int i = 0; i < 20; ++i) {
        entries.push_back(Entry());
        cache.put(TileCoords(5, 0, i), entries.back(), 1);
    }
    BVHCacheEntry out;
    // This read renews tile 0, so the 21st put evicts tile 1, by then the oldest.
    ASSERT_TRUE(cache.get(TileCoords(5, 0, 0), out));
    EXPECT_EQ(entries[0].bvh, out.bvh);
    cache.put(TileCoords(5, 0, 20), Entry(), 1);
    EXPECT_TRUE(cache.get(TileCoords(5, 0, 0), out));
    EXPECT_FALSE(cache.get(TileCoords(5, 0, 1), out));
    EXPECT_TRUE(cache.get(TileCoords(5, 0, 2), out));
    EXPECT_EQ(20u, cache.size());
}

TEST(GroundBVHCache, PuttingAHeldKeyReplacesItAndMakesItTheMostRecent)
{
    GroundBVHCache cache(2);
    cache.put(TileCoords(1, 0, 0), Entry(), 1);
    cache.put(TileCoords(1, 0, 1), Entry(), 1);
    const BVHCacheEntry replacement = Entry();
    cache.put(TileCoords(1, 0, 0), replacement, 1);
    // The replaced entry's weight is given back: 2, not 3.
    EXPECT_EQ(2u, cache.totalWeight());
    // A third key exceeds the limit of 2 and pushes out (1, 0, 1), since the replacement renewed
    // (1, 0, 0).
    cache.put(TileCoords(1, 1, 1), Entry(), 1);
    BVHCacheEntry out;
    ASSERT_TRUE(cache.get(TileCoords(1, 0, 0), out));
    EXPECT_EQ(replacement.bvh, out.bvh);
    EXPECT_FALSE(cache.get(TileCoords(1, 0, 1), out));
}

TEST(GroundBVHCache, ClearForgetsEverythingAndAnEntryInUseStaysAlive)
{
    GroundBVHCache cache(20);
    cache.put(TileCoords(2, 1, 1), Entry(), 1);
    BVHCacheEntry inUse;
    ASSERT_TRUE(cache.get(TileCoords(2, 1, 1), inUse));
    cache.clear();
    BVHCacheEntry out;
    EXPECT_FALSE(cache.get(TileCoords(2, 1, 1), out));
    EXPECT_EQ(0u, cache.totalWeight());
    // The cache has dropped its share, so inUse is the only owner left.
    EXPECT_EQ(1, inUse.bvh.use_count());
}

} // namespace
