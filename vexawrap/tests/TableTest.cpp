/*
 * Exercises the shared code of Row, Table and Database, plus error reporting, without a real
 * backend. MemoryTable implements the backend calls over a vector of records and logs queries,
 * fetches and column lists, so the tests can see how the base class's statistics drive it. A Row
 * attached to a table pulls a value through FetchCurrentValue on first read and keeps it until
 * Invalidate, which MemoryTable calls whenever it moves. MemoryDatabase builds one such table for
 * each entry of a schema it has copied.
 */
#include "Database.h"
#include "DatabaseDef.h"
#include "ReportError.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Vgf.h"
#include "VgfError.h"

#include "VgfBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace vexa;

namespace {

// A table over records held in memory. Its rows borrow texts from the
// records, fetch lazily, and only the desired columns are filled on Next.
class MemoryTable : public Table {
public:
    // The base is built first, so the definition is set before the row.
    explicit MemoryTable(TableDef const* def) : m_row((m_def = def, static_cast<Table const*>(this))) {}

    // Indexed by position, then by column. A record's id is its position plus 1.
    std::vector<std::vector<Value>> records;
    // Mutable because FetchCurrentValue, which counts here, is const.
    mutable int fetches = 0;
    std::vector<int> desiredLog; // column counts given to slot 24
    int queries = 0;
    int endQueries = 0;
    int64_t rowCount = 0;

    // The new id is the record count after the append, so the first record gets 1, as Query by id
    // expects.
    bool Insert(Row const& row, int64_t* newId, bool) override
    {
        std::vector<Value> rec;
        for (int i = 0; i < row.Def().ColumnCount(); ++i)
            rec.push_back(row[i]);
        records.push_back(rec);
        if (newId)
            *newId = static_cast<int64_t>(records.size());
        return true;
    }
    int Update(Row const&, VexaFilter*) override { return -1; }
    bool Update(Row const&, int64_t) override { return false; }
    int Delete(VexaFilter*) override { return 0; }
    bool Delete(int64_t) override { return false; }
    // Filter and order are ignored. The position starts at -1 so that the first Next lands on
    // record 0.
    void Query(VexaFilter*, wchar_t const*, bool) override
    {
        ++queries;
        m_pos = -1;
        m_open = true;
    }
    // Id 3 is position 2; ids outside 1 to the record count give null. The open state is left
    // alone, so a following Next goes on from here only if a query was already open.
    Row const* Query(int64_t id) override
    {
        if (id < 1 || id > static_cast<int64_t>(records.size()))
            return nullptr;
        m_pos = static_cast<int>(id - 1);
        m_row.Invalidate();
        return &m_row;
    }
    void Query(double const*, VexaFilter* f) override { Query(f, nullptr, true); }
    void Query() override { Query(nullptr, nullptr, true); }
    void QueryRange(int64_t, int64_t) override { Query(); }
    void EndQuery() override
    {
        ++endQueries;
        m_open = false;
    }
    int64_t GetRowCount(VexaFilter*, bool) override { return rowCount; }
    Row const* Next() override
    {
        // Once closed, the test stops at m_open and the position no longer advances, so repeated
        // calls after the end keep returning null.
        if (!m_open || ++m_pos >= static_cast<int>(records.size())) {
            m_open = false;
            m_row.Invalidate();
            return nullptr;
        }
        // The old values must go before the desired columns are filled, or the fresh ones would be
        // dropped too.
        m_row.Invalidate();
        // ValPtr writes the cells directly, so these columns do not add to the fetch count. With
        // no list nothing is filled and each column waits for its first read.
        if (!m_desired.empty())
            for (int c : m_desired)
                m_row.ValPtr()[c].CopyFrom(records[m_pos][c]);
        return &m_row;
    }
    Row const& At() override { return m_row; }
    void SetDesiredFields(int const* columns, int n) override
    {
        // A null list is logged as 0, which stands for all columns.
        desiredLog.push_back(columns ? n : 0);
        m_desired.assign(columns, columns + (columns ? n : 0));
    }
    using Table::SetDesiredFields;

protected:
    // The position must be on a record, since the indexing is unchecked. A borrowed text stays
    // usable only while that record exists.
    void FetchCurrentValue(Value& value, int column) const override
    {
        ++fetches;
        Value const& src = records[m_pos][column];
        // Texts are borrowed from the record, as a reader's buffer would be.
        if (src.Type() == Value::TypeString)
            value.Reset(src.AsString(), false);
        else
            value.CopyFrom(src);
    }

private:
    // One row serves all positions: Next returns the same pointer each time, and moving on
    // replaces what it shows. Keeping a record takes a copy of the Row.
    Row m_row;
    std::vector<int> m_desired;
    int m_pos = -1;
    bool m_open = false;
};

class MemoryDatabase : public Database {
public:
    bool Connect(wchar_t const* c, wchar_t const* p, wchar_t const*, bool, bool) override
    {
        m_connectionString = c;
        m_providerName = p;
        return true;
    }
    void Disconnect() override { ClearSchema(); }
    // Old tables are cleared first because they point into the definition being replaced. The new
    // ones point into the database's own copy, so the caller's object may go away afterwards.
    bool SetSchema(DatabaseDef const& def) override
    {
        ClearSchema();
        m_def = std::make_unique<DatabaseDef>();
        m_def->CopyFrom(def);
        for (int i = 0; i < m_def->Count(); ++i)
            m_tables.push_back(std::make_unique<MemoryTable>(&(*m_def)[i]));
        return true;
    }
    Table* DuplicateTable(Table*) override { return nullptr; }
    // The entries of m_tables are owned by unique_ptr and must not be passed here, as they would
    // be deleted twice.
    void DestroyTable(Table* t) override { delete t; }
};

ColumnDef TableColumn(wchar_t const* name, ColumnDef::DataType type)
{
    ColumnDef c;
    c.Initialize(name, type, type == ColumnDef::Geometry ? ColumnDef::GeomAll : 0, Value(), nullptr);
    return c;
}

// Columns: Id (0), Geom (1), Name (2), X (3).
TableDef MakeDef(bool withGeom = true)
{
    std::vector<ColumnDef> cols = {TableColumn(L"Id", ColumnDef::Int64), TableColumn(L"Geom", ColumnDef::Geometry),
                                   TableColumn(L"Name", ColumnDef::String), TableColumn(L"X", ColumnDef::Double)};
    TableDef def;
    // Without geometry the Geom column stays in the list and only its index becomes -1, so Name
    // and X keep positions 2 and 3.
    def.Initialize(L"Default", L"Things", cols.data(), 4, 0, withGeom ? 1 : -1, 7);
    return def;
}

vgftest::Bytes PointVgf(double x, double y)
{
    return vgftest::Builder().Int(1).Int(0).XY(x, y).Get();
}

void AddRecord(MemoryTable& t, Value x, vgftest::Bytes const* geom = nullptr)
{
    // Taken before the append, so the stored id matches the position that Query by id works out.
    int64_t id = static_cast<int64_t>(t.records.size()) + 1;
    std::vector<Value> rec(4);
    rec[0].Reset(id);
    if (geom)
        rec[1].Reset(geom->data(), static_cast<int>(geom->size()), true);
    // The text is a temporary that dies with this statement, so the value has to copy it.
    rec[2].Reset((L"name" + std::to_wstring(id)).c_str(), true);
    rec[3] = x;
    t.records.push_back(rec);
}

} // namespace

// A row built from a definition alone has no table behind it, so columns that were not set stay
// invalid instead of being fetched.
TEST(RowTest, RowFromDefinitionNeverFetches)
{
    TableDef def = MakeDef(false);
    Row row(&def);
    EXPECT_FALSE(row[2].IsValid());
    EXPECT_FALSE(row[L"X"].IsValid());
    EXPECT_EQ(row.ID(), 0); // undefined id reads as 0
    EXPECT_THROW(row[L"NoSuchColumn"], std::out_of_range);

    std::vector<ColumnDef> cols = {TableColumn(L"A", ColumnDef::Int32)};
    TableDef noId;
    noId.Initialize(nullptr, L"T", cols.data(), 1, -1, -1, 0);
    Row r2(&noId);
    r2[0].Reset(5);
    // Column 0 holds 5, but the definition names no id column, so the id is still 0.
    EXPECT_EQ(r2.ID(), 0);
    EXPECT_EQ(r2.Geom(), nullptr);
    EXPECT_EQ(r2.GeomLen(), 0);
    double box[4];
    r2.GeomBBOX(box, -1);
    // The minimum is above the maximum, so merging a real box into this one gives just that box.
    EXPECT_TRUE(std::isinf(box[0]) && box[0] > 0);
    EXPECT_TRUE(std::isinf(box[2]) && box[2] < 0);
}

TEST(RowTest, LazyFetchAndCopiesThatOutliveTheTable)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    vgftest::Bytes g = PointVgf(3, 4);
    AddRecord(table, Value(1.5), &g);
    AddRecord(table, Value(), nullptr);

    table.Query();
    Row const* row = table.Next();
    ASSERT_NE(row, nullptr);
    // No column list was set, so moving to the record reads nothing from it.
    EXPECT_EQ(table.fetches, 0);
    EXPECT_STREQ((*row)[L"Name"].AsString(), L"name1");
    EXPECT_EQ((*row)[2].Type(), 13); // borrowed from the record
    EXPECT_EQ(table.fetches, 1);
    (*row)[2];
    EXPECT_EQ(table.fetches, 1); // fetched once
    EXPECT_EQ(row->ID(), 1);
    // Two 4-byte integers and two 8-byte coordinates: 8 + 16 = 24.
    EXPECT_EQ(row->GeomLen(), 24);
    double box[4];
    row->GeomBBOX(box, -1);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[3], 4);

    Row copy(*row);
    EXPECT_EQ(copy.SourceTable(), nullptr);
    // Copying turns the borrowed text into one with its own buffer; otherwise the copy would
    // depend on the table's record.
    EXPECT_EQ(copy[2].Type(), Value::TypeString); // the copy owns its text
    EXPECT_NE(copy[2].AsString(), (*row)[2].AsString());

    row = table.Next();
    ASSERT_NE(row, nullptr);
    // The row behind the pointer now shows record 2, while the copy still holds record 1.
    EXPECT_STREQ(copy[2].AsString(), L"name1");
    EXPECT_EQ(copy.ID(), 1);
    EXPECT_EQ(copy.GeomLen(), 24);
    EXPECT_EQ(row->ID(), 2);

    // A null geometry gives the infinite empty box.
    row->GeomBBOX(box, -1);
    EXPECT_EQ(box[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(box[1], std::numeric_limits<double>::infinity());
    EXPECT_EQ(box[2], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(box[3], -std::numeric_limits<double>::infinity());

    // Copying onto a row of the same definition keeps that row's source.
    Row attached(&table);
    attached.CopyFrom(copy);
    EXPECT_EQ(attached.SourceTable(), &table);
    EXPECT_EQ(attached.ID(), 1);
    attached.Invalidate();
    // ValPtr looks at the cell without fetching; operator[] on an attached row would fill it again
    // and hide the effect of Invalidate.
    EXPECT_FALSE(attached.ValPtr()[3].IsValid());
}

TEST(TableTest, SetDesiredFieldsByFlagsGivesAscendingColumns)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    // Flags 1 and 3 are set, so two columns are passed on.
    bool flags[] = {false, true, false, true};
    table.SetDesiredFields(flags, 4);
    ASSERT_EQ(table.desiredLog.back(), 2);
    bool none[] = {false, false};
    table.SetDesiredFields(none, 2);
    EXPECT_EQ(table.desiredLog.back(), 0);
    // The cast picks the flag overload; a bare nullptr would fit the index overload equally well
    // and not compile.
    table.SetDesiredFields(static_cast<bool const*>(nullptr), 3);
    EXPECT_EQ(table.desiredLog.back(), 0);
}

TEST(TableTest, IsEmptyFollowsTheRowCount)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    table.rowCount = 0;
    EXPECT_TRUE(table.IsEmpty(nullptr));
    // Only a count of exactly 0 means empty, so a negative result must not be taken for an empty
    // table.
    table.rowCount = -1;
    EXPECT_FALSE(table.IsEmpty(nullptr));
    table.rowCount = 3;
    EXPECT_FALSE(table.IsEmpty(nullptr));
}

TEST(TableTest, MinMax)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    // Null sorts before the numbers, so it would become the minimum if it were not skipped.
    for (Value v : {Value(), Value(5), Value(2), Value(9)})
        AddRecord(table, v);
    Value min, max;
    table.GetMinMax(min, max, L"X", nullptr);
    EXPECT_EQ(min.AsInt(), 2);
    EXPECT_EQ(max.AsInt(), 9);
    // The scan asked for the one column, then for all again.
    ASSERT_GE(table.desiredLog.size(), 2u);
    EXPECT_EQ(table.desiredLog[table.desiredLog.size() - 2], 1);
    EXPECT_EQ(table.desiredLog.back(), 0);

    MemoryTable nulls(&def);
    AddRecord(nulls, Value());
    AddRecord(nulls, Value());
    // Set beforehand so that the null below can only come from GetMinMax overwriting it.
    min.Reset(1);
    nulls.GetMinMax(min, max, L"X", nullptr);
    EXPECT_TRUE(min.IsNull());
    EXPECT_TRUE(max.IsNull());

    // An unknown column gives two nulls without starting a query.
    int queriesBefore = table.queries;
    table.GetMinMax(min, max, L"NoSuchColumn", nullptr);
    EXPECT_TRUE(min.IsNull() && max.IsNull());
    EXPECT_EQ(table.queries, queriesBefore);
}

TEST(TableTest, DistinctValues)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    for (Value v : {Value(1), Value(), Value(1), Value(2)})
        AddRecord(table, v);
    std::set<Value> values;
    table.GetDistinctValues(values, L"X", false, nullptr);
    // Of 1, null, 1 and 2 the repeated 1 collapses and the null is left out; asking for nulls
    // below adds a third entry, which sorts first.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.begin()->AsInt(), 1);
    std::set<Value> withNull;
    table.GetDistinctValues(withNull, L"X", true, nullptr);
    ASSERT_EQ(withNull.size(), 3u);
    EXPECT_TRUE(withNull.begin()->IsNull());

    // Texts in the set are owned copies, valid after the table moves on.
    std::set<Value> names;
    table.GetDistinctValues(names, L"Name", false, nullptr);
    ASSERT_EQ(names.size(), 4u);
    for (Value const& v : names)
        EXPECT_EQ(v.Type(), Value::TypeString);
    // Frees the buffers that a borrowed text would point into, so the next read works only on
    // owned copies.
    table.records.clear();
    EXPECT_STREQ(names.begin()->AsString(), L"name1");
}

TEST(TableTest, Stats)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    for (Value v : {Value(1), Value(), Value(2.0), Value(L"3"), Value(4)})
        AddRecord(table, v);
    double variance = -1, mean = -1;
    table.GetStats(variance, mean, L"X", nullptr);
    // The null is skipped and the text "3" counts as a number: (1 + 2 + 3 + 4) / 4 = 2.5. The
    // squared deviations 2.25, 0.25, 0.25 and 2.25 add up to 5 and are divided by n - 1 = 3.
    EXPECT_DOUBLE_EQ(mean, 2.5);
    EXPECT_DOUBLE_EQ(variance, 5.0 / 3.0);

    MemoryTable one(&def);
    AddRecord(one, Value(7));
    one.GetStats(variance, mean, L"X", nullptr);
    // With one value n - 1 is 0, so the variance is defined as 0 instead of being divided out.
    EXPECT_EQ(variance, 0.0);
    EXPECT_EQ(mean, 7.0);

    table.GetStats(variance, mean, L"Nope", nullptr);
    EXPECT_EQ(variance, 0.0);
    EXPECT_EQ(mean, 0.0);
}

TEST(TableTest, Median)
{
    TableDef def = MakeDef();
    struct Case {
        std::vector<Value> values;
        int type;
        double median;
    };
    // An even count averages the two middle values: 3 and 5 give the integer 4, while 1 and 2 give
    // 1.5 and so a double. The unsorted case shows that values are ordered first. In the last case
    // the null is dropped and (1 + 9) / 2 = 5; kept, it would have made 1 the middle value.
    std::vector<Case> cases = {
        {{Value(1), Value(3), Value(5), Value(7)}, Value::TypeInt, 4},
        {{Value(1), Value(2)}, Value::TypeDouble, 1.5},
        {{Value(1), Value(2.0), Value(3)}, Value::TypeDouble, 2.0},
        {{Value(9), Value(1), Value(5)}, Value::TypeInt, 5},
        {{Value(9), Value(), Value(1)}, Value::TypeInt, 5},
    };
    for (auto const& c : cases) {
        MemoryTable table(&def);
        for (Value const& v : c.values)
            AddRecord(table, v);
        Value median;
        table.GetMedian(median, L"X", nullptr);
        EXPECT_EQ(median.Type(), c.type);
        EXPECT_DOUBLE_EQ(median.AsReal(), c.median);
    }
    MemoryTable table(&def);
    // Unlike GetMinMax, GetMedian leaves its output untouched when there is nothing to report.
    Value kept(L"kept");
    table.GetMedian(kept, L"X", nullptr); // no values
    EXPECT_STREQ(kept.AsString(), L"kept");
    table.GetMedian(kept, L"Nope", nullptr);
    EXPECT_STREQ(kept.AsString(), L"kept");
}

TEST(TableTest, Extent)
{
    TableDef def = MakeDef();
    MemoryTable table(&def);
    vgftest::Bytes a = PointVgf(1, 5);
    // The third integer is the number of points that follow: two here, none in the empty geometry.
    vgftest::Bytes b = vgftest::Builder().Int(2).Int(0).Int(2).XY(-2, 0).XY(3, 1).Get();
    vgftest::Bytes empty = vgftest::Builder().Int(2).Int(0).Int(0).Get();
    AddRecord(table, Value(1), &a);
    AddRecord(table, Value(1), nullptr);
    AddRecord(table, Value(1), &b);
    AddRecord(table, Value(1), &empty);
    double box[4];
    table.GetExtent(box, nullptr);
    // The union of the point (1, 5) with (-2, 0) and (3, 1). The null and the empty geometry add
    // nothing.
    EXPECT_EQ(box[0], -2);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(box[3], 5);
    EXPECT_EQ(table.endQueries, 1);
    EXPECT_EQ(table.desiredLog.back(), 0);

    TableDef noGeom = MakeDef(false);
    MemoryTable plain(&noGeom);
    AddRecord(plain, Value(1), &a);
    plain.GetExtent(box, nullptr);
    // With no geometry column the box keeps its starting values, the largest finite doubles rather
    // than the infinities of GeomBBOX, and no query runs.
    EXPECT_EQ(box[0], std::numeric_limits<double>::max());
    EXPECT_EQ(box[2], -std::numeric_limits<double>::max());
    EXPECT_EQ(plain.queries, 0);

    // A broken geometry ends the scan with its error and closes the query.
    vgftest::Bytes broken = vgftest::Builder().Int(2).Int(0).Int(5).XY(0, 0).Get();
    AddRecord(table, Value(1), &broken);
    EXPECT_THROW(table.GetExtent(box, nullptr), VgfError);
    // The count rises although the call threw, so the query is closed and the column list reset on
    // the error path too.
    EXPECT_EQ(table.endQueries, 2);
    EXPECT_EQ(table.desiredLog.back(), 0);
}

TEST(DatabaseTest, TablesFollowTheDefinition)
{
    MemoryDatabase db;
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db[L"Things"], nullptr);
    EXPECT_EQ(db.Def().Count(), 0);

    ASSERT_TRUE(db.Connect(L"mem://x", L"Memory", L"", false, false));
    EXPECT_STREQ(db.ConnectionString(), L"mem://x");
    EXPECT_STREQ(db.ProviderName(), L"Memory");
    db.SetConnId(L"mem://x|Memory");
    EXPECT_STREQ(db.ConnId(), L"mem://x|Memory");

    TableDef* tables = new TableDef[2];
    tables[0] = MakeDef();
    tables[1] = MakeDef(false);
    // Rebuilt from its own columns under another schema, so both tables are called Things and only
    // the schema tells them apart.
    tables[1].Initialize(L"Other", L"Things", &tables[1][0], tables[1].ColumnCount(), 0, -1, 3);
    DatabaseDef def;
    def.Initialize(L"Model", tables, 2);
    ASSERT_TRUE(db.SetSchema(def));
    EXPECT_EQ(db.Count(), 2);
    // Same address, not just equal content: the table refers to the database's copy of the
    // definition.
    EXPECT_EQ(&db[0].Def(), &db.Def()[0]);
    ASSERT_NE(db[L"Other:Things"], nullptr);
    EXPECT_EQ(db[L"Other:Things"], &db[1]);
    EXPECT_EQ(db[L"Things"], &db[0]);
    EXPECT_EQ(db[L"Nothing"], nullptr);
    db.Disconnect();
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db[L"Things"], nullptr);
}

TEST(ReportErrorTest, WritesTheWrapperLine)
{
    // Capturing has to start before the call, or the line would go to the real stderr.
    testing::internal::CaptureStderr();
    // The wide character U+00E9 must come out as the UTF-8 bytes C3 A9, with the prefix and the
    // line end added by ReportError.
    ReportError(L"Failed to map file extension to VEXA provider \u00e9");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vexawrap error: Failed to map file extension to VEXA provider \xC3\xA9\n");
}
