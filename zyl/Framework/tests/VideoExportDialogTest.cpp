// The video export dialog offscreen: its first choices, the locked aspect
// ratio and the limits of sizes and frame rate, the file name following the
// encoder, the names typed and the replace question of Record (answered by
// zero-delay timers as a user would), and the choices kept for the next
// dialog only when accepted.
#include "ModalAnswers.h"
#include "WidgetTestFixture.h"

#include "VideoDialogPictures.h"
#include "Widgets/Video/VideoDialogRunner.h"
#include "Widgets/Video/VideoExportDialog.h"
#include "Widgets/Video/WMVPropertiesDialog.h"
#include "ui_VideoExportDialog.h"

#include "ScratchFolder.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using zyl::VideoExportDialog;
using zyl::VideoExporter;

// Runs each test from the same remembered choices, with a list of two encoders built by hand, so
// that index 0 is always the avi one and index 1 the wmv one whatever libavcodec offers, and with
// a scratch folder for the files.
class VideoExportDialogTest : public fwtest::WidgetTest {
protected:
    void SetUp() override
    {
        // The override hides the base class's set-up, so it has to be called here, and first.
        fwtest::WidgetTest::SetUp();
        // The dialog opens with these static values and writes them back when it is accepted. They
        // last for the whole run, so without this reset a test would see the choices accepted by
        // an earlier one.
        VideoExportDialog::s_SelectedEncoder = 0;
        VideoExportDialog::s_FrameRate = 25.0;
        VideoExportDialog::s_VideoWidth = 800;
        VideoExportDialog::s_VideoHeigth = 600;
        VideoExportDialog::s_SetResolution = true;
        VideoExportDialog::s_KeepAspect = true;
        encoders.emplace_back(L"Uncompressed", L"avi",
                              std::make_shared<VideoExporter::Encoder::EncoderDetails>("", "avi"));
        encoders.emplace_back(L"Windows Media Video", L"wmv",
                              std::make_shared<VideoExporter::Encoder::EncoderDetails>("wmv2", "asf"));
    }
    // Makes an empty file in the scratch folder, for names that must count as taken. A failed
    // assertion here ends only this helper and not the test that called it, but still marks the
    // test as failed.
    void touch(const std::string& name)
    {
        QFile file(QString::fromStdString(scratch.file(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString path(const std::string& name) const { return QString::fromStdString(scratch.file(name)); }

    std::vector<VideoExporter::Encoder> encoders;
    plenviatest::ScratchFolder scratch{"videodialog"};
};

} // namespace

// The expected size, rate and check marks are the static values written by SetUp. The second half
// follows the rules between the fields: Record needs a file name, and the custom size can be
// edited only while it is the chosen one.
TEST_F(VideoExportDialogTest, FirstOpeningOfARun)
{
    VideoExportDialog dialog(encoders, nullptr);
    Ui_VideoExportDialogClass& ui = *dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QString("Export Reelcast sequences"));
    EXPECT_EQ(ui.comboBoxEncoder->count(), 2);
    EXPECT_EQ(ui.comboBoxEncoder->itemText(1), QString("Windows Media Video"));
    EXPECT_EQ(dialog.getSelectedEncoder(), 0u);
    EXPECT_EQ(dialog.getVideoWidth(), 800u);
    EXPECT_EQ(dialog.getVideoHeight(), 600u);
    EXPECT_DOUBLE_EQ(dialog.getFrameRate(), 25.0);
    EXPECT_TRUE(dialog.isSetResolution());
    EXPECT_TRUE(ui.checkBoxAspectRatio->isChecked());
    EXPECT_FALSE(ui.labelWarning_FileName->isVisible());
    // No name, no Record; the uncompressed encoder has no settings.
    EXPECT_FALSE(ui.okButton->isEnabled());
    EXPECT_FALSE(ui.pushButtonProperties->isEnabled());
    // Setting a name from code must enable Record just as typing one does.
    dialog.setFileName(path("video.avi"));
    EXPECT_TRUE(ui.okButton->isEnabled());
    // The view's size disables the custom one.
    ui.radioButtonWindowResolution->setChecked(true);
    EXPECT_FALSE(dialog.isSetResolution());
    EXPECT_FALSE(ui.spinBoxWidth->isEnabled());
    EXPECT_FALSE(ui.checkBoxAspectRatio->isEnabled());
}

// Over the exporter's own list: every encoder by the name users know it
// by; Properties opens the settings of those that have any, through the
// video dialogs' runner.
TEST_F(VideoExportDialogTest, TheExportersEncodersAreListedWithTheirSettings)
{
    // Declared before the dialog and therefore destroyed after it, so the encoders outlive the
    // dialog that lists them.
    VideoExporter exporter;
    const std::vector<VideoExporter::Encoder>& list = exporter.getAvailableEncoders();
    VideoExportDialog dialog(list, nullptr);
    Ui_VideoExportDialogClass& ui = *dialog.form();
    // Fatal, because the checks below take row numbers and list positions to be the same.
    ASSERT_EQ(size_t(ui.comboBoxEncoder->count()), list.size());
    QStringList names;
    for (int i = 0; i < ui.comboBoxEncoder->count(); ++i)
        names << ui.comboBoxEncoder->itemText(i);
    // value() gives an empty string for a missing index where operator[] would stop the program,
    // so a short list shows up as a failed comparison.
    EXPECT_EQ(names.value(0), "uncompressed video");
    EXPECT_EQ(names.value(1), "Windows Media Video");
    for (const char* expected : {"FFV1 (lossless)", "Motion JPEG"})
        EXPECT_TRUE(names.contains(expected)) << expected << " in " << names.join(", ").toStdString();
    for (const QString& name : names)
        EXPECT_FALSE(name.contains("video codec #")) << name.toStdString();
    const struct {
        const char* name;
        bool settings;
    } cases[] = {{"uncompressed video", false},
                 {"Windows Media Video", true},
                 {"FFV1 (lossless)", false},
                 {"Motion JPEG", true}};
    QStringList opened;
    // Notes the title instead of showing the dialog, so nothing waits for input. Returning
    // Rejected means that no settings are accepted and later tests find none.
    zyl::AppServices::Set<zyl::VideoDialogRunner::Runner>([&](QDialog& shown) {
        opened << shown.windowTitle();
        return int(QDialog::Rejected);
    });
    for (const auto& c : cases) {
        // The names were collected row by row, so the position of a name is also its row in the
        // combo box.
        ui.comboBoxEncoder->setCurrentIndex(names.indexOf(c.name));
        EXPECT_EQ(ui.pushButtonProperties->isEnabled(), c.settings) << c.name;
        if (c.settings)
            ui.pushButtonProperties->click();
    }
    // The runner refers to the local list of titles, so it must be gone before this test ends.
    zyl::AppServices::Set<zyl::VideoDialogRunner::Runner>(nullptr);
    // The titles stand in the order of the cases, and the two encoders without settings have added
    // nothing.
    EXPECT_EQ(opened, (QStringList{"WMV Video Properties", "Motion JPEG Properties"}));
    ui.comboBoxEncoder->setCurrentIndex(names.indexOf("Motion JPEG"));
    dialog.setFileName(path("video.avi"));
    fwtest::VideoDialogPicture(dialog, "video-export");
}

TEST_F(VideoExportDialogTest, AspectLockAndLimits)
{
    // One entry by the user: the state of the lock, the field changed and the value typed into it,
    // followed by the width and height the dialog must then report.
    struct Step {
        bool keepAspect;
        char field; // 'w' or 'h'
        int value;
        int width, height;
    };
    // The steps of a case share one dialog, so each starts from the size left by the one before.
    // Locked at 800 x 600, width 1000 gives height 750; height 700 then gives 933.3, so width 933.
    // Unlocking and setting height 300 leaves 800 x 300, and locking again takes over that ratio:
    // width 400 gives 150.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"locked", {{true, 'w', 1000, 1000, 750}, {true, 'h', 700, 933, 700}}},
        {"unlocked keeps the new ratio", {{false, 'h', 300, 800, 300}, {true, 'w', 400, 400, 150}}},
        {"sizes stay in 1 to 4096", {{true, 'h', 4000, 4096, 4000}, {true, 'w', 1, 1, 1}, {false, 'w', 5000, 4096, 1}}},
        {"no zero size", {{false, 'h', 0, 800, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These dialogs are never accepted, so the static values stay as they were and each case
        // begins at 800 x 600 with the lock on.
        VideoExportDialog dialog(encoders, nullptr);
        Ui_VideoExportDialogClass& ui = *dialog.form();
        for (const Step& s : c.steps) {
            // The lock has to be set before the value, because the other field is adjusted at the
            // moment the value changes. For height 4000 the ratio asks for width 5333, which is
            // held at 4096 while the height stays 4000.
            ui.checkBoxAspectRatio->setChecked(s.keepAspect);
            (s.field == 'w' ? ui.spinBoxWidth : ui.spinBoxHeight)->setValue(s.value);
            EXPECT_EQ(dialog.getVideoWidth(), uint64_t(s.width)) << s.field << " " << s.value;
            EXPECT_EQ(dialog.getVideoHeight(), uint64_t(s.height)) << s.field << " " << s.value;
        }
    }
    // Rates are held between 0.1 and 200 frames per second, so a frame rate of zero, which would
    // give a frame no finite duration, cannot come out of the dialog.
    const struct {
        double asked, got;
    } rates[] = {{0.0, 0.1}, {0.05, 0.1}, {12.5, 12.5}, {200.0, 200.0}, {500.0, 200.0}};
    VideoExportDialog dialog(encoders, nullptr);
    for (const auto& r : rates) {
        dialog.form()->doubleSpinBoxFrameRate->setValue(r.asked);
        EXPECT_DOUBLE_EQ(dialog.getFrameRate(), r.got) << r.asked;
    }
}

TEST_F(VideoExportDialogTest, TheFileNameFollowsTheEncoder)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"video.avi", "video.wmv"},
        {"video", "video.wmv"},
        {"my.clip.avi", "my.clip.wmv"},
        {"video.WMV", "video.wmv"},
    };
    // Only the last extension is exchanged, so "my.clip.avi" keeps its inner dot. A name without
    // one gets one, and "WMV" in capitals is written in the encoder's own spelling.
    for (const auto& c : cases) {
        // A new dialog for each name starts at encoder 0 again. On one already at encoder 1,
        // setCurrentIndex(1) would change nothing and send no signal.
        VideoExportDialog dialog(encoders, nullptr);
        dialog.setFileName(path(c.before));
        dialog.form()->comboBoxEncoder->setCurrentIndex(1);
        EXPECT_EQ(dialog.getFileName(), path(c.after)) << c.before;
        // Going back must exchange the extension again, also for "video", which had none to begin
        // with.
        dialog.form()->comboBoxEncoder->setCurrentIndex(0);
        EXPECT_TRUE(dialog.getFileName().endsWith(".avi")) << c.before;
    }
}

TEST_F(VideoExportDialogTest, RecordCompletesTypedNamesAndAsksBeforeReplacing)
{
    // The file exists under the full name, while the case below types only "taken". The question
    // can therefore appear only if the name is completed before the check for an existing file.
    touch("taken.avi");
    const struct {
        const char* typed;
        const char* recorded;
        bool asked;
    } cases[] = {
        {"clip", "clip.avi", false},
        {"clip.", "clip.", false},
        {"clip.mkv", "clip.mkv", false},
        {"taken", "taken.avi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        VideoExportDialog dialog(encoders, nullptr);
        dialog.setFileName(path(c.typed));
        QString question;
        // exec() blocks, so the answers are prepared before it, in the order the windows appear:
        // first the dialog itself, then the box that its Record click opens. Where the name is
        // free, the second answer is not used.
        fwtest::ModalAnswers answers({[&](QWidget*) { dialog.form()->okButton->click(); },
                                      [&](QWidget* modal) {
                                          auto* box = qobject_cast<QMessageBox*>(modal);
                                          ASSERT_NE(box, nullptr);
                                          question = box->windowTitle() + ": " + box->text();
                                          // No is the default, so pressing Enter without reading
                                          // does not replace a file.
                                          EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                                          box->button(QMessageBox::Yes)->click();
                                      }});
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        // Only a name without any dot is completed: "clip" becomes "clip.avi", while "clip." and
        // "clip.mkv" are recorded as typed.
        EXPECT_EQ(dialog.getFileName(), path(c.recorded));
        if (c.asked)
            EXPECT_EQ(question,
                      "Confirm Save As: " + path(c.recorded) + " already exists.\nDo you want to replace it?");
        else
            EXPECT_TRUE(question.isEmpty()) << question.toStdString();
    }
    // No keeps the dialog open (and remembers nothing).
    VideoExportDialog dialog(encoders, nullptr);
    dialog.setFileName(path("taken.avi"));
    // A value that differs from the remembered one, so that the last check can tell whether this
    // dialog has stored anything.
    dialog.form()->doubleSpinBoxFrameRate->setValue(12.0);
    // Record, then No in the question, then Cancel in the dialog. The third answer finds a window
    // only if the dialog is still open after No, which is why the count of 3 is checked below.
    fwtest::ModalAnswers answers(
        {[&](QWidget*) { dialog.form()->okButton->click(); },
         [&](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click(); },
         [&](QWidget*) { dialog.form()->cancelButton->click(); }});
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(answers.given(), 3);
    // The dialogs accepted in the loop kept their rate at 25.0, so any other value here would come
    // from the cancelled dialog.
    EXPECT_DOUBLE_EQ(VideoExportDialog::s_FrameRate, 25.0);
}

TEST_F(VideoExportDialogTest, AcceptedChoicesOpenTheNextDialog)
{
    {
        VideoExportDialog dialog(encoders, nullptr);
        Ui_VideoExportDialogClass& ui = *dialog.form();
        ui.comboBoxEncoder->setCurrentIndex(1);
        // The lock must go first. With it on, width 640 would set height 480, and height 360 would
        // then turn the width into 480.
        ui.checkBoxAspectRatio->setChecked(false);
        ui.spinBoxWidth->setValue(640);
        ui.spinBoxHeight->setValue(360);
        ui.doubleSpinBoxFrameRate->setValue(30.0);
        // The view's size is chosen in the end, yet the custom 640 x 360 must be remembered along
        // with that choice, as the next dialog shows.
        ui.radioButtonWindowResolution->setChecked(true);
        dialog.setFileName(path("next.wmv"));
        // No file has this name in the scratch folder, so no question follows and one answer is
        // enough.
        fwtest::ModalAnswers answers({[&](QWidget*) { ui.okButton->click(); }});
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    }
    {
        // The accepting dialog was destroyed with its block, so everything found here comes from
        // the static values.
        VideoExportDialog dialog(encoders, nullptr);
        EXPECT_EQ(dialog.getSelectedEncoder(), 1u);
        EXPECT_EQ(dialog.getVideoWidth(), 640u);
        EXPECT_EQ(dialog.getVideoHeight(), 360u);
        EXPECT_DOUBLE_EQ(dialog.getFrameRate(), 30.0);
        EXPECT_FALSE(dialog.isSetResolution());
        EXPECT_FALSE(dialog.form()->checkBoxAspectRatio->isChecked());
        // Cancelling changes nothing.
        dialog.form()->doubleSpinBoxFrameRate->setValue(5.0);
        fwtest::ModalAnswers answers({[&](QWidget*) { dialog.form()->cancelButton->click(); }});
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    // Neither the 25.0 from SetUp nor the 5.0 of the cancelled dialog, but the rate accepted in
    // the first block.
    EXPECT_DOUBLE_EQ(VideoExportDialog::s_FrameRate, 30.0);
    // A remembered encoder that the list no longer has: the first.
    std::vector<VideoExporter::Encoder> one(encoders.begin(), encoders.begin() + 1);
    VideoExportDialog dialog(one, nullptr);
    // The remembered index is still 1, but this list has only index 0, so the dialog has to fall
    // back instead of selecting a row that does not exist.
    EXPECT_EQ(dialog.getSelectedEncoder(), 0u);
}
