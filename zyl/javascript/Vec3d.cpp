/*
 * The three-component counterpart of the 2D script vector, built on the same vecmath templates
 * with N = 3. Reads and writes go straight to the held value, while arithmetic leaves both
 * operands alone and yields a new object, or null without a second operand.
 */
#include "Vec3d.h"

#include "VecMath.h"

#include <cmath>
#include <functional>

namespace vlmr {
namespace js {

Vec3d::Vec3d(const zyl::Vec3d& value) : m_value(value) {}

QScriptValue Vec3d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    return NewScriptObject(engine, new Vec3d(vecmath::FromArguments<3>(context)));
}

double Vec3d::GetX() const
{
    return m_value.x;
}
void Vec3d::SetX(double x)
{
    m_value.x = x;
}
double Vec3d::GetY() const
{
    return m_value.y;
}
void Vec3d::SetY(double y)
{
    m_value.y = y;
}
double Vec3d::GetZ() const
{
    return m_value.z;
}
void Vec3d::SetZ(double z)
{
    m_value.z = z;
}

double Vec3d::GetLength() const
{
    // Nothing is cached, so a write to X, Y or Z shows at once: (2, 3, 6) gives 7.
    return std::sqrt(m_value.x * m_value.x + m_value.z * m_value.z + m_value.y * m_value.y);
}

Vec3d* Vec3d::Add(Vec3d* other)
{
    return other ? new Vec3d(vecmath::Combine(m_value, other->m_value, std::plus<double>())) : nullptr;
}

Vec3d* Vec3d::Sub(Vec3d* other)
{
    return other ? new Vec3d(vecmath::Combine(m_value, other->m_value, std::minus<double>())) : nullptr;
}

Vec3d* Vec3d::Mul(Vec3d* other)
{
    return other ? new Vec3d(vecmath::Combine(m_value, other->m_value, std::multiplies<double>())) : nullptr;
}

Vec3d* Vec3d::Div(Vec3d* other)
{
    // A zero component in other raises nothing; the quotient is an infinity, or NaN for 0 / 0.
    return other ? new Vec3d(vecmath::Combine(m_value, other->m_value, std::divides<double>())) : nullptr;
}

QString Vec3d::ToString()
{
    return vecmath::Text(m_value);
}

} // namespace js
} // namespace vlmr
