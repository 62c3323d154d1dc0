#include "BBox3d.h"

#include "BoxMath.h"

namespace vlmr {
namespace js {

namespace {
constexpr int kDim3 = 3;
using Box3 = zyl::BBox<kDim3, double>;
using Point3 = zyl::Vec<kDim3, double>;
} // namespace

BBox3d::BBox3d() : m_value(boxmath::Empty<kDim3>()) {}

BBox3d::BBox3d(const Box3& value) : m_value(value) {}

QScriptValue BBox3d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    const int count = context->argumentCount();
    bool corners = count == 2 * kDim3;
    for (int i = 0; corners && i < count; ++i)
        corners = context->argument(i).isNumber();
    Box3 box = boxmath::Empty<kDim3>();
    if (corners) {
        for (int i = 0; i < kDim3; ++i) {
            box.min[i] = context->argument(i).toNumber();
            box.max[i] = context->argument(kDim3 + i).toNumber();
        }
    } else {
        for (int i = 0; i < count; ++i) {
            QObject* object = context->argument(i).toQObject();
            if (const BBox3d* other = qobject_cast<BBox3d*>(object))
                box = boxmath::Union(box, other->m_value);
            else if (const Vec3d* point = qobject_cast<Vec3d*>(object))
                box = boxmath::AddPoint(box, point->value());
        }
    }
    return NewScriptObject(engine, new BBox3d(box));
}

bool BBox3d::GetIsValid() const { return boxmath::IsValid(m_value); }
Vec3d* BBox3d::GetMin() const { return new Vec3d(m_value.min); }
Vec3d* BBox3d::GetMax() const { return new Vec3d(m_value.max); }

Vec3d* BBox3d::GetDiagonal() const
{
    Point3 d;
    for (int i = 0; i < kDim3; ++i)
        d[i] = m_value.max[i] - m_value.min[i];
    return new Vec3d(d);
}

Vec3d* BBox3d::GetCenter() const
{
    Point3 c;
    for (int i = 0; i < kDim3; ++i)
        c[i] = (m_value.min[i] + m_value.max[i]) / 2;
    return new Vec3d(c);
}

BBox3d* BBox3d::Add(BBox3d* other)
{
    return new BBox3d(other ? boxmath::Union(m_value, other->m_value) : m_value);
}

BBox3d* BBox3d::AddVec(Vec3d* other)
{
    return new BBox3d(other ? boxmath::AddPoint(m_value, other->value()) : m_value);
}

bool BBox3d::Contains(BBox3d* other) { return other && boxmath::Contains(m_value, other->m_value); }
bool BBox3d::ContainsVec(Vec3d* other) { return other && boxmath::ContainsPoint(m_value, other->value()); }
bool BBox3d::Intersects(BBox3d* other) { return other && boxmath::Intersects(m_value, other->m_value); }

BBox3d* BBox3d::Intersection(BBox3d* other)
{
    return new BBox3d(other ? boxmath::Intersection(m_value, other->m_value) : boxmath::Empty<kDim3>());
}

QString BBox3d::ToString()
{
    if (!boxmath::IsValid(m_value))
        return QStringLiteral("<Invalid BBox3d>");
    return QStringLiteral("[{%1, %2, %3} - {%4, %5, %6}]")
        .arg(m_value.min[0])
        .arg(m_value.min[1])
        .arg(m_value.min[2])
        .arg(m_value.max[0])
        .arg(m_value.max[1])
        .arg(m_value.max[2]);
}

} // namespace js
} // namespace vlmr
