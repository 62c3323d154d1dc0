// libFuzzer entry for the exchange-file (".pvx") provider's reader
// (ZylicDataProvider::fileConnect): the version table "PVX_VERSION", the
// four feature tables with their geometry columns and coordinate systems,
// and the data access layer's metadata of them.
//
// The file starts as one that the project's writer made (version "1.1",
// the four tables with two rows each in LL84); the input is edit records of
// its SQLite store (testing/FuzzSqlite.h). Properties: every configuration
// names a feature table of the file that has a geometry column, and the
// file is not changed by being read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "DataImportConfig.h"
#include "DbPool.h"
#include "FuzzSeeds.h"
#include "FuzzSqlite.h"
#include "FuzzText.h"
#include "IEnumerate.h"
#include "FuzzLog.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "ZylicDataImportConfig.h"
#include "ZylicDataProvider.h"
#include "tests/ExchangeFileWriter.h"

namespace {

const char* const kTables[] = {"PVX_VERSION", "CORRIDORS", "SURFACES", "PIPELINES", "STRUCTURES"};

// The writer's file with the four feature tables, as bytes.
std::string WriteExchangeFile(const std::string& path)
{
    fuzztext::SilenceLog();
    coreapitest::ExchangeFileSpec spec;
    spec.path = zyl::A2W_SLOW(path);
    const std::wstring wkt = zyl::SRSCoordSys::Create(L"LL84")->GetWkt();
    for (const wchar_t* t : {L"CORRIDORS", L"SURFACES", L"PIPELINES", L"STRUCTURES"})
        spec.tables.push_back(coreapitest::ExchangeTable{t, wkt, true, 2});
    const std::string failure = spec.writeFile();
    vexa::DbPool::CloseAllFreeConnections();
    if (!failure.empty()) {
        std::fprintf(stderr, "the exchange file cannot be written: %s\n", failure.c_str());
        std::abort();
    }
    return fuzztext::SqliteRecords::ReadFile(path);
}

class Configs : public zyl::IEnumerate<std::shared_ptr<zyl::api::DataImportConfig>> {
public:
    bool operator()(const std::shared_ptr<zyl::api::DataImportConfig>& c) override
    {
        auto config = std::dynamic_pointer_cast<zyl::api::ZylicDataImportConfig>(c);
        fuzztext::Check(config != nullptr, "an exchange file gives exchange-file configurations");
        const std::wstring& table = config->m_srcFeatureClassName;
        fuzztext::Check(table == L"CORRIDORS" || table == L"SURFACES" || table == L"PIPELINES" ||
                            table == L"STRUCTURES",
                        "a configuration names a feature table");
        (void)config->srcCS();
        return true;
    }
};

struct Fixture {
    plenviatest::ScratchFolder folder{"fuzz-exchange"};
    std::string path = folder.file("exchange.pvx");
    std::string bytes = WriteExchangeFile(folder.file("written.pvx"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    if (size > 65536)
        return 0;
    if (!fuzztext::SqliteRecords::WriteStore(fixture.path, fixture.bytes))
        std::abort();
    sqlite3* db = nullptr;
    if (sqlite3_open(fixture.path.c_str(), &db) == SQLITE_OK)
        fuzztext::SqliteRecords::Apply(db, fuzztext::Narrow(data, size));
    sqlite3_close(db);
    const std::string before = fuzztext::SqliteRecords::ReadFile(fixture.path);

    Configs configs;
    zyl::api::ZylicDataProvider provider;
    provider.fileConnect(nullptr, configs, zyl::A2W_SLOW(fixture.path).c_str());
    // The reader's connection stays free in the pool; the next input's file
    // must not meet it.
    vexa::DbPool::CloseAllFreeConnections();
    fuzztext::Check(fuzztext::SqliteRecords::ReadFile(fixture.path) == before, "reading leaves the file as it was");
    return 0;
}

// Seeds: the writer's rows of every table as records that write them again
// (one table a seed, then all), a version of another kind and a table
// without geometry.
extern "C" void PlenviaFuzzSeeds(fuzztext::SeedWriter& seeds)
{
    const std::string path = seeds.Scratch("written.pvx");
    WriteExchangeFile(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    std::string all;
    for (const char* table : kTables) {
        const std::string records = fuzztext::SqliteRecords::Dump(db, table);
        seeds.Add(records);
        all += records;
    }
    for (const char* table : {"vexa_classes", "vexa_properties", "vexa_spatial_contexts", "geometry_columns"})
        all += fuzztext::SqliteRecords::Dump(db, table);
    sqlite3_close(db);
    seeds.Add(all);
    seeds.Add(std::string("u\tPVX_VERSION\tVERSION\t%1.1\n"));
    seeds.Add(std::string("d\tSURFACES\nt\tSURFACES\tFeatId\ta\tNAME\tb\ni\tSURFACES\t1\tname\n"));
}
