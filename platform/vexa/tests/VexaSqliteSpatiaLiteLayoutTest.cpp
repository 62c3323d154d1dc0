// The classes "Tesmo.SQLite" finds in a SpatiaLite file are the layers GDAL
// finds there: SpatiaLite's own tables and views (of the older layouts
// too) are no user classes.

#include <gtest/gtest.h>

#include "ProviderTestUtil.h"
#include "RunProgram.h"
#include "VexaGdal.h"

#include "VexaClassCollection.h"
#include "VexaClassDefinition.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaIDescribeSchema.h"
#include "VexaSchemaTypes.h"

#include <gdal.h>
#include <ogr_api.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace vexatest;

namespace {

// Collects the class names of all schemas the provider describes into one set. Names go in without
// their schema, so a name found in two schemas counts once, and neither order nor repetition can
// affect the later comparison.
std::set<std::wstring> ProviderClasses(std::string const& file)
{
    std::set<std::wstring> names;
    // Each char becomes one wchar_t with no decoding, so the path must be ASCII to arrive
    // unchanged.
    std::wstring const text = L"File=\"" + std::wstring(file.begin(), file.end()) + L"\"";
    VexaPtr<VexaIConnection> c = NewConnection(L"Tesmo.SQLite", text);
    // Non-fatal, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(c->Open(), VexaConnectionState_Open);
    VexaPtr<VexaIDescribeSchema> describe(
        dynamic_cast<VexaIDescribeSchema*>(c->CreateCommand(VexaCommandType_DescribeSchema)));
    VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
    for (int s = 0; s < schemas->GetCount(); ++s) {
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(s));
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        for (int i = 0; i < classes->GetCount(); ++i) {
            VexaPtr<VexaClassDefinition> def(classes->GetItem(i));
            names.insert(def->GetName());
        }
    }
    c->Close();
    return names;
}

// Gives the reference side of the comparison. A file that does not open records a failure and
// yields an empty set.
std::set<std::wstring> GdalLayers(std::string const& file)
{
    // Must come before the open: GDAL can only recognise a file through a driver already
    // registered.
    vexa::RegisterGdalDrivers();
    std::set<std::wstring> names;
    GDALDatasetH ds = GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ds) << file;
    if (!ds)
        return names;
    for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
        // The layer and its name belong to the dataset, so the name is copied before GDALClose
        // frees them.
        std::string const name = OGR_L_GetName(GDALDatasetGetLayer(ds, i));
        names.insert(std::wstring(name.begin(), name.end()));
    }
    GDALClose(ds);
    return names;
}

// The metadata of an early SpatiaLite layout: "geometry_columns" with a
// "type" column, "geometry_columns_auth" and the view "geom_cols_ref_sys",
// none of the tables that later versions added.
char const* const kEarlyLayout =
    "CREATE TABLE spatial_ref_sys (srid INTEGER NOT NULL PRIMARY KEY, auth_name VARCHAR(256) NOT NULL, "
    "auth_srid INTEGER NOT NULL, ref_sys_name VARCHAR(256), proj4text VARCHAR(2048) NOT NULL);"
    "INSERT INTO spatial_ref_sys VALUES (32632, 'epsg', 32632, 'WGS 84 / UTM zone 32N', "
    "'+proj=utm +zone=32 +datum=WGS84 +units=m +no_defs');"
    "CREATE TABLE geometry_columns (f_table_name VARCHAR(256) NOT NULL, f_geometry_column VARCHAR(256) NOT NULL, "
    "type VARCHAR(30) NOT NULL, coord_dimension INTEGER NOT NULL, srid INTEGER, spatial_index_enabled INTEGER "
    "NOT NULL);"
    "CREATE TABLE geometry_columns_auth (f_table_name VARCHAR(256) NOT NULL, f_geometry_column VARCHAR(256) NOT "
    "NULL, read_only INTEGER NOT NULL, hidden INTEGER NOT NULL);"
    "CREATE VIEW geom_cols_ref_sys AS SELECT f_table_name, f_geometry_column, type, coord_dimension, "
    "spatial_ref_sys.srid AS srid, auth_name, auth_srid, ref_sys_name, proj4text FROM geometry_columns, "
    "spatial_ref_sys WHERE geometry_columns.srid = spatial_ref_sys.srid;"
    "CREATE TABLE buildings (PK_UID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, Geometry BLOB);"
    "INSERT INTO geometry_columns VALUES ('buildings', 'Geometry', 'POLYGON', 2, 32632, 0);"
    "INSERT INTO buildings (name) VALUES ('a');";

} // namespace

TEST(SqliteSpatiaLiteLayout, TheClassesAreTheLayersGdalFinds)
{
    TempDir dir;
    struct Case {
        char const* label;
        bool byGdal; // written by ogr2ogr as SpatiaLite; else the early layout by hand
    } const cases[] = {
        {"SpatiaLite as GDAL writes it", true},
        {"an early SpatiaLite layout", false},
    };
    // Counted up before a case can be skipped: the early layout is file1.sqlite whether or not
    // file0.sqlite was written.
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        std::string const file = (dir.Path() / ("file" + std::to_string(n++) + ".sqlite")).string();
        if (c.byGdal) {
            // Drops just this case. GTEST_SKIP would leave the whole test and the early layout
            // with it.
            if (!plenviatest::HaveProgram("ogr2ogr"))
                continue;
            std::filesystem::path const source = dir.Path() / "buildings.geojson";
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before ogr2ogr reads it. The ring is a square of 10 by 10 metres,
            // its first point repeated to close it.
            std::ofstream(source) << "{\"type\":\"FeatureCollection\",\"features\":["
                                     "{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},\"geometry\":"
                                     "{\"type\":\"Polygon\",\"coordinates\":[[[500000,5400000],[500010,5400000],"
                                     "[500010,5400010],[500000,5400010],[500000,5400000]]]}}]}";
            // The coordinates are already UTM metres, so -a_srs only assigns the system; a
            // transformation would move them. -nln fixes the layer name that is looked up below.
            ASSERT_EQ(0, plenviatest::RunProgram({"ogr2ogr", "-f", "SQLite", "-dsco", "SPATIALITE=YES", "-a_srs",
                                                  "EPSG:32632", "-nln", "buildings", file, source.string()}));
        } else {
            // The script lists buildings in geometry_columns, although its single row has a null
            // Geometry.
            ASSERT_TRUE(SqliteExec(file, kEarlyLayout));
        }
        std::set<std::wstring> const layers = GdalLayers(file);
        // Without this, two empty sets would pass as equal.
        EXPECT_TRUE(layers.count(L"buildings"));
        std::set<std::wstring> const classes = ProviderClasses(file);
        EXPECT_EQ(layers, classes);
        // Not implied by the equality: if GDAL listed this view too, both sets would agree and
        // still hold it.
        EXPECT_FALSE(classes.count(L"geom_cols_ref_sys"));
    }
}
