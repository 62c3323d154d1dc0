/*
 * Checks that a Scroller which cannot duplicate its table, or is given nulls, is invalid and gives
 * a count of 0 and null rows, and that the original table can still be queried.
 */
#include "OgrTestUtil.h"

#include "Database.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "Row.h"
#include "Scroller.h"
#include "Table.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

TEST(ScrollerTest, FailsCleanlyWhereTheBackendCannotDuplicateTables)
{
    ogrtest::TempDir dir;
    ogrtest::MakeCity(dir.File("city.gpkg"));
    {
        DbHandle db(DbPool::GetConnection(dir.WFile("city.gpkg").c_str()));
        ASSERT_FALSE(!db);
        Table* roads = (*db)[L"roads"];
        roads->Query();
        Scroller scroller(db, roads);
        EXPECT_FALSE(scroller.IsValid());
        EXPECT_EQ(scroller.Count(), 0u);
        EXPECT_EQ(scroller.At(0), nullptr);
        // The first table is free for the next query.
        roads->Query();
        int n = 0;
        while (roads->Next())
            ++n;
        EXPECT_EQ(n, 3);
    }
    Scroller none(nullptr, nullptr);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.At(0), nullptr);
    // Runs after the handle's scope has ended and before dir is destroyed.
    DbPool::CloseAllFreeConnections();
}

} // namespace
