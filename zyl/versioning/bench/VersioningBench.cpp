// Committing and switching model versions.
//
// Commit: DbVersions::CommitChanges of every feature of a model changed, at
// 25,000, 100,000 and 400,000 features (journal read, feature files written
// from the database, staged, committed), against the anchor: the same tree
// change written by a script from memory into a clone of the model's
// repository, then "git add -A" and "git commit"; both sides time their
// file writing. Each side commits into a repository of its own, so that
// neither finds the other's new blobs stored already, and after every
// round both commits must hold the same tree (the same tree id), or the
// run fails. The sides alternate in rounds (PLENVIA_BENCH_ROUNDS, default
// 3); reported: min and median of both and the ratio ours/anchor (goal: at
// most 1.5). Automatic repacking is off in both repositories
// (PLENVIA_BENCH_GIT_GC=1 keeps git's default), so that it does not fall
// on one side at random.
//
// Switch: DbVersions::SwitchVersion between two versions of a model of
// 100,000 features that differ in 10,000, with its split: the git part (the
// same "git diff" and "git checkout" run alone) and the rest (applying the
// difference to the database in one transaction), min and median over the
// iterations.
//
// Object deflate: the zlib streams of a commit's feature files (those of a
// model of 100,000 features) as GitDeflater writes them, against
// libdeflate's level 1 (what the commit used before), alternated rounds;
// both sides' streams are inflated by zlib and must give the files back.
// Reported: the ratio of the times and both sides' bytes.

#include <benchmark/benchmark.h>

#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "ChildProcess.h"
#include "ColumnDef.h"
#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbJournal.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "GitDeflater.h"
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
    while (std::fread(buffer, 1, sizeof buffer, child->output) > 0) {}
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

// A building footprint as VGF: polygon, XY, one ring of 5 to 16 corners
// round (x, y), closed.
std::vector<unsigned char> FootprintVgf(int64_t id, double x, double y)
{
    std::vector<unsigned char> bytes;
    auto i32 = [&](int32_t v) { bytes.insert(bytes.end(), (unsigned char*)&v, (unsigned char*)&v + 4); };
    auto f64 = [&](double v) { bytes.insert(bytes.end(), (unsigned char*)&v, (unsigned char*)&v + 8); };
    const int corners = 5 + static_cast<int>((id * 7) % 12);
    i32(3);
    i32(0);
    i32(1);
    i32(corners + 1);
    for (int k = 0; k <= corners; ++k) {
        const int c = k % corners;
        const double angle = 6.283185307179586 * c / corners;
        const double r = 4.0 + static_cast<double>((id * 31 + c * 17) % 40) / 10.0;
        f64(x + 10 + r * std::cos(angle));
        f64(y + 10 + r * std::sin(angle));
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
            std::vector<unsigned char> g =
                FootprintVgf(id, static_cast<double>(id % 1000) * 20.0, static_cast<double>(id / 1000) * 20.0);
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

// The file's bytes, or empty when it cannot be read.
std::string FileBytes(const fs::path& file)
{
    std::string text;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The anchor's changed tree: every feature file of the folder with one
// text replaced by another of the same length, held in memory so that the
// anchor's timed part writes them as ours does.
std::vector<std::pair<fs::path, std::string>> ScriptChange(const fs::path& folder, const std::string& from,
                                                           const std::string& to)
{
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string text = FileBytes(entry.path());
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        files.emplace_back(entry.path(), std::move(text));
    }
    return files;
}

// Runs git in the folder; what it printed, trimmed, or "" when it failed.
std::string GitOutput(const fs::path& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"git"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = ChildProcess::Start(argv, folder.string());
    if (!child)
        return {};
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, child->output)) > 0)
        text.append(buffer, n);
    if (ChildProcess::Finish(std::move(child)) != 0)
        return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The name the features carry after round r: the same length in every
// round, so that the script's change keeps the files' sizes.
std::string RoundName(int round)
{
    char name[32];
    std::snprintf(name, sizeof name, "changed %06d ", round % 1000000);
    return name;
}

bool WriteFiles(const std::vector<std::pair<fs::path, std::string>>& files)
{
    bool ok = true;
    for (const auto& file : files) {
        FILE* f = std::fopen(file.first.c_str(), "wb");
        if (!f)
            return false;
        ok = std::fwrite(file.second.data(), 1, file.second.size(), f) == file.second.size() && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    return ok;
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
        // No automatic repacking inside the timed commits: "git commit"
        // starts "git gc --auto" once enough loose objects gather, which
        // would land on whichever side crossed the threshold (both sides
        // commit into this repository).
        if (std::getenv("PLENVIA_BENCH_GIT_GC") == nullptr)
            Git(Tree(), {"config", "gc.auto", "0"});
    }
    ~Model()
    {
        versions.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    fs::path Tree() const { return folder.path() / "git"; }
};

int Rounds()
{
    const char* text = std::getenv("PLENVIA_BENCH_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 3;
}

// Every feature of the model changed, committed: ours is CommitChanges
// (journal read, feature files written from the database, staged and
// committed); the anchor writes the same tree change from memory into its
// clone and runs "git add -A" and "git commit". Both sides time their file
// writing, and their commits must hold the same tree.
void BM_CommitChangedFeatures(benchmark::State& state)
{
    const int64_t features = state.range(0);
    Model model(features);
    // Round 0, untimed: every feature renamed once, so that each later
    // round changes one name of the same length; then the anchor's clone.
    WriteFeatures(model.versions->Database(), 1, features, A2W_SLOW(RoundName(0).c_str()), false);
    const bool started = model.versions->CommitChanges(false, L"changed");
    const fs::path clone = model.folder.path() / "anchor";
    if (!started || Git(model.folder.path(), {"clone", "-q", "--no-hardlinks", model.Tree().string(), "anchor"}) != 0) {
        state.SkipWithError("the bench's model or its clone could not be made");
        return;
    }
    if (std::getenv("PLENVIA_BENCH_GIT_GC") == nullptr)
        Git(clone, {"config", "gc.auto", "0"});
    Git(clone, {"config", "user.name", "bench"});
    Git(clone, {"config", "user.email", "bench@localhost"});
    plenviatest::BenchRounds rounds("version commit of " + std::to_string(features) + " changed features",
                                    "git add -A && git commit", plenviatest::BenchRounds::Goal::AtMost, 1.5);
    int round = 1;
    std::string failure;
    for (auto _ : state) {
        auto ours = [&]() -> double {
            WriteFeatures(model.versions->Database(), 1, features, A2W_SLOW(RoundName(round).c_str()), false);
            const auto start = Clock::now();
            const bool ok = model.versions->CommitChanges(false, L"changed");
            const double seconds = Seconds(start);
            return ok ? seconds : -1;
        };
        auto anchor = [&]() -> double {
            // The same feature files changed by a script: the round's name
            // in place of the last round's, content git has never stored
            // in this repository, as ours had not.
            const auto files = ScriptChange(clone / "exploded" / "Buildings", RoundName(round - 1), RoundName(round));
            const auto start = Clock::now();
            int rc = WriteFiles(files) ? 0 : 1;
            rc |= Git(clone, {"add", "-A"});
            rc |= Git(clone, {"commit", "-q", "-m", "anchor"});
            const double seconds = Seconds(start);
            return rc == 0 ? seconds : -1;
        };
        if (!rounds.round(ours, anchor)) {
            failure = "a commit failed";
            break;
        }
        // Both sides must have committed the same tree.
        const std::string oursTree = GitOutput(model.Tree(), {"rev-parse", "HEAD^{tree}"});
        const std::string anchorTree = GitOutput(clone, {"rev-parse", "HEAD^{tree}"});
        if (oursTree.empty() || oursTree != anchorTree) {
            failure = "round " + std::to_string(round) + ": our commit's tree " + oursTree + " is not the anchor's " +
                      anchorTree;
            break;
        }
        state.SetIterationTime(rounds.ours().back());
        ++round;
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "VersioningBench: %s\n", failure.c_str());
        state.SkipWithError(failure.c_str());
        return;
    }
    state.counters["same_trees"] = double(round - 1);
    rounds.report(state);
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
    std::vector<double> switches, gitParts;
    bool allOk = true;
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
        switches.push_back(total);
        gitParts.push_back(gitPart);
        allOk = allOk && ok;
    }
    using R = plenviatest::BenchRounds;
    state.counters["switch_min_s"] = R::Min(switches);
    state.counters["switch_med_s"] = R::Median(switches);
    state.counters["git_min_s"] = R::Min(gitParts);
    state.counters["git_med_s"] = R::Median(gitParts);
    state.counters["database_med_s"] = R::Median(switches) - R::Median(gitParts);
    state.counters["ok"] = allOk ? 1 : 0;
}

void BM_ObjectDeflate(benchmark::State& state)
{
    Model model(100000);
    std::vector<std::string> files;
    size_t total = 0;
    for (const auto& entry : fs::directory_iterator(model.Tree() / "exploded" / "Buildings")) {
        files.push_back(FileBytes(entry.path()));
        total += files.back().size();
    }
    if (files.empty() || total == 0) {
        state.SkipWithError("the bench's model has no feature files");
        return;
    }
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> level1(
        libdeflate_alloc_compressor(1), libdeflate_free_compressor);
    GitDeflater deflater;
    std::vector<std::string> ourStreams(files.size()), anchorStreams(files.size());
    // Each side's streams of every file; negative when one failed.
    auto run = [&](std::vector<std::string>& streams, auto&& compress) -> double {
        const auto start = Clock::now();
        for (size_t i = 0; i < files.size(); ++i) {
            std::string& out = streams[i];
            out.resize(GitDeflater::Bound(files[i].size()));
            const size_t n = compress(files[i], reinterpret_cast<unsigned char*>(out.data()), out.size());
            if (n == 0)
                return -1;
            out.resize(n);
        }
        return Seconds(start);
    };
    auto ours = [&] {
        return run(ourStreams, [&](const std::string& in, unsigned char* out, size_t room) {
            return deflater.Compress(in.data(), in.size(), out, room);
        });
    };
    auto anchor = [&] {
        return run(anchorStreams, [&](const std::string& in, unsigned char* out, size_t room) {
            return libdeflate_zlib_compress(level1.get(), in.data(), in.size(), out, room);
        });
    };
    // Both sides' streams are zlib streams of the files.
    auto inflatesBack = [&](const std::vector<std::string>& streams) {
        std::string back;
        for (size_t i = 0; i < files.size(); ++i) {
            back.resize(files[i].size() + 1);
            uLongf got = back.size();
            if (uncompress(reinterpret_cast<Bytef*>(back.data()), &got,
                           reinterpret_cast<const Bytef*>(streams[i].data()), streams[i].size()) != Z_OK ||
                back.compare(0, got, files[i]) != 0 || got != files[i].size())
                return false;
        }
        return true;
    };
    plenviatest::BenchRounds rounds("deflate of " + std::to_string(files.size()) + " feature files",
                                    "libdeflate level 1", plenviatest::BenchRounds::Goal::AtMost, 0);
    for (auto _ : state) {
        if (!rounds.round(ours, anchor) || !inflatesBack(ourStreams) || !inflatesBack(anchorStreams)) {
            state.SkipWithError("a stream could not be written or does not inflate to its file");
            return;
        }
        state.SetIterationTime(rounds.ours().back());
    }
    size_t ourBytes = 0, anchorBytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        ourBytes += ourStreams[i].size();
        anchorBytes += anchorStreams[i].size();
    }
    state.counters["input_MB"] = double(total) / 1e6;
    state.counters["ours_MB"] = double(ourBytes) / 1e6;
    state.counters["anchor_MB"] = double(anchorBytes) / 1e6;
    rounds.report(state);
    std::printf("streams: ours %zu bytes, anchor %zu bytes (%+.1f %%) of %zu\n", ourBytes, anchorBytes,
                100.0 * (double(ourBytes) / double(anchorBytes) - 1), total);
}

} // namespace

BENCHMARK(BM_CommitChangedFeatures)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Switch10kDifferingFeatures)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectDeflate)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);
