#pragma once

#include "NavoraMath.h"

#include <cmath>

namespace Navora {

// A world position or direction in model units, always double precision.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vector3() = default;
    Vector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator*(double s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3& operator+=(const Vector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }

    // Exact componentwise equality.
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    // True when a component differs; a component that is not a number on
    // either side counts as equal, so a NaN alone never reports a change.
    bool operator!=(const Vector3& o) const { return Differs(x, o.x) || Differs(y, o.y) || Differs(z, o.z); }

    static double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    double Dot(const Vector3& o) const { return Dot(*this, o); }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSquared()); }

    // In place: unit length when longer than the zero threshold, else zero.
    void Normalize()
    {
        const double len = Length();
        if (len > kZeroThreshold) {
            x /= len;
            y /= len;
            z /= len;
        } else {
            x = y = z = 0.0;
        }
    }
    Vector3 Normalized() const
    {
        Vector3 v(*this);
        v.Normalize();
        return v;
    }

    // Single precision for drawing, each component rounded to nearest.
    void ToFloats(float out[3]) const
    {
        out[0] = static_cast<float>(x);
        out[1] = static_cast<float>(y);
        out[2] = static_cast<float>(z);
    }
    static Vector3 FromFloats(const float in[3]) { return Vector3(in[0], in[1], in[2]); }

private:
    static bool Differs(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a != b; }
};

} // namespace Navora
