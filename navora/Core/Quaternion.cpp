/*
 * Builds, combines, inverts and blends rotations held as quaternions, and converts them to and
 * from 3x3 matrices. Rotate works through ToRotationMatrix, which relies on unit length, so scaled
 * values need Normalize first.
 */
#include "Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Navora {

Quaternion::Quaternion(const Vector3& axis, double angle)
{
    // The axis is used as given, so it must have unit length for the result to have it too.
    const double s = std::sin(angle / 2.0);
    w = std::cos(angle / 2.0);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
}

Quaternion Quaternion::operator*(const Quaternion& o) const
{
    return Quaternion(w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                      w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w);
}

double Quaternion::Length() const
{
    return std::sqrt(Dot(*this, *this));
}

Quaternion Quaternion::Inverse() const
{
    const double n2 = Dot(*this, *this);
    // A zero or NaN length fails this test and gives a default quaternion instead of a division by
    // zero.
    if (!(n2 > 0.0))
        return Quaternion();
    return Quaternion(w / n2, -x / n2, -y / n2, -z / n2);
}

double Quaternion::Normalize()
{
    const double len = Length();
    // Too short to give a direction: all parts become zero, and the returned 0 tells the caller.
    if (!(len > 1e-5)) {
        w = x = y = z = 0.0;
        return 0.0;
    }
    w /= len;
    x /= len;
    y /= len;
    z /= len;
    return len;
}

Quaternion Quaternion::Slerp(double t, const Quaternion& a, const Quaternion& b)
{
    // Rounding can push the product just past 1, where acos gives NaN.
    double c = std::clamp(Dot(a, b), -1.0, 1.0);
    Quaternion end = b;
    // A quaternion and its negative are the same rotation, so flipping b takes the shorter arc.
    if (c < 0.0) {
        end = -b;
        c = -c;
    }
    const double theta = std::acos(c);
    double wa = 1.0 - t;
    double wb = t;
    // For nearly equal rotations the sine is close to zero, so the plain linear weights stay.
    if (!(theta < 1e-5)) {
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return a * wa + end * wb;
}

void Quaternion::ToRotationMatrix(double m[3][3]) const
{
    m[0][0] = 1.0 - 2.0 * (y * y + z * z);
    m[0][1] = 2.0 * (x * y - w * z);
    m[0][2] = 2.0 * (x * z + w * y);
    m[1][0] = 2.0 * (x * y + w * z);
    m[1][1] = 1.0 - 2.0 * (x * x + z * z);
    m[1][2] = 2.0 * (y * z - w * x);
    m[2][0] = 2.0 * (x * z - w * y);
    m[2][1] = 2.0 * (y * z + w * x);
    m[2][2] = 1.0 - 2.0 * (x * x + y * y);
}

Quaternion Quaternion::FromRotationMatrix(const double m[3][3])
{
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // Here s is above 1, so it divides well: the identity has trace 3, s = 2 and w = 1.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0);
        return Quaternion(s / 2.0, (m[2][1] - m[1][2]) * 0.5 / s, (m[0][2] - m[2][0]) * 0.5 / s,
                          (m[1][0] - m[0][1]) * 0.5 / s);
    }
    // Largest diagonal element first (the earlier index on a tie), then the
    // next two in the cycle 0 -> 1 -> 2 -> 0.
    int i = 0;
    if (m[1][1] > m[i][i])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    // Starting from the largest diagonal element keeps s away from zero. A half turn about z has
    // the diagonal -1, -1, 1, so i = 2, s = 2 and z = 1.
    const double s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0);
    double v[3];
    v[i] = s / 2.0;
    v[j] = (m[j][i] + m[i][j]) * 0.5 / s;
    v[k] = (m[k][i] + m[i][k]) * 0.5 / s;
    return Quaternion((m[k][j] - m[j][k]) * 0.5 / s, v[0], v[1], v[2]);
}

Vector3 Quaternion::Rotate(const Vector3& v) const
{
    double m[3][3];
    ToRotationMatrix(m);
    // Multiplies by the transposed matrix, with v as a row: 90 degrees about z takes (1, 0, 0) to
    // (0, -1, 0).
    return Vector3(m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                   m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z);
}

} // namespace Navora
