// The statistics of a proposal that adds 10,000 buildings (merge base,
// schema check, diff and the decoding and measuring of every added row)
// against "git diff -U0" alone between the same two commits, its output
// read and dropped, in alternated rounds of one run. The RATIO line gives
// the statistics' time over git's.

#include "Proposals/StatComputer.h"

#include "BenchRounds.h"
#include "Building.h"
#include "CityDatabase.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "GitInterface.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A scratch database is built once with an initial commit and, on the version "dense", a second
// commit holding the buildings. Both timed functions work on that one fixture without writing to
// it through their own code, and each returns seconds, or -1 on failure. The benchmark checks that
// the fixture is complete, then hands the two functions to BenchRounds round by round and reports
// at the end.
constexpr int Buildings = 10000;

// Member order matters: path is made from folder, and destruction in reverse order drops versions
// and db before folder. Every early return in the constructor leaves ready false.
struct Fixture {
    plenviatest::ScratchFolder folder{"proposal-stats-bench"};
    std::string path = folder.file("bench.sqlite");
    std::shared_ptr<zyl::Database> db = std::make_shared<zyl::Database>();
    std::shared_ptr<zyl::DbVersions> versions;
    std::wstring base;
    bool ready = false;

    Fixture()
    {
        std::wstring error;
        const std::wstring file(path.begin(), path.end());
        if (!db->Create(file, zyl::SRSCoordSys::Create(L"EPSG:32632"), L"", &error))
            return;
        versions = db->Versions();
        if (!versions || !versions->CommitChanges(false, L"Initial commit.") || !versions->CreateVersion(L"dense") ||
            !versions->SwitchVersion(L"dense", nullptr))
            return;
        zyl::Building building(db);
        building.beginBulk();
        for (int i = 0; i < Buildings; ++i) {
            // Rows of 100 on a 30 m grid, so the 20 by 15 m footprints never touch. For i = 250, x
            // is 500000 + 50 * 30 = 501500 and y is 5000000 + 2 * 30 = 5000060.
            const double x = 500000 + (i % 100) * 30.0, y = 5000000 + (i / 100) * 30.0;
            const std::wstring wkt = L"POLYGON ((" + std::to_wstring(x) + L" " + std::to_wstring(y) + L", " +
                                     std::to_wstring(x + 20) + L" " + std::to_wstring(y) + L", " +
                                     std::to_wstring(x + 20) + L" " + std::to_wstring(y + 15) + L", " +
                                     std::to_wstring(x) + L" " + std::to_wstring(y + 15) + L", " + std::to_wstring(x) +
                                     L" " + std::to_wstring(y) + L"))";
            building.clear();
            building.setGeometryText(wkt.c_str());
            building.setRoofHeight(6.0 + i % 30);
            building.insert(nullptr);
        }
        building.endBulk();
        if (!versions->CommitChanges(false, L"Ten thousand buildings"))
            return;
        zyl::GitCommitId id;
        if (versions->RawGit()->MergeBase(id, L"HEAD", L"master") != 0 || id.empty())
            return;
        // Copies exactly 40 characters, the length of a full SHA-1 in hex, for use as a git
        // argument.
        base.assign(id.c_str(), id.c_str() + 40);
        ready = true;
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

double Statistics(Fixture& data, int64_t& added)
{
    const auto start = std::chrono::steady_clock::now();
    zyl::StatComputer stats(data.versions.get(), nullptr);
    if (!stats.ReadProposalDiff())
        return -1;
    const auto found = stats.classStats().find(L"Buildings");
    // A missing class counts as zero additions, not as a failure here; the caller's comparison
    // with Buildings rejects it.
    added = found == stats.classStats().end() ? 0 : found->second.added;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double GitDiffAlone(Fixture& data)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess git;
    git.setWorkingDirectory(QString::fromStdWString(data.versions->WorkingTree()));
    // The closing "--" makes git read both names as revisions, never as paths.
    git.start(QStringLiteral("git"), {"--no-pager", "diff", "-U0", "--no-renames", "--no-ext-diff",
                                      QString::fromStdWString(data.base), "HEAD", "--"});
    int64_t bytes = 0;
    // Draining the pipe while git runs keeps it from blocking on a full pipe; the read after the
    // wait picks up what is left.
    while (git.waitForReadyRead(-1))
        bytes += git.readAll().size();
    git.waitForFinished(-1);
    bytes += git.readAll().size();
    benchmark::DoNotOptimize(bytes);
    // An empty diff is a failure too, which also catches a git that never started.
    if (git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0 || bytes == 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProposalStatistics(benchmark::State& state)
{
    Fixture& data = Data();
    if (!data.ready) {
        state.SkipWithError("the proposal could not be made");
        return;
    }
    const char* env = std::getenv("PLENVIA_BENCH_ROUNDS");
    // Unset gives 5 rounds; text that is not a number becomes 0 in atoi and is raised to 1.
    const int rounds = env ? std::max(1, std::atoi(env)) : 5;
    plenviatest::BenchRounds bench("proposal statistics of 10000 added buildings", "git diff -U0 alone",
                                   plenviatest::BenchRounds::Goal::AtMost, 3.0);
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            int64_t added = 0;
            // added is reset each round and filled by the first lambda, so it is compared only
            // after round has returned.
            if (!bench.round([&] { return Statistics(data, added); }, [&] { return GitDiffAlone(data); }) ||
                added != Buildings) {
                state.SkipWithError("a round failed");
                return;
            }
        }
    }
    bench.report(state);
}
// One iteration is enough because the loop inside it runs all rounds.
BENCHMARK(BM_ProposalStatistics)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
