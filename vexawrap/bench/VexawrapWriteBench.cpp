// Writing rows into a model database through vexawrap (DatabaseVexa,
// "Tesmo.SQLite"), measured against two anchors in the same run:
// - ogr2ogr writing the same 20,000 rows (a polygon, a text, a real and an
//   integer) from a GeoJSON file into a SQLite file (the counter x_ogr2ogr is
//   vexawrap's time over ogr2ogr's);
// - a raw SQLite program inserting the same rows with the same settings (no
//   connection mutex, WAL, synchronous=NORMAL, the same page cache,
//   temporary storage in memory)
//   into the table and R*Tree of a copy of the same model (one
//   transaction, prepared statements) at 25,000, 100,000 and
//   400,000 rows, into an empty table and into one that holds 100,000
//   rows already, the two sides alternated in rounds (PLENVIA_BENCH_ROUNDS,
//   default 5): min and median of both and the speed raw / vexawrap (goal:
//   at least 0.9); growth is vexawrap's median time per row against its
//   time per row at 25,000. Both clocks run until the writer's connection
//   is closed, so both include copying the log into the database; each
//   round checks that neither file keeps a log and that both hold the same
//   rows and index entries.
// Writes run inside Database::BeginTransaction; BM_VexawrapAutocommit shows
// what a batch costs without one.

#include "BenchRounds.h"
#include "RawSqliteRTree.h"
#include "SqliteWriteCheck.h"
#include "ColumnDef.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "Row.h"
#include "Table.h"
#include "TableDef.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The page cache both sides use (the provider's default).
constexpr int kCacheMb = 256;

// The program's scratch folder, removed with everything in it at exit (the
// rounds at 400,000 rows leave files of several hundred MB).
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexawrap-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::filesystem::path const& Folder()
{
    static ScratchFolder const folder;
    return folder.path;
}

struct Feature {
    std::wstring name;
    double dist;
    int64_t n;
    std::vector<unsigned char> vgf;
    std::vector<unsigned char> wkb;
    double box[4];
};

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

void PutDouble(std::vector<unsigned char>& out, double v)
{
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
}

// Squares spread over a grid (so that the R*Tree works as on real data).
std::vector<Feature> const& Features(int count)
{
    static std::map<int, std::vector<Feature>> cache;
    auto& out = cache[count];
    if (!out.empty())
        return out;
    out.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        Feature f;
        f.name = L"feature " + std::to_wstring(k);
        f.dist = 0.114 + k;
        f.n = k;
        double const x = (k * 7919) % 1000, y = (k * 104729) % 1000, s = 0.5;
        double const ring[10] = {x, y, x + s, y, x + s, y + s, x, y + s, x, y};
        // VGF polygon: type 3, dimensionality 0, one ring of 5 positions.
        PutU32(f.vgf, 3);
        PutU32(f.vgf, 0);
        PutU32(f.vgf, 1);
        PutU32(f.vgf, 5);
        // WKB polygon, little-endian.
        f.wkb.push_back(1);
        PutU32(f.wkb, 3);
        PutU32(f.wkb, 1);
        PutU32(f.wkb, 5);
        for (double v : ring) {
            PutDouble(f.vgf, v);
            PutDouble(f.wkb, v);
        }
        f.box[0] = x, f.box[1] = y, f.box[2] = x + s, f.box[3] = y + s;
        out.push_back(std::move(f));
    }
    return out;
}

std::string GeoJson(int count)
{
    std::string const path = (Folder() / ("rows" + std::to_string(count) + ".geojson")).string();
    if (std::filesystem::exists(path))
        return path;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
    int k = 0;
    for (auto const& f : Features(count)) {
        out << (k++ ? ",\n" : "") << "{\"type\":\"Feature\",\"properties\":{\"name\":\"feature " << f.n
            << "\",\"dist\":" << f.dist << ",\"n\":" << f.n << "},\"geometry\":{\"type\":\"Polygon\","
            << "\"coordinates\":[[[" << f.box[0] << "," << f.box[1] << "],[" << f.box[2] << "," << f.box[1] << "],["
            << f.box[2] << "," << f.box[3] << "],[" << f.box[0] << "," << f.box[3] << "],[" << f.box[0] << ","
            << f.box[1] << "]]]}}";
    }
    out << "\n]}\n";
    std::ofstream(path, std::ios::binary) << out.str();
    return path;
}

// Mean seconds per iteration of the anchors, by row count.
std::map<int, double>& Ogr2OgrSeconds()
{
    static std::map<int, double> m;
    return m;
}

std::map<int, double>& VexawrapSeconds()
{
    static std::map<int, double> m;
    return m;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RemoveDatabase(std::string const& path)
{
    for (char const* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix);
}

// ---- anchors --------------------------------------------------------------

void BM_Ogr2OgrSqlite(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    std::string const source = GeoJson(count);
    std::string const target = (Folder() / "ogr2ogr.sqlite").string();
    std::string const command = "ogr2ogr -f SQLite -nln roads '" + target + "' '" + source + "' >/dev/null 2>&1";
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveDatabase(target);
        state.ResumeTiming();
        double const start = Now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ogr2ogr failed");
            return;
        }
        total += Now() - start;
    }
    Ogr2OgrSeconds()[count] = total / static_cast<double>(state.iterations());
}

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// ---- vexawrap -------------------------------------------------------------

enum Column { Id, Name, Dist, N, Geometry, Columns };

// A new model database with the table "roads"; false when it cannot be made.
bool MakeModel(std::wstring const& file, vexa::DatabaseVexa& db)
{
    std::filesystem::path const path(file);
    RemoveDatabase(path.string());
    if (!vexa::DatabaseVexa::Create(file.c_str(), nullptr) || !db.Connect(file.c_str(), L"", L"", false, true))
        return false;
    vexa::ColumnDef columns[Columns];
    columns[Id].Initialize(L"Id", vexa::ColumnDef::Int64, 0, vexa::Value(), nullptr);
    columns[Name].Initialize(L"Name", vexa::ColumnDef::String, 0, vexa::Value(), nullptr);
    columns[Dist].Initialize(L"Dist", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[N].Initialize(L"N", vexa::ColumnDef::Int64, 0, vexa::Value(), nullptr);
    columns[Geometry].Initialize(L"Geometry", vexa::ColumnDef::Geometry, vexa::ColumnDef::GeomSurface, vexa::Value(),
                                 nullptr);
    auto* tables = new vexa::TableDef[1];
    tables[0].Initialize(L"Default", L"roads", columns, Columns, Id, Geometry, 0);
    vexa::DatabaseDef def;
    def.Initialize(L"Default", tables, 1);
    return db.SetSchema(def) && db[L"roads"];
}

// The rows first..first+count (all of them when count is negative).
void InsertAll(vexa::Table& table, std::vector<Feature> const& rows, size_t first = 0, int count = -1)
{
    vexa::Row row(&table.Def());
    table.BeginWrite();
    size_t const end = count < 0 ? rows.size() : first + size_t(count);
    for (size_t i = first; i < end; ++i) {
        auto const& f = rows[i];
        row[Name].Reset(f.name.c_str(), false);
        row[Dist].Reset(f.dist);
        row[N].Reset(f.n);
        row[Geometry].Reset(f.vgf.data(), static_cast<int>(f.vgf.size()), false);
        if (!table.Insert(row, nullptr, true))
            std::abort();
    }
    table.CommitWrite();
}

void Report(benchmark::State& state, int count, double seconds)
{
    VexawrapSeconds()[count] = seconds;
    if (Ogr2OgrSeconds().count(count))
        state.counters["x_ogr2ogr"] = seconds / Ogr2OgrSeconds()[count];
    auto const base = VexawrapSeconds().find(25000);
    if (base != VexawrapSeconds().end() && count != 25000)
        state.counters["growth"] = (seconds / count) / (base->second / 25000);
}

// The rows already in the table before a round of the comparison.
constexpr int kExisting = 100000;

// One vexawrap run into a new model: seconds of the inserts inside
// Database::BeginTransaction and the commit; negative when it failed.
double VexawrapRun(std::vector<Feature> const& rows, std::wstring const& file)
{
    vexa::DatabaseVexa db;
    if (!MakeModel(file, db))
        return -1;
    vexa::Table& table = *db[L"roads"];
    double const start = Now();
    if (!db.BeginTransaction())
        return -1;
    InsertAll(table, rows);
    if (!db.CommitTransaction())
        return -1;
    double const seconds = Now() - start;
    db.Disconnect();
    return seconds;
}

// The model both sides of a round start from, closed: made by MakeModel,
// with the first `existing` rows of the set in its table.
bool BaseModel(std::wstring const& file, std::vector<Feature> const& rows, int existing)
{
    vexa::DatabaseVexa db;
    if (!MakeModel(file, db))
        return false;
    if (existing > 0) {
        if (!db.BeginTransaction())
            return false;
        InsertAll(*db[L"roads"], rows, 0, existing);
        if (!db.CommitTransaction())
            return false;
    }
    db.Disconnect();
    return true;
}

// vexawrap's side of a round: the rows after the existing ones into a copy
// of the base model; seconds until it is disconnected.
double VexawrapCopyRun(std::vector<Feature> const& rows, int existing, std::string const& base, std::string const& file)
{
    if (!plenviatest::CopyDatabase(base, file))
        return -1;
    vexa::DatabaseVexa db;
    std::wstring const wfile(file.begin(), file.end());
    if (!db.Connect(wfile.c_str(), L"", L"", false, true) || !db[L"roads"])
        return -1;
    vexa::Table& table = *db[L"roads"];
    double const start = Now();
    if (!db.BeginTransaction())
        return -1;
    InsertAll(table, rows, size_t(existing), int(rows.size()) - existing);
    if (!db.CommitTransaction())
        return -1;
    db.Disconnect();
    return Now() - start;
}

// The raw side of a round: the same rows with prepared statements in one
// transaction into another copy of the base model (the same table, R*Tree
// and metadata, and whatever triggers the provider puts on the table);
// seconds until the connection is closed.
double RawRun(std::vector<Feature> const& rows, int existing, std::string const& base, std::string const& path)
{
    if (!plenviatest::CopyDatabase(base, path))
        return -1;
    sqlite3* db = nullptr;
    // Opened as the provider opens a model: read and write, without the
    // connection's mutex.
    Check(db, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr));
    // Exactly what the provider's connection sets on a model database
    // (SqliteConnection::Open): journal_mode=WAL (the file has it from its
    // creation), synchronous=NORMAL, cache_size=-262144 (256 MB) and
    // temp_store=MEMORY.
    std::string const setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-" +
                              std::to_string(kCacheMb * 1024) + "; PRAGMA temp_store=MEMORY;";
    Check(db, sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr));
    double const start = Now();
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* rtree = nullptr;
    Check(db,
          sqlite3_prepare_v2(db, "INSERT INTO \"roads\" (\"Name\", \"Dist\", \"N\", \"Geometry\") VALUES (?, ?, ?, ?)",
                             -1, &insert, nullptr));
    Check(db, sqlite3_prepare_v2(db, "INSERT INTO \"vexa_rtree_roads\" VALUES (?, ?, ?, ?, ?)", -1, &rtree, nullptr));
    for (size_t i = size_t(existing); i < rows.size(); ++i) {
        auto const& f = rows[i];
        std::string const name(f.name.begin(), f.name.end());
        sqlite3_bind_text(insert, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, f.dist);
        sqlite3_bind_int64(insert, 3, f.n);
        sqlite3_bind_blob(insert, 4, f.wkb.data(), static_cast<int>(f.wkb.size()), SQLITE_TRANSIENT);
        Check(db, sqlite3_step(insert));
        sqlite3_reset(insert);
        Check(db, plenviabench::InsertRTreeBox(db, rtree, f.box));
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(rtree);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    return Now() - start;
}

plenviatest::TableDigest Digest(std::string const& file)
{
    return plenviatest::Digest(file, "roads", "\"Id\"", "\"Id\", \"Name\", \"Dist\", \"N\", \"Geometry\"",
                               "vexa_rtree_roads");
}

void BM_VexawrapTransaction(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    auto const& rows = Features(count);
    std::wstring const file = (Folder() / "vexawrap.sqlite").wstring();
    double total = 0;
    for (auto _ : state) {
        double const seconds = VexawrapRun(rows, file);
        if (seconds < 0) {
            state.SkipWithError("model not made");
            return;
        }
        total += seconds;
    }
    Report(state, count, total / static_cast<double>(state.iterations()));
}

// vexawrap against raw SQLite, alternated in rounds. Arguments: the rows
// inserted, the rows already in the table.
void BM_VexawrapVsRawSqlite(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    int const existing = static_cast<int>(state.range(1));
    auto const& rows = Features(existing + count);
    std::string const base = (Folder() / "base.sqlite").string();
    std::string const file = (Folder() / "vexawrap.sqlite").string();
    std::string const raw = (Folder() / "raw.sqlite").string();
    if (!BaseModel(std::wstring(base.begin(), base.end()), rows, existing)) {
        state.SkipWithError("model not made");
        return;
    }
    plenviatest::BenchRounds rounds("vexawrap writes " + std::to_string(count) + " into " + std::to_string(existing),
                                    "raw SQLite + R*Tree", plenviatest::BenchRounds::Goal::AtLeast, 0.9);
    for (auto _ : state) {
        if (!rounds.round([&] { return VexawrapCopyRun(rows, existing, base, file); },
                          [&] { return RawRun(rows, existing, base, raw); })) {
            state.SkipWithError("model not made");
            return;
        }
        if (char const* fault = plenviatest::RoundFault(file, raw, existing + count, Digest)) {
            state.SkipWithError(fault);
            return;
        }
    }
    rounds.report(state);
    if (existing == 0) {
        VexawrapSeconds()[count] = plenviatest::BenchRounds::Median(rounds.ours());
        auto const base25k = VexawrapSeconds().find(25000);
        if (base25k != VexawrapSeconds().end() && count != 25000)
            state.counters["growth"] = (VexawrapSeconds()[count] / count) / (base25k->second / 25000);
    }
    for (std::string const& f : {base, file, raw})
        RemoveDatabase(f);
}

void BM_VexawrapAutocommit(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    auto const& rows = Features(count);
    std::wstring const file = (Folder() / "autocommit.sqlite").wstring();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vexa::DatabaseVexa db;
        if (!MakeModel(file, db)) {
            state.SkipWithError("model not made");
            return;
        }
        state.ResumeTiming();
        double const start = Now();
        InsertAll(*db[L"roads"], rows);
        total += Now() - start;
    }
    double const seconds = total / static_cast<double>(state.iterations());
    if (Ogr2OgrSeconds().count(count))
        state.counters["x_ogr2ogr"] = seconds / Ogr2OgrSeconds()[count];
}

} // namespace

// The ogr2ogr anchor first: the counters of the vexawrap runs divide by it.
BENCHMARK(BM_Ogr2OgrSqlite)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VexawrapTransaction)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VexawrapAutocommit)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VexawrapVsRawSqlite)
    ->ArgNames({"rows", "existing"})
    ->ArgsProduct({{25000, 100000, 400000}, {0, kExisting}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(5));
