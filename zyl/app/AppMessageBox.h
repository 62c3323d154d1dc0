#pragma once

#include "AppServices.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace zyl {

// The message boxes of the program's dialogs, in one place: each call is a
// modal box parented to the dialog, run by the program's dialog runner
// (zyl::DialogRunner: announced, and without a user answered with the
// default button, the text going to the log). A test sets the entry Hook
// of AppServices, which answers in place of the user.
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
    struct Hook : AppService<QMessageBox::StandardButton(const Request& request)> {};

    static QMessageBox::StandardButton Ask(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The same with a detailed text (an empty one shows none), the text
    // shown as plain text (names of the user's data are never markup).
    static QMessageBox::StandardButton
    AskWithDetails(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                   const QString& details, QMessageBox::StandardButtons buttons,
                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // An information box with a single "Close" button.
    static void Inform(QWidget* parent, const QString& title, const QString& text);
};

} // namespace zyl
