#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sqlite/SqliteEndedQueries.h"

namespace {

// A statement stand-in whose identity shows whether the one kept came back.
using Statement = std::unique_ptr<int>;
using Cache = vexasqlite::EndedQueries<Statement, 8>;

std::string Text(int i)
{
    return "SELECT * FROM \"Class" + std::to_string(i) + "\" WHERE rowid IN (SELECT id FROM rtree WHERE minx <= ?)";
}

// Runs the query of text i: takes its kept statement or makes one (a
// "prepare"), then keeps it again. Returns whether it had to be made.
bool RunQuery(Cache& cache, int i, int& made)
{
    Statement s = cache.take(Text(i));
    const bool fresh = !s;
    if (fresh) {
        s = std::make_unique<int>(i);
        ++made;
    }
    EXPECT_EQ(*s, i);
    cache.keep(Text(i), std::move(s));
    return fresh;
}

} // namespace

// After texts asked once (a job's set-up fills the cache with them), texts
// asked in turn round after round are each made once: the ones asked once
// give way, whatever order the texts hash in.
TEST(SqliteEndedQueries, TextsAskedInTurnAreMadeOnce)
{
    Cache cache;
    int made = 0;
    for (int i = 100; i < 108; ++i)
        RunQuery(cache, i, made);
    for (int round = 0; round < 5; ++round)
        for (int i = 0; i < 7; ++i)
            RunQuery(cache, i, made);
    EXPECT_EQ(made, 8 + 7);
    EXPECT_EQ(cache.size(), 8u);
}

// A new text pushes out the one that ended longest ago, never one just
// used; the cache holds no more than its capacity.
TEST(SqliteEndedQueries, TheOneEndedLongestAgoGivesWay)
{
    Cache cache;
    int made = 0;
    for (int i = 0; i < 8; ++i)
        RunQuery(cache, i, made);
    EXPECT_FALSE(RunQuery(cache, 0, made));  // 0 is now the newest
    EXPECT_TRUE(RunQuery(cache, 100, made)); // pushes out 1
    EXPECT_FALSE(RunQuery(cache, 0, made));
    EXPECT_TRUE(RunQuery(cache, 1, made)); // made again, pushes out 2
    EXPECT_TRUE(RunQuery(cache, 2, made));
    for (int i = 3; i < 8; ++i)
        EXPECT_TRUE(RunQuery(cache, i, made)) << i; // each pushed out before its turn
    EXPECT_EQ(cache.size(), 8u);
    for (int i = 200; i < 300; ++i)
        RunQuery(cache, i, made);
    EXPECT_EQ(cache.size(), 8u);
}

// Two readers of one text end: both statements are kept and come back one
// after the other, the one kept last first; a text never kept gives none.
TEST(SqliteEndedQueries, OneTextKeptTwiceComesBackTwice)
{
    Cache cache;
    cache.keep(Text(1), std::make_unique<int>(10));
    cache.keep(Text(2), std::make_unique<int>(20));
    cache.keep(Text(1), std::make_unique<int>(11));
    Statement a = cache.take(Text(1)), b = cache.take(Text(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, 11);
    EXPECT_EQ(*b, 10);
    EXPECT_FALSE(cache.take(Text(1)));
    EXPECT_FALSE(cache.take(Text(3)));
    cache.clear();
    EXPECT_FALSE(cache.take(Text(2)));
    EXPECT_EQ(cache.size(), 0u);
}
