// libFuzzer entry for the SQLite provider's reader of a model's metadata:
// the class, property and spatial-context records it keeps beside the
// tables ("vexa_classes", "vexa_properties", "vexa_spatial_contexts") and
// the GDAL tables ("geometry_columns", "spatial_ref_sys"). Each input line
// is one record: its first field names the table ("c", "p", "s", "g", "r",
// or "t" for a user table whose further fields are column name and type
// pairs), the other fields, separated by tabs, are its values (as the edit
// records of testing/FuzzSqlite.h read them, which may follow too). The
// file is then opened through the provider, which describes the schema and
// lists the spatial contexts: hostile records are refused or read, never a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "FuzzSeeds.h"
#include "FuzzSqlite.h"
#include "FuzzText.h"
#include "VexaClassCollection.h"
#include "VexaClassDefinition.h"
#include "VexaException.h"
#include "VexaFeatureAccessManager.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaIDescribeSchema.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISpatialContextReader.h"
#include "VexaPropertyDefinition.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"

namespace {

const char* const kMetadata =
    "CREATE TABLE geometry_columns (f_table_name VARCHAR, f_geometry_column VARCHAR, "
    "geometry_type INTEGER, coord_dimension INTEGER, srid INTEGER, geometry_format VARCHAR);"
    "CREATE TABLE spatial_ref_sys (srid INTEGER UNIQUE, auth_name TEXT, auth_srid TEXT, srtext TEXT);"
    "CREATE TABLE vexa_classes (name TEXT PRIMARY KEY, description TEXT, "
    "class_type INTEGER NOT NULL, main_geometry TEXT, rtree TEXT);"
    "CREATE TABLE vexa_properties (class TEXT NOT NULL, name TEXT NOT NULL, "
    "position INTEGER NOT NULL, property_type INTEGER NOT NULL, data_type INTEGER, description TEXT, "
    "default_value TEXT, nullable INTEGER, auto_generated INTEGER, read_only INTEGER, length INTEGER, "
    "precision INTEGER, scale INTEGER, geometry_types INTEGER, has_z INTEGER, has_m INTEGER, "
    "spatial_context TEXT, is_identity INTEGER, PRIMARY KEY (class, name));"
    "CREATE TABLE vexa_spatial_contexts (name TEXT PRIMARY KEY, description TEXT, "
    "cs_name TEXT, cs_wkt TEXT, srid INTEGER, seq INTEGER)";

// The tags of the metadata records and the tables they go to.
struct Table {
    char tag;
    const char* name;
};
const Table kTables[] = {{'c', "vexa_classes"},
                         {'p', "vexa_properties"},
                         {'s', "vexa_spatial_contexts"},
                         {'g', "geometry_columns"},
                         {'r', "spatial_ref_sys"}};

// The input's records as edit records of the store (FuzzSqlite.h): a
// metadata record becomes an insert into its table; "t" and the other
// edit records stay as they are.
std::string EditRecords(const std::string& text)
{
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        for (const Table& t : kTables)
            if (line.size() >= 2 && line[0] == t.tag && line[1] == '\t')
                line = std::string("i\t") + t.name + line.substr(1);
        out += line + '\n';
        start = end + 1;
    }
    return out;
}

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

void Describe(const std::string& path)
{
    VexaPtr<VexaIConnectionManager> manager(VexaFeatureAccessManager::GetConnectionManager());
    VexaPtr<VexaIConnection> c(manager->CreateConnection(L"Tesmo.SQLite"));
    c->SetConnectionString((L"File=\"" + Widen(path) + L"\";ReadOnly=TRUE").c_str());
    c->Open();
    try {
        VexaPtr<VexaIDescribeSchema> describe(
            dynamic_cast<VexaIDescribeSchema*>(c->CreateCommand(VexaCommandType_DescribeSchema)));
        VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
        for (int s = 0; s < schemas->GetCount(); ++s) {
            VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(s));
            VexaPtr<VexaClassCollection> classes(schema->GetClasses());
            for (int k = 0; k < classes->GetCount(); ++k) {
                VexaPtr<VexaClassDefinition> cls(classes->GetItem(k));
                VexaPtr<VexaPropertyDefinitionCollection> props(cls->GetProperties());
                for (int i = 0; i < props->GetCount(); ++i) {
                    VexaPtr<VexaPropertyDefinition> p(props->GetItem(i));
                    (void)p->GetName();
                }
            }
        }
    } catch (VexaException* e) {
        e->Release();
    }
    try {
        VexaPtr<VexaIGetSpatialContexts> contexts(
            dynamic_cast<VexaIGetSpatialContexts*>(c->CreateCommand(VexaCommandType_GetSpatialContexts)));
        VexaPtr<VexaISpatialContextReader> sc(contexts->Execute());
        while (sc->ReadNext()) {
            (void)sc->GetName();
            (void)sc->GetCoordinateSystemWkt();
        }
    } catch (VexaException* e) {
        e->Release();
    }
    c->Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const std::string path = fuzztext::File(nullptr, 0, "model.sqlite");
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kMetadata, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    fuzztext::SqliteRecords::Apply(db, EditRecords(fuzztext::Narrow(data, size)));
    sqlite3_close(db);
    try {
        Describe(path);
    } catch (VexaException* e) {
        e->Release();
    }
    return 0;
}

// Seeds: metadata records of a feature class with a geometry and a spatial
// context, and of a plain class.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    seeds.Add(std::string(
        "t\tRoads\tFeatId\ta\tName\tb\tGeometry\td\n"
        "c\tRoads\troads of the city\t1\tGeometry\t~\n"
        "p\tRoads\tFeatId\t0\t0\t7\tid\t~\t0\t1\t1\t0\t0\t0\t0\t0\t0\t~\t1\n"
        "p\tRoads\tName\t1\t0\t9\t~\tunnamed\t1\t0\t0\t64\t0\t0\t0\t0\t0\t~\t0\n"
        "p\tRoads\tGeometry\t2\t1\t~\t~\t~\t1\t0\t0\t0\t0\t0\t4\t1\t0\tLL84\t0\n"
        "s\tLL84\tlatitude and longitude\tLL84\tGEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
        "84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]\t4326\t1\n"
        "g\tRoads\tGeometry\t3\t3\t4326\tWKB\n"
        "r\t4326\tEPSG\t4326\tGEOGCS[\"WGS 84\"]\n"));
    seeds.Add(std::string("t\tNotes\tId\ta\tText\tb\nc\tNotes\tfree notes\t0\t~\t~\n"
                          "p\tNotes\tId\t0\t0\t6\t~\t~\t0\t1\t1\t0\t0\t0\t0\t0\t0\t~\t1\n"));
}
