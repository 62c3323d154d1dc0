/*
 * Exposes the two-axis boxmath templates to scripts: the operations unwrap the box held in
 * m_value, call the matching template and wrap the result in a new object. Null arguments are
 * settled here, before a template would dereference them.
 */
#include "BBox2d.h"

#include "BoxMath.h"

namespace vlmr {
namespace js {

namespace {
constexpr int kDim2 = 2;
using Box2 = zyl::BBox<kDim2, double>;
} // namespace

BBox2d::BBox2d() : m_value(boxmath::Empty<kDim2>()) {}

BBox2d::BBox2d(const Box2& value) : m_value(value) {}

QScriptValue BBox2d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    return NewScriptObject(engine, new BBox2d(boxmath::FromArguments<kDim2, BBox2d, Vec2d>(context)));
}

bool BBox2d::GetIsValid() const
{
    return boxmath::IsValid(m_value);
}
Vec2d* BBox2d::GetMin() const
{
    return new Vec2d(m_value.min);
}
Vec2d* BBox2d::GetMax() const
{
    return new Vec2d(m_value.max);
}

Vec2d* BBox2d::GetDiagonal() const
{
    return new Vec2d(boxmath::Diagonal(m_value));
}
Vec2d* BBox2d::GetCenter() const
{
    // For the empty box both components are NaN, since +infinity plus -infinity has no value.
    return new Vec2d(boxmath::Center(m_value));
}

BBox2d* BBox2d::Add(BBox2d* other)
{
    return new BBox2d(other ? boxmath::Union(m_value, other->m_value) : m_value);
}

BBox2d* BBox2d::AddVec(Vec2d* other)
{
    return new BBox2d(other ? boxmath::AddPoint(m_value, other->value()) : m_value);
}

bool BBox2d::Contains(BBox2d* other)
{
    return other && boxmath::Contains(m_value, other->m_value);
}
bool BBox2d::ContainsVec(Vec2d* other)
{
    return other && boxmath::ContainsPoint(m_value, other->value());
}
bool BBox2d::Intersects(BBox2d* other)
{
    return other && boxmath::Intersects(m_value, other->m_value);
}

BBox2d* BBox2d::Intersection(BBox2d* other)
{
    // Disjoint boxes give an invalid box, not null: x ranges 0 to 1 and 2 to 3 yield minimum 2 and
    // maximum 1. Null gives the empty box, whereas Add answers null with a copy.
    return new BBox2d(other ? boxmath::Intersection(m_value, other->m_value) : boxmath::Empty<kDim2>());
}

QString BBox2d::ToString()
{
    return boxmath::Text(m_value, "BBox2d");
}

} // namespace js
} // namespace vlmr
