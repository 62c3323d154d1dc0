#pragma once

// The box arithmetic of the script box classes, for both dimensions. Every
// comparison is written so that its result on NaN is fixed: smaller(a, b) is
// a if a < b, else b; larger(a, b) is a if a > b, else b; a is always the
// receiver's component.

#include "BBox.h"
#include "VecMath.h"

#include <QObject>
#include <QScriptContext>
#include <QString>

#include <limits>

namespace vlmr {
namespace js {
namespace boxmath {

inline double Smaller(double a, double b)
{
    return a < b ? a : b;
}
inline double Larger(double a, double b)
{
    return a > b ? a : b;
}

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

// The box a script constructor's arguments give: exactly 2 * N numbers are
// the corners as given (never reordered); anything else starts empty and
// is widened by every box (BoxClass) and point (VecClass) argument, the
// rest skipped.
template <int N, class BoxClass, class VecClass>
zyl::BBox<N, double> FromArguments(QScriptContext* context)
{
    const int count = context->argumentCount();
    bool corners = count == 2 * N;
    for (int i = 0; corners && i < count; ++i)
        corners = context->argument(i).isNumber();
    zyl::BBox<N, double> box = Empty<N>();
    if (corners) {
        for (int i = 0; i < N; ++i) {
            box.min[i] = context->argument(i).toNumber();
            box.max[i] = context->argument(N + i).toNumber();
        }
        return box;
    }
    for (int i = 0; i < count; ++i) {
        QObject* object = context->argument(i).toQObject();
        if (const BoxClass* other = qobject_cast<BoxClass*>(object))
            box = Union(box, other->value());
        else if (const VecClass* point = qobject_cast<VecClass*>(object))
            box = AddPoint(box, point->value());
    }
    return box;
}

template <int N>
zyl::Vec<N, double> Diagonal(const zyl::BBox<N, double>& b)
{
    return vecmath::Combine(b.max, b.min, [](double max, double min) { return max - min; });
}

template <int N>
zyl::Vec<N, double> Center(const zyl::BBox<N, double>& b)
{
    return vecmath::Combine(b.min, b.max, [](double min, double max) { return (min + max) / 2; });
}

// "<Invalid NAME>" or "[{minX, minY} - {maxX, maxY}]" (three numbers each in 3D).
template <int N>
QString Text(const zyl::BBox<N, double>& b, const char* name)
{
    if (!IsValid(b))
        return QStringLiteral("<Invalid %1>").arg(QLatin1String(name));
    return QLatin1Char('[') + vecmath::Text(b.min) + QStringLiteral(" - ") + vecmath::Text(b.max) + QLatin1Char(']');
}

} // namespace boxmath
} // namespace js
} // namespace vlmr
