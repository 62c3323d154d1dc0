// The program's one dialog runner without a user (the tests run without a
// screen): every modal dialog is announced once its loop runs, a listener
// can answer it there, and one nobody answers gets its default answer with
// a log line naming it, also when code shows it through Qt's own static
// helpers; a stand-in user (Answerer) answers later instead.

#include "FrameworkTestApp.h"

#include "Utils/DialogRunner.h"

#include "LogCapture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using zyl::DialogRunner;

class DialogRunnerTest : public fwtest::AppTest {
protected:
    void SetUp() override
    {
        application = makeApp();
        ASSERT_FALSE(DialogRunner::UserAnswers());
        connection = QObject::connect(DialogRunner::Instance(), &DialogRunner::DialogOpened, [this](QObject* dialog) {
            announced << QString::fromLatin1(dialog->metaObject()->className());
            if (answer)
                answer(qobject_cast<QWidget*>(dialog));
        });
    }
    void TearDown() override { QObject::disconnect(connection); }

    std::unique_ptr<fwtest::TestApplication> application;
    QMetaObject::Connection connection;
    QStringList announced;
    std::function<void(QWidget*)> answer;
};

TEST_F(DialogRunnerTest, AnUnansweredMessageBoxGetsItsDefaultButtonElseItsEscapeButton)
{
    const struct {
        const char* name;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"default Yes", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes},
        {"no default: No", QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::No},
        {"no default: Cancel", QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::NoButton,
         QMessageBox::Cancel},
        {"one button", QMessageBox::Close, QMessageBox::NoButton, QMessageBox::Close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        announced.clear();
        zyltest::LogCapture log;
        EXPECT_EQ(DialogRunner::Question(nullptr, QStringLiteral("Replace"), QStringLiteral("Replace the file?"),
                                         c.buttons, c.defaultButton),
                  c.answer);
        EXPECT_EQ(announced, QStringList{"QMessageBox"});
        EXPECT_EQ(log.count("Dialog not answered (no user): \"Replace\" (QMessageBox): Replace the file?"), 1);
    }
}

TEST_F(DialogRunnerTest, AListenerAnswersAtTheAnnouncementAndNothingIsLogged)
{
    answer = [](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    };
    zyltest::LogCapture log;
    EXPECT_EQ(DialogRunner::Question(nullptr, QStringLiteral("Delete"), QStringLiteral("Delete it?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::No);
    EXPECT_EQ(log.count("Dialog not answered"), 0);
}

TEST_F(DialogRunnerTest, DialogsShownByCodeOfItsOwnAreAnsweredToo)
{
    // Qt's static box, and a dialog run by its own exec(): both pass the
    // runner's watch.
    zyltest::LogCapture log;
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("Direct"), QStringLiteral("Shown past the runner"),
                                    QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    QDialog plain;
    plain.setWindowTitle(QStringLiteral("Plain"));
    plain.setObjectName(QStringLiteral("plainDialog"));
    EXPECT_EQ(plain.exec(), QDialog::Rejected);
    EXPECT_EQ(announced, (QStringList{"QMessageBox", "QDialog"}));
    EXPECT_EQ(log.count("\"Plain\" (QDialog plainDialog); cancelled"), 1);
}

TEST_F(DialogRunnerTest, ADialogAnsweredLaterWaitsForAStandInUser)
{
    // Closed a moment after its announcement: without a stand-in it would
    // have been cancelled at once.
    const DialogRunner::Answerer user;
    answer = [](QWidget* dialog) {
        QTimer::singleShot(100, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    };
    QDialog later;
    EXPECT_EQ(DialogRunner::Exec(later), QDialog::Accepted);
    EXPECT_EQ(announced, QStringList{"QDialog"});
}

TEST_F(DialogRunnerTest, FileDialogsAreCancelledOrAnsweredAtTheirAnnouncement)
{
    const QString folder = this->folder();
    QFile file(folder + QStringLiteral("/picked.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(DialogRunner::OpenFileName(nullptr, QStringLiteral("Open"), folder).isEmpty());
    EXPECT_TRUE(DialogRunner::ExistingDirectory(nullptr, QStringLiteral("Folder"), folder).isEmpty());
    EXPECT_FALSE(DialogRunner::Color(Qt::red, nullptr, QStringLiteral("Colour")).isValid());
    bool ok = true;
    EXPECT_EQ(DialogRunner::Double(nullptr, QStringLiteral("Value"), QStringLiteral("Minimum"), 2.5, 0, 10, 1, &ok),
              2.5);
    EXPECT_FALSE(ok);
    EXPECT_EQ(announced, (QStringList{"QFileDialog", "QFileDialog", "QColorDialog", "QInputDialog"}));

    // A script or test answers by the file name field, as a user types.
    answer = [&](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("picked.txt"));
        QMetaObject::invokeMethod(chooser, "accept");
    };
    EXPECT_EQ(DialogRunner::OpenFileName(nullptr, QStringLiteral("Open"), folder),
              QDir(folder).absoluteFilePath(QStringLiteral("picked.txt")));
}

TEST_F(DialogRunnerTest, AProgressWindowIsNoQuestionAndStaysOpen)
{
    QProgressDialog progress(QStringLiteral("Working"), QStringLiteral("Cancel"), 0, 10);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();
    fwtest::ProcessEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_FALSE(progress.wasCanceled());
    EXPECT_TRUE(announced.isEmpty());
}

} // namespace
