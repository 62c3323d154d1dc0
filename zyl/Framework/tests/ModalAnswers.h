#pragma once

// Answers the modal dialogs that a test's code opens, as a user would: each
// function receives the next modal widget once it is shown. A dialog is
// answered when the program's dialog runner announces it (from the event
// loop that the dialog runs), any other modal widget from a zero-delay timer
// of that loop. While answers are left the queue plays the user for the
// runner (a dialog left open by one answer waits for the next); once they
// are given, a dialog nobody expected gets its default answer.

#include "Utils/DialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace fwtest {

using ModalAnswer = std::function<void(QWidget*)>;

// The answer to a message box: notes "<title>: <text>" in shown and clicks
// its OK (the test fails when the modal widget is no message box).
inline ModalAnswer NoteAndOk(QString& shown)
{
    return [&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "a message box was expected";
            modal->close();
            return;
        }
        shown = box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
    };
}

// Pending answers are dropped when the queue object is destroyed. A
// dialog still waiting for an answer after 30 s is rejected, so that a test
// whose answers do not fit fails instead of hanging.
class ModalAnswers {
public:
    explicit ModalAnswers(std::vector<ModalAnswer> answers) : m_state(std::make_shared<State>())
    {
        m_state->queue = std::move(answers);
        m_state->clock.start();
        if (zyl::DialogRunner* runner = zyl::DialogRunner::Instance()) {
            const std::weak_ptr<State> weak = m_state;
            m_state->announced = QObject::connect(runner, &zyl::DialogRunner::DialogOpened, [weak](QObject* opened) {
                if (const std::shared_ptr<State> state = weak.lock())
                    Answer(state, qobject_cast<QWidget*>(opened));
            });
        }
        Schedule(m_state);
    }
    ~ModalAnswers()
    {
        m_state->queue.clear();
        m_state->user.reset();
        QObject::disconnect(m_state->announced);
    }
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // How many answers were given.
    int given() const { return m_state->given; }
    bool done() const { return m_state->queue.empty(); }

private:
    struct State {
        std::vector<ModalAnswer> queue;
        // A guarded pointer: a dialog made after the last one was
        // deleted may have its address, and is a new one all the same.
        QPointer<QWidget> last;
        int given = 0;
        QElapsedTimer clock;
        QMetaObject::Connection announced;
        std::unique_ptr<zyl::DialogRunner::Answerer> user = std::make_unique<zyl::DialogRunner::Answerer>();
    };
    // Answers modal with the next answer unless it was answered already.
    static void Answer(const std::shared_ptr<State>& state, QWidget* modal)
    {
        if (state->queue.empty())
            return;
        // A new modal widget (not the one answered last, which may still be
        // closing; once it was seen closed, showing it again asks again).
        if (state->last && !state->last->isVisible())
            state->last = nullptr;
        if (!modal || modal == state->last || !modal->isVisible())
            return;
        ModalAnswer answer = state->queue.front();
        state->queue.erase(state->queue.begin());
        state->last = modal;
        ++state->given;
        answer(modal);
        if (state->queue.empty())
            state->user.reset();
    }
    static void Schedule(const std::shared_ptr<State>& state)
    {
        QTimer::singleShot(0, [state] {
            if (state->queue.empty())
                return;
            QWidget* modal = QApplication::activeModalWidget();
            // The next look is scheduled first: an answer may open a modal
            // dialog of its own, whose loop runs inside the answer.
            Schedule(state);
            if (state->clock.elapsed() > 30000) {
                state->queue.clear();
                state->user.reset();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
            Answer(state, modal);
        });
    }
    std::shared_ptr<State> m_state;
};

} // namespace fwtest
