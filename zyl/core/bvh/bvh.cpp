#include "bvh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include <immintrin.h>

#include "bvh_primitive_intersector.h"
#include "bvh_primitive_iterator.h"
#include "bvh_triangle_intersector.h"
#include "triangle_block.h"

namespace vexa {

namespace {

template <typename T>
T* alignedArray(int64_t count)
{
    size_t bytes = static_cast<size_t>(std::max<int64_t>(count, 1)) * sizeof(T);
    bytes = (bytes + 15) / 16 * 16;
    void* p = std::aligned_alloc(16, bytes);
    if (!p)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}

const __m128 kLanes012 = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));

// Slab test on 16-byte aligned min/max vectors (lane 3 is ignored).
inline bool slab(const bvh_ray& ray, const float* bmin, const float* bmax, float& entry, float& exit)
{
    const __m128 inf = _mm_set1_ps(INFINITY);
    const __m128 ninf = _mm_set1_ps(-INFINITY);
    const __m128 o = _mm_load_ps(ray.origin);
    const __m128 rd = _mm_load_ps(ray.rdirection);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(bmin), o), rd);
    const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(bmax), o), rd);
    // maxps/minps return their second operand when either is NaN.
    __m128 nearv = _mm_min_ps(_mm_max_ps(t1, ninf), _mm_max_ps(t2, ninf));
    __m128 farv = _mm_max_ps(_mm_min_ps(t1, inf), _mm_min_ps(t2, inf));
    nearv = _mm_or_ps(_mm_and_ps(kLanes012, nearv), _mm_andnot_ps(kLanes012, ninf));
    farv = _mm_or_ps(_mm_and_ps(kLanes012, farv), _mm_andnot_ps(kLanes012, inf));
    nearv = _mm_max_ps(nearv, _mm_shuffle_ps(nearv, nearv, _MM_SHUFFLE(2, 3, 0, 1)));
    nearv = _mm_max_ps(nearv, _mm_shuffle_ps(nearv, nearv, _MM_SHUFFLE(1, 0, 3, 2)));
    farv = _mm_min_ps(farv, _mm_shuffle_ps(farv, farv, _MM_SHUFFLE(2, 3, 0, 1)));
    farv = _mm_min_ps(farv, _mm_shuffle_ps(farv, farv, _MM_SHUFFLE(1, 0, 3, 2)));
    entry = _mm_cvtss_f32(nearv);
    exit = _mm_cvtss_f32(farv);
    return exit >= 0.f && exit >= entry;
}

// Query form of the slab test. The ray's fourth lanes hold origin 0 and
// reciprocal NaN, and the node's integers are masked to 0 before use, so
// lane 3 gives (-inf, +inf) without further masking and no arithmetic ever
// sees the integers' bit patterns (denormals would be slow).
struct QueryRay {
    __m128 origin;
    __m128 rdir;
    // Whole-vector loads and masks: four scalar stores read back as one
    // vector would stall the load that cannot take its data from them.
    explicit QueryRay(const bvh_ray& ray)
    {
        const __m128 nan3 = _mm_castsi128_ps(_mm_set_epi32(0x7fc00000, 0, 0, 0));
        origin = _mm_and_ps(_mm_load_ps(ray.origin), kLanes012);
        rdir = _mm_or_ps(_mm_and_ps(_mm_load_ps(ray.rdirection), kLanes012), nan3);
    }
};

inline bool slabFast(const QueryRay& ray, const bvh_node& node, float& entry)
{
    const __m128 inf = _mm_set1_ps(INFINITY);
    const __m128 ninf = _mm_set1_ps(-INFINITY);
    const __m128 lo = _mm_and_ps(_mm_load_ps(node.min), kLanes012);
    const __m128 hi = _mm_and_ps(_mm_load_ps(node.max), kLanes012);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(lo, ray.origin), ray.rdir);
    const __m128 t2 = _mm_mul_ps(_mm_sub_ps(hi, ray.origin), ray.rdir);
    __m128 nearv = _mm_min_ps(_mm_max_ps(t1, ninf), _mm_max_ps(t2, ninf));
    __m128 farv = _mm_max_ps(_mm_min_ps(t1, inf), _mm_min_ps(t2, inf));
    nearv = _mm_max_ps(nearv, _mm_shuffle_ps(nearv, nearv, _MM_SHUFFLE(2, 3, 0, 1)));
    farv = _mm_min_ps(farv, _mm_shuffle_ps(farv, farv, _MM_SHUFFLE(2, 3, 0, 1)));
    nearv = _mm_max_ps(nearv, _mm_shuffle_ps(nearv, nearv, _MM_SHUFFLE(1, 0, 3, 2)));
    farv = _mm_min_ps(farv, _mm_shuffle_ps(farv, farv, _MM_SHUFFLE(1, 0, 3, 2)));
    entry = _mm_cvtss_f32(nearv);
    const float exit = _mm_cvtss_f32(farv);
    return exit >= 0.f && exit >= entry;
}

inline bool isLeaf(const bvh_node& n, int32_t nodeCount)
{
    // A single root is a leaf even with count 0 (the hierarchy of nothing).
    return n.count > 0 || nodeCount == 1;
}

// Subtrees of this many levels of inner nodes lie in adjacent child pairs
// and are fetched together when a query enters them.
constexpr int kTreeletLevels = 3;

// Up to this many pairs (256 KiB, within the second-level cache of most
// x86-64 cores) a query fetches a subtree when it takes it; above, when
// it reaches its parent (before the box test), which hides more of the
// latency of pairs that come from farther away.
constexpr size_t kCachedPairs = 4096;

// Hierarchies whose child pairs would take more than this get the
// four-wide copy even where the eight-wide walk could run: where most
// nodes come from memory, its four lines per node cost more than the
// levels it saves. Measured on the benchmark's scenes: eight-wide a fifth
// faster at 100k triangles (2.3 MB of pairs), four-wide a tenth faster at
// 1M (23 MB). The eight-wide copies below this mostly stay cached and
// fetch no nodes ahead (fetching them, before the test or after, was
// slower at 2 MB).
constexpr size_t kWide8PairBytes = size_t(8) << 20;

} // namespace

// The two children of one inner node, as the query reads them: one cache
// line. Per axis: minimum of child 0, minimum of child 1, maximum of child
// 0, maximum of child 1. Per child k: a leaf has ref = its first entry in
// the query list and count > 0; an inner child has ref = the index of its own pair and
// count = 0 when that pair lies in the current subtree of adjacent pairs,
// or -(number of pairs in the subtree it starts) otherwise.
struct alignas(64) bvh_child_pair {
    float x[4], y[4], z[4];
    int32_t ref[2];
    int32_t count[2];
};
static_assert(sizeof(bvh_child_pair) == 64, "a child pair is one cache line");

// Up to four children of a node of a wide copy, as the query reads them:
// two cache lines. Per axis and child k: minimum lo[axis][k], maximum
// hi[axis][k]. A leaf child has ref = its first query-list entry and
// count > 0, an inner child ref = the index of its own node (in 128-byte units) and
// count = 0, or -1 for a four-wide node in the eight-wide copy; a lane
// without a child has ref = -1, count = 0 and the box from +inf to -inf.
// The inner children of a node lie next to each other.
template <int W>
struct alignas(64) bvh_lanes {
    float lo[3][W];
    float hi[3][W];
    int32_t ref[W];
    int32_t count[W];
};
struct bvh_wide_node : bvh_lanes<4> {};
static_assert(sizeof(bvh_wide_node) == 128, "a wide node is two cache lines");

// The same with up to eight children, for the AVX2 walk: four cache lines.
struct bvh_wide8_node : bvh_lanes<8> {};
static_assert(sizeof(bvh_wide8_node) == 256, "an eight-wide node is four cache lines");

namespace {

inline void prefetchLines(const void* from, const void* to)
{
    for (const char* p = static_cast<const char*>(from); p < static_cast<const char*>(to); p += 64)
        _mm_prefetch(p, _MM_HINT_T0);
}

// A ray's origin and reciprocal direction, each component in all four
// lanes, and the origin alone: what the four-lane box tests start from.
struct SseRay {
    __m128 ox, oy, oz, rx, ry, rz;

    explicit SseRay(const bvh_ray& ray)
        : ox(_mm_set1_ps(ray.origin[0]))
        , oy(_mm_set1_ps(ray.origin[1]))
        , oz(_mm_set1_ps(ray.origin[2]))
        , rx(_mm_set1_ps(ray.rdirection[0]))
        , ry(_mm_set1_ps(ray.rdirection[1]))
        , rz(_mm_set1_ps(ray.rdirection[2]))
    {
    }
};

struct SsePoint {
    __m128 px, py, pz;

    explicit SsePoint(const bvh_ray& ray)
        : px(_mm_set1_ps(ray.origin[0]))
        , py(_mm_set1_ps(ray.origin[1]))
        , pz(_mm_set1_ps(ray.origin[2]))
    {
    }
};

// Both children against a ray: the slab test of intersect_box, lane k for
// child k, with the same operations on the same values.
struct SlabPairTest : SseRay {
    using SseRay::SseRay;

    // Bit k set when child k is hit; its entry distance in lane k of entry.
    int operator()(const bvh_child_pair& p, __m128& entry) const
    {
        const __m128 inf = _mm_set1_ps(INFINITY);
        const __m128 ninf = _mm_set1_ps(-INFINITY);
        // Lanes (min 0, min 1, max 0, max 1) and, swapped, (max 0, max 1, min 0, min 1).
        const __m128 tx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.x), ox), rx);
        const __m128 ty = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.y), oy), ry);
        const __m128 tz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.z), oz), rz);
        const __m128 sx = _mm_shuffle_ps(tx, tx, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 sy = _mm_shuffle_ps(ty, ty, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 sz = _mm_shuffle_ps(tz, tz, _MM_SHUFFLE(1, 0, 3, 2));
        // maxps/minps return their second operand when either is NaN.
        const __m128 nx = _mm_min_ps(_mm_max_ps(tx, ninf), _mm_max_ps(sx, ninf));
        const __m128 ny = _mm_min_ps(_mm_max_ps(ty, ninf), _mm_max_ps(sy, ninf));
        const __m128 nz = _mm_min_ps(_mm_max_ps(tz, ninf), _mm_max_ps(sz, ninf));
        const __m128 fx = _mm_max_ps(_mm_min_ps(tx, inf), _mm_min_ps(sx, inf));
        const __m128 fy = _mm_max_ps(_mm_min_ps(ty, inf), _mm_min_ps(sy, inf));
        const __m128 fz = _mm_max_ps(_mm_min_ps(tz, inf), _mm_min_ps(sz, inf));
        entry = _mm_max_ps(nx, _mm_max_ps(ny, nz));
        const __m128 exit = _mm_min_ps(fx, _mm_min_ps(fy, fz));
        const __m128 hit = _mm_and_ps(_mm_cmpge_ps(exit, _mm_setzero_ps()), _mm_cmpge_ps(exit, entry));
        return _mm_movemask_ps(hit) & 3;
    }
};

// Both children against a ray whose origin and reciprocal direction are
// finite (the reciprocal also not zero), in a hierarchy whose child boxes
// are finite with minimum <= maximum; bit a of Octant is set when the
// reciprocal direction's component a is negative. Then no product is NaN,
// and per axis the distance to the minimum is not above the one to the
// maximum where the reciprocal is positive (rounding is monotonic), not
// below it where it is negative. So the nearer plane of each axis is known
// without comparing, and entry and exit come out as SlabPairTest's (whose
// minimum of two equal distances may take the other zero's sign; no
// decision sees that). Lanes (min 0, min 1, max 0, max 1) become (near 0,
// near 1, far 0, far 1).
template <int Octant>
struct OctantPairTest : SseRay {
    using SseRay::SseRay;

    template <int Axis>
    static __m128 nearFirst(__m128 t)
    {
        return Octant >> Axis & 1 ? _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 0, 3, 2)) : t;
    }

    int operator()(const bvh_child_pair& p, __m128& entry) const
    {
        const __m128 tx = nearFirst<0>(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.x), ox), rx));
        const __m128 ty = nearFirst<1>(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.y), oy), ry));
        const __m128 tz = nearFirst<2>(_mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.z), oz), rz));
        entry = _mm_max_ps(tx, _mm_max_ps(ty, tz));            // lanes 0 and 1
        const __m128 far = _mm_min_ps(tx, _mm_min_ps(ty, tz)); // lanes 2 and 3
        const __m128 exit = _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 hit = _mm_and_ps(_mm_cmpge_ps(exit, _mm_setzero_ps()), _mm_cmpge_ps(exit, entry));
        return _mm_movemask_ps(hit) & 3;
    }
};

// Both children against a vertical ray: plan-view containment of the
// origin, entry = minimum z - origin z.
struct VerticalPairTest : SsePoint {
    using SsePoint::SsePoint;

    int operator()(const bvh_child_pair& p, __m128& entry) const
    {
        // Lanes 0 and 1 of (p >= minimum) and lanes 2 and 3 of (p <= maximum),
        // the latter swapped down.
        const __m128 x = _mm_load_ps(p.x);
        const __m128 y = _mm_load_ps(p.y);
        const __m128 xle = _mm_cmple_ps(px, x);
        const __m128 yle = _mm_cmple_ps(py, y);
        const __m128 xin = _mm_and_ps(_mm_cmpge_ps(px, x), _mm_shuffle_ps(xle, xle, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m128 yin = _mm_and_ps(_mm_cmpge_ps(py, y), _mm_shuffle_ps(yle, yle, _MM_SHUFFLE(1, 0, 3, 2)));
        entry = _mm_sub_ps(_mm_load_ps(p.z), pz);
        return _mm_movemask_ps(_mm_and_ps(xin, yin)) & 3;
    }
};

// The best hit of one query. Of equal distances the lower primitive number
// wins; a hit must be strictly closer than the caller's hit.t. A node is
// visited when entered at most at bound: hit.t (the caller's until a hit is
// found, then the best) widened by bvh::cull_margin, so that a node entered
// at the best distance itself, or a rounding beyond it, is still visited.
struct Nearest {
    bvh_hit& hit;
    float bound;
    bool found = false;

    explicit Nearest(bvh_hit& h) : hit(h), bound(cullBound(h.t)) {}
    static float cullBound(float t) { return t * (1.f + bvh::cull_margin); }
    bool closer(float t, int32_t primitive) const
    {
        return t < hit.t || (found && t == hit.t && primitive < hit.primitive);
    }
    void take(float t, int32_t primitive)
    {
        hit.t = t;
        hit.primitive = primitive;
        found = true;
        bound = cullBound(t);
    }
};

// Leaf tests: run (first query-list entry, count) against the ray; each hit that
// is closer by Nearest's rule replaces the best.

// Any intersector: one virtual call per primitive.
struct VirtualLeaves {
    const int32_t* list;
    const bvh_primitive_intersector& intersector;
    const bvh_ray& ray;

    void prefetch(int32_t, int32_t) const {}
    void operator()(int32_t first, int32_t count, Nearest& best) const
    {
        float out[3];
        for (int32_t k = first; k < first + count; ++k) {
            const int32_t p = list[k];
            if (intersector.intersect(static_cast<uint32_t>(p), ray, out) && best.closer(out[0], p))
                best.take(out[0], p);
        }
    }
};

// Triangles stored in this hierarchy's query-list order: entry k is lane
// k % 4 of block k / 4, so a leaf of up to four is one block.
struct OrderedTriangles {
    const int32_t* list;
    const triangle_block* blocks;
    triangle_ray ray;

    void prefetch(int32_t first, int32_t count) const
    {
        prefetchLines(&blocks[first >> 2], &blocks[((first + count - 1) >> 2) + 1]);
    }
    __attribute__((always_inline)) void operator()(int32_t first, int32_t count, Nearest& best) const
    {
        const int32_t end = first + count;
        for (int32_t b = first >> 2; b <= (end - 1) >> 2; ++b) {
            __m128 tv, uv, vv;
            int mask = intersect_block(blocks[b], ray, tv, uv, vv);
            const int32_t base = b * 4;
            // Lanes outside the run belong to neighbouring leaves.
            const int lo = std::max(first - base, 0);
            const int hi = std::min(end - base, 4);
            mask &= (15 << lo) & (15 >> (4 - hi));
            if (!mask)
                continue;
            alignas(16) float t[4];
            _mm_store_ps(t, tv);
            for (; mask; mask &= mask - 1) {
                const int l = __builtin_ctz(static_cast<unsigned>(mask));
                const int32_t p = list[base + l];
                if (best.closer(t[l], p))
                    best.take(t[l], p);
            }
        }
    }
};

// Triangles in another order: each primitive found through its place.
struct PlacedTriangles {
    const int32_t* list;
    const int32_t* places; // null: place = primitive number
    int32_t triangles;     // primitives from here on are no triangle of the intersector
    const triangle_block* blocks;
    triangle_ray ray;

    void prefetch(int32_t, int32_t) const {}
    void operator()(int32_t first, int32_t count, Nearest& best) const;
};

struct Pending {
    int32_t ref;   // pair index, or a leaf's first query-list entry
    int32_t count; // > 0 for a leaf
    float entry;
};

// Front-to-back traversal over the child pairs, in the order of a walk of
// the stored nodes: the nearer child (the first on a tie) is visited first,
// the farther one waits on a fixed stack whose size the depth cap
// guarantees; a node entered beyond best.bound is skipped. rootEntry is
// where the ray enters the root's box; pairs is null when the root is a
// leaf.
template <typename PairTest, typename Leaves>
void traverse(const bvh_node& root, const bvh_child_pair* pairs, bool fetchAhead, float rootEntry, const PairTest& test,
              const Leaves& leaves, Nearest& best)
{
    if (!pairs) {
        if (root.count > 0 && rootEntry <= best.bound)
            leaves(root.first, root.count, best);
        return;
    }
    Pending stack[bvh::max_depth + 1];
    int sp = 0;
    Pending cur{0, 0, rootEntry};
    for (;;) {
        if (cur.entry <= best.bound) {
            if (cur.count > 0) {
                leaves(cur.ref, cur.count, best);
            } else {
                const bvh_child_pair& p = pairs[cur.ref];
                // In a large hierarchy, start fetching the subtrees below
                // before the test decides which of them the walk takes.
                if (fetchAhead)
                    for (int k = 0; k < 2; ++k)
                        if (p.count[k] < 0)
                            prefetchLines(&pairs[p.ref[k]], &pairs[p.ref[k] - p.count[k]]);
                __m128 entries;
                const int mask = test(p, entries);
                alignas(16) float e[4];
                _mm_store_ps(e, entries);
                // One indirect jump on the outcome (none, child 0 alone, child
                // 1 alone, both with 0 or 1 nearer) instead of a chain of
                // conditional ones; each way loads its next pair from fixed
                // places, so that a predicted jump lets those loads start
                // before the box test is done.
                const int way = mask == 3 && !(e[0] <= e[1]) ? 4 : mask;
                // Otherwise a child starting a subtree of adjacent pairs has
                // the whole subtree fetched when the walk takes it or puts it
                // aside, which costs less where the pairs mostly stay cached.
                auto fetch = [&](int k) {
                    if (p.count[k] > 0)
                        leaves.prefetch(p.ref[k], p.count[k]);
                    else if (p.count[k] < 0 && !fetchAhead)
                        prefetchLines(&pairs[p.ref[k]], &pairs[p.ref[k] - p.count[k]]);
                };
                switch (way) {
                case 1:
                    cur = Pending{p.ref[0], p.count[0], e[0]};
                    fetch(0);
                    continue;
                case 2:
                    cur = Pending{p.ref[1], p.count[1], e[1]};
                    fetch(1);
                    continue;
                case 3:
                    stack[sp++] = Pending{p.ref[1], p.count[1], e[1]};
                    cur = Pending{p.ref[0], p.count[0], e[0]};
                    fetch(1);
                    fetch(0);
                    continue;
                case 4:
                    stack[sp++] = Pending{p.ref[0], p.count[0], e[0]};
                    cur = Pending{p.ref[1], p.count[1], e[1]};
                    fetch(0);
                    fetch(1);
                    continue;
                default: break;
                }
            }
        }
        if (sp == 0)
            break;
        cur = stack[--sp];
    }
}

// The four-wide box tests: bit k of the result set when child k is hit at
// an entry distance not beyond bound; its entry in lane k of entry. A lane
// without a child (its box from +inf to -inf) is never hit.

// Any ray: the slab test of intersect_box, lane k for child k, with the
// same operations on the same values.
struct SlabWideTest : SseRay {
    using SseRay::SseRay;

    int operator()(const bvh_wide_node& n, __m128 bound, __m128& entry) const;
};

// A ray whose origin and reciprocal direction are finite (the reciprocal
// also not zero) against finite boxes with minimum <= maximum; bit a of
// Octant set when the reciprocal's component a is negative. The nearer
// plane of each axis is then known without comparing (rounding is
// monotonic), and entry and exit come out as SlabWideTest's.
template <int Octant>
struct OctantWideTest : SseRay {
    using SseRay::SseRay;

    int operator()(const bvh_wide_node& n, __m128 bound, __m128& entry) const
    {
        const __m128 nx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Octant & 1 ? n.hi[0] : n.lo[0]), ox), rx);
        const __m128 ny = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Octant & 2 ? n.hi[1] : n.lo[1]), oy), ry);
        const __m128 nz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Octant & 4 ? n.hi[2] : n.lo[2]), oz), rz);
        const __m128 fx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Octant & 1 ? n.lo[0] : n.hi[0]), ox), rx);
        const __m128 fy = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Octant & 2 ? n.lo[1] : n.hi[1]), oy), ry);
        const __m128 fz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Octant & 4 ? n.lo[2] : n.hi[2]), oz), rz);
        entry = _mm_max_ps(nx, _mm_max_ps(ny, nz));
        const __m128 exit = _mm_min_ps(fx, _mm_min_ps(fy, fz));
        const __m128 hit = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(exit, _mm_setzero_ps()), _mm_cmpge_ps(exit, entry)),
                                      _mm_cmple_ps(entry, bound));
        return _mm_movemask_ps(hit);
    }
};

// A vertical ray (direction z = +1 when Up, -1 otherwise): plan-view
// containment of the origin, as intersect_box_vertical. The entry is the
// distance along the ray to the box's near height (its bottom going up,
// its top going down): every hit inside the box is at least that far.
template <bool Up>
struct VerticalWideTest : SsePoint {
    using SsePoint::SsePoint;

    int operator()(const bvh_wide_node& n, __m128 bound, __m128& entry) const
    {
        const __m128 xin = _mm_and_ps(_mm_cmpge_ps(px, _mm_load_ps(n.lo[0])), _mm_cmple_ps(px, _mm_load_ps(n.hi[0])));
        const __m128 yin = _mm_and_ps(_mm_cmpge_ps(py, _mm_load_ps(n.lo[1])), _mm_cmple_ps(py, _mm_load_ps(n.hi[1])));
        entry = Up ? _mm_sub_ps(_mm_load_ps(n.lo[2]), pz) : _mm_sub_ps(pz, _mm_load_ps(n.hi[2]));
        // A NaN entry (from a NaN height) never passes the bound.
        return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(xin, yin), _mm_cmple_ps(entry, bound)));
    }
};

// Sorts four keys ascending (five compare-exchanges without branches).
inline void sort4(uint32_t* k)
{
    auto cx = [](uint32_t& a, uint32_t& b) {
        const uint32_t lo = std::min(a, b), hi = std::max(a, b);
        a = lo, b = hi;
    };
    cx(k[0], k[1]);
    cx(k[2], k[3]);
    cx(k[0], k[2]);
    cx(k[1], k[3]);
    cx(k[1], k[2]);
}

// Traversal over the four-wide nodes: of the children a node's test hits,
// the one entered nearest is visited next and the others wait on a fixed
// stack, the nearest on top (each level of the walk leaves at most three
// there, and a level takes at least one level of the stored tree); a node
// entered beyond best.bound when taken from the stack is skipped. The
// order only changes what is skipped, never the answer (see bvh.h).
template <typename WideTest, typename Leaves>
void traverseWide(const bvh_wide_node* nodes, bool fetchAhead, float rootEntry, const WideTest& test,
                  const Leaves& leaves, Nearest& best)
{
    Pending stack[3 * bvh::max_depth + 1];
    int sp = 0;
    Pending cur{0, 0, rootEntry};
    const __m128i laneNumbers = _mm_set_epi32(3, 2, 1, 0);
    const __m128i lowBits = _mm_set1_epi32(3);
    for (;;) {
        if (cur.entry <= best.bound) {
            if (cur.count > 0) {
                leaves(cur.ref, cur.count, best);
            } else {
                const bvh_wide_node& n = nodes[cur.ref];
                // In a large hierarchy, start fetching the inner children
                // (adjacent nodes) before the test decides which to take.
                if (fetchAhead)
                    for (int k = 0; k < 4; ++k)
                        if (n.count[k] == 0 && n.ref[k] >= 0) {
                            const char* line = reinterpret_cast<const char*>(&nodes[n.ref[k]]);
                            _mm_prefetch(line, _MM_HINT_T0);
                            _mm_prefetch(line + 64, _MM_HINT_T0);
                        }
                __m128 entries;
                const int mask = test(n, _mm_set1_ps(best.bound), entries);
                if (mask) {
                    auto fetch = [&](int k) {
                        if (n.count[k] > 0) {
                            leaves.prefetch(n.ref[k], n.count[k]);
                        } else if (!fetchAhead) {
                            const char* line = reinterpret_cast<const char*>(&nodes[n.ref[k]]);
                            _mm_prefetch(line, _MM_HINT_T0);
                            _mm_prefetch(line + 64, _MM_HINT_T0);
                        }
                    };
                    alignas(16) float e[4];
                    _mm_store_ps(e, entries);
                    int k = __builtin_ctz(static_cast<unsigned>(mask));
                    int rest = mask & (mask - 1);
                    if (!rest) { // one child hit: the most frequent case
                        cur = Pending{n.ref[k], n.count[k], e[k]};
                        fetch(k);
                        continue;
                    }
                    if (!(rest & (rest - 1))) { // two: the farther waits
                        int far = __builtin_ctz(static_cast<unsigned>(rest));
                        if (e[far] < e[k])
                            std::swap(k, far);
                        stack[sp++] = Pending{n.ref[far], n.count[far], e[far]};
                        fetch(far);
                        cur = Pending{n.ref[k], n.count[k], e[k]};
                        fetch(k);
                        continue;
                    }
                    // Three or four. Keys: the entry's bits (entries below
                    // zero taken as zero, so that the bits order as the
                    // floats) with the lane in the two lowest; lanes not hit
                    // sort last.
                    const __m128i bits = _mm_castps_si128(_mm_max_ps(entries, _mm_setzero_ps()));
                    const __m128i hitLanes = _mm_cmpgt_epi32(
                        _mm_and_si128(_mm_set1_epi32(mask), _mm_set_epi32(8, 4, 2, 1)), _mm_setzero_si128());
                    const __m128i keys = _mm_or_si128(
                        _mm_and_si128(hitLanes, _mm_or_si128(_mm_andnot_si128(lowBits, bits), laneNumbers)),
                        _mm_andnot_si128(hitLanes, _mm_set1_epi32(-1)));
                    alignas(16) uint32_t key[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(key), keys);
                    sort4(key);
                    for (int i = mask == 15 ? 3 : 2; i > 0; --i) {
                        k = static_cast<int>(key[i] & 3);
                        stack[sp++] = Pending{n.ref[k], n.count[k], e[k]};
                        fetch(k);
                    }
                    k = static_cast<int>(key[0] & 3);
                    cur = Pending{n.ref[k], n.count[k], e[k]};
                    fetch(k);
                    continue;
                }
            }
        }
        if (sp == 0)
            break;
        cur = stack[--sp];
    }
}

void PlacedTriangles::operator()(int32_t first, int32_t count, Nearest& best) const
{
    for (int32_t k = first; k < first + count; ++k) {
        const int32_t p = list[k];
        if (static_cast<uint32_t>(p) >= static_cast<uint32_t>(triangles))
            continue;
        const int32_t place = places ? places[p] : p;
        __m128 tv, uv, vv;
        const int mask = intersect_block(blocks[place >> 2], ray, tv, uv, vv);
        const int lane = place & 3;
        if (!(mask >> lane & 1))
            continue;
        alignas(16) float t[4];
        _mm_store_ps(t, tv);
        if (best.closer(t[lane], p))
            best.take(t[lane], p);
    }
}

int SlabWideTest::operator()(const bvh_wide_node& n, __m128 bound, __m128& entry) const
{
    const __m128 inf = _mm_set1_ps(INFINITY);
    const __m128 ninf = _mm_set1_ps(-INFINITY);
    // maxps/minps return their second operand when either is NaN.
    auto axis = [&](const float* lo, const float* hi, __m128 o, __m128 r, __m128& near, __m128& far) {
        const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(lo), o), r);
        const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(hi), o), r);
        near = _mm_min_ps(_mm_max_ps(t1, ninf), _mm_max_ps(t2, ninf));
        far = _mm_max_ps(_mm_min_ps(t1, inf), _mm_min_ps(t2, inf));
    };
    __m128 nx, ny, nz, fx, fy, fz;
    axis(n.lo[0], n.hi[0], ox, rx, nx, fx);
    axis(n.lo[1], n.hi[1], oy, ry, ny, fy);
    axis(n.lo[2], n.hi[2], oz, rz, nz, fz);
    entry = _mm_max_ps(nx, _mm_max_ps(ny, nz));
    const __m128 exit = _mm_min_ps(fx, _mm_min_ps(fy, fz));
    // A ray along a slab plane (zero times infinity) would meet an empty
    // lane's box: lanes without a child are masked out.
    const __m128 child =
        _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(n.ref)), _mm_set1_epi32(-1)));
    const __m128 hit = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(exit, _mm_setzero_ps()), _mm_cmpge_ps(exit, entry)),
                                  _mm_and_ps(_mm_cmple_ps(entry, bound), child));
    return _mm_movemask_ps(hit);
}

// The eight-wide walk, compiled for AVX2 (the query takes it only where
// the processor has AVX2: layout_wide makes eight-wide nodes only there).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt")
#endif

// The box tests of the four-wide walk on eight lanes, with the same
// operations on the same values.
struct Wide8Ray {
    __m256 ox, oy, oz, rx, ry, rz;

    explicit Wide8Ray(const bvh_ray& ray)
        : ox(_mm256_set1_ps(ray.origin[0]))
        , oy(_mm256_set1_ps(ray.origin[1]))
        , oz(_mm256_set1_ps(ray.origin[2]))
        , rx(_mm256_set1_ps(ray.rdirection[0]))
        , ry(_mm256_set1_ps(ray.rdirection[1]))
        , rz(_mm256_set1_ps(ray.rdirection[2]))
    {
    }
};

inline int hitMask8(__m256 entry, __m256 exit, __m256 bound)
{
    const __m256 hit = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(exit, _mm256_setzero_ps(), _CMP_GE_OQ), _mm256_cmp_ps(exit, entry, _CMP_GE_OQ)),
        _mm256_cmp_ps(entry, bound, _CMP_LE_OQ));
    return _mm256_movemask_ps(hit);
}

struct SlabWide8Test : Wide8Ray {
    using Wide8Ray::Wide8Ray;

    // A member rather than a lambda, so that the target of this region
    // applies to it with every compiler.
    static void axis(const float* lo, const float* hi, __m256 o, __m256 r, __m256 inf, __m256 ninf, __m256& near,
                     __m256& far)
    {
        const __m256 t1 = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(lo), o), r);
        const __m256 t2 = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(hi), o), r);
        near = _mm256_min_ps(_mm256_max_ps(t1, ninf), _mm256_max_ps(t2, ninf));
        far = _mm256_max_ps(_mm256_min_ps(t1, inf), _mm256_min_ps(t2, inf));
    }

    int operator()(const bvh_wide8_node& n, __m256 bound, __m256& entry) const
    {
        const __m256 inf = _mm256_set1_ps(INFINITY);
        const __m256 ninf = _mm256_set1_ps(-INFINITY);
        __m256 nx, ny, nz, fx, fy, fz;
        axis(n.lo[0], n.hi[0], ox, rx, inf, ninf, nx, fx);
        axis(n.lo[1], n.hi[1], oy, ry, inf, ninf, ny, fy);
        axis(n.lo[2], n.hi[2], oz, rz, inf, ninf, nz, fz);
        entry = _mm256_max_ps(nx, _mm256_max_ps(ny, nz));
        const __m256 exit = _mm256_min_ps(fx, _mm256_min_ps(fy, fz));
        const __m256i child =
            _mm256_cmpgt_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(n.ref)), _mm256_set1_epi32(-1));
        return hitMask8(entry, exit, bound) & _mm256_movemask_ps(_mm256_castsi256_ps(child));
    }
};

template <int Octant>
struct OctantWide8Test : Wide8Ray {
    using Wide8Ray::Wide8Ray;

    int operator()(const bvh_wide8_node& n, __m256 bound, __m256& entry) const
    {
        const __m256 nx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Octant & 1 ? n.hi[0] : n.lo[0]), ox), rx);
        const __m256 ny = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Octant & 2 ? n.hi[1] : n.lo[1]), oy), ry);
        const __m256 nz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Octant & 4 ? n.hi[2] : n.lo[2]), oz), rz);
        const __m256 fx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Octant & 1 ? n.lo[0] : n.hi[0]), ox), rx);
        const __m256 fy = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Octant & 2 ? n.lo[1] : n.hi[1]), oy), ry);
        const __m256 fz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(Octant & 4 ? n.lo[2] : n.hi[2]), oz), rz);
        entry = _mm256_max_ps(nx, _mm256_max_ps(ny, nz));
        return hitMask8(entry, _mm256_min_ps(fx, _mm256_min_ps(fy, fz)), bound);
    }
};

template <bool Up>
struct VerticalWide8Test {
    __m256 px, py, pz;

    explicit VerticalWide8Test(const bvh_ray& ray)
        : px(_mm256_set1_ps(ray.origin[0]))
        , py(_mm256_set1_ps(ray.origin[1]))
        , pz(_mm256_set1_ps(ray.origin[2]))
    {
    }

    int operator()(const bvh_wide8_node& n, __m256 bound, __m256& entry) const
    {
        const __m256 xin = _mm256_and_ps(_mm256_cmp_ps(px, _mm256_load_ps(n.lo[0]), _CMP_GE_OQ),
                                         _mm256_cmp_ps(px, _mm256_load_ps(n.hi[0]), _CMP_LE_OQ));
        const __m256 yin = _mm256_and_ps(_mm256_cmp_ps(py, _mm256_load_ps(n.lo[1]), _CMP_GE_OQ),
                                         _mm256_cmp_ps(py, _mm256_load_ps(n.hi[1]), _CMP_LE_OQ));
        entry = Up ? _mm256_sub_ps(_mm256_load_ps(n.lo[2]), pz) : _mm256_sub_ps(pz, _mm256_load_ps(n.hi[2]));
        return _mm256_movemask_ps(_mm256_and_ps(_mm256_and_ps(xin, yin), _mm256_cmp_ps(entry, bound, _CMP_LE_OQ)));
    }
};

// traverseWide on the eight-wide copy: eight-wide nodes take test, the
// four-wide ones among them narrow. Each level leaves at most seven
// children on the stack; three or more hit children are sorted by keys
// (entry bits, below zero taken as zero, with the lane in the three lowest
// bits) by insertion.
template <typename WideTest, typename NarrowTest, typename Leaves>
void traverseWide8(const bvh_wide_node* units, float rootEntry, const WideTest& test, const NarrowTest& narrow,
                   const Leaves& leaves, Nearest& best)
{
    Pending stack[7 * bvh::max_depth + 1];
    int sp = 0;
    Pending cur{0, 0, rootEntry};
    for (;;) {
        if (cur.entry <= best.bound) {
            if (cur.count > 0) {
                leaves(cur.ref, cur.count, best);
            } else {
                alignas(32) float e[8];
                const int32_t* refs;
                const int32_t* counts;
                int mask;
                if (cur.count == 0) {
                    const bvh_wide8_node& n = *reinterpret_cast<const bvh_wide8_node*>(units + cur.ref);
                    __m256 entries;
                    mask = test(n, _mm256_set1_ps(best.bound), entries);
                    _mm256_store_ps(e, entries);
                    refs = n.ref;
                    counts = n.count;
                } else {
                    const bvh_wide_node& n = units[cur.ref];
                    __m128 entries;
                    mask = narrow(n, _mm_set1_ps(best.bound), entries);
                    _mm_store_ps(e, entries);
                    refs = n.ref;
                    counts = n.count;
                }
                if (mask) {
                    // The triangles of a leaf are fetched when the walk takes
                    // it or puts it aside. (Fetching inner children then as
                    // well, only some of which are visited, was slower.)
                    auto fetch = [&](int k) {
                        if (counts[k] > 0)
                            leaves.prefetch(refs[k], counts[k]);
                    };
                    int k = __builtin_ctz(static_cast<unsigned>(mask));
                    int rest = mask & (mask - 1);
                    if (!rest) {
                        cur = Pending{refs[k], counts[k], e[k]};
                        fetch(k);
                        continue;
                    }
                    if (!(rest & (rest - 1))) {
                        int far = __builtin_ctz(static_cast<unsigned>(rest));
                        if (e[far] < e[k])
                            std::swap(k, far);
                        stack[sp++] = Pending{refs[far], counts[far], e[far]};
                        fetch(far);
                        cur = Pending{refs[k], counts[k], e[k]};
                        fetch(k);
                        continue;
                    }
                    uint32_t key[8];
                    int hits = 0;
                    for (int m = mask; m; m &= m - 1) {
                        const int l = __builtin_ctz(static_cast<unsigned>(m));
                        const float at = e[l] > 0.f ? e[l] : 0.f;
                        uint32_t bits;
                        std::memcpy(&bits, &at, 4);
                        const uint32_t kv = (bits & ~7u) | static_cast<uint32_t>(l);
                        int i = hits++;
                        for (; i > 0 && key[i - 1] > kv; --i)
                            key[i] = key[i - 1];
                        key[i] = kv;
                    }
                    for (int i = hits - 1; i > 0; --i) {
                        k = static_cast<int>(key[i] & 7);
                        stack[sp++] = Pending{refs[k], counts[k], e[k]};
                        fetch(k);
                    }
                    k = static_cast<int>(key[0] & 7);
                    cur = Pending{refs[k], counts[k], e[k]};
                    fetch(k);
                    continue;
                }
            }
        }
        if (sp == 0)
            break;
        cur = stack[--sp];
    }
}

// The eight-wide walk with the box test for the kind of ray: an octant
// (0 to 7, bit a set for a negative reciprocal component a), any ray
// (kAnyRay), or vertical up or down.
constexpr int kAnyRay = 8, kVerticalUp = 9, kVerticalDown = 10;

template <typename Leaves>
__attribute__((noinline)) void walkWide8(const bvh_wide_node* nodes, float entry, int kind, const bvh_ray& ray,
                                         const Leaves& leaves, Nearest& best)
{
    switch (kind) {
    case kVerticalUp:
        return traverseWide8(nodes, entry, VerticalWide8Test<true>(ray), VerticalWideTest<true>(ray), leaves, best);
    case kVerticalDown:
        return traverseWide8(nodes, entry, VerticalWide8Test<false>(ray), VerticalWideTest<false>(ray), leaves, best);
    case kAnyRay: return traverseWide8(nodes, entry, SlabWide8Test(ray), SlabWideTest(ray), leaves, best);
    default: break;
    }
    if constexpr (std::is_same_v<Leaves, OrderedTriangles>) {
        switch (kind) {
        case 0: return traverseWide8(nodes, entry, OctantWide8Test<0>(ray), OctantWideTest<0>(ray), leaves, best);
        case 1: return traverseWide8(nodes, entry, OctantWide8Test<1>(ray), OctantWideTest<1>(ray), leaves, best);
        case 2: return traverseWide8(nodes, entry, OctantWide8Test<2>(ray), OctantWideTest<2>(ray), leaves, best);
        case 3: return traverseWide8(nodes, entry, OctantWide8Test<3>(ray), OctantWideTest<3>(ray), leaves, best);
        case 4: return traverseWide8(nodes, entry, OctantWide8Test<4>(ray), OctantWideTest<4>(ray), leaves, best);
        case 5: return traverseWide8(nodes, entry, OctantWide8Test<5>(ray), OctantWideTest<5>(ray), leaves, best);
        case 6: return traverseWide8(nodes, entry, OctantWide8Test<6>(ray), OctantWideTest<6>(ray), leaves, best);
        default: return traverseWide8(nodes, entry, OctantWide8Test<7>(ray), OctantWideTest<7>(ray), leaves, best);
        }
    }
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

} // namespace

bvh::bvh() = default;

bvh::~bvh()
{
    clear();
}

namespace {

uint64_t nextListVersion()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

void bvh::clear()
{
    free_pairs();
    std::free(m_nodes);
    std::free(m_primitives);
    m_nodes = nullptr;
    m_primitives = nullptr;
    m_nodeCount = m_nodeCapacity = m_primitiveCount = 0;
    m_valid = false;
    m_listVersion = nextListVersion();
}

void bvh::build(const bvh_primitive_iterator& it)
{
    clear();
    const int32_t n = std::max<int32_t>(it.count(), 0);
    m_primitives = alignedArray<int32_t>(n);
    m_primitiveCount = n;
    std::vector<bvh_box> boxes(n);
    std::vector<bvh_box> centres(n); // min lanes hold the centre
    for (int32_t i = 0; i < n; ++i) {
        m_primitives[i] = i;
        it.box(i, boxes[i]);
        const __m128 c =
            _mm_mul_ps(_mm_add_ps(_mm_load_ps(boxes[i].min), _mm_load_ps(boxes[i].max)), _mm_set1_ps(0.5f));
        _mm_store_ps(centres[i].min, c);
    }
    m_nodeCapacity = static_cast<int32_t>((2 * int64_t(n)) / 8 + (2 * int64_t(n)) / 4 + 1);
    m_nodes = alignedArray<bvh_node>(m_nodeCapacity);
    m_nodeCount = 1;
    m_nodes[0] = bvh_node{};
    m_nodes[0].first = 0;
    m_nodes[0].count = n;

    struct Item {
        int32_t node;
        int32_t depth;
    };
    Item stack[32];
    int sp = 0;
    Item cur{0, 0};
    const float inf = INFINITY;
    for (;;) {
        bvh_node& node = m_nodes[cur.node];
        const int32_t first = node.first;
        const int32_t count = node.count;
        __m128 bmin = _mm_set1_ps(inf), bmax = _mm_set1_ps(-inf);
        __m128 cmin = _mm_set1_ps(inf), cmax = _mm_set1_ps(-inf);
        for (int32_t k = first; k < first + count; ++k) {
            const int32_t p = m_primitives[k];
            bmin = _mm_min_ps(bmin, _mm_load_ps(boxes[p].min));
            bmax = _mm_max_ps(bmax, _mm_load_ps(boxes[p].max));
            const __m128 c = _mm_load_ps(centres[p].min);
            cmin = _mm_min_ps(cmin, c);
            cmax = _mm_max_ps(cmax, c);
        }
        alignas(16) float lo[4], hi[4], clo[4], chi[4];
        _mm_store_ps(lo, bmin);
        _mm_store_ps(hi, bmax);
        _mm_store_ps(clo, cmin);
        _mm_store_ps(chi, cmax);
        std::memcpy(node.min, lo, 12);
        std::memcpy(node.max, hi, 12);
        const float ext[3] = {chi[0] - clo[0], chi[1] - clo[1], chi[2] - clo[2]};
        if (m_tolerance == 0.f && count > 0) {
            const float len = std::sqrt(ext[0] * ext[0] + ext[1] * ext[1] + ext[2] * ext[2]);
            if (std::isfinite(len))
                m_tolerance = 0.00001f * len;
        }

        bool split = false;
        if (count > 4 && sp < 32 && cur.depth < max_depth) {
            int axis = ext[1] > ext[0] ? 1 : 0;
            if (ext[2] > std::max(ext[0], ext[1]))
                axis = 2;
            if (!(ext[axis] < m_tolerance)) {
                for (int attempt = 0; attempt < 3 && !split; ++attempt) {
                    const int a = (axis + attempt) % 3;
                    const float pos = lo[a] + 0.5f * ext[a];
                    int32_t i = first, j = first + count - 1;
                    while (i <= j) {
                        if (centres[m_primitives[i]].min[a] < pos)
                            ++i;
                        else
                            std::swap(m_primitives[i], m_primitives[j--]);
                    }
                    const int32_t front = i - first;
                    if (front == 0 || front == count)
                        continue;
                    if (m_nodeCount + 2 > m_nodeCapacity)
                        reserve_nodes(2);
                    const int32_t left = m_nodeCount;
                    m_nodeCount += 2;
                    bvh_node& l = m_nodes[left];
                    bvh_node& r = m_nodes[left + 1];
                    l = bvh_node{};
                    r = bvh_node{};
                    l.first = first;
                    l.count = front;
                    r.first = first + front;
                    r.count = count - front;
                    bvh_node& parent = m_nodes[cur.node]; // the array may have moved
                    parent.first = left;
                    parent.count = 0;
                    const bool goLeft = front < count - front;
                    stack[sp++] = Item{goLeft ? left + 1 : left, cur.depth + 1};
                    cur = Item{goLeft ? left : left + 1, cur.depth + 1};
                    split = true;
                }
            }
        }
        if (split)
            continue;
        if (sp == 0)
            break;
        cur = stack[--sp];
    }
    m_valid = true;
    build_pairs();
}

namespace {

// The query list: blocks of four entries, each leaf's run copied whole into
// one block (a run of up to four) or into blocks of its own from a block's
// start (a longer one), the gaps -1. The leaves are placed in the order of
// their runs, a run of up to four in the first of the last kOpenBlocks
// blocks that has room left for it, else in a new block: neighbours in the
// list stay near each other and few lanes stay empty. Returns each leaf
// node's first entry in it. When two leaves' runs overlap (restored arrays
// may name a run twice), or the root is a leaf, it is the primitive list
// itself.
constexpr size_t kOpenBlocks = 8;

std::vector<int32_t> layoutSlots(const bvh_node* nodes, int32_t nodeCount, const int32_t* list, int32_t count,
                                 int32_t*& slots, int32_t& slotCount)
{
    std::vector<int32_t> leafRef(size_t(nodeCount), 0);
    std::vector<int32_t> leaves;
    if (!isLeaf(nodes[0], nodeCount)) {
        std::vector<int32_t> todo{0};
        while (!todo.empty()) {
            const int32_t i = todo.back();
            todo.pop_back();
            if (isLeaf(nodes[i], nodeCount)) {
                if (nodes[i].count > 0)
                    leaves.push_back(i);
                continue;
            }
            todo.push_back(nodes[i].first + 1);
            todo.push_back(nodes[i].first);
        }
        // A built hierarchy's walk meets its leaves in list order already;
        // restored arrays may name the runs in any order.
        const auto byRun = [&](int32_t a, int32_t b) { return nodes[a].first < nodes[b].first; };
        if (!std::is_sorted(leaves.begin(), leaves.end(), byRun))
            std::sort(leaves.begin(), leaves.end(), byRun);
    }
    bool disjoint = !leaves.empty();
    std::vector<uint8_t> fill; // lanes taken in each block so far
    for (size_t k = 0; k < leaves.size() && disjoint; ++k) {
        const bvh_node& n = nodes[leaves[k]];
        if (k > 0) {
            const bvh_node& before = nodes[leaves[k - 1]];
            disjoint = int64_t(before.first) + before.count <= n.first;
        }
        size_t block = fill.size();
        if (n.count <= 4)
            for (size_t b = fill.size() > kOpenBlocks ? fill.size() - kOpenBlocks : 0; b < fill.size(); ++b)
                if (fill[b] + n.count <= 4) {
                    block = b;
                    break;
                }
        if (block == fill.size()) {
            for (int32_t c = n.count; c > 4; c -= 4)
                fill.push_back(4);
            fill.push_back(0);
            block = fill.size() - 1 - size_t((n.count - 1) / 4);
        }
        const size_t last = block + size_t((n.count - 1) / 4);
        // Beyond INT32_MAX entries the list itself is taken (below).
        leafRef[size_t(leaves[k])] = static_cast<int32_t>(4 * int64_t(block) + (n.count <= 4 ? fill[block] : 0));
        fill[last] = static_cast<uint8_t>(n.count <= 4 ? fill[last] + n.count : (n.count - 1) % 4 + 1);
    }
    const int64_t at = 4 * int64_t(fill.size());
    if (!disjoint || at > INT32_MAX) {
        slots = alignedArray<int32_t>(count);
        if (count)
            std::memcpy(slots, list, sizeof(int32_t) * size_t(count));
        slotCount = count;
        for (int32_t i = 0; i < nodeCount; ++i)
            leafRef[size_t(i)] = nodes[i].first;
        return leafRef;
    }
    slots = alignedArray<int32_t>(at);
    slotCount = static_cast<int32_t>(at);
    std::fill(slots, slots + at, -1);
    for (const int32_t leaf : leaves)
        std::memcpy(slots + leafRef[size_t(leaf)], list + nodes[leaf].first,
                    sizeof(int32_t) * size_t(nodes[leaf].count));
    return leafRef;
}

} // namespace

void bvh::free_pairs()
{
    std::free(m_pairs);
    std::free(m_wide);
    std::free(m_wide8);
    std::free(m_slots);
    m_slots = nullptr;
    m_slotCount = 0;
    m_pairs = nullptr;
    m_wide = nullptr;
    m_wide8 = nullptr;
    m_wideCount = m_pairCount = 0;
    m_orderedBoxes = false;
    m_fetchAhead = false;
}

// Makes the query copy: wide (layout_wide) when every box is finite, ordered and
// inside its parent's, child pairs otherwise.
void bvh::build_pairs()
{
    free_pairs();
    if (!m_valid)
        return;
    try {
        const std::vector<int32_t> leafRef =
            layoutSlots(m_nodes, m_nodeCount, m_primitives, m_primitiveCount, m_slots, m_slotCount);
        if (isLeaf(m_nodes[0], m_nodeCount))
            return;
        if (nested_boxes())
            layout_wide(leafRef.data());
        else
            layout_pairs(leafRef.data());
    } catch (...) {
        free_pairs();
        m_valid = false; // without its query copy the hierarchy answers nothing
        throw;
    }
}

// Every node reached from the root has a finite box with minimum <= maximum
// and, below the root, inside its parent's box. (check() has made sure that
// children lie after their parent and inside the array.)
bool bvh::nested_boxes() const
{
    auto ordered = [](const bvh_node& n) {
        for (int a = 0; a < 3; ++a)
            if (!(std::isfinite(n.min[a]) && std::isfinite(n.max[a]) && n.min[a] <= n.max[a]))
                return false;
        return true;
    };
    if (!ordered(m_nodes[0]))
        return false;
    std::vector<int32_t> todo{0};
    while (!todo.empty()) {
        const bvh_node& n = m_nodes[todo.back()];
        todo.pop_back();
        if (isLeaf(n, m_nodeCount))
            continue;
        for (int32_t c = n.first; c < n.first + 2; ++c) {
            const bvh_node& child = m_nodes[c];
            if (!ordered(child))
                return false;
            for (int a = 0; a < 3; ++a)
                if (child.min[a] < n.min[a] || child.max[a] > n.max[a])
                    return false;
            todo.push_back(c);
        }
    }
    return true;
}

namespace {

// Lanes 0 to lanes - 1 of a node from the stored nodes slot[k] (-1: none).
template <typename Node>
void fillNode(Node& n, const int32_t* slot, int lanes, const bvh_node* nodes, int32_t nodeCount, const int32_t* leafRef,
              const std::vector<int32_t>& unitOf, const std::vector<uint8_t>& narrowNode)
{
    for (int k = 0; k < lanes; ++k) {
        const int32_t c = slot[k];
        if (c < 0) {
            for (int a = 0; a < 3; ++a)
                n.lo[a][k] = INFINITY, n.hi[a][k] = -INFINITY;
            n.ref[k] = -1;
            n.count[k] = 0;
            continue;
        }
        const bvh_node& child = nodes[c];
        for (int a = 0; a < 3; ++a)
            n.lo[a][k] = child.min[a], n.hi[a][k] = child.max[a];
        if (isLeaf(child, nodeCount)) {
            n.ref[k] = leafRef[c];
            n.count[k] = child.count;
        } else {
            n.ref[k] = unitOf[size_t(c)];
            n.count[k] = narrowNode[size_t(c)] ? -1 : 0;
        }
    }
}

// Collapses the stored tree into nodes of up to W children: a node's slots
// start as its two children, and while fewer than W, the inner slot of the
// largest box (half its surface area) gives way to its two children. Inner
// slots become nodes of their own, placed together after the nodes laid
// out so far, each node's subtree following depth first (first slot
// first), so that a walk down one path reads nearby memory. The nodes lie
// in units of 128 bytes: a four-wide node takes one, an eight-wide node
// two. With W = 8 a node of at most four children other than the root is
// four-wide (most nodes near the leaves have few children), and an inner
// child's count tells which (0: eight-wide, -1: four-wide); with W = 4
// every node is four-wide and counts 0.
template <int W>
bvh_wide_node* collapse(const bvh_node* nodes, int32_t nodeCount, const int32_t* leafRef, int32_t& units)
{
    auto halfArea = [](const bvh_node& n) {
        const float dx = n.max[0] - n.min[0], dy = n.max[1] - n.min[1], dz = n.max[2] - n.min[2];
        return dx * dy + dy * dz + dz * dx;
    };
    struct Item {
        int32_t node; // stored node the wide node is made of
        int32_t wide; // its number
    };
    std::vector<std::array<int32_t, W>> slots; // stored node of each slot, -1: none
    std::vector<int32_t> from;                 // stored node of each wide node
    std::vector<Item> todo{{0, 0}};
    from.push_back(0);
    slots.emplace_back();
    while (!todo.empty()) {
        const Item item = todo.back();
        todo.pop_back();
        int32_t s[W];
        int used = 2;
        s[0] = nodes[item.node].first;
        s[1] = s[0] + 1;
        while (used < W) {
            int pick = -1;
            float area = -1.f;
            for (int k = 0; k < used; ++k)
                if (!isLeaf(nodes[s[k]], nodeCount) && halfArea(nodes[s[k]]) > area)
                    pick = k, area = halfArea(nodes[s[k]]);
            // The last slot of a four-wide node goes to a slot whose
            // children are both leaves where there is one: it would
            // otherwise make a node of two leaves.
            if (W == 4 && used == 3)
                for (int k = 0; k < used; ++k)
                    if (!isLeaf(nodes[s[k]], nodeCount) && isLeaf(nodes[nodes[s[k]].first], nodeCount) &&
                        isLeaf(nodes[nodes[s[k]].first + 1], nodeCount)) {
                        pick = k;
                        break;
                    }
            if (pick < 0)
                break;
            const int32_t c = nodes[s[pick]].first;
            for (int k = used; k > pick + 1; --k)
                s[k] = s[k - 1];
            s[pick] = c;
            s[pick + 1] = c + 1;
            ++used;
        }
        const size_t firstChild = from.size();
        for (int k = 0; k < W; ++k) {
            slots[size_t(item.wide)][k] = k < used ? s[k] : -1;
            if (k < used && !isLeaf(nodes[s[k]], nodeCount))
                from.push_back(s[k]);
        }
        if (from.size() > size_t(INT32_MAX) / 2)
            throw std::bad_alloc();
        // Children pushed last first, so that the first is laid out next.
        for (size_t w = from.size(); w-- > firstChild;)
            todo.push_back(Item{from[w], static_cast<int32_t>(w)});
        slots.resize(from.size());
    }
    std::vector<int32_t> unitOf(size_t(nodeCount), -1);
    std::vector<uint8_t> narrowNode(size_t(nodeCount), 0);
    int64_t at = 0;
    for (size_t w = 0; w < from.size(); ++w) {
        const bool narrow = W == 4 || (w > 0 && slots[w][4 % W] < 0);
        unitOf[size_t(from[w])] = static_cast<int32_t>(at);
        narrowNode[size_t(from[w])] = W == 8 && narrow;
        at += narrow ? 1 : 2;
    }
    bvh_wide_node* out = static_cast<bvh_wide_node*>(allocate_for_queries(size_t(at) * sizeof(bvh_wide_node)));
    if (!out)
        throw std::bad_alloc();
    units = static_cast<int32_t>(at);
    for (size_t w = 0; w < from.size(); ++w) {
        bvh_wide_node* place = out + unitOf[size_t(from[w])];
        if (W == 4 || narrowNode[size_t(from[w])])
            fillNode(*place, slots[w].data(), 4, nodes, nodeCount, leafRef, unitOf, narrowNode);
        else
            fillNode(*reinterpret_cast<bvh_wide8_node*>(place), slots[w].data(), 8, nodes, nodeCount, leafRef, unitOf,
                     narrowNode);
    }
    return out;
}

std::atomic<int> g_widest{8};

bool avx2()
{
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return yes;
}

} // namespace

void bvh::set_widest_nodes(int children)
{
    g_widest = children;
}

// Eight-wide nodes where the processor has AVX2 (and set_widest_nodes
// allows them) and the hierarchy is not too large for them to pay off,
// four-wide otherwise.
void bvh::layout_wide(const int32_t* leafRef)
{
    if (g_widest >= 8 && avx2() && size_t(m_nodeCount) / 2 * sizeof(bvh_child_pair) <= kWide8PairBytes)
        m_wide8 = collapse<8>(m_nodes, m_nodeCount, leafRef, m_wideCount);
    else
        m_wide = collapse<4>(m_nodes, m_nodeCount, leafRef, m_wideCount);
    m_orderedBoxes = true; // nested boxes are finite and ordered
    m_fetchAhead = !m_wide8 && query_copy_bytes() > kCachedPairs * sizeof(bvh_child_pair);
}

size_t bvh::query_copy_bytes() const
{
    if (m_wide8 || m_wide)
        return size_t(m_wideCount) * sizeof(bvh_wide_node);
    return size_t(m_pairCount) * sizeof(bvh_child_pair);
}

void bvh::layout_pairs(const int32_t* leafRef)
{
    std::vector<int32_t> pairOf(size_t(m_nodeCount), -1);
    std::vector<int32_t> subtreeSize(size_t(m_nodeCount), 0);
    std::vector<int32_t> order; // node of each pair
    std::vector<int32_t> roots{0}, level, next;
    while (!roots.empty()) {
        const int32_t root = roots.back();
        roots.pop_back();
        const size_t start = order.size();
        level.assign(1, root);
        for (int depth = 0; depth < kTreeletLevels && !level.empty(); ++depth) {
            next.clear();
            for (int32_t i : level) {
                pairOf[i] = static_cast<int32_t>(order.size());
                order.push_back(i);
                for (int32_t c = m_nodes[i].first; c < m_nodes[i].first + 2; ++c)
                    if (!isLeaf(m_nodes[c], m_nodeCount))
                        next.push_back(c);
            }
            level.swap(next);
        }
        subtreeSize[root] = static_cast<int32_t>(order.size() - start);
        roots.insert(roots.end(), level.rbegin(), level.rend()); // the nodes below the subtree
    }
    m_pairs = static_cast<bvh_child_pair*>(allocate_for_queries(order.size() * sizeof(bvh_child_pair)));
    if (!m_pairs)
        throw std::bad_alloc();
    bool ordered = true;
    for (size_t k = 0; k < order.size(); ++k) {
        const bvh_node& n = m_nodes[order[k]];
        bvh_child_pair& p = m_pairs[k];
        for (int c = 0; c < 2; ++c) {
            const bvh_node& child = m_nodes[n.first + c];
            for (int a = 0; a < 3; ++a)
                ordered = ordered && std::isfinite(child.min[a]) && std::isfinite(child.max[a]) &&
                          child.min[a] <= child.max[a];
            p.x[c] = child.min[0], p.x[c + 2] = child.max[0];
            p.y[c] = child.min[1], p.y[c + 2] = child.max[1];
            p.z[c] = child.min[2], p.z[c + 2] = child.max[2];
            if (child.count > 0) {
                p.ref[c] = leafRef[n.first + c];
                p.count[c] = child.count;
            } else {
                p.ref[c] = pairOf[n.first + c];
                p.count[c] = -subtreeSize[n.first + c];
            }
        }
    }
    m_pairCount = static_cast<int32_t>(order.size());
    m_orderedBoxes = ordered;
    m_fetchAhead = order.size() > kCachedPairs;
}

void bvh::reserve_nodes(int32_t n)
{
    const int64_t grown = int64_t(m_nodeCapacity) + std::max<int64_t>(n, m_nodeCapacity / 2);
    if (grown > INT32_MAX)
        throw std::bad_alloc();
    bvh_node* fresh = alignedArray<bvh_node>(grown);
    if (m_nodeCount)
        std::memcpy(fresh, m_nodes, sizeof(bvh_node) * size_t(m_nodeCount));
    std::free(m_nodes);
    m_nodes = fresh;
    m_nodeCapacity = static_cast<int32_t>(grown);
}

bool bvh::intersect_box(const bvh_ray& ray, const bvh_node& node, float& entry, float& exit)
{
    return slab(ray, node.min, node.max, entry, exit);
}

bool bvh::intersect_box(const bvh_ray& ray, const bvh_box& box, float& entry, float& exit)
{
    return slab(ray, box.min, box.max, entry, exit);
}

bool bvh::intersect_box_vertical(const float* point, const bvh_node& node, float& near, float& far)
{
    if (!(point[0] >= node.min[0] && point[0] <= node.max[0] && point[1] >= node.min[1] && point[1] <= node.max[1]))
        return false;
    near = node.min[2] - point[2];
    far = node.max[2] - point[2];
    return true;
}

namespace {

// Calls f with std::integral_constant<int, octant>, octant 0 to 7, so that
// it can make the box test of that octant.
template <typename F>
void withOctant(int octant, F&& f)
{
    switch (octant) {
    case 0: return f(std::integral_constant<int, 0>());
    case 1: return f(std::integral_constant<int, 1>());
    case 2: return f(std::integral_constant<int, 2>());
    case 3: return f(std::integral_constant<int, 3>());
    case 4: return f(std::integral_constant<int, 4>());
    case 5: return f(std::integral_constant<int, 5>());
    case 6: return f(std::integral_constant<int, 6>());
    default: return f(std::integral_constant<int, 7>());
    }
}

// A ray whose direction has |z| exactly 1 takes the vertical test; with
// OrderedTriangles, a ray with finite origin and finite, nonzero reciprocal
// components the octant test where the boxes allow it; any other ray the
// slab test. orderedBoxes: every child box in pairs is finite with minimum
// <= maximum (OctantPairTest then answers as SlabPairTest for a finite
// ray). At most one of wide8, wide and pairs is not null; all are null
// when the root is a leaf.
template <typename Leaves>
bool query(const bvh_node& root, const bvh_wide_node* wide8, const bvh_wide_node* wide, const bvh_child_pair* pairs,
           bool orderedBoxes, bool fetchAhead, const bvh_ray& ray, const Leaves& leaves, bvh_hit& hit)
{
    float entry;
    int kind = kAnyRay;
    if (std::fabs(ray.direction[2]) == 1.f) {
        float exit;
        if (!bvh::intersect_box_vertical(ray.origin, root, entry, exit) || !(entry <= Nearest::cullBound(hit.t)))
            return false;
        kind = ray.direction[2] > 0.f ? kVerticalUp : kVerticalDown;
    } else {
        if (!slabFast(QueryRay(ray), root, entry) || !(entry <= Nearest::cullBound(hit.t)))
            return false;
        if constexpr (std::is_same_v<Leaves, OrderedTriangles>) {
            const float* o = ray.origin;
            const float* r = ray.rdirection;
            auto usable = [](float x) {
                return std::isfinite(x) && x != 0.f;
            }; // no 0 * inf from an overflowed difference
            if (orderedBoxes && std::isfinite(o[0]) && std::isfinite(o[1]) && std::isfinite(o[2]) && usable(r[0]) &&
                usable(r[1]) && usable(r[2]))
                kind = std::signbit(r[0]) | std::signbit(r[1]) << 1 | std::signbit(r[2]) << 2;
        }
    }
    Nearest best(hit);
    if (wide8) {
        walkWide8(wide8, entry, kind, ray, leaves, best);
        return best.found;
    }
    if (wide) {
        switch (kind) {
        case kVerticalUp: traverseWide(wide, fetchAhead, entry, VerticalWideTest<true>(ray), leaves, best); break;
        case kVerticalDown: traverseWide(wide, fetchAhead, entry, VerticalWideTest<false>(ray), leaves, best); break;
        case kAnyRay: traverseWide(wide, fetchAhead, entry, SlabWideTest(ray), leaves, best); break;
        default:
            if constexpr (std::is_same_v<Leaves, OrderedTriangles>)
                withOctant(kind, [&](auto octant) {
                    traverseWide(wide, fetchAhead, entry, OctantWideTest<decltype(octant)::value>(ray), leaves, best);
                });
            break;
        }
        return best.found;
    }
    switch (kind) {
    case kVerticalUp:
    case kVerticalDown: traverse(root, pairs, fetchAhead, entry, VerticalPairTest(ray), leaves, best); break;
    case kAnyRay: traverse(root, pairs, fetchAhead, entry, SlabPairTest(ray), leaves, best); break;
    default:
        if constexpr (std::is_same_v<Leaves, OrderedTriangles>)
            withOctant(kind, [&](auto octant) {
                traverse(root, pairs, fetchAhead, entry, OctantPairTest<decltype(octant)::value>(ray), leaves, best);
            });
        break;
    }
    return best.found;
}

} // namespace

bool bvh::intersect(const bvh_ray& ray, bvh_hit& hit, const bvh_primitive_intersector& intersector) const
{
    if (!m_valid || m_nodeCount == 0)
        return false;
    const bvh_triangle_intersector* triangles = intersector.as_triangles();
    if (!triangles)
        return query(m_nodes[0], m_wide8, m_wide, m_pairs, m_orderedBoxes, m_fetchAhead, ray,
                     VirtualLeaves{m_slots, intersector, ray}, hit);
    if (triangles->ordered_for(*this))
        return query(m_nodes[0], m_wide8, m_wide, m_pairs, m_orderedBoxes, m_fetchAhead, ray,
                     OrderedTriangles{m_slots, triangles->m_blocks, triangle_ray(ray)}, hit);
    return query(
        m_nodes[0], m_wide8, m_wide, m_pairs, m_orderedBoxes, m_fetchAhead, ray,
        PlacedTriangles{m_slots, triangles->m_place, triangles->m_count, triangles->m_blocks, triangle_ray(ray)}, hit);
}

void bvh::set_nodes(const void* nodes, int32_t count)
{
    std::free(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = m_nodeCapacity = 0;
    count = std::max<int32_t>(count, 0);
    m_nodes = alignedArray<bvh_node>(count);
    if (count)
        std::memcpy(m_nodes, nodes, sizeof(bvh_node) * size_t(count));
    m_nodeCount = m_nodeCapacity = count;
    m_listVersion = nextListVersion(); // the leaves' runs may have moved
    check();
}

void bvh::set_primitives(const int32_t* primitives, int32_t count)
{
    std::free(m_primitives);
    count = std::max<int32_t>(count, 0);
    m_primitives = alignedArray<int32_t>(count);
    if (count)
        std::memcpy(m_primitives, primitives, sizeof(int32_t) * size_t(count));
    m_primitiveCount = count;
    m_listVersion = nextListVersion();
    check();
}

// Structure check of restored arrays: every inner node's children lie after
// it and inside the array and belong to no other node, so a query visits
// each node at most once and its stack (one entry per level) never
// overflows; leaf runs lie inside the primitive list.
void bvh::check()
{
    m_valid = false;
    free_pairs();
    if (m_nodeCount == 0)
        return;
    std::vector<int8_t> depth(size_t(m_nodeCount), -1);
    depth[0] = 0;
    for (int32_t i = 0; i < m_nodeCount; ++i) {
        if (depth[i] < 0)
            continue; // unreachable: never visited
        const bvh_node& n = m_nodes[i];
        if (n.count < 0)
            return;
        if (isLeaf(n, m_nodeCount)) {
            if (n.count > 0 && (n.first < 0 || int64_t(n.first) + n.count > m_primitiveCount))
                return;
            continue;
        }
        const int64_t c = n.first;
        if (c <= i || c + 1 >= m_nodeCount)
            return;
        if (depth[c] >= 0 || depth[c + 1] >= 0)
            return; // shared child
        if (depth[i] + 1 > max_depth)
            return;
        depth[c] = depth[c + 1] = static_cast<int8_t>(depth[i] + 1);
    }
    m_valid = true;
    build_pairs();
}

bool bvh::primitives_below(int32_t limit) const
{
    for (int32_t k = 0; k < m_primitiveCount; ++k)
        if (m_primitives[k] < 0 || m_primitives[k] >= limit)
            return false;
    return true;
}

void bvh::mirror_z()
{
    for (int32_t i = 0; i < m_nodeCount; ++i) {
        const float lo = m_nodes[i].min[2];
        m_nodes[i].min[2] = -m_nodes[i].max[2];
        m_nodes[i].max[2] = -lo;
    }
    build_pairs();
}

void bvh::print_root_box() const
{
    if (m_nodeCount == 0)
        return;
    const bvh_node& r = m_nodes[0];
    std::fprintf(stderr, "BVH box: %f   %f   %f : %f   %f   %f\n\n", r.min[0], r.min[1], r.min[2], r.max[0], r.max[1],
                 r.max[2]);
}

} // namespace vexa
