// Reading rows of a large feature class through the data table model (an
// id-only query, then each row by id into the row cache) against one plain
// SQLite query of the same rows and columns, in one run. The model's
// counter "ratio" is its time per pass over the plain query's.

#include "Model/VexaTableModel.h"

#include "Building.h"
#include "CityDatabase.h"
#include "DbPool.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QVariant>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int Features = 100000;
constexpr int Rows = 10000;

struct TableFixture {
    plenviatest::ScratchFolder folder{"table-model-bench"};
    std::string path = folder.file("bench.sqlite");
    std::shared_ptr<zyl::Database> db = std::make_shared<zyl::Database>();
    bool ready = false;
    double plainSeconds = 0; // of the last plain pass

    TableFixture()
    {
        std::wstring error;
        const std::wstring file(path.begin(), path.end());
        if (!db->Create(file, zyl::SRSCoordSys::Create(L"EPSG:25832"), L"", &error))
            return;
        zyl::Building building(db);
        building.beginBulk();
        for (int i = 0; i < Features; ++i) {
            building.clear();
            building.setRoofMaterial(L"material " + std::to_wstring(i % 97));
            building.setRoofHeight(3.0 + i % 11);
            building.insert(nullptr);
        }
        building.endBulk();
        ready = true;
    }
};

TableFixture& TableData()
{
    static TableFixture fixture;
    return fixture;
}

// One plain query of the first Rows buildings, every column read as text;
// negative when the query did not give Rows rows.
double PlainPass(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "SELECT * FROM Buildings ORDER BY FeatId LIMIT 10000", -1, &statement, nullptr);
    int64_t bytes = 0;
    int rows = 0;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            bytes += text ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    if (rows != Rows)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainSqliteRows(benchmark::State& state)
{
    TableFixture& data = TableData();
    if (!data.ready) {
        state.SkipWithError("the model could not be made");
        return;
    }
    for (auto _ : state) {
        data.plainSeconds = PlainPass(data.path);
        if (data.plainSeconds < 0) {
            state.SkipWithError("the plain query did not read the rows");
            return;
        }
    }
}
BENCHMARK(BM_PlainSqliteRows)->Unit(benchmark::kMillisecond);

void BM_TableModelRows(benchmark::State& state)
{
    TableFixture& data = TableData();
    if (!data.ready) {
        state.SkipWithError("the model could not be made");
        return;
    }
    double modelSeconds = 0, plainSeconds = 0;
    int passes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        zyl::VexaTableModel model;
        model.initialize(data.db->GetPooledConnection(), QStringLiteral("Buildings"), QString());
        const int columns = model.columnCount();
        int valid = 0;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < columns; ++c)
                valid += model.index(r, c).data().isValid() ? 1 : 0;
        benchmark::DoNotOptimize(valid);
        modelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        plainSeconds += PlainPass(data.path);
        state.ResumeTiming();
        ++passes;
    }
    if (passes > 0 && plainSeconds > 0)
        state.counters["ratio"] = modelSeconds / plainSeconds;
    state.counters["rows"] = Rows;
}
BENCHMARK(BM_TableModelRows)->Unit(benchmark::kMillisecond);

} // namespace
