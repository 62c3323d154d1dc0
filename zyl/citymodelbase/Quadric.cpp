/*
 * Holds the out-of-line part of the quadric: scaling, unpacking the coefficients into matrix and
 * vector, and two constructions that write them directly.
 */
#include "Quadric.h"

#include <cmath>

namespace zyl {

Quadric& Quadric::operator*=(double s)
{
    for (double& v : c)
        v *= s;
    return *this;
}

void Quadric::getMatrix(Mat<3, double>& m) const
{
    // The lower triangle repeats the upper one, so c[1], c[2] and c[5] each fill two cells.
    m[0][0] = c[0];
    m[0][1] = c[1];
    m[0][2] = c[2];
    m[1][0] = c[1];
    m[1][1] = c[4];
    m[1][2] = c[5];
    m[2][0] = c[2];
    m[2][1] = c[5];
    m[2][2] = c[7];
}

void Quadric::getVector(Vec<3, double>& v) const
{
    v = Vec<3, double>(c[3], c[6], c[8]);
}

Quadric Quadric::ComputeFitQuadric(const Vec<3, double>& p)
{
    // At a point r the result evaluates to (p.r + 1) squared: p = (1, 0, 0) and r = (2, 0, 0) give
    // 4 + 4 + 1 = 9.
    Quadric q;
    const double x = p.x, y = p.y, z = p.z;
    const double v[10] = {x * x, x * y, x * z, x, y * y, y * z, y, z * z, z, 1};
    for (int i = 0; i < 10; ++i)
        q.c[i] = v[i];
    return q;
}

Quadric Quadric::ComputeOrientationBiasQuadric(const Vec<3, double>& n, double w)
{
    Quadric q;
    const double x = n.x, y = n.y, z = n.z;
    const double v[10] = {w * x * x, w * x * y, w * x * z, -w * x, w * y * y, w * y * z, -w * y, w * z * z, -w * z, 1};
    for (int i = 0; i < 10; ++i)
        q.c[i] = v[i];
    return q;
}

} // namespace zyl
