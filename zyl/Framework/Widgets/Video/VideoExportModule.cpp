#include "Widgets/Video/VideoExportModule.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "GrafoView.h"
#include "Log.h"
#include "Widgets/Video/VideoDialogRunner.h"
#include "ZylApplication.h"

namespace zyl {

namespace {

QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

const VideoExportModule::Entry*& Found()
{
    static const VideoExportModule::Entry* entry = nullptr;
    return entry;
}

// An object of this library: dladdr names the file it was loaded from.
const char kInThisLibrary = 0;

QString VideoTr(const char* text)
{
    return QCoreApplication::translate("zyl::VideoExportController", text);
}

void Unavailable(GrafoView* view, const QString& reason)
{
    const QString text = VideoTr("The video export is not available: %1").arg(reason);
    ZYL_LOG_ERROR(L"Video export: " << text.toStdWString());
    ZylApplication* app = ZylApplication::Instance();
    if (app && !app->IsUseDialogsEnabled())
        return;
    QMessageBox box(QMessageBox::Critical, VideoTr("Error"), text, QMessageBox::Ok, view);
    VideoDialogRunner::Exec(box);
}

} // namespace

QString VideoExportModule::FrameworkFolder()
{
    Dl_info info{};
    if (!dladdr(&kInThisLibrary, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

const VideoExportModule::Entry* VideoExportModule::Load(const QString& folder, QString* error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    auto fail = [&](const QString& reason) -> const Entry* {
        if (error)
            *error = reason;
        return nullptr;
    };
    // Every symbol now: a module of another build fails here, not in the
    // middle of an export.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // The loader's reason, without the path it begins with.
        QString reason = QString::fromLocal8Bit(dlerror());
        if (reason.startsWith(path + QLatin1String(": ")))
            reason.remove(0, path.size() + 2);
        return fail(VideoTr("the library %1 cannot be loaded (%2).").arg(path, reason));
    }
    dlerror();
    using EntryFunction = const Entry* (*)();
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(module, kEntryName));
    const Entry* found = entry ? entry() : nullptr;
    if (!found || found->version != kVersion || !found->exportVideo || !found->exportVideoUncompressed) {
        dlclose(module);
        return fail(VideoTr("the library %1 is not the video export of this program.").arg(path));
    }
    // The module stays loaded: its classes live as long as the process.
    return found;
}

const VideoExportModule::Entry* VideoExportModule::Get(QString* error)
{
    if (!Found()) {
        const QString folder = ChosenFolder().isEmpty() ? FrameworkFolder() : ChosenFolder();
        Found() = Load(folder, error);
    }
    return Found();
}

void VideoExportModule::SetFolder(const QString& folder)
{
    ChosenFolder() = folder;
    Found() = nullptr;
}

void VideoExportModule::ExportVideo(GrafoView* view, Navora::Sequence* sequence)
{
    QString error;
    if (const Entry* entry = Get(&error))
        entry->exportVideo(view, sequence);
    else
        Unavailable(view, error);
}

bool VideoExportModule::ExportVideoUncompressed(GrafoView* view, Navora::Sequence* sequence, int width, int height,
                                                double frameRate, const QString& fileName)
{
    QString error;
    if (const Entry* entry = Get(&error))
        return entry->exportVideoUncompressed(view, sequence, width, height, frameRate, fileName);
    Unavailable(view, error);
    return false;
}

} // namespace zyl
