// Coordinate-system transforms: SRSTransform (an array at once, and point by
// point) against PROJ called directly on the same points, LL84 -> UTM84-32N,
// at 10,000, 100,000 and 1,000,000 points in one run. Every result is
// checked: each side must carry every point, to finite coordinates, and
// both must agree within a micrometre; the benchmark aborts otherwise (a
// transform that stopped at its first bad point would look fast).
// Reported: each side's processor time per call and ours / PROJ's.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>
#include <proj.h>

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
    for (size_t i = 0; i < count; ++i) p.emplace_back(6.0 + double(i % 1000) * 0.006, 30.0 + double(i / 1000) * 50.0 / rows);
    return p;
}

// All transforms run on this thread alone.
double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

void BM_Transform(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const auto t = zyl::SRSTransform::Create(L"LL84", L"UTM84-32N");
    if (!t) failTransform("no transform (dictionary missing?)", 0);
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* op = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:32632", nullptr);
    PJ* norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (!norm) failTransform("PROJ has no operation", 0);

    const std::vector<Point> source = lonLatPoints(count);
    std::vector<Point> ours(count), single(count), theirs(count);
    double oursSeconds = 0, singleSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        ours = source;
        single = source;
        theirs = source;
        const double t0 = threadSeconds();
        const bool ok = t->Transform(zyl::IDataArray<Point>(ours.data(), ours.size()));
        const double t1 = threadSeconds();
        size_t carried = 0;
        for (Point& p : single) carried += t->Transform(p) ? 1 : 0;
        const double t2 = threadSeconds();
        const size_t n = proj_trans_generic(norm, PJ_FWD, &theirs[0].x, sizeof(Point), count, &theirs[0].y,
                                            sizeof(Point), count, nullptr, 0, 0, nullptr, 0, 0);
        const double t3 = threadSeconds();
        oursSeconds += t1 - t0;
        singleSeconds += t2 - t1;
        theirSeconds += t3 - t2;
        if (!ok) failTransform("SRSTransform refused the array", 0);
        if (carried != count) failTransform("SRSTransform refused points", (long long)(count - carried));
        if (n != count || proj_errno(norm) != 0) failTransform("PROJ carried fewer points", (long long)n);
    }
    for (size_t i = 0; i < count; ++i) {
        for (const Point* p : {&ours[i], &single[i], &theirs[i]})
            if (!std::isfinite(p->x) || !std::isfinite(p->y) || std::fabs(p->x) > 1e7 || std::fabs(p->y) > 1e7)
                failTransform("a point was not carried", (long long)i);
        if (std::fabs(ours[i].x - theirs[i].x) > 1e-6 || std::fabs(ours[i].y - theirs[i].y) > 1e-6 ||
            std::fabs(single[i].x - theirs[i].x) > 1e-6 || std::fabs(single[i].y - theirs[i].y) > 1e-6)
            failTransform("SRSTransform and PROJ disagree at point", (long long)i);
    }
    const double iterations = double(state.iterations());
    state.counters["points"] = double(count);
    state.counters["ours_array_ms"] = 1e3 * oursSeconds / iterations;
    state.counters["ours_by_point_ms"] = 1e3 * singleSeconds / iterations;
    state.counters["proj_ms"] = 1e3 * theirSeconds / iterations;
    state.counters["array_ratio"] = oursSeconds / theirSeconds;
    state.counters["by_point_ratio"] = singleSeconds / theirSeconds;
    proj_destroy(norm);
    proj_destroy(op);
    proj_context_destroy(ctx);
}

} // namespace

BENCHMARK(BM_Transform)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
