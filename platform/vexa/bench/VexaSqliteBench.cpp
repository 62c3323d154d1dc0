// Inserting features (a polygon and five attributes) through the
// "Tesmo.SQLite" provider against raw SQLite prepared inserts of the same
// rows in one transaction with the provider's connection settings (WAL,
// synchronous=NORMAL, a 256 MB page cache, temporary storage in memory):
// 100,000 rows each on its own,
// and 25,000, 100,000 and 400,000 rows into an empty class and into one
// that holds 100,000 already, with the two sides alternated in rounds
// (PLENVIA_BENCH_ROUNDS, default 5; min, median and the speed raw /
// provider, goal at least 0.9). In the rounds both sides write into copies
// of one model and both clocks run until the writer's connection is
// closed, so both include copying the log into the database; each round
// checks that neither file keeps a log and that both hold the same rows and
// index entries. And a box query through the R*Tree against a full scan of
// the same predicate.

#include "VexaBLOBValue.h"
#include "VexaByteArray.h"
#include "VexaClassCollection.h"
#include "VexaCreateCommand.h"
#include "VexaDataPropertyDefinition.h"
#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaDoubleValue.h"
#include "VexaException.h"
#include "VexaFeatureAccessManager.h"
#include "VexaFeatureClass.h"
#include "VexaFeatureSchema.h"
#include "VexaGeometricPropertyDefinition.h"
#include "VexaGeometryValue.h"
#include "VexaIApplySchema.h"
#include "VexaIConnection.h"
#include "VexaIConnectionManager.h"
#include "VexaICreateDataStore.h"
#include "VexaIDataStorePropertyDictionary.h"
#include "VexaIFeatureReader.h"
#include "VexaIGeometry.h"
#include "VexaIInsert.h"
#include "VexaISQLCommand.h"
#include "VexaISelect.h"
#include "VexaITransaction.h"
#include "VexaInt32Value.h"
#include "VexaLOBValue.h"
#include "VexaPropertyDefinitionCollection.h"
#include "VexaPropertyValue.h"
#include "VexaPropertyValueCollection.h"
#include "VexaPtr.h"
#include "VexaStringValue.h"
#include "VexaVgfGeometryFactory.h"

#include "BenchRounds.h"
#include "RawSqliteRTree.h"
#include "SqliteWriteCheck.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

// The raw side's connection gets exactly what SqliteConnection::Open sets on
// a model database the provider made: journal_mode=WAL (set when the file is
// created, it stays in the file; repeated here so a file that lost it is
// seen), synchronous=NORMAL, cache_size=-262144 (the 256 MB page cache) and
// temp_store=MEMORY (statement journals and temporary tables in memory).
char const kRawSettings[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY";

struct Row {
    std::wstring name, kind;
    double width, height;
    int lanes;
    VexaPtr<VexaByteArray> vgf;
    std::vector<uint8_t> wkb;
    double box[4];
};

std::vector<Row> const& Rows(int count = kRows)
{
    static std::map<int, std::vector<Row>> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    std::vector<Row>& rows = made[count];
    {
        std::vector<Row>& out = rows;
        out.resize(size_t(count));
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> pos(0, 10000), size(1, 20);
        VexaPtr<VexaVgfGeometryFactory> f(VexaVgfGeometryFactory::GetInstance());
        for (int i = 0; i < count; ++i) {
            Row& r = out[size_t(i)];
            double const x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
            std::wstring const wkt =
                L"POLYGON ((" + std::to_wstring(x) + L" " + std::to_wstring(y) + L", " + std::to_wstring(x + w) + L" " +
                std::to_wstring(y) + L", " + std::to_wstring(x + w) + L" " + std::to_wstring(y + h) + L", " +
                std::to_wstring(x + w / 2) + L" " + std::to_wstring(y + h * 1.5) + L", " + std::to_wstring(x) + L" " +
                std::to_wstring(y + h) + L", " + std::to_wstring(x) + L" " + std::to_wstring(y) + L"))";
            VexaPtr<VexaIGeometry> g(f->CreateGeometry(wkt.c_str()));
            r.vgf = VexaPtr<VexaByteArray>(f->GetVgf(g.get()));
            VexaPtr<VexaByteArray> wkb(f->GetWkb(g.get()));
            r.wkb.assign(wkb->GetData(), wkb->GetData() + wkb->GetCount());
            g->GetEnvelope(r.box);
            r.name = L"road " + std::to_wstring(i);
            r.kind = i % 3 ? L"street" : L"lane";
            r.width = w;
            r.height = h;
            r.lanes = i % 4 + 1;
        }
    }
    return rows;
}

std::string TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vexa-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        std::abort();
    return tmpl;
}

VexaPtr<VexaDataPropertyDefinition> Prop(wchar_t const* name, VexaDataType type)
{
    VexaPtr<VexaDataPropertyDefinition> p(VexaDataPropertyDefinition::Create(name, nullptr));
    p->SetDataType(type);
    return p;
}

// A new model database with the class Roads; the connection is open.
VexaPtr<VexaIConnection> NewModel(std::string const& file)
{
    std::wstring const wfile(file.begin(), file.end());
    VexaPtr<VexaIConnectionManager> m(VexaFeatureAccessManager::GetConnectionManager());
    VexaPtr<VexaIConnection> c(m->CreateConnection(L"Tesmo.SQLite"));
    c->SetConnectionString((L"File=\"" + wfile + L"\";UseVexaMetadata=TRUE").c_str());
    {
        auto create = VexaCreateCommand<VexaCommandType_CreateDataStore>(c.get());
        VexaPtr<VexaIDataStorePropertyDictionary> props(create->GetDataStoreProperties());
        props->SetProperty(L"File", wfile.c_str());
        create->Execute();
    }
    c->Open();
    VexaPtr<VexaFeatureSchema> schema(VexaFeatureSchema::Create(L"Default", nullptr));
    VexaPtr<VexaClassCollection> classes(schema->GetClasses());
    VexaPtr<VexaFeatureClass> roads(VexaFeatureClass::Create(L"Roads", nullptr));
    VexaPtr<VexaPropertyDefinitionCollection> props(roads->GetProperties());
    VexaPtr<VexaDataPropertyDefinitionCollection> ids(roads->GetIdentityProperties());
    auto id = Prop(L"FeatId", VexaDataType_Int64);
    props->Add(id.get());
    ids->Add(id.get());
    props->Add(Prop(L"Name", VexaDataType_String).get());
    props->Add(Prop(L"Kind", VexaDataType_String).get());
    props->Add(Prop(L"Width", VexaDataType_Double).get());
    props->Add(Prop(L"Height", VexaDataType_Double).get());
    props->Add(Prop(L"Lanes", VexaDataType_Int32).get());
    VexaPtr<VexaGeometricPropertyDefinition> g(VexaGeometricPropertyDefinition::Create(L"Geometry", nullptr));
    props->Add(g.get());
    roads->SetGeometryProperty(g.get());
    classes->Add(roads.get());
    auto apply = VexaCreateCommand<VexaCommandType_ApplySchema>(c.get());
    apply->SetFeatureSchema(schema.get());
    apply->Execute();
    return c;
}

// The layer's insert path as a write batch uses it: one command, values
// reused; the rows first..first+count of the set of total rows.
void LayerInsert(VexaIConnection* c, int count = kRows, int first = 0, int total = 0)
{
    auto insert = VexaCreateCommand<VexaCommandType_Insert>(c);
    insert->SetFeatureClassName(L"Roads");
    VexaPtr<VexaPropertyValueCollection> values(insert->GetPropertyValues());
    VexaPtr<VexaStringValue> name(VexaStringValue::Create()), kind(VexaStringValue::Create());
    VexaPtr<VexaDoubleValue> width(VexaDoubleValue::Create()), height(VexaDoubleValue::Create());
    VexaPtr<VexaInt32Value> lanes(VexaInt32Value::Create());
    VexaPtr<VexaGeometryValue> geom(VexaGeometryValue::Create());
    std::pair<wchar_t const*, VexaValueExpression*> const bound[] = {
        {L"Name", name.get()},     {L"Kind", kind.get()},   {L"Width", width.get()},
        {L"Height", height.get()}, {L"Lanes", lanes.get()}, {L"Geometry", geom.get()}};
    for (auto const& b : bound) {
        VexaPtr<VexaPropertyValue> pv(VexaPropertyValue::Create(b.first, b.second));
        values->Add(pv.get());
    }
    VexaPtr<VexaITransaction> tx(c->BeginTransaction());
    std::vector<Row> const& rows = Rows(total ? total : count);
    for (int i = first; i < first + count; ++i) {
        Row const& r = rows[size_t(i)];
        name->SetString(r.name.c_str());
        kind->SetString(r.kind.c_str());
        width->SetDouble(r.width);
        height->SetDouble(r.height);
        lanes->SetInt32(r.lanes);
        geom->SetGeometry(r.vgf.get());
        VexaPtr<VexaIFeatureReader> id(insert->Execute());
    }
    tx->Commit();
}

void BM_LayerInsert(benchmark::State& state)
{
    Rows();
    for (auto _ : state) {
        state.PauseTiming();
        std::string const dir = TempDir();
        VexaPtr<VexaIConnection> c = NewModel(dir + "/m.sqlite");
        state.ResumeTiming();
        LayerInsert(c.get());
        state.PauseTiming();
        c->Close();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same rows with raw prepared statements in one transaction, into the
// same tables; with index = false the R*Tree is left out.
void RawInsert(benchmark::State& state, bool index)
{
    Rows();
    for (auto _ : state) {
        state.PauseTiming();
        std::string const dir = TempDir();
        std::string const file = dir + "/m.sqlite";
        NewModel(file)->Close();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, kRawSettings, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* ins = nullptr;
        sqlite3_stmt* box = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"Roads\" (\"Name\", \"Kind\", \"Width\", \"Height\", \"Lanes\", \"Geometry\") "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &ins, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO \"vexa_rtree_Roads\" VALUES (?, ?, ?, ?, ?)", -1, &box, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (Row const& r : Rows()) {
            std::string const name(r.name.begin(), r.name.end()), kind(r.kind.begin(), r.kind.end());
            sqlite3_bind_text(ins, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, kind.data(), int(kind.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, r.width);
            sqlite3_bind_double(ins, 4, r.height);
            sqlite3_bind_int(ins, 5, r.lanes);
            sqlite3_bind_blob(ins, 6, r.wkb.data(), int(r.wkb.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            if (index) {
                plenviabench::InsertRTreeBox(db, box, r.box);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(ins);
        sqlite3_finalize(box);
        state.PauseTiming();
        sqlite3_close_v2(db);
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawInsertWithBoxIndex(benchmark::State& state)
{
    RawInsert(state, true);
}

void BM_RawInsertTableOnly(benchmark::State& state)
{
    RawInsert(state, false);
}

// The rows already in the class before a round.
constexpr int kExisting = 100000;

// Opens a model file as the provider does (SqliteConnection::Open); null
// when it does not open.
sqlite3* RawOpen(std::string const& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kRawSettings, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The model both sides of a round start from, closed: new, with the first
// `existing` rows of the set of existing + count in Roads.
std::string BaseModel(std::string const& dir, int existing, int count)
{
    std::string const file = dir + "/base.sqlite";
    VexaPtr<VexaIConnection> c = NewModel(file);
    if (existing > 0)
        LayerInsert(c.get(), existing, 0, existing + count);
    c->Close();
    return file;
}

// The raw inserts of RawInsert (with the R*Tree) into a copy of the base
// model: seconds until the connection is closed.
double RawRun(std::string const& base, std::string const& file, int existing, int count)
{
    if (!plenviatest::CopyDatabase(base, file))
        return -1;
    sqlite3* db = RawOpen(file);
    if (!db)
        return -1;
    auto const start = std::chrono::steady_clock::now();
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* box = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"Roads\" (\"Name\", \"Kind\", \"Width\", \"Height\", \"Lanes\", \"Geometry\") "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"vexa_rtree_Roads\" VALUES (?, ?, ?, ?, ?)", -1, &box, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<Row> const& rows = Rows(existing + count);
    bool ok = ins && box;
    for (int i = existing; ok && i < existing + count; ++i) {
        Row const& r = rows[size_t(i)];
        std::string const name(r.name.begin(), r.name.end()), kind(r.kind.begin(), r.kind.end());
        sqlite3_bind_text(ins, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, kind.data(), int(kind.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 3, r.width);
        sqlite3_bind_double(ins, 4, r.height);
        sqlite3_bind_int(ins, 5, r.lanes);
        sqlite3_bind_blob(ins, 6, r.wkb.data(), int(r.wkb.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(ins) == SQLITE_DONE;
        sqlite3_reset(ins);
        ok = ok && plenviabench::InsertRTreeBox(db, box, r.box) == SQLITE_DONE;
    }
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_finalize(ins);
    sqlite3_finalize(box);
    sqlite3_close_v2(db);
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

// The provider's inserts into a copy of the base model: seconds until the
// connection is closed.
double LayerRun(std::string const& base, std::string const& file, int existing, int count)
{
    if (!plenviatest::CopyDatabase(base, file))
        return -1;
    std::wstring const wfile(file.begin(), file.end());
    VexaPtr<VexaIConnectionManager> m(VexaFeatureAccessManager::GetConnectionManager());
    VexaPtr<VexaIConnection> c(m->CreateConnection(L"Tesmo.SQLite"));
    c->SetConnectionString((L"File=\"" + wfile + L"\";UseVexaMetadata=TRUE").c_str());
    c->Open();
    auto const start = std::chrono::steady_clock::now();
    LayerInsert(c.get(), count, existing, existing + count);
    c->Close();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

plenviatest::TableDigest Digest(std::string const& file)
{
    return plenviatest::Digest(file, "Roads", "\"FeatId\"",
                               "\"FeatId\", \"Name\", \"Kind\", \"Width\", \"Height\", \"Lanes\", \"Geometry\"",
                               "vexa_rtree_Roads");
}

// Arguments: the rows inserted, the rows already in the class.
void BM_LayerVsRawInsert(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    int const existing = static_cast<int>(state.range(1));
    Rows(existing + count);
    std::string const dir = TempDir();
    std::string const base = BaseModel(dir, existing, count);
    std::string const ours = dir + "/provider.sqlite", raw = dir + "/raw.sqlite";
    plenviatest::BenchRounds rounds("provider inserts " + std::to_string(count) + " into " + std::to_string(existing),
                                    "raw SQLite + R*Tree", plenviatest::BenchRounds::Goal::AtLeast, 0.9);
    for (auto _ : state) {
        if (!rounds.round([&] { return LayerRun(base, ours, existing, count); },
                          [&] { return RawRun(base, raw, existing, count); })) {
            state.SkipWithError("a side failed");
            break;
        }
        if (char const* fault = plenviatest::RoundFault(ours, raw, existing + count, Digest)) {
            state.SkipWithError(fault);
            break;
        }
    }
    std::filesystem::remove_all(dir);
    if (!state.error_occurred())
        rounds.report(state);
}

// A database of the 100,000 features shared by the query benchmarks.
VexaIConnection* QueryModel()
{
    static VexaPtr<VexaIConnection> c = [] {
        std::string const dir = TempDir();
        VexaPtr<VexaIConnection> conn = NewModel(dir + "/q.sqlite");
        LayerInsert(conn.get());
        return conn;
    }();
    return c.get();
}

wchar_t const kBox[] = L"POLYGON ((4000 4000, 5000 4000, 5000 5000, 4000 5000, 4000 4000))";

int64_t ReadAll(VexaIFeatureReader* r)
{
    int64_t n = 0;
    while (r->ReadNext()) {
        int count = 0;
        benchmark::DoNotOptimize(r->GetGeometry(L"Geometry", &count));
        ++n;
    }
    return n;
}

void BM_BoxQueryRTree(benchmark::State& state)
{
    VexaIConnection* c = QueryModel();
    std::wstring const filter = std::wstring(L"Geometry ENVELOPEINTERSECTS GeomFromText('") + kBox + L"')";
    int64_t found = 0;
    for (auto _ : state) {
        auto select = VexaCreateCommand<VexaCommandType_Select>(c);
        select->SetFeatureClassName(L"Roads");
        select->SetFilter(filter.c_str());
        VexaPtr<VexaIFeatureReader> r(select->Execute());
        found = ReadAll(r.get());
    }
    state.counters["features"] = double(found);
}

// The same predicate on every row, without the index.
void BM_BoxQueryFullScan(benchmark::State& state)
{
    VexaIConnection* c = QueryModel();
    VexaPtr<VexaVgfGeometryFactory> f(VexaVgfGeometryFactory::GetInstance());
    VexaPtr<VexaIGeometry> g(f->CreateGeometry(kBox));
    VexaPtr<VexaByteArray> vgf(f->GetVgf(g.get()));
    int64_t found = 0;
    for (auto _ : state) {
        auto sql = VexaCreateCommand<VexaCommandType_SQLCommand>(c);
        sql->SetSQLStatement(L"SELECT \"FeatId\", \"Name\", \"Geometry\" FROM \"Roads\" "
                             L"WHERE vexa_relate(\"Geometry\", 10, :box)");
        VexaPtr<VexaPropertyValueCollection> params(sql->GetParameterValues());
        VexaPtr<VexaBLOBValue> box(VexaBLOBValue::Create(vgf.get()));
        VexaPtr<VexaPropertyValue> pv(VexaPropertyValue::Create(L"box", box.get()));
        params->Add(pv.get());
        VexaPtr<VexaISQLDataReader> r(sql->ExecuteReader());
        found = 0;
        while (r->ReadNext()) {
            VexaPtr<VexaLOBValue> lob(r->GetLOB(2));
            benchmark::DoNotOptimize(lob.get());
            ++found;
        }
    }
    state.counters["features"] = double(found);
}

} // namespace

BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsertWithBoxIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsertTableOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerVsRawInsert)
    ->ArgNames({"rows", "existing"})
    ->ArgsProduct({{25000, 100000, 400000}, {0, kExisting}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(5));
BENCHMARK(BM_BoxQueryRTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxQueryFullScan)->Unit(benchmark::kMillisecond);
