// Inserting 100,000 city objects with polygon geometry through the record
// accessors, against the anchor: raw prepared SQLite inserts of the same
// rows and their R*Tree entries in one transaction, in the same run. The
// counter "speed_vs_raw" is raw time / accessor time (1.0: as fast as raw
// SQLite; the goal is at least 0.7). "speed_vs_raw_journal" compares with
// the raw inserts plus a journal trigger as the model has.

#include <benchmark/benchmark.h>

#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "VexaByteArray.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace {

const int kRows = 100000;

struct Rows {
    std::vector<std::vector<unsigned char>> geometry;
    std::vector<std::wstring> external;
    std::vector<double> box; // 4 per row
};

const Rows& TheRows()
{
    static Rows rows = [] {
        Rows r;
        VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
        for (int i = 0; i < kRows; ++i) {
            const double x = (i % 1000) * 20.0, y = (i / 1000) * 20.0;
            const std::wstring wkt = L"POLYGON ((" + std::to_wstring(x) + L" " + std::to_wstring(y) + L", " +
                                     std::to_wstring(x + 10) + L" " + std::to_wstring(y) + L", " +
                                     std::to_wstring(x + 10) + L" " + std::to_wstring(y + 10) + L", " +
                                     std::to_wstring(x) + L" " + std::to_wstring(y + 10) + L", " +
                                     std::to_wstring(x) + L" " + std::to_wstring(y) + L"))";
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(wkt.c_str()));
            VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
            r.geometry.emplace_back(bytes->GetData(), bytes->GetData() + bytes->GetCount());
            r.external.push_back(L"ext-" + std::to_wstring(i));
            r.box.insert(r.box.end(), {x, y, x + 10, y + 10});
        }
        return r;
    }();
    return rows;
}

double Accessors(const plenviatest::ScratchFolder& folder)
{
    const Rows& rows = TheRows();
    auto db = std::make_shared<zyl::Database>();
    const std::wstring file = zyl::A2W_SLOW(folder.file("bench.sqlite"));
    const std::wstring templ = zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
    if (!db->Create(file, nullptr, templ))
        return -1;
    double seconds;
    {
        zyl::CityObject o(db, L"Buildings");
        const auto start = std::chrono::steady_clock::now();
        o.beginBulk();
        for (int i = 0; i < kRows; ++i) {
            o.clear();
            o.setExternalID(rows.external[i]);
            o.setDataSourceID(L"bench");
            o.setElevationOffset(0.5);
            o.setGeometry(rows.geometry[i].data(), static_cast<int>(rows.geometry[i].size()));
            int64_t id;
            if (!o.insert(&id))
                return -1;
        }
        o.endBulk();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    db.reset();
    vexa::DbPool::CloseAllFreeConnections();
    return seconds;
}

double Raw(const plenviatest::ScratchFolder& folder, bool withJournal)
{
    const Rows& rows = TheRows();
    sqlite3* db = nullptr;
    sqlite3_open(folder.file(withJournal ? "rawj.sqlite" : "raw.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE Buildings (FeatId INTEGER PRIMARY KEY, Geometry BLOB, ExternalID TEXT, "
                 "DataSourceID TEXT, ElevationOffset REAL);"
                 "CREATE VIRTUAL TABLE rtree_Buildings USING rtree(id, minx, maxx, miny, maxy);",
                 nullptr, nullptr, nullptr);
    if (withJournal)
        sqlite3_exec(db,
                     "CREATE TABLE journal (id INTEGER PRIMARY KEY);"
                     "CREATE TRIGGER j AFTER INSERT ON Buildings BEGIN "
                     "INSERT OR IGNORE INTO journal VALUES (NEW.FeatId); END;",
                     nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* rtree = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Buildings (Geometry, ExternalID, DataSourceID, ElevationOffset) VALUES (?, ?, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO rtree_Buildings VALUES (?, ?, ?, ?, ?)", -1, &rtree, nullptr);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const std::string ext = zyl::W2A_SLOW(rows.external[i]);
        sqlite3_bind_blob(insert, 1, rows.geometry[i].data(), static_cast<int>(rows.geometry[i].size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, ext.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "bench", -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, 0.5);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(rtree, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_double(rtree, 2, rows.box[4 * i]);
        sqlite3_bind_double(rtree, 3, rows.box[4 * i + 2]);
        sqlite3_bind_double(rtree, 4, rows.box[4 * i + 1]);
        sqlite3_bind_double(rtree, 5, rows.box[4 * i + 3]);
        sqlite3_step(rtree);
        sqlite3_reset(rtree);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_finalize(insert);
    sqlite3_finalize(rtree);
    sqlite3_close(db);
    return seconds;
}

void BM_InsertCityObjectsVsRawSqlite(benchmark::State& state)
{
    TheRows();
    double accessor = 0, raw = 0, rawJournal = 0;
    for (auto _ : state) {
        plenviatest::ScratchFolder folder("pvdata-bench");
        const double a = Accessors(folder);
        const double r = Raw(folder, false);
        rawJournal += Raw(folder, true);
        if (a < 0) {
            state.SkipWithError("the accessors failed");
            return;
        }
        accessor += a;
        raw += r;
        state.SetIterationTime(a);
    }
    state.counters["accessor_s"] = accessor / state.iterations();
    state.counters["raw_s"] = raw / state.iterations();
    state.counters["speed_vs_raw"] = raw / accessor;
    // For reading the ratio: the same raw inserts with a change-journal
    // trigger like the model's, which every model write pays.
    state.counters["speed_vs_raw_journal"] = rawJournal / accessor;
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_InsertCityObjectsVsRawSqlite)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
