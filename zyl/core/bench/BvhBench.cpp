// Ray queries of the hierarchy against Embree 3's single-ray queries on the
// same triangles and rays, on tiles of 10k, 100k and 1M triangles. Two
// scenes: a terrain grid with buildings-like noise, and a random soup of
// small triangles at a fixed density.
//
// BM_BvhVsEmbree runs what the tile generator runs: the scene is written as
// a tile file, read back by SFF2BVH, and queried with its hierarchy and
// intersector. Each iteration is one round that shoots every ray once
// through ours and once through Embree (closest hit, the same rays), the
// side that goes first alternating from round to round. The counters give
// each side's minimum and median round time, their ratio (ours / Embree,
// goal <= 2) and the hits per round; a round whose hit count differs from
// the first round's fails the benchmark. Without Embree only ours is timed.
// BM_BvhQueryOwnIntersector queries the same hierarchy through a caller's
// own intersector (one virtual call per primitive).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../tests/BvhReference.h"
#include "SFF2BVH.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "sff/sff_file_os.h"
#include "sff/sff_writer.h"

#ifdef PLENVIA_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

constexpr int kRays = 100000;

// The triangles (as the tests' reference soup) and the rays shot at them.
struct Scene : bvhref::Soup {
    std::vector<vexa::bvh_ray> rays;
    int32_t triangles() const { return count(); }
};

// A square grid of about `triangles` triangles (two per unit cell), rays
// from 60 above it going down at random slopes; every tenth is a vertical
// ground-height probe.
Scene terrain(int triangles)
{
    Scene s;
    const int n = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> bump(0.f, 1.f);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            const float h = 20.f * std::sin(x * 0.02f) * std::cos(y * 0.03f) + ((x / 8 + y / 8) % 5 == 0 ? 15.f * bump(rng) : 0.f);
            s.v.insert(s.v.end(), {float(x), float(y), h});
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x;
            s.t.insert(s.t.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    std::uniform_real_distribution<float> where(0.f, float(n)), dir(-1.f, 1.f);
    for (int i = 0; i < kRays; ++i) {
        const float o[3] = {where(rng), where(rng), 60.f};
        float d[3] = {dir(rng), dir(rng), -0.3f - std::fabs(dir(rng))};
        if (i % 10 == 0) d[0] = d[1] = 0.f, d[2] = -1.f;
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& c : d) c /= len;
        if (i % 10 == 0) d[2] = -1.f;
        s.rays.push_back(vexa::bvh_ray::make(o, d));
    }
    return s;
}

// `triangles` triangles of about unit size at random places in a cube
// whose edge keeps the density of a million in 100^3; rays from random
// places inside in random directions.
Scene soup(int triangles)
{
    Scene s;
    const float edge = 100.f * static_cast<float>(std::cbrt(triangles / 1e6));
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> where(0.f, edge), delta(-0.5f, 0.5f), dir(-1.f, 1.f);
    for (int i = 0; i < triangles; ++i) {
        const float c[3] = {where(rng), where(rng), where(rng)};
        for (int k = 0; k < 3; ++k) {
            s.v.insert(s.v.end(), {c[0] + delta(rng), c[1] + delta(rng), c[2] + delta(rng)});
            s.t.push_back(3 * i + k);
        }
    }
    for (int i = 0; i < kRays; ++i) {
        const float o[3] = {where(rng), where(rng), where(rng)};
        float d[3] = {dir(rng), dir(rng), dir(rng)};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& c : d) c /= len;
        s.rays.push_back(vexa::bvh_ray::make(o, d));
    }
    return s;
}

// The scene as one mesh of a tile file, read back as the generator reads it.
std::unique_ptr<zyl::SFF2BVH> readAsTile(const Scene& s)
{
    char folder[] = "/tmp/bvhbench.XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    const std::string path = std::string(folder) + "/tile.sff";
    {
        sff_file_os file(path.c_str());
        {
            sff_writer w(&file, false);
            const std::vector<uint32_t> indices(s.t.begin(), s.t.end());
            w.begin_model();
            w.begin_mesh(0);
            w.write_positions(s.v.data(), static_cast<uint32_t>(s.v.size() / 3));
            w.write_indices(indices.data(), static_cast<uint32_t>(indices.size()));
            w.end_group();
            w.end_group();
        }
        file.close();
    }
    auto tile = std::make_unique<zyl::SFF2BVH>(std::filesystem::path(path).wstring());
    std::filesystem::remove_all(folder);
    if (!tile->valid() || tile->getBVH()->primitive_count() != s.triangles()) throw std::runtime_error("tile not read");
    return tile;
}

// A scene and its tile, made on first use: scene 0 is the terrain, 1 the soup.
struct Case {
    Scene scene;
    std::unique_ptr<zyl::SFF2BVH> tile;
};

const Case& sceneCase(int which, int triangles)
{
    static std::map<std::pair<int, int>, Case> cases;
    Case& c = cases[{which, triangles}];
    if (!c.tile) {
        c.scene = which == 0 ? terrain(triangles) : soup(triangles);
        c.tile = readAsTile(c.scene);
    }
    return c;
}

#ifdef PLENVIA_HAVE_EMBREE
// The scene's triangles in an Embree scene of its own device.
class EmbreeScene {
public:
    explicit EmbreeScene(const Scene& s) : m_device(rtcNewDevice(nullptr)), m_scene(rtcNewScene(m_device))
    {
        RTCGeometry g = rtcNewGeometry(m_device, RTC_GEOMETRY_TYPE_TRIANGLE);
        const size_t nv = s.v.size() / 3;
        float* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 12, nv));
        std::copy(s.v.begin(), s.v.end(), v);
        unsigned* idx = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 12, size_t(s.triangles())));
        std::copy(s.t.begin(), s.t.end(), idx);
        rtcCommitGeometry(g);
        rtcAttachGeometry(m_scene, g);
        rtcReleaseGeometry(g);
        rtcCommitScene(m_scene);
    }
    ~EmbreeScene()
    {
        rtcReleaseScene(m_scene);
        rtcReleaseDevice(m_device);
    }
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    // Closest hit of every ray from distance 0 on; returns the number of hits.
    int64_t shoot(const Scene& s) const
    {
        RTCIntersectContext ctx;
        rtcInitIntersectContext(&ctx);
        int64_t hits = 0;
        for (const auto& r : s.rays) {
            RTCRayHit rh;
            rh.ray.org_x = r.origin[0];
            rh.ray.org_y = r.origin[1];
            rh.ray.org_z = r.origin[2];
            rh.ray.dir_x = r.direction[0];
            rh.ray.dir_y = r.direction[1];
            rh.ray.dir_z = r.direction[2];
            rh.ray.tnear = 0.f;
            rh.ray.tfar = FLT_MAX;
            rh.ray.time = 0.f;
            rh.ray.mask = 0xFFFFFFFFu;
            rh.ray.id = 0;
            rh.ray.flags = 0;
            rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(m_scene, &ctx, &rh);
            hits += rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        }
        return hits;
    }

private:
    RTCDevice m_device;
    RTCScene m_scene;
};
#endif

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// One side's round times and hits: every round must hit as often as the first.
struct Side {
    std::vector<double> seconds;
    int64_t hits = -1;
    bool consistent = true;

    // Times one round of shoot (which returns its hit count).
    template <typename Shoot>
    void round(Shoot shoot)
    {
        const auto start = std::chrono::steady_clock::now();
        const int64_t h = shoot();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (hits >= 0 && h != hits) consistent = false;
        hits = h;
    }
    double minMs() const { return 1e3 * *std::min_element(seconds.begin(), seconds.end()); }
    double medianMs() const { return 1e3 * median(seconds); }
};

// Arguments: scene (0 terrain, 1 soup), triangles. The time shown is that
// of a whole round (both sides).
void BM_BvhVsEmbree(benchmark::State& state)
{
    const Case& c = sceneCase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Scene& s = c.scene;
    const vexa::bvh& h = *c.tile->getBVH();
    const vexa::bvh_primitive_intersector& isect = *c.tile->getIntersector();
    auto shootOurs = [&] {
        int64_t hits = 0;
        for (const auto& r : s.rays) {
            vexa::bvh_hit hit;
            hits += h.intersect(r, hit, isect);
        }
        return hits;
    };
    Side ours;
#ifdef PLENVIA_HAVE_EMBREE
    const EmbreeScene embree(s);
    auto shootEmbree = [&] { return embree.shoot(s); };
    Side theirs;
#endif
    for (auto _ : state) {
#ifdef PLENVIA_HAVE_EMBREE
        if (ours.seconds.size() % 2) theirs.round(shootEmbree);
        ours.round(shootOurs);
        if (ours.seconds.size() % 2) theirs.round(shootEmbree);
#else
        ours.round(shootOurs);
#endif
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.rays.size()));
    state.counters["tris"] = double(s.triangles());
    state.counters["ours_min_ms"] = ours.minMs();
    state.counters["ours_med_ms"] = ours.medianMs();
    state.counters["hits"] = double(ours.hits);
    bool consistent = ours.consistent;
#ifdef PLENVIA_HAVE_EMBREE
    consistent = consistent && theirs.consistent;
    const double ratio = ours.medianMs() / theirs.medianMs();
    state.counters["embree_min_ms"] = theirs.minMs();
    state.counters["embree_med_ms"] = theirs.medianMs();
    state.counters["embree_hits"] = double(theirs.hits);
    state.counters["ratio_min"] = ours.minMs() / theirs.minMs();
    state.counters["ratio_med"] = ratio;
    state.SetLabel(ratio <= 2.0 ? "goal met (<= 2x)" : "goal missed (> 2x)");
#else
    state.SetLabel("Embree not built");
#endif
    if (!consistent) state.SkipWithError("hit counts differ between rounds");
}
// Rounds per size: a steady median within seconds.
const bool registered = [] {
    for (int triangles : {10000, 100000, 1000000})
        for (int scene : {0, 1})
            benchmark::RegisterBenchmark("BM_BvhVsEmbree", BM_BvhVsEmbree)
                ->ArgNames({"scene", "tris"})
                ->Args({scene, triangles})
                ->Iterations(triangles >= 1000000 ? 7 : triangles >= 100000 ? 15 : 31)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

// A caller's own intersector with the tile intersector's test (two-sided
// Moeller-Trumbore on the scene's vertices).
class TriangleIntersector : public vexa::bvh_primitive_intersector {
public:
    explicit TriangleIntersector(const Scene& s) : m_s(s) {}
    bool intersect(uint32_t p, const vexa::bvh_ray& r, float* out) const override
    {
        if (p >= static_cast<uint32_t>(m_s.triangles())) return false;
        return bvhref::rayTriangle(m_s, int32_t(p), r, out);
    }

private:
    const Scene& m_s;
};

void BM_BvhQueryOwnIntersector(benchmark::State& state)
{
    const Case& c = sceneCase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const vexa::bvh& h = *c.tile->getBVH();
    const TriangleIntersector isect(c.scene);
    int64_t hits = 0;
    for (auto _ : state) {
        for (const auto& r : c.scene.rays) {
            vexa::bvh_hit hit;
            hits += h.intersect(r, hit, isect);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(c.scene.rays.size()));
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BvhQueryOwnIntersector)
    ->ArgNames({"scene", "tris"})
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Unit(benchmark::kMillisecond);

} // namespace
