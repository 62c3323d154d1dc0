// Files that other tools wrote (GDAL's ogr2ogr and the sqlite3 shell), read
// through both backends and the pool: real numbers keep their value, reading
// changes no byte of the user's file, names with dots, damaged files report
// an error instead of short data, SpatiaLite geometry, tables without
// geometry and with m.

#include "ThirdPartyFiles.h"

#include "ColumnDef.h"
#include "DatabaseDef.h"
#include "DatabaseOgr.h"
#include "DatabaseVexa.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "MakeConnectionString.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <cstdio>
#include <functional>
#include <memory>

using namespace thirdparty;
using vexa::ColumnDef;
using vexa::Database;
using vexa::DatabaseOgr;
using vexa::DatabaseVexa;
using vexa::Row;
using vexa::Table;

namespace {

class ThirdParty : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HasTool("ogr2ogr") || !HasTool("sqlite3"))
            GTEST_SKIP() << "ogr2ogr and sqlite3 are needed";
        source = dir.file("roads.geojson");
    }

    // Reads every row of every table (all columns through the row), and
    // returns the number of rows read.
    static int ReadEverything(Database& db)
    {
        int rows = 0;
        for (int t = 0; t < db.Count(); ++t) {
            Table& table = db[t];
            table.Query();
            while (Row const* row = table.Next()) {
                for (int c = 0; c < table.Def().ColumnCount(); ++c)
                    (void)(*row)[c];
                ++rows;
            }
            table.EndQuery();
        }
        return rows;
    }

    plenviatest::ScratchFolder dir{"vexawrap-thirdparty"};
    std::string source;
};

} // namespace

// GDAL declares real fields FLOAT; SQLite's affinity makes them 8-byte
// reals, so they read back exactly.
TEST_F(ThirdParty, FloatColumnsOfGdalSqliteFilesReadAsDoubles)
{
    WriteGeoJson(source, 5, false);
    std::string const file = dir.file("roads.sqlite");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f SQLite"));
    DatabaseVexa db;
    ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", true, true));
    ASSERT_STREQ(db.ProviderName(), L"Tesmo.SQLite");
    Table* roads = db[L"roads"];
    ASSERT_TRUE(roads);
    int const dist = roads->Def().IndexOf(L"dist");
    ASSERT_GE(dist, 0);
    EXPECT_EQ(roads->Def()[dist].Type(), ColumnDef::Double);
    int k = 0;
    roads->Query();
    while (Row const* row = roads->Next()) {
        EXPECT_EQ((*row)[dist].AsReal(), RealOf(k)) << "row " << k;
        ++k;
    }
    EXPECT_EQ(k, 5);
}

namespace {

struct FormatCase {
    char const* name;
    char const* file;
    char const* options; // ogr2ogr options; null: made with the sqlite3 shell
};

FormatCase const kFormats[] = {
    {"GDAL SQLite", "roads.sqlite", "-f SQLite"}, {"SpatiaLite", "roads.sqlite", "-f SQLite -dsco SPATIALITE=YES"},
    {"GeoPackage", "roads.gpkg", "-f GPKG"},      {"shape file", "roads.shp", "-f \"ESRI Shapefile\""},
    {"sqlite3 shell", "roads.db", nullptr},
};

// Makes the file of a format case in folder; false when the tool fails.
bool MakeFormat(FormatCase const& c, std::string const& folder, std::string const& geojson)
{
    std::string const file = folder + "/" + c.file;
    if (c.options)
        return Ogr2Ogr(file, geojson, c.options);
    return Run("sqlite3 " + ShellQuote(file) +
               " \"CREATE TABLE roads (id INTEGER PRIMARY KEY, name TEXT, dist REAL);"
               " INSERT INTO roads (name, dist) VALUES ('a', 0.5), ('b', 1.5);\"");
}

} // namespace

// Opening and reading a user's file through the pool, and through either
// backend asked for update, leaves every byte (and the set of files) as it
// was: nothing is opened for update before a write, and WAL mode is not
// switched on.
TEST_F(ThirdParty, ReadingLeavesEveryFormatUnchanged)
{
    WriteGeoJson(source, 20, false, true);
    for (auto const& c : kFormats) {
        SCOPED_TRACE(c.name);
        plenviatest::ScratchFolder folder("vexawrap-format");
        ASSERT_TRUE(MakeFormat(c, folder.path(), source));
        std::wstring const file = Wide(folder.file(c.file));
        auto const before = Snapshot(folder.path());
        {
            vexa::DbHandle db(vexa::DbPool::GetConnection(file.c_str()));
            ASSERT_TRUE(!!db);
            EXPECT_GT(ReadEverything(*db), 0);
        }
        vexa::DbPool::CloseAllFreeConnections();
        EXPECT_TRUE(Snapshot(folder.path()) == before) << "after the pool";
        {
            DatabaseOgr ogr;
            ASSERT_TRUE(ogr.Connect(file.c_str(), L"", L"", false, true));
            EXPECT_GT(ReadEverything(ogr), 0);
        }
        EXPECT_TRUE(Snapshot(folder.path()) == before) << "after the OGR backend";
        if (std::string(c.file).find(".shp") == std::string::npos &&
            std::string(c.file).find(".gpkg") == std::string::npos) {
            // (Whether the Vexa backend reads the format is tested apart.)
            DatabaseVexa vexa;
            if (vexa.Connect(file.c_str(), L"", L"", false, true))
                ReadEverything(vexa);
            vexa.Disconnect();
            EXPECT_TRUE(Snapshot(folder.path()) == before) << "after the Vexa backend";
        }
    }
}

// A data source opened without the read-only flag takes writes: it is
// opened for update at the first one. With the flag it refuses them.
TEST_F(ThirdParty, OgrBackendOpensForUpdateAtTheFirstWrite)
{
    WriteGeoJson(source, 3, false);
    std::string const file = dir.file("roads.gpkg");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f GPKG"));
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        DatabaseOgr db;
        ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", readOnly, true));
        Table* roads = db[L"roads"];
        ASSERT_TRUE(roads);
        int64_t const before = roads->GetRowCount(nullptr, true);
        Row row(&roads->Def());
        row[roads->Def().IndexOf(L"name")].Reset(L"new", true);
        int64_t id = 0;
        EXPECT_EQ(roads->Insert(row, &id, true), !readOnly);
        EXPECT_EQ(roads->GetRowCount(nullptr, true), before + (readOnly ? 0 : 1));
        if (!readOnly) {
            Row const* back = roads->Query(id);
            ASSERT_TRUE(back);
            EXPECT_STREQ((*back)[roads->Def().IndexOf(L"name")].AsString(), L"new");
        }
    }
}

// The read-only flag of Connect reaches the SQLite provider: writes are
// refused and the file stays as it was; without it they go through.
TEST_F(ThirdParty, ReadOnlyFlagReachesTheSqliteProvider)
{
    EXPECT_EQ(vexa::MakeConnectionString(L"Tesmo.SQLite", L"/x/a.sqlite", true),
              L"File=\"/x/a.sqlite\";UseVexaMetadata=TRUE;ReadOnly=TRUE");
    EXPECT_EQ(vexa::MakeConnectionString(L"Tesmo.SQLite", L"/x/a.sqlite", false),
              vexa::MakeConnectionString(L"Tesmo.SQLite", L"/x/a.sqlite"));
    WriteGeoJson(source, 3, false);
    std::string const file = dir.file("roads.sqlite");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f SQLite"));
    auto const before = Snapshot(dir.path());
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        DatabaseVexa db;
        ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", readOnly, true));
        Table* roads = db[L"roads"];
        ASSERT_TRUE(roads);
        Row row(&roads->Def());
        row[roads->Def().IndexOf(L"name")].Reset(L"new", true);
        int64_t id = 0;
        EXPECT_EQ(roads->Insert(row, &id, true), !readOnly);
        db.Disconnect();
        if (readOnly)
            EXPECT_TRUE(Snapshot(dir.path()) == before);
    }
}

// WAL mode belongs to the model databases this system creates.
TEST_F(ThirdParty, ModelDatabasesAreCreatedInWalMode)
{
    std::string const file = dir.file("model.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(Wide(file).c_str(), nullptr));
    std::string const bytes = ReadAll(file);
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_EQ(bytes[19], 2);
}

// A column name with a dot is one name: the table reads and writes it.
TEST_F(ThirdParty, ColumnNamesWithDotsAreWholeNames)
{
    WriteGeoJson(source, 4, true);
    std::string const file = dir.file("roads.sqlite");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f SQLite"));
    DatabaseVexa db;
    ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", false, true));
    Table* roads = db[L"roads"];
    ASSERT_TRUE(roads);
    int const dotted = roads->Def().IndexOf(L"dist.m");
    ASSERT_GE(dotted, 0);
    int k = 0;
    try {
        roads->Query();
        while (Row const* row = roads->Next()) {
            EXPECT_EQ((*row)[dotted].AsReal(), RealOf(k));
            ++k;
        }
    } catch (...) {
        ADD_FAILURE() << "the query threw";
    }
    EXPECT_EQ(k, 4);

    Row row(&roads->Def());
    row[dotted].Reset(42.5);
    int64_t id = 0;
    ASSERT_TRUE(roads->Insert(row, &id, true));
    Row const* back = roads->Query(id);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[dotted].AsReal(), 42.5);
}

namespace {

// Rows read until the end or an error; counts rows without geometry.
struct Walk {
    int rows = 0;
    int withoutGeometry = 0;
    bool failed = false;
};

Walk WalkTable(Table& table)
{
    Walk w;
    table.Query();
    while (Row const* row = table.Next()) {
        ++w.rows;
        if (!row->Geom())
            ++w.withoutGeometry;
    }
    w.failed = table.Failed();
    table.EndQuery();
    return w;
}

void Truncate(std::string const& file, double share)
{
    auto const size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, static_cast<uintmax_t>(size * share));
}

} // namespace

// A shape file cut short: the rows that can be read come with their
// geometry, and the walk ends with an error instead of null geometries.
TEST_F(ThirdParty, TruncatedShapeFileReportsAnErrorInsteadOfNullGeometry)
{
    WriteGeoJson(source, 100, false);
    std::string const file = dir.file("roads.shp");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f \"ESRI Shapefile\""));
    Truncate(file, 0.5);
    {
        DatabaseOgr db;
        ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", true, true));
        Walk const w = WalkTable(db[0]);
        EXPECT_EQ(w.withoutGeometry, 0);
        EXPECT_LT(w.rows, 100);
        EXPECT_TRUE(w.failed);
    }
    {
        vexa::DbHandle db(vexa::DbPool::GetConnection(Wide(file).c_str()));
        ASSERT_TRUE(!!db);
        ASSERT_EQ(db->Count(), 1);
        Walk const w = WalkTable((*db)[0]);
        EXPECT_EQ(w.withoutGeometry, 0);
        EXPECT_LT(w.rows, 100);
        EXPECT_TRUE(w.failed);
    }
    vexa::DbPool::CloseAllFreeConnections();
}

// A GeoPackage with a damaged page of the feature table: the walk ends
// with an error, through the OGR backend and the OGR provider alike.
TEST_F(ThirdParty, DamagedGeoPackageReportsAnErrorInsteadOfAnEnd)
{
    WriteGeoJson(source, 100, false);
    std::string const file = dir.file("roads.gpkg");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f GPKG -lco SPATIAL_INDEX=NO"));
    // Overwrite a leaf page of the feature table in the middle.
    std::string const pages = dir.file("pages.txt");
    ASSERT_TRUE(RunInto("sqlite3 " + ShellQuote(file) +
                            " \"SELECT pageno FROM dbstat WHERE name = 'roads' AND pagetype = 'leaf' ORDER BY pageno\"",
                        pages));
    std::vector<long> leaves;
    {
        std::ifstream in(pages);
        for (long p; in >> p;)
            leaves.push_back(p);
    }
    ASSERT_GE(leaves.size(), 3u);
    long const page = leaves[leaves.size() / 2];
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((page - 1) * 4096);
        std::string const junk(4096, '\xff');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    {
        DatabaseOgr db;
        ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", true, true));
        Walk const w = WalkTable(*db[L"roads"]);
        EXPECT_LT(w.rows, 100);
        EXPECT_TRUE(w.failed);
    }
    {
        DatabaseVexa db;
        std::wstring const text = L"File=\"" + Wide(file) + L"\"";
        ASSERT_TRUE(db.Connect(text.c_str(), L"Tesmo.OGR", L"", true, true));
        Table* roads = db[L"roads"];
        ASSERT_TRUE(roads);
        Walk const w = WalkTable(*roads);
        EXPECT_LT(w.rows, 100);
        EXPECT_TRUE(w.failed);
    }
}

// A shape file whose attribute table cannot be read opens (its geometry is
// there) with a warning that names the attribute file.
TEST_F(ThirdParty, ShapeFileWithUnreadableAttributesOpensWithAWarning)
{
    WriteGeoJson(source, 10, false);
    std::string const file = dir.file("roads.shp");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f \"ESRI Shapefile\""));
    {
        std::fstream f(dir.file("roads.dbf"), std::ios::in | std::ios::out | std::ios::binary);
        std::string const zeros(32, '\0');
        f.write(zeros.data(), 32);
    }
    for (int route = 0; route < 2; ++route) {
        SCOPED_TRACE(route ? "pool" : "OGR backend");
        testing::internal::CaptureStderr();
        std::unique_ptr<Database> db;
        if (route == 0) {
            db.reset(new DatabaseOgr);
            ASSERT_TRUE(db->Connect(Wide(file).c_str(), L"", L"", true, true));
        } else {
            db.reset(vexa::DbPool::CreateConnection(Wide(file).c_str(), L"", L"", true));
        }
        std::string const err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(db);
        EXPECT_EQ(db->Count(), 1);
        EXPECT_NE(err.find("warning"), std::string::npos) << err;
        EXPECT_NE(err.find("roads.dbf"), std::string::npos) << err;
    }
}

// What the attribute file's header tells, as GDAL reads it: a file of no
// attribute columns is sound and gets no warning; descriptors that are
// garbage (GDAL then reads the features without any of their attributes)
// and a zeroed header say that the attributes could not be read.
TEST_F(ThirdParty, ShapeFileAttributeHeaderWarningsFollowWhatGdalReads)
{
    struct Case {
        char const* what;
        std::function<void(std::fstream&)> damage;
        char const* warning; // null: none
    };
    int const features = 10;
    Case const cases[] = {
        {"no attribute columns",
         [&](std::fstream& f) {
             // A complete file of its own: the 32-byte header, the end mark
             // and one deletion flag per record.
             unsigned char head[32] = {3, 126, 12, 18};
             head[4] = features;
             head[8] = 33;
             head[10] = 1;
             f.write(reinterpret_cast<char const*>(head), 32);
             f.put('\x0d');
             for (int i = 0; i < features; ++i)
                 f.put(' ');
             f.put('\x1a');
         },
         nullptr},
        {"garbage descriptors",
         [](std::fstream& f) {
             std::string junk(3 * 32, '\0');
             for (size_t i = 0; i < junk.size(); ++i)
                 junk[i] = static_cast<char>(i * 53 + 7);
             f.seekp(32);
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         "the attributes could not be read (none of the 3 attribute columns its header declares)"},
        {"zeroed header",
         [](std::fstream& f) {
             std::string const zeros(32, '\0');
             f.write(zeros.data(), 32);
         },
         "the attributes could not be read"},
    };
    WriteGeoJson(source, features, false);
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const file = dir.file("roads-" + std::to_string(n++) + ".shp");
        std::string const dbf = file.substr(0, file.size() - 4) + ".dbf";
        ASSERT_TRUE(Ogr2Ogr(file, source, "-f \"ESRI Shapefile\""));
        {
            std::ios::openmode const mode = c.warning ? std::ios::in | std::ios::out | std::ios::binary
                                                      : std::ios::out | std::ios::trunc | std::ios::binary;
            std::fstream f(dbf, mode);
            c.damage(f);
        }
        testing::internal::CaptureStderr();
        DatabaseOgr db;
        bool const connected = db.Connect(Wide(file).c_str(), L"", L"", true, true);
        std::string const err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(connected);
        ASSERT_EQ(db.Count(), 1);
        EXPECT_EQ(WalkTable(db[0]).rows, features);
        if (!c.warning) {
            EXPECT_EQ(err.find("warning"), std::string::npos) << err;
            continue;
        }
        EXPECT_NE(err.find(dbf + " cannot be read (its header is damaged)"), std::string::npos) << err;
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    }
}

// A zero-length ".sqlite" is no database: it is refused and stays empty.
TEST_F(ThirdParty, ZeroLengthSqliteFileIsRefused)
{
    std::string const file = dir.file("empty.sqlite");
    std::ofstream(file).close();
    DatabaseVexa db;
    EXPECT_FALSE(db.Connect(Wide(file).c_str(), L"", L"", false, true));
    EXPECT_EQ(vexa::DbPool::GetConnection(Wide(file).c_str()), nullptr);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
}

// A layer without geometry (a plain table of a GeoPackage) has no geometry
// column through the OGR backend: its fields follow the id, and they read
// and write in their places.
TEST_F(ThirdParty, OgrLayerWithoutGeometryHasNoGeometryColumn)
{
    std::string const csv = dir.file("notes.csv");
    std::ofstream(csv) << "name,dist\na,0.5\nb,1.5\n";
    std::string const file = dir.file("notes.gpkg");
    ASSERT_TRUE(thirdparty::Run("ogr2ogr -f GPKG -nln notes -oo AUTODETECT_TYPE=YES " + ShellQuote(file) + " " +
                                ShellQuote(csv)));
    DatabaseOgr db;
    ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", false, true));
    Table* notes = db[L"notes"];
    ASSERT_TRUE(notes);
    vexa::TableDef const& def = notes->Def();
    EXPECT_FALSE(def.HasGeom());
    ASSERT_EQ(def.ColumnCount(), 3);
    EXPECT_STREQ(def[1].Name(), L"name");
    EXPECT_STREQ(def[2].Name(), L"dist");
    for (int c = 0; c < def.ColumnCount(); ++c)
        EXPECT_NE(def[c].Type(), ColumnDef::Geometry);
    notes->Query();
    Row const* row = notes->Next();
    ASSERT_TRUE(row);
    EXPECT_STREQ((*row)[1].AsString(), L"a");
    EXPECT_EQ((*row)[2].AsReal(), 0.5);
    Row added(&def);
    added[1].Reset(L"c", true);
    added[2].Reset(2.5);
    int64_t id = 0;
    ASSERT_TRUE(notes->Insert(added, &id, true));
    Row const* back = notes->Query(id);
    ASSERT_TRUE(back);
    EXPECT_STREQ((*back)[1].AsString(), L"c");
    EXPECT_EQ((*back)[2].AsReal(), 2.5);
}

// A GeoPackage opens through the pool's OGR fallback without an error line:
// the extension that the data access layer does not map is no failure.
TEST_F(ThirdParty, PoolOpensGeoPackagesWithoutErrorLines)
{
    WriteGeoJson(source, 3, false);
    std::string const file = dir.file("roads.gpkg");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f GPKG"));
    testing::internal::CaptureStderr();
    {
        vexa::DbHandle db(vexa::DbPool::GetConnection(Wide(file).c_str()));
        EXPECT_TRUE(!!db);
    }
    vexa::DbPool::CloseAllFreeConnections();
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Failed to map file extension"), std::string::npos) << err;
    EXPECT_EQ(err.find("error"), std::string::npos) << err;
    // A file that no backend opens still says why, once.
    std::string const nothing = dir.file("nothing.xyz");
    std::ofstream(nothing) << "not data";
    testing::internal::CaptureStderr();
    EXPECT_EQ(vexa::DbPool::GetConnection(Wide(nothing).c_str()), nullptr);
    std::string const why = testing::internal::GetCapturedStderr();
    size_t const first = why.find("Failed to map file extension");
    EXPECT_NE(first, std::string::npos) << why;
    EXPECT_EQ(why.find("Failed to map file extension", first + 1), std::string::npos) << why;
}

// A model database registers the geometry type of its geometry columns, so
// GDAL (and QGIS) show "Polygon", not "Unknown (any)".
TEST_F(ThirdParty, ModelDatabasesRegisterTheirGeometryType)
{
    std::string const file = dir.file("model.sqlite");
    ASSERT_TRUE(DatabaseVexa::Create(Wide(file).c_str(), nullptr));
    {
        DatabaseVexa db;
        ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", false, true));
        ColumnDef columns[3];
        columns[0].Initialize(L"Id", ColumnDef::Int64, 0, vexa::Value(), nullptr);
        columns[1].Initialize(L"Shape", ColumnDef::Geometry, ColumnDef::GeomSurface, vexa::Value(), nullptr);
        columns[2].Initialize(L"Mixed", ColumnDef::Geometry, ColumnDef::GeomAll, vexa::Value(), nullptr);
        auto* tables = new vexa::TableDef[1];
        tables[0].Initialize(L"Default", L"Parcels", columns, 3, 0, 1, 0);
        vexa::DatabaseDef def;
        def.Initialize(L"Default", tables, 1);
        ASSERT_TRUE(db.SetSchema(def));
    }
    std::string const info = dir.file("info.txt");
    ASSERT_TRUE(RunInto("ogrinfo -ro -so " + ShellQuote(file) + " Parcels", info));
    std::string const text = ReadAll(info);
    EXPECT_NE(text.find("Geometry (Shape): Polygon"), std::string::npos) << text;
    // A column that takes every kind stays "any".
    EXPECT_NE(text.find("Geometry (Mixed): Unknown (any)"), std::string::npos) << text;
}

namespace {

// The VGF bytes of every row's geometry, in reading order.
std::vector<std::vector<unsigned char>> Geometries(Table& table)
{
    std::vector<std::vector<unsigned char>> out;
    table.Query();
    while (Row const* row = table.Next()) {
        auto const* g = static_cast<unsigned char const*>(row->Geom());
        out.emplace_back(g, g + row->GeomLen());
    }
    return out;
}

std::string Wkt(std::vector<unsigned char> const& vgf)
{
    VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(factory->CreateGeometryFromVgf(vgf.data(), static_cast<int>(vgf.size())));
    std::wstring const text = g->GetText();
    return std::string(text.begin(), text.end());
}

} // namespace

// Geometry with m reads the same through the OGR backend as through the
// data access layer's OGR provider: m is kept, not dropped.
TEST_F(ThirdParty, MeasuresAreKeptWhateverTheRoute)
{
    std::string const csv = dir.file("lines.csv");
    std::ofstream(csv) << "WKT,name\n\"LINESTRING M (0 0 5,1 1 6.5)\",a\n\"POINT ZM (1 2 3 4)\",b\n"
                          "\"LINESTRING (0 0,2 2)\",c\n";
    std::string const file = dir.file("lines.gpkg");
    ASSERT_TRUE(
        thirdparty::Run("ogr2ogr -f GPKG -nln lines -nlt GEOMETRY " + ShellQuote(file) + " " + ShellQuote(csv)));
    DatabaseOgr ogr;
    ASSERT_TRUE(ogr.Connect(Wide(file).c_str(), L"", L"", true, true));
    DatabaseVexa provider;
    ASSERT_TRUE(provider.Connect((L"File=\"" + Wide(file) + L"\"").c_str(), L"Tesmo.OGR", L"", true, true));
    ASSERT_TRUE(ogr[L"lines"] && provider[L"lines"]);
    auto const a = Geometries(*ogr[L"lines"]);
    auto const b = Geometries(*provider[L"lines"]);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b) << Wkt(a[0]) << " / " << Wkt(b[0]);
    EXPECT_EQ(Wkt(a[0]), "LINESTRING M (0 0 5, 1 1 6.5)");
    EXPECT_EQ(Wkt(a[1]), "POINT ZM (1 2 3 4)");

    // And it is written back with m.
    DatabaseOgr writable;
    ASSERT_TRUE(writable.Connect(Wide(file).c_str(), L"", L"", false, true));
    Table& lines = *writable[L"lines"];
    Row row(&lines.Def());
    row[1].Reset(a[0].data(), static_cast<int>(a[0].size()), true);
    int64_t id = 0;
    ASSERT_TRUE(lines.Insert(row, &id, true));
    Row const* back = lines.Query(id);
    ASSERT_TRUE(back);
    auto const* g = static_cast<unsigned char const*>(back->Geom());
    EXPECT_EQ(std::vector<unsigned char>(g, g + back->GeomLen()), a[0]);
}

// A SpatiaLite file read through "Tesmo.SQLite": its geometry blobs read as
// the same geometry that OGR reads, its own metadata tables are no classes.
TEST_F(ThirdParty, SpatiaLiteGeometryReadsThroughTheSqliteProvider)
{
    WriteGeoJson(source, 12, false, true);
    std::string const file = dir.file("roads.sqlite");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f SQLite -dsco SPATIALITE=YES"));
    DatabaseVexa db;
    ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", true, true));
    ASSERT_STREQ(db.ProviderName(), L"Tesmo.SQLite");
    std::vector<std::wstring> names;
    for (int i = 0; i < db.Count(); ++i)
        names.push_back(db.Def()[i].Name());
    EXPECT_EQ(names, std::vector<std::wstring>{L"roads"});
    Table* roads = db[L"roads"];
    ASSERT_TRUE(roads);
    ASSERT_TRUE(roads->Def().HasGeom());
    DatabaseOgr ogr;
    ASSERT_TRUE(ogr.Connect(Wide(file).c_str(), L"", L"", true, true));
    auto const viaSqlite = Geometries(*roads);
    EXPECT_FALSE(roads->Failed()) << roads->LastError();
    auto const viaOgr = Geometries(*ogr[L"roads"]);
    ASSERT_EQ(viaSqlite.size(), 12u);
    EXPECT_EQ(viaSqlite, viaOgr);
    EXPECT_EQ(Wkt(viaSqlite[1]), "POLYGON ((1 1, 2 1, 2 2, 1 2, 1 1))");
    EXPECT_TRUE(viaSqlite[9].empty()); // no geometry written for it
    // A box query finds the squares it meets.
    double const box[4] = {2.5, 2.5, 3.5, 3.5};
    roads->Query(box, nullptr);
    int found = 0;
    while (roads->Next())
        ++found;
    EXPECT_FALSE(roads->Failed()) << roads->LastError();
    EXPECT_EQ(found, 2);
}

// A view is no table: it reads, has no invented rowid identity, and a view
// registered with its geometry gives that geometry.
TEST_F(ThirdParty, ViewsReadWithoutAnInventedIdentity)
{
    WriteGeoJson(source, 6, false);
    std::string const file = dir.file("roads.sqlite");
    ASSERT_TRUE(Ogr2Ogr(file, source, "-f SQLite"));
    ASSERT_TRUE(thirdparty::Run("sqlite3 " + ShellQuote(file) +
                                " \"CREATE VIEW big AS SELECT ogc_fid, GEOMETRY, name FROM roads WHERE n > 2;"
                                " INSERT INTO geometry_columns VALUES ('big', 'geometry', 3, 2, NULL, 'WKB');\""));
    DatabaseVexa db;
    ASSERT_TRUE(db.Connect(Wide(file).c_str(), L"", L"", true, true));
    Table* big = db[L"big"];
    ASSERT_TRUE(big);
    EXPECT_EQ(big->Def().IndexOf(L"rowid"), -1);
    EXPECT_TRUE(big->Def().HasGeom());
    auto const g = Geometries(*big);
    EXPECT_FALSE(big->Failed()) << big->LastError();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(Wkt(g[0]), "POLYGON ((3 3, 4 3, 4 4, 3 4, 3 3))");
}

// The pool's read-only flag: both backends refuse writes, the file stays as
// it was, and the read-only connection is pooled apart from a writable one.
TEST_F(ThirdParty, PoolReadOnlyConnectionsRefuseWrites)
{
    WriteGeoJson(source, 3, false);
    for (char const* name : {"roads.sqlite", "roads.gpkg"}) {
        SCOPED_TRACE(name);
        std::string const file = dir.file(name);
        ASSERT_TRUE(
            Ogr2Ogr(file, source, std::string(name).find("gpkg") != std::string::npos ? "-f GPKG" : "-f SQLite"));
        auto const before = Snapshot(dir.path());
        std::wstring const text = Wide(file);
        {
            vexa::DbHandle ro(vexa::DbPool::GetConnection(text.c_str(), nullptr, nullptr, true, true));
            ASSERT_TRUE(!!ro);
            vexa::DbHandle rw(vexa::DbPool::GetConnection(text.c_str(), nullptr, nullptr, true, false));
            ASSERT_TRUE(!!rw);
            EXPECT_NE(static_cast<Database*>(ro), static_cast<Database*>(rw));
            Table* roads = (*ro)[L"roads"];
            ASSERT_TRUE(roads);
            Row row(&roads->Def());
            row[roads->Def().IndexOf(L"name")].Reset(L"new", true);
            EXPECT_FALSE(roads->Insert(row, nullptr, true));
            EXPECT_EQ(roads->GetRowCount(nullptr, true), 3);
        }
        vexa::DbPool::CloseAllFreeConnections();
        EXPECT_TRUE(Snapshot(dir.path()) == before);
    }
}
