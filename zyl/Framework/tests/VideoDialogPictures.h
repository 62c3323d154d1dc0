#pragma once

// With PLENVIA_VIDEO_SHOTS set to a folder, the video export's dialog tests
// leave the pictures of the dialogs they show there (for a look at the
// forms; run under Xvfb with QT_QPA_PLATFORM=xcb to see them as a window
// system draws them).

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QString>

namespace fwtest {

inline void VideoDialogPicture(QDialog& dialog, const QString& name)
{
    const QString folder = qEnvironmentVariable("PLENVIA_VIDEO_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.grab().save(folder + "/" + name + ".png");
}

} // namespace fwtest
