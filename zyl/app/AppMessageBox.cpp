#include "AppMessageBox.h"

#include "Log.h"
#include "ZylApplication.h"

#include <QGuiApplication>

namespace zyl {

AppMessageBox::Hook AppMessageBox::hook;

namespace {

// Whether a user can answer: dialogs are enabled and the platform shows
// windows to someone.
bool CanAsk()
{
    const ZylApplication* app = ZylApplication::Instance();
    if (app && !app->IsUseDialogsEnabled())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

QMessageBox::StandardButton AppMessageBox::Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    if (hook)
        return hook(Request{icon, parent, title, text, buttons, defaultButton});
    if (!CanAsk()) {
        ZYL_LOG_INFO((title + QStringLiteral(": ") + text).toStdWString());
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton AppMessageBox::AskWithDetails(QMessageBox::Icon icon, QWidget* parent,
                                                          const QString& title, const QString& text,
                                                          const QString& details,
                                                          QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton)
{
    if (hook)
        return hook(Request{icon, parent, title, text, buttons, defaultButton, details});
    if (!CanAsk()) {
        ZYL_LOG_INFO((title + QStringLiteral(": ") + text + QLatin1Char('\n') + details).toStdWString());
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void AppMessageBox::Inform(QWidget* parent, const QString& title, const QString& text)
{
    Ask(QMessageBox::Information, parent, title, text, QMessageBox::Close, QMessageBox::Close);
}

} // namespace zyl
