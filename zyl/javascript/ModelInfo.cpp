/*
 * Carries a city description between native code and scripts, filled through a constructor, the
 * script constructor or the setters, and printed by ToString. The extent is held as a plain box
 * value; script box objects are unpacked on the way in and created on the way out.
 */
#include "ModelInfo.h"

#include "BoxMath.h"

#include <QVariant>

namespace vlmr {
namespace js {

ModelInfo::ModelInfo() : m_extent(boxmath::Empty<2>()) {}

ModelInfo::ModelInfo(const QString& name, const QString& description, const zyl::BBox<2, double>& extent,
                     const QString& coordinateSystem)
    : m_name(name)
    , m_description(description)
    , m_extent(extent)
    , m_coordinateSystem(coordinateSystem)
{
}

QScriptValue ModelInfo::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    auto* info = new ModelInfo();
    if (context->argumentCount() == 4) {
        info->m_name = context->argument(0).toString();
        info->m_description = context->argument(1).toString();
        info->m_coordinateSystem = context->argument(3).toString();
        const QScriptValue boxValue = context->argument(2);
        BBox2d* box = qscriptvalue_cast<BBox2d*>(boxValue);
        // The box can also arrive as a variant holding the pointer, which the first cast may miss.
        // If neither way yields a box, the extent stays empty but the three texts are kept.
        if (!box && boxValue.isVariant())
            box = boxValue.toVariant().value<BBox2d*>();
        if (box)
            info->m_extent = box->value();
    }
    return NewScriptObject(engine, info);
}

void ModelInfo::SetExtents(BBox2d* value)
{
    // Null leaves the previous extent in place.
    if (value)
        m_extent = value->value();
}

QString ModelInfo::ToString()
{
    BBox2d box(m_extent);
    // All at once: a "%2" inside a name stays text.
    return QStringLiteral("Name: %1\nDescription: %2\nBBox2d: %3\nCoordinateSystem: %4")
        .arg(m_name, m_description, box.ToString(), m_coordinateSystem);
}

} // namespace js
} // namespace vlmr
