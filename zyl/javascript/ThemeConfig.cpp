/*
 * Wraps a by-value copy of the core's theming settings for scripts. Getters and setters convert
 * between Qt and core types directly on that copy, so a change reaches nothing else until other
 * code reads config(). Only the two enumeration setters refuse a value; the others store what they
 * get, and Validate is the separate check a script runs once the settings are complete.
 */
#include "ThemeConfig.h"

namespace vlmr {
namespace js {

// Every Color is allocated here without a parent, and this function keeps no pointer to it, so
// ownership passes on with the vector.
QVector<Color*> ColorsToScript(const std::vector<zyl::Color4B>& colors)
{
    QVector<Color*> out;
    out.reserve(static_cast<int>(colors.size()));
    for (const zyl::Color4B& c : colors)
        out.push_back(new Color(c));
    return out;
}

// Skipping nulls closes the gaps: a red, null, blue array gives two colours, with blue at index 1.
// The script's Color objects are only read, not kept or deleted.
std::vector<zyl::Color4B> ColorsFromScript(const QVector<Color*>& colors)
{
    std::vector<zyl::Color4B> out;
    for (const Color* c : colors)
        if (c)
            out.push_back(c->value());
    return out;
}

ThemeConfig::ThemeConfig(const zyl::ThemingConfig& config) : m_config(config) {}

ThemeConfig::~ThemeConfig() = default;

bool ThemeConfig::GetEnabled() const
{
    return m_config.enabled;
}
void ThemeConfig::SetEnabled(bool value)
{
    m_config.enabled = value;
}
QString ThemeConfig::GetThemeName() const
{
    return QString::fromStdWString(m_config.themeName);
}
// A null QString becomes an empty wide string, so the two can't be told apart after storing; the
// other text setters do the same.
void ThemeConfig::SetThemeName(const QString& value)
{
    m_config.themeName = value.toStdWString();
}
QString ThemeConfig::GetClassName() const
{
    return QString::fromStdWString(m_config.className);
}
void ThemeConfig::SetClassName(const QString& value)
{
    m_config.className = value.toStdWString();
}
QString ThemeConfig::GetPropertyName() const
{
    return QString::fromStdWString(m_config.propertyName);
}
void ThemeConfig::SetPropertyName(const QString& value)
{
    m_config.propertyName = value.toStdWString();
}
QString ThemeConfig::GetSubsetPath() const
{
    return QString::fromStdWString(m_config.subsetPath);
}
void ThemeConfig::SetSubsetPath(const QString& value)
{
    m_config.subsetPath = value.toStdWString();
}
QString ThemeConfig::GetSubsetName() const
{
    return QString::fromStdWString(m_config.subsetName);
}
void ThemeConfig::SetSubsetName(const QString& value)
{
    m_config.subsetName = value.toStdWString();
}
QString ThemeConfig::GetSubsetVexaExpr() const
{
    return QString::fromStdWString(m_config.subsetVexaExpr);
}
void ThemeConfig::SetSubsetVexaExpr(const QString& value)
{
    m_config.subsetVexaExpr = value.toStdWString();
}
uint ThemeConfig::GetNumBuckets() const
{
    return m_config.numBuckets;
}
void ThemeConfig::SetNumBuckets(uint value)
{
    m_config.numBuckets = value;
}
uint ThemeConfig::GetPriority() const
{
    return m_config.priority;
}
void ThemeConfig::SetPriority(uint value)
{
    m_config.priority = value;
}
unsigned short ThemeConfig::GetTransparencyPercent() const
{
    return m_config.transparencyPercent;
}
// No range check happens here: 150 would be stored and read back as 150.
void ThemeConfig::SetTransparencyPercent(unsigned short value)
{
    m_config.transparencyPercent = value;
}
QVector<Color*> ThemeConfig::GetColorPalette() const
{
    // Each read builds a new vector, so adding or removing entries in it leaves m_config as it
    // was; the changed palette has to be assigned back through SetColorPalette.
    return ColorsToScript(m_config.colorPalette);
}
void ThemeConfig::SetColorPalette(const QVector<Color*>& value)
{
    m_config.colorPalette = ColorsFromScript(value);
}

Enums::ColorPaletteType ThemeConfig::GetColorPaletteType() const
{
    // The cast goes by number, so the script enumeration and the core's must keep equal values for
    // the same entry.
    return static_cast<Enums::ColorPaletteType>(static_cast<int>(m_config.colorPaletteType));
}

void ThemeConfig::SetColorPaletteType(Enums::ColorPaletteType value)
{
    // The check comes before the cast so that no unknown number reaches the core enumeration.
    // ThrowTypeError comes back here, so the return is what keeps the previous palette type in
    // place.
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetColorPaletteType"), {QStringLiteral("(zyl.Enums.ColorPaletteType)")});
        return;
    }
    m_config.colorPaletteType = static_cast<zyl::ColorUtil::EColorPaletteType>(static_cast<int>(value));
}

Enums::ThemeDistributionType ThemeConfig::GetDistType() const
{
    return static_cast<Enums::ThemeDistributionType>(static_cast<int>(m_config.distType));
}

void ThemeConfig::SetDistType(Enums::ThemeDistributionType value)
{
    // As with the palette type, a refused value leaves the stored distribution unchanged.
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetDistType"), {QStringLiteral("(zyl.Enums.ThemeDistributionType)")});
        return;
    }
    m_config.distType = static_cast<zyl::ThemingDistributionType>(static_cast<int>(value));
}

bool ThemeConfig::Validate()
{
    return m_config.validate();
}

} // namespace js
} // namespace vlmr
