#include "Vec3d.h"

#include <cmath>

namespace vlmr {
namespace js {

Vec3d::Vec3d(const zyl::Vec3d& value) : m_value(value) {}

QScriptValue Vec3d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    zyl::Vec3d v;
    const int count = context->argumentCount();
    if (count == 1)
        v = zyl::Vec3d(context->argument(0).toNumber());
    else if (count == 2)
        v = zyl::Vec3d(context->argument(0).toNumber(), context->argument(1).toNumber(), 0.0);
    else if (count >= 3)
        v = zyl::Vec3d(context->argument(0).toNumber(), context->argument(1).toNumber(),
                       context->argument(2).toNumber());
    return NewScriptObject(engine, new Vec3d(v));
}

double Vec3d::GetX() const { return m_value.x; }
void Vec3d::SetX(double x) { m_value.x = x; }
double Vec3d::GetY() const { return m_value.y; }
void Vec3d::SetY(double y) { m_value.y = y; }
double Vec3d::GetZ() const { return m_value.z; }
void Vec3d::SetZ(double z) { m_value.z = z; }

double Vec3d::GetLength() const
{
    return std::sqrt(m_value.x * m_value.x + m_value.z * m_value.z + m_value.y * m_value.y);
}

namespace {

template <class Op>
zyl::Vec3d Combine(const zyl::Vec3d& a, const zyl::Vec3d& b, Op op)
{
    return zyl::Vec3d(op(a.x, b.x), op(a.y, b.y), op(a.z, b.z));
}

} // namespace

Vec3d* Vec3d::Add(Vec3d* other)
{
    return other ? new Vec3d(Combine(m_value, other->m_value, [](double a, double b) { return a + b; })) : nullptr;
}

Vec3d* Vec3d::Sub(Vec3d* other)
{
    return other ? new Vec3d(Combine(m_value, other->m_value, [](double a, double b) { return a - b; })) : nullptr;
}

Vec3d* Vec3d::Mul(Vec3d* other)
{
    return other ? new Vec3d(Combine(m_value, other->m_value, [](double a, double b) { return a * b; })) : nullptr;
}

Vec3d* Vec3d::Div(Vec3d* other)
{
    return other ? new Vec3d(Combine(m_value, other->m_value, [](double a, double b) { return a / b; })) : nullptr;
}

QString Vec3d::ToString()
{
    return QStringLiteral("{%1, %2, %3}").arg(m_value.x).arg(m_value.y).arg(m_value.z);
}

} // namespace js
} // namespace vlmr
