// Coordinate-system transforms: SRSTransform point by point (and an array
// at once) against PROJ called directly on the same points (its array
// form, proj_trans_generic, and point by point, proj_trans), LL84 ->
// UTM84-32N, at 10,000, 100,000 and 1,000,000 points in one run. The sides
// run in alternated rounds (PLENVIA_BENCH_ROUNDS, default 7) of about a
// million points each (the smaller sets carried several times), timed by
// this thread's processor time; reported: min and median of each, and the speed
// of our point-by-point form over PROJ's array form (goal at least 0.95).
// Every result is checked: each side must carry every point, to finite
// coordinates, and all must agree within a micrometre; the benchmark aborts
// otherwise (a transform that stopped at its first bad point would look
// fast).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>
#include <proj.h>

#include "BenchRounds.h"
#include "SRSTransform.h"

namespace {

using Point = zyl::Vec<2, double>;

[[noreturn]] void failTransform(const char* what, long long value)
{
    std::fprintf(stderr, "SRSTransformBench: %s (%lld)\n", what, value);
    std::abort();
}

std::vector<Point> lonLatPoints(size_t count)
{
    std::vector<Point> p;
    p.reserve(count);
    // Rows of 1,000 points 6 to 12 degrees east, from 30 to 80 degrees north.
    const double rows = double((count + 999) / 1000);
    for (size_t i = 0; i < count; ++i)
        p.emplace_back(6.0 + double(i % 1000) * 0.006, 30.0 + double(i / 1000) * 50.0 / rows);
    return p;
}

// All transforms run on this thread alone.
double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

void Check(const std::vector<Point>& ours, const std::vector<Point>& theirs, const char* what)
{
    for (size_t i = 0; i < ours.size(); ++i) {
        for (const Point* p : {&ours[i], &theirs[i]})
            if (!std::isfinite(p->x) || !std::isfinite(p->y) || std::fabs(p->x) > 1e7 || std::fabs(p->y) > 1e7)
                failTransform("a point was not carried", (long long)i);
        if (std::fabs(ours[i].x - theirs[i].x) > 1e-6 || std::fabs(ours[i].y - theirs[i].y) > 1e-6)
            failTransform(what, (long long)i);
    }
}

void BM_Transform(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const auto t = zyl::SRSTransform::Create(L"LL84", L"UTM84-32N");
    if (!t)
        failTransform("no transform (dictionary missing?)", 0);
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* op = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:32632", nullptr);
    PJ* norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (!norm)
        failTransform("PROJ has no operation", 0);

    const std::vector<Point> source = lonLatPoints(count);
    std::vector<Point> array(count), single(count), theirs(count), theirSingle(count);
    plenviatest::BenchRounds rounds("SRSTransform point by point " + std::to_string(count), "PROJ array",
                                    plenviatest::BenchRounds::Goal::AtLeast, 0.95);
    // Each side carries the points this many times a round (a round of
    // about a million points whatever the size), from a fresh copy each
    // time; the copies are not timed.
    const int passes = int(std::max<size_t>(1, 1000000 / count));
    auto bySinglePoints = [&] {
        double seconds = 0;
        for (int k = 0; k < passes; ++k) {
            single = source;
            const double t0 = threadSeconds();
            size_t carried = 0;
            for (Point& p : single)
                carried += t->Transform(p) ? 1 : 0;
            seconds += threadSeconds() - t0;
            if (carried != count)
                failTransform("SRSTransform refused points", (long long)(count - carried));
        }
        return seconds;
    };
    auto projArray = [&] {
        double seconds = 0;
        for (int k = 0; k < passes; ++k) {
            theirs = source;
            const double t0 = threadSeconds();
            const size_t n = proj_trans_generic(norm, PJ_FWD, &theirs[0].x, sizeof(Point), count, &theirs[0].y,
                                                sizeof(Point), count, nullptr, 0, 0, nullptr, 0, 0);
            seconds += threadSeconds() - t0;
            if (n != count || proj_errno(norm) != 0)
                failTransform("PROJ carried fewer points", (long long)n);
        }
        return seconds;
    };
    for (auto _ : state) {
        rounds.round(bySinglePoints, projArray);
        // The other two forms in the same round, in turn.
        for (int k = 0; k < 2; ++k) {
            double seconds = 0;
            const bool oursFirst = (k == 0) == (rounds.ours().size() % 2 == 0);
            for (int pass = 0; pass < passes; ++pass) {
                if (oursFirst) {
                    array = source;
                    const double t0 = threadSeconds();
                    const bool ok = t->Transform(zyl::IDataArray<Point>(array.data(), array.size()));
                    seconds += threadSeconds() - t0;
                    if (!ok)
                        failTransform("SRSTransform refused the array", 0);
                } else {
                    theirSingle = source;
                    const double t0 = threadSeconds();
                    for (Point& p : theirSingle) {
                        PJ_COORD c = proj_trans(norm, PJ_FWD, proj_coord(p.x, p.y, 0, 0));
                        p.x = c.xy.x;
                        p.y = c.xy.y;
                    }
                    seconds += threadSeconds() - t0;
                }
            }
            rounds.note(oursFirst ? "ours_array" : "proj_by_point", seconds);
        }
        Check(single, theirs, "SRSTransform point by point and PROJ disagree at point");
        Check(array, theirs, "SRSTransform's array form and PROJ disagree at point");
        Check(theirSingle, theirs, "PROJ's two forms disagree at point");
    }
    rounds.report(state);
    state.counters["points"] = double(count);
    const double arrayMedian = plenviatest::BenchRounds::Median(rounds.anchor());
    state.counters["array_speed"] = arrayMedian / plenviatest::BenchRounds::Median(rounds.notes("ours_array"));
    state.counters["by_point_speed_vs_proj_by_point"] =
        plenviatest::BenchRounds::Median(rounds.notes("proj_by_point")) /
        plenviatest::BenchRounds::Median(rounds.ours());
    proj_destroy(norm);
    proj_destroy(op);
    proj_context_destroy(ctx);
}

} // namespace

BENCHMARK(BM_Transform)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7))
    ->UseRealTime();
