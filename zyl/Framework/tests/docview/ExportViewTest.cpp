// Exports from a real document view of the demonstration city (made by
// plenvia-city). Video: a sequence of two still shots exported by the script
// path at 64 x 48 and 10 frames per second is read back by ffprobe with the
// frame count its duration takes; a cancel during the export leaves no
// file; the interactive export records with the dialog's settings. Each ends
// with its message box, answered as a user would; the view is back in window
// mode with the storyboard strip as it was. YBX: the region picker driven by
// synthetic mouse and key events, a refused close of the main window during
// the picking, and a region written as a ".ybx" file and a ".dxf" drawing.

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
#include "Widgets/Video/VideoExportDialog.h"
#include "Widgets/Video/ui_VideoExportDialog.h"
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

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "ViewToolRun.h"

#include <fstream>
#include <map>

namespace {

using viewtest::RunTool;

// What ffprobe reads of the first video stream (frames counted by decoding).
std::map<std::string, std::string> Probe(const QString& folder, const QString& file)
{
    const std::string out = (folder + "/probe.txt").toStdString();
    std::map<std::string, std::string> values;
    if (plenviatest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                 "-show_entries", "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of",
                                 "default=noprint_wrappers=1", "-o", out, file.toStdString()}) != 0)
        return values;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// The frames a duration takes: the steps of 1 / rate summed until they
// reach it.
int FramesFor(double seconds, double rate)
{
    int frames = 0;
    for (double elapsed = 0.0; seconds > 0.0 && elapsed < seconds; elapsed += 1.0 / rate)
        ++frames;
    return frames;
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

class VideoExportView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        s_dir = new QTemporaryDir();
        const QString home = s_dir->path();
        const QString city = QString::fromStdString(plenvia_test::Program("plenvia-city"));
        s_made = RunTool(city, home, {"demo-data", home + "/data"}) == 0 &&
                 RunTool(city, home,
                         {"create", home + "/city.sqlite", "--crs", "EPSG:32632", "--name", "Demo City"}) == 0 &&
                 RunTool(city, home, {"import", home + "/city.sqlite", home + "/data/dem.tif",
                                      home + "/data/city.gpkg"}) == 0 &&
                 RunTool(city, home, {"generate", home + "/city.sqlite"}) == 0;
        docview::TestApplication* app = docview::App();
        app->SetUseDialogsEnabled(false);
        s_started = (app->MainWindow() != nullptr) ||
                    (app->LoadSettings() && app->Initialize() && app->CreateMainWindow());
    }
    static void TearDownTestSuite()
    {
        if (docview::App())
            docview::App()->CloseAllDocuments();
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (!plenviatest::HaveProgram("ffprobe"))
            GTEST_SKIP() << "ffprobe (package ffmpeg) missing";
        ASSERT_TRUE(s_made) << "plenvia-city could not make the demonstration city";
        ASSERT_TRUE(s_started) << "the application did not start";
        docview::TestApplication* app = docview::App();
        document = app->ActiveDocument();
        if (!document)
            document = app->OpenDocument(s_dir->path() + "/city.sqlite", QString());
        ASSERT_NE(document, nullptr);
        view = document->ViewCount() > 0 ? document->ViewAt(0) : nullptr;
        ASSERT_NE(view, nullptr);
        app->MainWindow()->resize(560, 420);
        app->MainWindow()->show();
        view->setSlowDownEnabled(false);
        ASSERT_TRUE(fwait([&] { return view->GetGC() && view->framesPainted() >= 10; }, 60000));
        ASSERT_NE(view->navoraManager(), nullptr);
        storyboard = view->navoraManager()->getStoryBoard();
        ASSERT_NE(storyboard, nullptr);
        ASSERT_NE(storyboard->GetStory(), nullptr);
    }
    void TearDown() override
    {
        if (storyboard && sequence)
            storyboard->DeleteSequence(sequence);
    }

    bool fwait(const std::function<bool()>& condition, int ms)
    {
        return docview::DrawUntil(view, condition, ms);
    }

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

    static QTemporaryDir* s_dir;
    static bool s_made;
    static bool s_started;
    zyl::ZylDocument* document = nullptr;
    zyl::ZylView* view = nullptr;
    Navora::Storyboard* storyboard = nullptr;
    Navora::Sequence* sequence = nullptr;
};

QTemporaryDir* VideoExportView::s_dir = nullptr;
bool VideoExportView::s_made = false;
bool VideoExportView::s_started = false;

} // namespace

TEST_F(VideoExportView, ASequenceIsWrittenWithTheFramesItsDurationTakes)
{
    Navora::Sequence* two = addTwoShots(0.8);
    ASSERT_DOUBLE_EQ(two->GetDuration(), 1.6);
    const bool stripVisible = storyboard->IsVisible();
    const int windowWidth = view->GetGC()->DeviceWidth();
    const QString file = s_dir->path() + "/two shots.avi";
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
    EXPECT_EQ(stream.count("nb_read_frames") ? stream.at("nb_read_frames") : "",
              std::to_string(FramesFor(1.6, 10.0)));
    EXPECT_EQ(FramesFor(1.6, 10.0), 16);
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

TEST_F(VideoExportView, ACancelDuringTheExportLeavesNoFile)
{
    // Long enough that the interruption comes while frames are drawn.
    Navora::Sequence* two = addTwoShots(30.0);
    const QString file = s_dir->path() + "/cancelled.avi";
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
    EXPECT_FALSE(QFile::exists(file));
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

} // namespace

TEST_F(VideoExportView, TheRegionPickerGivesTheDraggedRectangleAndEscapeNothing)
{
    // The test drags the region as the user: the picker waits for it.
    const zyl::DialogRunner::Answerer user;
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
    ASSERT_TRUE(crs.HitTest(from.x(), from.y(), a, zyl::CRSHelper::DatabaseTransform));
    ASSERT_TRUE(crs.HitTest(to.x(), to.y(), b, zyl::CRSHelper::DatabaseTransform));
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
        const zyl::BBox<2, double> box = picker.extent();
        EXPECT_NEAR(box.min.x, std::min(a.database.x, b.database.x), 0.01);
        EXPECT_NEAR(box.max.x, std::max(a.database.x, b.database.x), 0.01);
        EXPECT_NEAR(box.min.y, std::min(a.database.y, b.database.y), 0.01);
        EXPECT_NEAR(box.max.y, std::max(a.database.y, b.database.y), 0.01);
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
        // Return before any rectangle: accepted with the empty box.
        zyl::YbxExportExtent picker;
        QTimer::singleShot(50, [&] { Key(view, Qt::Key_Enter); });
        EXPECT_EQ(picker.exec(), 1);
        EXPECT_FALSE(picker.extent().max.x >= picker.extent().min.x);
        EXPECT_EQ(EnabledStates(), before);
    }
}

// The document's export of a region into two files, as the dialog leaves the
// record: every shown layer into a ".ybx" file that pvybx reads back with
// meshes, and the same layers into a ".dxf" drawing that GDAL reads.
TEST_F(VideoExportView, ARegionIsExportedIntoAYbxFileAndADxfDrawing)
{
    if (!plenviatest::HaveProgram("ogrinfo"))
        GTEST_SKIP() << "ogrinfo (package gdal-bin) missing";
    const zyl::ModelExportConfig::ExporterFactory previous = zyl::ModelExportConfig::InstallYbxExporter();
    zyl::ZylDocument::SetExportDialog(nullptr);
    const zyl::BBox<2, double> all = document->City()->getExtent(true);
    ASSERT_TRUE(all.max.x > all.min.x && all.max.y > all.min.y);
    zyl::YBXExportConfig config;
    const double cx = (all.min.x + all.max.x) / 2, cy = (all.min.y + all.max.y) / 2;
    config.extent = zyl::BBox<2, double>(zyl::Vec<2, double>(cx - 150, cy - 150), zyl::Vec<2, double>(cx + 150, cy + 150));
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
