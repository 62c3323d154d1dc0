#pragma once

// Sharding by whole suites. GoogleTest's own sharding (GTEST_TOTAL_SHARDS,
// GTEST_SHARD_INDEX) deals the cases out one by one, so every shard runs a
// few cases of nearly every suite and pays each suite's SetUpTestSuite
// (a city made and generated, an application started) again. Called after
// InitGoogleTest and before RUN_ALL_TESTS, this keeps each suite in one
// shard: the suites go, in the order they were registered, each to the
// shard with the fewest cases so far, and this shard's suites become the
// filter. Every suite lands in exactly one shard, so the shards together
// still run every case once.
//
// Only the plain shard run is changed: with a filter of its own (a
// developer's --gtest_filter, a one-case CTest test) or an index out of
// range, GoogleTest shards as it always does.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace plenvia_test {

inline void ShardBySuite()
{
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (!total || !index || GTEST_FLAG_GET(filter) != "*")
        return;
    const int shards = std::atoi(total);
    const int shard = std::atoi(index);
    if (shards < 2 || shard < 0 || shard >= shards)
        return;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::vector<int> load(static_cast<size_t>(shards), 0);
    std::string filter;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        int least = 0;
        for (int s = 1; s < shards; ++s)
            if (load[static_cast<size_t>(s)] < load[static_cast<size_t>(least)])
                least = s;
        load[static_cast<size_t>(least)] += suite.total_test_count();
        if (least == shard)
            filter += std::string(filter.empty() ? "" : ":") + suite.name() + ".*";
    }
    // A shard without a suite runs nothing ("everything but everything").
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
}

} // namespace plenvia_test
