// The interactive placing of the Data Sources dock in the program's main
// window on an X server: a model made by plenvia-city (its demonstration
// terrain imported and generated), a shapefile written by ogr2ogr and
// connected as the program connects files, and synthetic mouse and key
// events sent to the program's view. While the placing runs only the view
// takes input; a double click places and the configuration dialog comes
// back with the new position, Escape brings it back with the old values;
// afterwards every widget is enabled again. A placing the view refuses
// leaves the window's exclusive mode as it was.

#include "OwnDisplay.h"
#include "../../tests/ProgramTestMain.h"
#include "EventWait.h"

#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "DataSourceConfigurationDlg.h"
#include "DataSourceExplorer.h"
#include "ScratchFolder.h"
#include "ViewToolRun.h"
#include "ui_AtelioMainWindow.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "DbPool.h"
#include "Enumerators.h"
#include "GrafoGraphicsContext.h"
#include "IDataProvider.h"
#include "Model/ModelCity.h"
#include "Tools/ModelPlacementTool.h"
#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "ZylDocument.h"

using zyl::AtelioApp;
using zyl::AtelioMainWindow;
using zyl::AtelioView;
using zyl::DataSourceConfigurationDlg;
using zyl::DataSourceExplorer;

namespace {

using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;
using V3 = zyl::Vec<3, float>;
using V3d = zyl::Vec<3, double>;

// Narrows the shared helper to this suite's needs: the default gives slow steps such as terrain
// loading two minutes (120000 ms). The condition is a plain function, so it may do work on each
// poll, as the repaint request in SetUp does.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 120000)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs);
}

// The paths are filled in by the callback in MakeFixture and are empty until that has run, so
// tests go through SetUp before they read them.
struct Fixture : viewtest::MadeOnce {
    QString model, shapefile;
};

// One object for the whole process, built on the first call. Its lifetime is what lets MakeFixture
// hand a reference to it into a callback.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The callback reports by text: an empty string means the files were made, anything else is the
// reason for the failure. SetUp prints the stored error when the result is false.
bool MakeFixture()
{
    Fixture& f = Shared();
    return f.Make("plenvia-placing", [&f](const QString& home) -> QString {
        f.model = home + "/Place.sqlite";
        f.shapefile = home + "/shp/houses.shp";
        // The order of the steps matters. The first writes the data folder that the import and the
        // later ogr2ogr call read from, and the model has to be created before anything can be
        // imported into it or generated from it.
        const QString failed =
            viewtest::RunCitySteps(home, {
                                             {"demo-data", home + "/data"},
                                             {"create", f.model, "--crs", "EPSG:32632", "--name", "Place"},
                                             {"import", f.model, home + "/data/dem.tif"},
                                             {"generate", f.model},
                                         });
        if (!failed.isEmpty())
            return failed;
        QString out;
        // The folder is made first because the shapefile is written into it. The || stops there if
        // that fails, so ogr2ogr is not started without a target folder.
        if (!QDir().mkpath(home + "/shp") ||
            viewtest::RunTool("ogr2ogr", home,
                              {"-f", "ESRI Shapefile", f.shapefile, home + "/data/city.gpkg", "buildings"}, &out) != 0)
            return "ogr2ogr: " + out;
        return QString();
    });
}

// Connects the file as the program does and stores the first configuration.
ConfigPtr ConnectFile(zyl::ZylDocument& document, const QString& path, const QString& name)
{
    using ProviderPtr = std::shared_ptr<zyl::api::IDataProvider>;
    std::vector<ProviderPtr> providers;
    zyl::EnumerateIntoPushBackContainer<ProviderPtr, std::vector<ProviderPtr>> sink(providers);
    const std::wstring file = path.toStdWString();
    zyl::api::CoreApplication::Instance()->getDataProviderRegistry().ProvidersFor(file.c_str(), sink);
    // The first provider that yields a configuration wins. One that is offered for the file but
    // connects nothing is passed over, and null is returned when none is left.
    for (const ProviderPtr& provider : providers) {
        std::vector<ConfigPtr> configs;
        zyl::EnumerateIntoPushBackContainer<ConfigPtr, std::vector<ConfigPtr>> into(configs);
        provider->fileConnect(document.City().get(), into, file.c_str());
        if (configs.empty())
            continue;
        // The name is set before save() so that it is part of what gets stored. Further
        // configurations from the same file are neither named nor saved.
        configs[0]->m_name = name.toStdWString();
        configs[0]->save();
        return configs[0];
    }
    return nullptr;
}

// The cast gives null when there is no main window or it is of another class. TearDown checks for
// that, while the tests use the result directly.
AtelioMainWindow* Window()
{
    return qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
}

// What the user can reach while a placing runs, and what not.
struct Reachable {
    // reachable() fills this by position, so the order of the four flags must match the order of
    // the values there.
    bool view, dock, menus, explorer;
};

// Opens the model for each test, connects the shapefile, selects it in the dock and aims the
// camera so that a click in the middle of the view hits terrain. GoogleTest runs TearDown even
// when SetUp fails or skips, so the cleanup has to cope with a half-finished state.
class DataSourcePlacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "no X display for the 3D view";
        ASSERT_TRUE(MakeFixture()) << Shared().error.toStdString();
        ASSERT_TRUE(AtelioApp::Instance()->openModel(Shared().model));
        view = qobject_cast<AtelioView*>(AtelioApp::Instance()->ActiveDocumentView());
        ASSERT_NE(view, nullptr);
        document = AtelioApp::Instance()->ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(ProcessEventsUntil([this] { return view->MainToolbar() != nullptr; }));
        // Answers each message box with its default button, so no modal box can stall the run, and
        // keeps the title for the tests to check. The hook captures this object and therefore has
        // to be removed in TearDown.
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
            boxes << request.title;
            return request.defaultButton;
        });
        Window()->resize(900, 700);
        Window()->show();
        Window()->ShowDataSourceExplorerDock(true);
        explorer = qobject_cast<DataSourceExplorer*>(Window()->GetDataSourceExplorer());
        ASSERT_NE(explorer, nullptr);
        ASSERT_EQ(explorer->activeDocument(), document);
        config = ConnectFile(*document, Shared().shapefile, QStringLiteral("houses"));
        ASSERT_TRUE(config);
        // The id is kept because the dock lists its own object for the stored source. The wait
        // below lets the dock pick the new source up before it is selected.
        const int64_t id = config->id();
        ASSERT_TRUE(ProcessEventsUntil([&] { return explorer->findConfig(id) != nullptr; }));
        explorer->selectDataSources({id});
        // From here on config is the dock's object and not the one ConnectFile returned. The first
        // test compares the pointers.
        config = explorer->findConfig(id);
        ASSERT_EQ(explorer->selectedConfigs().size(), 1);
        // Looking down steeply on the terrain from the south.
        zyl::NavToolBase* navigation = view->SelectionTool("Tool.Select");
        ASSERT_NE(navigation, nullptr);
        const zyl::CRSHelper crs(view);
        V3 eye, target;
        // Both points share the easting 500450. The eye is 5500420 - 5500200 = 220 south of the
        // target and 450 above it, which gives a view about 64 degrees below the horizontal.
        ASSERT_TRUE(crs.TransformDB2World(V3d(500450, 5500200, 450), eye));
        ASSERT_TRUE(crs.TransformDB2World(V3d(500450, 5500420, 0), target));
        navigation->SetViewPoint(zyl::ViewPoint<float>(eye, target, V3(0, 0, 1)));
        // Taken from the view's actual size, since the 900 by 700 set above is the whole window
        // including menus and docks.
        centre = QPointF(view->width() / 2.0, view->height() / 2.0);
        // Each poll asks for a repaint and then shoots a ray through the middle pixel. A hit shows
        // that there is something for the later double click to land on; without this wait the
        // click could come before the terrain is loaded.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            view->update();
            V3 hit;
            return view->GetGC() &&
                   view->GetGC()->RayIntersectBVH(hit, zyl::Vec<2, int>(int(centre.x()), int(centre.y())), nullptr);
        })) << "the terrain under the middle of the view";
    }
    void TearDown() override
    {
        // The dialog hook goes first because it refers to local variables of a test body that has
        // already ended. A dialog opened during the cleanup would otherwise reach into them.
        zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>(nullptr);
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
        // A test that stopped at a failed assertion may have left the window exclusive, which
        // would carry over into the next test.
        if (Window())
            Window()->SetViewExclusive(false);
        AtelioApp* app = AtelioApp::Instance();
        // Takes the first document each time because the list shrinks with every close. A refused
        // close ends the loop, which would otherwise never finish.
        while (app->DocumentCount() > 0)
            if (!app->CloseDocument(app->DocumentAt(0)))
                break;
        vexa::DbPool::CloseAllFreeConnections();
        QCoreApplication::processEvents();
    }

    // Qt reports a widget as disabled when any of its parents is, so the explorer's flag also
    // follows the dock's. The view may be null here, as after the last test closes its document;
    // the explorer and the window may not.
    Reachable reachable() const
    {
        QWidget* dock = explorer->parentWidget();
        return {view && view->isEnabled(), dock && dock->isEnabled(), Window()->menuBar()->isEnabled(),
                explorer->isEnabled()};
    }
    zyl::ToolManager& tools() { return *view->GetToolManager(); }
    // Follows Qt's rule for the held buttons: a left press carries Left both as the button and as
    // held, its release carries Left as the button with nothing held, and a move carries neither.
    // Dragging can therefore not be expressed with this helper.
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, view->mapToGlobal(at.toPoint()),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    // Sends the sequence Qt itself delivers, in which the double-click event takes the place of
    // the second press. The move comes first so that the pointer is already at the point when the
    // button goes down.
    void doubleClick(const QPointF& at)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    void key(int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
    }

    // View and document are not owned here and become invalid once the document is closed. The
    // test that closes it sets both to null.
    AtelioView* view = nullptr;
    zyl::ZylDocument* document = nullptr;
    DataSourceExplorer* explorer = nullptr;
    ConfigPtr config;
    QPointF centre;
    // Titles of the message boxes raised since SetUp, or since a test last cleared the list.
    QStringList boxes;
};

// Positions equal component by component, an unset (NaN) one equal to an
// unset one.
bool Same(const V3d& a, const V3d& b)
{
    for (int i = 0; i < 3; ++i) {
        const double x = a[i], y = b[i];
        // NaN never compares equal to itself, so unset values need the second check. NaN with NaN
        // counts as equal, NaN with 5 does not.
        if (!(x == y || (std::isnan(x) && std::isnan(y))))
            return false;
    }
    return true;
}

// What the reopened dialog saw.
struct Seen {
    // Holds copies, because the configuration is a shared object that goes on changing after the
    // dialog has been seen.
    V3d position;
    QString description, posCoordSys;
    Reachable reachable{};
};

} // namespace

// Each round opens the dialog twice through the hook. The first answer asks for placing, the input
// sent to the view ends the placing, and the second answer closes the dialog as the case says.
TEST_F(DataSourcePlacingTest, ADoubleClickPlacesAndEscapeKeepsTheOldValuesAndTheWindowComesBackEachTime)
{
    struct Case {
        const char* what;
        bool place;  // a double click, or Escape
        int closing; // how the reopened dialog is closed
    };
    const Case cases[] = {
        {"double click, then Cancel", true, DataSourceConfigurationDlg::Cancelled},
        {"Escape, then OK", false, DataSourceConfigurationDlg::Accepted},
        {"double click, then OK", true, DataSourceConfigurationDlg::Accepted},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dock's object now (a stored change may have brought a new one).
        config = explorer->findConfig(config->id());
        ASSERT_TRUE(config);
        // The three rounds should start from the same position: Cancel discards the first drop,
        // and Escape in the second round leaves nothing new to store.
        const V3d before = config->m_position;
        // The number makes the text differ in each round, so a description left over from the
        // round before cannot satisfy the checks.
        const QString edit = QStringLiteral("edited before placing %1").arg(++round);
        std::vector<Seen> seen;
        zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg& dialog) {
            const zyl::DsCfgWidget::ConfigList* shown =
                dialog.pages().isEmpty() ? nullptr : dialog.pages()[0]->configs();
            EXPECT_TRUE(shown && shown->size() == 1 && (*shown)[0] == config) << "the dock's own object";
            Seen s;
            s.position = config->m_position;
            s.description = QString::fromStdWString(config->m_description);
            s.posCoordSys = QString::fromStdWString(config->m_posCoordSys);
            s.reachable = reachable();
            seen.push_back(s);
            if (seen.size() == 1) {
                // Stands in for the user typing into the dialog. The edit goes into the shared
                // object and has to survive the placing.
                config->m_description = edit.toStdWString();
                return int(DataSourceConfigurationDlg::InteractivePlacing);
            }
            return c.closing;
        });
        // The call returns while the placing is still running, so the state during it can be
        // checked straight afterwards.
        explorer->onConfigureDataSourcesAction();
        // Placing: only the view takes input.
        ASSERT_EQ(seen.size(), 1u);
        ASSERT_TRUE(explorer->isPlacing());
        EXPECT_EQ(tools().CurrentTool(), explorer->placementTool());
        const Reachable during = reachable();
        EXPECT_TRUE(during.view);
        EXPECT_FALSE(during.dock);
        EXPECT_FALSE(during.menus);
        EXPECT_FALSE(during.explorer);
        EXPECT_FALSE(view->IsToolStripVisible()) << "the canvas toolbars are hidden while placing";
        const QString shots = QString::fromLocal8Bit(qgetenv("PLENVIA_DIALOG_SHOTS"));
        if (!shots.isEmpty() && round == 1) {
            mouse(QEvent::MouseMove, centre, Qt::NoButton);
            QCoreApplication::processEvents();
            view->update();
            // The condition is never true, so this simply handles events for half a second to let
            // the view repaint before the picture is taken. The result is of no interest.
            ProcessEventsUntil([] { return false; }, 500);
            Window()->screen()->grabWindow(Window()->winId()).save(shots + QStringLiteral("/placing.png"));
        }
        if (c.place)
            doubleClick(centre);
        else
            key(Qt::Key_Escape);
        // The second dialog may come from the event loop and not from the input call itself. The
        // wait accepts two or more, and the next line then rules out an extra one.
        ASSERT_TRUE(ProcessEventsUntil([&] { return seen.size() >= 2; })) << "the dialog comes back";
        ASSERT_EQ(seen.size(), 2u);
        const Seen& again = seen[1];
        EXPECT_TRUE(again.reachable.view && again.reachable.dock && again.reachable.menus && again.reachable.explorer)
            << "the window is usable again when the dialog comes back";
        EXPECT_EQ(again.description, edit) << "edits made before placing are still there";
        if (c.place) {
            EXPECT_FALSE(Same(again.position, before)) << "the dialog shows where the source was dropped";
            // Needed besides the check above, because an unset result also differs from a position
            // that was set before.
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(std::isnan(again.position[i])) << i;
            EXPECT_FALSE(again.posCoordSys.isEmpty());
        } else {
            EXPECT_TRUE(Same(again.position, before));
        }
        EXPECT_FALSE(explorer->isPlacing());
        EXPECT_NE(tools().CurrentTool(), explorer->placementTool());
        // Being no longer current is not enough: a tool left deeper in the stack would make the
        // next placing be refused.
        EXPECT_FALSE(tools().ContainsTool(explorer->placementTool()));
        const Reachable after = reachable();
        EXPECT_TRUE(after.view && after.dock && after.menus && after.explorer);
        EXPECT_TRUE(view->IsToolStripVisible()) << "the canvas toolbars return when the dialog closes";
        // What the closing stored (or re-read).
        if (c.closing == DataSourceConfigurationDlg::Cancelled) {
            EXPECT_TRUE(Same(config->m_position, before)) << "Cancel throws the placed values away";
        } else {
            EXPECT_TRUE(Same(config->m_position, again.position));
            EXPECT_EQ(QString::fromStdWString(config->m_description), edit);
        }
    }
    EXPECT_TRUE(boxes.isEmpty());
}

// The placing is refused when the view's tool stack does not take the tool
// (here: it is on the stack already). The window stays exclusive if it was,
// and usable if it was; the dialog comes back over the edited sources.
TEST_F(DataSourcePlacingTest, ARefusedPlacingLeavesTheExclusiveModeAsItWas)
{
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive before" : "usable before");
        // The hook appends, so without this the second pass would find two titles where exactly
        // one is expected.
        boxes.clear();
        ASSERT_TRUE(tools().PushTool(explorer->placementTool(), false));
        Window()->SetViewExclusive(exclusive);
        const Reachable before = reachable();
        // Makes sure the starting state is the intended one; otherwise the comparisons with before
        // could hold without testing anything.
        ASSERT_EQ(before.menus, !exclusive);
        int runs = 0;
        zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg&) {
            // The first run asks for placing and the second cancels. Asking again each time would
            // meet the same refusal and reopen the dialog without end.
            return ++runs == 1 ? int(DataSourceConfigurationDlg::InteractivePlacing)
                               : int(DataSourceConfigurationDlg::Cancelled);
        });
        explorer->onConfigureDataSourcesAction();
        // Checked without waiting for events: the refusal, the message box and the second dialog
        // all happen inside the call above.
        EXPECT_EQ(runs, 2) << "the dialog comes back";
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Interactive Placing")});
        EXPECT_FALSE(explorer->isPlacing());
        const Reachable after = reachable();
        EXPECT_EQ(after.menus, before.menus);
        EXPECT_EQ(after.dock, before.dock);
        EXPECT_EQ(after.explorer, before.explorer);
        EXPECT_TRUE(after.view);
        EXPECT_EQ(tools().CurrentTool(), explorer->placementTool()) << "the stack is as it was";
        // Takes off the tool this test pushed itself, so that the push at the start of the next
        // pass succeeds.
        tools().PopTool();
        Window()->SetViewExclusive(false);
    }
}

// The document closes while a placing runs (a script, a shortcut): the
// placing ends with it, the window is usable again, and no dialog opens
// over the closing model.
TEST_F(DataSourcePlacingTest, ClosingTheDocumentWhilePlacingEndsThePlacingWithoutTheDialog)
{
    int runs = 0;
    // Asks for placing on every run, so a dialog wrongly opened over the closing document would be
    // counted.
    zyl::AppServices::Set<DataSourceConfigurationDlg::ExecHook>([&](DataSourceConfigurationDlg&) {
        ++runs;
        return int(DataSourceConfigurationDlg::InteractivePlacing);
    });
    explorer->onConfigureDataSourcesAction();
    ASSERT_TRUE(explorer->isPlacing());
    ASSERT_FALSE(reachable().menus);
    AtelioApp* app = AtelioApp::Instance();
    ASSERT_TRUE(app->CloseDocument(document));
    // Both pointers are stale after the close. The explorer is still used below, since it belongs
    // to the window and outlives the document.
    document = nullptr;
    view = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] { return !explorer->isPlacing(); }));
    // One more pass over the events gives a dialog queued for later the chance to open and be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "no dialog over the closed model";
    EXPECT_TRUE(Window()->menuBar()->isEnabled());
    EXPECT_TRUE(explorer->parentWidget()->isEnabled());
    // The tool must let go of its sources, or it would keep objects of the closed document alive
    // through its shared pointers.
    EXPECT_TRUE(explorer->placementTool()->configs().empty());
}

int main(int argc, char** argv)
{
    // The window as it is made, in the default style.
    programtest::Options options;
    // The folder name differs from the "plenvia-placing" used for the fixture, which keeps the two
    // apart.
    options.home = "plenvia-placing-home";
    options.darkStyle = false;
    options.windowSize = QSize();
    // Registers the compiled-in icons by hand, as Qt requires when resources are linked from a
    // static library. The macro must be used outside any namespace, which holds here in main.
    options.beforeTests = [] { Q_INIT_RESOURCE(plenvia_icons); };
    return programtest::Run(argc, argv, options);
}
