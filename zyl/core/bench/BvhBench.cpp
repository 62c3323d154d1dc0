// Ray queries of the hierarchy against Embree 3's single-ray queries on the
// same triangles and rays, on tiles of 10k, 100k and 1M triangles. Two
// scenes: a terrain grid with buildings-like noise, and a random soup of
// small triangles at a fixed density.
//
// BM_BvhVsEmbree runs what the tile generator runs: the scene is written as
// a tile file, read back by SFF2BVH, and queried with its hierarchy and
// intersector. A second side of ours queries a hierarchy over the same
// triangles built with a binned surface-area heuristic instead (sah_*),
// restored into a vexa::bvh from its two arrays as a tile's are and queried
// with a triangle intersector in its list order: the same query on another
// tree, so that the difference between the two is the tree's shape alone.
// Each iteration is one round that shoots every ray once through each side
// (closest hit, the same rays), the side that goes first turning from round
// to round. The counters give each side's minimum and median round time,
// the ratios to Embree (ours / Embree, goal <= 2; sah / Embree) and the hits
// per round; a round whose hit count differs from the first round's, or SAH
// or Embree hits that differ from ours, fail the benchmark. Without Embree only our
// two sides are timed. Before timing, a walk of each hierarchy's stored
// nodes counts per ray the inner nodes whose two children it tests, the
// triangles it tests and the blocks of four it tests them in
// (*_pairs_per_ray, *_tris_per_ray, *_blocks_per_ray): the work of the
// binary walk in stored order, which the query's wide walk replaces.
// BM_BvhQueryOwnIntersector queries the same hierarchy through a caller's
// own intersector (one virtual call per primitive).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../tests/BvhReference.h"
#include "SFF2BVH.h"
#include "bvh/bvh.h"
#include "bvh/bvh_primitive_intersector.h"
#include "bvh/bvh_triangle_intersector.h"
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
            const float h =
                20.f * std::sin(x * 0.02f) * std::cos(y * 0.03f) + ((x / 8 + y / 8) % 5 == 0 ? 15.f * bump(rng) : 0.f);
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
        if (i % 10 == 0)
            d[0] = d[1] = 0.f, d[2] = -1.f;
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (float& c : d)
            c /= len;
        if (i % 10 == 0)
            d[2] = -1.f;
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
        for (float& c : d)
            c /= len;
        s.rays.push_back(vexa::bvh_ray::make(o, d));
    }
    return s;
}

// The scene as one mesh of a tile file, read back as the generator reads it.
std::unique_ptr<zyl::SFF2BVH> readAsTile(const Scene& s)
{
    char folder[] = "/tmp/bvhbench.XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("mkdtemp failed");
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
    if (!tile->valid() || tile->getBVH()->primitive_count() != s.triangles())
        throw std::runtime_error("tile not read");
    return tile;
}

// The stored arrays of a hierarchy over the scene's triangles built with a
// binned surface-area heuristic: per node, the centroid range of its
// triangles on each axis is cut into kSahBins bins, and the cut between two
// bins that gives the least (area of the left box x its triangles + area of
// the right box x its triangles) over all axes wins. Nodes of up to four
// triangles are leaves, as in ours. Children lie in pairs after their
// parent, as set_nodes requires; below depth kSahMedianDepth (never reached
// by these scenes) a node is halved at its centroid median instead, which
// keeps the depth within bvh::max_depth.
struct SahArrays {
    std::vector<vexa::bvh_node> nodes;
    std::vector<int32_t> list;
};

constexpr int kSahBins = 16;
constexpr int kSahMedianDepth = 40;

SahArrays buildSah(const Scene& s)
{
    using Vec = std::array<float, 3>;
    struct Box {
        Vec lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
        void extend(const Vec& lo2, const Vec& hi2)
        {
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], lo2[a]), hi[a] = std::max(hi[a], hi2[a]);
        }
        float halfArea() const
        {
            const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
            return dx * dy + dy * dz + dz * dx;
        }
    };
    const int32_t n = s.triangles();
    std::vector<Box> boxes(static_cast<size_t>(n));
    std::vector<Vec> centres(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float* v = &s.v[3 * size_t(s.t[3 * size_t(i) + k])];
            const Vec p{v[0], v[1], v[2]};
            boxes[i].extend(p, p);
        }
        for (int a = 0; a < 3; ++a)
            centres[i][a] = 0.5f * (boxes[i].lo[a] + boxes[i].hi[a]);
    }
    SahArrays out;
    out.list.resize(static_cast<size_t>(n));
    std::iota(out.list.begin(), out.list.end(), 0);
    out.nodes.reserve(size_t(n) / 2 + 1);
    out.nodes.push_back(vexa::bvh_node{{0.f, 0.f, 0.f}, 0, {0.f, 0.f, 0.f}, n});
    struct Item {
        int32_t node;
        int32_t depth;
    };
    std::vector<Item> todo{{0, 0}};
    while (!todo.empty()) {
        const Item cur = todo.back();
        todo.pop_back();
        const int32_t first = out.nodes[cur.node].first;
        const int32_t count = out.nodes[cur.node].count;
        int32_t* const begin = out.list.data() + first;
        int32_t* const end = begin + count;
        Box box, cbox;
        for (const int32_t* p = begin; p != end; ++p) {
            box.extend(boxes[*p].lo, boxes[*p].hi);
            cbox.extend(centres[*p], centres[*p]);
        }
        vexa::bvh_node& node = out.nodes[cur.node];
        for (int a = 0; a < 3; ++a)
            node.min[a] = box.lo[a], node.max[a] = box.hi[a];
        if (count <= 4)
            continue;

        // Bin of a centre on axis a: 0 to kSahBins - 1. An axis whose
        // centroid range is empty (or too narrow for a finite scale) is
        // not cut.
        float scale[3];
        for (int a = 0; a < 3; ++a)
            scale[a] = kSahBins * (1.f - 1e-6f) / (cbox.hi[a] - cbox.lo[a]);
        auto binOf = [&](const Vec& c, int a) {
            return std::min(kSahBins - 1, std::max(0, static_cast<int>((c[a] - cbox.lo[a]) * scale[a])));
        };
        int bestAxis = -1, bestCut = 0; // left: bins below bestCut
        float bestCost = INFINITY;
        for (int a = 0; a < 3 && cur.depth < kSahMedianDepth; ++a) {
            if (!(cbox.hi[a] > cbox.lo[a]) || !std::isfinite(scale[a]))
                continue;
            Box bin[kSahBins];
            int32_t inBin[kSahBins] = {};
            for (const int32_t* p = begin; p != end; ++p) {
                const int b = binOf(centres[*p], a);
                bin[b].extend(boxes[*p].lo, boxes[*p].hi);
                ++inBin[b];
            }
            float rightArea[kSahBins];
            int32_t rightCount[kSahBins];
            Box right;
            int32_t r = 0;
            for (int b = kSahBins - 1; b > 0; --b) {
                right.extend(bin[b].lo, bin[b].hi);
                r += inBin[b];
                rightArea[b] = right.halfArea();
                rightCount[b] = r;
            }
            Box left;
            int32_t l = 0;
            for (int cut = 1; cut < kSahBins; ++cut) {
                left.extend(bin[cut - 1].lo, bin[cut - 1].hi);
                l += inBin[cut - 1];
                if (l == 0 || rightCount[cut] == 0)
                    continue;
                const float cost = left.halfArea() * float(l) + rightArea[cut] * float(rightCount[cut]);
                if (cost < bestCost)
                    bestCost = cost, bestAxis = a, bestCut = cut;
            }
        }
        int32_t front;
        if (bestAxis >= 0) {
            front = static_cast<int32_t>(
                std::partition(begin, end, [&](int32_t p) { return binOf(centres[p], bestAxis) < bestCut; }) - begin);
        } else {
            int a = 0;
            for (int k = 1; k < 3; ++k)
                if (cbox.hi[k] - cbox.lo[k] > cbox.hi[a] - cbox.lo[a])
                    a = k;
            front = count / 2;
            std::nth_element(begin, begin + front, end,
                             [&](int32_t p, int32_t q) { return centres[p][a] < centres[q][a]; });
        }
        const int32_t left = static_cast<int32_t>(out.nodes.size());
        out.nodes.push_back(vexa::bvh_node{{0.f, 0.f, 0.f}, first, {0.f, 0.f, 0.f}, front});
        out.nodes.push_back(vexa::bvh_node{{0.f, 0.f, 0.f}, first + front, {0.f, 0.f, 0.f}, count - front});
        out.nodes[cur.node].first = left; // the vector may have moved
        out.nodes[cur.node].count = 0;
        todo.push_back({left + 1, cur.depth + 1});
        todo.push_back({left, cur.depth + 1});
    }
    return out;
}

// The SAH arrays restored into a hierarchy, with a triangle intersector in
// its list order (what a tile's restore makes).
struct SahSide {
    vexa::bvh hierarchy;
    std::unique_ptr<vexa::bvh_triangle_intersector> intersector;

    explicit SahSide(const Scene& s)
    {
        const SahArrays a = buildSah(s);
        hierarchy.set_nodes(a.nodes.data(), static_cast<int32_t>(a.nodes.size()));
        hierarchy.set_primitives(a.list.data(), static_cast<int32_t>(a.list.size()));
        if (!hierarchy.valid() || !hierarchy.primitives_below(s.triangles()))
            throw std::runtime_error("SAH hierarchy not accepted");
        intersector =
            std::make_unique<vexa::bvh_triangle_intersector>(s.v.data(), 12, s.t.data(), s.triangles(), &hierarchy);
    }
};

// Work of a binary walk of a hierarchy, per ray: inner nodes whose
// children's boxes it tests, triangles it tests, and blocks of four
// triangles it tests them in (a leaf's run in the intersector's list order
// spans one or two). Counted on bvhref::walk's walk of the stored nodes,
// nearer child first, with the query's box tests and triangle test; the
// query itself walks a wide copy of the nodes nearest child first and
// tests fewer nodes.
struct Work {
    double pairsPerRay = 0;
    double trisPerRay = 0;
    double blocksPerRay = 0;
    int64_t hits = 0;
};

Work countWork(const vexa::bvh& h, const Scene& s)
{
    bvhref::WalkCounts counts;
    Work w;
    for (const auto& ray : s.rays) {
        vexa::bvh_hit hit;
        const auto triangle = [&](int32_t p, float& t) {
            float out[3];
            if (!bvhref::rayTriangle(s, p, ray, out))
                return false;
            t = out[0];
            return true;
        };
        w.hits += bvhref::walk(h, ray, hit, triangle, nullptr, &counts);
    }
    w.pairsPerRay = double(counts.pairs) / double(s.rays.size());
    w.trisPerRay = double(counts.primitives) / double(s.rays.size());
    w.blocksPerRay = double(counts.blocks) / double(s.rays.size());
    return w;
}

// A scene, its tile and its SAH side, made on first use: scene 0 is the
// terrain, 1 the soup.
struct Case {
    Scene scene;
    std::unique_ptr<zyl::SFF2BVH> tile;
    std::unique_ptr<SahSide> sah;
    Work oursWork, sahWork;
};

const Case& sceneCase(int which, int triangles)
{
    static std::map<std::pair<int, int>, Case> cases;
    Case& c = cases[{which, triangles}];
    if (!c.tile) {
        c.scene = which == 0 ? terrain(triangles) : soup(triangles);
        c.tile = readAsTile(c.scene);
        c.sah = std::make_unique<SahSide>(c.scene);
        c.oursWork = countWork(*c.tile->getBVH(), c.scene);
        c.sahWork = countWork(c.sah->hierarchy, c.scene);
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
        float* v =
            static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 12, nv));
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
        if (hits >= 0 && h != hits)
            consistent = false;
        hits = h;
    }
    double minMs() const { return 1e3 * *std::min_element(seconds.begin(), seconds.end()); }
    double medianMs() const { return 1e3 * median(seconds); }
};

// Arguments: scene (0 terrain, 1 soup), triangles. The time shown is that
// of a whole round (all sides). The side that goes first turns from round
// to round.
void BM_BvhVsEmbree(benchmark::State& state)
{
    const Case& c = sceneCase(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const Scene& s = c.scene;
    auto shooter = [&s](const vexa::bvh& h, const vexa::bvh_primitive_intersector& isect) {
        return [&s, &h, &isect] {
            int64_t hits = 0;
            for (const auto& r : s.rays) {
                vexa::bvh_hit hit;
                hits += h.intersect(r, hit, isect);
            }
            return hits;
        };
    };
    const auto shootOurs = shooter(*c.tile->getBVH(), *c.tile->getIntersector());
    const auto shootSah = shooter(c.sah->hierarchy, *c.sah->intersector);
    Side ours, sah;
#ifdef PLENVIA_HAVE_EMBREE
    const EmbreeScene embree(s);
    auto shootEmbree = [&] { return embree.shoot(s); };
    Side theirs;
    constexpr int kSides = 3;
#else
    constexpr int kSides = 2;
#endif
    int64_t round = 0;
    for (auto _ : state) {
        for (int k = 0; k < kSides; ++k) {
            switch ((round + k) % kSides) {
            case 0: ours.round(shootOurs); break;
            case 1: sah.round(shootSah); break;
#ifdef PLENVIA_HAVE_EMBREE
            default: theirs.round(shootEmbree); break;
#endif
            }
        }
        ++round;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.rays.size()));
    state.counters["tris"] = double(s.triangles());
    state.counters["ours_min_ms"] = ours.minMs();
    state.counters["ours_med_ms"] = ours.medianMs();
    state.counters["hits"] = double(ours.hits);
    state.counters["sah_min_ms"] = sah.minMs();
    state.counters["sah_med_ms"] = sah.medianMs();
    state.counters["sah_hits"] = double(sah.hits);
    state.counters["ours_pairs_per_ray"] = c.oursWork.pairsPerRay;
    state.counters["ours_tris_per_ray"] = c.oursWork.trisPerRay;
    state.counters["sah_pairs_per_ray"] = c.sahWork.pairsPerRay;
    state.counters["sah_tris_per_ray"] = c.sahWork.trisPerRay;
    state.counters["ours_blocks_per_ray"] = c.oursWork.blocksPerRay;
    state.counters["sah_blocks_per_ray"] = c.sahWork.blocksPerRay;
    bool consistent = ours.consistent && sah.consistent;
    bool same = sah.hits == ours.hits && c.oursWork.hits == ours.hits && c.sahWork.hits == ours.hits;
#ifdef PLENVIA_HAVE_EMBREE
    consistent = consistent && theirs.consistent;
    same = same && theirs.hits == ours.hits;
    const double ratio = ours.medianMs() / theirs.medianMs();
    state.counters["embree_min_ms"] = theirs.minMs();
    state.counters["embree_med_ms"] = theirs.medianMs();
    state.counters["embree_hits"] = double(theirs.hits);
    state.counters["ratio_min"] = ours.minMs() / theirs.minMs();
    state.counters["ratio_med"] = ratio;
    state.counters["ratio_sah_min"] = sah.minMs() / theirs.minMs();
    state.counters["ratio_sah_med"] = sah.medianMs() / theirs.medianMs();
    state.SetLabel(ratio <= 2.0 ? "goal met (<= 2x)" : "goal missed (> 2x)");
#else
    state.SetLabel("Embree not built");
#endif
    if (!consistent)
        state.SkipWithError("hit counts differ between rounds");
    else if (!same) {
        std::fprintf(stderr, "BvhBench: hits per round: ours %lld, sah %lld", (long long)ours.hits,
                     (long long)sah.hits);
#ifdef PLENVIA_HAVE_EMBREE
        std::fprintf(stderr, ", embree %lld", (long long)theirs.hits);
#endif
        std::fprintf(stderr, "\n");
        state.SkipWithError("hit counts differ between sides");
    }
}
// Rounds per size: a steady median within seconds.
const bool registered = [] {
    for (int triangles : {10000, 100000, 1000000})
        for (int scene : {0, 1})
            benchmark::RegisterBenchmark("BM_BvhVsEmbree", BM_BvhVsEmbree)
                ->ArgNames({"scene", "tris"})
                ->Args({scene, triangles})
                ->Iterations(triangles >= 1000000  ? 7
                             : triangles >= 100000 ? 15
                                                   : 31)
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
        if (p >= static_cast<uint32_t>(m_s.triangles()))
            return false;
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
