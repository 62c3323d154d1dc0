#pragma once

#include <cmath>
#include <cstddef>

#include <boost/serialization/nvp.hpp>

namespace zyl {

namespace detail {

// Component storage: named members for the sizes in use, an array otherwise.
// The named members are laid out contiguously, so index access walks them.
template <int N, typename T>
struct VecStorage {
    T v[N];
    T& at(int i) { return v[i]; }
    const T& at(int i) const { return v[i]; }
};

template <typename T>
struct VecStorage<2, T> {
    T x, y;
    T& at(int i) { return (&x)[i]; }
    const T& at(int i) const { return (&x)[i]; }
};

template <typename T>
struct VecStorage<3, T> {
    T x, y, z;
    T& at(int i) { return (&x)[i]; }
    const T& at(int i) const { return (&x)[i]; }
};

// Four components form one 16-byte unit (vector arithmetic on float colours).
template <typename T>
struct alignas(4 * sizeof(T) >= 16 ? 16 : alignof(T)) VecStorage<4, T> {
    T x, y, z, w;
    T& at(int i) { return (&x)[i]; }
    const T& at(int i) const { return (&x)[i]; }
};

} // namespace detail

// N components of T, stored in order; components are x, y, z, w.
// A plain value type.
template <int N, typename T>
struct Vec : detail::VecStorage<N, T> {
    using value_type = T;
    static constexpr int size = N;

    // Zero vector.
    Vec()
    {
        for (int i = 0; i < N; ++i)
            this->at(i) = T(0);
    }
    // Every component equal to s.
    explicit Vec(T s)
    {
        for (int i = 0; i < N; ++i)
            this->at(i) = s;
    }
    Vec(T a, T b)
    {
        static_assert(N == 2, "two components");
        this->at(0) = a;
        this->at(1) = b;
    }
    Vec(T a, T b, T c)
    {
        static_assert(N == 3, "three components");
        this->at(0) = a;
        this->at(1) = b;
        this->at(2) = c;
    }
    Vec(T a, T b, T c, T d)
    {
        static_assert(N == 4, "four components");
        this->at(0) = a;
        this->at(1) = b;
        this->at(2) = c;
        this->at(3) = d;
    }

    static Vec zero() { return Vec(); }

    T& operator[](int i) { return this->at(i); }
    const T& operator[](int i) const { return this->at(i); }

    Vec& operator+=(const Vec& o)
    {
        for (int i = 0; i < N; ++i)
            this->at(i) += o.at(i);
        return *this;
    }
    Vec& operator-=(const Vec& o)
    {
        for (int i = 0; i < N; ++i)
            this->at(i) -= o.at(i);
        return *this;
    }
    Vec& operator*=(T s)
    {
        for (int i = 0; i < N; ++i)
            this->at(i) *= s;
        return *this;
    }
    Vec& operator/=(T s)
    {
        for (int i = 0; i < N; ++i)
            this->at(i) /= s;
        return *this;
    }

    friend Vec operator+(Vec a, const Vec& b) { return a += b; }
    friend Vec operator-(Vec a, const Vec& b) { return a -= b; }
    friend Vec operator*(Vec a, T s) { return a *= s; }
    friend Vec operator*(T s, Vec a) { return a *= s; }
    friend Vec operator/(Vec a, T s) { return a /= s; }

    friend bool operator==(const Vec& a, const Vec& b)
    {
        for (int i = 0; i < N; ++i)
            if (!(a.at(i) == b.at(i)))
                return false;
        return true;
    }
    friend bool operator!=(const Vec& a, const Vec& b) { return !(a == b); }
};

// Component-wise minimum of two vectors.
template <int N, typename T>
Vec<N, T> vmin(const Vec<N, T>& a, const Vec<N, T>& b)
{
    Vec<N, T> r;
    for (int i = 0; i < N; ++i)
        r[i] = b[i] < a[i] ? b[i] : a[i];
    return r;
}

// Component-wise maximum of two vectors.
template <int N, typename T>
Vec<N, T> vmax(const Vec<N, T>& a, const Vec<N, T>& b)
{
    Vec<N, T> r;
    for (int i = 0; i < N; ++i)
        r[i] = a[i] < b[i] ? b[i] : a[i];
    return r;
}

// Floor of each component.
template <int N, typename T>
Vec<N, T> vfloor(const Vec<N, T>& a)
{
    Vec<N, T> r;
    for (int i = 0; i < N; ++i)
        r[i] = std::floor(a[i]);
    return r;
}

// Dot product.
template <int N, typename T>
T vdot(const Vec<N, T>& a, const Vec<N, T>& b)
{
    T r = a[0] * b[0];
    for (int i = 1; i < N; ++i)
        r += a[i] * b[i];
    return r;
}

// Cross product of two 3-vectors (right-handed).
template <typename T>
Vec<3, T> vcross(const Vec<3, T>& a, const Vec<3, T>& b)
{
    return Vec<3, T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Euclidean length.
template <int N, typename T>
T vlength(const Vec<N, T>& v)
{
    return std::sqrt(vdot(v, v));
}

// v scaled to length 1; v itself when its length is 0.
template <int N, typename T>
Vec<N, T> vnormalized(const Vec<N, T>& v)
{
    const T l = vlength(v);
    return l > T(0) ? v / l : v;
}

using Vec2d = Vec<2, double>;
using Vec3d = Vec<3, double>;
using Vec2f = Vec<2, float>;
using Vec3f = Vec<3, float>;
using Vec4f = Vec<4, float>;

// Boost serialization of float pairs (texture atlas data). Found by argument-
// dependent lookup; the archive's header decides the format.
template <class Archive>
void serialize(Archive& ar, Vec<2, float>& v, const unsigned int /*version*/)
{
    ar& boost::serialization::make_nvp("x", v.x);
    ar& boost::serialization::make_nvp("y", v.y);
}

} // namespace zyl
