// Ray queries of the hierarchy on 1,000,000 triangles, against Embree 3's
// single-ray queries on the same triangles and rays. Two scenes: a terrain
// grid with buildings-like noise, and a random soup of small triangles.
//
// BM_BvhQuery runs what the tile generator runs: the scene is written as a
// tile file, read back by SFF2BVH, and queried with its hierarchy and
// intersector. BM_BvhQueryOwnIntersector queries the same hierarchy through
// a caller's own intersector (one virtual call per primitive).
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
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

// The triangles (as the tests' reference soup) and the rays shot at them.
struct Scene : bvhref::Soup {
    std::vector<vexa::bvh_ray> rays;
    int32_t triangles() const { return count(); }
};

Scene terrain()
{
    Scene s;
    const int n = 707; // 2 * 707^2 = 999,698 triangles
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
    for (int i = 0; i < 100000; ++i) {
        const float o[3] = {where(rng), where(rng), 60.f};
        float d[3] = {dir(rng), dir(rng), -0.3f - std::fabs(dir(rng))};
        if (i % 10 == 0) d[0] = d[1] = 0.f, d[2] = -1.f; // ground-height probes
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& c : d) c /= len;
        if (i % 10 == 0) d[2] = -1.f;
        s.rays.push_back(vexa::bvh_ray::make(o, d));
    }
    return s;
}

Scene soup()
{
    Scene s;
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> where(0.f, 100.f), delta(-0.5f, 0.5f), dir(-1.f, 1.f);
    for (int i = 0; i < 1000000; ++i) {
        const float c[3] = {where(rng), where(rng), where(rng)};
        for (int k = 0; k < 3; ++k) {
            s.v.insert(s.v.end(), {c[0] + delta(rng), c[1] + delta(rng), c[2] + delta(rng)});
            s.t.push_back(3 * i + k);
        }
    }
    for (int i = 0; i < 100000; ++i) {
        const float o[3] = {where(rng), where(rng), where(rng)};
        float d[3] = {dir(rng), dir(rng), dir(rng)};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& c : d) c /= len;
        s.rays.push_back(vexa::bvh_ray::make(o, d));
    }
    return s;
}

const Scene& scene(int which)
{
    static const Scene a = terrain();
    static const Scene b = soup();
    return which == 0 ? a : b;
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

const zyl::SFF2BVH& tile(int which)
{
    static const std::unique_ptr<zyl::SFF2BVH> a = readAsTile(scene(0));
    static const std::unique_ptr<zyl::SFF2BVH> b = readAsTile(scene(1));
    return which == 0 ? *a : *b;
}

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

// Shoots the scene's rays at the hierarchy for as long as the benchmark runs.
void shootRays(benchmark::State& state, const Scene& s, const vexa::bvh& h, const vexa::bvh_primitive_intersector& isect)
{
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const auto& r : s.rays) {
            vexa::bvh_hit hit;
            hits += h.intersect(r, hit, isect);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.rays.size()));
    state.counters["hits"] = double(hits);
}

void BM_BvhQuery(benchmark::State& state)
{
    const Scene& s = scene(static_cast<int>(state.range(0)));
    const zyl::SFF2BVH& t = tile(static_cast<int>(state.range(0)));
    const vexa::bvh& h = *t.getBVH();
    const vexa::bvh_primitive_intersector& isect = *t.getIntersector();
    shootRays(state, s, h, isect);
    state.counters["nodes"] = double(h.node_count());
}
BENCHMARK(BM_BvhQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BvhQueryOwnIntersector(benchmark::State& state)
{
    const Scene& s = scene(static_cast<int>(state.range(0)));
    const vexa::bvh& h = *tile(static_cast<int>(state.range(0))).getBVH();
    TriangleIntersector isect(s);
    shootRays(state, s, h, isect);
}
BENCHMARK(BM_BvhQueryOwnIntersector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef PLENVIA_HAVE_EMBREE
void BM_EmbreeQuery(benchmark::State& state)
{
    const Scene& s = scene(static_cast<int>(state.range(0)));
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene rs = rtcNewScene(device);
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    const size_t nv = s.v.size() / 3;
    float* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 12, nv));
    std::copy(s.v.begin(), s.v.end(), v);
    unsigned* idx = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 12, size_t(s.triangles())));
    std::copy(s.t.begin(), s.t.end(), idx);
    rtcCommitGeometry(g);
    rtcAttachGeometry(rs, g);
    rtcReleaseGeometry(g);
    rtcCommitScene(rs);
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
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
            rtcIntersect1(rs, &ctx, &rh);
            hits += rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.rays.size()));
    state.counters["hits"] = double(hits);
    rtcReleaseScene(rs);
    rtcReleaseDevice(device);
}
BENCHMARK(BM_EmbreeQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace
