// Edge-collapse simplification of terrains of about 10,000, 100,000 and
// 1,000,000 triangles, against meshoptimizer's simplifier on the same mesh
// in the same run. Our simplifier works to an error bound; meshoptimizer is
// given our result's triangle count as its target, so both make the same
// amount of simplification. Both results are checked (index ranges,
// triangle counts, every grid point under the surface) and measured the
// same way: the largest and the mean vertical distance of the original
// grid points to the simplified surface. The benchmark aborts when a
// result is not valid. Each iteration is one round with one call of each
// side, in BenchRounds' alternated order. Reported: each side's minimum and
// median processor time per call, their ratios (ours / theirs, goal <= 2)
// and whether the goal is met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

#include "BenchRounds.h"
#include "TriangleMesh.h"
#include "TriangleMeshSimplifier.h"

#ifdef PLENVIA_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

using namespace zyl;

namespace {

// The side whose result is being checked, for the messages.
const char* g_side = "";

[[noreturn]] void fail(const char* what, long long value)
{
    std::fprintf(stderr, "SimplifierBench: %s%s (%lld)\n", g_side, what, value);
    std::abort();
}

double height(double x, double y)
{
    return 8.0 * std::sin(x * 0.021) * std::cos(y * 0.017) + 3.0 * std::sin((x + y) * 0.053) +
           0.5 * std::sin(x * 0.31) * std::sin(y * 0.27);
}

// A side x side grid of a height field; side 71 gives 9,800 triangles, 225
// gives 100,352 and 708 gives 999,698.
const TriangleMesh& terrain(int side)
{
    static std::map<int, std::unique_ptr<TriangleMesh>> meshes;
    std::unique_ptr<TriangleMesh>& m = meshes[side];
    if (m)
        return *m;
    m.reset(new TriangleMesh);
    m->positions.reserve(uint64_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            m->positions.push_back(Vec3d(x, y, height(x, y)));
    m->indices.reserve(uint64_t(side - 1) * (side - 1) * 6);
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const unsigned int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            for (unsigned int i : {a, b, d, a, d, c})
                m->indices.push_back(i);
        }
    return *m;
}

// What a simplified surface is measured by: the vertical distance of the
// grid points to it, and what would make it no simplification of the grid:
// triangles turned over (the normal points down), the projected area beyond
// the grid's (triangles that overlap seen from above: a fold that still
// covers every grid point) and grid points under no triangle (holes).
struct Surface {
    double maxErr = 0, meanErr = 0;
    long long flipped = 0, holes = 0;
    double overlap = 0;
    bool sound() const { return flipped == 0 && holes == 0 && overlap < 1e-6; }
};

Surface surfaceError(int side, const std::vector<Vec3d>& pos, const std::vector<unsigned int>& idx)
{
    if (idx.empty() || idx.size() % 3)
        fail("index count", (long long)idx.size());
    for (unsigned int i : idx)
        if (i >= pos.size())
            fail("index out of range", i);
    Surface s;
    // The grid's triangles are counter-clockwise seen from above.
    double area = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3d &a = pos[idx[t]], &b = pos[idx[t + 1]], &c = pos[idx[t + 2]];
        const double twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (twice < -1e-9)
            ++s.flipped;
        area += 0.5 * std::fabs(twice);
    }
    const double grid = double(side - 1) * double(side - 1);
    s.overlap = std::max(0.0, area - grid) / grid;
    std::vector<double> err(size_t(side) * side, -1.0);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3d &a = pos[idx[t]], &b = pos[idx[t + 1]], &c = pos[idx[t + 2]];
        const double den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (den == 0)
            continue;
        const int x0 = int(std::floor(std::min({a.x, b.x, c.x}))), x1 = int(std::ceil(std::max({a.x, b.x, c.x})));
        const int y0 = int(std::floor(std::min({a.y, b.y, c.y}))), y1 = int(std::ceil(std::max({a.y, b.y, c.y})));
        for (int y = std::max(y0, 0); y <= std::min(y1, side - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, side - 1); ++x) {
                const double l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / den;
                const double l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / den;
                const double l3 = 1 - l1 - l2;
                const double eps = -1e-9;
                if (l1 < eps || l2 < eps || l3 < eps)
                    continue;
                const double z = l1 * a.z + l2 * b.z + l3 * c.z;
                double& e = err[size_t(y) * side + x];
                const double d = std::fabs(z - height(x, y));
                if (e < 0 || d < e)
                    e = d;
            }
    }
    double sum = 0;
    for (size_t i = 0; i < err.size(); ++i) {
        if (err[i] < 0) {
            ++s.holes;
            continue;
        }
        s.maxErr = std::max(s.maxErr, err[i]);
        sum += err[i];
    }
    s.meanErr = sum / err.size();
    return s;
}

// The error bound that brings this terrain to about a tenth of its
// triangles at the largest size (the simplifier works to an error bound,
// not to a triangle count).
constexpr double kBound = 0.1;

// Both simplifiers run on this thread alone: the thread's own processor
// time is their cost, whatever else the machine runs at the same time.
double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

void BM_Simplify(benchmark::State& state)
{
    // The allocator's thresholds stay fixed for the run. By default glibc
    // raises its mapping threshold after each large free, so one side's
    // frees would decide whether the other side's large buffers come from
    // memory already in place or are mapped and faulted in afresh on every
    // call. Fixed, both sides' buffers up to 32 MB come from the heap.
    static const bool fixedThresholds = mallopt(M_MMAP_THRESHOLD, 32 << 20) && mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!fixedThresholds)
        fail("the allocator's thresholds cannot be set", 0);
    const int side = int(state.range(0));
    const TriangleMesh& in = terrain(side);
    TriangleMesh ours;
    // One untimed call of each side first: the first call of a process pays
    // the page faults of memory the allocator has not handed out before.
    if (!TriangleMeshSimplifier::SimplifyMesh(in, kBound, ours))
        fail("no collapse", side);
    const size_t target = ours.indices.size();
#ifdef PLENVIA_HAVE_MESHOPTIMIZER
    std::vector<float> xyz(in.positions.size() * 3);
    for (uint64_t i = 0; i < in.positions.size(); ++i)
        for (int c = 0; c < 3; ++c)
            xyz[3 * i + c] = float(in.positions[i][c]);
    std::vector<unsigned int> theirs(in.indices.size());
    const auto meshopt = [&] {
        return meshopt_simplify(theirs.data(), in.indices.data(), in.indices.size(), xyz.data(), in.positions.size(),
                                sizeof(float) * 3, target, 1e9f, 0, nullptr);
    };
    size_t count = meshopt();
#endif
    const auto runOurs = [&] {
        const double t0 = threadSeconds();
        ours.reset();
        benchmark::DoNotOptimize(TriangleMeshSimplifier::SimplifyMesh(in, kBound, ours));
        const double seconds = threadSeconds() - t0;
        if (ours.indices.size() != target)
            fail("our result changed between calls", (long long)ours.indices.size());
        return seconds;
    };
#ifdef PLENVIA_HAVE_MESHOPTIMIZER
    plenviatest::BenchRounds rounds("simplification of " + std::to_string(in.indices.size() / 3) + " triangles",
                                    "meshoptimizer", plenviatest::BenchRounds::Goal::AtMost, 2.0);
    for (auto _ : state)
        rounds.round(runOurs, [&] {
            const double t0 = threadSeconds();
            count = meshopt();
            return threadSeconds() - t0;
        });
#else
    std::vector<double> ourTimes;
    for (auto _ : state)
        ourTimes.push_back(runOurs());
#endif
    // Ours must stay a sound simplification; meshoptimizer's result is
    // measured the same way and its faults reported beside it.
    g_side = "ours: ";
    const Surface mine = surfaceError(side, std::vector<Vec3d>(ours.positions.begin(), ours.positions.end()),
                                      std::vector<unsigned int>(ours.indices.begin(), ours.indices.end()));
    if (mine.flipped)
        fail("triangles turned over", mine.flipped);
    if (mine.overlap >= 1e-6)
        fail("overlapping triangles, parts per million of the grid", std::llround(1e6 * mine.overlap));
    if (mine.holes)
        fail("grid points under no triangle", mine.holes);
    state.counters["triangles_in"] = double(in.indices.size() / 3);
    state.counters["triangles"] = double(target / 3);
#ifndef PLENVIA_HAVE_MESHOPTIMIZER
    state.counters["ours_min_s"] = plenviatest::BenchRounds::Min(ourTimes);
    state.counters["ours_med_s"] = plenviatest::BenchRounds::Median(ourTimes);
#endif
    state.counters["max_error"] = mine.maxErr;
    state.counters["mean_error"] = mine.meanErr;
#ifdef PLENVIA_HAVE_MESHOPTIMIZER
    // meshoptimizer stops within a few triangles of its target.
    if (count > target + target / 20 || count + target / 20 < target)
        fail("meshoptimizer missed the target", (long long)count);
    g_side = "meshoptimizer: ";
    const Surface other = surfaceError(side, std::vector<Vec3d>(in.positions.begin(), in.positions.end()),
                                       std::vector<unsigned int>(theirs.begin(), theirs.begin() + count));
    state.counters["theirs_triangles"] = double(count / 3);
    state.counters["theirs_max_error"] = other.maxErr;
    state.counters["theirs_mean_error"] = other.meanErr;
    state.counters["theirs_turned_over"] = double(other.flipped);
    state.counters["theirs_holes"] = double(other.holes);
    state.counters["theirs_overlap_ppm"] = 1e6 * other.overlap;
    rounds.report(state);
    state.SetLabel(rounds.met() ? "goal met (<= 2x)" : "goal missed (> 2x)");
#endif
}
// Rounds: more of the small meshes, whose calls take milliseconds.
BENCHMARK(BM_Simplify)->Arg(71)->Unit(benchmark::kMillisecond)->Iterations(41)->UseRealTime();
BENCHMARK(BM_Simplify)->Arg(225)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK(BM_Simplify)->Arg(708)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
