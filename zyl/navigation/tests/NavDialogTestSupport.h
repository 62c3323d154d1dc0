#pragma once

// Drives the navigation host's modal menus and dialogs from tests: a timer
// waits for the popup or dialog that the code under test opens with exec()
// and answers it as a user would, so the nested event loop returns.

#include "GuiTestApp.h"
#include "Helmring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace navhosttest {

// A wheel that only records which of its wheels it was asked to show.
class RecordingWheel : public Navora::Helmring {
public:
    void ShowWheel(unsigned index, int, int) override
    {
        shown.push_back(index);
        active = index;
    }
    unsigned GetActiveWheelIndex() override { return active; }
    unsigned active = Navora::HelmringNone;
    std::vector<unsigned> shown;
};

// The first member of a fixture whose members are widgets: the application
// exists before they are made.
struct GuiAppFirst {
    GuiAppFirst() { EnsureGuiApp(); }
};

// The entry with this text directly in the menu (not in its submenus).
inline QAction* FindAction(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The entries' texts, separators as "-".
inline QStringList EntryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Polls every 10 ms until found() answers true (it acted), for at most
// 5 seconds; then it closes whatever popup or modal window is open, so a
// failing test ends instead of hanging, and reports the failure.
inline void WhenReady(std::function<bool()> found, const char* what)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, found, what]() {
        if (found()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "nothing to answer: " << what;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start();
}

// Once a popup menu is open, chooses the entry with this text as the
// keyboard would (it becomes the result of exec); an empty text closes the
// menu without a choice.
inline void ChooseFromNextMenu(const QString& text)
{
    WhenReady(
        [text]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            if (text.isEmpty()) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(menu, &escape);
                return true;
            }
            QAction* action = FindAction(menu, text);
            if (!action) {
                ADD_FAILURE() << "no entry " << text.toStdString() << " in "
                              << EntryTexts(menu).join('|').toStdString();
                menu->close();
                return true;
            }
            menu->setActiveAction(action);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
            return true;
        },
        "menu");
}

// Once a modal dialog of type T is open, runs act on it (act closes it).
template <typename T>
void WhenDialogOpens(std::function<void(T*)> act)
{
    WhenReady(
        [act]() {
            T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            act(dialog);
            return true;
        },
        "dialog");
}

} // namespace navhosttest
