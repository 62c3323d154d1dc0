#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Mat.h"
#include "Vec.h"
#include "pvcitymodelbase_export.h"

namespace zyl {

// Symmetric 4x4 error matrix over (x, y, z, 1), stored as its upper
// triangle: c0 xx, c1 xy, c2 xz, c3 x, c4 yy, c5 yz, c6 y, c7 zz, c8 z, c9 1.
// Its value at p is p'Ap + 2 b.p + c with A the 3x3 part, b = (c3, c6, c8)
// and c = c9.
class PVCITYMODELBASE_EXPORT Quadric {
public:
    Quadric() : c{} {}
    // Area-weighted plane quadric of the triangle: area times the squared
    // distance to its plane. A triangle without area gives zero.
    // Inline, as the simplifier builds one per triangle.
    Quadric(const Vec<3, double>& p0, const Vec<3, double>& p1, const Vec<3, double>& p2)
    {
        const Vec<3, double> e1 = p1 - p0, e2 = p2 - p0;
        const Vec<3, double> n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        double L = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (L == 0 || std::isnan(L))
            L = 1e-10;
        const Vec<3, double> u = n / L;
        const double s = L / 2;
        const double d = -(u.x * p0.x + u.y * p0.y + u.z * p0.z);
        c[0] = s * u.x * u.x;
        c[1] = s * u.x * u.y;
        c[2] = s * u.x * u.z;
        c[3] = s * u.x * d;
        c[4] = s * u.y * u.y;
        c[5] = s * u.y * u.z;
        c[6] = s * u.y * d;
        c[7] = s * u.z * u.z;
        c[8] = s * u.z * d;
        c[9] = s * d * d;
    }

    // The quadrics of the triangles (a0, a1, a2) and (b0, b1, b2), bit for
    // bit what the constructor gives each. With SSE2 the two are computed
    // side by side, each lane doing the constructor's operations in its
    // order, so that their square roots and divisions overlap (without
    // fused multiply-adds, which the compiler may use in the constructor).
    static void FromTrianglePair(const Vec<3, double>& a0, const Vec<3, double>& a1, const Vec<3, double>& a2,
                                 const Vec<3, double>& b0, const Vec<3, double>& b1, const Vec<3, double>& b2,
                                 Quadric& qa, Quadric& qb)
    {
#if defined(__SSE2__) && !defined(__FMA__)
        const auto pair = [](double a, double b) { return _mm_set_pd(b, a); };
        const __m128d p0x = pair(a0.x, b0.x), p0y = pair(a0.y, b0.y), p0z = pair(a0.z, b0.z);
        const __m128d e1x = _mm_sub_pd(pair(a1.x, b1.x), p0x), e1y = _mm_sub_pd(pair(a1.y, b1.y), p0y),
                      e1z = _mm_sub_pd(pair(a1.z, b1.z), p0z);
        const __m128d e2x = _mm_sub_pd(pair(a2.x, b2.x), p0x), e2y = _mm_sub_pd(pair(a2.y, b2.y), p0y),
                      e2z = _mm_sub_pd(pair(a2.z, b2.z), p0z);
        const __m128d nx = _mm_sub_pd(_mm_mul_pd(e1y, e2z), _mm_mul_pd(e1z, e2y));
        const __m128d ny = _mm_sub_pd(_mm_mul_pd(e1z, e2x), _mm_mul_pd(e1x, e2z));
        const __m128d nz = _mm_sub_pd(_mm_mul_pd(e1x, e2y), _mm_mul_pd(e1y, e2x));
        __m128d L = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, nx), _mm_mul_pd(ny, ny)), _mm_mul_pd(nz, nz)));
        const __m128d none = _mm_or_pd(_mm_cmpeq_pd(L, _mm_setzero_pd()), _mm_cmpunord_pd(L, L));
        L = _mm_or_pd(_mm_andnot_pd(none, L), _mm_and_pd(none, _mm_set1_pd(1e-10)));
        const __m128d ux = _mm_div_pd(nx, L), uy = _mm_div_pd(ny, L), uz = _mm_div_pd(nz, L);
        const __m128d s = _mm_div_pd(L, _mm_set1_pd(2.0));
        const __m128d d = _mm_xor_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(ux, p0x), _mm_mul_pd(uy, p0y)), _mm_mul_pd(uz, p0z)), _mm_set1_pd(-0.0));
        const __m128d sx = _mm_mul_pd(s, ux), sy = _mm_mul_pd(s, uy), sz = _mm_mul_pd(s, uz);
        const __m128d c[10] = {_mm_mul_pd(sx, ux), _mm_mul_pd(sx, uy),
                               _mm_mul_pd(sx, uz), _mm_mul_pd(sx, d),
                               _mm_mul_pd(sy, uy), _mm_mul_pd(sy, uz),
                               _mm_mul_pd(sy, d),  _mm_mul_pd(sz, uz),
                               _mm_mul_pd(sz, d),  _mm_mul_pd(_mm_mul_pd(s, d), d)};
        for (int i = 0; i < 10; i += 2) {
            _mm_storeu_pd(qa.c + i, _mm_unpacklo_pd(c[i], c[i + 1]));
            _mm_storeu_pd(qb.c + i, _mm_unpackhi_pd(c[i], c[i + 1]));
        }
#else
        qa = Quadric(a0, a1, a2);
        qb = Quadric(b0, b1, b2);
#endif
    }

    // Inline: the simplifier sums and evaluates quadrics in its inner loop.
    Quadric operator+(const Quadric& other) const
    {
        Quadric r = *this;
        return r += other;
    }
    Quadric& operator+=(const Quadric& other)
    {
        for (int i = 0; i < 10; ++i)
            c[i] += other.c[i];
        return *this;
    }
    Quadric& operator*=(double s);

    double evaluate(const Vec<3, double>& p) const
    {
        const double x = p.x, y = p.y, z = p.z;
        return c[0] * x * x + 2 * c[1] * x * y + 2 * c[2] * x * z + c[4] * y * y + 2 * c[5] * y * z + c[7] * z * z +
               2 * (c[3] * x + c[6] * y + c[8] * z) + c[9];
    }
    // The same value as evaluate; the second argument takes no part.
    double computeFitError(const Vec<3, double>& p, double) const
    {
        return evaluate(p);
    }
    void getMatrix(Mat<3, double>& m) const;
    void getVector(Vec<3, double>& v) const;
    double getScalar() const
    {
        return c[9];
    }
    double coefficient(int i) const
    {
        return c[i];
    }
    // The ten coefficients in the order above.
    const double* coefficients() const
    {
        return c;
    }

    // Outer product of (x, y, z, 1) with itself.
    static Quadric ComputeFitQuadric(const Vec<3, double>& p);
    // (w xx, w xy, w xz, -w x, w yy, w yz, -w y, w zz, -w z, 1).
    static Quadric ComputeOrientationBiasQuadric(const Vec<3, double>& n, double w);

private:
    double c[10];
};

} // namespace zyl
