/*
 * Forwards the two video export calls to function pointers taken from a library that is loaded on
 * demand. Both calls ask Get for the entry; Get answers the remembered one or has Load open the
 * library, call its entry function and check the result. When no entry comes back, the call ends
 * in Unavailable, which reports the reason. The chosen folder and the found entry are process-wide
 * statics without a lock.
 */
#include "Widgets/Video/VideoExportModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "GrafoView.h"
#include "Log.h"
#include "Utils/FrameworkModule.h"
#include "Widgets/Video/VideoDialogRunner.h"
#include "ZylApplication.h"

namespace zyl {

namespace {

QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

// Answers a reference to the pointer itself, so that Get can fill it and SetFolder can clear it.
const VideoExportModule::Entry*& Found()
{
    static const VideoExportModule::Entry* entry = nullptr;
    return entry;
}

QString VideoTr(const char* text)
{
    return QCoreApplication::translate("zyl::VideoExportController", text);
}

void Unavailable(GrafoView* view, const QString& reason)
{
    const QString text = VideoTr("The video export is not available: %1").arg(reason);
    ZYL_LOG_ERROR(L"Video export: " << text.toStdWString());
    ZylApplication* app = ZylApplication::Instance();
    // The box is left out only when an application exists and has dialogs switched off; without an
    // instance it is still shown.
    if (app && !app->IsUseDialogsEnabled())
        return;
    QMessageBox box(QMessageBox::Critical, VideoTr("Error"), text, QMessageBox::Ok, view);
    VideoDialogRunner::Exec(box);
}

} // namespace

QString VideoExportModule::FrameworkFolder()
{
    return FrameworkModule::FrameworkFolder();
}

const VideoExportModule::Entry* VideoExportModule::Load(const QString& folder, QString* error)
{
    using EntryFunction = const Entry* (*)();
    const auto entry = reinterpret_cast<EntryFunction>(
        FrameworkModule::Load(folder, kFileName, kEntryName, VideoTr("the video export"), error));
    const Entry* found = entry ? entry() : nullptr;
    // A null entry function skips this check, so the loader's reason in error is not overwritten.
    // The version is compared before the function pointers are read, since another version may lay
    // out Entry differently.
    if (entry && (!found || found->version != kVersion || !found->exportVideo || !found->exportVideoUncompressed)) {
        if (error)
            *error = VideoTr("the library %1 is not the video export of this program.")
                         .arg(QDir(folder).filePath(QString::fromLatin1(kFileName)));
        return nullptr;
    }
    return found;
}

const VideoExportModule::Entry* VideoExportModule::Get(QString* error)
{
    if (!Found()) {
        const QString folder = ChosenFolder().isEmpty() ? FrameworkFolder() : ChosenFolder();
        // A failed load stores null, so the next call tries again.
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
