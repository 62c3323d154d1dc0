// The main window without a 3D view (offscreen): its form, the routing of
// its command actions through the mediator, the recent-model texts, the
// docks and their saved geometry, the screen-edge rule of a dock and the
// scripting window. The settings live in a scratch folder of the run.
#include "SuiteShards.h"
#include "EventWait.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <memory>

#include "AtelioApp.h"
#include "AtelioMainWindow.h"
#include "AppServices.h"
#include "Commands/CitySaveAsCommand.h"
#include "DataSources/DataSourceAdder.h"
#include "DataSources/DataSourceExplorer.h"
#include "DocumentServices.h"
#include "ImportDnDHandler.h"
#include "MenuWalk.h"
#include "LogCapture.h"
#include "Tools/DrawTools/EditTool.h"
#include "Utils/DialogRunner.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Visibility/GSVModel.h"
#include "Commands/CommandActionMediator.h"
#include "DockWidget.h"
#include "PanelRegistry.h"
#include "Engine.h"
#include "ProcessHome.h"
#include "ScratchFolder.h"
#include "ScriptingWidget.h"
#include "ZylDocument.h"
#include "ColumnDef.h"
#include "TableDef.h"
#include "Value.h"
#include "Model/VexaTableModel.h"
#include "Commands/CommandActionMediator.h"
#include "Commands/CommandFactory.h"
#include "Commands/ICommandActionTarget.h"
#include "ui_AtelioMainWindow.h"
#include "ui_ScriptingWidget.h"

using zyl::AtelioApp;
using zyl::AtelioMainWindow;
using zyl::DockWidget;

namespace {

// A command-action target that writes down what it was offered and answers
// as told.
struct RecordingTarget : zyl::ICommandActionTarget {
    // The log is borrowed, not owned. Targets built on the same list write into it in the order
    // they are asked, which is how the routing cases compare a whole sequence across levels. In
    // the initializers the parameters hide the members of the same name, so the move empties the
    // parameter.
    explicit RecordingTarget(QString name, QStringList* log) : name(std::move(name)), log(log) {}
    bool UpdateCommandAction(QAction* action) override
    {
        *log << name + ":update:" + action->objectName();
        // The result is the routing signal: false means the target does not handle the action and
        // the next level is asked, true ends the search. The entry is logged in both cases, so a
        // declined offer shows up too.
        return answers;
    }
    bool ExecuteCommandAction(QAction* action) override
    {
        *log << name + ":execute:" + action->objectName();
        return answers;
    }
    QString name;
    // Must outlive the target; the cases declare the list before the targets, so it is destroyed
    // after them.
    QStringList* log;
    // Read at each call, so a case can switch a target from declining to answering between two
    // executions. The default lets a new target observe without taking anything.
    bool answers = false;
};

// The program's application with the view and document levels of the
// routing replaced by the test's targets, and documents the test adds.
class TestApp : public AtelioApp {
public:
    TestApp(int& argc, char** argv) : AtelioApp(argc, argv) {}
    // These four pointers are borrowed, and null stands for a level that has no target. Cases
    // point them at objects on their own stack, so TearDown has to null them before the next case
    // routes anything.
    zyl::ICommandActionTarget* viewTarget = nullptr;
    zyl::ICommandActionTarget* documentTarget = nullptr;
    zyl::ICommandActionTarget* applicationTarget = nullptr;
    zyl::ICommandActionTarget* windowTarget = nullptr;
    zyl::ICommandActionTarget* ActiveViewCommandTarget() const override { return viewTarget; }
    zyl::ICommandActionTarget* MainWindowCommandTarget() const override { return windowTarget; }
    zyl::ICommandActionTarget* ActiveDocumentCommandTarget() const override { return documentTarget; }
    // This replaces the application's own handling instead of adding to it: without a target the
    // application level declines, so a routed action does not reach AtelioApp's implementation
    // through here.
    bool UpdateCommandAction(QAction* action) override
    {
        return applicationTarget ? applicationTarget->UpdateCommandAction(action) : false;
    }
    bool ExecuteCommandAction(QAction* action) override
    {
        return applicationTarget ? applicationTarget->ExecuteCommandAction(action) : false;
    }
    // Makes the list operation callable from a test body. In the case that uses it, the test
    // itself deletes the document after taking it out of the list again.
    void addDocument(zyl::ZylDocument* document) { AddDocumentToList(document); }
    void removeDocument(zyl::ZylDocument* document)
    {
        // Finds the document by pointer identity and returns right after removing it, because the
        // indexes behind it shift. A document that is not in the list leaves the list as it is.
        for (int i = 0; i < DocumentCount(); ++i)
            if (DocumentAt(i) == document) {
                RemoveDocumentFromList(i);
                return;
            }
    }
};

TestApp* app()
{
    // The unchecked cast holds because main builds the one application object as a TestApp before
    // any test runs.
    return static_cast<TestApp*>(AtelioApp::Instance());
}

// Gives each case a fresh main window that is also the window level of the routing. The other
// three levels stay null unless the case sets them, so by default the window is the level that
// answers.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the window is built, so that toolbar states or dock geometry saved by an
        // earlier case cannot shape this one.
        app()->UserSettings()->clear();
        // Every case starts without the panels the program's start-up
        // supplies (and that an earlier case's TearDown removed).
        clearPanelFactories();
        window = std::make_unique<AtelioMainWindow>();
        // With this attribute set Qt would delete the window when it is closed, and the unique_ptr
        // would then delete it a second time. It also lets a case close the window and show it
        // again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        app()->windowTarget = window.get();
    }
    void TearDown() override
    {
        // The window goes first, while the application it was built on still has its targets and
        // panel registry. Afterwards no pointer to the window or to a case's local targets is left
        // behind.
        window.reset();
        clearPanelFactories();
        app()->viewTarget = app()->documentTarget = app()->applicationTarget = app()->windowTarget = nullptr;
    }
    // Looks the form up through the current window at each call. A case that replaces the window
    // gets the new form from here, but an action pointer taken before the replacement dangles.
    Ui_AtelioMainWindow& ui() { return window->Form(); }
    static void clearPanelFactories()
    {
        // An empty factory means that nobody supplies the panel: showing it makes no dock and its
        // entry is disabled. Just these two ids are reset here; the VisualEffects case resets its
        // own.
        for (const char* panel : {"Properties", "DataSources"})
            app()->Panels().SetFactory(QLatin1String(panel), {});
    }
    std::unique_ptr<AtelioMainWindow> window;
};

} // namespace

// --- The form.

TEST_F(MainWindowTest, FormActionsHaveTheirTextsShortcutsAndFirstStates)
{
    const struct {
        const char* name;
        const char* text;
        const char* shortcut;
        bool checkable;
        bool enabled;
        // Qt::WidgetShortcut keeps a key to the widget holding the action while that widget has
        // the focus, so Del and Ctrl+A are not claimed for the whole window as Ctrl+O is with
        // Qt::WindowShortcut.
        Qt::ShortcutContext context;
    } rows[] = {
        {"action_City_Open", "&Open...", "Ctrl+O", false, true, Qt::WindowShortcut},
        {"action_City_New", "&New...", "Ctrl+N", false, true, Qt::WindowShortcut},
        {"action_Exit", "E&xit", "Alt+F4", false, true, Qt::WindowShortcut},
        {"action_Edit_Delete", "&Delete", "Del", false, false, Qt::WidgetShortcut},
        {"action_Edit_Select_All", "Select &All", "Ctrl+A", false, false, Qt::WidgetShortcut},
        {"action_Edit_Unselect_All", "&Clear Selection", "", false, false, Qt::WidgetShortcut},
        {"action_Edit_Invert_Selection", "Invert Selection", "Alt+I", false, false, Qt::WindowShortcut},
        {"action_Edit_Zoom_to_Selected_Now", "Zoom to Selected", "Alt+Z", false, false, Qt::WindowShortcut},
        {"action_Edit_AttributeFilter", "&Select by Filter ...", "", false, false, Qt::WindowShortcut},
        {"action_Window_Data_Sources", "&Data Sources", "Alt+1", true, true, Qt::WindowShortcut},
        {"action_Window_Inspector", "&Properties", "Alt+2", true, true, Qt::WindowShortcut},
        {"action_Window_Scripting", "S&cripting Window", "Ctrl+2", true, true, Qt::WindowShortcut},
        {"action_Window_Log", "&Log", "Ctrl+3", true, true, Qt::WindowShortcut},
        {"action_Window_Data_Table", "D&ata Table", "Ctrl+1", true, true, Qt::WindowShortcut},
        {"action_View_Generate", "&Regenerate", "F5", false, true, Qt::WindowShortcut},
        {"action_View_Resume_Generation", "&Resume Generation", "F6", false, true, Qt::WindowShortcut},
        {"action_View_Full_Screen", "Full Screen", "F11", true, true, Qt::WindowShortcut},
        {"action_View_ShowToolbar", "Toolbar", "Alt+Shift+T", true, true, Qt::WindowShortcut},
        {"action_View_ShowDrawStrip", "Draw Strip", "Alt+Shift+D", true, true, Qt::WindowShortcut},
        {"action_Help", "&Help Wiki", "F1", true, true, Qt::WindowShortcut},
        {"action_City_Camera_Snapshot", "Camera Snapshot...", "Ctrl+Shift+L", false, true, Qt::WindowShortcut},
        {"action_View_Links", "Links", "Ctrl+L", true, true, Qt::WindowShortcut},
    };
    for (const auto& row : rows) {
        // The lookup goes by object name at run time, so renaming an action in the form fails here
        // and not in the compiler. The assertion stops before the null pointer is used.
        auto* action = window->findChild<QAction*>(QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.text)) << row.name;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut))) << row.name;
        EXPECT_EQ(action->isCheckable(), row.checkable) << row.name;
        EXPECT_EQ(action->shortcutContext(), row.context) << row.name;
        // The selection commands start disabled without a document; the
        // command update decides the others' states.
        if (QString::fromLatin1(row.name).startsWith("action_Edit")) {
            EXPECT_EQ(action->isEnabled(), row.enabled) << row.name;
        }
    }
    // Switched on from the start: the three strips and bars the user sees.
    for (QAction* action :
         {ui().action_View_ShowToolbar, ui().action_View_ShowStatusbar, ui().action_View_ShowToolStrip})
        EXPECT_TRUE(action->isChecked()) << action->objectName().toStdString();
    EXPECT_FALSE(ui().action_Exit->isIconVisibleInMenu());
    EXPECT_TRUE(ui().action_City_Open->isIconVisibleInMenu());
    EXPECT_FALSE(ui().action_City_Open->icon().isNull()) << "the program's icons are compiled in";
    EXPECT_EQ(ui().action_UFP_Dialog->toolTip(), QStringLiteral("Opens the \"Usage Feedback Plan\" opt-in dialog"));
    EXPECT_EQ(window->objectName(), QStringLiteral("AtelioMainWindow"));
    EXPECT_TRUE(window->acceptDrops());
    // The search is recursive and the pattern is anchored, so entries named "Command." or "Tool."
    // are not counted. The number has to change with every action_ entry that the form or a
    // registered panel gains or loses.
    EXPECT_EQ(window->findChildren<QAction*>(QRegularExpression("^action_")).size(), 46);
}

// Edit > Undo and Edit > Redo are the active document's command actions;
// with no model open they cannot do anything and say why.
TEST_F(MainWindowTest, UndoAndRedoAreTheDocumentsAndWaitForAModel)
{
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    // The two are found by walking the menu because a name with dots in it cannot be a member of
    // the generated form class, unlike the action_ entries.
    for (QAction* action : ui().menu_Edit->actions()) {
        if (action->objectName() == QLatin1String("Command.Edit.Undo"))
            undo = action;
        if (action->objectName() == QLatin1String("Command.Edit.Redo"))
            redo = action;
    }
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    for (QAction* action : {undo, redo}) {
        EXPECT_TRUE(mediator->IsRegistered(action));
        EXPECT_EQ(mediator->CommandName(action), action->objectName());
        EXPECT_TRUE(mediator->IsAutoUpdateStateEnabled(action)) << "the idle refresh keeps the shortcut honest";
        EXPECT_TRUE(window->actions().contains(action)) << "the shortcut works from the whole window";
        // Enabled by hand first, so that the disabled state checked below is the work of the
        // update and not a leftover from the window's construction.
        action->setEnabled(true);
        ASSERT_TRUE(mediator->UpdateCommandAction(action));
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), QStringLiteral("No model is open."));
    }
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo"));
}

TEST_F(MainWindowTest, FormMenusHoldTheirEntriesInOrder)
{
    // Writes a menu as a list of names: a dash for a separator, the submenu's object name for an
    // entry that opens one, otherwise the action's own name. Submenus are not entered, so each one
    // needs a row of its own in the table below.
    auto names = [](QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions())
            out << (action->isSeparator() ? QStringLiteral("-")
                    : action->menu()      ? action->menu()->objectName()
                                          : action->objectName());
        return out;
    };
    QStringList bar;
    // Every entry of the menu bar is expected to open a menu; the pointer is used without a check,
    // so a plain action placed on the bar would crash this loop.
    for (QAction* action : ui().menubar->actions())
        bar << action->menu()->objectName();
    EXPECT_EQ(bar, QStringList({"menu_File", "menu_Edit", "menu_View", "menu_Window", "menu_Help"}));
    const struct {
        QMenu* menu;
        QStringList entries;
    } rows[] = {
        {ui().menu_File,
         {"action_City_New", "action_City_Open", "action_City_Close", "-", "action_City_Save_As", "-",
          "menu_File_DataSources", "-", "action_City_ExportToYbx", "menu_File_SendTo", "-",
          "action_City_Camera_Snapshot", "action_City_Update_Project_Thumbnail", "-", "menu_Recent_Cities", "-",
          "action_City_Properties", "-", "action_Exit"}},
        // The edit tool's entry and the region selections are the window's
        // own, added to the form's menu.
        {ui().menu_Edit,
         {"Command.Edit.Undo", "Command.Edit.Redo", "-", "Tool.EditFeatures", "action_Edit_Delete", "-",
          "action_Edit_Select_All", "action_Edit_Select_All_Visible", "action_Edit_Unselect_All",
          "action_Edit_Invert_Selection", "menu_Edit_SelectByRegion", "action_Edit_AttributeFilter", "-",
          "action_Edit_Zoom_to_Selected_Now", "action_Edit_Zoom_to_Selected_on_off", "-",
          "action_Application_Preferences"}},
        {ui().menu_View,
         {"-", "menu_View_Sky_Settings", "-", "menu_View_LOD", "-", "action_View_Links", "action_View_Tooltips",
          "menu_View_Navora", "-", "action_View_ShowToolStrip", "action_View_ShowDrawStrip", "action_View_ShowToolbar",
          "action_View_ShowStatusbar", "action_View_Full_Screen", "-", "action_View_Resume_Generation",
          "action_View_Generate"}},
        {ui().menu_View_Navora, {"action_View_Gyrant", "action_View_Reelcast", "action_View_Helmring"}},
        {ui().menu_View_Sky_Settings,
         {"menu_View_Sky_Default", "menu_View_Sky_User", "-", "action_View_CreateSkyCubemap"}},
        {ui().menu_Window,
         {"action_Window_Data_Sources", "action_Window_Inspector", "action_Window_Model_Explorer",
          "action_Window_Proposal", "action_Window_Theming", "action_Window_Style_Palettes",
          "action_Window_Style_Rules", "action_Window_VisualEffects", "action_Window_Data_Table",
          "action_Window_Scripting", "action_Window_Log"}},
        {ui().menu_Help, {"action_Help", "action_ProductPage", "-", "action_UFP_Dialog", "-", "action_About"}},
        {ui().menu_View_LOD, {}},
        {ui().menu_View_Sky_Default, {}},
        {ui().menu_View_Sky_User, {}},
        {ui().menu_File_SendTo, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(names(row.menu), row.entries) << row.menu->objectName().toStdString();
    EXPECT_EQ(ui().menu_Recent_Cities->actions().size(), 5) << "the recent entries, filled while the menu opens";
    EXPECT_EQ(ui().menu_File->title(), QStringLiteral("&File"));
    EXPECT_EQ(ui().menu_View_Navora->title(), QStringLiteral("Navora"));
    EXPECT_FALSE(ui().menu_File_SendTo->isEnabled()) << "no peer application to send to";
}

// --- Routing through the mediator.

TEST_F(MainWindowTest, TheFirstTargetThatAnswersWinsInTheOrderViewDocumentWindowApplication)
{
    QStringList log;
    // All three share one log and start out declining. The window between document and application
    // is the real one and writes nothing, so its turn shows only in its effects and in the
    // application's silence.
    RecordingTarget view("view", &log), document("document", &log), application("application", &log);
    app()->viewTarget = &view;
    app()->documentTarget = &document;
    app()->applicationTarget = &application;
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    QAction* toolbar = ui().action_View_ShowToolbar;
    ASSERT_TRUE(mediator->IsRegistered(toolbar));
    window->show();
    ASSERT_TRUE(window->MainToolbar()->isVisible());

    // The window answers (it hides its toolbar); the application is not asked.
    toolbar->setChecked(false);
    // Showing the window may already have sent updates through the targets. Clearing here leaves
    // just the entries of the one execution that follows.
    log.clear();
    // The command reads the state the action already has: setChecked(false) above ran nothing by
    // itself, because setChecked emits toggled and not triggered.
    EXPECT_TRUE(mediator->ExecuteCommandAction(toolbar));
    EXPECT_EQ(log, QStringList({"view:execute:action_View_ShowToolbar", "document:execute:action_View_ShowToolbar"}));
    EXPECT_FALSE(window->MainToolbar()->isVisible());
    // SetUp emptied the settings, so a false here comes from the hide that just ran: the command
    // stores the state as well as applying it.
    EXPECT_FALSE(window->ReadVisibleSetting("MainWindow/Toolbar", true));

    // The view answers first: neither the document nor the window acts.
    view.answers = true;
    toolbar->setChecked(true);
    log.clear();
    EXPECT_TRUE(mediator->ExecuteCommandAction(toolbar));
    EXPECT_EQ(log, QStringList({"view:execute:action_View_ShowToolbar"}));
    // The action now says checked while the toolbar is still hidden. The two differ because the
    // view took the command, and the update at the end of this case brings them together again.
    EXPECT_FALSE(window->MainToolbar()->isVisible());

    // A trigger goes the same way as a direct execution.
    view.answers = false;
    document.answers = true;
    log.clear();
    // Triggering flips the checkable action and then enters the mediator by its signal. The
    // document answers, so the window does not go to full screen although the action is now
    // checked.
    ui().action_View_Full_Screen->trigger();
    EXPECT_EQ(log, QStringList({"view:execute:action_View_Full_Screen", "document:execute:action_View_Full_Screen"}));
    EXPECT_FALSE(window->IsFullScreen());

    // Updates likewise: with nobody before it the window sets the state.
    document.answers = false;
    log.clear();
    // The action is still checked from the step the view swallowed. The update takes its state
    // from the toolbar itself and not from the action's last state, so it ends up unchecked.
    EXPECT_TRUE(mediator->UpdateCommandAction(toolbar));
    EXPECT_EQ(log, QStringList({"view:update:action_View_ShowToolbar", "document:update:action_View_ShowToolbar"}));
    EXPECT_FALSE(toolbar->isChecked()) << "the toolbar is hidden";
}

TEST_F(MainWindowTest, AnActionNoTargetAnswersFallsBackToItsNamedCommandLast)
{
    QStringList log;
    RecordingTarget view("view", &log), document("document", &log), application("application", &log);
    app()->viewTarget = &view;
    app()->documentTarget = &document;
    app()->applicationTarget = &application;
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    QAction* saveAs = ui().action_City_Save_As;
    EXPECT_EQ(mediator->CommandName(saveAs), QStringLiteral("Command.File.SaveAs"));
    // Asked rather than assumed, so the expectation follows the registration. If the command is
    // registered, the execution counts as handled although all the targets declined; if not, the
    // result is false.
    const bool named = zyl::CommandFactory::Instance().IsRegistered(QStringLiteral("Command.File.SaveAs"));
    log.clear();
    EXPECT_EQ(mediator->ExecuteCommandAction(saveAs), named);
    // A posted command runs later; this test only looks at the routing.
    QCoreApplication::removePostedEvents(app());
    // Every target was asked, in order, before the named command.
    EXPECT_EQ(log, QStringList({"view:execute:action_City_Save_As", "document:execute:action_City_Save_As",
                                "application:execute:action_City_Save_As"}));
    // An action without a named command and no answer: the window's own
    // actions answer, an unknown one is nobody's.
    QAction stray(QStringLiteral("stray"), window.get());
    // The action lives on the stack with the window as its parent. It is destroyed at the end of
    // the case, before the fixture's window, and takes itself out of the parent's children, so it
    // is not deleted twice.
    stray.setObjectName(QStringLiteral("Action.Test.Stray"));
    mediator->RegisterAction(&stray, QString(), false, zyl::CommandActionMediator::RouteTargetsFirst);
    log.clear();
    EXPECT_FALSE(mediator->ExecuteCommandAction(&stray));
    // One entry from each recording target. The empty command name leaves nothing to fall back on
    // after them, which is why the execution reports false.
    EXPECT_EQ(log.size(), 3);
}

TEST_F(MainWindowTest, WithoutADocumentViewDependentEntriesAreDisabled)
{
    // The checks below read states set by the update, not those the form was loaded with, so it
    // has to run first.
    zyl::CommandActionMediator::Instance()->UpdateAllCommandActions(true);
    for (QAction* action :
         {ui().action_City_Close, window->PanelAction("DataSources"), window->PanelAction("ModelExplorer"),
          window->PanelAction("DataTable"), ui().action_View_Generate})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // The counterpart of the list above: these work without a model, so an update that simply
    // disabled everything would fail here.
    for (QAction* action : {window->PanelAction("Log"), window->PanelAction("Scripting"), ui().action_View_Full_Screen,
                            ui().action_View_ShowToolbar, ui().action_City_Open})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    for (QMenu* menu : {ui().menu_View_Sky_Settings, ui().menu_View_LOD, ui().menu_View_Navora})
        EXPECT_FALSE(menu->isEnabled()) << menu->objectName().toStdString();
    EXPECT_FALSE(ui().action_View_Gyrant->isCheckable());
    EXPECT_FALSE(window->QuickSearchAction()->isEnabled());
}

// --- The window's commands.

// Without a model every entry of the menus and the toolbar is a command a
// script reaches by its name, and those that cannot run say why.
TEST_F(MainWindowTest, EveryMenuAndToolbarEntryIsACommandThatRunsOrSaysWhyNot)
{
    const plenviatest::MenuWalk walk = plenviatest::WalkMenusAndToolbars(*window);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.problems.join('\n').toStdString();
    // These are lower bounds, not exact counts. They keep the walk from passing with an empty
    // problem list because it visited next to nothing, and they leave room for new entries.
    EXPECT_GT(walk.enabled, 10);
    EXPECT_GT(walk.disabled, 20);
    for (const char* id : {"Command.File.New", "Command.File.SaveAs", "Command.Edit.Undo", "Command.Edit.Redo",
                           "Command.Edit.Delete", "Command.View.PreferredLOD", "Command.View.SetSky",
                           "Command.Window.ShowPanel", "Command.Help.About", "Command.File.AddFile"})
        EXPECT_TRUE(walk.commands.contains(QLatin1String(id))) << id;
    // A disabled entry says why; its own tooltip comes back once it can run.
    EXPECT_FALSE(ui().action_View_Generate->isEnabled());
    EXPECT_EQ(ui().action_View_Generate->toolTip(), QStringLiteral("No model is open."));
    EXPECT_EQ(ui().action_City_Open->toolTip(), QStringLiteral("Open an existing model"));
}

// A script runs the window's commands by their names as the user triggers
// their entries; one that cannot run now answers false and logs why.
TEST_F(MainWindowTest, ScriptsRunTheWindowsCommandsByTheirNames)
{
    window->show();
    ASSERT_TRUE(window->MainToolbar()->isVisible());
    // Running by name with a state has to do all that the entry does: change the toolbar, bring
    // the action's check mark along and store the setting. The three checks below take these one
    // by one.
    EXPECT_TRUE(app()->ExecuteCommand("Command.View.Toolbar", {{"checked", false}}));
    EXPECT_FALSE(window->MainToolbar()->isVisible());
    EXPECT_FALSE(ui().action_View_ShowToolbar->isChecked());
    EXPECT_FALSE(window->ReadVisibleSetting("MainWindow/Toolbar", true));
    EXPECT_TRUE(app()->ExecuteCommand("Command.View.Toolbar", {})) << "without a state it toggles";
    EXPECT_TRUE(window->MainToolbar()->isVisible());

    // A command without an entry of its own takes its arguments.
    EXPECT_TRUE(app()->ExecuteCommand("Command.Window.ShowPanel", {{"Window.Panel", "Log"}, {"checked", true}}));
    // PanelDock takes the panel's id, "Log", while Dock takes the dock's object name,
    // "LogViewDock". The assertion guards the dereference below.
    ASSERT_TRUE(window->PanelDock("Log"));
    EXPECT_TRUE(window->PanelDock("Log")->isVisible());
    EXPECT_TRUE(app()->ExecuteCommand("Command.Window.ShowPanel", {{"Window.Panel", "Log"}}));
    EXPECT_FALSE(window->PanelDock("Log")->isVisible()) << "without a state it toggles";

    // Created after the commands that succeed, so the captured warnings belong to the refusals
    // below.
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const struct {
        const char* id;
        QVariantMap arguments;
        const char* reason;
    } refused[] = {
        {"Command.Edit.Undo", {}, "No model is open."},
        {"Command.Edit.Redo", {}, "No model is open."},
        {"Command.File.Close", {}, "No model is open."},
        {"Command.View.PreferredLOD", {{"View.LOD", 2}}, "No model is open."},
        {"Command.Window.ShowPanel", {{"Window.Panel", "NoSuchPanel"}}, "There is no such panel."},
    };
    for (const auto& row : refused) {
        EXPECT_FALSE(app()->ExecuteCommand(row.id, row.arguments)) << row.id;
        // The message contains the command's id, so rows that share a reason are still counted
        // apart. Exactly one is expected: a refusal that is logged twice fails as well.
        EXPECT_EQ(log.count(QStringLiteral("The command %1 cannot run now: %2").arg(row.id, row.reason).toStdString()),
                  1)
            << row.id;
    }
    EXPECT_TRUE(zyl::CommandFactory::Instance().IsRegistered("Command.File.SaveAs"))
        << "Save As stays a command class of its own";
}

// --- Recent models.

TEST(RecentModels, LongPathsAreShortenedToFiftyCharacters)
{
    const struct {
        const char* path;
        // A single ampersand in a menu text marks the shortcut letter, so one that belongs to the
        // path is doubled, as in R&&D. The shortened forms keep the path's start and its own
        // separator: "/.../" or "C:\...\".
        const char* shown;
    } rows[] = {
        {"/home/u/city.sqlite", "/home/u/city.sqlite"},
        {"/home/u/R&D/city.sqlite", "/home/u/R&&D/city.sqlite"},
        // Exactly 50 characters: unchanged.
        {"/data/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dd/m.sqlite", "/data/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dd/m.sqlite"},
        // Folders from the end while the middle is shorter than the budget
        // (50 - 4 - 11 = 35: the last folder added makes it 43).
        {"/home/user/projects/cities/2026/district-north/models/city.sqlite",
         "/.../projects/cities/2026/district-north/models/city.sqlite"},
        {"C:\\Users\\someone\\Documents\\Plenvia\\Models\\Harbour\\v2\\harbour.sqlite",
         "C:\\...\\Documents\\Plenvia\\Models\\Harbour\\v2\\harbour.sqlite"},
        // A file name that alone fills the budget: first part, "...", name.
        {"/home/a-very-long-file-name-that-fills-all-of-the-fifty-characters.sqlite",
         "/.../a-very-long-file-name-that-fills-all-of-the-fifty-characters.sqlite"},
    };
    // Traced for the district-north path, each folder counted with its separator: models 7,
    // district-north 15, 2026 5 and cities 7 make 34, still under 35, so projects is added too and
    // makes 43. There it stops, and user is dropped. The folder that crosses the budget is kept,
    // so a shown text can be longer than 50 characters.
    for (const auto& row : rows)
        EXPECT_EQ(AtelioMainWindow::RecentEntryText(QString::fromUtf8(row.path)), QString::fromUtf8(row.shown))
            << row.path;
}

TEST_F(MainWindowTest, TheRecentMenuShowsTheListsEntries)
{
    // The list keeps only model files that exist.
    plenviatest::ScratchFolder dir("plenvia-recent");
    for (const char* name : {"a.sqlite", "b.sqlite", "c.sqlite"}) {
        QFile file(QString::fromStdString(dir.file(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        app()->UpdateMRUList(QStringLiteral("Mru.Cities"), file.fileName(), 5);
    }
    // The entries are normally filled while the menu opens. No menu opens here, so the filling is
    // called directly.
    window->UpdateCityMRUListMenuItems();
    const QList<QAction*> recent = window->RecentModelActions();
    const QStringList list = app()->GetMRUStringList(QStringLiteral("Mru.Cities"));
    // Fatal, because the loop below indexes the list for its first three entries.
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 5; ++i) {
        // The five actions are permanent and are reused: with three models the first three are
        // shown and the remaining two are hidden and disabled, not removed.
        EXPECT_EQ(recent[i]->isVisible(), i < 3) << i;
        EXPECT_EQ(recent[i]->isEnabled(), i < 3) << i;
        if (i < 3) {
            // The full entry travels in the action's data, since its text may be shortened or have
            // doubled ampersands and could not be opened as a path.
            EXPECT_EQ(recent[i]->data().toString(), list[i]);
        }
    }
    EXPECT_TRUE(ui().menu_Recent_Cities->isEnabled());
    app()->RemoveMRUList(QStringLiteral("Mru.Cities"));
    // Without this second call the menu would still show the three removed entries. An empty list
    // disables the whole submenu.
    window->UpdateCityMRUListMenuItems();
    EXPECT_FALSE(ui().menu_Recent_Cities->isEnabled());
}

// --- Quick search.

TEST(QuickSearch, CompletionsAreTheSharedColumnsThenEveryTablesOwn)
{
    auto column = [](const wchar_t* name, vexa::ColumnDef::DataType type) {
        vexa::ColumnDef def;
        def.Initialize(name, type, 0, vexa::Value(), nullptr);
        return def;
    };
    const vexa::ColumnDef aColumns[] = {column(L"id", vexa::ColumnDef::Int64),
                                        column(L"name", vexa::ColumnDef::String)};
    const vexa::ColumnDef bColumns[] = {column(L"id", vexa::ColumnDef::Int64),
                                        column(L"height", vexa::ColumnDef::Double)};
    vexa::TableDef a, b;
    // The 2 is the length of the column array and has to follow it when a column is added. Both
    // tables have an id column of the same type, which is what makes it a shared one.
    a.Initialize(L"", L"A", aColumns, 2, 0, -1, 0);
    b.Initialize(L"", L"B", bColumns, 2, 0, -1, 0);
    // With A and B, id is in both and comes first by its bare name, then each table's columns
    // follow with the table's name in front, id included. With a single table there is nothing to
    // tell apart, so its columns appear once and without a prefix.
    const struct {
        const char* what;
        std::vector<const vexa::TableDef*> tables;
        QStringList completions;
    } rows[] = {
        {"two classes", {&a, &b}, {"id", "A.id", "A.name", "B.id", "B.height"}},
        {"one class: its own columns only", {&a}, {"id", "name"}},
        {"none", {}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AtelioMainWindow::QuickSearchCompletions(row.tables), row.completions) << row.what;
}

// --- Docks.

TEST_F(MainWindowTest, DocksAreMadeOnTheirFirstShowAndFollowTheirActions)
{
    EXPECT_EQ(window->findChildren<QDockWidget*>().size(), 0) << "no dock before it is asked for";
    EXPECT_EQ(window->ViewStack()->currentWidget(), window->StartPage());
    window->show();
    // Arranges the state without running a command, so that the trigger below becomes a request to
    // hide.
    window->PanelAction("Scripting")->setChecked(true);
    window->PanelAction("Scripting")->trigger(); // unchecks: the trigger toggles
    EXPECT_EQ(window->Dock("ScriptingDock"), nullptr) << "hiding a dock never made makes none";
    window->PanelAction("Scripting")->trigger();
    // The second trigger turned the action on again, and that first real show is what makes the
    // dock.
    DockWidget* scripting = window->Dock("ScriptingDock");
    ASSERT_NE(scripting, nullptr);
    EXPECT_TRUE(scripting->isVisible());
    EXPECT_NE(qobject_cast<zyl::ScriptingWidget*>(scripting->widget()), nullptr);
    EXPECT_EQ(window->dockWidgetArea(scripting), Qt::BottomDockWidgetArea);
    // The check mark comes from the dock's visibility through the update, so it is refreshed
    // before it is read.
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(window->PanelAction("Scripting"));
    EXPECT_TRUE(window->PanelAction("Scripting")->isChecked());

    window->ShowLogViewDock(true);
    DockWidget* log = window->Dock("LogViewDock");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    // Same area and both tabified: they share one tab group.
    EXPECT_TRUE(window->tabifiedDockWidgets(log).contains(scripting));

    // A panel that nobody supplies has no dock and its entry stays off.
    window->ShowPanel("Properties", true);
    EXPECT_EQ(window->Dock("PropertiesDock"), nullptr);
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(window->PanelAction("Properties"));
    EXPECT_FALSE(window->PanelAction("Properties")->isEnabled());
    // Set after the window was built and still effective, because the factory is looked up when
    // the panel is shown. The label gets the window as its parent, so Qt's ownership takes care of
    // it.
    app()->Panels().SetFactory("Properties",
                               [](AtelioMainWindow& w, QWidget*) { return new QLabel("properties", &w); });
    window->ShowPanel("Properties", true);
    ASSERT_NE(window->Dock("PropertiesDock"), nullptr);
    EXPECT_TRUE(window->Dock("PropertiesDock")->isVisible());
    EXPECT_EQ(window->dockWidgetArea(window->Dock("PropertiesDock")), Qt::LeftDockWidgetArea);
}

// A panel is one registration: its Window entry (after the program's),
// its toolbar button and its dock come from its descriptor.
TEST_F(MainWindowTest, ARegisteredPanelGetsItsWindowEntryToolbarButtonAndDock)
{
    zyl::PanelDescriptor notes;
    notes.id = QStringLiteral("Notes");
    notes.title = QStringLiteral("Notes");
    notes.objectName = QStringLiteral("NotesDock");
    notes.area = Qt::RightDockWidgetArea;
    notes.tabbed = false;
    notes.actionName = QStringLiteral("action_Window_Notes");
    notes.actionText = QStringLiteral("&Notes");
    notes.toolTip = QStringLiteral("View the notes");
    notes.shortcut = QStringLiteral("Alt+9");
    notes.onToolbar = true;
    // The factory counts its calls here through a reference, so it must not stay registered longer
    // than this variable lives.
    int made = 0;
    notes.factory = [&made](AtelioMainWindow& w, QWidget*) {
        ++made;
        return new QLabel(QStringLiteral("notes"), &w);
    };
    app()->Panels().Register(notes);
    // Takes the panel out of the application-wide registry on every way out of the case, a failed
    // assertion included. Being declared after the counter, it is destroyed before it, so the
    // factory cannot be called with a dead reference.
    struct Unregister {
        ~Unregister() { app()->Panels().Remove(QStringLiteral("Notes")); }
    } unregister;
    // The window builds its entries from the registry when it is made.
    window = std::make_unique<AtelioMainWindow>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The assignment above destroyed the window that SetUp had registered for routing. Without
    // this line the mediator would reach it through a dangling pointer.
    app()->windowTarget = window.get();

    auto* entry = window->findChild<QAction*>(QStringLiteral("action_Window_Notes"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(window->PanelAction(QStringLiteral("Notes")), entry);
    ASSERT_FALSE(ui().menu_Window->actions().isEmpty());
    EXPECT_EQ(ui().menu_Window->actions().last(), entry) << "after the program's entries";
    // The form's Window menu has 11 entries, as the menu table above lists them; the panel
    // registered here makes 12.
    EXPECT_EQ(ui().menu_Window->actions().size(), 12);
    EXPECT_EQ(entry->text(), QStringLiteral("&Notes"));
    EXPECT_EQ(entry->toolTip(), QStringLiteral("View the notes"));
    EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Alt+9")));
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_TRUE(window->MainToolbar()->actions().contains(entry));
    EXPECT_TRUE(zyl::CommandActionMediator::Instance()->IsRegistered(entry));

    window->show();
    EXPECT_EQ(window->Dock(QStringLiteral("NotesDock")), nullptr) << "no dock before its first show";
    // Brings enabled and checked in line with the panel before they are read. The dock does not
    // exist yet, so the entry is available but unchecked.
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(entry);
    EXPECT_TRUE(entry->isEnabled()) << "a panel without a document needs no view";
    EXPECT_FALSE(entry->isChecked());

    // The entry was unchecked, so triggering checks it and asks for the panel to be shown: the
    // factory runs here for the first time.
    entry->trigger();
    DockWidget* dock = window->Dock(QStringLiteral("NotesDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(window->PanelDock(QStringLiteral("Notes")), dock);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Notes"));
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    auto* label = qobject_cast<QLabel*>(dock->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("notes"));
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(entry);
    EXPECT_TRUE(entry->isChecked());

    entry->trigger();
    EXPECT_FALSE(dock->isVisible());
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(entry);
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(window->Dock(QStringLiteral("NotesDock")), dock) << "shown again, not made again";
    // The three triggers showed, hid and showed the dock again, yet the factory ran once. A hidden
    // dock keeps its panel; compare the VisualEffects case, where every show makes a new one.
    EXPECT_EQ(made, 1);
}

// The program's start-up fills the application's services: the documents'
// item models, the thumbnail, the save-as dialog, the vertex gizmo, the
// window's dialogs and the data sources dock's operations. A test's entry
// replaces the program's while it lives; the program's comes back after.
TEST_F(MainWindowTest, TheProgramsServicesAreRegisteredAndATestsEntryReplacesOne)
{
    using zyl::AppServices;
    using zyl::DocumentServices;
    // An entry is looked up by its type alone, with no name or id. The fixture registers none of
    // these, so they have to be in place from the set-up in main.
    EXPECT_TRUE(AppServices::Has<DocumentServices::Factory<zyl::IStyleModel>>());
    EXPECT_TRUE(AppServices::Has<DocumentServices::Factory<zyl::IModelExplorerModel>>());
    EXPECT_TRUE(AppServices::Has<DocumentServices::Factory<zyl::IThemingModel>>());
    EXPECT_TRUE(AppServices::Has<DocumentServices::Factory<zyl::IGSVModel>>());
    EXPECT_TRUE(AppServices::Has<zyl::ZylDocument::ThumbnailWriter>());
    EXPECT_TRUE(AppServices::Has<zyl::CitySaveAsCommand::DialogCreator>());
    EXPECT_TRUE(AppServices::Has<zyl::EditTool::FeatureEditGizmoMaker>());
    EXPECT_TRUE(AppServices::Has<AtelioMainWindow::NewModelDialog>());
    EXPECT_TRUE(AppServices::Has<AtelioMainWindow::ModelPropertiesDialog>());
    EXPECT_TRUE(AppServices::Has<AtelioMainWindow::CubeMapDialog>());
    EXPECT_TRUE(AppServices::Has<AtelioMainWindow::PreferencesDialog>());
    EXPECT_TRUE(AppServices::Has<AtelioMainWindow::ExpressionDialog>());
    EXPECT_TRUE(AppServices::Has<zyl::DataSourceAdder::SelectHook>());
    EXPECT_TRUE(AppServices::Has<zyl::DataSourceExplorer::Hooks::AddFile>());
    EXPECT_TRUE(AppServices::Has<zyl::DataSourceExplorer::Hooks::ConnectDatabase>());
    EXPECT_TRUE(AppServices::Has<zyl::ImportDnDHandler::ReviewHook>());

    // A document of the program gets the program's models.
    {
        // The block ends the document's life before the dialog part of the case begins.
        zyl::ZylDocument document;
        // The service is asked for by its interface and cast to the program's class. The cast of
        // an empty pointer is empty too, so a missing model fails in the same way as one of
        // another class.
        EXPECT_TRUE(std::dynamic_pointer_cast<zyl::ModelExplorerModel>(document.Service<zyl::IModelExplorerModel>()));
        EXPECT_TRUE(std::dynamic_pointer_cast<zyl::ThemingModel>(document.Service<zyl::IThemingModel>()));
        EXPECT_TRUE(std::dynamic_pointer_cast<zyl::GSVModel>(document.Service<zyl::IGSVModel>()));
    }

    // Edit > Preferences runs the test's entry while it lives, the
    // program's dialog after (cancelled: nobody answers it).
    QStringList opened;
    // The connection has no receiver object that would end it, and its lambda writes into a local
    // list. It is therefore kept in a variable and disconnected by hand before the list goes away.
    const QMetaObject::Connection watch =
        QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened,
                         [&opened](QObject* dialog) { opened << dialog->metaObject()->className(); });
    int asked = 0;
    {
        // The replacement holds for the lifetime of this object, so the braces decide which of the
        // two calls of ShowAppPreferences reaches the test's entry.
        const AppServices::Replacement<AtelioMainWindow::PreferencesDialog> preferences(
            [&asked, this](AtelioMainWindow& shown) {
                EXPECT_EQ(&shown, window.get());
                ++asked;
            });
        window->ShowAppPreferences();
    }
    EXPECT_EQ(asked, 1);
    // No dialog was opened by the first call: the entry took the place of the program's dialog and
    // did not merely run beside it.
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    window->ShowAppPreferences();
    QObject::disconnect(watch);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened, QStringList({"zyl::AppPreferencesDialog"}));
}

TEST_F(MainWindowTest, ClosingTheLastDocumentHidesItsPanelsButNotLogAndScripting)
{
    // SetUp emptied this factory, and without one the panel would have no dock whose hiding could
    // be checked.
    app()->Panels().SetFactory("Properties",
                               [](AtelioMainWindow& w, QWidget*) { return new QLabel("properties", &w); });
    window->show();
    window->ShowPanel("Properties", true);
    window->ShowPanel("Scripting", true);
    window->ShowLogViewDock(true);
    window->ShowDataTableDock(true);
    ASSERT_TRUE(window->Dock("PropertiesDock")->isVisible());
    ASSERT_TRUE(window->IsDataTableVisible());

    zyl::ZylDocument* document = new zyl::ZylDocument();
    document->setObjectName(QStringLiteral("document"));
    app()->addDocument(document);
    ASSERT_EQ(app()->DocumentCount(), 1);
    // The window is told while the document is still in the list, so DocumentCount() is 1 and not
    // 0 at the moment it has to recognise the last one. Removing and deleting follow in that
    // order, so the list does not hold a dead pointer.
    window->DocumentWillBeRemoved(document);
    app()->removeDocument(document);
    delete document;

    EXPECT_FALSE(window->Dock("PropertiesDock")->isVisible());
    EXPECT_FALSE(window->IsDataTableVisible());
    EXPECT_TRUE(window->Dock("ScriptingDock")->isVisible());
    EXPECT_TRUE(window->Dock("LogViewDock")->isVisible());
    EXPECT_EQ(window->ViewStack()->currentWidget(), window->StartPage());
    // Hidden, not destroyed.
    EXPECT_NE(window->Dock("PropertiesDock"), nullptr);
}

TEST_F(MainWindowTest, EveryShowOfTheVisualEffectsDockMakesAFreshPanelAndDeletesTheOldOne)
{
    int made = 0;
    // Numbers its labels through the local counter, so a second call can be told from a panel that
    // was kept.
    app()->Panels().SetFactory("VisualEffects", [&made](AtelioMainWindow& w, QWidget*) {
        return new QLabel(QStringLiteral("effects %1").arg(++made), &w);
    });
    window->show();
    window->ShowPanel("VisualEffects", true);
    DockWidget* dock = window->Dock("VisualEffectsDock");
    ASSERT_NE(dock, nullptr);
    // A QPointer turns null when its object is destroyed. That is what lets the end of the case
    // tell a deleted panel from one that was just taken out of the dock.
    QPointer<QWidget> first = dock->widget();
    ASSERT_FALSE(first.isNull());
    window->ShowPanel("VisualEffects", false);
    EXPECT_EQ(dock->widget(), first.data()) << "hiding keeps the panel";
    window->ShowPanel("VisualEffects", true);
    EXPECT_EQ(made, 2);
    // Once the old panel is deleted, first.data() is null, so this comparison says that the dock
    // holds a panel at all. The call count above tells that it is the new one.
    EXPECT_NE(dock->widget(), first.data());
    // No event loop runs in this case after the show, so a deletion merely put off until later
    // would leave the pointer set and fail here.
    EXPECT_TRUE(first.isNull()) << "the replaced panel is deleted, not left behind";
    // The factory refers to the local counter, and clearPanelFactories does not cover this id, so
    // it is emptied before the counter goes out of scope.
    app()->Panels().SetFactory("VisualEffects", {});
}

TEST_F(MainWindowTest, TheDataTableTitleNamesTheTableAndItsRows)
{
    window->ShowDataTableDock(true);
    DockWidget* dock = window->Dock("DataTableDock");
    ASSERT_NE(dock, nullptr);
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("DataTableView")), nullptr);
    window->UpdateDataTableTitle();
    // Without a table name the title is the bare dock name, with no colon and no row count.
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Data Table"));
    window->GetDataTableModel()->setDisplayName(QStringLiteral("Roads"));
    window->UpdateDataTableTitle();
    // The name alone brings in the longer form; a table without rows reads "(empty)" there.
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Data Table: Roads (empty)"));
}

TEST_F(MainWindowTest, AFloatingDocksGeometryComesBackInTheNextWindow)
{
    app()->Panels().SetFactory("Properties",
                               [](AtelioMainWindow& w, QWidget*) { return new QLabel("properties", &w); });
    window->show();
    window->ShowPanel("Properties", true);
    DockWidget* dock = window->Dock("PropertiesDock");
    ASSERT_NE(dock, nullptr);
    dock->setFloating(true);
    // The position is more than 50 pixels from the screen's top and left, so the snapping at
    // screen edges does not change it.
    dock->setGeometry(140, 160, 310, 220);
    QCoreApplication::processEvents();
    // Read back after the events were processed, because the platform may have adjusted the
    // requested rectangle. The next window is compared with what was really there.
    const QRect saved = dock->geometry();
    window->WriteSettings();
    // The old window is destroyed before the new one is made, so the geometry can pass between
    // them through the settings alone. The key contains the dock's object name; renaming a dock
    // loses its saved place.
    window.reset();
    QSettings* settings = app()->UserSettings();
    EXPECT_FALSE(settings->value(QStringLiteral("DockWidgets/geometry_PropertiesDock")).toByteArray().isEmpty());

    window = std::make_unique<AtelioMainWindow>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    app()->windowTarget = window.get();
    window->show();
    // The dock is made by this show, well after the window's construction, so its saved geometry
    // has to be applied when the dock is created.
    window->ShowPanel("Properties", true);
    DockWidget* again = window->Dock("PropertiesDock");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isFloating());
    EXPECT_EQ(again->geometry().size(), saved.size());
    EXPECT_EQ(again->geometry().topLeft(), saved.topLeft());
}

// Docks of one area that cannot stand one above the other on the screen
// share their area as tabs: the window, which grows to its docks' minimum
// sizes, stays inside the screen's available geometry.
TEST_F(MainWindowTest, DocksThatDoNotFitAboveEachOtherShareTheirAreaAsTabs)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Returns a factory for a label of half the screen's height. The inner lambda copies the
    // rectangle and the text pointer, so it stays valid after this helper has returned; the texts
    // are literals.
    const auto tall = [screen](const char* text) {
        return [screen, text](AtelioMainWindow& w, QWidget*) {
            auto* label = new QLabel(QString::fromLatin1(text), &w);
            // Two halves already take up the whole available height: on a screen of 800, 400 + 400
            // leave nothing for the menu, the toolbar and the docks' titles. Stacking them cannot
            // fit, whatever the screen's size.
            label->setMinimumHeight(screen.height() / 2);
            return label;
        };
    };
    app()->Panels().SetFactory("Properties", tall("properties"));
    app()->Panels().SetFactory("Proposals", tall("proposals"));
    window->show();
    window->ShowPanel("Properties", true);
    window->ShowPanel("Proposals", true);
    QCoreApplication::processEvents();
    DockWidget* properties = window->Dock("PropertiesDock");
    DockWidget* proposals = window->Dock("ProposalDock");
    ASSERT_TRUE(properties && proposals);
    // The minimum size is checked besides the frame, because a later layout pass can still enlarge
    // a window up to its minimum.
    EXPECT_LE(window->minimumSizeHint().height(), screen.height());
    EXPECT_LE(window->frameGeometry().height(), screen.height());
    EXPECT_TRUE(window->tabifiedDockWidgets(proposals).contains(properties));
    EXPECT_TRUE(proposals->isVisible()) << "the dock just shown is the tab in front";
    // isHidden tells whether a widget was explicitly hidden, not whether the user can see it, so
    // it tells a dock that lies behind another tab from a closed one.
    EXPECT_FALSE(properties->isHidden()) << "the other stays open behind its tab";
}

TEST_F(MainWindowTest, AFloatingDockMovedNearAScreensTopSnapsToIt)
{
    window->show();
    window->ShowPanel("Scripting", true);
    DockWidget* dock = window->Dock("ScriptingDock");
    ASSERT_NE(dock, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    dock->setFloating(true);
    dock->resize(200, 100);
    // This first position matters: the rule compares where the dock was with where it goes. Coming
    // from 200 below the top, the next move to 30 goes upwards and ends within 50 of the edge, so
    // it snaps.
    dock->move(screen.left() + 100, screen.top() + 200);
    QCoreApplication::processEvents();
    dock->move(screen.left() + 100, screen.top() + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(dock->pos(), QPoint(screen.left() + 100, screen.top()));
    dock->move(screen.left() + 150, screen.top() + 200);
    QCoreApplication::processEvents();
    // Moving down from the top edge goes away from it, and 200 lies outside the margin, so the
    // requested position is kept.
    EXPECT_EQ(dock->pos(), QPoint(screen.left() + 150, screen.top() + 200)) << "away from the edges it stays";
}

TEST(DockSnapping, ADockDraggedOverAScreensEdgeStaysOnTheScreen)
{
    // QRect counts its last pixel, so this screen's bottom is 799 and its right is 999. A dock of
    // 200 by 100 held at these edges therefore gets y = 799 - 100 = 699 or x = 999 - 200 = 799.
    const QRect screen(0, 0, 1000, 800);
    // Joins the first screen on its right. A dock at x = 1100 is beyond the first screen's edge
    // but inside this one, so that edge does not hold it back. The row with -32000 is the place
    // where Windows parks minimised windows.
    const QRect second(1000, 0, 800, 600);
    const QSize size(200, 100);
    const struct {
        const char* what;
        QPoint from, to;
        QList<QRect> screens;
        // The expected return value: true when the moved position may stand, false when the rule
        // does not confirm it. The target is filled in both cases, and in the row without screens
        // it equals the requested place despite the false.
        bool stands;
        QPoint target;
    } rows[] = {
        {"inside, away from the edges", {300, 300}, {310, 320}, {screen}, true, {310, 320}},
        {"up to within 50 of the top", {300, 200}, {300, 40}, {screen}, false, {300, 0}},
        {"up above the top", {300, 200}, {300, -30}, {screen}, false, {300, 0}},
        {"down within 50 of the bottom", {300, 500}, {300, 760}, {screen}, false, {300, 799 - 100}},
        {"left beyond the left margin", {300, 300}, {-160, 300}, {screen}, false, {0, 300}},
        {"right within 50 of the right", {300, 300}, {960, 300}, {screen}, false, {999 - 200, 300}},
        {"down near the top is no snap", {300, 10}, {300, 30}, {screen}, true, {300, 30}},
        {"the second screen accepts", {700, 300}, {1100, 300}, {screen, second}, true, {1100, 300}},
        {"minimised", {300, 300}, {-32000, -32000}, {screen}, true, {-32000, -32000}},
        {"not moved", {300, 300}, {300, 300}, {screen}, true, {300, 300}},
        {"no screens", {300, 300}, {500, 300}, {}, false, {500, 300}},
    };
    for (const auto& row : rows) {
        QPoint target;
        // The new rectangle comes first and the old one second, the reverse of the table's from
        // and to. Swapping them would turn every direction around, and the rule depends on the
        // direction.
        EXPECT_EQ(DockWidget::SnapToScreens(QRect(row.to, size), QRect(row.from, size), row.screens, target),
                  row.stands)
            << row.what;
        EXPECT_EQ(target, row.target) << row.what;
    }
}

// --- The scripting window.

namespace {

// The scripting window with its questions answered by the test.
class AnsweredScripting : public zyl::ScriptingWidget {
public:
    AnsweredScripting() : zyl::ScriptingWidget(nullptr) {}
    // Read when a question comes, so a case can say No to one question and Yes to the next.
    bool answer = true;
    // The titles in the order they came, questions and warnings in one list; a warning has "warn:"
    // in front. The message texts are not recorded.
    QStringList asked;
    QString openFile, saveFile;
    Ui_ScriptingWidgetClass& form() { return *m_ui; }

protected:
    // Answers at once instead of opening a dialog, which would wait for a user that an unattended
    // run does not have.
    bool Ask(const QString& title, const QString&) override
    {
        asked << title;
        return answer;
    }
    void Warn(const QString& title, const QString&) override { asked << "warn:" + title; }
    // This and the next override hand back the path the case has put in the member, standing for
    // the user's choice in a file dialog.
    QString ChooseOpenFile(const QString&, const QString&, const QString&) override { return openFile; }
    QString ChooseSaveFile(const QString&, const QString&, const QString&) override { return saveFile; }
};

} // namespace

TEST(ScriptingWindow, RunsAScriptAndShowsPrintsResultAndTime)
{
    AnsweredScripting widget;
    EXPECT_EQ(widget.form().pushButton_StartStop->text(), QStringLiteral("Start script"));
    EXPECT_TRUE(widget.form().pushButton_SaveScript->isEnabled()) << "enabled until the text first changes";
    widget.StartStop();
    EXPECT_TRUE(widget.OutputText().isEmpty()) << "an empty editor runs nothing";
    widget.SetScriptText(QStringLiteral("print('hello'); 6 * 7"));
    widget.StartStop();
    // Three lines are expected: what print wrote, then 42 as the value of the script's last
    // expression, then the time. The time's figure varies, so just its start and end are compared.
    const QStringList lines = widget.OutputText().split('\n');
    ASSERT_EQ(lines.size(), 3) << widget.OutputText().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("hello"));
    EXPECT_EQ(lines[1], QStringLiteral("42"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Script evaluation: "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" seconds")));
}

TEST(ScriptingWindow, ErrorsComeAsErrorLines)
{
    AnsweredScripting widget;
    widget.SetScriptText(QStringLiteral("var x = 1;\nundefinedFunction();"));
    widget.StartStop();
    const QStringList lines = widget.OutputText().split('\n');
    ASSERT_GE(lines.size(), 2);
    int errors = 0;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("[ERROR] ")))
            ++errors;
    // A lower bound, because the engine's report may span more than one line. The timing line
    // checked last shows that a failed run is finished in the same way as a successful one.
    EXPECT_GE(errors, 2) << "the engine's report and the result" << widget.OutputText().toStdString();
    EXPECT_TRUE(widget.OutputText().contains(QStringLiteral("ReferenceError")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Script evaluation: ")));
}

TEST(ScriptingWindow, AnEndlessLoopStopsWhenTheUserSaysSo)
{
    AnsweredScripting widget;
    widget.SetScriptText(QStringLiteral("print('started'); while (true) {}"));
    bool sawRunning = false;
    // While the script runs, the start/stop button asks and stops it.
    QTimer::singleShot(300, &widget, [&] {
        // The timer can fire during the run because StartStop handles events while the script
        // loops. The button's text and the disabled Reset are the visible signs of the running
        // state.
        sawRunning = widget.form().pushButton_StartStop->text() == QStringLiteral("Stop script") &&
                     !widget.form().pushButton_Reset->isEnabled();
        widget.answer = false;
        widget.StartStop(); // "No": the script goes on
        widget.answer = true;
        // Capturing by reference holds here, since the outer StartStop has not returned and the
        // locals are still alive. With the widget as context, a timer that is still pending is
        // dropped along with it.
        QTimer::singleShot(200, &widget, [&] { widget.StartStop(); });
    });
    QElapsedTimer clock;
    clock.start();
    widget.StartStop();
    // The script is expected to stop after about half a second, 300 + 200 milliseconds. The limit
    // is wide so that a slow machine does not fail the case.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(sawRunning);
    // Two questions: the first was answered No and left the script running, the second stopped it.
    EXPECT_EQ(widget.asked, QStringList({"Stop JavaScript evaluation", "Stop JavaScript evaluation"}));
    EXPECT_TRUE(widget.OutputText().startsWith(QStringLiteral("started")));
    EXPECT_TRUE(widget.OutputText().split('\n').last().startsWith(QStringLiteral("Script evaluation: ")));
    EXPECT_EQ(widget.form().pushButton_StartStop->text(), QStringLiteral("Start script"));
    EXPECT_TRUE(widget.form().pushButton_Reset->isEnabled());
}

TEST(ScriptingWindow, AResetDropsTheGlobalsOfEarlierRuns)
{
    AnsweredScripting widget;
    widget.SetScriptText(QStringLiteral("var kept = 'yes'; kept"));
    widget.StartStop();
    widget.SetScriptText(QStringLiteral("typeof kept"));
    widget.StartStop();
    // The variable of the first run is still known, so both runs used the same engine. The text
    // starts with this run's result, so the output of the earlier run was replaced.
    EXPECT_TRUE(widget.OutputText().startsWith(QStringLiteral("string")));
    widget.answer = false;
    widget.Reset();
    // The editor still holds the typeof script, so running it again shows whether the globals
    // outlived the refused reset.
    widget.StartStop();
    EXPECT_TRUE(widget.OutputText().startsWith(QStringLiteral("string"))) << "No keeps the engine";
    widget.answer = true;
    widget.Reset();
    EXPECT_EQ(widget.OutputText(), QStringLiteral("Script runtime has been reset."));
    widget.StartStop();
    // In JavaScript typeof of an unknown name gives "undefined" and raises no error, so this tells
    // a fresh engine from a failed script.
    EXPECT_TRUE(widget.OutputText().startsWith(QStringLiteral("undefined"))) << widget.OutputText().toStdString();
}

TEST(ScriptingWindow, SavesWithTheExtensionAndLoadsIntoTheFilesFolder)
{
    plenviatest::ScratchFolder dir("plenvia-scripting");
    AnsweredScripting widget;
    widget.SetScriptText(QStringLiteral("print(1);"));
    // The extension is added when the name lacks it, and the comparison ignores case: "plain"
    // becomes "plain.js", while "upper.JS" is left alone and does not become "upper.JS.js".
    const struct {
        const char* chosen;
        const char* written;
    } rows[] = {{"plain", "plain.js"}, {"upper.JS", "upper.JS"}, {"done.js", "done.js"}};
    for (const auto& row : rows) {
        widget.saveFile = QString::fromStdString(dir.file(row.chosen));
        widget.SaveScript();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file(row.written)))) << row.written;
    }
    // Saving moves the evaluation folder to the file's folder as well. The canonical path is used
    // for the comparison because a temporary folder can be reached through a symbolic link.
    EXPECT_EQ(widget.EvaluationFolder(), QDir(QString::fromStdString(dir.path())).canonicalPath());

    // Set to a folder the file is not in, so that a load which goes through can be seen by the
    // change, and a refused one by its absence.
    widget.SetEvaluationFolder(QStringLiteral("/"));
    widget.openFile = QString::fromStdString(dir.file("plain.js"));
    widget.asked.clear();
    widget.answer = false;
    widget.LoadScript();
    // The question comes although the editor's text has been saved unchanged; here it is about
    // replacing a script, not about losing one.
    EXPECT_EQ(widget.asked, QStringList({"Load Script"}));
    EXPECT_EQ(widget.EvaluationFolder(), QStringLiteral("/")) << "No keeps the script";
    widget.answer = true;
    // A text that differs from the file, since otherwise the check below could not tell a load
    // from doing nothing.
    widget.SetScriptText(QStringLiteral("other"));
    widget.LoadScript();
    EXPECT_EQ(widget.ScriptText(), QStringLiteral("print(1);"));
    EXPECT_EQ(widget.EvaluationFolder(), QDir(QString::fromStdString(dir.path())).canonicalPath());
    EXPECT_FALSE(widget.form().lineEdit_evaluateIn->isEnabled());

    widget.openFile = QString::fromStdString(dir.file("missing.js"));
    widget.asked.clear();
    widget.LoadScript();
    // The question comes before the failed read is reported, and the editor keeps its script: a
    // file that cannot be read does not clear it.
    EXPECT_EQ(widget.asked, QStringList({"Load Script", "warn:Load Script"}));
    EXPECT_EQ(widget.ScriptText(), QStringLiteral("print(1);"));
}

// Test cases register themselves during static initialisation, so the one that stands below this
// function runs as well.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    plenvia_test::ShardBySuite();
    // Settings of this run only.
    plenviatest::ScratchFolder home("plenvia-mainwindow");
    // Has to come before the application is built and loads its settings, or the run would read
    // and clear the user's own. The scratch folder is declared before the application, so it is
    // removed after the application is gone.
    plenviatest::UseHome(home.path());
    TestApp application(argc, argv);
    // Initialize is tried only after the settings have loaded. If either fails, no test runs and
    // the exit code reports it, so a broken set-up does not look like many failing cases.
    if (!application.LoadSettings() || !application.Initialize()) {
        std::fprintf(stderr, "the application could not be set up\n");
        return 1;
    }
    // Resources linked from a static library are not registered by themselves. Without this call
    // the icon check in the form's test would find an empty icon.
    Q_INIT_RESOURCE(plenvia_icons);
    return RUN_ALL_TESTS();
}

// Closing the program with an unsaved script in the Scripting window asks
// first, through the dialog runner: Cancel keeps the window and the
// script, Discard lets it close. A script as it was loaded or saved, or
// none, closes without a question.
TEST_F(MainWindowTest, ClosingTheWindowAsksBeforeAnUnsavedScriptGoes)
{
    window->show();
    window->PanelAction(QStringLiteral("Scripting"))->setChecked(true);
    // Executes without a trigger, because a trigger would flip the check mark just set and ask for
    // the dock to be hidden.
    zyl::CommandActionMediator::Instance()->ExecuteCommandAction(window->PanelAction(QStringLiteral("Scripting")));
    DockWidget* dock = window->PanelDock(QStringLiteral("Scripting"));
    ASSERT_NE(dock, nullptr);
    auto* scripting = qobject_cast<zyl::ScriptingWidget*>(dock->widget());
    ASSERT_NE(scripting, nullptr);

    QStringList asked;
    // The handler below reads it through a reference when a box opens, so changing it later
    // changes the answer to the next question.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // Closes each message box as soon as the runner reports it. Without that, close() would wait
    // in the modal question for a user.
    const QMetaObject::Connection watch =
        QObject::connect(zyl::DialogRunner::Instance(), &zyl::DialogRunner::DialogOpened, [&](QObject* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            // The runner reports dialogs of other kinds too; those are left alone and not counted
            // as questions.
            if (!box)
                return;
            asked << box->windowTitle() + ": " + box->text();
            // Optional: with the variable set to a folder, a picture of the question is saved
            // there. Unset, it changes nothing, and no check depends on it.
            const QString folder = QString::fromLocal8Bit(qgetenv("PLENVIA_WINDOW_SHOTS"));
            if (!folder.isEmpty() && QDir().mkpath(folder))
                box->grab().save(folder + "/scripting-unsaved-question.png");
            // Ends the box with the chosen button's value as its result, as if that button had
            // been pressed.
            box->done(answer);
        });

    // close() returns whether the window accepted the request, so its result tells a refusal from
    // a real closing.
    EXPECT_TRUE(window->close()) << "an empty script goes without a question";
    EXPECT_TRUE(asked.isEmpty());
    window->show();
    scripting->SetScriptText(QStringLiteral("print('mine');"));
    EXPECT_TRUE(scripting->HasUnsavedScript());
    // The answer is still Cancel: the close is refused, and the window and the text have to be as
    // they were.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the program";
    EXPECT_EQ(scripting->ScriptText(), QStringLiteral("print('mine');"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Scripting: The script in the Scripting window is not saved"))
        << asked[0].toStdString();
    answer = QMessageBox::Discard;
    EXPECT_TRUE(window->close()) << "Discard lets it go";
    // One question per attempt: the cancelled close and this one make two, and the close with an
    // empty script added none.
    EXPECT_EQ(asked.size(), 2);
    // The handler refers to this case's locals, and the dialog runner outlives them, so the
    // connection must end here.
    QObject::disconnect(watch);
}
