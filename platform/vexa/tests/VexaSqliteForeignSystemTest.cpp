// SQLite files that GDAL and SpatiaLite wrote, read through "Tesmo.SQLite":
// each geometry column is linked to a spatial context that carries the
// coordinate system of its srid, the context has the name the OGR-served
// provider gives the same system, and reading changes no byte of the file.

#include "ProviderTestUtil.h"
#include "RunProgram.h"

#include "VexaClassCollection.h"
#include "VexaClassDefinition.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaIDescribeSchema.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISpatialContextReader.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <map>

using namespace vexatest;

namespace {

// What the provider says of the class "sites": its geometry's context and
// that context's system.
struct SiteSystem {
    std::wstring association;
    std::wstring contextName;
    std::wstring wkt;
    int contexts = 0;
};

std::string ReadAll(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the folder with its bytes (SQLite's "-journal", "-wal" and
// "-shm" side files included when there are any).
std::map<std::string, std::string> Snapshot(std::filesystem::path const& folder)
{
    std::map<std::string, std::string> out;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            out[entry.path().filename().string()] = ReadAll(entry.path());
    return out;
}

SiteSystem Read(wchar_t const* provider, std::wstring const& connection)
{
    SiteSystem out;
    VexaPtr<VexaIConnection> c = NewConnection(provider, connection);
    EXPECT_EQ(c->Open(), VexaConnectionState_Open);
    VexaPtr<VexaIDescribeSchema> describe(
        dynamic_cast<VexaIDescribeSchema*>(c->CreateCommand(VexaCommandType_DescribeSchema)));
    VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
    for (int s = 0; s < schemas->GetCount(); ++s) {
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(s));
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        VexaPtr<VexaClassDefinition> sites(classes->FindItem(L"sites"));
        if (!sites || sites->GetClassType() != VexaClassType_FeatureClass)
            continue;
        VexaPtr<VexaGeometricPropertyDefinition> g(static_cast<VexaFeatureClass*>(sites.get())->GetGeometryProperty());
        if (g && g->GetSpatialContextAssociation())
            out.association = g->GetSpatialContextAssociation();
    }
    VexaPtr<VexaIGetSpatialContexts> get(
        dynamic_cast<VexaIGetSpatialContexts*>(c->CreateCommand(VexaCommandType_GetSpatialContexts)));
    VexaPtr<VexaISpatialContextReader> reader(get->Execute());
    while (reader->ReadNext()) {
        ++out.contexts;
        if (out.association == reader->GetName()) {
            out.contextName = reader->GetName();
            out.wkt = reader->GetCoordinateSystemWkt() ? reader->GetCoordinateSystemWkt() : L"";
        }
    }
    reader->Close();
    c->Close();
    return out;
}

} // namespace

TEST(SqliteForeignSystem, GeometryColumnsOfOtherWritersCarryTheirSridsSystem)
{
    if (!plenviatest::HaveProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr is needed";
    struct Case {
        char const* label;
        bool spatiaLite;
        // Turns GDAL's file into the variant (null: as GDAL wrote it).
        char const* sql;
    } const cases[] = {
        {"SpatiaLite", true, nullptr},
        {"GDAL's SQLite dialect", false, nullptr},
        // Older SpatiaLite files name the WKT column "srs_wkt".
        {"srs_wkt column", false, "ALTER TABLE spatial_ref_sys RENAME COLUMN srtext TO srs_wkt"},
        // Rows that give only the authority code, or a WKT that does not
        // read beside it.
        {"code without WKT", false, "UPDATE spatial_ref_sys SET srtext = NULL"},
        {"code with a broken WKT", false, "UPDATE spatial_ref_sys SET srtext = 'PROJCS[\"broken'"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        std::filesystem::path const source = dir.Path() / "input" / "sites.geojson";
        std::filesystem::create_directories(source.parent_path());
        std::ofstream(source) << "{\"type\":\"FeatureCollection\",\"features\":["
                                 "{\"type\":\"Feature\",\"properties\":{\"name\":\"north\"},\"geometry\":"
                                 "{\"type\":\"Polygon\",\"coordinates\":[[[500000,5400000],[500010,5400000],"
                                 "[500010,5400010],[500000,5400010],[500000,5400000]]]}}]}";
        std::filesystem::path const folder = dir.Path() / "data";
        std::filesystem::create_directories(folder);
        std::string const file = (folder / "sites.sqlite").string();
        std::vector<std::string> args = {"ogr2ogr", "-f", "SQLite", "-a_srs", "EPSG:32632", "-nln", "sites"};
        if (c.spatiaLite)
            args.insert(args.end(), {"-dsco", "SPATIALITE=YES"});
        args.insert(args.end(), {file, source.string()});
        ASSERT_EQ(0, plenviatest::RunProgram(args));
        if (c.sql) {
            ASSERT_TRUE(SqliteExec(file, c.sql));
        }

        std::map<std::string, std::string> const before = Snapshot(folder);
        // A writable connection: reading alone must still write nothing.
        SiteSystem const sqlite = Read(L"Tesmo.SQLite", L"File=\"" + dir.File("data/sites.sqlite") + L"\"");
        EXPECT_EQ(before, Snapshot(folder)) << "the file changed while it was read";

        ASSERT_FALSE(sqlite.association.empty());
        EXPECT_EQ(sqlite.association, sqlite.contextName) << "no context of that name";
        EXPECT_NE(sqlite.wkt.find(L"UTM zone 32N"), std::wstring::npos) << Narrow(sqlite.wkt);
        // Only the system in use: SpatiaLite's table holds thousands.
        EXPECT_EQ(sqlite.contexts, 1);

        // The OGR-served provider names the same system the same way.
        if (!c.sql) {
            SiteSystem const ogr = Read(L"Tesmo.OGR", L"DataSource=\"" + dir.File("data/sites.sqlite") + L"\"");
            EXPECT_EQ(sqlite.association, ogr.association);
        }
    }
}

TEST(SqliteForeignSystem, AColumnWithoutAKnownSystemHasNoContext)
{
    // A srid that spatial_ref_sys does not list, and one whose row names no
    // system (SpatiaLite's "Undefined"): the column stays without context
    // and the file still reads.
    TempDir dir;
    std::string const file = (dir.Path() / "bare.sqlite").string();
    ASSERT_TRUE(SqliteExec(file,
                           "CREATE TABLE geometry_columns (f_table_name VARCHAR, f_geometry_column VARCHAR, "
                           "geometry_type INTEGER, coord_dimension INTEGER, srid INTEGER, geometry_format VARCHAR);"
                           "CREATE TABLE spatial_ref_sys (srid INTEGER UNIQUE, auth_name TEXT, auth_srid TEXT, "
                           "srtext TEXT);"
                           "INSERT INTO spatial_ref_sys VALUES (-1, 'NONE', '-1', 'Undefined');"
                           "CREATE TABLE sites (ogc_fid INTEGER PRIMARY KEY, GEOMETRY BLOB);"
                           "CREATE TABLE others (ogc_fid INTEGER PRIMARY KEY, GEOMETRY BLOB);"
                           "INSERT INTO geometry_columns VALUES ('sites', 'GEOMETRY', 3, 2, 4711, 'WKB');"
                           "INSERT INTO geometry_columns VALUES ('others', 'GEOMETRY', 3, 2, -1, 'WKB');"));
    SiteSystem const read = Read(L"Tesmo.SQLite", L"File=\"" + dir.File("bare.sqlite") + L"\"");
    EXPECT_TRUE(read.association.empty()) << Narrow(read.association);
    EXPECT_EQ(read.contexts, 0);
}
