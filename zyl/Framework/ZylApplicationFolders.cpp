// The application's folders, recently-used lists and units.
#include "ZylApplication.h"

#include "FrameworkConstants.h"
#include "Utils/FolderSetting.h"

#include "File.h"
#include "IEnumerate.h"
#include "Log.h"

#include <QFileInfo>
#include <QSettings>

namespace zyl {

namespace {

// Keeps the first text the core application delivers.
class FirstText : public IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& text) override
    {
        // A null text is kept as an empty string, because fromWCharArray must have a pointer it
        // can read.
        m_text = QString::fromWCharArray(text ? text : L"");
        // False asks the sender to stop; a further text would overwrite m_text and the first one
        // would be lost.
        return false;
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace

// The path comes back from the core, not from the user settings. If the core delivers nothing, the
// sink is never called and the result is an empty string. The two getters below work the same way.
QString ZylApplication::GetResourceDataPath() const
{
    FirstText sink;
    getResourceDataFolder(sink);
    return sink.text();
}

QString ZylApplication::GetAssetsDataPath() const
{
    FirstText sink;
    getAssetsDataFolder(sink);
    return sink.text();
}

QString ZylApplication::GetUserDataPath() const
{
    FirstText sink;
    getUserDataFolder(sink);
    return sink.text();
}

QString ZylApplication::GetUserDataSourcePath() const
{
    // Missing user settings and a missing key both give an empty string, so a caller cannot tell
    // them apart.
    return m_userSettings ? m_userSettings->value(SettingsKeys::UserDataSourcePath, QString()).toString() : QString();
}

QString ZylApplication::GetUserSaveAsPath() const
{
    return m_userSettings ? m_userSettings->value(SettingsKeys::UserSaveAsPath, QString()).toString() : QString();
}

void ZylApplication::SetResourceDataPath(const QString& path)
{
    // Empty when the folder does not exist; the core refuses that with its
    // own ERROR line.
    QString folder = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
#ifdef PLENVIA_DEV_RESOURCE_REDIRECT
    // Development builds only: an installed program never takes a folder
    // above its working folder in place of its resources and translations.
    const QString development =
        QString::fromStdWString(File::ConcatPaths(File::InitialPath(), L"../../../Data/Resources"));
    if (QFileInfo(development).isDir()) {
        folder = QFileInfo(development).absoluteFilePath();
        ZYL_LOG_INFO(L"Started from within the IDE, redirecting resource data folder to: " << folder.toStdWString());
    }
#endif
    setResourceDataFolder(folder.toStdWString().c_str());
    ZYL_LOG_INFO(L"Using resource data folder: " << folder.toStdWString());
}

void ZylApplication::SetUserDataPath(const QString& path)
{
    // absoluteFilePath also gives a path for a folder that does not exist yet, where the canonical
    // path used for the resources would be empty.
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    CreatePathAndSetValueUserSettings(SettingsKeys::UserResourcePath, folder);
    setUserDataFolder(folder.toStdWString().c_str());
    ZYL_LOG_INFO(L"Using user data folder: " << folder.toStdWString());
}

void ZylApplication::SetUserDataSourcePath(const QString& path)
{
    CreatePathAndSetValueUserSettings(SettingsKeys::UserDataSourcePath, path);
}

void ZylApplication::SetUserSaveAsPath(const QString& path)
{
    CreatePathAndSetValueUserSettings(SettingsKeys::UserSaveAsPath, path);
}

bool ZylApplication::CreatePathAndSetValueUserSettings(const QString& key, const QString& path)
{
    // Without user settings the && stops before the dereference; the result is false and no path
    // is handled.
    return m_userSettings && CreatePathAndSetValue(*m_userSettings, key, path);
}

RecentlyUsedLists::List& ZylApplication::GetMRUList(const QString& name)
{
    return m_mruLists.GetList(name);
}

QStringList ZylApplication::GetMRUStringList(const QString& name)
{
    return m_mruLists.GetStringList(name);
}

void ZylApplication::UpdateMRUList(const QString& name, const QString& entry, int maxCount, bool remove)
{
    m_mruLists.Update(name, entry, maxCount, remove);
}

void ZylApplication::UpdateMRUList(const QString& name, const QStringList& entry, int maxCount, bool remove)
{
    m_mruLists.Update(name, entry, maxCount, remove);
}

void ZylApplication::RemoveMRUList(const QString& name)
{
    m_mruLists.Remove(name);
}

void ZylApplication::FlushMRULists()
{
    m_mruLists.Flush();
}

Unit ZylApplication::GetLengthUnit() const
{
    if (!m_userSettings)
        return Meters;
    bool ok = false;
    // A stored text that is no number leaves ok false, and a number outside the half-open range
    // from LengthUnitsBegin to LengthUnitsEnd is refused before the cast. Both cases end in
    // Meters, so a damaged setting cannot yield a value that is not a length unit.
    const int number = m_userSettings->value(SettingsKeys::DefaultLengthUnit, -1).toInt(&ok);
    if (ok && number >= LengthUnitsBegin && number < LengthUnitsEnd)
        return static_cast<Unit>(number);
    return Meters;
}

Unit ZylApplication::GetSpeedUnit() const
{
    // This relies on the order of the Unit values: length units up to and including Kilometers
    // count as metric, those after it give miles per hour. A new length unit has to be placed on
    // the right side of Kilometers.
    return GetLengthUnit() <= Kilometers ? KilometersPerHour : MilesPerHour;
}

void ZylApplication::SetLengthUnit(Unit unit)
{
    // The comparison uses the effective unit, not the stored one. With nothing stored
    // GetLengthUnit gives Meters, so setting Meters then writes nothing and emits nothing.
    if (static_cast<int>(unit) == static_cast<int>(GetLengthUnit()) || !m_userSettings)
        return;
    // The value is stored before the signal, so a slot that calls GetLengthUnit already reads the
    // new unit.
    m_userSettings->setValue(SettingsKeys::DefaultLengthUnit, static_cast<int>(unit));
    emit LengthUnitChanged();
}

} // namespace zyl
