// Triangulating contour lines through the TIN layer (ITinSurface: geometry
// in, triangle count out) against CGAL's constrained Delaunay triangulation
// called directly on the same points and lines, in the same run. The layer
// adds copying the geometry in and collecting the triangles out; the ratio
// layer/CGAL is the counter "ratio" (goal: at most 1.2). Times are the
// thread's processor seconds. Writing the file, which the layer does when
// the surface goes, is timed apart ("write_s").
//
// The contours are rings of a hill: n vertices on sqrt(n) rings of sqrt(n)
// vertices each, every ring one closed line at its own height.
#include "ITinSurface.h"

#include "GeometryBuffer.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>

#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Traits = CGAL::Projection_traits_xy_3<Kernel>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Traits, CGAL::Default, CGAL::Exact_predicates_tag>;
using Vec3 = zyl::Vec<3, double>;

struct Contours {
    std::vector<zyl::GeometryBuffer> lines;
    std::vector<Kernel::Point_3> points;
    std::vector<std::pair<std::size_t, std::size_t>> segments;
};

Contours MakeContours(int64_t n)
{
    Contours c;
    const int rings = static_cast<int>(std::sqrt(static_cast<double>(n)));
    const int perRing = static_cast<int>(n / rings);
    for (int r = 1; r <= rings; ++r) {
        zyl::GeometryBuffer line(perRing + 1);
        const size_t first = c.points.size();
        // Slightly wavy rings, so that neighbouring rings do not line up.
        for (int i = 0; i < perRing; ++i) {
            const double a = 2.0 * M_PI * i / perRing;
            const double radius = 10.0 * r + std::sin(7.0 * a + r);
            const Vec3 p(radius * std::cos(a), radius * std::sin(a), 1000.0 - r);
            line.AddPoint(i == 0, p);
            c.points.emplace_back(p.x, p.y, p.z);
            c.segments.emplace_back(first + i, first + (i + 1) % perRing);
        }
        line.LineTo(line.GetPoint(0));
        line.SetGeometryType(tezora::GeometryType_LineString);
        c.lines.push_back(line);
    }
    return c;
}

// The calling thread's processor time: on a shared machine the wall clock
// also counts the time other processes hold the processor, differently for
// the two sides. Both sides run on this one thread.
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_ContoursLayerVsCgal(benchmark::State& state)
{
    const Contours contours = MakeContours(state.range(0));
    const std::string folder =
        std::filesystem::temp_directory_path().string() + "/tin-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/bench.ovix";
    double layer = 0.0, cgal = 0.0, write = 0.0;
    int64_t triangles = 0;
    // The side that runs second finds memory the first one gave back; the
    // order alternates so that neither side gets that advantage alone.
    bool layerFirst = true;
    for (auto _ : state) {
        double a = 0.0;
        const auto runLayer = [&]() {
            double start = ThreadSeconds();
            std::shared_ptr<zyl::ITinSurface> surface =
                zyl::ITinSurface::Create(std::wstring(file.begin(), file.end()));
            for (const zyl::GeometryBuffer& line : contours.lines)
                surface->AddGeometry(line, true);
            triangles = surface->GetNumberOfTriangles();
            a = ThreadSeconds() - start;
            layer += a;
            start = ThreadSeconds();
            surface.reset();
            write += ThreadSeconds() - start;
        };
        // The triangulation's own teardown counts, as it does in the layer.
        const auto runCgal = [&]() {
            const double start = ThreadSeconds();
            {
                Cdt cdt;
                cdt.insert_constraints(contours.points.begin(), contours.points.end(), contours.segments.begin(),
                                       contours.segments.end());
                benchmark::DoNotOptimize(cdt.number_of_faces());
            }
            cgal += ThreadSeconds() - start;
        };
        if (layerFirst) {
            runLayer();
            runCgal();
        } else {
            runCgal();
            runLayer();
        }
        layerFirst = !layerFirst;
        state.SetIterationTime(a);
    }
    std::filesystem::remove_all(folder);
    const double runs = static_cast<double>(state.iterations());
    state.counters["layer_s"] = layer / runs;
    state.counters["cgal_s"] = cgal / runs;
    state.counters["ratio"] = layer / cgal;
    state.counters["write_s"] = write / runs;
    state.counters["triangles"] = static_cast<double>(triangles);
    // Growth: seconds per n log2 n, comparable between the sizes.
    const double n = static_cast<double>(state.range(0));
    state.counters["layer_ns_per_nlogn"] = layer / runs / (n * std::log2(n)) * 1e9;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ContoursLayerVsCgal)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
