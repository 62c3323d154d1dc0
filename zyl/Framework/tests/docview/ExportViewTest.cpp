// Exports from a real document view of the demonstration city (made by
// plenvia-city). Video: a sequence of two still shots exported by the script
// path at 64 x 48 and 10 frames per second is read back by ffprobe with the
// frame count its duration takes; three shots of differently coloured
// pillars, recorded at several rates and decoded by ffmpeg, show each frame
// the shot its time falls in; a cancel during the export leaves an earlier
// file as it was; the interactive export records with the dialog's settings. Each ends
// with its message box, answered as a user would; the view is back in window
// mode with the storyboard strip as it was. YBX: the region picker driven by
// synthetic mouse and key events, a refused close of the main window during
// the picking, and a region written as a ".ybx" file and a ".dxf" drawing.

#include <cmath>

#include "DocViewTestApp.h"

#include "../ModalAnswers.h"

#include "GrafoView.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "Widgets/DataExport/ExtentRectTool.h"
#include "Utils/DialogRunner.h"
#include "Widgets/DataExport/YbxExportExtent.h"
#include "Widgets/Video/VideoExportController.h"
#include "YBXExportConfig.h"
#include "Model/ModelCity.h"
#include "ModelExportConfig.h"
#include "YbxSceneReader.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "Widgets/Video/VideoExportDialog.h"
#include "ui_VideoExportDialog.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "CameraOperations.h"
#include "GrafoGraphicsContext.h"
#include "LogCapture.h"
#include "Progress.h"
#include "RunProgram.h"
#include "Sequence.h"
#include "Story.h"
#include "Storyboard.h"
#include "StoryboardShot.h"
#include "TestPaths.h"
#include "ZylNavoraManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "ViewToolRun.h"
#include "RenderPassTestSupport.h"
#include "StandardObjectManager.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>

namespace {

using Pillar = passtest::AutoPtr<passtest::GeometryNode>;

// What ffprobe reads of the first video stream (frames counted by decoding).
std::map<std::string, std::string> Probe(const QString& folder, const QString& file)
{
    const std::string out = (folder + "/probe.txt").toStdString();
    std::map<std::string, std::string> values;
    if (plenviatest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=codec_name,width,height,r_frame_rate,nb_read_frames,duration", "-of",
                                 "default=noprint_wrappers=1", "-o", out, file.toStdString()}) != 0)
        return values;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// The frames a duration takes: those whose time k / rate lies before its
// end.
int FramesFor(double seconds, double rate)
{
    int frames = 0;
    while (frames / rate < seconds - 1e-9)
        ++frames;
    return frames;
}

// The colour in the middle of each frame of a video, as ffmpeg decodes it:
// the mean of the 4 x 4 pixels there.
std::vector<std::array<double, 3>> CentreColours(const QString& folder, const QString& file)
{
    const std::string out = (folder + "/centres.rgb").toStdString();
    std::vector<std::array<double, 3>> colours;
    if (plenviatest::RunProgram({"ffmpeg", "-v", "error", "-i", file.toStdString(), "-vf", "crop=4:4:(iw-4)/2:(ih-4)/2",
                                 "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", out}) != 0)
        return colours;
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t frame = 0; frame + 48 <= bytes.size(); frame += 48) {
        std::array<double, 3> mean{0, 0, 0};
        for (size_t p = 0; p < 16; ++p)
            for (size_t c = 0; c < 3; ++c)
                mean[c] += bytes[frame + p * 3 + c] / 16.0;
        colours.push_back(mean);
    }
    return colours;
}

// Which of red (0), green (1) and blue (2) a colour is clearly; -1 when
// none stands out.
int Hue(const std::array<double, 3>& rgb)
{
    const int strongest = int(std::max_element(rgb.begin(), rgb.end()) - rgb.begin());
    for (int c = 0; c < 3; ++c)
        if (c != strongest && rgb[size_t(c)] > 0.5 * rgb[size_t(strongest)])
            return -1;
    return rgb[size_t(strongest)] > 40 ? strongest : -1;
}

// The answer to the export's modal windows: the progress window (modal
// while the frames are drawn) is left alone; a message box is noted and
// closed with its OK button.
fwtest::ModalAnswer OkTo(QString& shown)
{
    return [&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        shown = box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
    };
}

// The outcome boxes of an export show only while the application shows
// dialogs (the fixture's run has them off): on for one scope.
struct DialogsOn {
    DialogsOn() { docview::App()->SetUseDialogsEnabled(true); }
    ~DialogsOn() { docview::App()->SetUseDialogsEnabled(false); }
};

class VideoExportView : public docview::ModelSuite<VideoExportView> {
public:
    static bool MakeModel(const QString& home) { return docview::MakeDemoCity(home); }

protected:
    void SetUp() override
    {
        if (!plenviatest::HaveProgram("ffprobe"))
            GTEST_SKIP() << "ffprobe (package ffmpeg) missing";
        ModelSuite::SetUp();
        if (Stopped())
            return;
        docview::TestApplication* app = docview::App();
        document = app->ActiveDocument();
        if (!document)
            document = app->OpenDocument(s_dir->path() + "/city.sqlite", QString());
        ASSERT_NE(document, nullptr);
        view = docview::ShowFirstView(document, 10);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->navoraManager(), nullptr);
        storyboard = view->navoraManager()->getStoryBoard();
        ASSERT_NE(storyboard, nullptr);
        ASSERT_NE(storyboard->GetStory(), nullptr);
    }
    void TearDown() override
    {
        if (storyboard && sequence)
            storyboard->DeleteSequence(sequence);
        if (view && view->GetGC())
            removePillars();
    }

    bool fwait(const std::function<bool()>& condition, int ms) { return docview::DrawUntil(view, condition, ms); }

    // Two still shots of the given seconds each, the second a little to the
    // east of the first, added to the story.
    Navora::Sequence* addTwoShots(double seconds)
    {
        Navora::CameraOperations* operations = view->navoraManager()->cameraOperations();
        Navora::CameraParameters camera = operations->GetCurrentCamera();
        auto* made = new Navora::Sequence();
        made->name = L"Export";
        for (int i = 0; i < 2; ++i) {
            auto* shot = new Navora::StoryboardShot(camera);
            shot->type = Navora::StoryboardShot::Still;
            shot->duration = seconds;
            shot->waitingTime = 0.0;
            shot->transitionType = Navora::StoryboardShot::Cut;
            shot->name = L"Shot " + std::to_wstring(i + 1);
            made->AddShot(shot);
            camera.eye.x += 50.0;
            camera.target.x += 50.0;
        }
        storyboard->AddSequence(made);
        sequence = made;
        return made;
    }

    // Three pillars in the middle of the city, red, green and blue, and a
    // sequence of three still shots, each looking straight down on the top
    // of one from close by, lasting the given seconds. The pillars' tops are
    // at the height of the view's target, inside the city's box, so that
    // they lie beyond the near plane.
    Navora::Sequence* addPillarShots(const std::vector<double>& seconds)
    {
        Navora::CameraOperations* operations = view->navoraManager()->cameraOperations();
        const Navora::CameraParameters start = operations->GetCurrentCamera();
        const Navora::Vector3 centre = start.target;
        const passtest::vec3<float> colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        auto* made = new Navora::Sequence();
        made->name = L"Pillars";
        for (size_t i = 0; i < seconds.size(); ++i) {
            const double x = centre.x + (double(i) - 1.0) * 300.0, y = centre.y;
            const float side = 40.0f;
            Pillar pillar =
                passtest::SolidNode(passtest::BoxOnGround(float(x) - side / 2, float(y) - side / 2, float(x) + side / 2,
                                                          float(y) + side / 2, 5000.0f, float(centre.z) - 5000.0f)
                                        .get(),
                                    colours[i % 3]);
            view->GetGC()->ObjectManager()->AddNode(pillar.get());
            pillars.push_back(pillar);
            Navora::CameraParameters camera = start;
            camera.eye = Navora::Vector3(x, y, centre.z + 10.0);
            camera.target = Navora::Vector3(x, y, centre.z - 1.0);
            camera.pivot = camera.target;
            camera.up = Navora::Vector3(0, 1, 0);
            camera.projection = 0;
            camera.autoProjection = false;
            auto* shot = new Navora::StoryboardShot(camera);
            shot->type = Navora::StoryboardShot::Still;
            shot->duration = seconds[i];
            shot->waitingTime = 0.0;
            shot->transitionType = Navora::StoryboardShot::Cut;
            shot->name = L"Pillar " + std::to_wstring(i + 1);
            made->AddShot(shot);
        }
        storyboard->AddSequence(made);
        sequence = made;
        return made;
    }
    void removePillars()
    {
        for (const Pillar& pillar : pillars)
            view->GetGC()->ObjectManager()->RemoveNode(pillar.get());
        pillars.clear();
    }

    std::vector<Pillar> pillars;
    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    Navora::Storyboard* storyboard = nullptr;
    Navora::Sequence* sequence = nullptr;
};

} // namespace

TEST_F(VideoExportView, ASequenceIsWrittenWithTheFramesItsDurationTakes)
{
    Navora::Sequence* two = addTwoShots(0.8);
    ASSERT_DOUBLE_EQ(two->GetDuration(), 1.6);
    const bool stripVisible = storyboard->IsVisible();
    const int windowWidth = view->GetGC()->DeviceWidth();
    // The script path asks nothing about a file that is there: the
    // recording replaces it once it is complete.
    const QString file = s_dir->path() + "/two shots.avi";
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier video");
    }
    DialogsOn dialogs;
    QString shown;
    const fwtest::ModalAnswer answer = OkTo(shown);
    fwtest::ModalAnswers answers({answer, answer});
    EXPECT_TRUE(zyl::VideoExportController::ExportVideoUncompressed(view, two, 64, 48, 10.0, file));
    EXPECT_EQ(shown, QString("Information: Video recording finished."));
    EXPECT_FALSE(zyl::VideoExportController::HasExporter());
    // Back in window mode with the strip as it was.
    EXPECT_EQ(view->GetGC()->DeviceWidth(), windowWidth);
    EXPECT_EQ(storyboard->IsVisible(), stripVisible);
    EXPECT_FALSE(storyboard->IsPlaying());

    const std::map<std::string, std::string> stream = Probe(s_dir->path(), file);
    EXPECT_EQ(stream.count("codec_name") ? stream.at("codec_name") : "", "rawvideo");
    EXPECT_EQ(stream.count("width") ? stream.at("width") : "", "64");
    EXPECT_EQ(stream.count("height") ? stream.at("height") : "", "48");
    EXPECT_EQ(stream.count("r_frame_rate") ? stream.at("r_frame_rate") : "", "10/1");
    EXPECT_EQ(stream.count("nb_read_frames") ? stream.at("nb_read_frames") : "", std::to_string(FramesFor(1.6, 10.0)));
    EXPECT_EQ(FramesFor(1.6, 10.0), 16);
}

// Frame k of a recording shows the storyboard's camera at k / rate: each
// frame's colour, decoded by ffmpeg, is that of the pillar whose shot its
// time falls in, at every rate, the first frames after each cut included;
// the file's rate and duration are the storyboard's.
TEST_F(VideoExportView, EachFrameShowsTheShotItsTimeFallsIn)
{
    const std::vector<double> seconds = {1.03, 0.96, 1.07};
    Navora::Sequence* pillars = addPillarShots(seconds);
    ASSERT_NEAR(pillars->GetDuration(), 3.06, 1e-12);
    for (const auto& [rate, rateText] :
         {std::pair<double, std::string>{10.0, "10/1"}, {12.0, "12/1"}, {25.0, "25/1"}}) {
        SCOPED_TRACE(testing::Message() << rate << " frames per second");
        const QString file = s_dir->path() + QString("/pillars at %1.avi").arg(rate);
        ASSERT_TRUE(zyl::VideoExportController::ExportVideoUncompressed(view, pillars, 64, 48, rate, file));
        const std::map<std::string, std::string> stream = Probe(s_dir->path(), file);
        const int frames = FramesFor(3.06, rate);
        EXPECT_EQ(stream.count("r_frame_rate") ? stream.at("r_frame_rate") : "", rateText);
        EXPECT_EQ(stream.count("nb_read_frames") ? stream.at("nb_read_frames") : "", std::to_string(frames));
        EXPECT_NEAR(stream.count("duration") ? std::stod(stream.at("duration")) : 0.0, frames / rate, 1e-3);

        const std::vector<std::array<double, 3>> centres = CentreColours(s_dir->path(), file);
        ASSERT_EQ(int(centres.size()), frames);
        std::string shown, expected;
        for (int k = 0; k < frames; ++k) {
            double t = k / rate;
            size_t shot = 0;
            while (shot + 1 < seconds.size() && t >= seconds[shot]) {
                t -= seconds[shot];
                ++shot;
            }
            expected += "RGB"[shot];
            const int hue = Hue(centres[size_t(k)]);
            shown += hue < 0 ? '?' : "RGB"[hue];
        }
        // One letter a frame: the pillar it shows (? for none).
        EXPECT_EQ(shown, expected);
    }
}

// A run without dialogs (a script run of the program) never blocks on a
// box: the outcome goes to the log.
TEST_F(VideoExportView, WithoutDialogsTheOutcomeIsLoggedNotShown)
{
    Navora::Sequence* two = addTwoShots(0.3);
    const QString file = s_dir->path() + "/no boxes.avi";
    QString shown;
    const fwtest::ModalAnswer answer = OkTo(shown);
    fwtest::ModalAnswers answers({answer, answer});
    zyltest::LogCapture log(zyl::LogLevel::Info);
    EXPECT_TRUE(zyl::VideoExportController::ExportVideoUncompressed(view, two, 64, 48, 10.0, file));
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_EQ(log.count("Video export: Video recording finished."), 1);
    EXPECT_TRUE(QFile::exists(file));
}

// A cancel leaves no file of its own, and an earlier file of that name as
// it was: the recording is put in place only once it is complete.
TEST_F(VideoExportView, ACancelDuringTheExportKeepsTheEarlierFile)
{
    // Long enough that the interruption comes while frames are drawn.
    Navora::Sequence* two = addTwoShots(30.0);
    const QString folder = s_dir->path() + "/cancel";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/cancelled.avi";
    const QByteArray earlier = "an earlier video";
    {
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write(earlier);
    }
    // The user's cancel: the export's progress report is interrupted once
    // a few frames are out.
    QTimer cancel;
    cancel.setInterval(50);
    int ticks = 0;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (++ticks < 3 || !zyl::Progress::LockProgressInfo())
            return;
        for (zyl::Progress* root : zyl::Progress::GetRootElements())
            if (root->description() == L"Creating video...")
                root->interrupt();
        zyl::Progress::UnlockProgressInfo();
    });
    cancel.start();
    DialogsOn dialogs;
    QString shown;
    const fwtest::ModalAnswer answer = OkTo(shown);
    fwtest::ModalAnswers answers({answer, answer});
    EXPECT_FALSE(zyl::VideoExportController::ExportVideoUncompressed(view, two, 64, 48, 10.0, file));
    cancel.stop();
    EXPECT_EQ(shown, QString("Information: Video recording cancelled."));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << "the earlier file is still there";
    EXPECT_EQ(after.readAll(), earlier);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"cancelled.avi"})
        << "no temporary left behind";
    EXPECT_FALSE(zyl::VideoExportController::HasExporter());
    EXPECT_FALSE(storyboard->IsPlaying());
}

TEST_F(VideoExportView, TheDialogProposesANameAndRecordsWithTheChosenSettings)
{
    Navora::Sequence* two = addTwoShots(0.5);
    DialogsOn dialogs;
    QString proposed;
    QString shown;
    const fwtest::ModalAnswer ok = OkTo(shown);
    const QString file = s_dir->path() + "/from dialog.avi";
    fwtest::ModalAnswers answers({[&](QWidget* modal) {
                                      auto* dialog = qobject_cast<zyl::VideoExportDialog*>(modal);
                                      ASSERT_NE(dialog, nullptr);
                                      Ui_VideoExportDialogClass& ui = *dialog->form();
                                      proposed = dialog->getFileName();
                                      ui.comboBoxEncoder->setCurrentIndex(0);
                                      ui.radioButtonSetResolution->setChecked(true);
                                      ui.checkBoxAspectRatio->setChecked(false);
                                      ui.spinBoxWidth->setValue(80);
                                      ui.spinBoxHeight->setValue(60);
                                      ui.doubleSpinBoxFrameRate->setValue(20.0);
                                      dialog->setFileName(file);
                                      ui.okButton->click();
                                  },
                                  ok, ok});
    zyl::VideoExportController::ExportVideo(view, two);
    EXPECT_EQ(proposed, zyl::VideoExportController::DocumentsFolder() + "video.avi");
    EXPECT_EQ(shown, QString("Information: Video recording finished."));
    const std::map<std::string, std::string> stream = Probe(s_dir->path(), file);
    EXPECT_EQ(stream.count("width") ? stream.at("width") : "", "80");
    EXPECT_EQ(stream.count("height") ? stream.at("height") : "", "60");
    EXPECT_EQ(stream.count("nb_read_frames") ? stream.at("nb_read_frames") : "", std::to_string(FramesFor(1.0, 20.0)));
    EXPECT_FALSE(zyl::VideoExportController::HasExporter());
}

namespace {

// Sends a mouse event of the left button to the view's widget.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Key(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Which widgets of the main window are enabled (the hit test of a pixel
// reads the depth back, so two hits of one pixel agree to a few
// hundredths of a millimetre, not exactly).
std::map<QWidget*, bool> EnabledStates()
{
    std::map<QWidget*, bool> states;
    for (QWidget* widget : docview::App()->MainWindow()->findChildren<QWidget*>())
        states[widget] = widget->isEnabled();
    return states;
}

// Reads the region picker's refusals as the user does: each box that says
// why a region is refused ("Define a Region") is closed with its OK.
struct RefusalsRead {
    RefusalsRead()
    {
        connection =
            QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened, [this](QObject* opened) {
                auto* box = qobject_cast<QMessageBox*>(opened);
                if (!box || box->windowTitle() != QStringLiteral("Define a Region"))
                    return;
                ++count;
                box->button(QMessageBox::Ok)->click();
            });
    }
    ~RefusalsRead() { QObject::disconnect(connection); }
    RefusalsRead(const RefusalsRead&) = delete;
    RefusalsRead& operator=(const RefusalsRead&) = delete;

    int count = 0;
    QMetaObject::Connection connection;
};

} // namespace

TEST_F(VideoExportView, TheRegionPickerGivesTheDraggedRectangleAndEscapeNothing)
{
    // The test drags the region as the user: the picker waits for it.
    const zyl::DialogRunner::Answerer user;
    const RefusalsRead refusals;
    view->ResetViewPoint();
    ASSERT_TRUE(fwait([&] { return view->framesPainted() >= 20; }, 30000));
    // A button beside the view's widgets, which the exclusive view disables.
    QWidget* outer = view;
    while (outer->parentWidget() && outer->parentWidget() != docview::App()->MainWindow())
        outer = outer->parentWidget();
    QPushButton beside(outer->parentWidget());
    beside.show();
    const int shown = view->framesPainted();
    ASSERT_TRUE(fwait([&] { return view->framesPainted() >= shown + 10; }, 30000));
    const std::map<QWidget*, bool> before = EnabledStates();
    const QPoint from(view->width() / 4, view->height() * 3 / 4);
    const QPoint to(view->width() * 3 / 4, view->height() * 7 / 8);
    const zyl::CRSHelper crs(view);
    zyl::CRSHelper::Point a, b;
    // The ground under both corners is drawn once its tiles are in, which
    // on a busy machine takes more frames than the ones waited for above.
    ASSERT_TRUE(fwait(
        [&] {
            return crs.HitTest(from.x(), from.y(), a, zyl::CRSHelper::DatabaseTransform) &&
                   crs.HitTest(to.x(), to.y(), b, zyl::CRSHelper::DatabaseTransform);
        },
        30000));
    {
        zyl::YbxExportExtent picker;
        bool exclusiveSeen = false;
        bool onStack = false;
        QTimer::singleShot(50, [&] {
            onStack = view->GetToolManager()->CurrentTool() == picker.tool();
            exclusiveSeen = !beside.isEnabled() && view->isEnabled();
            Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            Mouse(view, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
            Mouse(view, QEvent::MouseMove, to, Qt::LeftButton);
            Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
            Key(view, Qt::Key_Return);
        });
        EXPECT_EQ(picker.exec(), 1);
        EXPECT_TRUE(onStack);
        EXPECT_TRUE(exclusiveSeen);
        // The ground under a pixel may settle by centimetres between the two
        // picks while finer tiles arrive; a rectangle the clicks replaced
        // would be off by the whole drag, hundreds of metres.
        const zyl::BBox<2, double> box = picker.extent();
        constexpr double kSettle = 0.5;
        EXPECT_NEAR(box.min.x, std::min(a.database.x, b.database.x), kSettle);
        EXPECT_NEAR(box.max.x, std::max(a.database.x, b.database.x), kSettle);
        EXPECT_NEAR(box.min.y, std::min(a.database.y, b.database.y), kSettle);
        EXPECT_NEAR(box.max.y, std::max(a.database.y, b.database.y), kSettle);
        EXPECT_GT(box.max.x - box.min.x, 1.0);
        EXPECT_NE(view->GetToolManager()->CurrentTool(), picker.tool());
        EXPECT_EQ(EnabledStates(), before);
    }
    {
        zyl::YbxExportExtent picker;
        QTimer::singleShot(50, [&] { Key(view, Qt::Key_Escape); });
        EXPECT_EQ(picker.exec(), 0);
        EXPECT_FALSE(picker.extent().max.x >= picker.extent().min.x);
        EXPECT_NE(view->GetToolManager()->CurrentTool(), picker.tool());
        EXPECT_EQ(EnabledStates(), before);
    }
    {
        // Return before any rectangle is refused with a message; the
        // picking goes on until Escape.
        zyl::YbxExportExtent picker;
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        bool pending = false;
        QTimer::singleShot(50, [&] {
            Key(view, Qt::Key_Enter);
            pending = view->GetToolManager()->CurrentTool() == picker.tool();
            Key(view, Qt::Key_Escape);
        });
        EXPECT_EQ(picker.exec(), 0);
        EXPECT_TRUE(pending) << "the empty region ended the picking";
        EXPECT_TRUE(log.contains("No region is defined yet")) << "no message";
        EXPECT_EQ(EnabledStates(), before);
    }
    EXPECT_EQ(refusals.count, 1) << "the refusal is told in a box";
}

// A rectangle dragged and finished with a double click, as a user does it:
// the clicks of the double click do not replace the rectangle; one below a
// metre is refused with a message. While the tool waits, the view's tooltip
// is its hint.
TEST_F(VideoExportView, ADoubleClickFinishesTheRectangleAndATinyOneIsRefused)
{
    // The test drags the region as the user, and reads the refusals.
    const zyl::DialogRunner::Answerer user;
    const RefusalsRead refusals;
    view->ResetViewPoint();
    ASSERT_TRUE(fwait([&] { return view->framesPainted() >= 20; }, 30000));
    const QPoint from(view->width() / 4, view->height() * 3 / 4);
    const QPoint to(view->width() * 3 / 4, view->height() * 7 / 8);
    const zyl::CRSHelper crs(view);
    zyl::CRSHelper::Point a, b;
    // The ground is under the corners once its tiles have arrived, and it
    // moves by centimetres while finer ones arrive: a and b are taken once
    // ten picks in a row hit it and agree.
    int still = -1;
    ASSERT_TRUE(fwait(
        [&] {
            zyl::CRSHelper::Point a2, b2;
            if (!crs.HitTest(from.x(), from.y(), a2, zyl::CRSHelper::DatabaseTransform) ||
                !crs.HitTest(to.x(), to.y(), b2, zyl::CRSHelper::DatabaseTransform)) {
                still = -1;
                return false;
            }
            const auto same = [](const zyl::CRSHelper::Point& p, const zyl::CRSHelper::Point& q) {
                return std::abs(p.database.x - q.database.x) < 0.005 && std::abs(p.database.y - q.database.y) < 0.005;
            };
            still = still >= 0 && same(a, a2) && same(b, b2) ? still + 1 : 0;
            a = a2;
            b = b2;
            return still >= 10;
        },
        30000))
        << "the ground under the corners does not settle";
    const auto doubleClick = [&](QPoint at) {
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    };
    {
        zyl::YbxExportExtent picker;
        QString hint, shownTip;
        QTimer::singleShot(50, [&] {
            hint = view->toolTip();
            // The pointer rests in the view where no navigation widget is.
            const QPoint rest(view->width() / 2, view->height() / 2);
            QHelpEvent help(QEvent::ToolTip, rest, view->mapToGlobal(rest));
            QCoreApplication::sendEvent(view, &help);
            shownTip = QToolTip::text();
            Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            Mouse(view, QEvent::MouseMove, to, Qt::LeftButton);
            Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
            doubleClick(to);
        });
        EXPECT_EQ(picker.exec(), 1);
        EXPECT_EQ(hint, QStringLiteral("Please define a region."));
        EXPECT_EQ(shownTip, QStringLiteral("Please define a region.")) << "the navigation widgets took the tooltip";
        // The ground under a pixel may settle by centimetres between the two
        // picks while finer tiles arrive; a rectangle the clicks replaced
        // would be off by the whole drag, hundreds of metres.
        const zyl::BBox<2, double> box = picker.extent();
        // The corners are picked from the depth of a later frame than a
        // and b: at 500 km from the origin a single-precision step is 3 cm.
        constexpr double picked = 0.05;
        EXPECT_NEAR(box.min.x, std::min(a.database.x, b.database.x), picked);
        EXPECT_NEAR(box.max.x, std::max(a.database.x, b.database.x), picked);
        EXPECT_NEAR(box.min.y, std::min(a.database.y, b.database.y), picked);
        EXPECT_NEAR(box.max.y, std::max(a.database.y, b.database.y), picked);
        EXPECT_TRUE(view->toolTip().isEmpty()) << "the hint outlives the picking";
    }
    {
        // A double click alone spans nothing: refused, and the picking goes
        // on.
        zyl::YbxExportExtent picker;
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        bool pending = false;
        QTimer::singleShot(50, [&] {
            doubleClick(from);
            pending = view->GetToolManager()->CurrentTool() == picker.tool();
            Key(view, Qt::Key_Escape);
        });
        EXPECT_EQ(picker.exec(), 0);
        EXPECT_TRUE(pending) << "a region of 0 x 0 was accepted";
        EXPECT_TRUE(log.contains("too small") || log.contains("No region is defined yet"));
    }
    {
        // A drag of a pixel's width is below one metre here.
        zyl::YbxExportExtent picker;
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        bool pending = false;
        QTimer::singleShot(50, [&] {
            Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            Mouse(view, QEvent::MouseMove, from + QPoint(5, 0), Qt::LeftButton);
            Mouse(view, QEvent::MouseButtonRelease, from + QPoint(5, 0), Qt::NoButton);
            Key(view, Qt::Key_Return);
            pending = view->GetToolManager()->CurrentTool() == picker.tool();
            Key(view, Qt::Key_Escape);
        });
        EXPECT_EQ(picker.exec(), 0);
        EXPECT_TRUE(pending);
        EXPECT_TRUE(log.contains("is too small: each side must be at least 1 m"));
    }
    EXPECT_EQ(refusals.count, 2) << "each refusal is told in a box";
}

// Record on the strip with an empty story tells why nothing happens.
TEST_F(VideoExportView, RecordingAnEmptyStoryTellsWhy)
{
    ASSERT_TRUE(storyboard->GetStory()->IsEmpty()) << "another test left shots behind";
    QString shown;
    fwtest::ModalAnswers answers({OkTo(shown)});
    DialogsOn dialogs;
    zyl::VideoExportController::ExportVideo(view, nullptr);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Information: The story has no shots to record yet.")))
        << shown.toStdString();
}

// A snapshot that cannot be written says why, as a script is told it; the
// window's own snapshot (not silent) shows it in a message box. One that
// can is written whole, at its size.
TEST_F(VideoExportView, ASnapshotThatCannotBeWrittenSaysWhyAndTheWindowShowsIt)
{
    const QString folder = s_dir->path();
    const struct {
        QString file;
        int width, height;
        QString why;
    } cases[] = {
        {folder + "/no such folder/shot.png", 64, 48, "the folder " + folder + "/no such folder does not exist"},
        {folder + "/shot.png", 0, 48, "the size 0 x 48 is not one of 1 to 4096 pixels a side"},
        {folder + "/shot.png", 64, 5000, "the size 64 x 5000 is not one of 1 to 4096 pixels a side"},
        {folder + "/shot", 64, 48, "its name has no extension, which names the format"},
        {folder + "/shot.nothing", 64, 48, "there is no image format \"nothing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        const QString silent = zyl::ScreenShotDialog::SaveScreenShotNoUI(view, c.width, c.height, c.file, true);
        EXPECT_TRUE(silent.startsWith("The snapshot " + c.file + " was not written: ")) << silent.toStdString();
        EXPECT_TRUE(silent.contains(c.why)) << silent.toStdString();
        EXPECT_FALSE(QFile::exists(c.file));
    }
    // The window's: a message box, answered here (no extension asks about
    // JPEG first; No is its default answer).
    QString shown;
    fwtest::ModalAnswers answers({OkTo(shown)});
    DialogsOn dialogs;
    EXPECT_FALSE(
        zyl::ScreenShotDialog::SaveScreenShotNoUI(view, 64, 48, folder + "/no such folder/shot.png", false).isEmpty());
    EXPECT_EQ(shown, QStringLiteral("Error: Image could not be saved"));
    // Written: no reason, and the picture at its size.
    EXPECT_EQ(zyl::ScreenShotDialog::SaveScreenShotNoUI(view, 64, 48, folder + "/shot.png", true), QString());
    EXPECT_EQ(QImage(folder + "/shot.png").size(), QSize(64, 48));
}

// The document's export of a region into two files, as the dialog leaves the
// record: every shown layer into a ".ybx" file that pvybx reads back with
// meshes, and the same layers into a ".dxf" drawing that GDAL reads.
TEST_F(VideoExportView, ARegionIsExportedIntoAYbxFileAndADxfDrawing)
{
    if (!plenviatest::HaveProgram("ogrinfo"))
        GTEST_SKIP() << "ogrinfo (package gdal-bin) missing";
    const zyl::ModelExportConfig::ExporterFactory previous = zyl::ModelExportConfig::InstallYbxExporter();
    zyl::AppServices::Set<zyl::ZylDocument::ExportDialog>(nullptr);
    const zyl::BBox<2, double> all = document->City()->getExtent(true);
    ASSERT_TRUE(all.max.x > all.min.x && all.max.y > all.min.y);
    zyl::YBXExportConfig config;
    const double cx = (all.min.x + all.max.x) / 2, cy = (all.min.y + all.max.y) / 2;
    config.extent =
        zyl::BBox<2, double>(zyl::Vec<2, double>(cx - 150, cy - 150), zyl::Vec<2, double>(cx + 150, cy + 150));
    config.userCS = document->City()->getUserCS();
    config.targetCS = config.userCS;
    config.offset = zyl::Vec<3, double>(cx, cy, 0.0);
    const QString ybxFile = s_dir->path() + "/region.ybx";
    const QString dxfFile = s_dir->path() + "/region.dxf";
    QFile::remove(ybxFile);
    QFile::remove(dxfFile);
    // The drawing takes the layers the document finds for the ".ybx" file.
    document->ExportToYBX(config, ybxFile, QString());
    ASSERT_EQ(config.targetFiles.size(), 1u);
    const std::vector<uint64_t> layerIds = config.targetFiles.begin()->second;
    ASSERT_FALSE(layerIds.empty());
    config.targetFiles.clear();
    config.targetFiles[dxfFile.toStdWString()] = layerIds;
    config.targetFiles[(s_dir->path() + "/again.ybx").toStdWString()] = layerIds;
    document->ExportToYBX(config, dxfFile, QString());
    zyl::ModelExportConfig::SetExporterFactory(previous);

    for (const QString& file : {ybxFile, s_dir->path() + "/again.ybx"}) {
        ybx::Scene scene;
        std::wstring error;
        ASSERT_TRUE(ybx::SceneReader::Read(file.toStdWString(), scene, error)) << file.toStdString();
        EXPECT_FALSE(scene.meshes.empty()) << file.toStdString();
    }
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-ro", "-al", "-so", dxfFile});
    ASSERT_TRUE(ogrinfo.waitForFinished(60000));
    const QString summary = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    EXPECT_EQ(ogrinfo.exitCode(), 0) << summary.toStdString();
    // The region around the offset: 300 m square, centred.
    const QRegularExpression extent("Extent: \\(([-0-9.]+), ([-0-9.]+)\\) - \\(([-0-9.]+), ([-0-9.]+)\\)");
    const QRegularExpressionMatch box = extent.match(summary);
    ASSERT_TRUE(box.hasMatch()) << summary.toStdString();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_LE(std::abs(box.captured(i).toDouble()), 150.01) << summary.toStdString();
        EXPECT_GE(std::abs(box.captured(i).toDouble()), 100.0) << summary.toStdString();
    }
    const QRegularExpression count("Feature Count: (\\d+)");
    const QRegularExpressionMatch match = count.match(summary);
    ASSERT_TRUE(match.hasMatch()) << summary.toStdString();
    EXPECT_GT(match.captured(1).toInt(), 0);
}

namespace {

// Refuses every close of the object it watches, as a window with work
// still running does.
class RefuseClose : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        ++refused;
        return true;
    }
    int refused = 0;
};

} // namespace

TEST_F(VideoExportView, ARefusedCloseOfTheMainWindowLeavesThePickingAsItWas)
{
    QWidget* window = docview::App()->MainWindow();
    QWidget* outer = view;
    while (outer->parentWidget() && outer->parentWidget() != window)
        outer = outer->parentWidget();
    QPushButton beside(outer->parentWidget());
    beside.show();
    RefuseClose refuse;
    window->installEventFilter(&refuse);
    // The test presses Escape as the user: the picker waits for it.
    const zyl::DialogRunner::Answerer user;
    zyl::YbxExportExtent picker;
    bool stillPicking = false;
    QTimer::singleShot(50, [&] { EXPECT_FALSE(window->close()); });
    QTimer::singleShot(200, [&] {
        stillPicking = view->GetToolManager()->CurrentTool() == picker.tool() && !beside.isEnabled();
        Key(view, Qt::Key_Escape);
    });
    EXPECT_EQ(picker.exec(), 0);
    window->removeEventFilter(&refuse);
    EXPECT_EQ(refuse.refused, 1);
    EXPECT_TRUE(stillPicking);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(beside.isEnabled());
    EXPECT_NE(view->GetToolManager()->CurrentTool(), picker.tool());
}
