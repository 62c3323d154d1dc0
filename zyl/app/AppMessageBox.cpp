#include "AppMessageBox.h"

#include "AtelioMainWindow.h"
#include "Log.h"
#include "ZylApplication.h"

#include <QAbstractButton>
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

// Runs the box through the program's dialog runner, which announces it to a
// script or test that answers the program's dialogs. A box closed without
// a button (rejected by a script, or not shown) gets the default answer.
QMessageBox::StandardButton Run(QMessageBox& box, QMessageBox::StandardButton defaultButton)
{
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    plenvia::AtelioMainWindow::ExecProgramDialog(box);
    QAbstractButton* clicked = box.clickedButton();
    const QMessageBox::StandardButton answer = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    return answer != QMessageBox::NoButton ? answer : defaultButton;
}

} // namespace

QMessageBox::StandardButton AppMessageBox::Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    if (hook)
        return hook(Request{icon, parent, title, text, buttons, defaultButton});
    if (!CanAsk() && !plenvia::AtelioMainWindow::ProgramDialogsAnswered()) {
        ZYL_LOG_INFO((title + QStringLiteral(": ") + text).toStdWString());
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    return Run(box, defaultButton);
}

QMessageBox::StandardButton AppMessageBox::AskWithDetails(QMessageBox::Icon icon, QWidget* parent,
                                                          const QString& title, const QString& text,
                                                          const QString& details,
                                                          QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton)
{
    if (hook)
        return hook(Request{icon, parent, title, text, buttons, defaultButton, details});
    if (!CanAsk() && !plenvia::AtelioMainWindow::ProgramDialogsAnswered()) {
        ZYL_LOG_INFO((title + QStringLiteral(": ") + text + QLatin1Char('\n') + details).toStdWString());
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    return Run(box, defaultButton);
}

void AppMessageBox::Inform(QWidget* parent, const QString& title, const QString& text)
{
    Ask(QMessageBox::Information, parent, title, text, QMessageBox::Close, QMessageBox::Close);
}

} // namespace zyl
