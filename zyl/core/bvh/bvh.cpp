#include "bvh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <emmintrin.h>

#include "bvh_primitive_intersector.h"
#include "bvh_primitive_iterator.h"

namespace vexa {

namespace {

template <typename T>
T* alignedArray(int64_t count)
{
    size_t bytes = static_cast<size_t>(std::max<int64_t>(count, 1)) * sizeof(T);
    bytes = (bytes + 15) / 16 * 16;
    void* p = std::aligned_alloc(16, bytes);
    if (!p) throw std::bad_alloc();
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
    explicit QueryRay(const bvh_ray& ray)
    {
        alignas(16) float o[4] = {ray.origin[0], ray.origin[1], ray.origin[2], 0.f};
        alignas(16) float r[4] = {ray.rdirection[0], ray.rdirection[1], ray.rdirection[2], NAN};
        origin = _mm_load_ps(o);
        rdir = _mm_load_ps(r);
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

struct Pending {
    int32_t node;
    float entry;
};

// Front-to-back traversal shared by the general and the vertical query: the
// nearer child is visited first, the farther one waits on a fixed stack whose
// size the depth cap guarantees. boxEntry(node, entry) tells whether the ray
// meets a node's box and where it enters.
template <typename BoxEntry>
bool traverse(const bvh_node* nodes, int32_t nodeCount, const int32_t* primitives, const bvh_ray& ray,
              bvh_hit& hit, const bvh_primitive_intersector& intersector, BoxEntry boxEntry)
{
    float entry;
    if (!boxEntry(nodes[0], entry) || entry > hit.t) return false;
    Pending stack[bvh::max_depth + 1];
    int sp = 0;
    Pending cur{0, entry};
    bool found = false;
    float out[3];
    for (;;) {
        if (cur.entry < hit.t) {
            const bvh_node& node = nodes[cur.node];
            if (isLeaf(node, nodeCount)) {
                for (int32_t k = node.first; k < node.first + node.count; ++k) {
                    const int32_t p = primitives[k];
                    if (intersector.intersect(static_cast<uint32_t>(p), ray, out) && out[0] < hit.t) {
                        hit.primitive = p;
                        hit.t = out[0];
                        found = true;
                    }
                }
            } else {
                const int32_t c = node.first;
                float e0, e1;
                const bool h0 = boxEntry(nodes[c], e0);
                const bool h1 = boxEntry(nodes[c + 1], e1);
                if (h0 && h1) {
                    if (e0 <= e1) {
                        stack[sp++] = Pending{c + 1, e1};
                        cur = Pending{c, e0};
                    } else {
                        stack[sp++] = Pending{c, e0};
                        cur = Pending{c + 1, e1};
                    }
                    continue;
                }
                if (h0 || h1) {
                    cur = h0 ? Pending{c, e0} : Pending{c + 1, e1};
                    continue;
                }
            }
        }
        if (sp == 0) break;
        cur = stack[--sp];
    }
    return found;
}

} // namespace

bvh::bvh() = default;

bvh::~bvh()
{
    clear();
}

void bvh::clear()
{
    std::free(m_nodes);
    std::free(m_primitives);
    m_nodes = nullptr;
    m_primitives = nullptr;
    m_nodeCount = m_nodeCapacity = m_primitiveCount = 0;
    m_valid = false;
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
        const __m128 c = _mm_mul_ps(_mm_add_ps(_mm_load_ps(boxes[i].min), _mm_load_ps(boxes[i].max)), _mm_set1_ps(0.5f));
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
            if (std::isfinite(len)) m_tolerance = 0.00001f * len;
        }

        bool split = false;
        if (count > 4 && sp < 32 && cur.depth < max_depth) {
            int axis = ext[1] > ext[0] ? 1 : 0;
            if (ext[2] > std::max(ext[0], ext[1])) axis = 2;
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
                    if (front == 0 || front == count) continue;
                    if (m_nodeCount + 2 > m_nodeCapacity) reserve_nodes(2);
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
        if (split) continue;
        if (sp == 0) break;
        cur = stack[--sp];
    }
    m_valid = true;
}

void bvh::reserve_nodes(int32_t n)
{
    const int64_t grown = int64_t(m_nodeCapacity) + std::max<int64_t>(n, m_nodeCapacity / 2);
    if (grown > INT32_MAX) throw std::bad_alloc();
    bvh_node* fresh = alignedArray<bvh_node>(grown);
    if (m_nodeCount) std::memcpy(fresh, m_nodes, sizeof(bvh_node) * size_t(m_nodeCount));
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

bool bvh::intersect(const bvh_ray& ray, bvh_hit& hit, const bvh_primitive_intersector& intersector) const
{
    if (!m_valid || m_nodeCount == 0) return false;
    if (std::fabs(ray.direction[2]) == 1.f) return intersect_vertical(ray, hit, intersector);

    const QueryRay q(ray);
    return traverse(m_nodes, m_nodeCount, m_primitives, ray, hit, intersector,
                    [&q](const bvh_node& node, float& entry) { return slabFast(q, node, entry); });
}

bool bvh::intersect_vertical(const bvh_ray& ray, bvh_hit& hit, const bvh_primitive_intersector& intersector) const
{
    return traverse(m_nodes, m_nodeCount, m_primitives, ray, hit, intersector,
                    [&ray](const bvh_node& node, float& entry) {
                        float exit;
                        return intersect_box_vertical(ray.origin, node, entry, exit);
                    });
}

void bvh::set_nodes(const void* nodes, int32_t count)
{
    std::free(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = m_nodeCapacity = 0;
    count = std::max<int32_t>(count, 0);
    m_nodes = alignedArray<bvh_node>(count);
    if (count) std::memcpy(m_nodes, nodes, sizeof(bvh_node) * size_t(count));
    m_nodeCount = m_nodeCapacity = count;
    check();
}

void bvh::set_primitives(const int32_t* primitives, int32_t count)
{
    std::free(m_primitives);
    count = std::max<int32_t>(count, 0);
    m_primitives = alignedArray<int32_t>(count);
    if (count) std::memcpy(m_primitives, primitives, sizeof(int32_t) * size_t(count));
    m_primitiveCount = count;
    check();
}

// Structure check of restored arrays: every inner node's children lie after
// it and inside the array and belong to no other node, so a query visits
// each node at most once and its stack (one entry per level) never
// overflows; leaf runs lie inside the primitive list.
void bvh::check()
{
    m_valid = false;
    if (m_nodeCount == 0) return;
    std::vector<int8_t> depth(size_t(m_nodeCount), -1);
    depth[0] = 0;
    for (int32_t i = 0; i < m_nodeCount; ++i) {
        if (depth[i] < 0) continue; // unreachable: never visited
        const bvh_node& n = m_nodes[i];
        if (n.count < 0) return;
        if (isLeaf(n, m_nodeCount)) {
            if (n.count > 0 && (n.first < 0 || int64_t(n.first) + n.count > m_primitiveCount)) return;
            continue;
        }
        const int64_t c = n.first;
        if (c <= i || c + 1 >= m_nodeCount) return;
        if (depth[c] >= 0 || depth[c + 1] >= 0) return; // shared child
        if (depth[i] + 1 > max_depth) return;
        depth[c] = depth[c + 1] = static_cast<int8_t>(depth[i] + 1);
    }
    m_valid = true;
}

bool bvh::primitives_below(int32_t limit) const
{
    for (int32_t k = 0; k < m_primitiveCount; ++k)
        if (m_primitives[k] < 0 || m_primitives[k] >= limit) return false;
    return true;
}

void bvh::mirror_z()
{
    for (int32_t i = 0; i < m_nodeCount; ++i) {
        const float lo = m_nodes[i].min[2];
        m_nodes[i].min[2] = -m_nodes[i].max[2];
        m_nodes[i].max[2] = -lo;
    }
}

void bvh::print_root_box() const
{
    if (m_nodeCount == 0) return;
    const bvh_node& r = m_nodes[0];
    std::fprintf(stderr, "BVH box: %f   %f   %f : %f   %f   %f\n\n", r.min[0], r.min[1], r.min[2], r.max[0], r.max[1],
                 r.max[2]);
}

} // namespace vexa
