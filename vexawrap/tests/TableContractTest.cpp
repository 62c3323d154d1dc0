// One suite of the Database/Table contract, run against every backend on the
// same files, so that the backends cannot drift apart: the Vexa backend over
// "Tesmo.SQLite" and over the OGR provider, and the OGR backend, on a SQLite
// file and a GeoPackage that GDAL wrote. What the contract says is in
// Table.h; each test names the part it checks.

#include "ExprTestUtil.h"
#include "ThirdPartyFiles.h"

#include "DatabaseOgr.h"
#include "DatabaseVexa.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

#include "VexaFilter.h"
#include "VexaPtr.h"

#include <cfloat>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>

using namespace thirdparty;
using vexa::Database;
using vexa::Row;
using vexa::Table;

namespace {

int const kRows = 20;

struct Backend {
    char const* name;
    char const* file;        // the file in the scratch folder
    char const* options;     // ogr2ogr options that make it
    bool ogr;                // the OGR backend, else the Vexa backend
    wchar_t const* provider; // the Vexa backend's provider ("" by extension)
    bool writes;             // the route takes writes
};

Backend const kBackends[] = {
    {"VexaSqlite", "roads.sqlite", "-f SQLite", false, L"", true},
    {"OgrSqlite", "roads.sqlite", "-f SQLite", true, L"", true},
    {"VexaOgrProviderGpkg", "roads.gpkg", "-f GPKG", false, L"Tesmo.OGR", false},
    {"OgrGpkg", "roads.gpkg", "-f GPKG", true, L"", true},
};

// Test names and messages show the route by name.
void PrintTo(Backend const& b, std::ostream* os)
{
    *os << b.name;
}

class TableContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (!HasTool("ogr2ogr"))
            GTEST_SKIP() << "ogr2ogr is needed";
        Backend const& b = GetParam();
        std::string const geojson = dir.file("roads.geojson");
        WriteGeoJson(geojson, kRows, false, true);
        file = dir.file(b.file);
        ASSERT_TRUE(Ogr2Ogr(file, geojson, b.options));
        Open();
    }

    // strict: the table must be there with its columns (a damaged file may
    // lose them: GDAL's SQLite driver learns its fields by reading rows).
    void Open(bool strict = true)
    {
        Backend const& b = GetParam();
        table = nullptr;
        db.reset();
        if (b.ogr) {
            db.reset(new vexa::DatabaseOgr);
            ASSERT_TRUE(db->Connect(Wide(file).c_str(), L"", L"", false, true));
        } else {
            db.reset(new vexa::DatabaseVexa);
            std::wstring const text = *b.provider ? L"File=\"" + Wide(file) + L"\"" : Wide(file);
            ASSERT_TRUE(db->Connect(text.c_str(), b.provider, L"", false, true));
        }
        table = (*db)[L"roads"];
        if (!strict)
            return;
        ASSERT_TRUE(table);
        name = table->Def().IndexOf(L"name");
        n = table->Def().IndexOf(L"n");
        ASSERT_GE(name, 0);
        ASSERT_GE(n, 0);
        ASSERT_TRUE(table->Def().HasID());
        ASSERT_TRUE(table->Def().HasGeom());
    }

    // The values of column n of the rows an open query gives, in order.
    std::vector<int64_t> Ns()
    {
        std::vector<int64_t> out;
        while (Row const* row = table->Next())
            out.push_back((*row)[n].AsInt());
        return out;
    }

    plenviatest::ScratchFolder dir{"vexawrap-contract"};
    std::string file;
    std::unique_ptr<Database> db;
    Table* table = nullptr;
    int name = -1;
    int n = -1;
};

std::vector<int64_t> Range(int first, int end)
{
    std::vector<int64_t> out;
    for (int k = first; k < end; ++k)
        out.push_back(k);
    return out;
}

} // namespace

// Query walks every row; Next gives null at the end, again on a further
// call, and the end is no failure.
TEST_P(TableContract, QueryWalksAllRowsAndTheEndIsNoFailure)
{
    table->Query();
    EXPECT_EQ(Ns(), Range(0, kRows));
    EXPECT_FALSE(table->Failed());
    EXPECT_EQ(table->Next(), nullptr);
    EXPECT_FALSE(table->Failed());
    EXPECT_STREQ(table->LastError(), L"");
    table->EndQuery();
}

// Query by id: the record, or null without failure when it is absent.
TEST_P(TableContract, QueryByIdGivesTheRecordOrNull)
{
    table->Query();
    std::vector<int64_t> ids;
    while (Row const* row = table->Next())
        ids.push_back(row->ID());
    ASSERT_EQ(ids.size(), size_t(kRows));
    Row const* row = table->Query(ids[7]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ID(), ids[7]);
    EXPECT_EQ((*row)[n].AsInt(), 7);
    EXPECT_STREQ((*row)[name].AsString(), L"f7");
    EXPECT_EQ(table->Query(int64_t(1) << 40), nullptr);
    EXPECT_FALSE(table->Failed());
}

// Filters select the same rows on every backend; a filter the store cannot
// apply fails the query (reported, no exception, no rows), and the next
// query clears the failure.
TEST_P(TableContract, FiltersAndFailedQueries)
{
    auto filter = exprtest::Filter(L"n >= 5 AND n < 9");
    table->Query(filter.get(), nullptr, true);
    EXPECT_EQ(Ns(), Range(5, 9));
    EXPECT_FALSE(table->Failed());

    auto bad = exprtest::Filter(L"nosuchcolumn > 1");
    EXPECT_NO_THROW(table->Query(bad.get(), nullptr, true));
    EXPECT_EQ(table->Next(), nullptr);
    EXPECT_TRUE(table->Failed());
    EXPECT_STRNE(table->LastError(), L"");

    table->Query();
    EXPECT_FALSE(table->Failed());
    EXPECT_EQ(Ns().size(), size_t(kRows));
}

// A box query gives the rows whose geometry's envelope meets the box.
TEST_P(TableContract, BoxQuerySelectsByEnvelope)
{
    double const box[4] = {3.5, 3.5, 5.5, 5.5};
    table->Query(box, nullptr);
    std::vector<int64_t> got = Ns();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int64_t>{3, 4, 5}));
    EXPECT_FALSE(table->Failed());
    table->Query(); // clears the box
    EXPECT_EQ(Ns().size(), size_t(kRows));
}

// Counts, extents, emptiness and minimum/maximum agree.
TEST_P(TableContract, StatisticsAgree)
{
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows);
    auto filter = exprtest::Filter(L"n < 4");
    EXPECT_EQ(table->GetRowCount(filter.get(), true), 4);
    auto none = exprtest::Filter(L"n > 1000");
    EXPECT_TRUE(table->IsEmpty(none.get()));
    EXPECT_FALSE(table->IsEmpty(nullptr));
    double box[4];
    table->GetExtent(box, nullptr);
    // Rows k with k % 10 == 9 have no geometry: the last square is 18..19.
    EXPECT_EQ(box[0], 0.0);
    EXPECT_EQ(box[1], 0.0);
    EXPECT_EQ(box[2], double(kRows - 1));
    EXPECT_EQ(box[3], double(kRows - 1));
    vexa::Value low, high;
    table->GetMinMax(low, high, L"n", nullptr);
    EXPECT_EQ(low.AsInt(), 0);
    EXPECT_EQ(high.AsInt(), kRows - 1);
}

// Rows carry their geometry; rows stored without one have none.
TEST_P(TableContract, GeometryAndNulls)
{
    table->Query();
    while (Row const* row = table->Next()) {
        int64_t const k = (*row)[n].AsInt();
        if (k % 10 == 9) {
            EXPECT_EQ(row->Geom(), nullptr) << k;
            continue;
        }
        double box[4];
        row->GeomBBOX(box, -1);
        EXPECT_EQ(box[0], double(k));
        EXPECT_EQ(box[3], double(k + 1));
    }
    EXPECT_FALSE(table->Failed());
}

// A copied row keeps its values after the table moves on.
TEST_P(TableContract, CopiedRowsOutliveTheCurrentRow)
{
    table->Query();
    Row const* first = table->Next();
    ASSERT_TRUE(first);
    Row copy(*first);
    while (table->Next()) {}
    EXPECT_STREQ(copy[name].AsString(), L"f0");
    EXPECT_EQ(copy[n].AsInt(), 0);
    EXPECT_GT(copy.GeomLen(), 0);
}

// Insert with a store-assigned id, read back, update and delete by id.
TEST_P(TableContract, WritesByIdRoundTrip)
{
    if (!GetParam().writes)
        GTEST_SKIP() << "this route reads only";
    Row row(&table->Def());
    row[name].Reset(L"new", true);
    row[n].Reset(int64_t(100));
    int64_t id = 0;
    ASSERT_TRUE(table->Insert(row, &id, true));
    ASSERT_NE(id, 0);
    Row const* back = table->Query(id);
    ASSERT_TRUE(back);
    EXPECT_STREQ((*back)[name].AsString(), L"new");
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows + 1);

    Row changed(&table->Def());
    changed[table->Def().IndexOfID()].Reset(id);
    changed[name].Reset(L"changed", true);
    changed[n].Reset(int64_t(101));
    auto byId =
        exprtest::Filter((std::wstring(L"\"") + table->Def().ID().Name() + L"\" = " + std::to_wstring(id)).c_str());
    EXPECT_EQ(table->Update(changed, byId.get()), 1);
    back = table->Query(id);
    ASSERT_TRUE(back);
    EXPECT_STREQ((*back)[name].AsString(), L"changed");

    EXPECT_TRUE(table->Delete(id));
    EXPECT_EQ(table->Query(id), nullptr);
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows);
}

// Update by id that says whether the record changed, one column written
// but not compared: the same values again are "unchanged" (the column aside
// is written all the same), another value is "changed", an absent id fails.
TEST_P(TableContract, UpdateIfChangedTellsWhetherTheRecordChanged)
{
    if (!GetParam().writes)
        GTEST_SKIP() << "this route reads only";
    Row row(&table->Def());
    row[name].Reset(L"same", true);
    row[n].Reset(int64_t(7));
    int64_t id = 0;
    ASSERT_TRUE(table->Insert(row, &id, true));
    struct Step {
        wchar_t const* name;
        int64_t n;
        bool changed;
    };
    for (Step const& step : {Step{L"same", 7, false}, Step{L"same", 8, true}, Step{L"same", 8, false},
                             Step{L"other", 8, false}, Step{L"other", 9, true}}) {
        Row values(&table->Def());
        values[table->Def().IndexOfID()].Reset(id);
        values[name].Reset(step.name, true);
        values[n].Reset(step.n);
        bool changed = !step.changed;
        ASSERT_TRUE(table->UpdateIfChanged(values, id, {name}, &changed)) << step.n;
        EXPECT_EQ(changed, step.changed) << step.n;
        Row const* back = table->Query(id);
        ASSERT_TRUE(back);
        EXPECT_STREQ((*back)[name].AsString(), step.name);
        EXPECT_EQ((*back)[n].AsInt(), step.n);
        table->EndQuery();
    }
    bool changed = false;
    EXPECT_FALSE(table->UpdateIfChanged(row, id + 1000, {}, &changed));
}

// The database's transaction: rolled back, the rows are gone; committed,
// they stay (also after reopening). A read-only route refuses one.
TEST_P(TableContract, TransactionsCommitOrRollBack)
{
    if (!GetParam().writes) {
        EXPECT_FALSE(db->BeginTransaction());
        return;
    }
    auto insert = [&](int count) {
        table->BeginWrite();
        for (int i = 0; i < count; ++i) {
            Row row(&table->Def());
            row[name].Reset(L"batch", true);
            row[n].Reset(int64_t(1000 + i));
            EXPECT_TRUE(table->Insert(row, nullptr, true));
        }
        table->CommitWrite();
    };
    ASSERT_TRUE(db->BeginTransaction());
    EXPECT_FALSE(db->BeginTransaction()); // one at a time
    insert(5);
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows + 5);
    ASSERT_TRUE(db->RollbackTransaction());
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows);
    EXPECT_FALSE(db->CommitTransaction()); // none running

    ASSERT_TRUE(db->BeginTransaction());
    insert(7);
    ASSERT_TRUE(db->CommitTransaction());
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows + 7);
    Open();
    EXPECT_EQ(table->GetRowCount(nullptr, true), kRows + 7);
}

// A damaged file: the walk ends with a failure, not with a normal end.
TEST_P(TableContract, DamagedFileFailsTheWalk)
{
    db.reset();
    table = nullptr;
    std::string const pages = dir.file("pages.txt");
    if (!RunInto("sqlite3 " + ShellQuote(file) +
                     " \"SELECT pageno FROM dbstat WHERE name = 'roads' AND pagetype = 'leaf' ORDER BY pageno\"",
                 pages))
        GTEST_SKIP() << "sqlite3 is needed";
    std::vector<long> leaves;
    {
        std::ifstream in(pages);
        for (long p; in >> p;)
            leaves.push_back(p);
    }
    ASSERT_GE(leaves.size(), 1u);
    std::string const pageSize = dir.file("size.txt");
    ASSERT_TRUE(RunInto("sqlite3 " + ShellQuote(file) + " \"PRAGMA page_size\"", pageSize));
    long size = 0;
    std::ifstream(pageSize) >> size;
    ASSERT_GT(size, 0);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((leaves.back() - 1) * size);
        std::string const junk(static_cast<size_t>(size), '\xff');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Open(false);
    if (!table)
        return; // refused at opening: no short data either
    table->Query();
    int rows = 0;
    while (table->Next())
        ++rows;
    EXPECT_LT(rows, kRows);
    EXPECT_TRUE(table->Failed());
}

INSTANTIATE_TEST_SUITE_P(Backends, TableContract, ::testing::ValuesIn(kBackends),
                         [](::testing::TestParamInfo<Backend> const& info) { return std::string(info.param.name); });
