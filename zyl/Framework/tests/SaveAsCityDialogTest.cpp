// The save-as dialog: the byte sizes it shows, its checks in their order,
// the list of the folder's models, the folder made only after the user
// confirmed, and a save-as of the command through the dialog, answered by
// zero-delay timers as a user would.
#include "DocumentTestSupport.h"
#include "ModalAnswers.h"

#include "Commands/CitySaveAsCommand.h"
#include "Widgets/Dialogs/SaveAsCityDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using doctest::DocumentTest;
using doctest::ModelContent;

namespace {

// Makes the list refresh and the parameter check callable from the tests. The widgets are found by
// object name, so renaming them in the dialog makes these lookups return null.
class TestDialog : public zyl::SaveAsCityDialog {
public:
    using zyl::SaveAsCityDialog::RefreshCityList;
    using zyl::SaveAsCityDialog::SaveAsCityDialog;
    using zyl::SaveAsCityDialog::ValidateParams;

    QTreeWidget* list() const { return findChild<QTreeWidget*>("treeWidgetCities"); }
    // click() runs the connected code before it returns, so when Save opens a message box this
    // call ends only after that box was answered.
    void save() { findChild<QPushButton*>("okButton")->click(); }
};

// Runs the check as an unprivileged user: in a child process that gave up
// root, when the tests run as root. The check's answer (true: passed).
bool AsUnprivilegedUser(const std::function<bool()>& check)
{
    // Root is not held back by permission bits, so a folder without write permission would still
    // pass the check. Any other user can run it directly.
    if (geteuid() != 0)
        return check();
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group has to change first, because after setuid the process no longer may change it.
        // Exit code 3 keeps a failed switch apart from a failed check.
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(3);
        // _exit ends the child without running exit handlers or flushing the output buffers it
        // copied from the parent. Only the exit code gets back; variables set by the check stay in
        // the child.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    // Only a normal exit with code 0 counts as passed, so a crash, code 1 and code 3 all give
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SaveAsDialogTest : public DocumentTest {
protected:
    // Creates a model file with some content, opens it as a document and returns its city. The
    // result is null when opening fails, so callers assert it before use.
    std::shared_ptr<zyl::ModelCity> openModel(const QString& name = "Source")
    {
        ModelContent content{3, {L"b1"}, {L"b1"}};
        zyl::ZylDocument* document = open(makeModel(name, content));
        return document ? document->City() : nullptr;
    }
};

} // namespace

TEST(SaveAsCityDialogFormat, ByteSizes)
{
    // A unit starts one byte above its bound: 1024 is still shown in bytes, 1025 as 1 KB. The
    // number is cut, not rounded: 5000000000 / 1073741824 is about 4.66 and shows as 4 GB.
    // Negative sizes stay in bytes.
    struct Case {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {-5, "-5 bytes"},
        {1024, "1024 bytes"},
        {1025, "1 KB (1025 bytes)"},
        {1048576, "1024 KB (1048576 bytes)"},
        {1048577, "1 MB (1048577 bytes)"},
        {1073741824, "1024 MB (1073741824 bytes)"},
        {1073741825, "1 GB (1073741825 bytes)"},
        {5000000000LL, "4 GB (5000000000 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zyl::SaveAsCityDialog::FormatByteSize(c.bytes), QString(c.text)) << c.bytes;
}

TEST_F(SaveAsDialogTest, ChecksInTheirOrder)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel();
    ASSERT_TRUE(model);
    // An empty file is enough to take the name, since the check looks for the file and not for a
    // readable model. The second file stands where a folder would be needed.
    QFile taken(m_models + "/Taken.sqlite");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    QFile plainFile(m_models + "/plain.txt");
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    // Several cases break more than one rule, and the message tells which check came first: the
    // model, then the name, then the folder. "a\"b/c" holds two invalid characters, yet only the
    // quote is named.
    struct Case {
        bool withModel;
        const char* name;
        QString location;
        QString message; // empty: passes
    } cases[] = {
        {false, "Copy", m_models, "Please open or create a model first."},
        // No model is checked before the name.
        {false, "   ", m_models, "Please open or create a model first."},
        {true, "   ", m_models, "Please enter a valid model name.\nmodel name is empty"},
        {true, "a:b", m_models, "Please enter a valid model name.\nmodel name contains an invalid character: \":\""},
        {true, "a\"b/c", m_models,
         "Please enter a valid model name.\nmodel name contains an invalid character: \"\"\""},
        // The name is checked before the folder.
        {true, "a|b", m_models + "/plain.txt",
         "Please enter a valid model name.\nmodel name contains an invalid character: \"|\""},
        {true, "Taken", m_models, "A model with the specified name already exists. Please use a different name."},
        {true, "Copy", m_models + "/plain.txt", "Failed to create folder: " + m_models + "/plain.txt"},
        {true, "Copy", m_models + "/plain.txt/sub", "Failed to create folder: " + m_models + "/plain.txt/sub"},
        {true, "Copy", m_models, QString()},
        {true, "Copy", m_models + "/new/deeper", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.location.toStdString());
        TestDialog dialog(c.withModel ? model : nullptr);
        dialog.SetName(c.name);
        dialog.SetLocation(c.location);
        // The preset text shows that a check that passes leaves the caller's message alone.
        QString message = "untouched";
        EXPECT_EQ(dialog.ValidateParams(message), c.message.isEmpty());
        EXPECT_EQ(message, c.message.isEmpty() ? QString("untouched") : c.message);
    }
    // Checking makes nothing.
    EXPECT_FALSE(QFileInfo::exists(m_models + "/new"));
}

TEST_F(SaveAsDialogTest, FoldersThatCannotBeWrittenAreRefused)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel();
    ASSERT_TRUE(model);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // QTemporaryDir creates its folder for the owner only. Without this the unprivileged user
    // could not even reach the locked folder, and the refusal would not come from that folder's
    // own permissions.
    ASSERT_EQ(chmod(scratch.path().toLocal8Bit().constData(), 0755), 0);
    const QString locked = scratch.path() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    // The folder can be listed and entered but not written to. As it exists, it gets the message
    // about writing, while a missing folder below it gets the one about creating.
    ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0555), 0);

    struct Case {
        QString location;
        QString message;
    } cases[] = {
        {locked + "/new/deeper", "Failed to create folder: " + locked + "/new/deeper"},
        {locked, "The location can't be written to: " + locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        TestDialog dialog(model);
        dialog.SetName("Copy");
        dialog.SetLocation(c.location);
        // The message is compared inside the check because a child process has its own copy of it;
        // the answer alone comes back.
        EXPECT_TRUE(AsUnprivilegedUser([&] {
            QString message;
            return !dialog.ValidateParams(message) && message == c.message;
        }));
    }
    EXPECT_FALSE(QFileInfo::exists(locked + "/new"));
    chmod(locked.toLocal8Bit().constData(), 0755);
}

TEST_F(SaveAsDialogTest, TheFolderIsMadeOnlyAfterYes)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel();
    ASSERT_TRUE(model);
    const QString target = m_models + "/later/copies";
    TestDialog dialog(model);
    dialog.SetName("Copy");
    dialog.SetLocation(target);
    QString question;
    {
        // Save, then No: the dialog stays open with nothing made; Cancel.
        fwtest::ModalAnswers answers({[&](QWidget* modal) { static_cast<TestDialog*>(modal)->save(); },
                                      [&](QWidget* modal) {
                                          auto* box = qobject_cast<QMessageBox*>(modal);
                                          ASSERT_NE(box, nullptr);
                                          question = box->windowTitle() + ": " + box->text();
                                          // Yes is the default button, so pressing Return in the
                                          // box confirms.
                                          EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
                                          box->button(QMessageBox::No)->click();
                                      },
                                      [&](QWidget* modal) {
                                          // After No the dialog itself is the active modal window
                                          // again, which shows that it stayed open. Rejecting it
                                          // is what ends exec().
                                          EXPECT_EQ(modal, &dialog);
                                          EXPECT_FALSE(QFileInfo::exists(m_models + "/later"));
                                          dialog.reject();
                                      }});
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        // All three answers were used, so the question really appeared and the dialog came back
        // after it.
        EXPECT_EQ(answers.given(), 3);
    }
    // The expected size is computed from the model's bytes on disk by the same formatter, so the
    // test does not depend on how large the file turns out.
    const QString size = zyl::SaveAsCityDialog::FormatByteSize(model->bytesOnDisk());
    EXPECT_EQ(question, "Save As: Saving this model requires " + size + " of disk space. Would you like to continue?");
    EXPECT_TRUE(size.contains("bytes"));
    EXPECT_FALSE(QFileInfo::exists(m_models + "/later"));

    // Save, then Yes: the folder is made and the dialog accepted.
    fwtest::ModalAnswers answers(
        {[&](QWidget* modal) { static_cast<TestDialog*>(modal)->save(); },
         [&](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); }});
    // The same dialog runs a second time and still has its name and location from before the
    // rejection. Both missing levels, "later" and "copies", are made in one go.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(dialog.Location(), target);
    EXPECT_EQ(dialog.Name(), QString("Copy"));
}

TEST_F(SaveAsDialogTest, AFailedCheckIsShownAndTheDialogStaysOpen)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel();
    ASSERT_TRUE(model);
    TestDialog dialog(model);
    // A name of blanks alone counts as empty.
    dialog.SetName("  ");
    QString warning;
    // The third answer is reached only if the dialog is still open once the warning is closed;
    // without it exec() would not return.
    fwtest::ModalAnswers answers({[&](QWidget*) { dialog.save(); },
                                  [&](QWidget* modal) {
                                      warning = modal->windowTitle() + ": " + static_cast<QMessageBox*>(modal)->text();
                                      static_cast<QMessageBox*>(modal)->accept();
                                  },
                                  [&](QWidget*) { dialog.reject(); }});
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(warning, QString("Save As: Please enter a valid model name.\nmodel name is empty"));

    // Without a model Save closes at once.
    TestDialog none(nullptr);
    fwtest::ModalAnswers close({[&](QWidget*) { none.save(); }});
    // ValidateParams fails for a null model, yet the result here is Accepted. A caller therefore
    // cannot take Accepted as a sign that there was a model to save.
    EXPECT_EQ(none.exec(), QDialog::Accepted);
}

TEST_F(SaveAsDialogTest, TheFoldersModelsAreListed)
{
    const std::shared_ptr<zyl::ModelCity> model = openModel("Source");
    ASSERT_TRUE(model);
    ASSERT_FALSE(makeModel("Second").isEmpty());
    // A file that is no model is left out.
    QFile broken(m_models + "/Broken.sqlite");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a database");
    broken.close();

    TestDialog dialog(model);
    EXPECT_EQ(dialog.Location(), m_models);
    EXPECT_EQ(dialog.Name(), model->GetName());
    dialog.RefreshCityList();
    QTreeWidget* list = dialog.list();
    // "Source" was made first but is listed second, so the rows are not in the order of creation.
    // Column 4 holds the full path of the file.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(4), m_models + "/Second.sqlite");
    EXPECT_EQ(list->topLevelItem(1)->text(4), m_models + "/Source.sqlite");
    EXPECT_EQ(list->headerItem()->text(2), QString("Coordinate System"));
    EXPECT_TRUE(list->topLevelItem(1)->text(3).contains(','));

    // Typing empties the list; a missing folder lists nothing.
    dialog.findChild<QLineEdit*>("lineEditLocation")->setText(m_models + "/missing");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    dialog.RefreshCityList();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_models + "/missing"));
}

TEST_F(SaveAsDialogTest, SaveAsThroughTheDialogCopiesTheModel)
{
    ASSERT_TRUE(openModel("Source"));
    // The command gets its dialog from this registered creator. With dialogs enabled and empty
    // arguments, the name, description and location of the copy come from the dialog.
    zyl::AppServices::Set<zyl::CitySaveAsCommand::DialogCreator>(&zyl::SaveAsCityDialog::Create);
    application->SetUseDialogsEnabled(true);
    const QString target = m_models + "/copies";
    // No row count can be -1, so a dialog that never opened is not mistaken for one with an empty
    // list.
    int listed = -1;
    fwtest::ModalAnswers answers(
        {[&](QWidget* modal) {
             auto* dialog = qobject_cast<zyl::SaveAsCityDialog*>(modal);
             ASSERT_NE(dialog, nullptr);
             // The rows are counted before SetLocation points the dialog to a folder that does not
             // exist yet.
             listed = dialog->findChild<QTreeWidget*>("treeWidgetCities")->topLevelItemCount();
             dialog->SetName("Copied");
             dialog->SetDescription("Made through the dialog");
             dialog->SetLocation(target);
             dialog->findChild<QPushButton*>("okButton")->click();
         },
         [&](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); }});
    EXPECT_TRUE(
        application->ExecuteCommand(QLatin1String(zyl::CitySaveAsCommand::CommandName), zyl::CommandArguments()));
    EXPECT_EQ(answers.given(), 2);
    // The dialog opened over the source's folder and listed its model.
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(QFileInfo::exists(target + "/Copied.sqlite"));
    // After the command the copy is the active document, not the source it was made from.
    ASSERT_NE(application->ActiveDocument(), nullptr);
    EXPECT_EQ(application->ActiveDocument()->Name(), QString("Copied"));
    EXPECT_EQ(application->ActiveDocument()->Description(), QString("Made through the dialog"));
}
