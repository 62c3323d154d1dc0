/*
 * Checks that a database definition written as JSON text reads back the same, that the text has
 * one exact layout, and that unreadable input leaves the target definition as it was. MakeTable
 * and MakeDatabase build definitions in memory, SerializeSchema writes one as the file "schema" in
 * a scratch folder, and ReadBack or a temporary stream hands text to DeserializeSchema. The tests
 * share no state but the constant kUtm, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "JsonSchemaReader.h"
#include "JsonSchemaWriter.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "Value.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using namespace zyl;

namespace {

class SchemaTempDir : public plenviatest::ScratchFolder {
public:
    SchemaTempDir() : ScratchFolder("pvgit-schema") {}
    fs::path path() const { return fsPath(); }
    // The base class is named because path() above hides its path() and returns another type.
    std::wstring wide() const { return A2W_SLOW(ScratchFolder::path()); }
};

std::string ReadSchemaText(const fs::path& file)
{
    // Binary mode keeps the line ends as written, which the exact comparison of the layout needs.
    // A file that cannot be opened gives an empty string, so a comparison fails instead of the
    // read.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Column {
    std::wstring name;
    vexa::ColumnDef::DataType type;
    // Not owned, so what it points to must outlive the column. Null on a geometry column stands
    // for no given system, which reads back with the name "Default" and an empty code.
    const vexa::CoordSys* srs = nullptr;
};

// id and geom are positions in columns, with -1 for none: 0, 1 makes the first column the id and
// the second the geometry.
vexa::TableDef MakeTable(const std::wstring& name, const std::vector<Column>& columns, int id, int geom, int tag)
{
    std::vector<vexa::ColumnDef> defs(columns.size());
    vexa::Value null;
    for (size_t i = 0; i < columns.size(); ++i)
        defs[i].Initialize(columns[i].name.c_str(), columns[i].type, columns[i].type == -1 ? 15 : 0, null,
                           columns[i].srs);
    vexa::TableDef table;
    table.Initialize(L"Main", name.c_str(), defs.data(), static_cast<int>(defs.size()), id, geom, tag);
    return table;
}

// Copies the definitions into an array of its own, so the caller can still compare its tables with
// what was read back. The array is handed to db and not deleted here.
void MakeDatabase(vexa::DatabaseDef& db, const std::wstring& name, const std::vector<vexa::TableDef>& tables)
{
    vexa::TableDef* array = new vexa::TableDef[tables.size()];
    for (size_t i = 0; i < tables.size(); ++i)
        array[i].CopyFrom(tables[i]);
    db.Initialize(name.c_str(), array, static_cast<int>(tables.size()));
}

bool ReadBack(const fs::path& file, vexa::DatabaseDef& target)
{
    // A failed open is passed on as null, for which DeserializeSchema returns false. The stream
    // stays the caller's to close, and fclose must not be given null.
    FILE* f = std::fopen(file.c_str(), "rb");
    bool ok = DeserializeSchema(&target, f);
    if (f)
        std::fclose(f);
    return ok;
}

// Quotes, a line break, a tab and a backslash all need escaping in JSON, so a missed escape shows
// up as a changed name or text.
const vexa::CoordSys kUtm(L"UTM32 \"north\"", L"UTM84-32N",
                          L"PROJCS[\"WGS 84 / UTM zone 32N\",GEOGCS[\"WGS 84\"],UNIT[\"metre\",1]]\n\t\\end");

} // namespace

TEST(SchemaFile, WrittenSchemaReadsBackAsTheSameDefinition)
{
    using CD = vexa::ColumnDef;
    const std::wstring hostile = L"Qu\"ote\\back\nline \u00fc\t/";
    // The tables cover the cases of the two positions: both set, id alone, neither, and in the
    // hostile table an id (2, "key") that comes after the geometry (0). The tags include 0 and a
    // negative one.
    std::vector<vexa::TableDef> tables = {
        MakeTable(L"Roads",
                  {{L"FeatId", CD::Int64},
                   {L"Geometry", CD::Geometry, &kUtm},
                   {L"Name", CD::String},
                   {L"Width", CD::Double},
                   {L"Lanes", CD::Int16},
                   {L"Open", CD::Boolean}},
                  0, 1, 7),
        MakeTable(L"__journal_Roads", {{L"id", CD::Int64}}, 0, -1, 0),
        MakeTable(L"Parks", {{L"Id", CD::Int32}, {L"Photo", CD::BLOB}, {L"Notes", CD::CLOB}, {L"When", CD::DateTime}},
                  0, -1, 0),
        MakeTable(hostile,
                  {{L"Shape", CD::Geometry},
                   {hostile, CD::Single},
                   {L"key", CD::Int64},
                   {L"d", CD::Decimal},
                   {L"b", CD::Byte}},
                  2, 0, -12),
        MakeTable(L"NoId", {{L"a", CD::String}}, -1, -1, 3),
    };
    vexa::DatabaseDef db;
    MakeDatabase(db, L"Model \"1\"", tables);

    SchemaTempDir dir;
    ASSERT_TRUE(SerializeSchema(db, dir.wide()));
    vexa::DatabaseDef back;
    ASSERT_TRUE(ReadBack(dir.path() / "schema", back));

    EXPECT_EQ(std::wstring(L"Model \"1\""), back.Name());
    ASSERT_EQ(4, back.Count()); // the journal table is not written
    // Leaves out tables[1], the journal, so from there on the positions shift by one: back[2] is
    // compared with tables[3].
    std::vector<const vexa::TableDef*> expected = {&tables[0], &tables[2], &tables[3], &tables[4]};
    for (int t = 0; t < back.Count(); ++t) {
        const vexa::TableDef& e = *expected[t];
        const vexa::TableDef& b = back[t];
        SCOPED_TRACE(W2A_SLOW(e.Name()));
        EXPECT_EQ(std::wstring(e.Name()), b.Name());
        // MakeTable gave "Main", but the text has no entry for the schema name, so each table
        // comes back with "Default".
        EXPECT_EQ(std::wstring(L"Default"), b.SchemaName());
        EXPECT_EQ(e.Tag(), b.Tag());
        EXPECT_EQ(e.IndexOfID(), b.IndexOfID());
        EXPECT_EQ(e.IndexOfGeom(), b.IndexOfGeom());
        ASSERT_EQ(e.ColumnCount(), b.ColumnCount());
        for (int c = 0; c < e.ColumnCount(); ++c) {
            EXPECT_EQ(std::wstring(e[c].Name()), b[c].Name());
            EXPECT_EQ(e[c].Type(), b[c].Type());
            EXPECT_EQ(0, b[c].GeomTypes());
            EXPECT_TRUE(b[c].DefaultValue().IsNull());
            // Columns without a coordinate system also read back with an object, not null; its
            // name and text are then empty. The check must stop the test here because the lines
            // below dereference the pointer.
            ASSERT_NE(nullptr, b[c].SRS());
            if (e[c].Type() != CD::Geometry) {
                EXPECT_EQ(std::wstring(), b[c].SRS()->Name());
                EXPECT_EQ(std::wstring(), b[c].SRS()->Wkt());
            } else if (e[c].SRS()) {
                EXPECT_EQ(std::wstring(e[c].SRS()->Name()), b[c].SRS()->Name());
                EXPECT_EQ(std::wstring(e[c].SRS()->Code()), b[c].SRS()->Code());
                EXPECT_EQ(std::wstring(e[c].SRS()->Wkt()), b[c].SRS()->Wkt());
            } else {
                EXPECT_EQ(std::wstring(L"Default"), b[c].SRS()->Name());
                EXPECT_EQ(std::wstring(), b[c].SRS()->Code());
            }
        }
    }
    // Lookups by name work on what was read.
    EXPECT_EQ(2, back.IndexOf(hostile.c_str()));
    EXPECT_EQ(1, back[2].IndexOf(hostile.c_str()));
}

TEST(SchemaFile, TextHasTheFixedLayout)
{
    using CD = vexa::ColumnDef;
    vexa::DatabaseDef db;
    MakeDatabase(db, L"m",
                 {MakeTable(L"T", {{L"Id", CD::Int64}, {L"G", CD::Geometry}}, 0, 1, 0),
                  MakeTable(L"U", {{L"Id", CD::Int32}}, 0, -1, 9)});
    SchemaTempDir dir;
    ASSERT_TRUE(SerializeSchema(db, dir.wide()));
    // Compares every byte, blanks and the missing final line break included. Tag 0 is written as
    // an empty description and tag 9 as "9"; a table without a geometry has no "primary_geometry"
    // line, and just the geometry column carries the srs entries.
    EXPECT_EQ("{ \n\"name\": \"m\",\n\"classes\": [\n"
              "\t{ \n\t\"name\": \"T\",\n\t\"description\": \"\" ,\n"
              "\t\"id\": \"Id\",\n\t\"primary_geometry\": \"G\",\n\t\"properties\": [\n"
              "\t\t{\"name\": \"Id\", \"type\": 7},\n"
              "\t\t{\"name\": \"G\", \"type\": -1, \"srs_name\": \"Default\", \"srs_code\": \"\", \"srs_wkt\": \"\"}"
              "\n\t]\n\t},\n"
              "\t{ \n\t\"name\": \"U\",\n\t\"description\": \"9\" ,\n"
              "\t\"id\": \"Id\",\n\t\"properties\": [\n"
              "\t\t{\"name\": \"Id\", \"type\": 6}"
              "\n\t]\n\t}"
              "\n]}",
              ReadSchemaText(dir.path() / "schema"));

    vexa::DatabaseDef empty;
    MakeDatabase(empty, L"e", {});
    // Written into the same folder as before: the comparison below fails if anything of the longer
    // first text remains.
    ASSERT_TRUE(SerializeSchema(empty, dir.wide()));
    EXPECT_EQ("{ \n\"name\": \"e\",\n\"classes\": [\n\n]}", ReadSchemaText(dir.path() / "schema"));
    vexa::DatabaseDef back;
    ASSERT_TRUE(ReadBack(dir.path() / "schema", back));
    EXPECT_EQ(0, back.Count());
    // Nothing but the schema is left in the folder.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

TEST(SchemaFile, BrokenFilesLeaveTheTargetUnchanged)
{
    using CD = vexa::ColumnDef;
    // Some of these hold a complete class before the fault, so a reader that filled the target
    // while parsing would be caught. The type 42 stands in otherwise well-formed text, and "[ ]"
    // is valid JSON with the wrong outermost value.
    const std::vector<std::string> broken = {
        "{ \"name\": \"x\", \"classes\": [ { \"name\": \"T\", \"properties\": [ ", // ends early
        "{ \"name\": \"x\", \"classes\": [ { \"name\": \"T\" } ] ",                // last brace missing
        "{ \"name\": \"x\", \"classes\": [ { \"name\": \"T\", \"properties\": [ {\"name\": \"a\", \"type\": 42} ] } ] "
        "}",
        "[ ]",
        "",
        // A whole schema with bytes after it (found by fuzzing).
        "{ \"name\": \"x\", \"classes\": [ { \"name\": \"T\", \"properties\": [ {\"name\": \"Id\", \"type\": 7} ] } ] "
        "}\"a\"",
    };
    for (const std::string& text : broken) {
        vexa::DatabaseDef target;
        MakeDatabase(target, L"keep", {MakeTable(L"Old", {{L"Id", CD::Int64}}, 0, -1, 1)});
        FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        // The stream was just written to, so without this the reader would start at the end and
        // every case would look like empty input.
        std::rewind(f);
        // Keeps the reader's messages out of the test output. Each capture has to be ended by
        // GetCapturedStderr before the next round starts another.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(DeserializeSchema(&target, f)) << text;
        testing::internal::GetCapturedStderr();
        std::fclose(f);
        EXPECT_EQ(std::wstring(L"keep"), target.Name());
        ASSERT_EQ(1, target.Count());
        EXPECT_EQ(std::wstring(L"Old"), target[0].Name());
    }
    vexa::DatabaseDef target;
    EXPECT_FALSE(DeserializeSchema(&target, nullptr));
}

TEST(SchemaFile, UnexpectedObjectsAreReportedAndSkipped)
{
    // The stray object "extra" has a "name" of its own, which must not replace "x", and an object
    // nested inside it. Another object sits in the unknown array "aliases".
    const std::string text =
        "{ \"name\": \"x\", \"extra\": {\"name\": \"no\", \"in\": {}}, \"classes\": [ { \"name\": \"T\", "
        "\"description\": \"4x\", \"id\": \"Id\", \"properties\": [ {\"name\": \"Id\", \"type\": 7, "
        "\"aliases\": [\"a\", {\"b\": 1}]} ] } ] }";
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    vexa::DatabaseDef target;
    testing::internal::CaptureStderr();
    bool ok = DeserializeSchema(&target, f);
    std::string err = testing::internal::GetCapturedStderr();
    std::fclose(f);
    EXPECT_EQ("Unexpected Begin Object.\n", err); // once per stray subtree
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::wstring(L"x"), target.Name());
    ASSERT_EQ(1, target.Count());
    EXPECT_EQ(std::wstring(L"T"), target[0].Name());
    // The description "4x" gives 4: the leading digits count and the rest is dropped.
    EXPECT_EQ(4, target[0].Tag());
    ASSERT_EQ(1, target[0].ColumnCount());
    EXPECT_EQ(vexa::ColumnDef::Int64, target[0][0].Type());
    // "id" comes before "properties" in the text, so the name can be matched to a position only
    // once the columns are known.
    EXPECT_EQ(0, target[0].IndexOfID());
}

TEST(SchemaFile, MissingFolderWritesNothing)
{
    SchemaTempDir dir;
    vexa::DatabaseDef db;
    MakeDatabase(db, L"m", {});
    EXPECT_FALSE(SerializeSchema(db, A2W_SLOW((dir.path() / "absent").u8string())));
    EXPECT_FALSE(fs::exists(dir.path() / "absent"));
    // The cast selects the overload that takes a Database pointer; the calls above pass a
    // DatabaseDef. The folder exists this time, so the null database alone must keep the file from
    // being made.
    EXPECT_FALSE(SerializeSchema(static_cast<const vexa::Database*>(nullptr), dir.wide()));
    EXPECT_FALSE(fs::exists(dir.path() / "schema"));
}
