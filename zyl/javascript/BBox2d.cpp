#include "BBox2d.h"

#include "BoxMath.h"

namespace vlmr {
namespace js {

namespace {
constexpr int kDim2 = 2;
using Box2 = zyl::BBox<kDim2, double>;
using Point2 = zyl::Vec<kDim2, double>;
} // namespace

BBox2d::BBox2d() : m_value(boxmath::Empty<kDim2>()) {}

BBox2d::BBox2d(const Box2& value) : m_value(value) {}

QScriptValue BBox2d::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    const int count = context->argumentCount();
    bool corners = count == 2 * kDim2;
    for (int i = 0; corners && i < count; ++i)
        corners = context->argument(i).isNumber();
    Box2 box = boxmath::Empty<kDim2>();
    if (corners) {
        for (int i = 0; i < kDim2; ++i) {
            box.min[i] = context->argument(i).toNumber();
            box.max[i] = context->argument(kDim2 + i).toNumber();
        }
    } else {
        for (int i = 0; i < count; ++i) {
            QObject* object = context->argument(i).toQObject();
            if (const BBox2d* other = qobject_cast<BBox2d*>(object))
                box = boxmath::Union(box, other->m_value);
            else if (const Vec2d* point = qobject_cast<Vec2d*>(object))
                box = boxmath::AddPoint(box, point->value());
        }
    }
    return NewScriptObject(engine, new BBox2d(box));
}

bool BBox2d::GetIsValid() const { return boxmath::IsValid(m_value); }
Vec2d* BBox2d::GetMin() const { return new Vec2d(m_value.min); }
Vec2d* BBox2d::GetMax() const { return new Vec2d(m_value.max); }

Vec2d* BBox2d::GetDiagonal() const
{
    Point2 d;
    for (int i = 0; i < kDim2; ++i)
        d[i] = m_value.max[i] - m_value.min[i];
    return new Vec2d(d);
}

Vec2d* BBox2d::GetCenter() const
{
    Point2 c;
    for (int i = 0; i < kDim2; ++i)
        c[i] = (m_value.min[i] + m_value.max[i]) / 2;
    return new Vec2d(c);
}

BBox2d* BBox2d::Add(BBox2d* other)
{
    return new BBox2d(other ? boxmath::Union(m_value, other->m_value) : m_value);
}

BBox2d* BBox2d::AddVec(Vec2d* other)
{
    return new BBox2d(other ? boxmath::AddPoint(m_value, other->value()) : m_value);
}

bool BBox2d::Contains(BBox2d* other) { return other && boxmath::Contains(m_value, other->m_value); }
bool BBox2d::ContainsVec(Vec2d* other) { return other && boxmath::ContainsPoint(m_value, other->value()); }
bool BBox2d::Intersects(BBox2d* other) { return other && boxmath::Intersects(m_value, other->m_value); }

BBox2d* BBox2d::Intersection(BBox2d* other)
{
    return new BBox2d(other ? boxmath::Intersection(m_value, other->m_value) : boxmath::Empty<kDim2>());
}

QString BBox2d::ToString()
{
    if (!boxmath::IsValid(m_value))
        return QStringLiteral("<Invalid BBox2d>");
    return QStringLiteral("[{%1, %2} - {%3, %4}]")
        .arg(m_value.min[0])
        .arg(m_value.min[1])
        .arg(m_value.max[0])
        .arg(m_value.max[1]);
}

} // namespace js
} // namespace vlmr
