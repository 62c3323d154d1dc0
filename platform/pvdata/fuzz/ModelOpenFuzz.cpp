// libFuzzer entry for what opening a city model reads (zyl::Database::Open,
// without its versions): the SQLite file's class record
// ("vexa_pvdata_classes"), the provider's metadata of the classes
// ("vexa_classes", "vexa_properties", "vexa_spatial_contexts",
// "geometry_columns"), the model item's coordinate system ("City"
// "CoordSysWkt") and the schema information file in the files folder.
//
// The model starts as one that Database::Create made from the program's
// schema template, cut to a few classes of each kind (bookkeeping, terrain,
// city features) so that an input is read in a few milliseconds; the input, up to its first NUL byte, is edit records
// of its SQLite file (testing/FuzzSqlite.h), and what follows a NUL byte is the schema information file (no NUL: the
// model has none). Properties: Open either refuses the model or gives class ids that name their classes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "FuzzSeeds.h"
#include "FuzzSqlite.h"
#include "FuzzText.h"
#include "FuzzLog.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "SchemaInfo.h"
#include "StringConvert.h"
#include "TableDef.h"

namespace {

// The tables that Open reads, in the order a seed lists them.
const char* const kReadTables[] = {"vexa_pvdata_classes",   "vexa_classes",     "vexa_properties",
                                   "vexa_spatial_contexts", "geometry_columns", "City"};

// A model made by the project's writer in a folder of its own: its SQLite
// file's bytes (checkpointed, every connection closed) and its schema
// information text.
struct WrittenModel {
    std::string bytes;
    std::string schemaInfo;
    std::string path;
};

// The program's schema template with its groups and only the classes
// named here (a class runs from its "class" line to its "end").
std::string TemplateCut(const std::string& text)
{
    static const char* const kept[] = {"City",           "DataSources", "Layers", "TerrainSurfaces",
                                       "Transportation", "Buildings"};
    std::string out, line;
    bool skipping = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        line = text.substr(start, end - start);
        start = end;
        if (line.rfind("class ", 0) == 0) {
            skipping = true;
            for (const char* name : kept)
                if (line.rfind(std::string("class ") + name + " ", 0) == 0)
                    skipping = false;
        }
        if (!skipping)
            out += line;
        if (line.rfind("end", 0) == 0)
            skipping = false;
    }
    return out;
}

WrittenModel WriteModel(const std::string& folder)
{
    fuzztext::SilenceLog();
    WrittenModel m;
    m.path = folder + "/city.sqlite";
    const std::string templatePath = folder + "/template.pvschema";
    const std::string cut =
        TemplateCut(fuzztext::SqliteRecords::ReadFile(zyl::W2A_SLOW(zyl::Database::DefaultTemplatePath().c_str())));
    if (FILE* f = std::fopen(templatePath.c_str(), "wb")) {
        std::fwrite(cut.data(), 1, cut.size(), f);
        std::fclose(f);
    }
    {
        zyl::Database db;
        std::wstring error;
        if (!db.Create(zyl::A2W_SLOW(m.path), zyl::SRSCoordSys::Create(L"LL84"), zyl::A2W_SLOW(templatePath), &error)) {
            std::fprintf(stderr, "the model cannot be made: %s\n", zyl::W2A_SLOW(error.c_str()).c_str());
            std::abort();
        }
        m.schemaInfo = fuzztext::SqliteRecords::ReadFile(zyl::W2A_SLOW(db.SchemaInfoPath().c_str()));
    }
    vexa::DbPool::CloseAllFreeConnections();
    m.bytes = fuzztext::SqliteRecords::ReadFile(m.path);
    return m;
}

struct Fixture {
    plenviatest::ScratchFolder base{"fuzz-model-base"};
    plenviatest::ScratchFolder work{"fuzz-model"};
    WrittenModel model = WriteModel(base.path());
    std::string path = work.file("city.sqlite");
    std::string schemaInfoPath = work.path() + "/city.files/" + zyl::W2A_SLOW(zyl::SchemaInfo::DefaultSchemaFileName);
    Fixture() { std::filesystem::create_directories(work.path() + "/city.files"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size > 65536)
        return 0;
    const std::string input = fuzztext::Narrow(data, size);
    const size_t nul = input.find('\0');

    if (!fuzztext::SqliteRecords::WriteStore(fixture.path, fixture.model.bytes))
        std::abort();
    sqlite3* db = nullptr;
    if (sqlite3_open(fixture.path.c_str(), &db) == SQLITE_OK)
        fuzztext::SqliteRecords::Apply(db, input.substr(0, nul));
    sqlite3_close(db);
    std::remove(fixture.schemaInfoPath.c_str());
    if (nul != std::string::npos) {
        const std::string info = input.substr(nul + 1);
        if (FILE* f = std::fopen(fixture.schemaInfoPath.c_str(), "wb")) {
            std::fwrite(info.data(), 1, info.size(), f);
            std::fclose(f);
        }
    }

    {
        zyl::Database model;
        if (model.Open(zyl::A2W_SLOW(fixture.path), false, nullptr)) {
            const vexa::DatabaseDef& schema = model.Schema();
            for (int i = 0; i < schema.Count(); ++i) {
                const std::wstring name = model.GetDBClassName(i);
                if (name.empty())
                    continue;
                fuzztext::Check(model.GetClassID(name) == i, "a class id names its class");
                (void)model.GetClassType(name);
                (void)model.GetSchemaInfo().displayName(name);
                for (int c = 0; c < schema[i].ColumnCount(); ++c)
                    (void)model.GetSchemaInfo().priority(schema[i][c].Name());
            }
            if (const auto cs = model.GetCoordinateSystem())
                (void)cs->GetWkt();
        }
    }
    // Nothing of this input's model stays in the pool for the next one.
    vexa::DbPool::CloseAllFreeConnections();
    return 0;
}

// Seeds: the rows that the writer made in the tables Open reads, as records
// that write them again, each with and without the schema information file,
// and one that makes the class record anew (a model rebuilt from its
// versions has none).
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    plenviatest::ScratchFolder folder("fuzz-model-seed");
    const WrittenModel model = WriteModel(folder.path());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(model.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    std::string all;
    for (const char* table : kReadTables) {
        const std::string records = fuzztext::SqliteRecords::Dump(db, table);
        seeds.Add(records);
        seeds.Add(records + '\0' + model.schemaInfo);
        all += records;
    }
    sqlite3_close(db);
    seeds.Add(all + '\0' + model.schemaInfo);
    seeds.Add(std::string("d\tvexa_pvdata_classes\n") + '\0' + model.schemaInfo);
    seeds.Add(std::string("u\tCity\tCoordSysWkt\tLL84\n"));
}
