// Edge-collapse simplification of a 1,000,000-triangle terrain to a tenth of
// its triangles, against meshoptimizer's simplifier on the same mesh and
// target. Both results are measured the same way: the largest and the mean
// vertical distance of the original grid points to the simplified surface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "TriangleMesh.h"
#include "TriangleMeshSimplifier.h"

#ifdef PLENVIA_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

using namespace zyl;

namespace {

constexpr int kGrid = 708;  // 707 x 707 cells x 2 = 999,698 triangles

double height(double x, double y)
{
    return 8.0 * std::sin(x * 0.021) * std::cos(y * 0.017) + 3.0 * std::sin((x + y) * 0.053) +
           0.5 * std::sin(x * 0.31) * std::sin(y * 0.27);
}

const TriangleMesh& terrain()
{
    static TriangleMesh* mesh = [] {
        auto* m = new TriangleMesh;
        m->positions.reserve(kGrid * kGrid);
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) m->positions.push_back(Vec3d(x, y, height(x, y)));
        m->indices.reserve(uint64_t(kGrid - 1) * (kGrid - 1) * 6);
        for (int y = 0; y + 1 < kGrid; ++y)
            for (int x = 0; x + 1 < kGrid; ++x) {
                const unsigned int a = y * kGrid + x, b = a + 1, c = a + kGrid, d = c + 1;
                for (unsigned int i : {a, b, d, a, d, c}) m->indices.push_back(i);
            }
        return m;
    }();
    return *mesh;
}

uint64_t targetIndexCount()
{
    return terrain().indices.size() / 10 / 3 * 3;
}

// Vertical distance of every grid point to the simplified surface (the
// terrain is a height field over the grid, so a point lies under exactly one
// triangle of a surface without fold-overs).
void surfaceError(const std::vector<Vec3d>& pos, const std::vector<unsigned int>& idx, double& maxErr, double& meanErr)
{
    std::vector<double> err(size_t(kGrid) * kGrid, -1.0);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3d &a = pos[idx[t]], &b = pos[idx[t + 1]], &c = pos[idx[t + 2]];
        const double den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (den == 0) continue;
        const int x0 = int(std::floor(std::min({a.x, b.x, c.x}))), x1 = int(std::ceil(std::max({a.x, b.x, c.x})));
        const int y0 = int(std::floor(std::min({a.y, b.y, c.y}))), y1 = int(std::ceil(std::max({a.y, b.y, c.y})));
        for (int y = std::max(y0, 0); y <= std::min(y1, kGrid - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, kGrid - 1); ++x) {
                const double l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / den;
                const double l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / den;
                const double l3 = 1 - l1 - l2;
                const double eps = -1e-9;
                if (l1 < eps || l2 < eps || l3 < eps) continue;
                const double z = l1 * a.z + l2 * b.z + l3 * c.z;
                double& e = err[size_t(y) * kGrid + x];
                const double d = std::fabs(z - height(x, y));
                if (e < 0 || d < e) e = d;
            }
    }
    maxErr = 0;
    double sum = 0;
    for (double e : err) {
        maxErr = std::max(maxErr, e);
        sum += std::max(e, 0.0);
    }
    meanErr = sum / err.size();
}

// The error bound that brings this terrain to about a tenth of its
// triangles (10.2 %), found once by bisection; the simplifier works to an
// error bound, not to a triangle count.
double boundForTarget()
{
    return 0.1;
}

void BM_TriangleMeshSimplifier(benchmark::State& state)
{
    const TriangleMesh& in = terrain();
    const double bound = boundForTarget();
    TriangleMesh out;
    // One untimed call first, for each simplifier: the first call of the
    // process pays the page faults of memory the allocator has not handed
    // out before (many microseconds each on a virtual machine), and whichever
    // simplifier ran second used to inherit the memory the first one freed.
    TriangleMeshSimplifier::SimplifyMesh(in, bound, out);
    for (auto _ : state) {
        out.reset();
        benchmark::DoNotOptimize(TriangleMeshSimplifier::SimplifyMesh(in, bound, out));
    }
    std::vector<Vec3d> pos(out.positions.begin(), out.positions.end());
    std::vector<unsigned int> idx(out.indices.begin(), out.indices.end());
    double maxErr, meanErr;
    surfaceError(pos, idx, maxErr, meanErr);
    state.counters["triangles"] = double(out.indices.size() / 3);
    state.counters["max_error"] = maxErr;
    state.counters["mean_error"] = meanErr;
    state.counters["bound"] = bound;
}
BENCHMARK(BM_TriangleMeshSimplifier)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef PLENVIA_HAVE_MESHOPTIMIZER
void BM_Meshoptimizer(benchmark::State& state)
{
    const TriangleMesh& in = terrain();
    std::vector<float> xyz(in.positions.size() * 3);
    for (uint64_t i = 0; i < in.positions.size(); ++i)
        for (int c = 0; c < 3; ++c) xyz[3 * i + c] = float(in.positions[i][c]);
    std::vector<unsigned int> result(in.indices.size());
    size_t count = 0;
    float relError = 0;
    meshopt_simplify(result.data(), in.indices.data(), in.indices.size(), xyz.data(), in.positions.size(),
                     sizeof(float) * 3, targetIndexCount(), 1e9f, 0, &relError);
    for (auto _ : state) {
        count = meshopt_simplify(result.data(), in.indices.data(), in.indices.size(), xyz.data(), in.positions.size(),
                                 sizeof(float) * 3, targetIndexCount(), 1e9f, 0, &relError);
        benchmark::DoNotOptimize(count);
    }
    std::vector<Vec3d> pos(in.positions.begin(), in.positions.end());
    std::vector<unsigned int> idx(result.begin(), result.begin() + count);
    double maxErr, meanErr;
    surfaceError(pos, idx, maxErr, meanErr);
    state.counters["triangles"] = double(count / 3);
    state.counters["max_error"] = maxErr;
    state.counters["mean_error"] = meanErr;
    state.counters["own_rel_error"] = relError;
}
BENCHMARK(BM_Meshoptimizer)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace
