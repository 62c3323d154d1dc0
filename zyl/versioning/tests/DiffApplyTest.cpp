// Applying a version diff to the database: rows, statistic, journal, version
// schemas and style files, fed as the git output parser feeds them.

#include "ModelFixture.h"

#include <cfloat>

#include "DbDiffUpdater.h"
#include "DiffStat.h"

using namespace pvgittest;
using namespace zyl;

namespace {

// Gives each test a database with the roads 5 and 6 and an empty Roads journal. The checks count
// on these two rows, so a change here reaches every test below.
class DiffApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = model.Open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(InsertRoad(*db, Road{5, L"old", 1.0, 1, true, {}, L"POINT (1 1)"}));
        ASSERT_TRUE(InsertRoad(*db, Road{6, L"keep", 1.0, 1, true, {}, L"POINT (2 2)"}));
        const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(db);
        // Without this, entries left by the two inserts could show up in the journal checks, one
        // of which expects exactly the ids 6 and 800.
        VexaSql::Exec(c.get(), L"DELETE FROM \"__journal_Roads\"");
    }
    void TearDown() override { vexa::DbPool::ReleaseConnection(db, false); }

    std::wstring NameOf(int64_t id)
    {
        const vexa::Row* row = (*db)[RoadsName()]->Query(id);
        std::wstring name = row ? row->Get(RoadName).AsString() : L"<none>";
        (*db)[RoadsName()]->EndQuery();
        return name;
    }

    Model model;
    vexa::Database* db = nullptr;
};

} // namespace

TEST_F(DiffApply, ChangedAddedAndRemovedFeaturesWithStatistic)
{
    DiffStat stat;
    // A fresh extent is inside out, minimum x above maximum x, so the first point added sets both
    // ends.
    EXPECT_GT(stat.GetExtent()[0], stat.GetExtent()[2]);
    {
        DbDiffUpdater updater(db, &stat, false, nullptr);
        updater.OnClass(RoadsName());
        updater.OnFile(0);
        // Removed lines come before added ones, as in a git hunk. Id 5 stands on both sides and
        // ends up changed, 6 only on the minus side and is deleted, 700 only on the plus side and
        // is inserted.
        updater.OnDiffLine("-[5,\"old\",1.0,1,true,\"\",{\"type\": \"Point\",\"coordinates\": [1.0,1.0]}]");
        updater.OnDiffLine("-[6,\"keep\",1.0,1,true,\"\",{\"type\": \"Point\",\"coordinates\": [2.0,2.0]}]");
        updater.OnDiffLine("+[5,\"new\",2.0,1,true,\"\",{\"type\": \"Point\",\"coordinates\": [9.0,-3.0]}]");
        updater.OnDiffLine("+[700,\"added\",2.0,1,true,\"\",null]");
        updater.OnEndClass();
        updater.OnStyleFile(L"a/catalog.xml");
        EXPECT_EQ(updater.Failures(), 0);
    }
    EXPECT_EQ(NameOf(5), L"new");
    EXPECT_EQ(NameOf(6), L"<none>");
    EXPECT_EQ(NameOf(700), L"added");
    EXPECT_EQ(stat.Classes(), (std::vector<std::wstring>{RoadsName()}));
    EXPECT_EQ(stat.StyleCatalogs(), (std::vector<std::wstring>{L"a/catalog.xml"}));
    // The extent is minimum x, minimum y, maximum x, maximum y over old and new places alike:
    // (1,1), (2,2) and (9,-3) give 1, -3, 9, 2. Road 700 has no geometry and adds nothing.
    EXPECT_EQ(stat.GetExtent()[0], 1.0);
    EXPECT_EQ(stat.GetExtent()[1], -3.0);
    EXPECT_EQ(stat.GetExtent()[2], 9.0);
    EXPECT_EQ(stat.GetExtent()[3], 2.0);
    EXPECT_TRUE(JournalIds(db, RoadsName()).empty()) << "changes from git are not written back";
}

TEST_F(DiffApply, KeptJournalNamesTheAppliedFeatures)
{
    // Marked before the updater runs, so the final list shows that earlier entries survive next to
    // the new 800.
    DbJournal::MarkDirty(db, RoadsName(), 6);
    DbDiffUpdater updater(db, nullptr, true, nullptr);
    updater.OnClass(RoadsName());
    updater.OnDiffLine("+[800,\"added\",2.0,1,true,\"\",null]");
    updater.OnEndClass();
    EXPECT_EQ(JournalIds(db, RoadsName()), (std::vector<int64_t>{6, 800}));
}

TEST_F(DiffApply, ARefusedInsertLosesNothing)
{
    DbDiffUpdater updater(db, nullptr, false, nullptr);
    updater.OnClass(RoadsName());
    updater.OnDiffLine("-[5,\"old\",1.0,1,true,\"\",null]");
    updater.OnDiffLine("+[5,\"new\",2.0,1,true,\"\",null]");
    updater.OnDiffLine("+[6,\"duplicate id\",2.0,1,true,\"\",null]"); // 6 exists: refused
    updater.OnEndClass();
    EXPECT_EQ(updater.Failures(), 1);
    EXPECT_EQ(NameOf(5), L"old") << "the class is rolled back as a whole";
    EXPECT_EQ(NameOf(6), L"keep");
}

TEST_F(DiffApply, AVersionSchemaWithFewerColumnsLeavesTheOthersAtTheirDefaults)
{
    vexa::DatabaseDef wide;
    ModelSchema(wide, true, true);
    ASSERT_TRUE(db->SetSchema(wide));
    // The version's Roads has only FeatId, Name and Geometry.
    vexa::DatabaseDef narrow;
    {
        using vexa::ColumnDef;
        ColumnDef columns[3];
        columns[0].Initialize(L"FeatId", ColumnDef::Int64, 0, vexa::Value(), nullptr);
        columns[1].Initialize(L"Name", ColumnDef::String, 0, vexa::Value(), nullptr);
        columns[2].Initialize(L"Geometry", ColumnDef::Geometry, 0, vexa::Value(), nullptr);
        vexa::TableDef* tables = new vexa::TableDef[1];
        // Three columns, with the id at index 0 and the geometry at index 2.
        tables[0].Initialize(L"Default", RoadsName(), columns, 3, 0, 2, 7);
        narrow.Initialize(L"Default", tables, 1);
    }
    DbDiffUpdater updater(db, nullptr, false, &narrow);
    updater.OnClass(RoadsName());
    // The removed line has eight values, in the column order of the wide database, while the added
    // line has three, in that of the narrow version.
    updater.OnDiffLine("-[5,\"old\",1.0,1,true,\"\",null,\"asphalt\"]");
    updater.OnDiffLine("+[5,\"narrow\",null]");
    updater.OnEndClass();
    updater.OnClass(PipesName()); // the version has no such class: the database's rows stay
    updater.OnEndClass();
    EXPECT_EQ(updater.Failures(), 0);
    const vexa::Row* row = (*db)[RoadsName()]->Query(int64_t(5));
    ASSERT_TRUE(row);
    EXPECT_STREQ(row->Get(RoadName).AsString(), L"narrow");
    // The row is replaced, not merged: its earlier width of 1.0 is gone.
    EXPECT_TRUE(row->Get(RoadWidth).IsNull());
    EXPECT_STREQ(row->Get(RoadColumns).AsString(), L"asphalt");
    (*db)[RoadsName()]->EndQuery();
}
