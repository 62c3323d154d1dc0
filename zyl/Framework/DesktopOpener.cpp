#include "DesktopOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace zyl {

namespace {

// Why Qt started nothing for the address. On Linux it starts the first it
// finds of xdg-open, the browser of $DEFAULT_BROWSER or $BROWSER, and a few
// browsers by name.
QString NoOpenerCause()
{
    const bool named = !qEnvironmentVariableIsEmpty("DEFAULT_BROWSER") || !qEnvironmentVariableIsEmpty("BROWSER");
    bool found = named;
    for (const char* program : {"xdg-open", "google-chrome", "firefox", "mozilla", "opera"})
        found = found || !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
    if (found)
        return QStringLiteral("the desktop's program that opens addresses could not be started");
    return QStringLiteral("no program opens addresses on this system: xdg-open is not installed (the package "
                          "xdg-utils has it) and $BROWSER names no browser");
}

} // namespace

bool OpenWithDesktop(const QUrl& url, QString* why)
{
    QString cause;
    if (url.isEmpty() || !url.isValid())
        cause = QStringLiteral("\"%1\" is no address").arg(url.toString());
    else if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        cause = QStringLiteral("no such file: %1").arg(url.toLocalFile());
    else if (QDesktopServices::openUrl(url))
        return true;
    else
        cause = NoOpenerCause();
    if (why)
        *why = cause;
    return false;
}

} // namespace zyl
