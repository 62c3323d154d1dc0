/*
 * Locates the folder of the framework's own library and opens further libraries with dlopen,
 * handing back the address of one named symbol. Load reports a failure as null plus an optional
 * text, and gives out no library handle, so callers hold nothing to close.
 */
#include "Utils/FrameworkModule.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zyl {

namespace {

// An object of this library: dladdr names the file it was loaded from.
const char kInFrameworkLibrary = 0;

QString ModuleTr(const char* text)
{
    return QCoreApplication::translate("zyl::FrameworkModule", text);
}

} // namespace

QString FrameworkModule::FrameworkFolder()
{
    Dl_info info{};
    if (!dladdr(&kInFrameworkLibrary, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void* FrameworkModule::Load(const QString& folder, const char* fileName, const char* entryName, const QString& what,
                            QString* error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(fileName));
    auto fail = [&](const QString& reason) -> void* {
        if (error)
            *error = reason;
        return nullptr;
    };
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // The loader's reason, without the path it begins with.
        QString reason = QString::fromLocal8Bit(dlerror());
        // The 2 counts the colon and the space after the path; the message below names the path
        // itself, which would otherwise appear twice.
        if (reason.startsWith(path + QLatin1String(": ")))
            reason.remove(0, path.size() + 2);
        return fail(ModuleTr("the library %1 cannot be loaded (%2).").arg(path, reason));
    }
    dlerror();
    void* entry = dlsym(module, entryName);
    if (!entry) {
        // Only a library without the entry is closed again. On success the handle is dropped
        // without dlclose, which keeps the returned address valid.
        dlclose(module);
        return fail(ModuleTr("the library %1 is not %2 of this program.").arg(path, what));
    }
    return entry;
}

} // namespace zyl
