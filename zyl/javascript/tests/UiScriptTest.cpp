// The script global "ui": a form loaded from a fixture form file, a missing
// form, and the message boxes answered, when the dialog runner announces
// them, by a press of a button (or Escape) in the box the script opened.

#include "JsTestSupport.h"

#include "Utils/DialogRunner.h"

#include "Ui.h"

#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include <functional>
#include <memory>

namespace jstest {
namespace {

class UiScript : public EngineTest {
protected:
    QString eval(const QString& script) { return run(script).toString(); }

    // Once the next message box is open (announced by the program's dialog
    // runner, the one place tests answer dialogs): its buttons' texts and
    // title are recorded and it is answered by press.
    void answerNextBox(std::function<void(QMessageBox*)> press)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened,
                                       [this, press, connection](QObject* opened) {
                                           auto* box = qobject_cast<QMessageBox*>(opened);
                                           if (!box)
                                               return;
                                           QObject::disconnect(*connection);
                                           seenTitle = box->windowTitle();
                                           seenText = box->text();
                                           seenButtons = box->standardButtons();
                                           press(box);
                                       });
    }
    static void Click(QMessageBox* box, QMessageBox::StandardButton b) { box->button(b)->click(); }
    static void Escape(QMessageBox* box)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &key);
    }

    QString seenTitle;
    QString seenText;
    QMessageBox::StandardButtons seenButtons;
};

TEST_F(UiScript, LoadsAFormAndNothingForAMissingFile)
{
    const QString form = QString::fromStdString(plenvia_test::TestData()) + QStringLiteral("/data/form.ui");
    // Without a main window the form has no parent: "ui" deletes it at the
    // engine's end; a script cannot.
    EXPECT_EQ(eval(QStringLiteral("var f = ui.LoadForm('%1');"
                                  "var r = [f.windowTitle, f.findChild('nameEdit').text, f.nameEdit.text, f.visible];"
                                  "try { f.deleteLater(); } catch (e) { r.push(String(e)); } r.join('|')")
                       .arg(form)),
              QStringLiteral("Script Form|Plenvia|Plenvia|false|Error: QDialog.deleteLater is Qt's own and cannot be "
                             "called from scripts"));
    EXPECT_EQ(eval(QStringLiteral("ui.LoadForm('%1/none.ui') === null").arg(folder())), QStringLiteral("true"));
    // A file that is no form.
    const QString junk = writeFile(QStringLiteral("junk.ui"), QStringLiteral("not a form"));
    EXPECT_EQ(eval(QStringLiteral("ui.LoadForm('%1') === null").arg(junk)), QStringLiteral("true"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

struct BoxCase {
    const char* call;
    std::function<void(QMessageBox*)> press;
    QMessageBox::StandardButtons buttons;
    const char* result;
};

TEST_F(UiScript, MessageBoxesAnswerTheButtonThatClosedThem)
{
    const auto ok = [](QMessageBox* b) { Click(b, QMessageBox::Ok); };
    const BoxCase cases[] = {
        {"ui.Critical('T', 'boom')", ok, QMessageBox::Ok, "1024"},
        {"ui.Information('T', 'boom')", ok, QMessageBox::Ok, "1024"},
        {"ui.Warning('T', 'boom')", ok, QMessageBox::Ok, "1024"},
        {"ui.Warning('T', 'boom')", &Escape, QMessageBox::Ok, "1024"},
        {"ui.Question('T', 'boom')", [](QMessageBox* b) { Click(b, QMessageBox::Yes); },
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, "16384"},
        {"ui.Question('T', 'boom')", [](QMessageBox* b) { Click(b, QMessageBox::No); },
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, "65536"},
        {"ui.Question('T', 'boom')", &Escape, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, "4194304"},
    };
    for (const BoxCase& c : cases) {
        answerNextBox(c.press);
        EXPECT_EQ(eval(QStringLiteral("Number(%1)").arg(QString::fromUtf8(c.call))), QString::fromUtf8(c.result))
            << c.call;
        EXPECT_EQ(seenTitle, QStringLiteral("T"));
        EXPECT_EQ(seenText, QStringLiteral("boom"));
        EXPECT_EQ(seenButtons, c.buttons) << c.call;
    }
    EXPECT_EQ(eval(QStringLiteral("vlmr.Enums.Cancel")), QStringLiteral("4194304"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

// Once the next file dialog is open: its caption, start folder and
// folder-only option are recorded and it is cancelled. (What a user picks is
// the dialog's own business; an accepted selection depends on the dialog's
// folder listing, which loads in the background.)
struct DialogSeen {
    QString caption;
    QString folder;
    bool dirsOnly = false;
    bool seen = false;
};

void CancelNextDialog(DialogSeen* seen)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened,
                                   [seen, connection](QObject* opened) {
                                       auto* dialog = qobject_cast<QFileDialog*>(opened);
                                       if (!dialog)
                                           return;
                                       QObject::disconnect(*connection);
                                       seen->seen = true;
                                       seen->caption = dialog->windowTitle();
                                       seen->folder = dialog->directory().absolutePath();
                                       seen->dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
                                       dialog->reject();
                                   });
}

TEST_F(UiScript, CancelledFileDialogsAnswerNothing)
{
    writeFile(QStringLiteral("pick/a.txt"), QStringLiteral("a"));
    const QString pick = folder() + QStringLiteral("/pick");
    struct DialogCase {
        QString call;
        QString caption;
        bool dirsOnly;
    };
    const DialogCase cases[] = {
        {QStringLiteral("ui.GetOpenFileName('Open', '%1', 'Text (*.txt)') === ''").arg(pick), QStringLiteral("Open"),
         false},
        {QStringLiteral("ui.GetOpenFileNames('Many', '%1').length === 0").arg(pick), QStringLiteral("Many"), false},
        {QStringLiteral("ui.GetSaveFileName('Save', '%1') === ''").arg(pick), QStringLiteral("Save"), false},
        {QStringLiteral("ui.GetExistingFolderName('Folder', '%1') === ''").arg(pick), QStringLiteral("Folder"), true},
    };
    for (const DialogCase& c : cases) {
        DialogSeen seen;
        CancelNextDialog(&seen);
        EXPECT_EQ(eval(c.call), QStringLiteral("true")) << c.call.toStdString();
        EXPECT_TRUE(seen.seen) << c.call.toStdString();
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.folder, pick);
        EXPECT_EQ(seen.dirsOnly, c.dirsOnly) << c.call.toStdString();
    }
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace jstest
