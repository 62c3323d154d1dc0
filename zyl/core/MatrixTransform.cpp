/*
 * Applies a stored 4x4 matrix to points in place. The overloads for a Vec and for two coordinates
 * both pass through the one for x, y and z, which does the arithmetic and returns true.
 */
#include "MatrixTransform.h"

namespace zyl {

MatrixTransform::MatrixTransform(const Mat<4, double>& matrix) : m_matrix(matrix) {}

bool MatrixTransform::Transform(double& x, double& y, double& z) const
{
    const auto& m = m_matrix.m;
    const double rw = 1.0 / (x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3]);
    const double nx = (x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]) * rw;
    const double ny = (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]) * rw;
    const double nz = (x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]) * rw;
    // Written back only now, since each sum above reads the old x, y and z.
    x = nx;
    y = ny;
    z = nz;
    return true;
}

bool MatrixTransform::Transform(Vec<3, double>& p) const
{
    return Transform(p.x, p.y, p.z);
}

bool MatrixTransform::Transform(double& x, double& y) const
{
    double z = 0.0;
    return Transform(x, y, z);
}

void MatrixTransform::getMatrix(Mat<4, double>& matrix) const
{
    matrix = m_matrix;
}

} // namespace zyl
