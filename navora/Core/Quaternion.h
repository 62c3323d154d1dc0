#pragma once

#include "Vector3.h"
#include "pvnavoraui_export.h"

namespace Navora {

// A rotation as (w, x, y, z). Rotate turns a vector by the negative of the
// quaternion's angle about its axis (it applies the transposed matrix); the
// camera code states every rotation with that sign in mind.
struct PVNAVORAUI_EXPORT Quaternion {
    double w = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Quaternion() = default;
    Quaternion(double w_, double x_, double y_, double z_) : w(w_), x(x_), y(y_), z(z_) {}
    // From a unit axis and an angle in radians.
    Quaternion(const Vector3& axis, double angle);

    Quaternion operator+(const Quaternion& o) const { return Quaternion(w + o.w, x + o.x, y + o.y, z + o.z); }
    Quaternion operator*(double s) const { return Quaternion(w * s, x * s, y * s, z * s); }
    Quaternion operator-() const { return Quaternion(-w, -x, -y, -z); }
    // Hamilton product.
    Quaternion operator*(const Quaternion& o) const;

    static double Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    }
    double Length() const;

    // Conjugate over the squared norm; all zero for a zero quaternion.
    Quaternion Inverse() const;
    // In place; returns the length. A length not above 1e-5 gives zero.
    double Normalize();

    // Shortest-arc interpolation, not renormalised.
    static Quaternion Slerp(double t, const Quaternion& a, const Quaternion& b);

    // Row-major 3x3 for column vectors.
    void ToRotationMatrix(double m[3][3]) const;
    static Quaternion FromRotationMatrix(const double m[3][3]);

    Vector3 Rotate(const Vector3& v) const;
};

} // namespace Navora
