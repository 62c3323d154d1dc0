#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace zyl {

// The message boxes of the program's dialogs, in one place: each call is a
// modal box parented to the dialog, run through the program's dialog runner
// (AtelioMainWindow::ExecProgramDialog, which announces it with
// DialogOpened, so that a script can answer it). A test installs a hook
// that answers in place of the user; without a hook, when dialogs are
// disabled or no screen is looked at and no script listens, the default
// button is the answer, and the text goes to the log.
//
// GUI thread only.
struct AppMessageBox {
    struct Request {
        QMessageBox::Icon icon;
        QWidget* parent;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        // The box's detailed text (behind its "Show Details..." button).
        QString details = QString();
    };
    using Hook = std::function<QMessageBox::StandardButton(const Request&)>;
    static Hook hook;

    static QMessageBox::StandardButton Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The same with a detailed text (an empty one shows none), the text
    // shown as plain text (names of the user's data are never markup).
    static QMessageBox::StandardButton AskWithDetails(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                                      const QString& text, const QString& details,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // An information box with a single "Close" button.
    static void Inform(QWidget* parent, const QString& title, const QString& text);
};

} // namespace zyl
