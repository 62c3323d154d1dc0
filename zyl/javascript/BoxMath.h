#pragma once

// The box arithmetic of the script box classes, for both dimensions. Every
// comparison is written so that its result on NaN is fixed: smaller(a, b) is
// a if a < b, else b; larger(a, b) is a if a > b, else b; a is always the
// receiver's component.

#include "BBox.h"

#include <limits>

namespace vlmr {
namespace js {
namespace boxmath {

inline double Smaller(double a, double b) { return a < b ? a : b; }
inline double Larger(double a, double b) { return a > b ? a : b; }

// +infinity in every component of the minimum, -infinity in the maximum.
template <int N>
zyl::BBox<N, double> Empty()
{
    const double inf = std::numeric_limits<double>::infinity();
    return zyl::BBox<N, double>(zyl::Vec<N, double>(inf), zyl::Vec<N, double>(-inf));
}

// Maximum >= minimum on every axis (false with a NaN).
template <int N>
bool IsValid(const zyl::BBox<N, double>& b)
{
    for (int i = 0; i < N; ++i)
        if (!(b.max[i] >= b.min[i]))
            return false;
    return true;
}

template <int N>
zyl::BBox<N, double> Union(const zyl::BBox<N, double>& a, const zyl::BBox<N, double>& b)
{
    zyl::BBox<N, double> r = a;
    for (int i = 0; i < N; ++i) {
        r.min[i] = Smaller(a.min[i], b.min[i]);
        r.max[i] = Larger(a.max[i], b.max[i]);
    }
    return r;
}

template <int N>
zyl::BBox<N, double> AddPoint(const zyl::BBox<N, double>& a, const zyl::Vec<N, double>& p)
{
    zyl::BBox<N, double> r = a;
    for (int i = 0; i < N; ++i) {
        r.min[i] = Smaller(a.min[i], p[i]);
        r.max[i] = Larger(a.max[i], p[i]);
    }
    return r;
}

template <int N>
zyl::BBox<N, double> Intersection(const zyl::BBox<N, double>& a, const zyl::BBox<N, double>& b)
{
    zyl::BBox<N, double> r = a;
    for (int i = 0; i < N; ++i) {
        r.min[i] = Larger(a.min[i], b.min[i]);
        r.max[i] = Smaller(a.max[i], b.max[i]);
    }
    return r;
}

// The point lies inside the box, borders included; NaN anywhere gives false.
template <int N>
bool ContainsPoint(const zyl::BBox<N, double>& b, const zyl::Vec<N, double>& p)
{
    for (int i = 0; i < N; ++i)
        if (!(p[i] >= b.min[i] && p[i] <= b.max[i]))
            return false;
    return true;
}

template <int N>
bool Contains(const zyl::BBox<N, double>& a, const zyl::BBox<N, double>& b)
{
    return ContainsPoint(a, b.min) && ContainsPoint(a, b.max);
}

// Touching boxes intersect; the empty box intersects nothing.
template <int N>
bool Intersects(const zyl::BBox<N, double>& a, const zyl::BBox<N, double>& b)
{
    for (int i = 0; i < N; ++i)
        if (a.min[i] > b.max[i] || b.min[i] > a.max[i])
            return false;
    return true;
}

} // namespace boxmath
} // namespace js
} // namespace vlmr
