/*
 * Turns model names into the paths of a database file and a resource folder inside one folder, and
 * lists, summarises and deletes models there. The folder text is the only state, so each call
 * looks at the disk afresh. Deletion builds both paths from the name after a stricter check than
 * cityPath makes, while cityInfo is static and takes a full path, such as one that
 * availableCityPaths returned.
 */
#include "Model/CityDirectory.h"

#include "Model/ModelCity.h"

#include "City.h"
#include "CityDatabase.h"
#include "File.h"
#include "Log.h"
#include "wexception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace zyl {

CityDirectory::CityDirectory(const QString& folder) : m_folder(folder)
{
    if (File::HasInvalidPathChars(folder.toStdWString(), false)) {
        ZYL_LOG_WARN(L"Model directory contains invalid characters");
        m_folder.clear();
    }
}

CityDirectory::~CityDirectory() = default;

bool CityDirectory::checkAndCreateCityDir() const
{
    if (m_folder.isEmpty())
        return false;
    const std::wstring folder = m_folder.toStdWString();
    if (File::Exists(folder))
        return true;
    return File::MakePath(folder);
}

QString CityDirectory::cityPath(const QString& name) const
{
    QString error;
    if (!ModelCity::ValidateCityName(name, error))
        return QString();
    QString file = name;
    // "Harbour" becomes "Harbour.sqlite", while "Harbour.SQLITE" stays as it is.
    if (!file.endsWith(QLatin1String(DatabaseExtension), Qt::CaseInsensitive))
        file += QLatin1String(DatabaseExtension);
    return QFileInfo(QDir(m_folder), file).absoluteFilePath();
}

QString CityDirectory::resourceFolder(const QString& name) const
{
    return QFileInfo(QDir(m_folder), name + QLatin1String(ResourceSuffix)).absoluteFilePath();
}

bool CityDirectory::cityInfo(CityInfo& info, const QString& path)
{
    // A missing path or a folder ends here, before the database layer is asked to open anything.
    if (!QFileInfo(path).isFile())
        return false;
    try {
        auto db = std::make_shared<Database>();
        std::wstring error;
        if (!db->Open(path.toStdWString(), false, &error))
            return false;
        City city(db);
        if (!city.read())
            return false;
        // info is first written here, so when opening or reading returns false the caller's values
        // are unchanged.
        info.name = QString::fromStdWString(city.getName());
        info.description = QString::fromStdWString(city.getDescription());
        info.extent = city.getExtent();
        info.coordinateSystem = QString::fromStdWString(city.getCoordSysWkt());
        // The file name is appended directly, so this relies on FilesPath() ending with a
        // separator.
        const QString thumbnail = QString::fromStdWString(db->FilesPath()) + QLatin1String(ThumbnailFileName);
        info.thumbnailPath = QFileInfo(thumbnail).isFile() ? thumbnail : QString();
        return true;
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"Model summary of " << path.toStdWString() << L" cannot be read: " << ExceptionMessage(e));
        return false;
    }
}

QStringList CityDirectory::availableCityPaths(const QString&) const
{
    QStringList paths;
    // No type filter is given, so a folder whose name has this ending is listed too; cityInfo
    // returns false for it.
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList(QStringList{QStringLiteral("*") + QLatin1String(DatabaseExtension)});
    for (const QFileInfo& entry : entries)
        paths.append(entry.absoluteFilePath());
    return paths;
}

namespace {

// A name that names one model of this folder and nothing else: no path
// separator, no "." or "..", nothing that a model name may not hold.
bool IsPlainModelName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // ".." is refused anywhere in the name, so "a..b" is turned down as well as "../b".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return false;
    // Control characters are refused: a line feed (0x0A) fails, a space (0x20) passes.
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return false;
    QString error;
    return ModelCity::ValidateCityName(name, error);
}

} // namespace

bool CityDirectory::deleteCity(const QString& name) const
{
    // resourceFolder takes a name unchecked, so this test has to come before the paths are built:
    // the recursive deletion at the end must stay inside this folder.
    if (!IsPlainModelName(name)) {
        ZYL_LOG_WARN(L"Model name refused for deletion: " << name.toStdWString());
        return false;
    }
    const QString database = cityPath(name);
    const QString folder = resourceFolder(name);
    if (database.isEmpty())
        return false;
    const QFileInfo file(database);
    // A missing database file is no failure. When an earlier call removed it but stopped at the
    // resource folder, a second call carries on from there.
    if (file.exists()) {
        if (!file.isReadable() || !file.isWritable())
            return false;
        if (!QFile::remove(database))
            return false;
    }
    const QFileInfo dir(folder);
    // A resource folder that is a link to somewhere else: the link goes,
    // what it points to stays.
    if (dir.isSymLink())
        return QFile::remove(folder);
    if (!dir.exists())
        return true;
    if (!dir.isReadable() || !dir.isWritable())
        return false;
    return File::DeleteFolder(folder.toStdWString(), true);
}

} // namespace zyl
