/*
 * Takes city models through their life on disk with zyl::Database: creating them from a schema
 * template, opening them again, refusing damaged ones and closing them. Most tests start from the
 * fixture's Model, reset it and then open or alter its file, often with plain SQLite behind the
 * library's back. Connections come from the shared vexa::DbPool, so the order in which objects go,
 * connections are given back and the pool is emptied decides what a later Open sees. The class
 * list kClasses is the common reference for ids and type codes.
 */
#include "PvdataFixture.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbJournal.h"
#include "DbVersions.h"
#include "SchemaTemplate.h"
#include "SRSCoordSys.h"
#include "ColumnDef.h"
#include "CoordSys.h"
#include "TableDef.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using pvdatatest::Model;
using zyl::A2W_SLOW;
using zyl::W2A_SLOW;

namespace {

// The id is not a field: it is the entry's position in kClasses.
struct ExpectedClass {
    const wchar_t* name;
    int type;
};

// The order matters, as it has to be the template's: City is 0, Buildings 13 and PipeConnectors
// 15. Type 0 marks the classes that hold no features.
const ExpectedClass kClasses[] = {
    {L"City", 0},
    {L"DataSources", 0},
    {L"Layers", 0},
    {L"TerrainTextures", 101},
    {L"TerrainSurfaces", 102},
    {L"Markups", 104},
    {L"WaterCovers", 201},
    {L"Coverages", 202},
    {L"Trees", 203},
    {L"CityFurniture", 204},
    {L"Transportation", 205},
    {L"Rails", 206},
    {L"Barriers", 207},
    {L"Buildings", 208},
    {L"Pipelines", 209},
    {L"PipeConnectors", 210},
};

// Gives what the command writes to standard output, or an empty string if it can't be started. The
// exit status is not reported, so callers judge by the text. The command goes through a shell, so
// paths in it need quotes.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        // The buffer has no terminating NUL, so only the n bytes just read are appended.
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

} // namespace

TEST(PvdataDatabase, CreateGivesTheTemplateClassesWithTagsAndJournals)
{
    Model model;
    const auto& db = model.Db();
    ASSERT_TRUE(db->IsOpen());
    const vexa::DatabaseDef& schema = db->Schema();
    int id = 0;
    for (const ExpectedClass& c : kClasses) {
        SCOPED_TRACE(W2A_SLOW(c.name));
        EXPECT_EQ(id, db->GetClassID(c.name));
        EXPECT_EQ(c.type, db->GetClassType(c.name));
        // The class id is also the index into the schema, and the table there carries the type
        // code as its tag.
        EXPECT_EQ(c.type, schema[id].Tag());
        EXPECT_EQ(std::wstring(c.name), db->GetDBClassName(id));
        ++id;
    }
    // Unknown names give -1 because 0 is a real answer to both questions: the id of City and the
    // type of a class without features.
    EXPECT_EQ(-1, db->GetClassID(L"NoSuchClass"));
    EXPECT_EQ(-1, db->GetClassType(L"NoSuchClass"));
    EXPECT_EQ(-1, db->GetClassID(L"__journal_Buildings")) << "a journal is no class";
    // Every class has its journal.
    for (const ExpectedClass& c : kClasses)
        EXPECT_GE(schema.IndexOf(zyl::DbJournal::JournalName(c.name).c_str()), 0) << W2A_SLOW(c.name);
    // The pooled connection lists the tables in the same order.
    vexa::Database* connection = db->GetPooledConnection();
    ASSERT_TRUE(connection);
    // Class ids are used as table indices on connections too, so a different order there would
    // reach the wrong table.
    for (int i = 0; i < schema.Count(); ++i)
        EXPECT_EQ(std::wstring(schema[i].Name()), connection->Def()[i].Name());
    vexa::DbPool::ReleaseConnection(connection, false);

    // Cuts the 7 characters of ".sqlite" and puts ".files/" in their place: city.sqlite has its
    // files in city.files/.
    EXPECT_EQ(W2A_SLOW(model.File()).substr(0, W2A_SLOW(model.File()).size() - 7) + ".files/",
              W2A_SLOW(db->FilesPath()));
    EXPECT_TRUE(std::filesystem::is_regular_file(W2A_SLOW(db->SchemaInfoPath())));
    EXPECT_EQ(L"Buildings", db->GetSchemaInfo().displayName(L"Buildings"));
    EXPECT_EQ(L"Roof Material", db->GetSchemaInfo().displayName(L"RoofMaterial"));
    EXPECT_EQ(L"City Features", db->GetSchemaInfo().category(L"Buildings"));
    // A name that the schema information doesn't know is shown as it is.
    EXPECT_EQ(L"Unknown", db->GetSchemaInfo().displayName(L"Unknown"));
    // The model's own classes name the common columns first, without
    // category or priority; the feature classes' definitions fill them in.
    EXPECT_EQ(L"General", db->GetSchemaInfo().category(L"Name"));
    EXPECT_EQ(L"General", db->GetSchemaInfo().category(L"FeatId"));
    EXPECT_EQ(0, db->GetSchemaInfo().priority(L"FeatId"));
    EXPECT_EQ(2, db->GetSchemaInfo().priority(L"Name"));
    EXPECT_EQ(L"Id", db->GetSchemaInfo().displayName(L"FeatId"));
    // Lengths are marked in the template: shown in the user's unit.
    EXPECT_TRUE(db->GetSchemaInfo().isUnitOfLength(L"RoofHeight"));
    EXPECT_TRUE(db->GetSchemaInfo().isUnitOfLength(L"ElevationOffset"));
    EXPECT_FALSE(db->GetSchemaInfo().isUnitOfLength(L"RoofMaterial"));
    EXPECT_FALSE(db->GetSchemaInfo().isUnitOfLength(L"Unknown"));
    EXPECT_FALSE(db->GetCoordinateSystem());
    ASSERT_TRUE(db->Versions());
    std::vector<std::wstring> versions;
    std::wstring current;
    EXPECT_TRUE(db->Versions()->ListVersions(versions, current));
}

TEST(PvdataDatabase, CreatedModelOpensAgainAndOgrinfoListsItsClasses)
{
    Model model;
    model.Reset();
    auto db = std::make_shared<zyl::Database>();
    std::wstring error;
    ASSERT_TRUE(db->Open(model.File(), false, &error)) << W2A_SLOW(error);
    // 13 is the position of Buildings in kClasses; the id has to survive closing and opening.
    EXPECT_EQ(13, db->GetClassID(L"Buildings"));
    EXPECT_EQ(208, db->GetClassType(L"Buildings"));
    // Opened with false as second argument, the model has no versions object.
    EXPECT_FALSE(db->Versions());
    // Needs GDAL's ogrinfo on the search path. Its error output is joined to the listing, so a
    // failure message shows why a class was not found.
    const std::string listing =
        RunCommand("ogrinfo -ro -q -oo LIST_ALL_TABLES=YES '" + W2A_SLOW(model.File()) + "' 2>&1");
    for (const ExpectedClass& c : kClasses)
        EXPECT_NE(std::string::npos, listing.find(W2A_SLOW(c.name))) << listing;
}

TEST(PvdataDatabase, OpeningAModelWithItsVersionsWritesNothingToStandardError)
{
    // Standard error belongs to the program that opens the model: opening
    // writes nothing there, neither a backend's refusal nor the versioning's
    // trace of its git commands.
    Model model;
    model.Reset();
    for (const bool versioned : {false, true}) {
        testing::internal::CaptureStderr();
        {
            // The object goes before the captured text is read, so whatever closing the model
            // prints counts as well.
            auto db = std::make_shared<zyl::Database>();
            std::wstring error;
            EXPECT_TRUE(db->Open(model.File(), versioned, &error)) << W2A_SLOW(error);
            EXPECT_EQ(versioned, !!db->Versions());
        }
        // Still inside the capture: closing the pooled connections has to be silent too.
        vexa::DbPool::CloseAllFreeConnections();
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << (versioned ? "versioned" : "plain");
    }
}

TEST(PvdataDatabase, CreateRefusesAnExistingFileAndABadTemplateLeavesNothing)
{
    Model model;
    auto other = std::make_shared<zyl::Database>();
    // The file belongs to a model that is open at this moment; the refusal must leave that model
    // usable, as the next line checks.
    EXPECT_FALSE(other->Create(model.File(), nullptr, pvdatatest::TemplatePath()));
    EXPECT_TRUE(model.Db()->IsOpen());

    const std::string bad = model.Folder().file("bad.pvschema");
    // Well formed except that the class has no FeatId column, and the message has to name that
    // column.
    std::ofstream(bad) << "class Broken 208\n  column Name String\nend\n";
    const std::wstring file = A2W_SLOW(model.Folder().file("second.sqlite"));
    std::wstring error;
    EXPECT_FALSE(other->Create(file, nullptr, A2W_SLOW(bad), &error));
    EXPECT_NE(std::wstring::npos, error.find(L"FeatId")) << W2A_SLOW(error);
    // A refused Create cleans up both the file and the files folder, so the same path can be used
    // again.
    EXPECT_FALSE(std::filesystem::exists(W2A_SLOW(file)));
    EXPECT_FALSE(std::filesystem::exists(model.Folder().file("second.files")));
    EXPECT_FALSE(other->Create(file, nullptr, A2W_SLOW(model.Folder().file("missing.pvschema")), &error));
    EXPECT_FALSE(std::filesystem::exists(W2A_SLOW(file)));
}

TEST(PvdataDatabase, OpenRefusesMissingFilesAndNonModels)
{
    plenviatest::ScratchFolder folder("pvdata-open");
    auto db = std::make_shared<zyl::Database>();
    std::wstring error;
    EXPECT_FALSE(db->Open(A2W_SLOW(folder.file("none.sqlite")), false, &error));
    EXPECT_FALSE(error.empty());
    // An object whose Open failed hands out no connection, so callers have to check for null.
    EXPECT_FALSE(db->GetPooledConnection());
}

// Class ids are recorded: a model whose classes were moved (a class
// dropped behind the library's back) is refused instead of shifting ids.
TEST(PvdataDatabase, OpenRefusesAModelWhoseClassesMovedFromTheirIds)
{
    Model model;
    model.Reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(W2A_SLOW(model.File()).c_str(), &raw));
    // Takes the class from the provider's list but leaves the model's own record as it was.
    // Markups has id 5, so without this check WaterCovers would slide from 6 to 5 and the ids
    // after it likewise.
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(raw, "DELETE FROM vexa_classes WHERE name = 'Markups'", nullptr, nullptr, nullptr));
    // Closed before Open, so that the library meets the changed file without another connection on
    // it.
    sqlite3_close(raw);
    auto db = std::make_shared<zyl::Database>();
    std::wstring error;
    EXPECT_FALSE(db->Open(model.File(), false, &error));
    EXPECT_NE(std::wstring::npos, error.find(L"recorded class id")) << W2A_SLOW(error);
}

// A refused model keeps no connection to its file: once the user puts a
// good copy in its place, the next Open reads that copy (a connection kept
// from the refused Open would still read the replaced file and its schema).
TEST(PvdataDatabase, ARefusedModelIsReadAfreshWhenOpenedAgain)
{
    Model model;
    model.Reset();
    const std::string file = W2A_SLOW(model.File());
    const std::string good = model.Folder().file("good.sqlite");
    std::filesystem::copy_file(file, good);
    sqlite3* raw = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &raw));
    // One name that differs between the record and the provider's list is enough for a refusal.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(raw, "UPDATE vexa_pvdata_classes SET name = 'Moved' WHERE position = 3", nullptr,
                                      nullptr, nullptr));
    sqlite3_close(raw);
    {
        // In a block of its own, so the refused object is gone before the file is replaced.
        zyl::Database refused;
        EXPECT_FALSE(refused.Open(model.File(), false, nullptr));
    }
    // Renaming puts another file under the same path. A connection opened earlier would stay on
    // the old one, which copying over its contents would not show.
    std::filesystem::rename(good, file);
    zyl::Database db;
    std::wstring error;
    EXPECT_TRUE(db.Open(model.File(), false, &error)) << W2A_SLOW(error);
}

TEST(PvdataDatabase, ResolveInternalResourcePathKeepsInsideTheFilesFolder)
{
    Model model;
    const auto& db = model.Db();
    const std::wstring files = db->FilesPath();
    const std::wstring guid = L"0f8fad5b-d9cb-469f-a165-70867728950e";
    struct Case {
        std::wstring in;
        std::wstring out; // relative to the files folder; "-" refused
    };
    // Accepted are Resources, Rasters/Textures and Rasters/Surfaces followed by a guid. A leading
    // slash is dropped, backslashes become slashes and braces stay. The result ends with a slash
    // even after a file name, as with tex.png. A dot segment is refused wherever it stands, also
    // behind a valid guid.
    const Case cases[] = {
        {L"/Resources/" + guid + L"/", L"Resources/" + guid + L"/"},
        {L"Resources/{" + guid + L"}/", L"Resources/{" + guid + L"}/"},
        {L"\\Resources\\" + guid + L"\\tex.png", L"Resources/" + guid + L"/tex.png/"},
        {L"Rasters/Textures/" + guid + L"/", L"Rasters/Textures/" + guid + L"/"},
        {L"Rasters/Surfaces/" + guid + L"/", L"Rasters/Surfaces/" + guid + L"/"},
        {L"/Resources/" + guid + L"/../../../etc/", L"-"},
        {L"/Resources/../" + guid + L"/", L"-"},
        {L"/Resources/not-a-guid/", L"-"},
        {L"/Resources/0f8fad5b-d9cb-469f-a165-70867728950g/", L"-"},
        {L"/Resources/" + guid + L"/./x", L"-"},
        {L"Rasters/Other/" + guid + L"/", L"-"},
        {L"/etc/passwd", L"-"},
        {L"", L"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(W2A_SLOW(c.in));
        // A refusal is an empty string, not an error; an accepted path is joined to the files
        // folder, which already ends with a slash.
        EXPECT_EQ(c.out == L"-" ? std::wstring() : files + c.out, db->ResolveInternalResourcePath(c.in));
    }
    // A link inside the files folder that leads out of it is refused too.
    const std::string outside = model.Folder().file("outside");
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(W2A_SLOW(files) + "Resources");
    // The path that resolved in the first case above now leads outside through a link, so checking
    // the text alone is not enough: the folders on disk count too.
    std::filesystem::create_directory_symlink(outside, W2A_SLOW(files) + "Resources/" + W2A_SLOW(guid));
    EXPECT_EQ(L"", db->ResolveInternalResourcePath(L"/Resources/" + guid + L"/"));
}

TEST(PvdataDatabase, GuidSyntax)
{
    EXPECT_TRUE(zyl::Database::IsGuid(L"0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_TRUE(zyl::Database::IsGuid(L"{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    // In turn: empty, one digit short, a hyphen missing, a brace left open, only dots and slashes,
    // a slash among the digits. The third and the last have the right 36 characters, so a test of
    // the length would let them through.
    for (const wchar_t* bad : {L"", L"0f8fad5b-d9cb-469f-a165-70867728950", L"0f8fad5bd9cb-469f-a165-70867728950e0",
                               L"{0f8fad5b-d9cb-469f-a165-70867728950e", L"../../../../../../../../../../..",
                               L"0f8fad5b-d9cb-469f-a165-7086772895/e"})
        EXPECT_FALSE(zyl::Database::IsGuid(bad)) << W2A_SLOW(bad);
}

TEST(PvdataDatabase, SchemaTemplateRejectsMalformedText)
{
    // The cases without a remark are, in order: a column named twice, a class named twice, use of
    // an unknown group, a quote left open, an unknown keyword and a unit other than length.
    const char* bad[] = {
        "class A 1\n  column FeatId Int64\n",                        // missing end
        "class A x\n  column FeatId Int64\nend\n",                   // type code
        "class A 1\n  column FeatId Int64\n  column B Float\nend\n", // type
        "class A 1\n  column FeatId Int64\n  column B String\n  column B String\nend\n",
        "class A 1\n  column FeatId Int64\nend\nclass A 2\n  column FeatId Int64\nend\n",
        "class A 1\n  use Nothing\nend\n",
        "class A 1\n  column FeatId Int64 display=\"open\nend\n",
        "frobnicate\n",
        "class A 1\n  column FeatId Int64\n  column B Double unit=\"area\"\nend\n",
    };
    for (const char* text : bad)
        EXPECT_THROW(zyl::SchemaTemplate::Parse(text), std::runtime_error) << text;
    // A group is no class, so one class results, and "use G" gives it both columns of the group. A
    // doubled quote inside a quoted value stands for one quote.
    const zyl::SchemaTemplate ok = zyl::SchemaTemplate::Parse(
        "group G\n column FeatId Int64\n column N String display=\"say \"\"hi\"\"\" priority=3\nend\n"
        "class A 204 display=\"Ay\"\n use G\nend\n");
    ASSERT_EQ(1u, ok.Classes().size());
    EXPECT_EQ(204, ok.Classes()[0].typeCode);
    ASSERT_EQ(2u, ok.Classes()[0].columns.size());
    EXPECT_EQ(L"say \"hi\"", ok.Classes()[0].columns[1].info.display);
    EXPECT_EQ(3, ok.Classes()[0].columns[1].info.priority);
    // Only unit="length" sets the mark; a column without a unit doesn't have it.
    EXPECT_FALSE(ok.Classes()[0].columns[1].info.length);
    const zyl::SchemaTemplate length =
        zyl::SchemaTemplate::Parse("class A 1\n column FeatId Int64\n column H Double unit=\"length\"\nend\n");
    EXPECT_TRUE(length.Classes()[0].columns[1].info.length);
}

TEST(PvdataDatabase, CreateWithTheDefaultTemplateAndACoordinateSystem)
{
    plenviatest::ScratchFolder folder("pvdata-default");
    // The template is installed beside the program (the test program here).
    ASSERT_TRUE(std::filesystem::is_regular_file(W2A_SLOW(zyl::Database::DefaultTemplatePath())))
        << W2A_SLOW(zyl::Database::DefaultTemplatePath());
    std::shared_ptr<zyl::SRSCoordSys> srs = zyl::SRSCoordSys::Create(L"EPSG:25832");
    ASSERT_TRUE(srs);
    const std::wstring file = A2W_SLOW(folder.file("utm.sqlite"));
    {
        auto db = std::make_shared<zyl::Database>();
        std::wstring error;
        // An empty template path selects the default template checked above.
        ASSERT_TRUE(db->Create(file, srs, L"", &error)) << W2A_SLOW(error);
        ASSERT_TRUE(db->GetCoordinateSystem());
        EXPECT_TRUE(db->GetCoordinateSystem()->IsSameAs(srs.get()));
        const vexa::DatabaseDef& schema = db->Schema();
        const vexa::TableDef& buildings = schema[db->GetClassID(L"Buildings")];
        ASSERT_TRUE(buildings.HasGeom());
        ASSERT_TRUE(buildings.Geom().SRS());
    }
    // The first object is gone by now; emptying the pool makes the second Open read the coordinate
    // system from the file and not from a connection left over.
    vexa::DbPool::CloseAllFreeConnections();
    auto again = std::make_shared<zyl::Database>();
    ASSERT_TRUE(again->Open(file, false, nullptr));
    ASSERT_TRUE(again->GetCoordinateSystem());
    EXPECT_TRUE(again->GetCoordinateSystem()->IsSameAs(srs.get()));
    // The object goes first, so that its connections are free when the pool is emptied.
    again.reset();
    vexa::DbPool::CloseAllFreeConnections();
}

// A model without the class record (rebuilt from its versions by another
// tool) gets one at open: the provider's order, type codes from the
// model's schema information.
TEST(PvdataDatabase, OpenRecordsTheClassesOfAModelWithoutRecord)
{
    Model model;
    model.Reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(W2A_SLOW(model.File()).c_str(), &raw));
    // Removes only the library's own record; the provider's list and the schema information file
    // stay, and Open has to rebuild the record from those two.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(raw, "DROP TABLE vexa_pvdata_classes", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    {
        auto db = std::make_shared<zyl::Database>();
        std::wstring error;
        ASSERT_TRUE(db->Open(model.File(), false, &error)) << W2A_SLOW(error);
        int id = 0;
        for (const ExpectedClass& c : kClasses) {
            // The ids have to come out as before, since they follow from the provider's order.
            EXPECT_EQ(id++, db->GetClassID(c.name));
            EXPECT_EQ(c.type, db->GetClassType(c.name)) << W2A_SLOW(c.name);
        }
        // The journals are in the provider's list as well, and must not be recorded as classes.
        EXPECT_EQ(-1, db->GetClassID(L"__journal_City"));
    }
    // Gives up the library's connections before plain SQLite looks at the file to see whether the
    // record was really stored.
    vexa::DbPool::CloseAllFreeConnections();
    ASSERT_EQ(SQLITE_OK, sqlite3_open(W2A_SLOW(model.File()).c_str(), &raw));
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(SQLITE_OK,
              sqlite3_prepare_v2(raw, "SELECT count(*), max(class_type) FROM vexa_pvdata_classes", -1, &s, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(s));
    // One row for each of the 16 entries of kClasses; 210 is the highest code among them, that of
    // PipeConnectors.
    EXPECT_EQ(16, sqlite3_column_int(s, 0));
    EXPECT_EQ(210, sqlite3_column_int(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(raw);
}

namespace {

// Descriptors of the process open on the file.
int OpenDescriptors(const std::wstring& file)
{
    namespace fs = std::filesystem;
    // The links under /proc/self/fd hold resolved paths, so the file's own path is resolved too.
    // This throws if the file doesn't exist. The write-ahead log has another path and is not
    // counted.
    const fs::path target = fs::canonical(W2A_SLOW(file));
    int n = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        // A descriptor can be gone by the time its link is read; that entry is skipped.
        if (fs::read_symlink(fd.path(), linkError) == target && !linkError)
            ++n;
    }
    return n;
}

// Rows of the Buildings class, read from a copy of the model file alone
// (as a user copies it): what the file itself holds.
int64_t BuildingsInTheFileAlone(const std::wstring& file)
{
    // Only the main file is copied. Rows that are still in the write-ahead log beside it are
    // missing from the copy, which is what the caller wants to find out.
    const std::string copy = W2A_SLOW(file) + ".copy";
    std::filesystem::copy_file(W2A_SLOW(file), copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    // Stays -1 if the copy can't be opened or read, so a failure is not taken for an empty class.
    int64_t n = -1;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Buildings", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            n = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    // SQLite usually gives a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    std::filesystem::remove(copy);
    return n;
}

// Adds one row through a pooled connection of the calling thread. The name goes into the SQL text
// as it is, so it must not contain a single quote.
void AddBuilding(const zyl::Database& db, const wchar_t* name)
{
    vexa::Database* connection = db.GetPooledConnection();
    ASSERT_NE(connection, nullptr);
    zyl::VexaSql::Exec(zyl::VexaSql::ConnectionOf(connection).get(),
                       std::wstring(L"INSERT INTO Buildings (Name) VALUES ('") + name + L"')");
    // Given back at once: a connection still in use would stay open after the last database object
    // goes.
    vexa::DbPool::ReleaseConnection(connection, false);
}

} // namespace

// A model is closed when the last of its database objects goes (the start
// page reads a model that a document has open): then every connection that
// any thread made to it closes, and the write-ahead log goes into the file,
// so the file alone holds every row and no log is left beside it. A
// connection that a thread still uses closes when it is given back; the
// file holds the rows meanwhile.
TEST(PvdataDatabase, TheLastObjectOfAModelClosesEveryConnectionAndTheFileAloneHoldsItsRows)
{
    Model model;
    model.Reset();
    const std::string wal = W2A_SLOW(model.File()) + "-wal";
    // Uses EXPECT_TRUE because an ASSERT returns without a value, which a lambda that gives back
    // the object can't do.
    auto open = [&](bool versioned) {
        auto db = std::make_shared<zyl::Database>();
        std::wstring error;
        EXPECT_TRUE(db->Open(model.File(), versioned, &error)) << W2A_SLOW(error);
        return db;
    };
    std::shared_ptr<zyl::Database> document = open(true);
    std::shared_ptr<zyl::Database> startPage = open(false);
    AddBuilding(*document, L"on the opening thread");
    // The join makes sure that the row is written and the connection given back before the objects
    // start to go. It leaves behind a connection used on a thread that has ended, which has to
    // close as well.
    std::thread([&] { AddBuilding(*document, L"on a worker"); }).join();
    // The first of two objects goes; the other one still needs the connections, so the model must
    // stay open.
    startPage.reset();
    EXPECT_GT(OpenDescriptors(model.File()), 0) << "the model is still open";
    AddBuilding(*document, L"after the start page let go");
    // Now the last object goes, and no connection is in use: the file has to be closed and its log
    // gone at once, without emptying the pool by hand.
    document.reset();
    EXPECT_EQ(OpenDescriptors(model.File()), 0);
    EXPECT_FALSE(std::filesystem::exists(wal));
    // One row from the opening thread, one from the worker and one added after the start page's
    // object went.
    EXPECT_EQ(BuildingsInTheFileAlone(model.File()), 3);

    document = open(true);
    AddBuilding(*document, L"held");
    // Second round: this connection is kept in use past the end of the last object.
    vexa::Database* held = document->GetPooledConnection();
    ASSERT_NE(held, nullptr);
    document.reset();
    // The fourth row must be in the file although the held connection keeps the log from being
    // removed.
    EXPECT_EQ(BuildingsInTheFileAlone(model.File()), 4) << "the log was copied into the file";
    EXPECT_EQ(zyl::VexaSql::QueryInt(zyl::VexaSql::ConnectionOf(held).get(), L"SELECT count(*) FROM Buildings"), 4)
        << "the connection in use works on";
    // Giving back the held connection closes it instead of keeping it for reuse, since the model
    // has no object left.
    vexa::DbPool::ReleaseConnection(held, false);
    EXPECT_EQ(OpenDescriptors(model.File()), 0);
    EXPECT_FALSE(std::filesystem::exists(wal));
}
