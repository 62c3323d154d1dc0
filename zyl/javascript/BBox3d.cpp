/*
 * Exposes the three-axis boxmath templates to scripts, wrapping each computed box or vector in a
 * new object and answering null arguments before any template is called.
 */
#include "BBox3d.h"

#include "BoxMath.h"

namespace vlmr {
namespace js {

namespace {
constexpr int kDim3 = 3;
using Box3 = zyl::BBox<kDim3, double>;
} // namespace

BBox3d::BBox3d() : m_value(boxmath::Empty<kDim3>()) {}

BBox3d::BBox3d(const Box3& value) : m_value(value) {}

QScriptValue BBox3d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    // Six numbers 0, 0, 0, 1, 2, 3 give minimum {0, 0, 0} and maximum {1, 2, 3}; five numbers give
    // the empty box, as plain numbers widen nothing.
    return NewScriptObject(engine, new BBox3d(boxmath::FromArguments<kDim3, BBox3d, Vec3d>(context)));
}

bool BBox3d::GetIsValid() const
{
    return boxmath::IsValid(m_value);
}
Vec3d* BBox3d::GetMin() const
{
    return new Vec3d(m_value.min);
}
Vec3d* BBox3d::GetMax() const
{
    return new Vec3d(m_value.max);
}

Vec3d* BBox3d::GetDiagonal() const
{
    return new Vec3d(boxmath::Diagonal(m_value));
}
Vec3d* BBox3d::GetCenter() const
{
    return new Vec3d(boxmath::Center(m_value));
}

BBox3d* BBox3d::Add(BBox3d* other)
{
    return new BBox3d(other ? boxmath::Union(m_value, other->m_value) : m_value);
}

BBox3d* BBox3d::AddVec(Vec3d* other)
{
    // Added to the empty box, a finite point becomes both corners. A NaN component replaces that
    // axis's bounds, and the next point added then replaces the NaN, so the earlier extent is
    // lost.
    return new BBox3d(other ? boxmath::AddPoint(m_value, other->value()) : m_value);
}

bool BBox3d::Contains(BBox3d* other)
{
    // Both corners of other are tested, so a finite box never contains the empty one.
    return other && boxmath::Contains(m_value, other->m_value);
}
bool BBox3d::ContainsVec(Vec3d* other)
{
    return other && boxmath::ContainsPoint(m_value, other->value());
}
bool BBox3d::Intersects(BBox3d* other)
{
    return other && boxmath::Intersects(m_value, other->m_value);
}

BBox3d* BBox3d::Intersection(BBox3d* other)
{
    return new BBox3d(other ? boxmath::Intersection(m_value, other->m_value) : boxmath::Empty<kDim3>());
}

QString BBox3d::ToString()
{
    return boxmath::Text(m_value, "BBox3d");
}

} // namespace js
} // namespace vlmr
