// The bounded least-recently-used map: eviction order, weights, lookups and
// key enumeration, and one instance shared by two threads.
#include "LRUCache.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Enumerators.h"

namespace {

using Cache = zyl::LRUCache<std::string, int>;

// The result is in key order, not order of use: a cache filled with B and then A lists A first.
// The expected lists in the tests are therefore sorted.
std::vector<std::string> Keys(const Cache& cache)
{
    std::vector<std::string> keys;
    zyl::EnumerateIntoPushBackContainer<std::string, std::vector<std::string>> sink(keys);
    cache.enumerateKeys(sink);
    return keys;
}

// Returning false after the first key asks the enumeration to end, and the recorded keys show
// whether it did.
struct StopAtOnce : zyl::IEnumerate<std::string> {
    std::vector<std::string> seen;
    bool operator()(const std::string& key) override
    {
        seen.push_back(key);
        return false;
    }
};

} // namespace

TEST(LRUCache, EvictsTheLeastRecentlyUsedEntryFirst)
{
    Cache cache(3);
    cache.insert("A", 1, 1);
    cache.insert("B", 2, 1);
    cache.insert("C", 3, 1);
    // The fourth weight of 1 exceeds the capacity of 3, so A, the oldest, goes.
    cache.insert("D", 4, 1);
    EXPECT_EQ(Keys(cache), (std::vector<std::string>{"B", "C", "D"}));

    int value = 0;
    // A successful lookup counts as use: the order from oldest becomes C, D, B.
    ASSERT_TRUE(cache.find("B", value));
    EXPECT_EQ(value, 2);
    cache.insert("E", 5, 1);
    EXPECT_EQ(Keys(cache), (std::vector<std::string>{"B", "D", "E"})) << "C went: B was used more recently";
}

TEST(LRUCache, ReplacingAValueChangesTheTotalByTheWeightDifference)
{
    Cache cache(10);
    cache.insert("A", 1, 3);
    cache.insert("B", 2, 4);
    EXPECT_EQ(cache.totalWeight(), 7u);
    // 7 - 3 + 5 = 9, still within 10, so nothing is evicted.
    cache.insert("A", 11, 5);
    EXPECT_EQ(cache.totalWeight(), 9u);
    int value = 0;
    EXPECT_TRUE(cache.find("A", value));
    EXPECT_EQ(value, 11);

    // Heavier again: the least recent entry (B) makes room.
    cache.insert("A", 12, 8);
    // 9 - 5 + 8 = 12 exceeds 10. Dropping B with its 4 leaves 8.
    EXPECT_EQ(Keys(cache), (std::vector<std::string>{"A"}));
    EXPECT_EQ(cache.totalWeight(), 8u);
}

TEST(LRUCache, MissingKeysChangeNothing)
{
    Cache cache(2);
    cache.insert("A", 1, 1);
    // A value no lookup would produce here, to show that a miss leaves the output alone.
    int value = 42;
    EXPECT_FALSE(cache.find("X", value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(cache.erase("X"));
    EXPECT_TRUE(cache.erase("A"));
    EXPECT_EQ(cache.totalWeight(), 0u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(LRUCache, AnEntryHeavierThanTheCapacityIsDroppedByItsOwnInsert)
{
    Cache cache(5);
    cache.insert("A", 1, 2);
    // 2 + 6 = 8 exceeds 5. Dropping A leaves 6, still too much, so B follows and the cache ends
    // empty.
    cache.insert("B", 2, 6);
    EXPECT_TRUE(Keys(cache).empty());
    EXPECT_EQ(cache.totalWeight(), 0u);
}

TEST(LRUCache, EnumerationStopsWhenTheSinkSaysSo)
{
    Cache cache(5);
    cache.insert("B", 1, 1);
    cache.insert("A", 2, 1);
    StopAtOnce sink;
    cache.enumerateKeys(sink);
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"A"}));

    // Enumerating did not make A recent: it was stored after B, and B still
    // goes first.
    cache.insert("C", 3, 1);
    cache.insert("D", 4, 1);
    cache.insert("E", 5, 1);
    // B, A, C, D and E fill the capacity of 5, and F is the insert that evicts.
    cache.insert("F", 6, 1);
    EXPECT_EQ(Keys(cache), (std::vector<std::string>{"A", "C", "D", "E", "F"}));
}

TEST(LRUCache, TwoThreadsShareOneInstance)
{
    // Each thread uses 150 keys of its own, 0 to 149 and 1000 to 1149, against room for 100, so
    // evictions by one thread also hit entries of the other.
    zyl::LRUCache<int, bool> cache(100);
    auto work = [&cache](int base) {
        for (int i = 0; i < 2000; ++i) {
            cache.insert(base + i % 150, true, 1);
            bool value = false;
            cache.find(base + (i * 7) % 150, value);
            if (i % 5 == 0)
                cache.erase(base + (i * 3) % 150);
        }
    };
    std::thread a(work, 0);
    std::thread b(work, 1000);
    a.join();
    b.join();
    // Which keys survive depends on how the threads interleave, so only the totals are checked,
    // after both have ended.
    EXPECT_LE(cache.totalWeight(), 100u);
    EXPECT_EQ(cache.totalWeight(), cache.size()) << "weight 1 per entry";
}
