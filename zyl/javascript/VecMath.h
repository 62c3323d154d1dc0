#pragma once

// What the script vector classes of both dimensions share: the components a
// constructor's arguments give, component-wise arithmetic and the text of a
// vector (each number as QString::arg prints a double, "%g").

#include "Vec.h"

#include <QScriptContext>
#include <QString>
#include <QStringList>

namespace vlmr {
namespace js {
namespace vecmath {

// No argument: zero; one a: a in every component; more: the first N
// arguments as numbers, 0 for the components no argument gives.
template <int N>
zyl::Vec<N, double> FromArguments(QScriptContext* context)
{
    const int count = context->argumentCount();
    if (count == 1)
        return zyl::Vec<N, double>(context->argument(0).toNumber());
    zyl::Vec<N, double> v;
    for (int i = 0; i < N && i < count; ++i)
        v[i] = context->argument(i).toNumber();
    return v;
}

template <int N, class Op>
zyl::Vec<N, double> Combine(const zyl::Vec<N, double>& a, const zyl::Vec<N, double>& b, Op op)
{
    zyl::Vec<N, double> r;
    for (int i = 0; i < N; ++i)
        r[i] = op(a[i], b[i]);
    return r;
}

// "{x, y}" or "{x, y, z}".
template <int N>
QString Text(const zyl::Vec<N, double>& v)
{
    QStringList parts;
    for (int i = 0; i < N; ++i)
        parts << QStringLiteral("%1").arg(v[i]);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace vecmath
} // namespace js
} // namespace vlmr
