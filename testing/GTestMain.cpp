// The main of the test programs that have none of their own: GoogleTest's,
// with the shards of a CTest run made of whole suites.

#include "SuiteShards.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    return RUN_ALL_TESTS();
}
