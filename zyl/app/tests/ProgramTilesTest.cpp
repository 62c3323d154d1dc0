// The program window's view while the tiles it shows are made again: View >
// Regenerate, a data source's Refresh, Undo of a delete. The tiles that were
// shown stay drawn until their new versions are in, and the camera stays
// where the user left it. The model is made by plenvia-city from its
// demonstration data and copied for each test; the pictures are the view's
// own frames, taken while the work goes on and after it.

#include "EventWait.h"
#include "OwnDisplay.h"
#include "ProgramTestMain.h"
#include "ScratchFolder.h"
#include "SuiteShards.h"
#include "TileLoadingProgress.h"
#include "ViewToolRun.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "CityDatabase.h"
#include "Model/ModelCity.h"
#include "Commands/CommandActionMediator.h"
#include "DataSources/DataSourceExplorer.h"
#include "DockWidget.h"
#include "GrafoView.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "Utils/ColorConversion.h"
#include "IImage.h"
#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"
#include "Utils/SelectionSet.h"
#include "ViewPoint.h"
#include "ZylDocument.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "ZylView.h"
#include "ui_AtelioMainWindow.h"

using zyl::AtelioApp;
using zyl::AtelioMainWindow;

namespace {

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs);
}

// The demonstration city, made once by plenvia-city with its tiles.
struct Made : viewtest::MadeOnce {
    QString town;
};

Made& Shared()
{
    static Made made;
    return made;
}

bool MakeTown()
{
    Made& m = Shared();
    return m.Make("plenvia-tiles", [&m](const QString& home) {
        m.town = home + "/made/Town.sqlite";
        QDir().mkpath(home + "/made");
        const QString data = home + "/data";
        return viewtest::RunCitySteps(
            home, {
                      {"demo-data", data},
                      {"create", m.town, "--crs", "EPSG:32632", "--name", "Town"},
                      {"import", m.town, data + "/dem.tif", data + "/imagery.tif", data + "/city.gpkg"},
                      {"generate", m.town, "--threads", "2"},
                  });
    });
}

AtelioMainWindow* Window()
{
    return qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
}

zyl::ZylView* View()
{
    return AtelioApp::Instance()->ActiveDocumentView();
}

zyl::GrafoGraphicsContext* GC()
{
    zyl::ZylView* view = View();
    return view ? view->GetGC() : nullptr;
}

// A frame of the view as the window draws it now.
QImage Frame()
{
    zyl::GrafoGraphicsContext* gc = GC();
    const zyl::IImagePtr shot = gc ? gc->screenShot(nullptr) : zyl::IImagePtr();
    return shot ? zyl::ColorConversion::ConvertToQImage(shot) : QImage();
}

// A picture to look at: saved into the folder PLENVIA_WINDOW_SHOTS names.
void KeepShot(const QString& name, const QImage& image)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("PLENVIA_WINDOW_SHOTS"));
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + "/" + name + ".png");
}

// Pixels of walls and roofs: the plain facade's light walls and red-brown
// roofs, as the view lights them (the ground is green, roads and water are
// dark, the sky lies above the horizon the camera does not show).
int BuildingPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            const bool wall = r > 160 && g > 150 && b > 130 && r - b < 45 && r >= g - 8;
            const bool roof = r > 90 && g < r * 0.78 && g > r * 0.5 && b < r * 0.7 && b > r * 0.35;
            count += wall || roof ? 1 : 0;
        }
    return count;
}

// The share of pixels that differ by more than a little in some channel.
double Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::abs(p.red() - q.red()) > 40 || std::abs(p.green() - q.green()) > 40 ||
                                 std::abs(p.blue() - q.blue()) > 40
                             ? 1
                             : 0;
        }
    return double(differing) / double(a.width() * a.height());
}

// Frames of the view taken every 50 ms of the event loop, nested loops of
// progress windows and commands included, while the object lives.
class FrameSampler {
public:
    FrameSampler()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { take(); });
        m_timer.start(50);
    }
    void take()
    {
        if (m_taking)
            return;
        m_taking = true;
        frames.push_back({m_clock.elapsed(), Frame()});
        m_taking = false;
    }
    // Goes on taking frames for the time given, and until it holds at least
    // the frames given: on a busy machine a frame takes longer than 50 ms.
    void keepOn(int ms, size_t atLeast = 0)
    {
        QElapsedTimer clock;
        clock.start();
        ProcessEventsUntil([&] { return clock.elapsed() >= ms && frames.size() >= atLeast; }, ms + 30000);
    }
    struct Taken {
        qint64 ms;
        QImage image;
    };
    // The frame that shows the fewest buildings.
    size_t fewestBuildings() const
    {
        size_t at = 0;
        int fewest = -1;
        for (size_t i = 0; i < frames.size(); ++i) {
            const int seen = BuildingPixels(frames[i].image);
            if (fewest < 0 || seen < fewest) {
                fewest = seen;
                at = i;
            }
        }
        return at;
    }
    std::vector<Taken> frames;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_taking = false;
};

class ProgramTilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "no X display for the 3D view";
        ASSERT_TRUE(MakeTown()) << Shared().error.toStdString();
        // A copy of the made model for this test alone.
        static int copies = 0;
        const QString folder = Shared().home + "/copy" + QString::number(++copies);
        std::error_code ec;
        const std::filesystem::path made(Shared().town.toStdString());
        std::filesystem::create_directories(folder.toStdString(), ec);
        std::filesystem::copy(made, folder.toStdString() + "/Town.sqlite", ec);
        std::filesystem::copy(made.parent_path() / "Town.files", folder.toStdString() + "/Town.files",
                              std::filesystem::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        m_model = folder + "/Town.sqlite";
        ASSERT_TRUE(AtelioApp::Instance()->OpenDocument(m_model, QString()));
        ASSERT_TRUE(View() && GC());
        ASSERT_TRUE(settled()) << "the model's tiles are shown";
    }
    void TearDown() override
    {
        AtelioApp* app = AtelioApp::Instance();
        while (app->DocumentCount() > 0)
            if (!app->CloseDocument(app->DocumentAt(0)))
                break;
        QCoreApplication::processEvents();
    }

    // Every tile the view wants is shown, for a while: half a second, over
    // at least three looks, each asking for a frame. The while is timed,
    // not counted in looks: a look lasts as long as a frame, and a frame of
    // the software renderer takes up to half a second on a busy machine.
    bool settled()
    {
        int frames = 0;
        QElapsedTimer since;
        return ProcessEventsUntil([&] {
            View()->update();
            if (!GC()->tilesComplete()) {
                frames = 0;
                return false;
            }
            if (frames++ == 0)
                since.start();
            return frames >= 3 && since.elapsed() >= 500;
        });
    }
    // The camera where a user put it: the whole town from the south-east,
    // looking down.
    void lookAtTheTown()
    {
        const zyl::BBox<3, float> box = GC()->getTileCacheExtent();
        const zyl::Vec<3, float> middle((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z);
        const zyl::ViewPoint<float> point(middle + zyl::Vec<3, float>(350, -650, 900), middle,
                                          zyl::Vec<3, float>(0, 0, 1));
        zyl::ToolManager* tools = View()->GetToolManager();
        if (auto* nav = qobject_cast<zyl::NavToolBase*>(tools ? tools->CurrentTool() : nullptr))
            nav->SetViewPoint(point);
        else
            GC()->Camera()->SetViewPoint(point);
        ASSERT_TRUE(settled());
    }
    zyl::ViewPoint<float> camera() const { return *GC()->Camera()->GetViewPoint(); }
    static float Distance(const zyl::Vec<3, float>& a, const zyl::Vec<3, float>& b)
    {
        return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    // Radians between two directions.
    static float Angle(const zyl::Vec<3, float>& a, const zyl::Vec<3, float>& b)
    {
        const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
        const float lengths = std::hypot(a.x, a.y, a.z) * std::hypot(b.x, b.y, b.z);
        return lengths > 0 ? std::acos(std::clamp(dot / lengths, -1.0f, 1.0f)) : 3.14159f;
    }
    QAction* undoAction() const { return Window()->findChild<QAction*>(QStringLiteral("Command.Edit.Undo")); }
    static bool Run(QAction* action) { return zyl::CommandActionMediator::Instance()->ExecuteCommandAction(action); }

    QString m_model;
};

} // namespace

// F5: the whole model is made again in the batch mode; the view keeps its
// camera and its picture all the while.
TEST_F(ProgramTilesTest, RegenerateKeepsTheCameraAndTheTilesOnScreen)
{
    lookAtTheTown();
    const QImage before = Frame();
    KeepShot("regenerate-before", before);
    ASSERT_GT(BuildingPixels(before), 2000) << "the buildings are seen";
    const zyl::ViewPoint<float> where = camera();

    FrameSampler sampler;
    ASSERT_TRUE(Run(Window()->Form().action_View_Generate));
    sampler.keepOn(3000, 20);
    ASSERT_TRUE(settled());
    sampler.take();

    // Where it stands and where it looks (the point it turns about may move
    // along the line of sight, to the ground under it).
    EXPECT_LT(Distance(camera().eye, where.eye), 0.01f) << "the camera stays where the user left it";
    EXPECT_LT(Angle(camera().target - camera().eye, where.target - where.eye), 0.001f);
    ASSERT_GE(sampler.frames.size(), 20u);
    int worst = -1;
    double worstShare = 0.0;
    for (size_t i = 0; i < sampler.frames.size(); ++i) {
        const double share = Differing(before, sampler.frames[i].image);
        if (share > worstShare) {
            worstShare = share;
            worst = int(i);
        }
    }
    if (worst >= 0)
        KeepShot("regenerate-most-different", sampler.frames[size_t(worst)].image);
    KeepShot("regenerate-after", sampler.frames.back().image);
    EXPECT_LT(worstShare, 0.05) << "frame " << worst << " of " << sampler.frames.size() << " at "
                                << (worst >= 0 ? sampler.frames[size_t(worst)].ms : 0) << " ms";
}

// A data source refreshed: its features are imported again and their tiles
// made again, while the view shows them as before.
TEST_F(ProgramTilesTest, RefreshingADataSourceKeepsItsTilesOnScreen)
{
    QAction* panel = Window()->PanelAction("DataSources");
    ASSERT_NE(panel, nullptr);
    panel->setChecked(true);
    Run(panel);
    zyl::DockWidget* dock = Window()->PanelDock("DataSources");
    ASSERT_NE(dock, nullptr);
    auto* explorer = dock->findChild<zyl::DataSourceExplorer*>();
    ASSERT_NE(explorer, nullptr);
    QTreeWidgetItem* source = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (QTreeWidgetItem* item : explorer->tree()->findItems("buildings", Qt::MatchExactly | Qt::MatchRecursive))
            source = item;
        return source != nullptr;
    }));
    explorer->tree()->clearSelection();
    source->setSelected(true);
    lookAtTheTown();
    const QImage before = Frame();
    KeepShot("refresh-before", before);
    const int buildings = BuildingPixels(before);
    ASSERT_GT(buildings, 2000);

    FrameSampler sampler;
    explorer->onRefreshDataSourcesAction();
    sampler.keepOn(3000);
    ASSERT_TRUE(settled());
    sampler.take();
    panel->setChecked(false);
    Run(panel);

    const size_t at = sampler.fewestBuildings();
    const int fewest = BuildingPixels(sampler.frames[at].image);
    KeepShot("refresh-fewest-buildings", sampler.frames[at].image);
    EXPECT_GT(fewest, buildings * 0.95) << "frame " << at << " of " << sampler.frames.size() << " at "
                                        << sampler.frames[at].ms << " ms shows " << fewest << " of " << buildings;
}

// Edit > Undo of a delete of 59 buildings: the tiles without them stay
// drawn until the tiles with them are in; nothing goes blank between.
TEST_F(ProgramTilesTest, UndoOfADeleteShowsTheOldTilesUntilTheNewOnesAreIn)
{
    lookAtTheTown();
    const QImage whole = Frame();
    const int all = BuildingPixels(whole);
    ASSERT_GT(all, 2000);
    const std::shared_ptr<zyl::SelectionSet> selection = AtelioApp::Instance()->ActiveDocument()->GetSelectionSet();
    ASSERT_TRUE(selection);
    const short buildings = short(AtelioApp::Instance()->ActiveDocument()->City()->Db()->GetClassID(L"Buildings"));
    // Spread over the town: the tiles of the whole town are made again.
    for (int64_t id = 1; id <= 59; ++id)
        selection->combineFeature(zyl::api::FeatureSet::Add, buildings, id * 4);
    ASSERT_EQ(selection->queryCount(buildings, -1), 59);
    ASSERT_TRUE(Run(Window()->Form().action_Edit_Delete));
    ASSERT_TRUE(settled());
    const QImage deleted = Frame();
    KeepShot("undo-deleted", deleted);
    const int left = BuildingPixels(deleted);
    ASSERT_LT(left, all * 0.95) << "the delete shows";

    QAction* undo = undoAction();
    ASSERT_TRUE(undo && undo->isEnabled());
    FrameSampler sampler;
    ASSERT_TRUE(Run(undo));
    sampler.keepOn(3000);
    ASSERT_TRUE(settled());
    sampler.take();

    const size_t at = sampler.fewestBuildings();
    const int fewest = BuildingPixels(sampler.frames[at].image);
    KeepShot("undo-fewest-buildings", sampler.frames[at].image);
    KeepShot("undo-after", sampler.frames.back().image);
    EXPECT_GT(fewest, left * 0.95) << "frame " << at << " of " << sampler.frames.size() << " at "
                                   << sampler.frames[at].ms << " ms shows " << fewest << " building pixels, " << left
                                   << " before the undo";
    EXPECT_GT(BuildingPixels(sampler.frames.back().image), all * 0.97) << "the buildings are back";
}

// A script that opens a model and at once takes a picture of its view gets
// what the window shows: the view at its place in the window's layout, its
// tiles loaded (the picture waits for both), not the sky of a view that
// has neither yet.
TEST_F(ProgramTilesTest, APictureTakenAtOnceAfterTheOpenShowsTheLoadedView)
{
    AtelioApp* app = AtelioApp::Instance();
    ASSERT_TRUE(app->CloseDocument(app->DocumentAt(0)));
    ASSERT_TRUE(app->OpenDocument(m_model, QString()));
    auto* view = qobject_cast<zyl::ZylView*>(View());
    ASSERT_NE(view, nullptr);
    plenviatest::ScratchFolder scratch("plenvia-picture-at-once");
    const QString file = QString::fromStdString(scratch.path()) + "/view.png";
    ASSERT_TRUE(Window()->saveWidgetPicture(view, file));
    EXPECT_TRUE(view->showsWholeView());
    const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    KeepShot("picture-at-once", picture);
    EXPECT_EQ(picture.size(), view->size() * view->devicePixelRatioF());
    EXPECT_GT(view->width(), 640) << "the view has its place in the window";
    EXPECT_GT(BuildingPixels(picture), picture.width() * picture.height() / 100) << "the town's buildings are in it";
}

// A picture of the whole window taken at once after the open shows the
// status bar as it stands when the view is whole: no "Loading the view"
// left from the last poll of the tiles.
TEST_F(ProgramTilesTest, APictureOfTheWindowShowsTheStatusOfTheWholeView)
{
    AtelioApp* app = AtelioApp::Instance();
    ASSERT_TRUE(app->CloseDocument(app->DocumentAt(0)));
    ASSERT_TRUE(app->OpenDocument(m_model, QString()));
    auto* view = qobject_cast<zyl::ZylView*>(View());
    ASSERT_NE(view, nullptr);
    plenviatest::ScratchFolder scratch("plenvia-window-picture-status");
    ASSERT_TRUE(Window()->saveWidgetPicture(Window(), QString::fromStdString(scratch.path()) + "/window.png"));
    ASSERT_TRUE(view->showsWholeView());
    auto* progress = Window()->findChild<zyl::TileLoadingProgress*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible()) << progress->Text().toStdString();
}

int main(int argc, char** argv)
{
    programtest::Options options;
    options.home = "plenvia-tiles-home";
    options.windowSize = QSize(1000, 760);
    options.show = true;
    return programtest::Run(argc, argv, options);
}

// A picture of the whole window (a script's saveWidgetPicture) shows in the
// view's place what the view draws: the town as the screen shows it,
// canvas toolbars included, and as the view's own snapshot draws it (which
// leaves out the toolbars). The view draws on a native window of its own,
// which a widget's grab does not see.
TEST_F(ProgramTilesTest, APictureOfTheWindowShowsWhatTheViewDraws)
{
    lookAtTheTown();
    AtelioMainWindow* window = Window();
    auto* view = qobject_cast<zyl::GrafoView*>(View());
    ASSERT_NE(view, nullptr);
    plenviatest::ScratchFolder scratch("plenvia-picture");
    const QString folder = QString::fromStdString(scratch.path());
    ASSERT_TRUE(window->saveWidgetPicture(window, folder + "/window.png"));
    const QImage picture = QImage(folder + "/window.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = view->devicePixelRatioF();
    const QRect area(view->mapTo(window, QPoint(0, 0)) * ratio, view->size() * ratio);
    ASSERT_TRUE(picture.rect().contains(area)) << "the view lies in the window";
    const QImage part = picture.copy(area);
    KeepShot("window", picture);
    EXPECT_GT(BuildingPixels(part), area.width() * area.height() / 100) << "the town's buildings are in the picture";

    ASSERT_EQ(zyl::ScreenShotDialog::SaveScreenShotNoUI(view, area.width(), area.height(), folder + "/view.png", true),
              QString());
    const QImage own = QImage(folder + "/view.png").convertToFormat(QImage::Format_RGB32);
    KeepShot("window-view-own", own);
    EXPECT_LT(Differing(part, own), 0.08) << "only the toolbars differ";

    QScreen* screen = window->screen();
    ASSERT_NE(screen, nullptr);
    const QPoint onScreen = view->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    const QImage shown = screen->grabWindow(0, onScreen.x(), onScreen.y(), view->width(), view->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .scaled(part.size());
    KeepShot("window-view-screen", shown);
    EXPECT_LT(Differing(part, shown), 0.02);
}
