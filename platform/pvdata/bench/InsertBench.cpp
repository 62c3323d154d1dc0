// Inserting city objects with polygon geometry through the record accessors
// at 25,000, 100,000 and 400,000 rows, into an empty class and into one
// that already holds 100,000, against the anchor: raw prepared SQLite
// inserts of the same rows and their R*Tree entries in one transaction,
// into a copy of the same model database (so the same tables, indexes,
// change-journal trigger and rows already there), opened and set as the
// provider's connection (no connection mutex, WAL, synchronous=NORMAL, a
// 256 MB page cache, temporary storage in memory). Both clocks run until
// the writer's connection is closed, so both include copying the log into
// the database (the provider does it on a thread of its own, SQLite inside
// the commit that crosses its threshold); each round checks that both files
// are left without a log and hold the same rows and index entries. The
// sides alternate in rounds (PLENVIA_BENCH_ROUNDS, default 5); reported: min
// and median of both and the speed raw time / accessor time (1.0: as fast as
// raw SQLite; the goal is at least 0.9).

#include <benchmark/benchmark.h>

#include "BenchRounds.h"
#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "SqliteWriteCheck.h"
#include "StringConvert.h"
#include "VexaByteArray.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaVgfGeometryFactory.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace {

struct Rows {
    std::vector<std::vector<unsigned char>> geometry;
    std::vector<std::vector<unsigned char>> wkb;
    std::vector<std::wstring> external;
    std::vector<double> box; // 4 per row
};

const Rows& TheRows(int kRows)
{
    static std::map<int, Rows> made;
    auto found = made.find(kRows);
    if (found != made.end())
        return found->second;
    Rows& rows = made[kRows];
    {
        Rows& r = rows;
        VexaPtr<VexaVgfGeometryFactory> factory(VexaVgfGeometryFactory::GetInstance());
        for (int i = 0; i < kRows; ++i) {
            const double x = (i % 1000) * 20.0, y = (i / 1000) * 20.0;
            const std::wstring wkt = L"POLYGON ((" + std::to_wstring(x) + L" " + std::to_wstring(y) + L", " +
                                     std::to_wstring(x + 10) + L" " + std::to_wstring(y) + L", " +
                                     std::to_wstring(x + 10) + L" " + std::to_wstring(y + 10) + L", " +
                                     std::to_wstring(x) + L" " + std::to_wstring(y + 10) + L", " + std::to_wstring(x) +
                                     L" " + std::to_wstring(y) + L"))";
            VexaPtr<VexaIGeometry> g(factory->CreateGeometry(wkt.c_str()));
            VexaPtr<VexaByteArray> bytes(factory->GetVgf(g.get()));
            r.geometry.emplace_back(bytes->GetData(), bytes->GetData() + bytes->GetCount());
            r.external.push_back(L"ext-" + std::to_wstring(i));
            r.box.insert(r.box.end(), {x, y, x + 10, y + 10});
            VexaPtr<VexaByteArray> wkb(factory->GetWkb(g.get()));
            r.wkb.emplace_back(wkb->GetData(), wkb->GetData() + wkb->GetCount());
        }
    }
    return rows;
}

// A new model database from the schema template; null when it cannot be made.
std::shared_ptr<zyl::Database> NewModel(const std::string& path)
{
    auto db = std::make_shared<zyl::Database>();
    const std::wstring file = zyl::A2W_SLOW(path);
    const std::wstring templ = zyl::A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
    if (!db->Create(file, nullptr, templ))
        return nullptr;
    return db;
}

// The rows already in the class before a round.
constexpr int kExisting = 100000;

// The columns both sides write, and the R*Tree of the geometry.
const char kColumns[] = "\"FeatId\", \"Geometry\", \"ExternalID\", \"DataSourceID\", \"ElevationOffset\"";

plenviatest::TableDigest Digest(const std::string& path)
{
    return plenviatest::Digest(path, "Buildings", "\"FeatId\"", kColumns, "vexa_rtree_Buildings");
}

// The rows first..first+count into the open database, with raw prepared
// statements in one transaction; false when a statement failed.
bool RawInsert(sqlite3* db, const Rows& rows, int first, int count)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* rtree = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Buildings\" (\"Geometry\", \"ExternalID\", \"DataSourceID\", "
                       "\"ElevationOffset\") VALUES (?, ?, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"vexa_rtree_Buildings\" VALUES (?, ?, ?, ?, ?)", -1, &rtree, nullptr);
    if (!insert || !rtree) {
        std::fprintf(stderr, "raw side: %s\n", sqlite3_errmsg(db));
        sqlite3_finalize(insert);
        sqlite3_finalize(rtree);
        return false;
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    for (int i = first; i < first + count && ok; ++i) {
        const std::string ext = zyl::W2A_SLOW(rows.external[i]);
        sqlite3_bind_blob(insert, 1, rows.wkb[i].data(), static_cast<int>(rows.wkb[i].size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, ext.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "bench", -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, 0.5);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        sqlite3_bind_int64(rtree, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_double(rtree, 2, rows.box[4 * i]);
        sqlite3_bind_double(rtree, 3, rows.box[4 * i + 2]);
        sqlite3_bind_double(rtree, 4, rows.box[4 * i + 1]);
        sqlite3_bind_double(rtree, 5, rows.box[4 * i + 3]);
        ok = ok && sqlite3_step(rtree) == SQLITE_DONE;
        sqlite3_reset(rtree);
    }
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    if (!ok)
        std::fprintf(stderr, "raw side: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(insert);
    sqlite3_finalize(rtree);
    return ok;
}

// Opened as the provider opens a model (SqliteConnection::Open): read and
// write, without the connection's mutex, and exactly what its connection
// sets on a model database: journal_mode=WAL (the file has it from its
// creation), synchronous=NORMAL, cache_size=-262144 (256 MB) and
// temp_store=MEMORY. The model's change-journal triggers fire on these
// inserts as on the accessors' ones. Null when it does not open.
sqlite3* RawOpen(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-262144; "
                     "PRAGMA temp_store=MEMORY",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The model both sides start from: new, with `existing` rows (the first
// rows of the set) in its class, closed. Empty when it cannot be made.
std::string BaseModel(const plenviatest::ScratchFolder& folder, int existing, int count)
{
    const std::string path = folder.file("base.sqlite");
    {
        auto model = NewModel(path);
        if (!model)
            return {};
    }
    vexa::DbPool::CloseAllFreeConnections();
    if (existing > 0) {
        sqlite3* db = RawOpen(path);
        const bool ok = db && RawInsert(db, TheRows(existing + count), 0, existing);
        sqlite3_close(db);
        if (!ok)
            return {};
    }
    return path;
}

// The accessors' side: the rows after the existing ones into a copy of the
// base model; seconds until the database is closed.
double Accessors(const plenviatest::ScratchFolder& folder, const std::string& base, int existing, int kRows)
{
    const Rows& rows = TheRows(existing + kRows);
    const std::string path = folder.file("bench.sqlite");
    if (!plenviatest::CopyDatabase(base, path))
        return -1;
    auto db = std::make_shared<zyl::Database>();
    if (!db->Open(zyl::A2W_SLOW(path), false, nullptr))
        return -1;
    const auto start = std::chrono::steady_clock::now();
    {
        zyl::CityObject o(db, L"Buildings");
        o.beginBulk();
        for (int i = existing; i < existing + kRows; ++i) {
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
    }
    db.reset();
    vexa::DbPool::CloseAllFreeConnections();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The anchor: the same rows into another copy of the base model; seconds
// until the connection is closed.
double Raw(const plenviatest::ScratchFolder& folder, const std::string& base, int existing, int kRows)
{
    const Rows& rows = TheRows(existing + kRows);
    const std::string path = folder.file("raw.sqlite");
    if (!plenviatest::CopyDatabase(base, path))
        return -1;
    sqlite3* db = RawOpen(path);
    if (!db)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = RawInsert(db, rows, existing, kRows);
    sqlite3_close(db);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

// Arguments: the rows inserted, the rows already in the class.
void BM_InsertCityObjectsVsRawSqlite(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int existing = static_cast<int>(state.range(1));
    TheRows(existing + rows);
    plenviatest::ScratchFolder folder("pvdata-bench");
    const std::string base = BaseModel(folder, existing, rows);
    if (base.empty()) {
        state.SkipWithError("the base model was not made");
        return;
    }
    plenviatest::BenchRounds rounds("pvdata record inserts " + std::to_string(rows) + " into " +
                                        std::to_string(existing),
                                    "raw SQLite", plenviatest::BenchRounds::Goal::AtLeast, 0.9);
    for (auto _ : state) {
        if (!rounds.round([&] { return Accessors(folder, base, existing, rows); },
                          [&] { return Raw(folder, base, existing, rows); })) {
            state.SkipWithError("a side failed");
            return;
        }
        state.SetIterationTime(rounds.ours().back());
        if (const char* fault = plenviatest::RoundFault(folder.file("bench.sqlite"), folder.file("raw.sqlite"),
                                                        existing + rows, Digest)) {
            state.SkipWithError(fault);
            return;
        }
    }
    rounds.report(state);
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(BM_InsertCityObjectsVsRawSqlite)
    ->ArgNames({"rows", "existing"})
    ->ArgsProduct({{25000, 100000, 400000}, {0, kExisting}})
    ->Iterations(plenviatest::BenchRounds::Count(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
