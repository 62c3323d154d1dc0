/*
 * Makes sure a folder exists on disk before its path goes into a settings store, and leaves the
 * store alone when it already holds that text.
 */
#include "Utils/FolderSetting.h"

#include "Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

namespace zyl {

bool CreatePathAndSetValue(QSettings& store, const QString& key, const QString& path)
{
    // An existing folder passes, because mkpath reports success for it; an empty path fails before
    // the disk is touched.
    if (path.isEmpty() || !QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        ZYL_LOG_DEBUG(L"Failed to create path: " << QFileInfo(path).absoluteFilePath().toStdWString());
        return false;
    }
    if (store.value(key, QString()).toString() != path) {
        store.setValue(key, path);
        ZYL_LOG_INFO(L"[user registry settings change] key: '" << key.toStdWString() << L"' value: '"
                                                               << path.toStdWString() << L"'");
    }
    return true;
}

} // namespace zyl
