// Committing and switching model versions on a model of 100,000 features.
//
// Commit: DbVersions::CommitChanges of 100,000 changed features (journal
// read, feature files written from the database, git status, add, commit)
// against the anchor: "git add -A" and "git commit" of the same kind of
// tree change made by a script (the files written beforehand, not timed).
// Reported: both times and the ratio ours/anchor (goal: at most 1.5).
//
// Switch: DbVersions::SwitchVersion between two versions that differ in
// 10,000 features, with its split: the git part (the same "git diff" and
// "git checkout" run alone) and the rest (applying the difference to the
// database in one transaction).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "GitInterface.h"
#include "Row.h"
#include "StringConvert.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaIConnection.h"
#include "VexaSql.h"

namespace fs = std::filesystem;
using namespace zyl;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "pvgit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Runs git in the folder to its end; the exit code.
int Git(const fs::path& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"git"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = ChildProcess::Start(argv, folder.string());
    if (!child)
        return -1;
    char buffer[65536];
    while (std::fread(buffer, 1, sizeof buffer, child->output) > 0) {
    }
    return ChildProcess::Finish(std::move(child));
}

void Schema(vexa::DatabaseDef& def)
{
    using vexa::ColumnDef;
    ColumnDef columns[5];
    columns[0].Initialize(L"FeatId", ColumnDef::Int64, 0, vexa::Value(), nullptr);
    columns[1].Initialize(L"Name", ColumnDef::String, 0, vexa::Value(), nullptr);
    columns[2].Initialize(L"Height", ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[3].Initialize(L"Floors", ColumnDef::Int32, 0, vexa::Value(), nullptr);
    columns[4].Initialize(L"Geometry", ColumnDef::Geometry, ColumnDef::GeomAll, vexa::Value(), nullptr);
    vexa::TableDef* tables = new vexa::TableDef[1];
    tables[0].Initialize(L"Default", L"Buildings", columns, 5, 0, 4, 1);
    def.Initialize(L"Default", tables, 1);
}

// A square as VGF: polygon, XY, one ring of five positions.
std::vector<unsigned char> SquareVgf(double x, double y)
{
    std::vector<unsigned char> bytes;
    auto i32 = [&](int32_t v) { bytes.insert(bytes.end(), (unsigned char*)&v, (unsigned char*)&v + 4); };
    auto f64 = [&](double v) { bytes.insert(bytes.end(), (unsigned char*)&v, (unsigned char*)&v + 8); };
    i32(3);
    i32(0);
    i32(1);
    i32(5);
    const double pts[5][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}};
    for (const auto& p : pts) {
        f64(p[0]);
        f64(p[1]);
    }
    return bytes;
}

// Writes features first..last with the given name, in one transaction.
void WriteFeatures(vexa::Database& db, int64_t first, int64_t last, const std::wstring& name, bool insert)
{
    vexa::Table* table = db[L"Buildings"];
    const VexaPtr<VexaIConnection> c = VexaSql::ConnectionOf(&db);
    {
        VexaSqlTransaction transaction(c.get());
        vexa::Row row(&table->Def());
        table->BeginWrite();
        for (int64_t id = first; id <= last; ++id) {
            row.Invalidate();
            row[0].Reset(id);
            row[1].Reset((name + std::to_wstring(id)).c_str(), true);
            row[2].Reset(3.0 + static_cast<double>(id) / 7.0);
            row[3].Reset(static_cast<int64_t>(id % 40));
            std::vector<unsigned char> g = SquareVgf(static_cast<double>(id % 1000) * 20.0, static_cast<double>(id / 1000) * 20.0);
            row[4].Reset(g.data(), static_cast<int>(g.size()), true);
            if (insert)
                table->Insert(row, nullptr, false);
            else
                table->Update(row, id);
        }
        table->CommitWrite();
        transaction.Commit();
    }
}

// The script of the anchor: every feature file of the folder rewritten with
// one word replaced (same length, so the files keep their sizes).
void ScriptChange(const fs::path& folder, const std::string& from, const std::string& to)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string text;
        {
            FILE* f = std::fopen(entry.path().c_str(), "rb");
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        FILE* f = std::fopen(entry.path().c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

struct Model {
    TempFolder folder;
    std::wstring file;
    std::wstring base;
    std::unique_ptr<DbVersions> versions;

    explicit Model(int64_t features)
    {
        file = A2W_SLOW((folder.path() / "model.sqlite").string());
        base = A2W_SLOW((folder.path() / "git").string());
        vexa::DatabaseVexa::Create(file.c_str(), nullptr);
        vexa::Database* raw = vexa::DbPool::CreateConnection(file.c_str(), nullptr, nullptr, true);
        vexa::DatabaseDef def;
        Schema(def);
        raw->SetSchema(def);
        DbJournal::InstallJournal(raw, def);
        vexa::DbPool::ReleaseConnection(raw, false);
        versions = std::make_unique<DbVersions>(vexa::DbPool::GetConnection(file.c_str(), nullptr, nullptr, true),
                                                base.c_str());
        WriteFeatures(versions->Database(), 1, features, L"building ", true);
        versions->CommitChanges(false, L"base");
    }
    ~Model()
    {
        versions.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    fs::path Tree() const { return folder.path() / "git"; }
};

void BM_Commit100kChangedFeatures(benchmark::State& state)
{
    const int64_t kFeatures = 100000;
    Model model(kFeatures);
    int round = 0;
    for (auto _ : state) {
        // Ours: the journal names 100,000 changed features.
        WriteFeatures(model.versions->Database(), 1, kFeatures, L"changed " + std::to_wstring(round) + L" ", false);
        auto start = Clock::now();
        bool ok = model.versions->CommitChanges(false, L"changed");
        double ours = Seconds(start);

        // Anchor: a script changes the same feature files (the text of each
        // changed feature altered, so that git meets new content as ours
        // did), then add and commit.
        const fs::path classFolder = model.Tree() / "exploded" / "Buildings";
        ScriptChange(classFolder, "changed ", "anchord ");
        start = Clock::now();
        int rc = Git(model.Tree(), {"add", "-A"});
        rc |= Git(model.Tree(), {"commit", "-q", "-m", "anchor"});
        double anchor = Seconds(start);
        // Back to the state the database holds.
        Git(model.Tree(), {"reset", "-q", "--hard", "HEAD~1"});

        state.SetIterationTime(ours);
        state.counters["ours_s"] = ours;
        state.counters["anchor_s"] = anchor;
        state.counters["ratio"] = ours / anchor;
        state.counters["ok"] = ok && rc == 0 ? 1 : 0;
        (void)classFolder;
        ++round;
    }
}

void BM_Switch10kDifferingFeatures(benchmark::State& state)
{
    const int64_t kFeatures = 100000;
    const int64_t kChanged = 10000;
    Model model(kFeatures);
    model.versions->CreateVersion(L"other");
    model.versions->SwitchVersion(L"other", nullptr);
    WriteFeatures(model.versions->Database(), 1, kChanged, L"other ", false);
    model.versions->CommitChanges(false, L"other");
    model.versions->SwitchVersion(L"master", nullptr);
    for (auto _ : state) {
        auto start = Clock::now();
        bool ok = model.versions->SwitchVersion(L"other", nullptr);
        double total = Seconds(start);
        ok = model.versions->SwitchVersion(L"master", nullptr) && ok;

        // The git part alone, in the same state.
        start = Clock::now();
        Git(model.Tree(), {"--no-pager", "diff", "-U0", "--no-renames", "--no-ext-diff", "HEAD", "other", "--"});
        Git(model.Tree(), {"checkout", "other", "--"});
        double gitPart = Seconds(start);
        Git(model.Tree(), {"checkout", "master", "--"});

        state.SetIterationTime(total);
        state.counters["switch_s"] = total;
        state.counters["git_s"] = gitPart;
        state.counters["database_s"] = total - gitPart;
        state.counters["ok"] = ok ? 1 : 0;
    }
}

} // namespace

BENCHMARK(BM_Commit100kChangedFeatures)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Switch10kDifferingFeatures)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
