// The data access layer's backend on a new model database: create, schema
// with tags and coordinate systems, inserts with store-assigned ids, queries
// by id, range, filter, box and order, desired fields, updates, deletes,
// counts, extents and emptiness.

#include "ExprTestUtil.h"
#include "VexaBackendTestUtil.h"

#include "DbPool.h"
#include "Scroller.h"
#include "TableVexa.h"

#include "VexaFilter.h"
#include "VexaIConnection.h"

#include <atomic>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <sqlite3.h>

using namespace vexatest;
using vexa::DatabaseVexa;
using vexa::Row;
using vexa::Table;
using vexa::Value;

namespace {

// Runs the SQLite backend through the Database and Table calls on a model file of its own for each
// test. The fixture creates the file, connects, writes the schema and keeps a pointer to the Roads
// table, and AddRoads then fills that table and records the ids the store gave. A table carries
// one open query at a time: Query or QueryRange starts it, Next steps through it, and the helpers
// read it to its end. The tests after the fixture take their connections from DbPool, so they must
// give them back before the file's directory object ends.
class VexaModel : public ::testing::Test {
protected:
    // The order matters: the file must exist before Connect, and the schema must be set before the
    // table can be looked up. The count goes from 0 to 2, for Roads and Notes. A failed ASSERT
    // here keeps the test body from running, so tests may use roads without checking it.
    void SetUp() override
    {
        file = dir.File("model.sqlite");
        ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
        ASSERT_TRUE(db.Connect(file.c_str(), L"", L"", false, true));
        EXPECT_STREQ(db.ProviderName(), L"Tesmo.SQLite");
        EXPECT_EQ(db.Count(), 0);
        vexa::DatabaseDef def;
        ModelSchema(def);
        ASSERT_TRUE(db.SetSchema(def));
        ASSERT_EQ(db.Count(), 2);
        roads = db[L"Roads"];
        ASSERT_TRUE(roads);
    }

    // Ids are pushed in insertion order, so ids[k] is the row made from Roads()[k]. Tests use both
    // ids[k] and plain numbers such as QueryRange(2, 4), which relies on the store numbering a new
    // table from 1.
    void AddRoads()
    {
        for (auto const& r : Roads())
            ids.push_back(InsertRoad(*roads, r));
    }

    // Reads on from wherever the table's query stands, so the caller must have started one. Each
    // id is taken before the following Next, and the query is at its end afterwards.
    std::vector<int64_t> IdsOfOpenQuery()
    {
        std::vector<int64_t> out;
        while (Row const* row = roads->Next())
            out.push_back(row->ID());
        return out;
    }

    // Declared before db on purpose: members are destroyed in reverse order, so the connection
    // ends before the directory object does.
    ModelDir dir;
    std::wstring file;
    DatabaseVexa db;
    Table* roads = nullptr;
    std::vector<int64_t> ids;
};

} // namespace

TEST_F(VexaModel, SchemaWithTagsDefaultsAndCoordinateSystemReadsBackAfterReopening)
{
    // The pointer in roads was taken before this Disconnect, so from here on the test looks the
    // table up again through db and leaves roads alone.
    db.Disconnect();
    EXPECT_EQ(db.Count(), 0);
    ASSERT_TRUE(db.Connect(file.c_str(), nullptr, nullptr, false, true));
    ASSERT_EQ(db.Count(), 2);
    EXPECT_STREQ(db.Def().Name(), L"Default");

    vexa::TableDef const* r = db.Def()[L"Roads"];
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Tag(), 7);
    EXPECT_EQ(r->IndexOfID(), FeatId);
    EXPECT_EQ(r->IndexOfGeom(), Geometry);
    ASSERT_EQ(r->ColumnCount(), RoadColumns);
    // The list follows column position and has eight entries. The loop below indexes it up to
    // RoadColumns, so a column added to the model schema needs its entry here too.
    std::vector<vexa::ColumnDef::DataType> const types = {
        vexa::ColumnDef::Int64,    vexa::ColumnDef::String,  vexa::ColumnDef::Double, vexa::ColumnDef::Int32,
        vexa::ColumnDef::DateTime, vexa::ColumnDef::Boolean, vexa::ColumnDef::BLOB,   vexa::ColumnDef::Geometry};
    for (int i = 0; i < RoadColumns; ++i)
        EXPECT_EQ((*r)[i].Type(), types[static_cast<size_t>(i)]) << i;
    EXPECT_STREQ((*r)[Name].DefaultValue().AsString(), L"unnamed");
    EXPECT_TRUE((*r)[Open].DefaultValue().AsBool());
    // SQLite has no boolean storage class, so the type is checked besides the value: an integer 1
    // could pass for true and still have lost the column's type.
    EXPECT_EQ((*r)[Open].DefaultValue().Type(), Value::TypeBool);
    EXPECT_EQ((*r)[Geometry].GeomTypes(), vexa::ColumnDef::GeomSurface);
    ASSERT_TRUE((*r)[Geometry].SRS());
    EXPECT_STREQ((*r)[Geometry].SRS()->Name(), L"LL84");
    EXPECT_STREQ((*r)[Geometry].SRS()->Wkt(), Wgs84Wkt());

    // This lookup puts the schema's name in front of the table's, while the one for Roads did not;
    // both forms must find their table.
    vexa::TableDef const* n = db.Def()[L"Default:Notes"];
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Tag(), 0);
    EXPECT_FALSE(n->HasGeom());
    EXPECT_EQ(n->ID().Type(), vexa::ColumnDef::Int16);

    auto* table = dynamic_cast<vexa::TableVexa*>(db[L"Roads"]);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->ReadsByName()) << "SQLite tables are read by position";
}

TEST_F(VexaModel, InsertsGetStoreAssignedIdsAndValuesReadBack)
{
    AddRoads();
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4}));

    // The identity is left unset so that the store assigns it. Width and Geometry are left unset
    // too, and must read back as null below.
    Row row(&roads->Def());
    row[Name].Reset(L"dated", true);
    row[Opened].Reset(L"2011-05-04T13:07:09.500", true);
    row[Open].Reset(false);
    // The leading zero would end a C string and a lone 255 is not valid UTF-8, so the four bytes
    // come back only if the value travels with its length and not as text.
    unsigned char const blob[] = {0, 1, 2, 255};
    row[Data].Reset(blob, 4, true);
    int64_t id = 0;
    ASSERT_TRUE(roads->Insert(row, &id, true));
    EXPECT_EQ(id, 5);

    Row const* read = roads->Query(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ID(), 5);
    EXPECT_STREQ((*read)[Name].AsString(), L"dated");
    EXPECT_STREQ((*read)[Opened].AsString(), L"2011-05-04T13:07:09.500");
    EXPECT_EQ((*read)[Open].Type(), Value::TypeBool);
    EXPECT_FALSE((*read)[Open].AsBool());
    ASSERT_EQ((*read)[Data].BlobLen(), 4);
    EXPECT_EQ(std::memcmp((*read)[Data].AsBlob(), blob, 4), 0);
    EXPECT_TRUE((*read)[Width].IsNull());
    EXPECT_TRUE((*read)[Geometry].IsNull());
    EXPECT_EQ(read->Geom(), nullptr);

    read = roads->Query(ids[1]);
    ASSERT_TRUE(read);
    EXPECT_STREQ((*read)[Name].AsString(), L"b");
    EXPECT_EQ((*read)[Width].AsReal(), 6.0);
    EXPECT_EQ((*read)[Lanes].AsInt(), 2);
    // The box is min x, min y, max x, max y; road b spans x from 10 to 12.
    double box[4];
    read->GeomBBOX(box, -1);
    EXPECT_EQ(box[0], 10.0);
    EXPECT_EQ(box[3], 12.0);
    // A copy keeps its values after the table moves on.
    Row copy(*read);
    // An id without a row gives null. This lookup also moves the table off the row that copy was
    // made from, which is what the next check needs.
    EXPECT_EQ(roads->Query(int64_t(12345)), nullptr);
    EXPECT_STREQ(copy[Name].AsString(), L"b");

    // A 16-bit identity comes back as the store assigned it.
    Table* notes = db[L"Notes"];
    Row note(&notes->Def());
    note[1].Reset(L"first", true);
    int64_t noteId = 0;
    ASSERT_TRUE(notes->Insert(note, &noteId, true));
    EXPECT_EQ(noteId, 1);
    // The same Row goes in twice. Its identity was never set, so the second insert makes a second
    // row, and noteId is overwritten with 2.
    ASSERT_TRUE(notes->Insert(note, &noteId, true));
    EXPECT_EQ(noteId, 2);
}

TEST_F(VexaModel, QueriesByRangeFilterBoxAndOrder)
{
    AddRoads();
    // The upper bound is excluded: 2 to 4 gives the ids 2 and 3.
    roads->QueryRange(2, 4);
    EXPECT_EQ(IdsOfOpenQuery(), (std::vector<int64_t>{2, 3}));

    auto wide = exprtest::Filter(L"Width > 5");
    roads->Query(wide.get(), nullptr, true);
    EXPECT_EQ(Names(*roads), (std::vector<std::wstring>{L"b", L"bb"}));

    // False sorts downwards: 8.0 for bb, 6.0 for b, then c'q, and 2.5 for a last.
    roads->Query(nullptr, L"Width", false);
    EXPECT_EQ(Names(*roads), (std::vector<std::wstring>{L"bb", L"b", L"c'q", L"a"}));
    roads->Query(nullptr, L"Name", true);
    EXPECT_EQ(Names(*roads), (std::vector<std::wstring>{L"a", L"b", L"bb", L"c'q"}));

    // Road b reaches x = 12 and the box ends at 11, yet b is found: overlapping the box is enough,
    // lying inside it is not required.
    double const box[4] = {-1, -1, 11, 11};
    roads->Query(box, nullptr);
    EXPECT_EQ(Names(*roads), (std::vector<std::wstring>{L"a", L"b"}));
    // Box and filter must both hold, so a, with a width of 2.5, drops out.
    roads->Query(box, wide.get());
    EXPECT_EQ(Names(*roads), (std::vector<std::wstring>{L"b"}));

    // Without arguments neither the box nor the filter of the queries before applies any longer.
    roads->Query();
    EXPECT_EQ(IdsOfOpenQuery(), ids);

    // A filter the store refuses gives an empty query and a message.
    auto bad = exprtest::Filter(L"Nope = 1");
    testing::internal::CaptureStderr();
    roads->Query(bad.get(), nullptr, true);
    EXPECT_EQ(roads->Next(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("vexawrap error: "), std::string::npos);
}

TEST_F(VexaModel, DesiredFieldsReadOnlyTheirColumns)
{
    AddRoads();
    int const wanted[] = {Name, Lanes};
    // The choice stays with the table for the queries that follow, until it is set again.
    roads->SetDesiredFields(wanted, 2);
    roads->QueryRange(3, 4);
    Row const* row = roads->Next();
    ASSERT_TRUE(row);
    EXPECT_STREQ((*row)[Name].AsString(), L"bb");
    EXPECT_EQ((*row)[Lanes].AsInt(), 4);
    // A column that was not asked for is not valid, which differs from a null read from the store.
    // The identity gets no exception: it has to be listed to be read.
    EXPECT_FALSE((*row)[Width].IsValid());
    EXPECT_FALSE((*row)[FeatId].IsValid());
    roads->EndQuery();

    // Null with a count of 0 brings all columns back, as Width and the id show below.
    roads->SetDesiredFields(static_cast<int const*>(nullptr), 0);
    roads->QueryRange(3, 4);
    row = roads->Next();
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[Width].AsReal(), 8.0);
    EXPECT_EQ(row->ID(), 3);
    roads->EndQuery();

    // The base statistics ask for one column each.
    Value min, max;
    roads->GetMinMax(min, max, L"Width", nullptr);
    EXPECT_EQ(min.AsReal(), 2.5);
    EXPECT_EQ(max.AsReal(), 8.0);
}

TEST_F(VexaModel, UpdatesAndDeletesByIdAndFilter)
{
    AddRoads();
    Row change(&roads->Def());
    change[Name].Reset(L"renamed", true);
    EXPECT_TRUE(roads->Update(change, ids[0]));
    EXPECT_STREQ((*roads->Query(ids[0]))[Name].AsString(), L"renamed");
    EXPECT_EQ((*roads->Query(ids[0]))[Width].AsReal(), 2.5) << "undefined values are not written";

    // A null value for a column that the previous update set makes it null.
    Row nulled(&roads->Def());
    // Reset without a value makes a defined null, which Update writes; a value never touched is
    // left out, as Width was above.
    nulled[Name].Reset();
    EXPECT_TRUE(roads->Update(nulled, ids[0]));
    EXPECT_TRUE((*roads->Query(ids[0]))[Name].IsNull());

    // What an update left in the shared values is not inserted later.
    Row empty(&roads->Def());
    empty[Lanes].Reset(int64_t(3));
    int64_t id = 0;
    ASSERT_TRUE(roads->Insert(empty, &id, true));
    // The column's default is "unnamed", yet a row inserted without a name reads back null.
    EXPECT_TRUE((*roads->Query(id))[Name].IsNull());

    Row lanes(&roads->Def());
    lanes[Lanes].Reset(int64_t(9));
    auto wide = exprtest::Filter(L"Width > 5");
    // Only b (6.0) and bb (8.0) match. The row inserted just above has no width, and a comparison
    // with null does not select it.
    EXPECT_EQ(roads->Update(lanes, wide.get()), 2);
    EXPECT_EQ(roads->GetRowCount(exprtest::Filter(L"Lanes = 9").get(), false), 2);

    EXPECT_TRUE(roads->Delete(ids[1]));
    // The row is already gone, so the second delete finds nothing and says so with false.
    EXPECT_FALSE(roads->Delete(ids[1]));
    EXPECT_EQ(roads->Query(ids[1]), nullptr);
    // With b deleted, bb is the one row left that is wider than 5.
    EXPECT_EQ(roads->Delete(wide.get()), 1);

    // A failed delete is reported as a failure, not as "nothing deleted".
    testing::internal::CaptureStderr();
    EXPECT_EQ(roads->Delete(exprtest::Filter(L"Nope = 1").get()), -1);
    EXPECT_EQ(roads->Update(lanes, exprtest::Filter(L"Nope = 1").get()), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("vexawrap error: "), std::string::npos);

    // A null filter means all rows. Four roads and one extra insert made five, two were deleted,
    // so three remain.
    EXPECT_EQ(roads->Delete(static_cast<VexaFilter*>(nullptr)), 3);
    EXPECT_EQ(roads->GetRowCount(nullptr, false), 0);
}

TEST_F(VexaModel, WriteBatchKeepsItsCommandsAndWritesEveryRow)
{
    roads->BeginWrite();
    // The width is i and the lanes are i % 3, so 0 to 2; a row with 7 lanes can only come from the
    // update below.
    for (int i = 0; i < 200; ++i)
        InsertRoad(*roads, {L"r" + std::to_wstring(i), double(i), i % 3, Square(i, 0, 1)});
    Row change(&roads->Def());
    change[Lanes].Reset(int64_t(7));
    // The update runs before the commit and must see the batch's own inserts: widths 0 to 9 are
    // ten rows.
    EXPECT_EQ(roads->Update(change, exprtest::Filter(L"Width < 10").get()), 10);
    roads->CommitWrite();
    EXPECT_EQ(roads->GetRowCount(nullptr, false), 200);
    EXPECT_EQ(roads->GetRowCount(exprtest::Filter(L"Lanes = 7").get(), false), 10);
}

TEST_F(VexaModel, CountsExtentsAndEmptiness)
{
    AddRoads();
    EXPECT_EQ(roads->GetRowCount(nullptr, false), 4);
    EXPECT_EQ(roads->GetRowCount(nullptr, true), 4);
    EXPECT_EQ(roads->GetRowCount(exprtest::Filter(L"Width > 5").get(), false), 2);

    double box[4];
    roads->GetExtent(box, nullptr);
    EXPECT_EQ(box[0], 0.0);
    EXPECT_EQ(box[1], 0.0);
    EXPECT_EQ(box[2], 21.0);
    EXPECT_EQ(box[3], 12.0);
    roads->GetExtent(box, exprtest::Filter(L"Name = 'b'").get());
    EXPECT_EQ(box[0], 10.0);
    EXPECT_EQ(box[2], 12.0);
    // With no matching row the box is inverted, its minimum at DBL_MAX and its maximum at
    // -DBL_MAX, so merging it into another box by min and max changes nothing. A table without
    // geometry, like Notes, gives the same.
    roads->GetExtent(box, exprtest::Filter(L"Name = 'none'").get());
    EXPECT_EQ(box[0], DBL_MAX);
    EXPECT_EQ(box[2], -DBL_MAX);
    db[L"Notes"]->GetExtent(box, nullptr);
    EXPECT_EQ(box[0], DBL_MAX);
    EXPECT_EQ(box[3], -DBL_MAX);

    EXPECT_FALSE(roads->IsEmpty(nullptr));
    EXPECT_TRUE(roads->IsEmpty(exprtest::Filter(L"Width > 100").get()));
    EXPECT_TRUE(db[L"Notes"]->IsEmpty(nullptr));

    // IsEmpty leaves every field desired.
    int const one[] = {Width};
    // Only Width is desired here, so Name can be read below only because IsEmpty reset the choice.
    // A caller with its own choice has to set it again after IsEmpty.
    roads->SetDesiredFields(one, 1);
    roads->IsEmpty(nullptr);
    roads->QueryRange(1, 2);
    Row const* row = roads->Next();
    ASSERT_TRUE(row);
    EXPECT_STREQ((*row)[Name].AsString(), L"a");
    roads->EndQuery();

    // A query that fails is no proof of emptiness.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(roads->IsEmpty(exprtest::Filter(L"Nope = 1").get()));
    // The text is not needed, but this call ends the capture, and GoogleTest allows only one at a
    // time.
    testing::internal::GetCapturedStderr();
}

TEST_F(VexaModel, DuplicatedTableReadsOverItsOwnCommands)
{
    AddRoads();
    Table* second = db.DuplicateTable(roads);
    ASSERT_TRUE(second);
    // This query is left open on its first row while the duplicate runs its own, so shared
    // commands would show as a moved position.
    roads->Query();
    ASSERT_TRUE(roads->Next());
    Row const* other = second->Query(ids[2]);
    ASSERT_TRUE(other);
    EXPECT_STREQ((*other)[Name].AsString(), L"bb");
    EXPECT_EQ(roads->At().ID(), 1) << "the first table's query stands where it stood";
    ASSERT_TRUE(roads->Next());
    EXPECT_EQ(roads->At().ID(), 2);
    roads->EndQuery();
    // A duplicate goes back through the database that made it, while that is still connected; null
    // is accepted.
    db.DestroyTable(second);
    db.DestroyTable(nullptr);
}

TEST(VexaPool, ModelDatabaseOpensThroughTheVexaBackend)
{
    ModelDir dir;
    std::wstring const file = dir.File("pooled.zyldb");
    {
        // This connection ends with the block, so the pool below opens the file anew and reads
        // tables and tags from it.
        DatabaseVexa made;
        ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
        ASSERT_TRUE(made.Connect(file.c_str(), nullptr, nullptr, false, true));
        vexa::DatabaseDef def;
        ModelSchema(def);
        ASSERT_TRUE(made.SetSchema(def));
    }
    vexa::Database* db = vexa::DbPool::GetConnection(file.c_str());
    ASSERT_TRUE(db);
    EXPECT_TRUE(dynamic_cast<DatabaseVexa*>(db));
    EXPECT_STREQ(db->ProviderName(), L"Tesmo.SQLite");
    ASSERT_TRUE((*db)[L"Roads"]);
    EXPECT_EQ((*db)[L"Roads"]->Def().Tag(), 7);
    // True destroys the connection on its last use, so the pool does not keep the file open once
    // dir ends.
    vexa::DbPool::ReleaseConnection(db, true);
}

TEST(VexaScroller, RowsByPositionThroughASecondConnection)
{
    ModelDir dir;
    std::wstring const file = dir.File("scroll.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
    {
        vexa::Database* db = vexa::DbPool::GetConnection(file.c_str());
        ASSERT_TRUE(db);
        vexa::DatabaseDef def;
        ModelSchema(def);
        ASSERT_TRUE(db->SetSchema(def));
        Table* roads = (*db)[L"Roads"];
        ASSERT_TRUE(roads);
        for (auto const& r : Roads())
            InsertRoad(*roads, r);

        int const id = FeatId;
        // The query reads just the identity in the wanted order and is left open for the scroller.
        // All fields are then restored before the scroller is made, and the names checked below
        // were never part of this query.
        roads->SetDesiredFields(&id, 1);
        roads->Query(nullptr, L"Width", false);
        roads->SetDesiredFields(static_cast<int const*>(nullptr), 0);
        {
            vexa::Scroller scroller(db, roads);
            ASSERT_TRUE(scroller.IsValid());
            ASSERT_EQ(scroller.Count(), 4u);
            std::vector<std::wstring> names;
            // The test comes before the decrement, so the unsigned i runs 3, 2, 1, 0 and stops
            // without wrapping. Going backwards shows that rows are found by position and not by
            // reading on.
            for (uint64_t i = scroller.Count(); i-- > 0;)
                names.push_back(scroller.At(i)->Get(Name).AsString());
            EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"c'q", L"b", L"bb"}));
            EXPECT_EQ(scroller.At(4), nullptr);

            // The first table is free for other queries at once.
            EXPECT_STREQ((*roads->Query(int64_t(1)))[Name].AsString(), L"a");
        }
        vexa::DbPool::ReleaseConnection(db, true);
    }
    // The release above covers db alone; other connections that are free in the pool are closed
    // here, before dir ends.
    vexa::DbPool::CloseAllFreeConnections();
}

// A batch job ends with several free connections of one SQLite file, which
// close together; the last of them must still move the write-ahead log into
// the file and remove it, so that the file alone holds every row.
TEST(VexaPool, ClosingManyFreeConnectionsOfOneFileLeavesNoWriteAheadLog)
{
    constexpr int kThreads = 6;
    // Whether the closes collide depends on timing, so the test repeats, each round with a new
    // directory and file.
    for (int round = 0; round < 10; ++round) {
        ModelDir dir;
        std::wstring const file = dir.File("pool.sqlite");
        ASSERT_TRUE(DatabaseVexa::Create(file.c_str(), nullptr));
        std::atomic<int> holding{0};
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                vexa::Database* db = vexa::DbPool::GetConnection(file.c_str());
                // A thread that got no connection must still count itself as holding, or the
                // others would spin forever.
                if (!db) {
                    ++failures;
                    ++holding;
                    return;
                }
                if (i == 0) {
                    vexa::DatabaseDef def;
                    ModelSchema(def);
                    Table* roads = db->SetSchema(def) ? (*db)[L"Roads"] : nullptr;
                    if (!roads)
                        ++failures;
                    else
                        for (auto const& r : Roads())
                            InsertRoad(*roads, r);
                }
                // Counted only after thread 0 has written its rows. No thread gives its connection
                // back until all six have arrived, so none can be handed one that another has
                // finished with, and six are open together.
                ++holding;
                while (holding.load() < kThreads)
                    std::this_thread::yield();
                // False leaves the connection free in the pool, so that the closing happens in
                // CloseAllFreeConnections below.
                vexa::DbPool::ReleaseConnection(db, false);
            });
        for (std::thread& t : threads)
            t.join();
        // Checked after the joins: an ASSERT returns from the test, and destroying a thread that
        // is still joinable ends the process.
        ASSERT_EQ(failures.load(), 0);
        vexa::DbPool::CloseAllFreeConnections();
        std::string const path(file.begin(), file.end());
        EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "round " << round;

        // The file alone, copied away from any log, has the rows.
        std::string const copy = path + ".copy";
        std::filesystem::copy_file(path, copy);
        sqlite3* raw = nullptr;
        // Opened with SQLite itself, so the count does not depend on the wrapper or its pool.
        ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* count = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM Roads", -1, &count, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int64(count, 0), int64_t(Roads().size())) << "round " << round;
        // The count is read before this, since finalizing ends the statement's row, and the
        // statement must go first because sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(count);
        sqlite3_close(raw);
    }
}
