#pragma once

// Internal to the hierarchy and its triangle intersector: four triangles side
// by side (one per SSE lane) and the ray-triangle test over them.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <xmmintrin.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "bvh_types.h"

namespace vexa {

// Memory for what queries read (the query copy, the triangle blocks), 64
// byte aligned, null when none is left; free with std::free. Arrays of 8 MB
// and more are placed on 2 MB pages where the system has them on request
// (transparent huge pages in madvise mode): a query's reads jump across the
// whole array, and with 4 KB pages nearly every one of them also missed
// the address translation caches.
inline void* allocate_for_queries(size_t bytes)
{
    constexpr size_t kHuge = size_t(2) << 20;
    if (bytes < 4 * kHuge)
        return std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = std::aligned_alloc(kHuge, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (p)
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

// Corner a and the edges e1 = b - a, e2 = c - a of four triangles. Unused
// lanes hold zeros (a zero determinant: never a hit).
struct alignas(16) triangle_block {
    float ax[4], ay[4], az[4];
    float e1x[4], e1y[4], e1z[4];
    float e2x[4], e2y[4], e2z[4];
};

// The ray's origin and direction, each component in all four lanes.
struct triangle_ray {
    __m128 ox, oy, oz, dx, dy, dz;

    explicit triangle_ray(const bvh_ray& r)
        : ox(_mm_set1_ps(r.origin[0]))
        , oy(_mm_set1_ps(r.origin[1]))
        , oz(_mm_set1_ps(r.origin[2]))
        , dx(_mm_set1_ps(r.direction[0]))
        , dy(_mm_set1_ps(r.direction[1]))
        , dz(_mm_set1_ps(r.direction[2]))
    {
    }
};

// Two-sided Moeller-Trumbore on the four lanes: p = d x e2, det = e1 . p
// (|det| < 1e-10 is parallel), s = o - a, u = (s . p) / det, q = s x e1,
// v = (d . q) / det, t = (e2 . q) / det; a hit needs u in [0, 1], v >= 0,
// u + v <= 1 and t in [0, FLT_MAX]. Every lane does the same operations in
// the same order as the one-triangle form of the test, so results are equal
// bit for bit whichever way a triangle is tested. Returns the lanes hit (bit
// l for lane l); t, u and v receive their values where that mask is set.
// All three divisions run for every block: a branch out after u or v,
// taken one way and then the other from block to block, cost more than
// the divisions it saved.
__attribute__((always_inline)) inline int intersect_block(const triangle_block& b, const triangle_ray& r, __m128& t,
                                                          __m128& u, __m128& v)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.f);
    const __m128 e1x = _mm_load_ps(b.e1x), e1y = _mm_load_ps(b.e1y), e1z = _mm_load_ps(b.e1z);
    const __m128 e2x = _mm_load_ps(b.e2x), e2y = _mm_load_ps(b.e2y), e2z = _mm_load_ps(b.e2z);
    const __m128 px = _mm_sub_ps(_mm_mul_ps(r.dy, e2z), _mm_mul_ps(r.dz, e2y));
    const __m128 py = _mm_sub_ps(_mm_mul_ps(r.dz, e2x), _mm_mul_ps(r.dx, e2z));
    const __m128 pz = _mm_sub_ps(_mm_mul_ps(r.dx, e2y), _mm_mul_ps(r.dy, e2x));
    const __m128 det = _mm_add_ps(_mm_add_ps(_mm_mul_ps(e1x, px), _mm_mul_ps(e1y, py)), _mm_mul_ps(e1z, pz));
    __m128 miss = _mm_and_ps(_mm_cmpgt_ps(det, _mm_set1_ps(-1e-10f)), _mm_cmplt_ps(det, _mm_set1_ps(1e-10f)));
    const __m128 sx = _mm_sub_ps(r.ox, _mm_load_ps(b.ax));
    const __m128 sy = _mm_sub_ps(r.oy, _mm_load_ps(b.ay));
    const __m128 sz = _mm_sub_ps(r.oz, _mm_load_ps(b.az));
    u = _mm_div_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, px), _mm_mul_ps(sy, py)), _mm_mul_ps(sz, pz)), det);
    miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmplt_ps(u, zero), _mm_cmpgt_ps(u, one)));
    const __m128 qx = _mm_sub_ps(_mm_mul_ps(sy, e1z), _mm_mul_ps(sz, e1y));
    const __m128 qy = _mm_sub_ps(_mm_mul_ps(sz, e1x), _mm_mul_ps(sx, e1z));
    const __m128 qz = _mm_sub_ps(_mm_mul_ps(sx, e1y), _mm_mul_ps(sy, e1x));
    v = _mm_div_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(r.dx, qx), _mm_mul_ps(r.dy, qy)), _mm_mul_ps(r.dz, qz)), det);
    miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmplt_ps(v, zero), _mm_cmpgt_ps(_mm_add_ps(u, v), one)));
    t = _mm_div_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(e2x, qx), _mm_mul_ps(e2y, qy)), _mm_mul_ps(e2z, qz)), det);
    miss = _mm_or_ps(miss, _mm_or_ps(_mm_cmplt_ps(t, zero), _mm_cmpgt_ps(t, _mm_set1_ps(FLT_MAX))));
    return ~_mm_movemask_ps(miss) & 15;
}

} // namespace vexa
