#pragma once

#include "VisOptions.h"
#include "pvframework_export.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace zyl {

class IView;
class NumericSetting;
class Setting;

// The registry of the application-wide settings that the preferences
// dialog edits (one page per group), and the code that reads the view
// settings from the user settings store and applies the global settings to
// the tile generator and the active 3D view.
//
// The registry is built once per process on first use (safe when several
// threads arrive together) and holds "Generator/Max generator threads", a
// number from 1 to twice the machine's hardware threads, whose default is
// their number. Everything else runs on the GUI thread.
class PVFRAMEWORK_EXPORT SettingUtil {
public:
    using SettingPtr = std::shared_ptr<Setting>;
    using SettingMap = QMap<QString, QMap<QString, SettingPtr>>;

    static constexpr const char* GeneratorGroup = "Generator";
    static constexpr const char* MaxGeneratorThreads = "Max generator threads";

    SettingUtil() = delete;

    // A copy of the registry; the settings themselves are shared.
    static SettingMap GetSettings();
    // Empty for a group or name that is not registered.
    static SettingPtr GetSetting(const QString& group, const QString& name);
    // The setting's value(), invalid for an unknown setting.
    static QVariant GetValue(const QString& group, const QString& name);
    // value() x unit factor of a numeric setting; value is left as it was
    // for any other setting.
    static void GetNormedNumericValue(const QString& group, const QString& name, qint64& value);
    static void GetNormedNumericValue(const QString& group, const QString& name, int& value);
    static void SerializeSettings(QSettings& store);
    static void DeserializeSettings(const QSettings& store);

    // The generator's thread count to the tile generator; with an active
    // document, its view and a user settings store, also the user's "LOD
    // Quality" to the view's render settings.
    static void ApplyGlobalSettings();
    // The render settings that the user settings store gives a view.
    static VisOptions GetVisOptions();

    // The thread setting for a machine with that many hardware threads
    // (a count of 0, "unknown", counts as 1).
    static std::shared_ptr<NumericSetting> MakeGeneratorThreadsSetting(unsigned hardwareThreads);

private:
    static void ApplyViewSettings(IView* view, const QSettings& store);
};

} // namespace zyl
