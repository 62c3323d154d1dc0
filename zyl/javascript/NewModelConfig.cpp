/*
 * Translates script property values to and from the one core configuration held as a member: texts
 * become wide strings, boxes and date-times their core forms. Setters write straight into that
 * member, so config() shows each change at once.
 */
#include "NewModelConfig.h"

#include "BoxMath.h"
#include "Model.h"

namespace vlmr {
namespace js {

NewModelConfig::NewModelConfig() = default;
NewModelConfig::~NewModelConfig() = default;

QString NewModelConfig::GetSchemaTemplateUri() const
{
    return QString::fromStdWString(m_config.m_schemaTemplate);
}
void NewModelConfig::SetSchemaTemplateUri(const QString& value)
{
    m_config.m_schemaTemplate = value.toStdWString();
}
QString NewModelConfig::GetName() const
{
    return QString::fromStdWString(m_config.m_name);
}
void NewModelConfig::SetName(const QString& value)
{
    m_config.m_name = value.toStdWString();
}
QString NewModelConfig::GetDescription() const
{
    return QString::fromStdWString(m_config.m_description);
}
void NewModelConfig::SetDescription(const QString& value)
{
    m_config.m_description = value.toStdWString();
}
QString NewModelConfig::GetCoordSysWkt() const
{
    return QString::fromStdWString(m_config.m_coordSys);
}
void NewModelConfig::SetCoordSysWkt(const QString& value)
{
    m_config.m_coordSys = value.toStdWString();
}

BBox2d* NewModelConfig::GetExtent() const
{
    // Each read creates a new box object, so two reads of Extent never give the same pointer.
    return new BBox2d(m_config.m_extent);
}

void NewModelConfig::SetExtent(BBox2d* value)
{
    // Unlike ModelInfo::SetExtents, null overwrites the old extent here.
    m_config.m_extent = value ? value->value() : boxmath::Empty<2>();
}

QDateTime NewModelConfig::GetGenerationTime() const
{
    return GenerationTimeToQDateTime(m_config.m_generationTime);
}

void NewModelConfig::SetGenerationTime(const QDateTime& value)
{
    // Fractions of a second are lost: 12:30:15.900 is stored as 12:30:15 and reads back that way.
    m_config.m_generationTime = GenerationTimeFromQDateTime(value);
}

} // namespace js
} // namespace vlmr
