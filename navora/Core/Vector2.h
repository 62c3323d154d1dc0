#pragma once

#include <cmath>

namespace Navora {

// A screen position or size in pixels (y grows upwards) or 2D icon geometry.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    Vector2() = default;
    Vector2(double x_, double y_) : x(x_), y(y_) {}

    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    Vector2 operator*(double s) const { return Vector2(x * s, y * s); }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    double Length() const { return std::sqrt(x * x + y * y); }

    // Single precision for drawing, each component rounded to nearest.
    void ToFloats(float out[2]) const
    {
        out[0] = static_cast<float>(x);
        out[1] = static_cast<float>(y);
    }
};

} // namespace Navora
