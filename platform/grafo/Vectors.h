/*
 * Plain vectors of two, three and four components with exact, componentwise comparison, and the
 * usual products for three. The operators are friends defined inside the templates, so a scalar
 * converts to T: a vec3<float> can be multiplied by the int 2. The free functions deduce T from
 * their arguments, so float and double vectors cannot be mixed in them. Normalize builds on
 * Length, and Length on Dot.
 */
#pragma once

#include <cmath>

namespace Grafo {

// Small value vectors of the layer's API (single precision in practice).

template <class T>
struct vec2 {
    T x{}, y{};
    vec2() = default;
    vec2(T x_, T y_) : x(x_), y(y_) {}
    // An index other than 0 gives y; there is no range check. The larger vectors likewise fall
    // through to their last component.
    T& operator[](int i) { return i == 0 ? x : y; }
    T operator[](int i) const { return i == 0 ? x : y; }
    friend vec2 operator+(const vec2& a, const vec2& b) { return {a.x + b.x, a.y + b.y}; }
    friend vec2 operator-(const vec2& a, const vec2& b) { return {a.x - b.x, a.y - b.y}; }
    friend vec2 operator*(const vec2& a, T s) { return {a.x * s, a.y * s}; }
    friend bool operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const vec2& a, const vec2& b) { return !(a == b); }
};

template <class T>
struct vec3 {
    T x{}, y{}, z{};
    vec3() = default;
    vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    T& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    T operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    friend vec3 operator+(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend vec3 operator-(const vec3& a, const vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend vec3 operator-(const vec3& a) { return {-a.x, -a.y, -a.z}; }
    friend vec3 operator*(const vec3& a, T s) { return {a.x * s, a.y * s, a.z * s}; }
    friend vec3 operator*(T s, const vec3& a) { return {a.x * s, a.y * s, a.z * s}; }
    // Does not test s for zero; Normalize checks the length before dividing.
    friend vec3 operator/(const vec3& a, T s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const vec3& a, const vec3& b) { return !(a == b); }
};

template <class T>
struct vec4 {
    T x{}, y{}, z{}, w{};
    vec4() = default;
    vec4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Extends a vec3, by the usual convention with w = 1 for a point and w = 0 for a direction.
    vec4(const vec3<T>& v, T w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    T& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    T operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    // Drops w without dividing by it, which suits reading the normal (a, b, c) out of a plane.
    vec3<T> xyz() const { return {x, y, z}; }
    friend bool operator==(const vec4& a, const vec4& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend bool operator!=(const vec4& a, const vec4& b) { return !(a == b); }
};

template <class T>
T Dot(const vec3<T>& a, const vec3<T>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Swapping a and b flips the sign: x cross y, (1, 0, 0) and (0, 1, 0), gives (0, 0, 1).
template <class T>
vec3<T> Cross(const vec3<T>& a, const vec3<T>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class T>
T Length(const vec3<T>& a)
{
    return std::sqrt(Dot(a, a));
}

// a divided by its length; a zero vector stays zero.
template <class T>
vec3<T> Normalize(const vec3<T>& a)
{
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    const T l = Length(a);
    return l > T(0) ? a / l : a;
}

} // namespace Grafo
