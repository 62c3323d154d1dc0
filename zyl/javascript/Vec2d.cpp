/*
 * Holds a two-component vector for scripts. The constructor takes its components through
 * vecmath::FromArguments, and the four arithmetic slots hand a functor to vecmath::Combine and
 * wrap the result in a new object, so both operands keep their values.
 */
#include "Vec2d.h"

#include "VecMath.h"

#include <cmath>
#include <functional>

namespace vlmr {
namespace js {

Vec2d::Vec2d(const zyl::Vec2d& value) : m_value(value) {}

QScriptValue Vec2d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    return NewScriptObject(engine, new Vec2d(vecmath::FromArguments<2>(context)));
}

double Vec2d::GetX() const
{
    return m_value.x;
}
void Vec2d::SetX(double x)
{
    m_value.x = x;
}
double Vec2d::GetY() const
{
    return m_value.y;
}
void Vec2d::SetY(double y)
{
    m_value.y = y;
}
double Vec2d::GetLength() const
{
    // Computed afresh from the current components on each read: (3, 4) gives 5.
    return std::sqrt(m_value.x * m_value.x + m_value.y * m_value.y);
}

Vec2d* Vec2d::Add(Vec2d* other)
{
    return other ? new Vec2d(vecmath::Combine(m_value, other->m_value, std::plus<double>())) : nullptr;
}

Vec2d* Vec2d::Sub(Vec2d* other)
{
    return other ? new Vec2d(vecmath::Combine(m_value, other->m_value, std::minus<double>())) : nullptr;
}

Vec2d* Vec2d::Mul(Vec2d* other)
{
    return other ? new Vec2d(vecmath::Combine(m_value, other->m_value, std::multiplies<double>())) : nullptr;
}

Vec2d* Vec2d::Div(Vec2d* other)
{
    // Plain floating-point division: (1, 0) divided by (0, 0) gives an infinity and a NaN, not a
    // script error.
    return other ? new Vec2d(vecmath::Combine(m_value, other->m_value, std::divides<double>())) : nullptr;
}

QString Vec2d::ToString()
{
    return vecmath::Text(m_value);
}

} // namespace js
} // namespace vlmr
