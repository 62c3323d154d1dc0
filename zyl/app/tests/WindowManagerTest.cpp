// The program's main window under a window manager of Debian's (openbox),
// on an X server of the test program's own, driven by real pointer and key
// events of the X server (xdotool through the XTEST extension), as a user
// drives it: the window manager decides where clicks and keys go, which
// Xvfb alone does not show. The model is made by plenvia-city.

#include "EventWait.h"
#include "ProgramTestMain.h"
#include "ScratchFolder.h"
#include "ViewToolRun.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>

#include <memory>

#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "DataSources/DataSourceExplorer.h"
#include "DockWidget.h"
#include "ui_DataSourceExplorer.h"

#include "CityDatabase.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "ObjectInfo.h"
#include "ViewPoint.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Model/ModelCity.h"
#include "Utils/SelectionSet.h"

using zyl::AtelioApp;
using zyl::AtelioMainWindow;

namespace {

AtelioMainWindow* Window()
{
    return qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
}

// xdotool's words on the test's display; true when it ran.
bool Xdotool(const QStringList& words)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), words);
    return run.waitForFinished(10000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// The events of a while handled.
void Pause(int ms)
{
    plenviatest::ProcessEventsUntil([] { return false; }, ms);
}

// A real click of the left button at a point of the screen: the pointer
// goes there (the window sees it enter), then the button goes down and up.
bool ClickAt(const QPoint& global)
{
    if (!Xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}))
        return false;
    Pause(200);
    return Xdotool({"click", "1"});
}

int64_t Selected(zyl::ZylDocument* document, short classId)
{
    const auto set = std::const_pointer_cast<const zyl::SelectionSet>(document->GetSelectionSet());
    return set->queryCount(classId, -1);
}

} // namespace

// After working in a dock (a click into the Data Sources tree), the first
// click into the 3D view selects what is under it; keys then reach the view
// (Escape empties the selection).
TEST(FirstClick, TheFirstClickIntoTheViewAfterADockSelectsAndKeysReachTheView)
{
    if (qgetenv("DISPLAY").isEmpty())
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(programtest::WindowManagerRunning()) << "openbox manages the test's display";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is installed";

    // The model: the demonstration city with its tiles.
    plenviatest::ScratchFolder dir("plenvia-wm");
    const QString home = QString::fromStdString(dir.path());
    const QString tool = viewtest::Program("plenvia-city");
    const QString town = home + "/Town.sqlite";
    for (const QStringList& step :
         QList<QStringList>{{"demo-data", home + "/data"},
                            {"create", town, "--crs", "EPSG:32632", "--name", "Town"},
                            {"import", town, home + "/data/dem.tif", home + "/data/city.gpkg"},
                            {"generate", town, "--threads", "2"}}) {
        QString out;
        ASSERT_EQ(viewtest::RunTool(tool, home, step, &out), 0)
            << step.join(' ').toStdString() << ": " << out.toStdString();
    }
    AtelioApp* app = AtelioApp::Instance();
    ASSERT_TRUE(app->openModel(town));
    zyl::ZylView* view = app->ActiveDocumentView();
    zyl::ZylDocument* document = app->ActiveDocument();
    ASSERT_TRUE(view && document);
    Window()->ShowPanel(QStringLiteral("DataSources"), true);
    Window()->raise();
    Window()->activateWindow();
    ASSERT_TRUE(plenviatest::ProcessEventsUntil([] { return Window()->isActiveWindow(); }, 10000))
        << "the window manager activates the window";

    // Looking down at the middle of the model once its tiles are in.
    zyl::GrafoGraphicsContext* gc = view->GetGC();
    plenviatest::ProcessEventsUntil(
        [&] {
            view->update();
            return gc->tilesComplete();
        },
        30000);
    const zyl::BBox<3, float> box = gc->getTileCacheExtent();
    const zyl::Vec<3, float> middle((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z);
    gc->Camera()->SetViewPoint(
        zyl::ViewPoint<float>(middle + zyl::Vec<3, float>(0, -250, 350), middle, zyl::Vec<3, float>(0, 0, 1)));
    plenviatest::ProcessEventsUntil(
        [&] {
            view->update();
            return gc->tilesComplete();
        },
        30000);
    Pause(500);

    // A building under a pixel near the middle of the view.
    const short buildings = short(document->City()->Db()->GetClassID(L"Buildings"));
    ASSERT_GE(buildings, 0);
    QPoint onBuilding;
    zyl::ObjectInfo picked;
    for (int r = 0; r < view->height() / 3 && onBuilding.isNull(); r += 6)
        for (int dx = -r; dx <= r && onBuilding.isNull(); dx += 6) {
            const QPoint at(view->width() / 2 + dx, view->height() / 2 + (r - std::abs(dx)));
            zyl::ObjectInfo info;
            if (gc->getIDAtPixel(zyl::Vec<2, int>(at.x(), at.y()), info, true) && info.classID() == buildings) {
                onBuilding = at;
                picked = info;
            }
        }
    ASSERT_FALSE(onBuilding.isNull()) << "a building in sight";

    // Every building selected, then work in the dock: a click into its tree.
    document->GetSelectionSet()->addAllFeatures(buildings);
    ASSERT_GT(Selected(document, buildings), 1);
    auto* explorer = qobject_cast<zyl::DataSourceExplorer*>(Window()->GetDataSourceExplorer());
    ASSERT_NE(explorer, nullptr);
    QWidget* tree = explorer->form().treeDataSources->viewport();
    ASSERT_TRUE(ClickAt(tree->mapToGlobal(QPoint(tree->width() / 2, tree->height() / 2))));
    ASSERT_TRUE(plenviatest::ProcessEventsUntil(
        [&] { return QApplication::focusWidget() && explorer->isAncestorOf(QApplication::focusWidget()); }, 5000))
        << "the dock has the keyboard";

    // The first click into the view selects the building under it.
    ASSERT_TRUE(ClickAt(view->mapToGlobal(onBuilding)));
    EXPECT_TRUE(plenviatest::ProcessEventsUntil([&] { return Selected(document, buildings) == 1; }, 5000))
        << Selected(document, buildings) << " buildings selected after the first click";
    const auto set = std::const_pointer_cast<const zyl::SelectionSet>(document->GetSelectionSet());
    EXPECT_TRUE(set->queryContains(buildings, picked.featureID())) << "the one under the pointer";
    EXPECT_TRUE(plenviatest::ProcessEventsUntil([&] { return view->hasFocus(); }, 5000)) << "the view has the keyboard";
    const QString folder = QString::fromLocal8Bit(qgetenv("PLENVIA_WINDOW_SHOTS"));
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        Pause(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/first-click-selects.png");
    }

    // A key goes to the view: Escape empties the selection.
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(plenviatest::ProcessEventsUntil([&] { return Selected(document, -1) == 0; }, 5000))
        << Selected(document, -1) << " features still selected after Escape";
    Window()->ShowPanel(QStringLiteral("DataSources"), false);
    app->CloseDocument(document);
}

int main(int argc, char** argv)
{
    programtest::Options options;
    options.home = "plenvia-wm-home";
    options.windowManager = true;
    options.show = true;
    return programtest::Run(argc, argv, options);
}
