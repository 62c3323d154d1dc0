/*
 * Checks the in-memory schema types, from a single column up to a database definition: what an
 * unset object reports, how lookups by name answer, and that definitions own what they were built
 * from. A lookup that misses gives -1 from IndexOf and null from operator[]. Several tests hand an
 * object its own data, or destroy the source afterwards, to show that the copies are independent.
 * The last one reads a const table definition from eight threads at once.
 */
#include "ColumnDef.h"
#include "CoordSys.h"
#include "CoordSysDef.h"
#include "DatabaseDef.h"
#include "ExprTestUtil.h"
#include "TableDef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace vexa;

namespace {

// Makes all columns strings and passes -1 for both the id and the geometry column. The column
// vector is local, so the result is usable only because Initialize copies what it is given.
TableDef TableDefOf(wchar_t const* schema, wchar_t const* name, std::vector<std::wstring> const& cols)
{
    std::vector<ColumnDef> defs;
    for (auto const& c : cols)
        defs.push_back(exprtest::Column(c.c_str(), ColumnDef::String));
    TableDef t;
    t.Initialize(schema, name, defs.data(), static_cast<int>(defs.size()), -1, -1, 0);
    return t;
}

} // namespace

TEST(SchemaTest, DefaultColumnIsUnset)
{
    ColumnDef c;
    EXPECT_EQ(c.Type(), ColumnDef::Unset);
    // The number is pinned as well as the name, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(c.Type()), -2);
    EXPECT_EQ(c.SRS(), nullptr);
    EXPECT_TRUE(c.DefaultValue().IsNull());
    EXPECT_EQ(c.GeomTypes(), 0);
}

TEST(SchemaTest, ColumnCopyIsDeep)
{
    CoordSys cs(L"Default", L"LL84", L"GEOGCS[...]");
    ColumnDef c;
    c.Initialize(L"Geom\u00e9", ColumnDef::Geometry, ColumnDef::GeomAll, Value(L"dflt"), &cs);
    EXPECT_STREQ(c.NameUTF8(), "Geom\xC3\xA9");
    EXPECT_NE(c.SRS(), &cs);

    ColumnDef copy(c);
    EXPECT_STREQ(copy.Name(), c.Name());
    EXPECT_STREQ(copy.NameUTF8(), c.NameUTF8());
    EXPECT_EQ(copy.Type(), ColumnDef::Geometry);
    EXPECT_EQ(copy.GeomTypes(), 15);
    EXPECT_STREQ(copy.DefaultValue().AsString(), L"dflt");
    // Equal text at a different address shows that the string was duplicated, not shared.
    EXPECT_NE(copy.DefaultValue().AsString(), c.DefaultValue().AsString());
    ASSERT_NE(copy.SRS(), nullptr);
    EXPECT_NE(copy.SRS(), c.SRS());
    EXPECT_STREQ(copy.SRS()->Name(), L"Default");
    EXPECT_STREQ(copy.SRS()->Code(), L"LL84");
    EXPECT_STREQ(copy.SRS()->Wkt(), L"GEOGCS[...]");

    // Initialising with its own default value keeps it.
    copy.Initialize(L"G", ColumnDef::Geometry, 1, copy.DefaultValue(), copy.SRS());
    EXPECT_STREQ(copy.DefaultValue().AsString(), L"dflt");
    // The coordinate system passed in was copy's own, so it has to be duplicated before the old
    // one is released.
    EXPECT_STREQ(copy.SRS()->Code(), L"LL84");
    copy.SetCoordSys(nullptr);
    EXPECT_EQ(copy.SRS(), nullptr);
}

TEST(SchemaTest, CoordSysNullTextsAreEmpty)
{
    CoordSys cs(nullptr, L"c", nullptr);
    EXPECT_STREQ(cs.Name(), L"");
    EXPECT_STREQ(cs.Code(), L"c");
    EXPECT_STREQ(cs.Wkt(), L"");
}

TEST(SchemaTest, EmptyDefinitionsFindNothing)
{
    TableDef t;
    EXPECT_FALSE(t.HasGeom());
    EXPECT_FALSE(t.HasID());
    EXPECT_EQ(t.IndexOfID(), -1);
    EXPECT_EQ(t.Tag(), 0);
    EXPECT_EQ(t.IndexOf(L"A"), -1);
    EXPECT_EQ(t[L"A"], nullptr);

    CoordSysDef cs;
    EXPECT_EQ(cs.Count(), 0);
    EXPECT_EQ(cs.IndexOf(L"A"), -1);
    EXPECT_EQ(cs[L"A"], nullptr);
    cs.Initialize(nullptr, 0);
    EXPECT_EQ(cs.IndexOf(L"A"), -1);

    DatabaseDef db;
    // The array comes from new[] and is not deleted here: Initialize takes it over, even with a
    // count of 0.
    db.Initialize(nullptr, new TableDef[1], 0);
    EXPECT_EQ(db.Count(), 0);
    EXPECT_STREQ(db.Name(), L"");
    EXPECT_EQ(db.IndexOf(L"A"), -1);
    EXPECT_EQ(db.IndexOf(L"S:A"), -1);
    EXPECT_EQ(db[L"A"], nullptr);
}

TEST(SchemaTest, TableLookups)
{
    TableDef t = TableDefOf(L"Default", L"Roads", {L"A", L"B", L"C", L"Q", L"a"});
    EXPECT_EQ(t.ColumnCount(), 5);
    // C is asked for first and again after A and B, so that an answer remembered from an earlier
    // lookup cannot pass for a later one.
    EXPECT_EQ(t.IndexOf(L"C"), 2);
    EXPECT_EQ(t.IndexOf(L"A"), 0);
    EXPECT_EQ(t.IndexOf(L"B"), 1);
    EXPECT_EQ(t.IndexOf(L"C"), 2);
    // The codes of A, Q and a are 65, 81 and 97, all 1 modulo 16, so full names must still be
    // compared within a bucket.
    EXPECT_EQ(t.IndexOf(L"a"), 4); // 'a' and 'Q' share a bucket with 'A'
    EXPECT_EQ(t.IndexOf(L"Q"), 3);
    EXPECT_EQ(t.IndexOf(L"c"), -1); // case-sensitive
    // A column named A exists, so a match on the first character alone would wrongly succeed.
    EXPECT_EQ(t.IndexOf(L"AB"), -1);
    EXPECT_EQ(t.IndexOf(L""), -1);
    EXPECT_EQ(t.IndexOf(nullptr), -1);
    ASSERT_NE(t[L"B"], nullptr);
    EXPECT_STREQ(t[L"B"]->Name(), L"B");
    EXPECT_STREQ(t[3].Name(), L"Q");
}

TEST(SchemaTest, TableInitializeKeepsSchemaNameOnNullAndCopies)
{
    TableDef t = TableDefOf(L"Default", L"Roads", {L"Id", L"Geom"});
    std::vector<ColumnDef> cols = {exprtest::Column(L"Id", ColumnDef::Int64),
                                   exprtest::Column(L"Geom", ColumnDef::Geometry)};
    std::vector<ColumnDef const*> ptrs = {&cols[0], &cols[1]};
    // The last three arguments are the id column, the geometry column and the tag.
    t.Initialize(nullptr, L"Streets", ptrs.data(), 2, 0, 1, 42);
    EXPECT_STREQ(t.SchemaName(), L"Default");
    EXPECT_STREQ(t.Name(), L"Streets");
    EXPECT_EQ(t.Tag(), 42);
    EXPECT_TRUE(t.HasID());
    EXPECT_TRUE(t.HasGeom());
    EXPECT_STREQ(t.ID().Name(), L"Id");
    EXPECT_EQ(t.Geom().Type(), ColumnDef::Geometry);

    TableDef copy(t);
    cols.clear(); // the definition owns its own columns
    EXPECT_EQ(copy.IndexOf(L"Geom"), 1);
    EXPECT_STREQ(copy.SchemaName(), L"Default");
    EXPECT_EQ(copy.Tag(), 42);
    copy = copy;
    EXPECT_EQ(copy.IndexOf(L"Id"), 0);
    // Rebuilding from its own columns.
    copy.Initialize(L"S", L"T", &copy[0], copy.ColumnCount(), 0, -1, 1);
    EXPECT_EQ(copy.IndexOf(L"Geom"), 1);
    // The Geom column is still there at index 1; HasGeom follows the index given to Initialize,
    // here -1, not the column types.
    EXPECT_FALSE(copy.HasGeom());
}

TEST(SchemaTest, CoordSysDefLookups)
{
    CoordSys systems[] = {CoordSys(L"LL84", L"LL84", L"w1"), CoordSys(L"UTM", L"UTM84-32N", L"w2")};
    CoordSysDef def;
    def.Initialize(systems, 2);
    EXPECT_EQ(def.Count(), 2);
    // The key is the name, not the code, which for this entry is UTM84-32N.
    EXPECT_EQ(def.IndexOf(L"UTM"), 1);
    ASSERT_NE(def[L"LL84"], nullptr);
    EXPECT_STREQ(def[L"LL84"]->Wkt(), L"w1");
    EXPECT_STREQ(def[1].Code(), L"UTM84-32N");
    def.Initialize(&def[1], 1); // from its own array
    EXPECT_EQ(def.Count(), 1);
    EXPECT_EQ(def.IndexOf(L"UTM"), 0);
    def.Cleanup();
    EXPECT_EQ(def.IndexOf(L"UTM"), -1);
}

TEST(SchemaTest, DatabaseLookupsBySchemaQualifiedName)
{
    TableDef* tables = new TableDef[3];
    tables[0] = TableDefOf(L"S1", L"Roads", {L"A"});
    tables[1] = TableDefOf(L"S2", L"Roads", {L"B"});
    tables[2] = TableDefOf(L"S1", L"Parcels", {L"C"});
    DatabaseDef db;
    db.Initialize(L"Model", tables, 3);
    EXPECT_EQ(db.Count(), 3);
    EXPECT_EQ(db.IndexOf(L"Parcels"), 2);
    // Roads exists in S1 and S2; without a schema the first in array order wins.
    EXPECT_EQ(db.IndexOf(L"Roads"), 0);
    // The index finds the S1 table first; the scan finds the S2 one.
    EXPECT_EQ(db.IndexOf(L"S2:Roads"), 1);
    EXPECT_EQ(db.IndexOf(L"S1:Roads"), 0);
    EXPECT_EQ(db.IndexOf(L"S3:Roads"), -1);
    EXPECT_EQ(db.IndexOf(L"S1:Nothing"), -1);
    // Parcels exists only in S1, so a qualified name must miss rather than fall back on the bare
    // name.
    EXPECT_EQ(db.IndexOf(L"S2:Parcels"), -1);
    ASSERT_NE(db[L"S2:Roads"], nullptr);
    EXPECT_EQ(db[L"S2:Roads"]->IndexOf(L"B"), 0);
    EXPECT_EQ(db[L"Absent"], nullptr);

    DatabaseDef copy;
    copy.CopyFrom(db);
    EXPECT_STREQ(copy.Name(), L"Model");
    EXPECT_EQ(copy.IndexOf(L"S2:Roads"), 1);
    EXPECT_NE(&copy[0], &db[0]);
    db.Cleanup();
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(copy[L"Parcels"]->IndexOf(L"C"), 0);
}

// One const definition read by several threads: every answer stays right
// while the remembered hit is shared.
TEST(SchemaTest, ConstLookupsFromManyThreads)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < 64; ++i)
        names.push_back(L"col" + std::to_wstring(i)); // all in one bucket
    TableDef const t = TableDefOf(L"S", L"T", names);
    // Threads only count mismatches; the single check runs after all of them have been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k) {
        threads.emplace_back([&, k] {
            for (int round = 0; round < 20000; ++round) {
                // 7 shares no factor with 64, so a thread visits all 64 columns in 64 rounds.
                // Thread 0 asks for 0, 7, 14 and thread 1 for 13, 20, 27, which keeps replacing
                // the remembered hit.
                int i = (round * 7 + k * 13) % 64;
                if (t.IndexOf(names[i].c_str()) != i)
                    ++wrong;
                if (t.IndexOf(L"colX") != -1)
                    ++wrong;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}
