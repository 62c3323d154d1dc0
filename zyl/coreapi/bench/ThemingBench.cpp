// Theme classification of 10,000, 100,000 and 1,000,000 feature values
// (uniform reals, a skewed log-normal spread, and many ties: 100 distinct
// integers) into 7 buckets with each of the six classifications, through
// the factory and refresh on a model database, as the theme editor runs
// them. Natural breaks is also measured on its own: the classic programme
// (time N^2 x k) is the anchor of the divide-and-conquer form that themes
// use for large data; both run in the same process on the same values and
// their ratio is reported (the classic one is extrapolated where a single
// run would take minutes). At the end the growth of each classification
// from 10,000 to 100,000 and to 1,000,000 values is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CityDatabase.h"
#include "CityObject.h"
#include "DbPool.h"
#include "JenksBreaks.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "TestPaths.h"

using namespace zyl;

namespace {

const char* const DistNames[] = {"uniform", "skewed", "ties"};
const char* const TypeNames[] = {"Individual", "Quantile", "Equal", "Logarithm", "StandardDev", "Jenks"};

std::vector<double> Values(int dist, int n)
{
    std::mt19937_64 rng(1234 + dist);
    std::uniform_real_distribution<double> uniform(0.0, 100.0);
    std::lognormal_distribution<double> skewed(0.0, 1.5);
    std::uniform_int_distribution<int> ties(1, 100);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v)
        x = dist == 0 ? uniform(rng) : dist == 1 ? skewed(rng) : static_cast<double>(ties(rng));
    return v;
}

struct Model {
    plenviatest::ScratchFolder folder{"theming-bench"};
    std::shared_ptr<Database> db = std::make_shared<Database>();
};

Model& ModelFor(int dist, int n)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Model>> models;
    std::unique_ptr<Model>& m = models[{dist, n}];
    if (m)
        return *m;
    m.reset(new Model);
    std::wstring error;
    const std::wstring schema = A2W_SLOW(std::string(PLENVIA_SOURCE_DIR) + "/resources/CityModelSchema.pvschema");
    if (!m->db->Create(A2W_SLOW(m->folder.file("city.sqlite")), nullptr, schema, &error)) {
        std::fprintf(stderr, "ThemingBench: cannot create a model: %s\n", W2A_SLOW(error).c_str());
        std::abort();
    }
    CityObject o(m->db, L"Buildings");
    o.beginBulk();
    for (double v : Values(dist, n)) {
        o.clear();
        o.setValue(L"RoofHeight", v);
        o.insert(nullptr);
    }
    o.endBulk();
    return *m;
}

// Seconds per run, by (type, distribution, size), for the growth summary.
// Never destroyed: the report below reads it while statics go away.
std::map<std::tuple<int, int, int>, double>& Times()
{
    static auto* times = new std::map<std::tuple<int, int, int>, double>;
    return *times;
}

struct GrowthReport {
    ~GrowthReport()
    {
        if (Times().empty())
            return;
        std::printf("\nGrowth of the classification time (x10 values each step):\n");
        std::printf("%-12s %-8s %10s %10s %10s %9s %9s\n", "type", "values", "10k s", "100k s", "1M s", "100k/10k",
                    "1M/100k");
        for (int type = 0; type < 6; ++type)
            for (int dist = 0; dist < 3; ++dist) {
                auto t = [&](int n) {
                    auto it = Times().find({type, dist, n});
                    return it == Times().end() ? -1.0 : it->second;
                };
                const double a = t(10000), b = t(100000), c = t(1000000);
                if (a < 0)
                    continue;
                std::printf("%-12s %-8s %10.4f %10.4f %10.4f %9.1f %9.1f\n", TypeNames[type], DistNames[dist], a, b, c,
                            b > 0 ? b / a : 0.0, c > 0 && b > 0 ? c / b : 0.0);
                std::fflush(stdout);
            }
    }
} s_report;

void BM_Classify(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const int dist = static_cast<int>(state.range(1));
    const int n = static_cast<int>(state.range(2));
    Model& model = ModelFor(dist, n);
    ThemingConfig config;
    config.themeName = L"bench";
    config.className = L"Buildings";
    config.propertyName = L"RoofHeight";
    config.numBuckets = 7;
    config.colorPalette.assign(7, Color4B(200, 10, 10, 255));
    config.distType = static_cast<ThemingDistributionType>(type);
    config.enabled = true;
    bool ok = true;
    uint32_t buckets = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<ThemingItem> theme = ThemingFactory::Instance().Create(model.db, config);
        ok = theme->refresh();
        buckets = theme->getNumValidBuckets();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Times()[{type, dist, n}] = seconds;
    state.counters["buckets"] = buckets;
    state.counters["refreshed"] = ok ? 1 : 0;
    state.SetLabel(std::string(TypeNames[type]) + " " + DistNames[dist]);
}

void ClassifyArgs(benchmark::internal::Benchmark* b)
{
    for (int dist = 0; dist < 3; ++dist)
        for (int n : {10000, 100000, 1000000})
            for (int type = 0; type < 6; ++type)
                b->Args({type, dist, n});
}

BENCHMARK(BM_Classify)->Apply(ClassifyArgs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Natural breaks alone on N distinct values (uniform), 7 classes: the
// divide-and-conquer form, with the classic programme as the anchor (run at
// up to 20,000 values, extrapolated with N^2 beyond).
void BM_JenksFastVsPlain(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> v = Values(0, n);
    std::set<double> distinct(v.begin(), v.end());
    v.assign(distinct.begin(), distinct.end());
    std::vector<int> fast;
    for (auto _ : state) {
        fast = JenksBreaks::Fast(v, 7);
        benchmark::DoNotOptimize(fast.data());
    }
    const int anchorN = n < 20000 ? n : 20000;
    std::vector<double> anchorValues(v.begin(), v.begin() + anchorN);
    auto t0 = std::chrono::steady_clock::now();
    const std::vector<int> plain = JenksBreaks::Plain(anchorValues, 7);
    const double plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t0 = std::chrono::steady_clock::now();
    const std::vector<int> fastAnchor = JenksBreaks::Fast(anchorValues, 7);
    const double fastAnchorSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (anchorN == n && plain != fast)
        state.SkipWithError("the two forms disagree");
    const double scale = static_cast<double>(n) / anchorN;
    const double plainEstimate = plainSeconds * scale * scale;
    state.counters["plain_s"] = plainEstimate;
    state.counters["plain_measured_at"] = anchorN;
    state.counters["plain_over_fast_at_anchor"] = plainSeconds / fastAnchorSeconds;
    state.counters["distinct"] = static_cast<double>(v.size());
}

BENCHMARK(BM_JenksFastVsPlain)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
