#pragma once

#include <cmath>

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
        if (L == 0 || std::isnan(L)) L = 1e-10;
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

    // Inline: the simplifier sums and evaluates quadrics in its inner loop.
    Quadric operator+(const Quadric& other) const
    {
        Quadric r = *this;
        return r += other;
    }
    Quadric& operator+=(const Quadric& other)
    {
        for (int i = 0; i < 10; ++i) c[i] += other.c[i];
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
    double computeFitError(const Vec<3, double>& p, double) const { return evaluate(p); }
    void getMatrix(Mat<3, double>& m) const;
    void getVector(Vec<3, double>& v) const;
    double getScalar() const { return c[9]; }
    double coefficient(int i) const { return c[i]; }
    // The ten coefficients in the order above.
    const double* coefficients() const { return c; }

    // Outer product of (x, y, z, 1) with itself.
    static Quadric ComputeFitQuadric(const Vec<3, double>& p);
    // (w xx, w xy, w xz, -w x, w yy, w yz, -w y, w zz, -w z, 1).
    static Quadric ComputeOrientationBiasQuadric(const Vec<3, double>& n, double w);

private:
    double c[10];
};

} // namespace zyl
