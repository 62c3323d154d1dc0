// The bookmark import gesture of framework-demo (apart from the document
// demo, whose headers name another helper of the same name as the file type
// registry).

#include "BookmarksDemo.h"
#include "Utils/DialogRunner.h"

#include "VEXA2BookmarksDialog.h"
#include "Widgets/ExpressionLineEdit.h"
#include "ZylDocument.h"
#include "ZylNavoraManager.h"
#include "ZylView.h"
#include "ui_VEXA2BookmarksDialog.h"

#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

// Works only when the view has a navora manager, a storyboard and a story; otherwise one line is
// printed and no dialog is opened.
void BookmarksGesture(zyl::ZylView& view, zyl::ZylDocument& document, const QString& file, const QString& shot)
{
    zyl::ZylNavoraManager* navora = view.navoraManager();
    Navora::Storyboard* board = navora ? navora->getStoryBoard() : nullptr;
    Navora::Story* story = board ? board->GetStory() : nullptr;
    if (!story) {
        std::printf("%-28s no storyboard\n", "Bookmarks:");
        return;
    }
    // The count taken here decides the report at the end: an unchanged count means no sequence was
    // added, a changed one makes the last sequence the one printed.
    const size_t before = story->GetSequenceCount();
    // The function captures the pointer that holds it, so it can queue itself again. That cycle
    // keeps it alive until the import has returned and the function is set to null.
    auto poll = std::make_shared<std::function<void()>>();
    // Remembers the modal window answered last, so a dialog still open at the next look, 20 ms
    // later, is not answered twice. The QPointer turns null when the widget is deleted.
    auto answered = std::make_shared<QPointer<QWidget>>();
    *poll = [poll, answered, shot] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != answered->data() && modal->isVisible()) {
            *answered = modal;
            if (auto* dialog = qobject_cast<zyl::VEXA2BookmarksDialog*>(modal)) {
                zyl::ExpressionLineEdit* name = dialog->form().exprEditName;
                // findText gives -1 when the file has no such column; the dialog's own entry then
                // stays.
                if (name->findText(QStringLiteral("name")) >= 0)
                    name->setEditText(QStringLiteral("name"));
                if (!shot.isEmpty() && !dialog->grab().save(shot, "PNG"))
                    std::fprintf(stderr, "The dialog could not be drawn into %s.\n", shot.toUtf8().constData());
                dialog->form().buttonBox_2->button(QDialogButtonBox::Ok)->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                std::printf("%-28s %s\n", "Message:", box->text().toUtf8().constData());
                QAbstractButton* go = nullptr;
                // The ampersand marks a mnemonic and is removed before the comparison, so
                // "&Continue" matches. Without such a button the box is just accepted.
                for (QAbstractButton* button : box->buttons())
                    if (button->text().remove(QLatin1Char('&')) == QLatin1String("Continue"))
                        go = button;
                if (go)
                    go->click();
                else
                    box->accept();
            }
        }
        // A shot still queued when the gesture ends finds the function empty and does nothing.
        QTimer::singleShot(20, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    {
        // The timers play the user: the dialogs wait for them.
        const zyl::DialogRunner::Answerer user;
        zyl::VEXA2BookmarksDialog::ImportBookmarkShapefile(&view, &document, file);
    }
    *poll = nullptr;
    if (story->GetSequenceCount() == before) {
        std::printf("%-28s no sequence\n", "Bookmarks:");
        return;
    }
    const Navora::Sequence* sequence = story->GetSequence(story->GetSequenceCount() - 1);
    std::printf("%-28s sequence %s, %s, %zu key frames\n",
                "Bookmarks:", QString::fromStdWString(sequence->name).toUtf8().constData(),
                sequence->type == Navora::Sequence::CameraPathType ? "camera path" : "shots", sequence->GetShotCount());
}
