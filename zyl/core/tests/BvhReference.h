#pragma once

// Reference answers for hierarchy queries: a plain walk of the stored node
// array with the public box tests, and the one-triangle ray test in single
// precision, written out step by step. The queries keep their own copy of
// the nodes, may visit them in another order and test triangles four at a
// time; they must answer exactly as these do, which they can because the
// answer does not depend on the order of the walk (see bvh.h).

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "bvh/bvh.h"

namespace bvhref {

struct Soup {
    std::vector<float> v;   // x, y, z per vertex
    std::vector<int32_t> t; // three vertex numbers per triangle
    int32_t count() const { return static_cast<int32_t>(t.size() / 3); }
};

// Two-sided Moeller-Trumbore, single precision; out = (t, u, v).
inline bool rayTriangle(const Soup& s, int32_t i, const vexa::bvh_ray& r, float* out)
{
    const float* a = &s.v[3 * s.t[3 * i]];
    const float* b = &s.v[3 * s.t[3 * i + 1]];
    const float* c = &s.v[3 * s.t[3 * i + 2]];
    const float* d = r.direction;
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (det > -1e-10f && det < 1e-10f)
        return false;
    const float sv[3] = {r.origin[0] - a[0], r.origin[1] - a[1], r.origin[2] - a[2]};
    const float u = (sv[0] * p[0] + sv[1] * p[1] + sv[2] * p[2]) / det;
    if (u < 0.f || u > 1.f)
        return false;
    const float q[3] = {sv[1] * e1[2] - sv[2] * e1[1], sv[2] * e1[0] - sv[0] * e1[2], sv[0] * e1[1] - sv[1] * e1[0]};
    const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < 0.f || u + v > 1.f)
        return false;
    const float t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    if (t < 0.f || t > FLT_MAX)
        return false;
    out[0] = t;
    out[1] = u;
    out[2] = v;
    return true;
}

// The query on the stored nodes: root test, then nearer child first (the
// first child on a tie), the farther one on a stack, leaf primitives in
// list order. A hit is kept when it is closer than the best so far or, at
// the best distance found by this walk, of a lower primitive number; it
// must be strictly closer than the caller's hit.t. A node is skipped when
// the ray enters it beyond hit.t (the caller's until a hit is found, then
// the best) times (1 + bvh::cull_margin). tested, when given,
// receives every primitive handed to test, in order; counts, when given,
// add up what the walk did.
using PrimitiveTest = std::function<bool(int32_t primitive, float& t)>;

struct WalkCounts {
    int64_t pairs = 0;      // inner nodes whose two children were tested
    int64_t primitives = 0; // primitives handed to test
    int64_t blocks = 0;     // blocks of four the leaves' runs take in the query list (a run of
                            // up to four entries one, a longer one as many as it fills)
};

inline bool walk(const vexa::bvh& h, const vexa::bvh_ray& ray, vexa::bvh_hit& hit, const PrimitiveTest& test,
                 std::vector<int32_t>* tested = nullptr, WalkCounts* counts = nullptr)
{
    if (!h.valid() || h.node_count() == 0)
        return false;
    const vexa::bvh_node* nodes = h.nodes();
    const bool vertical = std::fabs(ray.direction[2]) == 1.f;
    auto box = [&](const vexa::bvh_node& n, float& entry) {
        float exit;
        return vertical ? vexa::bvh::intersect_box_vertical(ray.origin, n, entry, exit)
                        : vexa::bvh::intersect_box(ray, n, entry, exit);
    };
    float entry;
    auto visit = [&](float e) { return e <= hit.t * (1.f + vexa::bvh::cull_margin); };
    if (!box(nodes[0], entry) || !visit(entry))
        return false;
    struct Pending {
        int32_t node;
        float entry;
    };
    std::vector<Pending> stack;
    Pending cur{0, entry};
    bool found = false;
    for (;;) {
        if (visit(cur.entry)) {
            const vexa::bvh_node& n = nodes[cur.node];
            if (n.count > 0 || h.node_count() == 1) {
                if (counts && n.count > 0) {
                    counts->primitives += n.count;
                    counts->blocks += (n.count + 3) >> 2;
                }
                for (int32_t k = n.first; k < n.first + n.count; ++k) {
                    const int32_t p = h.primitives()[k];
                    if (tested)
                        tested->push_back(p);
                    float t;
                    if (test(p, t) && (t < hit.t || (found && t == hit.t && p < hit.primitive))) {
                        hit.primitive = p;
                        hit.t = t;
                        found = true;
                    }
                }
            } else {
                if (counts)
                    ++counts->pairs;
                float e0, e1;
                const bool h0 = box(nodes[n.first], e0);
                const bool h1 = box(nodes[n.first + 1], e1);
                if (h0 && h1) {
                    if (e0 <= e1) {
                        stack.push_back({n.first + 1, e1});
                        cur = {n.first, e0};
                    } else {
                        stack.push_back({n.first, e0});
                        cur = {n.first + 1, e1};
                    }
                    continue;
                }
                if (h0 || h1) {
                    cur = h0 ? Pending{n.first, e0} : Pending{n.first + 1, e1};
                    continue;
                }
            }
        }
        if (stack.empty())
            break;
        cur = stack.back();
        stack.pop_back();
    }
    return found;
}

// The walk with the single-precision triangle test over s.
inline bool walkTriangles(const vexa::bvh& h, const Soup& s, const vexa::bvh_ray& ray, vexa::bvh_hit& hit)
{
    return walk(h, ray, hit, [&](int32_t p, float& t) {
        float out[3];
        if (p < 0 || p >= s.count() || !rayTriangle(s, p, ray, out))
            return false;
        t = out[0];
        return true;
    });
}

} // namespace bvhref
