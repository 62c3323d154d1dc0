#pragma once

// The settings of one theme as a free-standing script value
// ("new vlmr.ThemeConfig()"): names, class and property, subset, buckets,
// priority, transparency, palette and its kind, distribution and the enabled
// flag. It shares nothing; a theme takes a copy when it is configured.

#include "pvjavascript_export.h"

#include "Color.h"
#include "Enums.h"
#include "ObjectWrapper.h"

#include "ThemingConfig.h"

#include <QString>
#include <QVector>

#include <vector>

namespace vlmr {
namespace js {

// A palette for scripts: a new Color per entry, in order.
PVJAVASCRIPT_EXPORT QVector<Color*> ColorsToScript(const std::vector<zyl::Color4B>& colors);
// A palette from scripts: the colours in order, null entries skipped.
PVJAVASCRIPT_EXPORT std::vector<zyl::Color4B> ColorsFromScript(const QVector<Color*>& colors);

class PVJAVASCRIPT_EXPORT ThemeConfig : public ObjectWrapperWithScriptCtor<ThemeConfig, QObject> {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QString ThemeName READ GetThemeName WRITE SetThemeName)
    Q_PROPERTY(QString ClassName READ GetClassName WRITE SetClassName)
    Q_PROPERTY(QString PropertyName READ GetPropertyName WRITE SetPropertyName)
    Q_PROPERTY(QString SubsetPath READ GetSubsetPath WRITE SetSubsetPath)
    Q_PROPERTY(QString SubsetName READ GetSubsetName WRITE SetSubsetName)
    Q_PROPERTY(QString SubsetVexaExpr READ GetSubsetVexaExpr WRITE SetSubsetVexaExpr)
    Q_PROPERTY(uint NumBuckets READ GetNumBuckets WRITE SetNumBuckets)
    Q_PROPERTY(uint Priority READ GetPriority WRITE SetPriority)
    Q_PROPERTY(unsigned short TransparencyPercent READ GetTransparencyPercent WRITE SetTransparencyPercent)
    Q_PROPERTY(QVector<Color*> ColorPalette READ GetColorPalette WRITE SetColorPalette)
    Q_PROPERTY(Enums::ColorPaletteType ColorPaletteType READ GetColorPaletteType WRITE SetColorPaletteType)
    Q_PROPERTY(Enums::ThemeDistributionType DistType READ GetDistType WRITE SetDistType)

public:
    // The core's default settings: disabled, no names, no buckets, no
    // palette, HSV_CCW, Individual.
    explicit ThemeConfig(const zyl::ThemingConfig& config = zyl::ThemingConfig());
    ~ThemeConfig() override;

    const zyl::ThemingConfig& config() const { return m_config; }

    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool value);
    virtual QString GetThemeName() const;
    virtual void SetThemeName(const QString& value);
    virtual QString GetClassName() const;
    virtual void SetClassName(const QString& value);
    virtual QString GetPropertyName() const;
    virtual void SetPropertyName(const QString& value);
    virtual QString GetSubsetPath() const;
    virtual void SetSubsetPath(const QString& value);
    virtual QString GetSubsetName() const;
    virtual void SetSubsetName(const QString& value);
    virtual QString GetSubsetVexaExpr() const;
    virtual void SetSubsetVexaExpr(const QString& value);
    virtual uint GetNumBuckets() const;
    virtual void SetNumBuckets(uint value);
    virtual uint GetPriority() const;
    virtual void SetPriority(uint value);
    virtual unsigned short GetTransparencyPercent() const;
    virtual void SetTransparencyPercent(unsigned short value);
    virtual QVector<Color*> GetColorPalette() const;
    virtual void SetColorPalette(const QVector<Color*>& value);
    virtual Enums::ColorPaletteType GetColorPaletteType() const;
    // Only 0 to 3 is stored; anything else is a type error.
    virtual void SetColorPaletteType(Enums::ColorPaletteType value);
    virtual Enums::ThemeDistributionType GetDistType() const;
    // Only 0 to 5 is stored; anything else is a type error.
    virtual void SetDistType(Enums::ThemeDistributionType value);

public slots:
    // Names present, at least one bucket and one colour per bucket.
    virtual bool Validate();

private:
    zyl::ThemingConfig m_config;
};

} // namespace js
} // namespace vlmr
