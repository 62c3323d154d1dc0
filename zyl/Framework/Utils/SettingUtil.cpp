/*
 * Builds the registry of global settings, gives access to it by group and name, and carries values
 * to the tile cache updater and the active view. Lookups go through Registry(), which fills the
 * map on first use. Stored values count only if DeserializeSettings runs before
 * ApplyGlobalSettings, which takes the thread count from memory. The view options are not in the
 * registry; they are read directly from the user settings store.
 */
#include "Utils/SettingUtil.h"

#include "GrafoGraphicsContext.h"
#include "Processors.h"
#include "TileCacheUpdater.h"
#include "Tools/IView.h"
#include "Utils/NumericSetting.h"
#include "Utils/Setting.h"
#include "ZylApplication.h"

#include <QSettings>

#include <algorithm>
#include <mutex>

namespace zyl {

namespace {

// Returns the one shared map. call_once makes other threads wait until the map is filled; the code
// it runs must not use Registry() itself, or it would wait for its own end.
SettingUtil::SettingMap& Registry()
{
    static SettingUtil::SettingMap registry;
    static std::once_flag built;
    std::call_once(built, [] {
        const std::shared_ptr<NumericSetting> threads = SettingUtil::MakeGeneratorThreadsSetting(UsableProcessors());
        registry[threads->group()][threads->name()] = threads;
    });
    return registry;
}

} // namespace

std::shared_ptr<NumericSetting> SettingUtil::MakeGeneratorThreadsSetting(unsigned hardwareThreads)
{
    // hardware_concurrency answers 0 when it cannot tell; a default of 0
    // threads below the minimum of 1 would stop generation altogether.
    const qint64 n = std::max(1u, hardwareThreads);
    // For 8 hardware threads the default is 8 and the range 1 to 16; for a count of 0, n is 1 and
    // the range 1 to 2.
    return std::make_shared<NumericSetting>(QString::fromLatin1(GeneratorGroup),
                                            QString::fromLatin1(MaxGeneratorThreads), QString(), n, 1, 2 * n,
                                            NumericSetting::NoUnit);
}

SettingUtil::SettingMap SettingUtil::GetSettings()
{
    return Registry();
}

SettingUtil::SettingPtr SettingUtil::GetSetting(const QString& group, const QString& name)
{
    const SettingMap& registry = Registry();
    // constFind looks the group up without adding an empty one to the registry; value(name) then
    // gives a null pointer for an unknown name.
    const auto groupIt = registry.constFind(group);
    if (groupIt == registry.constEnd())
        return SettingPtr();
    return groupIt->value(name);
}

QVariant SettingUtil::GetValue(const QString& group, const QString& name)
{
    const SettingPtr setting = GetSetting(group, name);
    return setting ? setting->value() : QVariant();
}

void SettingUtil::GetNormedNumericValue(const QString& group, const QString& name, qint64& value)
{
    // The cast gives null both for a missing setting and for one that is not numeric, so one check
    // covers the two cases.
    const auto numeric = std::dynamic_pointer_cast<NumericSetting>(GetSetting(group, name));
    if (numeric)
        value = numeric->value().toLongLong() * numeric->unit();
}

void SettingUtil::GetNormedNumericValue(const QString& group, const QString& name, int& value)
{
    // Starts from the caller's number, so that it comes back unchanged when no numeric setting is
    // found.
    qint64 wide = value;
    GetNormedNumericValue(group, name, wide);
    value = static_cast<int>(wide);
}

void SettingUtil::SerializeSettings(QSettings& store)
{
    for (const auto& group : Registry()) {
        for (const SettingPtr& setting : group)
            setting->Save(store);
    }
}

void SettingUtil::DeserializeSettings(const QSettings& store)
{
    for (const auto& group : Registry()) {
        for (const SettingPtr& setting : group)
            setting->Load(store);
    }
}

VisOptions SettingUtil::GetVisOptions()
{
    VisOptions options;
    options.lodQuality = 1.0;
    options.colorFilter = VisOptions::NoFilter;
    options.contrast = 0.f;
    options.brightness = 0.f;
    options.fieldOfView = 45.f;
    options.wireframe = false;
    options.cameraLight = false;
    options.ssaoQuality = 0;
    ZylApplication* app = ZylApplication::Instance();
    QSettings* store = app ? app->UserSettings() : nullptr;
    options.showBackFaces = store ? store->value(QStringLiteral("View/ShowBackFaces"), false).toBool() : false;
    options.antiAliasing.samples = store ? store->value(QStringLiteral("View/Antialiasing"), 2).toInt() : 2;
    options.antiAliasing.quality = 0;
    return options;
}

void SettingUtil::ApplyGlobalSettings()
{
    // Comes before the checks below, so the thread count is applied even with no document open.
    TileCacheUpdater::SetMaxGenerationThreadCount(
        GetValue(QString::fromLatin1(GeneratorGroup), QString::fromLatin1(MaxGeneratorThreads)).toInt());

    ZylApplication* app = ZylApplication::Instance();
    if (!app || !app->UserSettings() || !app->ActiveDocumentCommandTarget())
        return;
    // The active document view is a 3D view, and every 3D view is an IView.
    auto* view = dynamic_cast<IView*>(app->ActiveViewCommandTarget());
    if (view)
        ApplyViewSettings(view, *app->UserSettings());
}

void SettingUtil::ApplyViewSettings(IView* view, const QSettings& store)
{
    GrafoGraphicsContext* gc = view->GetGC();
    if (!gc)
        return;
    // Starts from the context's current options, so that handing them back changes only the LOD
    // quality.
    VisOptions options = gc->getVisOptions();
    options.lodQuality = store.value(QStringLiteral("LOD Quality"), 1.0).toDouble();
    gc->setVisOptions(options);
}

} // namespace zyl
