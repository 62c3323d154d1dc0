#pragma once

// One live theme for scripts, over a shared core theme: "new
// vlmr.Theme(db, config)" makes one through the theming factory, a theme
// collection hands out the themes it holds. Changes made through the object
// change the core theme, and so every collection that holds it.

#include "pvjavascript_export.h"

#include "Color.h"
#include "Enums.h"
#include "Int64.h"
#include "JsDatabase.h"
#include "ObjectWrapper.h"
#include "ThemeConfig.h"

#include <QScriptValue>
#include <QString>
#include <QVector>

#include <memory>

namespace zyl {
class ThemingItem;
}

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT ThemeType : public ObjectWrapperWithScriptCtor<ThemeType, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(uint Priority READ GetPriority WRITE SetPriority)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool Outdated READ GetOutdated)
    Q_PROPERTY(vlmr::js::ThemeConfig* ThemeConfig READ GetThemeConfig WRITE SetThemeConfig)
    Q_PROPERTY(QVector<Color*> ColorTable READ GetColorTable WRITE SetColorTable)
    Q_PROPERTY(vlmr::js::Database* Db READ GetDb)
    Q_PROPERTY(int UniqueID READ GetUniqueID)
    Q_PROPERTY(int ClassID READ GetClassID)
    Q_PROPERTY(QString ClassName READ GetClassName)
    Q_PROPERTY(QString SubsetPath READ GetSubsetPath)
    Q_PROPERTY(float AlphaFactor READ GetAlphaFactor)
    Q_PROPERTY(uint NumBuckets READ GetNumBuckets)
    Q_PROPERTY(Enums::ThemeDistributionType DistType READ GetDistType)
    Q_PROPERTY(unsigned short TransparencyPercent READ GetTransparencyPercent)
    Q_PROPERTY(Enums::ColorPaletteType ColorPaletteType READ GetColorPaletteType WRITE SetColorPaletteType)

public:
    static const char* const NoDatabaseText;
    static const char* const NoConfigurationText;
    static const char* const InvalidConfigurationText;

    // Shares theme (a collection's theme).
    explicit ThemeType(std::shared_ptr<zyl::ThemingItem> theme);
    // A new theme of the configuration's distribution over the database's
    // core database; throws std::runtime_error with NoDatabaseText,
    // NoConfigurationText or InvalidConfigurationText.
    ThemeType(const Database* database, const ThemeConfig* config);
    ~ThemeType() override;

    // "new vlmr.Theme(db, config)": exactly a Database and a ThemeConfig;
    // anything else is the type error "ThemeType".
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    virtual QString GetName() const;
    virtual void SetName(const QString& value);
    virtual uint GetPriority() const;
    virtual void SetPriority(uint value);
    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool value);
    virtual bool GetOutdated() const;
    virtual vlmr::js::ThemeConfig* GetThemeConfig() const;
    // Configures the theme with everything but the distribution type; null
    // does nothing.
    virtual void SetThemeConfig(vlmr::js::ThemeConfig* value);
    virtual QVector<Color*> GetColorTable() const;
    virtual void SetColorTable(const QVector<Color*>& value);
    virtual Database* GetDb() const;
    virtual int GetUniqueID() const;
    virtual int GetClassID() const;
    virtual QString GetClassName() const;
    virtual QString GetSubsetPath() const;
    virtual float GetAlphaFactor() const;
    virtual uint GetNumBuckets() const;
    virtual Enums::ThemeDistributionType GetDistType() const;
    virtual unsigned short GetTransparencyPercent() const;
    virtual Enums::ColorPaletteType GetColorPaletteType() const;
    virtual void SetColorPaletteType(Enums::ColorPaletteType value);
    // The shared core theme (for collections).
    virtual const std::shared_ptr<zyl::ThemingItem>& GetTheme() const { return m_theme; }

public slots:
    // The colour the theme gives the feature (the empty colour when it
    // gives none).
    virtual Color* GetColor(int classID, Int64 featureID);
    virtual bool IsSubsetTheme();
    virtual void SetOutdated();
    // The value range of the bucket: low.Value and high.Value of the two
    // objects given (for a property that is not numeric both are the
    // bucket's value; null for a bucket outside the table). Arguments that
    // are no objects receive nothing.
    virtual void GetRangeAtIndex(QScriptValue low, QScriptValue high, uint index);
    // Both raise a script error for an index outside the bucket table.
    virtual void SetColorAtIndex(Color* color, uint index);
    virtual Color* GetColorAtIndex(uint index);
    virtual bool ValidateConfig();
    // Recomputes the classification from the database when outdated.
    virtual bool Refresh();

private:
    // False (and a script error) for an index outside the bucket table.
    bool checkBucketIndex(const char* method, uint index);

    std::shared_ptr<zyl::ThemingItem> m_theme;
};

} // namespace js
} // namespace vlmr
