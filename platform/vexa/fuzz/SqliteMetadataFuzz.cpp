// libFuzzer entry for the SQLite provider's reader of a model's metadata:
// the class, property and spatial-context records it keeps beside the
// tables ("vexa_classes", "vexa_properties", "vexa_spatial_contexts") and
// the GDAL tables ("geometry_columns", "spatial_ref_sys"). Each input line
// is one record: its first field names the table ("c", "p", "s", "g", "r",
// or "t" for a user table whose further fields are column name and type
// pairs), the other fields, separated by tabs, are its values ("~" is NULL;
// texts that read as numbers are stored as numbers, as SQLite does). The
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

struct Table {
    char tag;
    const char* name;
    int columns;
};
const Table kTables[] = {{'c', "vexa_classes", 5},     {'p', "vexa_properties", 18},
                         {'s', "vexa_spatial_contexts", 6}, {'g', "geometry_columns", 6},
                         {'r', "spatial_ref_sys", 4}};

std::vector<std::string> Split(const std::string& line, char sep)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string Quoted(const std::string& name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

void Bind(sqlite3_stmt* st, int i, const std::string& v)
{
    if (v == "~") {
        sqlite3_bind_null(st, i);
        return;
    }
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (!v.empty() && end && *end == '\0')
        sqlite3_bind_int64(st, i, n);
    else
        sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

void Record(sqlite3* db, const std::vector<std::string>& f)
{
    if (f.empty() || f[0].size() != 1)
        return;
    if (f[0][0] == 't') {
        if (f.size() < 2)
            return;
        std::string sql = "CREATE TABLE " + Quoted(f[1]) + " (";
        static const char* const types[] = {"INTEGER", "TEXT", "REAL", "BLOB", "VARCHAR(20)", "DATETIME", ""};
        for (size_t i = 2; i < f.size(); i += 2) {
            sql += (i > 2 ? ", " : "") + Quoted(f[i]);
            if (i + 1 < f.size())
                sql += std::string(" ") + types[static_cast<unsigned char>(f[i + 1].empty() ? 0 : f[i + 1][0]) % 7];
        }
        if (f.size() == 2)
            sql += "x";
        sql += ")";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        return;
    }
    for (const Table& t : kTables) {
        if (t.tag != f[0][0])
            continue;
        std::string sql = std::string("INSERT OR REPLACE INTO ") + t.name + " VALUES (";
        for (int i = 0; i < t.columns; ++i)
            sql += i ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return;
        for (int i = 0; i < t.columns; ++i) {
            if (i + 1 < static_cast<int>(f.size()))
                Bind(st, i + 1, f[i + 1]);
            else
                sqlite3_bind_int(st, i + 1, 0);
        }
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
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
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kMetadata, nullptr, nullptr, nullptr);
    for (const std::string& line : Split(fuzztext::Narrow(data, size), '\n'))
        Record(db, Split(line, '\t'));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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
        "s\tLL84\tlatitude and longitude\tLL84\tGEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]\t4326\t1\n"
        "g\tRoads\tGeometry\t3\t3\t4326\tWKB\n"
        "r\t4326\tEPSG\t4326\tGEOGCS[\"WGS 84\"]\n"));
    seeds.Add(std::string("t\tNotes\tId\ta\tText\tb\nc\tNotes\tfree notes\t0\t~\t~\n"
                          "p\tNotes\tId\t0\t0\t6\t~\t~\t0\t1\t1\t0\t0\t0\t0\t0\t0\t~\t1\n"));
}
