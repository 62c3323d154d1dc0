#include "Vec2d.h"

#include <cmath>

namespace vlmr {
namespace js {

Vec2d::Vec2d(const zyl::Vec2d& value) : m_value(value) {}

QScriptValue Vec2d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    zyl::Vec2d v;
    const int count = context->argumentCount();
    if (count == 1)
        v = zyl::Vec2d(context->argument(0).toNumber());
    else if (count >= 2)
        v = zyl::Vec2d(context->argument(0).toNumber(), context->argument(1).toNumber());
    return NewScriptObject(engine, new Vec2d(v));
}

double Vec2d::GetX() const { return m_value.x; }
void Vec2d::SetX(double x) { m_value.x = x; }
double Vec2d::GetY() const { return m_value.y; }
void Vec2d::SetY(double y) { m_value.y = y; }
double Vec2d::GetLength() const { return std::sqrt(m_value.x * m_value.x + m_value.y * m_value.y); }

Vec2d* Vec2d::Add(Vec2d* other)
{
    return other ? new Vec2d(zyl::Vec2d(m_value.x + other->m_value.x, m_value.y + other->m_value.y)) : nullptr;
}

Vec2d* Vec2d::Sub(Vec2d* other)
{
    return other ? new Vec2d(zyl::Vec2d(m_value.x - other->m_value.x, m_value.y - other->m_value.y)) : nullptr;
}

Vec2d* Vec2d::Mul(Vec2d* other)
{
    return other ? new Vec2d(zyl::Vec2d(m_value.x * other->m_value.x, m_value.y * other->m_value.y)) : nullptr;
}

Vec2d* Vec2d::Div(Vec2d* other)
{
    return other ? new Vec2d(zyl::Vec2d(m_value.x / other->m_value.x, m_value.y / other->m_value.y)) : nullptr;
}

QString Vec2d::ToString()
{
    return QStringLiteral("{%1, %2}").arg(m_value.x).arg(m_value.y);
}

} // namespace js
} // namespace vlmr
