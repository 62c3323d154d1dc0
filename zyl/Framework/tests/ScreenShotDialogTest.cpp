// The camera snapshot dialog without a view: the proposed file names, the
// linked width and height, the checks of Save (answered by zero-delay
// timers as a user would) and the size choice kept for the next dialog.
// The captures themselves are drawn in the view tests (tests/view/).
#include "ModalAnswers.h"
#include "WidgetTestFixture.h"

#include "Widgets/Dialogs/ScreenShotDialog.h"

#include "ScratchFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using zyl::ScreenShotDialog;

// Gives the tests the dialog's child widgets, looked up by object name at run time. A name that no
// longer matches the form still compiles and yields a null pointer. The width() and height() here
// hide those of QWidget, so on a ShotDialog they return the spin boxes and not the window's size
// in pixels.
class ShotDialog : public ScreenShotDialog {
public:
    using ScreenShotDialog::ScreenShotDialog;
    QSpinBox* width() const { return findChild<QSpinBox*>("spinBoxWidth"); }
    QSpinBox* height() const { return findChild<QSpinBox*>("spinBoxHeight"); }
    QCheckBox* aspect() const { return findChild<QCheckBox*>("checkBoxAspectRatio"); }
    QPushButton* save() const { return findChild<QPushButton*>("okButton"); }
};

class SnapshotDialogTest : public fwtest::WidgetTest {
protected:
    // The four choices are static and outlive a dialog, and an accepted dialog writes them.
    // Setting them before each test keeps the tests independent of their order; 800 by 600 is also
    // the ratio the size tests calculate with.
    void SetUp() override
    {
        fwtest::WidgetTest::SetUp();
        ScreenShotDialog::s_SetResolution = true;
        ScreenShotDialog::s_KeepAspect = true;
        ScreenShotDialog::s_Width = 800;
        ScreenShotDialog::s_Heigth = 600;
    }
    // Creates an empty file in the current folder. A failed ASSERT leaves only this helper, so the
    // calling test runs on.
    void touch(const QString& file)
    {
        QFile f(folder + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    plenviatest::ScratchFolder scratch{"snapshot"};
    // Initialised from scratch, so it must stay declared after it.
    QString folder = QString::fromStdString(scratch.path());
};

} // namespace

TEST_F(SnapshotDialogTest, ProposedNames)
{
    // The proposal is one above the highest number found, and gaps are not filled: with (1) and
    // (2) present the result is (3), although the plain name is free. Case is ignored, so SNAPSHOT
    // (7).JPG leads to (8). A number too large for a 32-bit int is passed over, which leaves 2 as
    // the highest and gives (3). Another extension, a missing space, a non-number or a prefix does
    // not count at all.
    struct Case {
        std::vector<const char*> files;
        const char* proposed;
    } cases[] = {
        {{}, "snapshot.jpg"},
        {{"snapshot.jpg"}, "snapshot (1).jpg"},
        {{"snapshot.jpg", "snapshot (1).jpg", "snapshot (2).jpg"}, "snapshot (3).jpg"},
        {{"snapshot (1).jpg", "snapshot (2).jpg"}, "snapshot (3).jpg"},
        {{"snapshot (3).jpg"}, "snapshot (4).jpg"},
        {{"snapshot.jpg", "SNAPSHOT (7).JPG"}, "snapshot (8).jpg"},
        {{"snapshot (99999999999).jpg", "snapshot (2).jpg"}, "snapshot (3).jpg"},
        {{"snapshot (5).png", "snapshot(6).jpg", "snapshot (x).jpg", "my snapshot (9).jpg"}, "snapshot.jpg"},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, since files of an earlier case would raise the number.
        // The folder has to be set before touch(), which writes into it.
        folder = QString::fromStdString(scratch.path()) + "/case" + QString::number(round++);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* file : c.files)
            touch(file);
        EXPECT_EQ(ScreenShotDialog::ProposedFileName(folder), QString(c.proposed)) << folder.toStdString();
    }
}

TEST_F(SnapshotDialogTest, FormAndStartingChoice)
{
    // Set before the dialog is constructed, because it takes its starting values from these
    // statics.
    ScreenShotDialog::s_SetResolution = false;
    ScreenShotDialog::s_Width = 1024;
    ScreenShotDialog::s_Heigth = 512;
    ShotDialog dialog;
    EXPECT_EQ(dialog.objectName(), QString("ScreenShotDialogClass"));
    EXPECT_EQ(dialog.windowTitle(), QString("Camera Snapshot"));
    EXPECT_EQ(dialog.width()->maximum(), 4096);
    EXPECT_EQ(dialog.width()->minimum(), 1);
    EXPECT_EQ(dialog.width()->suffix(), QString(" pixels"));
    // The size fields keep and report their numbers even while the viewport choice is active.
    EXPECT_EQ(dialog.getWidth(), 1024u);
    EXPECT_EQ(dialog.getHeight(), 512u);
    EXPECT_FALSE(dialog.isSetResolution());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("radioButtonWindowResolution")->isChecked());
    // The viewport choice disables the size; no name, no Save.
    EXPECT_FALSE(dialog.width()->isEnabled());
    EXPECT_FALSE(dialog.aspect()->isEnabled());
    EXPECT_FALSE(dialog.save()->isEnabled());
    dialog.setFileName("x.png");
    EXPECT_TRUE(dialog.save()->isEnabled());
    dialog.findChild<QRadioButton*>("radioButtonSetResolution")->setChecked(true);
    EXPECT_TRUE(dialog.width()->isEnabled());
}

TEST_F(SnapshotDialogTest, LinkedWidthAndHeight)
{
    ShotDialog dialog;
    ASSERT_TRUE(dialog.aspect()->isChecked());
    // At 800 by 600, a width of 1000 gives 1000 * 600 / 800 = 750. The link works both ways: a
    // height of 600 then brings the width back to 800.
    dialog.width()->setValue(1000);
    EXPECT_EQ(dialog.getHeight(), 750u);
    dialog.height()->setValue(600);
    EXPECT_EQ(dialog.getWidth(), 800u);

    // While unlinked, the height changes alone and leaves 800 by 300. Linking again takes up that
    // new ratio, so a width of 400 gives 150; the old ratio would have given 300.
    dialog.aspect()->setChecked(false);
    dialog.height()->setValue(300);
    EXPECT_EQ(dialog.getWidth(), 800u);
    dialog.aspect()->setChecked(true);
    dialog.width()->setValue(400);
    EXPECT_EQ(dialog.getHeight(), 150u);
    // Computed sizes are held inside 1 to 4096.
    dialog.height()->setValue(4000);
    // At 800 to 300 a height of 4000 would need a width of about 10667, which is cut to 4096. A
    // width of 1 then calls for a height below one pixel, which is raised to 1.
    EXPECT_EQ(dialog.getWidth(), 4096u);
    dialog.width()->setValue(1);
    EXPECT_EQ(dialog.getHeight(), 1u);
}

TEST_F(SnapshotDialogTest, TypedNamesAndTheReplaceQuestion)
{
    touch("exists.jpg");
    // Only a name without any dot gets .jpg added; a trailing dot is enough to keep it as typed.
    // The last case shows that the check for an existing file uses the completed name, as "exists"
    // itself is not in the folder.
    struct Case {
        const char* typed;
        const char* saved;
        bool asked;
    } cases[] = {
        {"view", "view.jpg", false},
        {"view.", "view.", false},
        {"view.png", "view.png", false},
        {"exists", "exists.jpg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShotDialog dialog;
        dialog.setFileName(folder + "/" + c.typed);
        QString question;
        // exec() blocks, so the answers are prepared before it: the first presses Save, the second
        // meets the replace question. When no question comes, the second stays unused and the text
        // remains empty.
        fwtest::ModalAnswers answers({[&](QWidget*) { dialog.save()->click(); },
                                      [&](QWidget* modal) {
                                          auto* box = qobject_cast<QMessageBox*>(modal);
                                          ASSERT_NE(box, nullptr);
                                          question = box->windowTitle() + ": " + box->text();
                                          // No is the default, so a stray Enter does not replace a
                                          // file.
                                          EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                                          box->button(QMessageBox::Yes)->click();
                                      }});
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.getFileName(), folder + "/" + c.saved);
        if (c.asked)
            EXPECT_EQ(question,
                      "Confirm Save As: " + folder + "/" + c.saved + " already exists.\nDo you want to replace it?");
        else
            EXPECT_TRUE(question.isEmpty());
    }

    // No keeps the dialog open.
    ShotDialog dialog;
    dialog.setFileName(folder + "/exists.jpg");
    // After No, exec() is still running and needs the third answer to end it. The result Rejected
    // alone would not prove that the dialog stayed open; the count of three does.
    fwtest::ModalAnswers answers(
        {[&](QWidget*) { dialog.save()->click(); },
         [&](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click(); },
         [&](QWidget*) { dialog.reject(); }});
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(answers.given(), 3);
}

TEST_F(SnapshotDialogTest, APickedNameIsTakenAsItIs)
{
    // The file has no extension, yet the name comes back without .jpg, unlike a typed one. It also
    // exists, and the test expects Save to accept it without asking again.
    touch("picked");
    ShotDialog dialog;
    fwtest::ModalAnswers answers({[&](QWidget*) { dialog.findChild<QToolButton*>("toolButtonFileName")->click(); },
                                  [&](QWidget* modal) {
                                      auto* picker = qobject_cast<QFileDialog*>(modal);
                                      ASSERT_NE(picker, nullptr);
                                      EXPECT_EQ(picker->windowTitle(), QString("Select image file"));
                                      picker->selectFile(folder + "/picked");
                                      // accept() is protected in QFileDialog, so it is invoked by
                                      // name as a slot.
                                      QMetaObject::invokeMethod(picker, "accept");
                                  },
                                  // The picker's own replace question, if it asks.
                                  [&](QWidget* modal) {
                                      if (auto* box = qobject_cast<QMessageBox*>(modal))
                                          box->button(QMessageBox::Yes)->click();
                                      else
                                          dialog.save()->click();
                                  },
                                  [&](QWidget*) { dialog.save()->click(); }});
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.getFileName(), folder + "/picked");
}

TEST_F(SnapshotDialogTest, TheSizeChoiceIsKeptOnlyWhenAccepted)
{
    {
        ShotDialog dialog;
        dialog.setFileName(folder + "/a.png");
        dialog.width()->setValue(1000);
        dialog.findChild<QRadioButton*>("radioButtonWindowResolution")->setChecked(true);
        fwtest::ModalAnswers answers({[&](QWidget*) { dialog.reject(); }});
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    // Rejecting discards both changes: the width of 1000 and the switch to the window's
    // resolution.
    EXPECT_EQ(ScreenShotDialog::s_Width, 800u);
    EXPECT_TRUE(ScreenShotDialog::s_SetResolution);
    {
        ShotDialog dialog;
        dialog.setFileName(folder + "/a.png");
        // Unlinked first, as otherwise the height of 300 would pull the width from 1000 down to
        // 400.
        dialog.aspect()->setChecked(false);
        dialog.width()->setValue(1000);
        dialog.height()->setValue(300);
        dialog.findChild<QRadioButton*>("radioButtonWindowResolution")->setChecked(true);
        fwtest::ModalAnswers answers({[&](QWidget*) { dialog.save()->click(); }});
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    }
    EXPECT_FALSE(ScreenShotDialog::s_SetResolution);
    EXPECT_FALSE(ScreenShotDialog::s_KeepAspect);
    // The size is stored even though the window's resolution was chosen, so it is there when the
    // user switches back.
    EXPECT_EQ(ScreenShotDialog::s_Width, 1000u);
    EXPECT_EQ(ScreenShotDialog::s_Heigth, 300u);
    ShotDialog next;
    EXPECT_EQ(next.getWidth(), 1000u);
    EXPECT_FALSE(next.aspect()->isChecked());
}

TEST_F(SnapshotDialogTest, WithoutAViewNothingHappens)
{
    // With a null view all three entry points must return without opening a dialog. No answers are
    // prepared here, so a modal one would block the test.
    ScreenShotDialog::SaveScreenShot(nullptr);
    ScreenShotDialog::SaveScreenShotNoUI(nullptr, 100, 100, folder + "/none.png", false);
    ScreenShotDialog::UpdateProjectThumbnail(nullptr, true);
    EXPECT_FALSE(QFile::exists(folder + "/none.png"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
