// The program view over a model made by the project (plenvia-city), in the
// program's main window on an X server: the selection tools and their
// actions, the canvas toolbars and the status bar, the drawing toolbar's
// tools from the model's definitions, and files dropped on the window.
// SQLite reads back the data sources a drop stored.

#include "OwnDisplay.h"
#include "ProgramTestMain.h"
#include "EventWait.h"

#include "SuiteShards.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStackedWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QDesktopServices>
#include <QUrl>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTranslator>

#include <sqlite3.h>

#include <functional>
#include <memory>

#include "AppMessageBox.h"
#include "DataSources/DataSourceAdder.h"
#include "AtelioApp.h"
#include "AtelioMainToolbar.h"
#include "AtelioMainWindow.h"
#include "AtelioView.h"
#include "DrawToolbar.h"
#include "ImportDnDHandler.h"
#include "LogCapture.h"
#include "ScratchFolder.h"
#include "StatusBar.h"
#include "ViewToolRun.h"
#include "ZeroDocView.h"
#include "ZylNavoraManager.h"
#include "Widgets/Web/WebView.h"
#include "WindowedToggleGizmo.h"
#include "ui_AtelioMainWindow.h"

#include "DbPool.h"
#include "Enumerators.h"
#include "Utils/SelectionSet.h"
#include "FlyoutButton.h"
#include "ZylDocument.h"
#include "Commands/CommandActionMediator.h"
#include "Tools/DrawTools/DrawTool.h"
#include "Tools/DrawTools/DrawToolSettings.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/NavToolBase.h"
#include "Tools/ToolManager.h"
#include "Widgets/CanvasToolbars.h"
#include "Stylization/StyleModel.h"
#include "Utils/SmartCityUIWrapper.h"

using zyl::AtelioApp;
using zyl::AtelioMainWindow;
using zyl::AtelioView;

namespace {

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return plenviatest::ProcessEventsUntil(condition, timeoutMs);
}

struct Fixture : viewtest::MadeOnce {
    QString model, gpkg;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The model and the demonstration data, made once by plenvia-city.
bool MakeModel()
{
    Fixture& f = Shared();
    return f.Make("plenvia-view", [&f](const QString& home) {
        f.model = home + "/Town.sqlite";
        f.gpkg = home + "/data/city.gpkg";
        return viewtest::RunCitySteps(home, {
                                                {"demo-data", home + "/data"},
                                                {"create", f.model, "--crs", "EPSG:32632", "--name", "Town"},
                                            });
    });
}

AtelioMainWindow* Window()
{
    return qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
}

int CountDataSources(const QString& path)
{
    vexa::DbPool::CloseAllFreeConnections();
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"DataSources\"", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The target classes of the model's data sources.
QStringList ReadTargets(const QString& path)
{
    vexa::DbPool::CloseAllFreeConnections();
    sqlite3* db = nullptr;
    QStringList targets;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT \"TargetClassName\" FROM \"DataSources\"", -1, &statement, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                targets << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return targets;
}

// A click on a button of a group at the top of the canvas.
void Click(zyl::ButtonGroupGizmo& group, zyl::ButtonGizmo& button)
{
    zyl::MouseEvent event;
    const zyl::Vec<3, float> g = group.Position(), b = button.Position(), s = button.Size();
    event.x = g.x + b.x + s.x / 2;
    event.y = g.y + b.y + s.y / 2;
    event.button = Qt::LeftButton;
    event.buttons = Qt::LeftButton;
    ASSERT_TRUE(group.OnMouseButtonDown(event));
    event.buttons = 0;
    group.OnMouseButtonUp(event);
}

// The style library's chooser answering with one style.
class ChoosingWrapper : public zyl::SmartCityUIWrapper {
public:
    explicit ChoosingWrapper(QString chosen) : m_chosen(std::move(chosen)) {}
    QString chooseMaterial(const QString&) override { return QString(); }
    QString chooseStyle(const QString& className, const QString&) override
    {
        asked << className;
        return m_chosen;
    }
    QString chooseStyleByType(int, const QString&) override { return QString(); }
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase*, bool) override { return m_pixmap; }
    void resetStyles() override {}
    void refreshCatalogs(const QStringList&) override {}
    QStringList asked;

private:
    QString m_chosen;
    QPixmap m_pixmap;
};

// Addresses the desktop was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url.toString(); }

public:
    QStringList opened;
};

class ProgramViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ZylViewHasGraphics())
            GTEST_SKIP() << "no X display for the 3D view";
        ASSERT_TRUE(MakeModel()) << Shared().error.toStdString();
        ASSERT_TRUE(AtelioApp::Instance()->openModel(Shared().model));
        view = qobject_cast<AtelioView*>(AtelioApp::Instance()->ActiveDocumentView());
        ASSERT_NE(view, nullptr) << "the program's view";
        ASSERT_TRUE(ProcessEventsUntil([this] { return view->MainToolbar() != nullptr; }));
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>([this](const zyl::AppMessageBox::Request& request) {
            boxes << request.title + ": " + request.text;
            return request.defaultButton;
        });
    }
    void TearDown() override
    {
        zyl::AppServices::Set<zyl::AppMessageBox::Hook>(nullptr);
        AtelioApp* app = AtelioApp::Instance();
        while (app->DocumentCount() > 0)
            if (!app->CloseDocument(app->DocumentAt(0)))
                break;
        QCoreApplication::processEvents();
    }
    static bool ZylViewHasGraphics() { return !qgetenv("DISPLAY").isEmpty(); }
    // The model closed and opened again without a storyboard file: a view
    // that has drawn no frame yet (null when that failed).
    static AtelioView* ReopenedWithoutStoryboard()
    {
        AtelioApp* app = AtelioApp::Instance();
        const QString storyboard = app->ActiveDocument()->City()->GetCityDataFolder() + QStringLiteral("Reelcast.xml");
        if (!app->CloseDocument(app->DocumentAt(0)))
            return nullptr;
        QFile::remove(storyboard);
        if (!app->openModel(Shared().model))
            return nullptr;
        return qobject_cast<AtelioView*>(app->ActiveDocumentView());
    }
    // Whether the view's canvas holds its main toolbar (made or not).
    static bool ToolbarUp(AtelioView* view)
    {
        for (zyl::CanvasGizmo* gizmo : view->canvasToolbars()->Elements())
            if (dynamic_cast<zyl::AtelioMainToolbar*>(gizmo))
                return true;
        return false;
    }
    zyl::ToolManager& tools() { return *view->GetToolManager(); }
    AtelioView* view = nullptr;
    QStringList boxes;
};

} // namespace

TEST_F(ProgramViewTest, TheMainToolbarIsMadeForTheFirstFrameOnTheWindow)
{
    // A view that has drawn nothing has no toolbar yet (a script run that
    // draws no frame never loads its icons); the first frame on the window
    // brings it, as the user sees it.
    AtelioView* opened = ReopenedWithoutStoryboard();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(ToolbarUp(opened)) << "made before any frame";
    EXPECT_TRUE(opened->IsToolStripVisible()) << "up all the same";
    AtelioApp::Instance()->MainWindow()->show();
    opened->update();
    ASSERT_TRUE(ProcessEventsUntil([opened] { return ToolbarUp(opened); }))
        << "the first frame on the window did not bring the toolbar";
    ASSERT_NE(opened->MainToolbar(), nullptr);
    EXPECT_EQ(opened->MainToolbar()->ButtonCount(), 4);
}

TEST_F(ProgramViewTest, APictureOfTheViewBeforeAnyFrameHoldsTheToolbarAndTheNavigation)
{
    // A script's picture of the view draws what the window would show: the
    // toolbar and the navigation are made for it as for the first frame.
    AtelioView* opened = ReopenedWithoutStoryboard();
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->startedNavoraManager(), nullptr);
    const QImage picture = opened->picture();
    EXPECT_FALSE(picture.isNull());
    EXPECT_NE(opened->startedNavoraManager(), nullptr) << "the picture has no view cube";
    EXPECT_TRUE(ToolbarUp(opened)) << "the picture has no toolbar";
}

TEST_F(ProgramViewTest, TheNavigationStartsForTheFirstFrameOrWithTheModelsStoryboard)
{
    // A model without a storyboard file: the view's navigation (view cube,
    // wheel, storyboard) waits for the first frame on the window, which
    // shows the cube as before.
    AtelioApp* app = AtelioApp::Instance();
    AtelioView* opened = ReopenedWithoutStoryboard();
    ASSERT_NE(opened, nullptr);
    const QString storyboard = opened->reelcastFile();
    EXPECT_EQ(opened->startedNavoraManager(), nullptr) << "started before any frame";
    app->MainWindow()->show();
    opened->update();
    ASSERT_TRUE(ProcessEventsUntil([opened] { return opened->startedNavoraManager() != nullptr; }))
        << "the first frame on the window did not start the navigation";
    EXPECT_TRUE(opened->startedNavoraManager()->isStarted());
    EXPECT_TRUE(opened->isGyrantVisible());
    auto* cube = app->MainWindow()->findChild<QAction*>(QStringLiteral("action_View_Gyrant"));
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->isChecked()) << "the view cube's entry is marked once the navigation shows the cube";
    // A model that keeps a storyboard starts the navigation with the view,
    // which reads the file as the model opens (one that does not read is
    // set aside and the user told then: the received model's end-to-end
    // test).
    ASSERT_TRUE(app->CloseDocument(app->DocumentAt(0)));
    {
        QFile file(storyboard);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<reelcast cut short");
    }
    ASSERT_TRUE(app->openModel(Shared().model));
    opened = qobject_cast<AtelioView*>(app->ActiveDocumentView());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->startedNavoraManager(), nullptr) << "a model with a storyboard starts it at once";
    EXPECT_TRUE(opened->startedNavoraManager()->isStarted());
    ASSERT_TRUE(app->CloseDocument(app->DocumentAt(0)));
    QFile::remove(storyboard + QStringLiteral(".damaged"));
    QFile::remove(storyboard);
    ASSERT_TRUE(app->openModel(Shared().model));
}

TEST_F(ProgramViewTest, AfterInitialisationPointSelectionIsTheDefaultAndTheToolbarAndStatusBarAreUp)
{
    EXPECT_EQ(tools().DefaultTool(), view->SelectionTool("Tool.Select"));
    EXPECT_EQ(tools().CurrentTool(), view->SelectionTool("Tool.Select"));
    const QList<zyl::CanvasGizmo*>& elements = view->canvasToolbars()->Elements();
    EXPECT_TRUE(elements.contains(view->MainToolbar()));
    EXPECT_TRUE(elements.contains(view->GetStatusBar()));
    EXPECT_EQ(view->DrawToolbar(), nullptr) << "made on its first show";
    EXPECT_TRUE(view->IsToolStripVisible());
    EXPECT_FALSE(view->IsDrawStripVisible());
    ASSERT_EQ(view->MainToolbar()->ButtonCount(), 4);
    ASSERT_NE(view->MainToolbar()->Button(0), nullptr);
    // The actions of the window are the view's.
    const QList<QAction*> actions = Window()->SelectionToolActions();
    for (int i = 0; i < actions.size(); ++i)
        EXPECT_EQ(view->ToolAction(AtelioView::ToolNames().at(i)), actions.at(i));
    // The start page is not the current page while a model is open.
    EXPECT_EQ(Window()->ViewStack()->currentWidget(), view);
}

TEST_F(ProgramViewTest, EachSelectionActionMakesItsToolCurrentAndPointSelectionFallsBackToTheDefault)
{
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    const struct {
        const char* action;
        int stackCount; // the default tool below the tool
    } rows[] = {{"Tool.SelectRectangle", 2},
                {"Tool.SelectPolygon", 2},
                {"Tool.SelectCircle", 2},
                {"Tool.SelectWindow", 2},
                {"Tool.Select", 1}};
    for (const auto& row : rows) {
        QAction* action = Window()->findChild<QAction*>(QLatin1String(row.action));
        ASSERT_NE(action, nullptr) << row.action;
        EXPECT_TRUE(mediator->ExecuteCommandAction(action)) << row.action;
        EXPECT_EQ(tools().CurrentTool(), view->SelectionTool(row.action)) << row.action;
        EXPECT_EQ(tools().StackCount(), row.stackCount) << row.action;
        EXPECT_TRUE(mediator->UpdateCommandAction(action)) << row.action;
        EXPECT_TRUE(action->isEnabled()) << row.action << ": the model has selectable classes";
    }
    // The canvas's flyout triggers the same actions.
    auto* flyout = dynamic_cast<zyl::FlyoutButton*>(view->MainToolbar()->Button(0));
    ASSERT_NE(flyout, nullptr);
    ASSERT_NE(flyout->Flyout(), nullptr);
    ASSERT_EQ(flyout->Flyout()->ButtonCount(), 5);
    flyout->Flyout()->Button(2)->OnClick(zyl::MouseEvent());
    EXPECT_EQ(tools().CurrentTool(), view->SelectionTool("Tool.SelectRectangle"));
    flyout->Flyout()->Button(0)->OnClick(zyl::MouseEvent());
    EXPECT_EQ(tools().CurrentTool(), view->SelectionTool("Tool.Select"));
}

TEST_F(ProgramViewTest, WithoutSelectableClassesTheViewEnablesNoRegionAction)
{
    const std::shared_ptr<zyl::SelectionSet> selection = view->Document()->GetSelectionSet();
    ASSERT_NE(selection, nullptr);
    std::vector<short> selectable;
    zyl::EnumerateIntoPushBackContainer<short, std::vector<short>> sink(selectable);
    selection->getSelectableClassIDs(sink);
    ASSERT_FALSE(selectable.empty());
    for (short id : selectable)
        selection->setSelectableClassID(id, false);
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    for (const char* name : {"Tool.SelectRectangle", "Tool.SelectPolygon", "Tool.SelectCircle", "Tool.SelectWindow"}) {
        QAction* action = Window()->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr);
        action->setEnabled(false);
        EXPECT_TRUE(mediator->UpdateCommandAction(action)) << name << ": the view answers";
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    QAction* point = Window()->findChild<QAction*>(QStringLiteral("Tool.Select"));
    point->setEnabled(false);
    EXPECT_TRUE(mediator->UpdateCommandAction(point));
    EXPECT_TRUE(point->isEnabled()) << "point selection in any active view";
    for (short id : selectable)
        selection->setSelectableClassID(id, true);
}

TEST_F(ProgramViewTest, TheDrawingToolbarHasTheModelsToolsAndADrawingReturnsToTheEditingTool)
{
    view->SetDrawStripVisible(true);
    zyl::DrawToolbar* toolbar = view->DrawToolbar();
    ASSERT_NE(toolbar, nullptr);
    view->SetDrawStripVisible(true);
    EXPECT_EQ(view->DrawToolbar(), toolbar) << "made once";
    ASSERT_EQ(toolbar->ToolDefinitions().size(), 7u);
    ASSERT_EQ(toolbar->ButtonCount(), 8) << "edit and seven drawing tools";
    const std::map<zyl::ClassType, std::wstring> classes = {
        {zyl::ClassTypeRoads, L"Transportation"},       {zyl::ClassTypeRailways, L"Rails"},
        {zyl::ClassTypeVegetation, L"Trees"},           {zyl::ClassTypeWaterAreas, L"WaterCovers"},
        {zyl::ClassTypeBuildings, L"Buildings"},        {zyl::ClassTypeCoverages, L"Coverages"},
        {zyl::ClassTypeCityFurniture, L"CityFurniture"}};
    for (const auto& [type, name] : classes) {
        const auto found = toolbar->ToolDefinitions().find(type);
        ASSERT_NE(found, toolbar->ToolDefinitions().end()) << type;
        EXPECT_EQ(std::wstring(found->second->className()), name);
        EXPECT_EQ(found->second->classType(), type);
    }
    // Up with "Edit Existing Features": the editing tool is current.
    EXPECT_EQ(tools().CurrentTool(), toolbar->Editor());
    EXPECT_EQ(toolbar->ActiveIndex(), 0);
    // "Create Roads": the road tool goes on as a one-shot tool.
    zyl::DrawTool* road = toolbar->DrawToolAt(1);
    ASSERT_NE(road, nullptr);
    toolbar->ActivateItem(toolbar->Button(1));
    EXPECT_EQ(tools().CurrentTool(), road);
    EXPECT_FALSE(tools().ContainsTool(toolbar->Editor()));
    // A cancelled drawing falls back: the editing tool is current again.
    emit road->actionCanceled(road);
    EXPECT_EQ(tools().CurrentTool(), toolbar->Editor());
    EXPECT_EQ(toolbar->ActiveIndex(), 0);
    // The main toolbar follows: its switch is the active item.
    EXPECT_EQ(view->MainToolbar()->ActiveIndex(), 1);
    // Hidden: no tool of the toolbar is left on the stack; shown again it
    // is the same toolbar with its first button active.
    view->SetDrawStripVisible(false);
    EXPECT_FALSE(tools().ContainsTool(toolbar->Editor()));
    EXPECT_EQ(tools().CurrentTool(), view->SelectionTool("Tool.Select"));
    view->SetDrawStripVisible(true);
    EXPECT_EQ(view->DrawToolbar(), toolbar);
    EXPECT_EQ(tools().CurrentTool(), toolbar->Editor());
    view->SetDrawStripVisible(false);
}

// A drawn building gets the height its definition gives; a model whose
// definition was written before definitions gave one takes the height of
// the program's own definition, the template of every new model.
TEST_F(ProgramViewTest, ADrawnBuildingsHeightComesFromItsDefinitionOrTheProgramsTemplate)
{
    view->SetDrawStripVisible(true);
    ASSERT_NE(view->DrawToolbar(), nullptr);
    const auto building = [&] { return view->DrawToolbar()->ToolDefinitions().at(zyl::ClassTypeBuildings); };
    EXPECT_EQ(building()->height(), 10.0) << "the model's own definition";
    view->SetDrawStripVisible(false);

    // The definition of an older model, without a height.
    AtelioApp* app = AtelioApp::Instance();
    const QString file = app->ActiveDocument()->City()->GetStylesDataFolder() + "draw_tools/zyl_building_tool.xml";
    ASSERT_TRUE(app->CloseDocument(app->ActiveDocument()));
    QFile definition(file);
    ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
    const QByteArray text = definition.readAll();
    definition.close();
    ASSERT_TRUE(text.contains(" Height=\"10\""));
    QByteArray older = text;
    older.replace(" Height=\"10\"", "");
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly | QIODevice::Truncate));
    definition.write(older);
    definition.close();

    ASSERT_TRUE(app->openModel(Shared().model));
    view = qobject_cast<AtelioView*>(app->ActiveDocumentView());
    ASSERT_NE(view, nullptr);
    view->SetDrawStripVisible(true);
    ASSERT_NE(view->DrawToolbar(), nullptr);
    EXPECT_EQ(building()->height(), 10.0) << "the program's template";
    view->SetDrawStripVisible(false);

    ASSERT_TRUE(definition.open(QIODevice::WriteOnly | QIODevice::Truncate));
    definition.write(text);
    definition.close();
}

TEST_F(ProgramViewTest, ARecentStyleFlyoutOfAClassWithoutListLogsAndDoesNotCrash)
{
    view->SetDrawStripVisible(true);
    zyl::DrawToolbar* toolbar = view->DrawToolbar();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_GE(toolbar->ButtonCount(), 2);
    // The road tool's definition now names a class of a type that has no
    // recent-style list (the markups).
    const std::shared_ptr<zyl::DrawToolSettings> road = toolbar->ToolDefinitions().at(zyl::ClassTypeRoads);
    const std::wstring saved = road->className();
    road->SmartCity::MarkupStyle::className = L"Markups";
    zyltest::LogCapture log(zyl::LogLevel::Error);
    auto* button = dynamic_cast<zyl::FlyoutButton*>(toolbar->Button(1));
    ASSERT_NE(button, nullptr);
    Click(*toolbar, *button);
    Click(*toolbar, *button);
    bool logged = false;
    for (const std::string& message : log.messages())
        logged = logged || message.find("Not supported feature type") != std::string::npos;
    EXPECT_TRUE(logged);
    road->SmartCity::MarkupStyle::className = saved;
    // With its class back the flyout opens: no recent style yet, so only
    // the style catalogue's button.
    Click(*toolbar, *button);
    ASSERT_NE(button->Flyout(), nullptr);
    EXPECT_EQ(button->Flyout()->ButtonCount(), 1);
    view->SetDrawStripVisible(false);
}

TEST_F(ProgramViewTest, AStyleChosenFromTheCatalogueJoinsTheOpenFlyoutAndLeadsTheRecentList)
{
    auto* styles = dynamic_cast<zyl::StyleModel*>(view->Document()->GetStyleModel().get());
    ASSERT_NE(styles, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([styles] {
        QStringList ids;
        styles->getStyleIDs(SmartCity::APIStyles::StreetCatalogue, ids);
        return !ids.isEmpty();
    })) << "the model's road styles";
    QStringList ids;
    styles->getStyleIDs(SmartCity::APIStyles::StreetCatalogue, ids);
    AtelioApp* app = AtelioApp::Instance();
    app->RemoveMRUList("Mru.RoadStyles");
    ChoosingWrapper chooser(ids.first());
    zyl::SmartCityUIWrapper* previous = zyl::SmartCityUIWrapper::Instance();
    zyl::SmartCityUIWrapper::SetInstance(&chooser);

    view->SetDrawStripVisible(true);
    zyl::DrawToolbar* toolbar = view->DrawToolbar();
    ASSERT_NE(toolbar, nullptr);
    auto* road = dynamic_cast<zyl::FlyoutButton*>(toolbar->Button(1));
    ASSERT_NE(road, nullptr);
    for (int i = 0; i < 3 && !road->IsFlyoutOpen(); ++i)
        Click(*toolbar, *road);
    ASSERT_TRUE(road->IsFlyoutOpen());
    zyl::ButtonGroupGizmo* flyout = road->Flyout();
    ASSERT_EQ(flyout->ButtonCount(), 1) << "no recent style: the catalogue's button only";
    flyout->Button(0)->OnClick(zyl::MouseEvent());
    EXPECT_EQ(chooser.asked, QStringList({"Transportation"}));
    ASSERT_EQ(flyout->ButtonCount(), 2) << "the chosen style at the end of the open flyout";
    EXPECT_EQ(flyout->ActiveIndex(), 1);
    EXPECT_EQ(app->GetMRUStringList("Mru.RoadStyles"), QStringList({ids.first()}));

    // Opened anew, the flyout lists the recent style before the catalogue.
    Click(*toolbar, *road);
    EXPECT_FALSE(road->IsFlyoutOpen());
    Click(*toolbar, *road);
    ASSERT_TRUE(road->IsFlyoutOpen());
    EXPECT_EQ(road->Flyout()->ButtonCount(), 2);
    zyl::SmartCityUIWrapper::SetInstance(previous);
    view->SetDrawStripVisible(false);
}

TEST_F(ProgramViewTest, TheStyleChooserListsTheClassesStylesAndAnswersTheOneChosen)
{
    auto* styles = dynamic_cast<zyl::StyleModel*>(view->Document()->GetStyleModel().get());
    ASSERT_NE(styles, nullptr);
    QStringList ids;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        ids.clear();
        styles->getStyleIDs(SmartCity::APIStyles::StreetCatalogue, ids);
        return ids.size() >= 2;
    }));
    zyl::SmartCityUIWrapper* chooser = zyl::SmartCityUIWrapper::Instance();
    ASSERT_NE(chooser, nullptr) << "the window registers the style library's wrapper";
    AtelioApp* app = AtelioApp::Instance();
    // Without dialogs nobody is asked.
    EXPECT_TRUE(chooser->chooseStyle("Transportation", ids.first()).isEmpty());

    app->SetUseDialogsEnabled(true);
    QStringList listed;
    QString current;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "ChooseStyleDialog")
            return;
        auto* list = dialog->findChild<QListWidget*>("styleList");
        if (list) {
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->data(Qt::UserRole).toString();
            current = list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
            list->setCurrentRow(1);
        }
        dialog->accept();
    });
    timer.start();
    const QString chosen = chooser->chooseStyle("Transportation", ids.first());
    timer.stop();
    app->SetUseDialogsEnabled(false);
    // The road styles of the model, then the models a road may stand for.
    QStringList models;
    styles->getStyleIDs(SmartCity::APIStyles::InstancedModelCatalogue, models);
    EXPECT_EQ(listed, ids + models) << "the road styles of the model";
    EXPECT_EQ(current, ids.first()) << "the current style is selected at first";
    EXPECT_EQ(chosen, ids.at(1));
    // A class without styles asks nobody.
    app->SetUseDialogsEnabled(true);
    EXPECT_TRUE(chooser->chooseStyle("Markups", QString()).isEmpty());
    app->SetUseDialogsEnabled(false);
}

TEST_F(ProgramViewTest, TheToolbarsPositionIsSavedAndRestoredInWholePixels)
{
    QSettings* settings = AtelioApp::Instance()->UserSettings();
    settings->remove(zyl::AtelioMainToolbar::SettingX);
    settings->remove(zyl::AtelioMainToolbar::SettingY);
    {
        zyl::AtelioMainToolbar first(view);
        EXPECT_EQ(first.Position().x, 0.f);
        EXPECT_EQ(first.Position().y, 100.f);
        first.SetPositionAndDock(zyl::Vec<3, float>(40.7f, 150.4f, 0.f));
    }
    EXPECT_EQ(settings->value(zyl::AtelioMainToolbar::SettingX).toInt(), 40);
    EXPECT_EQ(settings->value(zyl::AtelioMainToolbar::SettingY).toInt(), 150);
    zyl::AtelioMainToolbar second(view);
    EXPECT_EQ(second.Position().x, 40.f);
    EXPECT_EQ(second.Position().y, 150.f);
}

TEST_F(ProgramViewTest, TheStatusBarShowsAndHidesItsLabels)
{
    zyl::StatusBar* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_FALSE(bar->IsFrameRateShown());
    bar->Update(0, 0, 0);
    EXPECT_FALSE(bar->CoordinateText().empty());
    // Toggled while hidden, the rate shows on its own; shown again, both.
    bar->SetShown(false);
    bar->ToggleFrameRate();
    EXPECT_TRUE(bar->IsFrameRateOnCanvas());
    bar->SetShown(true);
    EXPECT_TRUE(bar->IsFrameRateOnCanvas());
    bar->Update(0, 0, 0);
    EXPECT_NE(bar->FrameRateText().find(L" fps"), std::wstring::npos);
    // The window's hidden frame-rate action switches it off again.
    zyl::CommandActionMediator::Instance()->ExecuteCommandAction(Window()->FrameRateAction());
    EXPECT_FALSE(bar->IsFrameRateShown());
}

TEST_F(ProgramViewTest, DroppedFilesBecomeDataSourcesOfTheOpenModel)
{
    AtelioMainWindow* window = Window();
    const QString home = QString::fromStdString(Shared().dir->path());
    // A drag without local files is refused at the enter: plain text, and
    // a web link.
    {
        zyl::ImportDnDHandler handler;
        QMimeData text;
        text.setText(Shared().gpkg);
        QDragEnterEvent plain(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(handler.dragEnterEvent(window, &plain));
        QMimeData web;
        web.setUrls({QUrl("https://example.org/city.gpkg")});
        QDragEnterEvent link(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(handler.dragEnterEvent(window, &link));
        EXPECT_TRUE(handler.PendingFiles().isEmpty());
        // The same file is taken on the main window only.
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(Shared().gpkg)});
        QDragEnterEvent onWindow(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(handler.dragEnterEvent(window, &onWindow));
        QDragEnterEvent onView(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(handler.dragEnterEvent(view, &onView));
    }
    // A file that no provider reads is refused at the enter.
    QFile unknown(home + "/notes.xyz");
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write("x");
    unknown.close();
    EXPECT_EQ(window->dropFiles({unknown.fileName()}), -1);

    // An upper-case extension is compared in lower case: taken. Its content
    // is no shapefile, so nothing connects: the error box, nothing stored.
    QFile upper(home + "/ROADS.SHP");
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.write("not a shapefile");
    upper.close();
    const int before = CountDataSources(Shared().model);
    ASSERT_GE(before, 0);
    boxes.clear();
    EXPECT_EQ(window->dropFiles({upper.fileName()}), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains("Failed to connect to data source")) << boxes.first().toStdString();

    // The demonstration data's GeoPackage: its layers are offered for
    // choosing, as Add File offers them (connected in the background);
    // taken all, one data source per layer.
    boxes.clear();
    QStringList offered;
    bool onGuiThread = true;
    int stored = 0;
    {
        const zyl::AppServices::Replacement<zyl::DataSourceAdder::SelectHook> choice(
            [&](QWidget*, const zyl::DataSourceAdder::SourceMap& sources, zyl::DataSourceAdder::ConfigList& chosen) {
                onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
                offered = sources.keys();
                chosen = zyl::DataSourceAdder::allConfigs(sources);
                return true;
            });
        stored = window->dropFiles({unknown.fileName(), Shared().gpkg});
    }
    EXPECT_EQ(offered, QStringList{QStringLiteral("city.gpkg")});
    EXPECT_TRUE(onGuiThread) << "the choice is the user's, on the GUI thread";
    EXPECT_GE(stored, 3) << "buildings, roads and water";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_EQ(CountDataSources(Shared().model), before + stored);
    EXPECT_EQ(ReadTargets(Shared().model).size(), stored) << "one target class per data source";
}

TEST_F(ProgramViewTest, FullScreenShowsTheExitStripAndRegionPicksHideTheCanvasToolbars)
{
    AtelioMainWindow* window = Window();
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    mediator->ExecuteCommandAction(window->FullScreenAction());
    EXPECT_TRUE(view->IsFullScreenButtonVisible());
    EXPECT_NE(view->FullScreenButton(), nullptr);
    EXPECT_TRUE(view->canvasToolbars()->Elements().contains(static_cast<zyl::CanvasGizmo*>(view->FullScreenButton())));
    mediator->ExecuteCommandAction(window->FullScreenAction());
    EXPECT_FALSE(view->IsFullScreenButtonVisible());
    EXPECT_FALSE(view->canvasToolbars()->Elements().contains(static_cast<zyl::CanvasGizmo*>(view->FullScreenButton())));

    // A region pick of a dialog hides the toolbars, and its end brings back
    // those the View menu has on.
    mediator->UpdateCommandAction(window->Form().action_View_ShowToolStrip);
    EXPECT_TRUE(window->Form().action_View_ShowToolStrip->isChecked());
    window->SetViewToolbarsVisible(false);
    EXPECT_FALSE(view->IsToolStripVisible());
    EXPECT_FALSE(view->canvasToolbars()->Elements().contains(view->MainToolbar()));
    window->SetViewToolbarsVisible(true);
    EXPECT_TRUE(view->IsToolStripVisible());
    EXPECT_FALSE(view->IsDrawStripVisible()) << "the drawing toolbar was off";
}

namespace {

// The start page of the window, shown while no model is open.
class StartPageLinks : public testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("DISPLAY").isEmpty())
            GTEST_SKIP() << "no X display";
        window = Window();
        ASSERT_EQ(AtelioApp::Instance()->DocumentCount(), 0);
        page = qobject_cast<zyl::ZeroDocView*>(window->zeroDocView());
        ASSERT_NE(page, nullptr);
    }

    AtelioMainWindow* window = nullptr;
    zyl::ZeroDocView* page = nullptr;
};

} // namespace

TEST_F(StartPageLinks, OnlyTheProgramsLinksAndWebAddressesReachTheirHandlers)
{
    EXPECT_TRUE(window->startPageShown());
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    QStringList chooserAsked;
    zyl::AppServices::Set<AtelioMainWindow::OpenModelFileChooser>(
        [&chooserAsked](QWidget*, const QString& title, const QString&, const QString&) {
            chooserAsked << title;
            return QString();
        });
    QStringList forwarded;
    // The window outlives the test; the connection to this test's list ends with the test.
    QObject testScope;
    QObject::connect(window, &AtelioMainWindow::ZeroDocViewLinkClicked, &testScope,
                     [&forwarded](const QUrl& url) { forwarded << url.toString(); });
    const auto click = [page = page](const char* url) {
        QMetaObject::invokeMethod(page, "OnLinkClicked", Q_ARG(QUrl, QUrl(QString::fromUtf8(url))));
    };
    click("https://example.org/plenvia");
    click("http://example.org/");
    click("file:///etc/passwd");
    click("ftp://example.org/x");
    click("zyl-opencity:");
    click("zyl-custom:thing");
    EXPECT_EQ(catcher.opened, QStringList({"https://example.org/plenvia", "http://example.org/"}))
        << "files and other schemes never reach the desktop";
    EXPECT_EQ(chooserAsked, QStringList({"Open Model"})) << "zyl-opencity: without a path asks for a model";
    EXPECT_EQ(forwarded, QStringList({"zyl-custom:thing"}));

    // A recent model opens from its link; while it is open links are ignored.
    ASSERT_TRUE(MakeModel());
    const QString link = "zyl-opencity:" + QString::fromLatin1(QUrl::toPercentEncoding(Shared().model));
    click(link.toUtf8().constData());
    EXPECT_EQ(AtelioApp::Instance()->DocumentCount(), 1);
    click("https://example.org/ignored");
    EXPECT_EQ(catcher.opened.size(), 2);
    AtelioApp::Instance()->CloseDocument(AtelioApp::Instance()->DocumentAt(0));
    EXPECT_TRUE(window->startPageShown());
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
    zyl::AppServices::Set<AtelioMainWindow::OpenModelFileChooser>(nullptr);
}

TEST_F(StartPageLinks, AClickOnALinkOfTheShownPageReachesTheWindow)
{
    // The web view, its library loaded with the page.
    ASSERT_NE(page->webView(), nullptr);
    auto* engine = qobject_cast<QWebView*>(page->webView()->engineView());
    ASSERT_NE(engine, nullptr);
    // A link of the program's own scheme put into the page as it is
    // composed, big enough to be clicked.
    const QMetaObject::Connection filling =
        QObject::connect(page, &zyl::ZeroDocView::FillContent, [](QString& content) {
            content.replace(QStringLiteral("</body>"),
                            QStringLiteral("<a id=\"probe\" href=\"zyl-custom:clicked\" style=\"position: fixed; left: "
                                           "0; top: 0; width: 80px; height: 40px; display: block\">probe</a></body>"));
        });
    page->Reload();
    QObject::disconnect(filling);
    QWebElement link;
    const bool shown = ProcessEventsUntil(
        [&] {
            link = engine->page()->mainFrame()->findFirstElement(QStringLiteral("#probe"));
            return !link.isNull() && !link.geometry().isEmpty();
        },
        10000);
    ASSERT_TRUE(shown) << engine->page()->mainFrame()->toHtml().toStdString();
    QStringList forwarded;
    const QMetaObject::Connection forwarding =
        QObject::connect(window, &AtelioMainWindow::ZeroDocViewLinkClicked,
                         [&forwarded](const QUrl& url) { forwarded << url.toString(); });
    const QPoint at = link.geometry().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(engine, &press);
    QCoreApplication::sendEvent(engine, &release);
    ProcessEventsUntil([&] { return !forwarded.isEmpty(); }, 3000);
    QObject::disconnect(forwarding);
    EXPECT_EQ(forwarded, QStringList({"zyl-custom:clicked"}));
    page->Reload();
}

TEST_F(StartPageLinks, TheSampleProjectIsCopiedOnceAndOpened)
{
    ASSERT_TRUE(MakeModel());
    AtelioApp* app = AtelioApp::Instance();
    plenviatest::ScratchFolder resources("plenvia-sample");
    const QString source = QString::fromStdString(resources.path()) + "/SampleProjects/RuzaZidu";
    ASSERT_TRUE(QDir().mkpath(source));
    QString out;
    ASSERT_EQ(viewtest::RunTool(viewtest::Program("plenvia-city"), QString::fromStdString(resources.path()),
                                {"create", source + "/RuzaZidu.sqlite", "--crs", "EPSG:32632", "--name", "Ruza Zidu"},
                                &out),
              0)
        << out.toStdString();
    plenviatest::ScratchFolder user("plenvia-sample-user");
    const QString previousResources = app->GetResourceDataPath(), previousUser = app->GetUserDataPath();
    // The program's resources beside the sample (links to them).
    for (const QFileInfo& entry : QDir(previousResources).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QFile::link(entry.absoluteFilePath(), QString::fromStdString(resources.path()) + "/" + entry.fileName());
    app->SetResourceDataPath(QString::fromStdString(resources.path()));
    app->SetUserDataPath(QString::fromStdString(user.path()) + "/Models");
    QMetaObject::invokeMethod(page, "OnLinkClicked", Q_ARG(QUrl, QUrl("zyl-sampleproject:")));
    const QString copied = QString::fromStdString(user.path()) + "/Models/RuzaZidu.sqlite";
    EXPECT_TRUE(QFile::exists(copied));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(user.path()) + "/Models/RuzaZidu.files/styles").isDir());
    EXPECT_EQ(app->DocumentCount(), 1) << "the copy opens";
    if (app->DocumentCount() > 0)
        app->CloseDocument(app->DocumentAt(0));
    // Again: the existing copy opens without copying.
    QFile::remove(source + "/RuzaZidu.sqlite");
    QMetaObject::invokeMethod(page, "OnLinkClicked", Q_ARG(QUrl, QUrl("zyl-sampleproject:")));
    EXPECT_EQ(app->DocumentCount(), 1);
    if (app->DocumentCount() > 0)
        app->CloseDocument(app->DocumentAt(0));
    app->SetResourceDataPath(previousResources);
    app->SetUserDataPath(previousUser);
}

// --- The help key.

namespace {

class HelpPageTranslator : public QTranslator {
public:
    QString page;
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return qstrcmp(source, "ID_STR_WIKI_PAGE") == 0 ? page : QString();
    }
};

class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class KeyWitness : public QObject {
public:
    int f1 = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            ++f1;
        return false;
    }
};

} // namespace

// F1 in any widget opens the help page through the main window and the
// widget never sees the key; a page that is not a web address (no
// translation gives the key itself) is not handed to the desktop.
TEST(HelpKey, F1OpensTheWebHelpPageAndTheFocusedWidgetNeverSeesTheKey)
{
    auto* window = qobject_cast<AtelioMainWindow*>(AtelioApp::Instance()->MainWindow());
    ASSERT_NE(window, nullptr);
    QLineEdit edit(window);
    KeyWitness witness;
    edit.installEventFilter(&witness);
    OpenedUrls opened;
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");
    auto pressF1 = [&edit] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&edit, &press);
    };
    struct Row {
        const char* page;
        bool opened;
    };
    const Row rows[] = {
        {"", false}, // untranslated: the key's own text
        {"https://help.example.org/plenvia/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const Row& row : rows) {
        HelpPageTranslator translator;
        translator.page = QString::fromLatin1(row.page);
        QApplication::installTranslator(&translator);
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        opened.urls.clear();
        pressF1();
        QApplication::removeTranslator(&translator);
        EXPECT_EQ(witness.f1, 0) << row.page;
        ASSERT_EQ(opened.urls.size(), row.opened ? 1 : 0) << row.page;
        if (row.opened)
            EXPECT_EQ(opened.urls.front(), QUrl(QString::fromLatin1(row.page)));
        else
            EXPECT_EQ(log.count("No help page is configured"), 1) << row.page;
    }
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    // Other keys reach the widget.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&edit, &other);
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

int main(int argc, char** argv)
{
    // The window as it is made, in the default style.
    programtest::Options options;
    options.home = "plenvia-view-home";
    options.darkStyle = false;
    options.windowSize = QSize();
    options.beforeTests = [] { Q_INIT_RESOURCE(plenvia_icons); };
    return programtest::Run(argc, argv, options);
}

#include "ProgramViewTest.moc"
