// The main window's command actions: their registration with the command
// action mediator, their states and what each does, the selection command
// states, the navigation widget menu, the quick search and the usage-data
// record of every menu action.
#include "AtelioMainWindow.h"
#include "Utils/DialogRunner.h"

#include "AtelioApp.h"
#include "AtelioView.h"
#include "StatusBar.h"
#include "CityDatabase.h"
#include "DockWidget.h"
#include "PanelRegistry.h"
#include "Enumerators.h"
#include "Helmring.h"
#include "Hoplink/HoplinkHandler.h"
#include "Log.h"
#include "StringConvert.h"
#include "UFPLogger.h"
#include "UFPState.h"
#include "UFPWaypoint.h"
#include "VexaFilterBuilders.h"
#include "ViewManager.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylNavoraManager.h"
#include "ZylView.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"
#include "Commands/CommandActionMediator.h"
#include "Model/ModelCity.h"
#include "Utils/Async.h"
#include "Utils/SelectionSet.h"
#include "Widgets/QuickSearchWidget.h"
#include "ui_AtelioMainWindow.h"

#include "Database.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "Table.h"
#include "TableDef.h"

#include <QDesktopServices>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScriptValue>
#include <QSettings>
#include <QToolBar>
#include <QtConcurrent/QtConcurrentRun>

#include <set>

namespace zyl {

namespace {

constexpr auto kRouted = zyl::CommandActionMediator::RouteTargetsFirst;
// The type codes above this are feature classes a user selects in.
constexpr int kFirstFeatureClassType = 200;

void Register(QAction* action, const QString& command = QString())
{
    zyl::CommandActionMediator::Instance()->RegisterAction(action, command, false, kRouted);
}

Navora::Helmring* Wheel(zyl::ZylView* view)
{
    zyl::ZylNavoraManager* manager = view ? view->navoraManager() : nullptr;
    Navora::ViewManager* viewManager = manager ? manager->viewManager() : nullptr;
    return viewManager ? viewManager->GetHelmring() : nullptr;
}

// At most this many feature names complete in the quick search.
constexpr int kQuickSearchNames = 2000;

// The selectable class ids of the document's selection, ascending.
std::set<short> SelectableClasses(zyl::ZylDocument* document)
{
    std::set<short> ids;
    const std::shared_ptr<zyl::SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    if (!selection)
        return ids;
    zyl::EnumerateIntoInsertContainer<short, std::set<short>> sink(ids);
    selection->getSelectableClassIDs(sink);
    return ids;
}

class PeerNames : public zyl::IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& name) override
    {
        names << QString::fromWCharArray(name ? name : L"");
        return true;
    }
    QStringList names;
};

} // namespace

void AtelioMainWindow::RegisterCommandActions()
{
    Ui_AtelioMainWindow& ui = *m_ui;
    // The selection tools of the active view.
    const auto tool = [this](const char* text, const char* name) {
        auto* action = new QAction(tr(text), this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m_selectPoint = tool("&Select", "Tool.Select");
    m_selectWindow = tool("&Window Select", "Tool.SelectWindow");
    m_selectPolygon = tool("&Polygon", "Tool.SelectPolygon");
    m_selectRectangle = tool("&Rectangle", "Tool.SelectRectangle");
    m_selectCircle = tool("&Circle", "Tool.SelectCircle");
    // Edit > Select by Region: the spatial selection tools.
    m_selectByRegion = new QMenu(tr("Select by &Region"), this);
    m_selectByRegion->setObjectName(QStringLiteral("menu_Edit_SelectByRegion"));
    m_selectByRegion->addActions({m_selectRectangle, m_selectPolygon, m_selectCircle});
    ui.menu_Edit->insertMenu(ui.action_Edit_AttributeFilter, m_selectByRegion);
    m_frameRate = new QAction(this);
    m_frameRate->setObjectName(QStringLiteral("Action.View.FrameRate"));
    m_frameRate->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+F")));
    // Edit > Edit Features: the edit tool in the active view (move, turn and
    // scale the selected features; their vertices for one feature).
    m_editFeatures = new QAction(tr("Edit &Features"), this);
    m_editFeatures->setObjectName(QStringLiteral("Tool.EditFeatures"));
    ui.menu_Edit->insertAction(ui.action_Edit_Delete, m_editFeatures);
    // Edit > Undo, Edit > Redo at the top: the active document answers them
    // (the text names what they undo and redo); kept up to date on idle, so
    // that their shortcuts work only when there is something to do.
    m_undo = new QAction(tr("&Undo"), this);
    m_undo->setObjectName(QStringLiteral("Command.Edit.Undo"));
    m_undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_redo = new QAction(tr("&Redo"), this);
    m_redo->setObjectName(QStringLiteral("Command.Edit.Redo"));
    m_redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    const QList<QAction*> editEntries = ui.menu_Edit->actions();
    ui.menu_Edit->insertActions(editEntries.isEmpty() ? nullptr : editEntries.first(), {m_undo, m_redo});
    for (QAction* history : {m_undo, m_redo}) {
        history->setEnabled(false);
        zyl::CommandActionMediator::Instance()->RegisterAction(history, history->objectName(), true, kRouted);
        addAction(history);
    }
    OnSelectionChanged();
    OnSelectableClassIDsHaveChanged();

    for (QAction* action :
         {ui.action_About, ui.action_UFP_Dialog, ui.action_Exit, ui.action_Help, ui.action_ProductPage,
          ui.action_Application_Preferences, ui.action_City_Close, ui.action_City_New, ui.action_City_Open})
        Register(action);
    Register(ui.action_City_Save_As, QStringLiteral("Command.File.SaveAs"));
    for (QAction* action : {ui.action_City_Properties,
                            ui.action_City_Camera_Snapshot,
                            ui.action_City_Update_Project_Thumbnail,
                            ui.action_City_ExportToYbx,
                            ui.action_Edit_AttributeFilter,
                            ui.action_Edit_Delete,
                            ui.action_Edit_Invert_Selection,
                            ui.action_Edit_Select_All,
                            ui.action_Edit_Select_All_Visible,
                            ui.action_Edit_Unselect_All,
                            ui.action_Edit_Zoom_to_Selected_Now,
                            ui.action_Edit_Zoom_to_Selected_on_off,
                            ui.action_View_CreateSkyCubemap,
                            ui.action_View_ShowToolStrip,
                            ui.action_View_ShowDrawStrip,
                            ui.action_View_ShowStatusbar,
                            ui.action_View_ShowToolbar,
                            ui.action_View_Full_Screen,
                            ui.action_View_Reelcast,
                            ui.action_View_Helmring,
                            ui.action_View_Gyrant,
                            ui.action_View_Links,
                            ui.action_View_Tooltips,
                            ui.action_View_Generate,
                            ui.action_View_Resume_Generation,
                            m_frameRate,
                            m_editFeatures})
        Register(action);

    connect(ui.menu_View_Navora, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateNavoraMenu);
    connect(ui.menu_View_Sky_Settings, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateSkyMenu);

    for (const auto& [id, action] : m_panelActions)
        Register(action);
    for (QAction* action : {m_selectPoint, m_selectWindow, m_selectRectangle, m_selectPolygon, m_selectCircle})
        Register(action);

    for (QAction*& recent : m_recent) {
        recent = new QAction(ui.menu_Recent_Cities);
        recent->setObjectName(QStringLiteral("Action.File.OpenRecent.Prefix"));
        ui.menu_Recent_Cities->addAction(recent);
        Register(recent);
    }

    // Send to: one sub-menu per peer application of the link.
    QStringList peers;
    if (zyl::ZylApplication* app = zyl::ZylApplication::Instance()) {
        if (zyl::HoplinkHandler* link = app->getHoplinkHandler()) {
            PeerNames names;
            link->listApplications(&names);
            peers = names.names;
        }
    }
    for (const QString& peer : peers) {
        QMenu* menu = ui.menu_File_SendTo->addMenu(peer);
        QAction* selection = menu->addAction(tr("Selection"));
        selection->setObjectName(QStringLiteral("Action.File.SendTo.Selection"));
        selection->setData(peer);
        Register(selection);
        QAction* region = menu->addAction(tr("Region..."));
        region->setObjectName(QStringLiteral("Action.File.SendTo.Region"));
        region->setData(peer);
        Register(region);
    }
    ui.menu_File_SendTo->setEnabled(!peers.isEmpty());
    // Why the menu is off: no link, or no peer on it.
    zyl::ZylApplication* linkApp = zyl::ZylApplication::Instance();
    ui.menu_File_SendTo->menuAction()->setToolTip(
        peers.isEmpty() ? (linkApp && linkApp->getHoplinkHandler()
                               ? tr("No peer application is running on the application link.")
                               : tr("The application link is off: switch it on in Edit > Preferences (General), "
                                    "then start Plenvia again."))
                        : QString());
    ui.menu_File->setToolTipsVisible(true);

    for (QMenu* menu : {ui.menu_File, ui.menu_Edit, ui.menu_View, ui.menu_Window, ui.menu_Help})
        connect(menu, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateCommandActionsInWidget);
    connect(ui.menu_File, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateCityMRUListMenuItems);
    connect(ui.menu_View_LOD, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateLODMenu);

    for (QAction* action : {ui.action_City_New,
                            ui.action_City_Open,
                            ui.action_City_Close,
                            ui.action_City_ExportToYbx,
                            ui.action_City_Save_As,
                            ui.action_City_Properties,
                            ui.action_City_Camera_Snapshot,
                            ui.action_City_Update_Project_Thumbnail,
                            ui.action_Exit,
                            ui.action_Edit_Delete,
                            ui.action_Edit_Select_All,
                            ui.action_Edit_Select_All_Visible,
                            ui.action_Edit_Unselect_All,
                            ui.action_Edit_AttributeFilter,
                            ui.action_Edit_Zoom_to_Selected_Now,
                            ui.action_Edit_Zoom_to_Selected_on_off,
                            ui.action_Edit_Invert_Selection,
                            ui.action_Application_Preferences,
                            ui.action_View_Links,
                            ui.action_View_Tooltips,
                            ui.action_View_Gyrant,
                            ui.action_View_Reelcast,
                            ui.action_View_Helmring,
                            ui.action_View_ShowToolStrip,
                            ui.action_View_ShowDrawStrip,
                            ui.action_View_ShowToolbar,
                            ui.action_View_ShowStatusbar,
                            ui.action_View_Full_Screen,
                            ui.action_View_Generate,
                            ui.action_View_Resume_Generation,
                            m_frameRate,
                            ui.action_Help,
                            ui.action_About,
                            ui.action_ProductPage})
        addAction(action);
    for (const auto& [id, action] : m_panelActions)
        addAction(action);
}

bool AtelioMainWindow::UpdateCommandAction(QAction* action)
{
    if (!action)
        return false;
    Ui_AtelioMainWindow& ui = *m_ui;
    zyl::ZylView* view = ActiveDocumentView();
    const bool haveView = view != nullptr;
    if (m_viewActions.isEmpty()) {
        m_viewActions = {ui.action_City_Close,
                         ui.action_City_Camera_Snapshot,
                         ui.action_City_ExportToYbx,
                         ui.action_City_Save_As,
                         ui.action_City_Update_Project_Thumbnail,
                         ui.action_Edit_Zoom_to_Selected_on_off,
                         ui.action_View_CreateSkyCubemap,
                         ui.action_View_Reelcast,
                         ui.action_View_ShowToolStrip,
                         ui.action_View_ShowDrawStrip,
                         ui.action_View_Helmring,
                         ui.action_View_Gyrant,
                         ui.action_View_Links,
                         ui.action_View_Tooltips,
                         ui.action_View_Generate,
                         ui.action_View_Resume_Generation,
                         m_editFeatures};
        for (const auto& [id, entry] : m_panelActions)
            if (const PanelDescriptor* panel = Panels().Find(id))
                if (panel->needsDocument)
                    m_viewActions.insert(entry);
    }
    // The document answers Undo and Redo before the window is asked; the
    // window only has them when no model is open.
    if (action == m_undo || action == m_redo) {
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        if (!app || !app->ActiveDocument()) {
            action->setText(action == m_undo ? tr("&Undo") : tr("&Redo"));
            action->setEnabled(false);
            action->setToolTip(tr("No model is open."));
        }
        return true;
    }
    bool handled = false;
    if (m_viewActions.contains(action) || action == m_quickSearchAction) {
        action->setEnabled(haveView);
        handled = true;
    }
    ui.menu_View_Sky_Settings->setEnabled(haveView);
    ui.menu_View_LOD->setEnabled(haveView);
    ui.menu_View_Navora->setEnabled(haveView);

    // A panel that no part of the program supplies has no dock to show.
    const QString panelId = PanelOfAction(action);
    if (!panelId.isEmpty()) {
        action->setChecked(DockShown(PanelDock(panelId)));
        const PanelDescriptor* panel = Panels().Find(panelId);
        if (!panel || !panel->factory)
            action->setEnabled(false);
        return true;
    }
    if (action == ui.action_View_Gyrant) {
        action->setCheckable(haveView);
        if (haveView)
            action->setChecked(view->isGyrantVisible());
        return true;
    }
    if (action == ui.action_View_Reelcast) {
        action->setCheckable(haveView);
        if (haveView) {
            zyl::ZylNavoraManager* manager = view->navoraManager();
            action->setChecked(manager && manager->isReelcastVisible());
        }
        return true;
    }
    if (action == ui.action_View_Helmring) {
        action->setCheckable(haveView);
        if (haveView) {
            Navora::Helmring* wheel = Wheel(view);
            action->setChecked(wheel && wheel->GetActiveWheelIndex() != Navora::ViewManager::kNoWheel);
        }
        return true;
    }
    if (action == ui.action_View_ShowToolStrip || action == ui.action_View_ShowDrawStrip) {
        if (auto* atelio = qobject_cast<AtelioView*>(view)) {
            action->setCheckable(true);
            action->setChecked(action == ui.action_View_ShowToolStrip ? atelio->IsToolStripVisible()
                                                                      : atelio->IsDrawStripVisible());
        }
        return true;
    }
    if (action == ui.action_View_ShowToolbar) {
        action->setChecked(m_mainToolbar && m_mainToolbar->isVisible());
        return true;
    }
    if (action == ui.action_View_Links) {
        action->setChecked(m_settings && m_settings->value(QStringLiteral("View/ShowLinks"), false).toBool());
        return true;
    }
    if (action == ui.action_View_Tooltips) {
        action->setChecked(!m_settings || m_settings->value(QStringLiteral("View/ShowToolTips"), true).toBool());
        return true;
    }
    if (action == ui.action_View_ShowStatusbar) {
        if (ReadVisibleSetting(QStringLiteral("MainWindow/Statusbar"), true) != action->isChecked())
            action->trigger();
        return true;
    }
    if (action == ui.action_View_Generate || action == ui.action_View_Resume_Generation ||
        action == ui.action_City_Properties) {
        action->setEnabled(haveView && view->Document() && view->Document()->City());
        return true;
    }
    if (action == ui.action_Edit_Zoom_to_Selected_on_off) {
        action->setChecked(m_settings && m_settings->value(QStringLiteral("Edit/FitSelection"), false).toBool());
        return true;
    }
    if (action == ui.action_View_Full_Screen) {
        action->setChecked(IsFullScreen());
        return true;
    }
    return handled || zyl::ZylMainWindow::UpdateCommandAction(action);
}

bool AtelioMainWindow::ExecuteCommandAction(QAction* action)
{
    if (!action)
        return false;
    Ui_AtelioMainWindow& ui = *m_ui;
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    const bool checked = action->isChecked();
    const QString name = action->objectName();

    if (action == ui.action_UFP_Dialog) {
        if (app)
            app->ShowUFPDialog();
    } else if (action == ui.action_City_Properties) {
        ShowCityProperties();
    } else if (action == ui.action_Application_Preferences) {
        ShowAppPreferences();
    } else if (action == ui.action_City_New) {
        ShowFileNew();
    } else if (action == ui.action_City_Open) {
        ShowFileOpen();
    } else if (action == ui.action_Edit_Zoom_to_Selected_Now) {
        if (zyl::ZylView* active = ActiveDocumentView())
            active->ZoomToSelection();
    } else if (SelectionToolActions().contains(action)) {
        ActivateSelectionTool(action);
    } else if (action == m_editFeatures) {
        ActivateEditTool();
    } else if (action == ui.action_Edit_Zoom_to_Selected_on_off) {
        if (m_settings)
            m_settings->setValue(QStringLiteral("Edit/FitSelection"), checked);
    } else if (action == ui.action_City_ExportToYbx) {
        if (document)
            document->ExportToYBX();
    } else if (action == ui.action_Edit_Delete) {
        if (document && document->DeleteSelection())
            if (const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet())
                selection->clear(-1);
    } else if (action == ui.action_Edit_Select_All) {
        if (document) {
            if (const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet()) {
                selection->clear(-1);
                selection->invert(-1);
            }
            OnSelectionChanged();
        }
    } else if (action == ui.action_Edit_Select_All_Visible) {
        SelectAllVisible();
    } else if (action == ui.action_Edit_Unselect_All) {
        if (document)
            if (const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet())
                selection->clear(-1);
    } else if (action == ui.action_Edit_Invert_Selection) {
        if (document) {
            if (const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet())
                selection->invert(-1);
            OnSelectionChanged();
        }
    } else if (action == ui.action_Edit_AttributeFilter) {
        ShowVexaExpressionEditor();
    } else if (!PanelOfAction(action).isEmpty()) {
        ShowPanel(PanelOfAction(action), checked);
    } else if (action == ui.action_View_Gyrant) {
        if (view)
            view->setGyrantVisible(checked);
    } else if (action == ui.action_View_CreateSkyCubemap) {
        ShowCubeMapEditor();
    } else if (action == ui.action_View_Reelcast) {
        zyl::ZylNavoraManager* manager = view ? view->navoraManager() : nullptr;
        if (manager && manager->isCoordinateSystemValid())
            manager->setReelcastVisible(!manager->isReelcastVisible());
    } else if (action == ui.action_View_Helmring) {
        if (Navora::Helmring* wheel = Wheel(view))
            wheel->ShowWheel(wheel->GetActiveWheelIndex() == Navora::ViewManager::kNoWheel
                                 ? 2u
                                 : unsigned(Navora::ViewManager::kNoWheel));
    } else if (name == QLatin1String("Action.View.SetSky")) {
        if (view)
            SetSky(action->property("View.Sky.DDSFile").toString(), action->property("View.Sky.IsUserSky").toBool());
    } else if (action == ui.action_View_Links) {
        if (m_settings)
            m_settings->setValue(QStringLiteral("View/ShowLinks"), checked);
        ApplyLinksAndToolTips();
    } else if (action == ui.action_View_Tooltips) {
        if (m_settings)
            m_settings->setValue(QStringLiteral("View/ShowToolTips"), checked);
        ApplyLinksAndToolTips();
    } else if (action == ui.action_View_Generate) {
        RunGeneration(false, tr("Generating model"));
    } else if (action == ui.action_View_Resume_Generation) {
        RunGeneration(true, tr("Generating model"));
    } else if (action == ui.action_View_ShowToolStrip) {
        if (auto* atelio = qobject_cast<AtelioView*>(view))
            atelio->SetToolStripVisible(checked);
        WriteVisibleSetting(QStringLiteral("MainWindow/Toolstrip"), checked);
    } else if (action == ui.action_View_ShowDrawStrip) {
        // Flipped from the view's own state (the action's may disagree);
        // without a program view the setting flips.
        auto* atelio = qobject_cast<AtelioView*>(view);
        const bool shown =
            atelio ? !atelio->IsDrawStripVisible() : !ReadVisibleSetting(QStringLiteral("MainWindow/Drawstrip"), false);
        if (atelio)
            atelio->SetDrawStripVisible(shown);
        WriteVisibleSetting(QStringLiteral("MainWindow/Drawstrip"), shown);
        action->setChecked(shown);
    } else if (action == ui.action_View_ShowToolbar) {
        if (m_mainToolbar)
            m_mainToolbar->setVisible(checked);
        WriteVisibleSetting(QStringLiteral("MainWindow/Toolbar"), checked);
    } else if (action == ui.action_View_ShowStatusbar) {
        if (auto* atelio = qobject_cast<AtelioView*>(view))
            if (StatusBar* bar = atelio->GetStatusBar())
                bar->SetShown(checked);
        WriteVisibleSetting(QStringLiteral("MainWindow/Statusbar"), checked);
    } else if (name == QLatin1String("Action.View.PreferredLOD")) {
        if (checked) {
            const int lod = action->data().toInt();
            if (m_settings)
                m_settings->setValue(QStringLiteral("View/LOD"), lod);
            SetGeneratorLod(lod);
        }
    } else if (action == ui.action_Help) {
        ShowHelpDock(checked);
    } else if (action == ui.action_ProductPage) {
        if (app)
            QDesktopServices::openUrl(app->GetProductPageUrl());
    } else if (name.startsWith(QLatin1String("Action.File.OpenRecent.Prefix"))) {
        if (app)
            app->OpenDocument(action->data().toString(), QString());
    } else if (name.startsWith(QLatin1String("Action.File.SendTo.Selection"))) {
        if (document)
            document->SendToSelection(action->data().toString());
    } else if (name.startsWith(QLatin1String("Action.File.SendTo.Region"))) {
        if (document)
            document->SendToRegion(action->data().toString());
    } else if (action == ui.action_View_Full_Screen) {
        ToggleFullScreen();
    } else if (action == m_frameRate) {
        if (auto* atelio = qobject_cast<AtelioView*>(view))
            if (StatusBar* bar = atelio->GetStatusBar())
                bar->ToggleFrameRate();
    } else if (action == ui.action_City_Close) {
        if (document && app && !app->CloseDocument(document))
            zyl::DialogRunner::Information(this, tr("Close Model"), tr("The current model can not be closed."),
                                           QMessageBox::Close);
    } else if (action == ui.action_Exit) {
        if (app)
            app->AppExit();
    } else if (action == ui.action_About) {
        if (app)
            app->AppAbout();
    } else if (action == ui.action_City_Update_Project_Thumbnail) {
        const auto writeThumbnail = zyl::AppServices::Get<zyl::ZylDocument::ThumbnailWriter>();
        if (view && writeThumbnail)
            writeThumbnail(view, true);
    } else if (action == ui.action_City_Camera_Snapshot) {
        if (view)
            zyl::ScreenShotDialog::SaveScreenShot(view);
    } else {
        return zyl::ZylMainWindow::ExecuteCommandAction(action);
    }
    return true;
}

void AtelioMainWindow::ToggleFullScreen()
{
    ShowFullScreen(!IsFullScreen());
    if (auto* atelio = qobject_cast<AtelioView*>(ActiveDocumentView()))
        atelio->SetFullScreenButtonVisible(IsFullScreen());
    if (IsFullScreen()) {
        m_ui->menubar->hide();
        if (m_mainToolbar)
            m_mainToolbar->hide();
        return;
    }
    m_ui->menubar->setVisible(ReadVisibleSetting(QStringLiteral("MainWindow/Menubar"), true));
    if (m_mainToolbar)
        m_mainToolbar->setVisible(ReadVisibleSetting(QStringLiteral("MainWindow/Toolbar"), true));
}

void AtelioMainWindow::RunGeneration(bool finish, const QString& title)
{
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = view ? view->Document() : nullptr;
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    if (!city)
        return;
    QFuture<void> future = QtConcurrent::run([city, finish] {
        try {
            if (finish)
                city->FinishGeneration();
            else
                city->Generate(nullptr, true, true);
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"Generation failed: " << zyl::A2W_SLOW(e.what()));
        }
    });
    zyl::Async::WatchFuture(future, zyl::Async::AllEvents, true, title);
}

void AtelioMainWindow::OnSelectionChanged()
{
    zyl::ZylView* view = ActiveDocumentView();
    if (!view)
        return;
    zyl::ZylDocument* document = view->Document();
    const std::shared_ptr<zyl::SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    const bool selected = selection && !selection->queryIsEmpty(-1);
    for (QAction* action : {m_ui->action_Edit_Delete, m_ui->action_Edit_Invert_Selection,
                            m_ui->action_Edit_Unselect_All, m_ui->action_Edit_Zoom_to_Selected_Now})
        action->setEnabled(selected);
}

void AtelioMainWindow::OnSelectableClassIDsHaveChanged()
{
    for (QAction* action :
         {m_ui->action_Edit_AttributeFilter, m_ui->action_Edit_Select_All, m_ui->action_Edit_Select_All_Visible})
        action->setEnabled(false);
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = view ? view->Document() : nullptr;
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
    if (!document || !db)
        return;
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    if (!selection)
        return;
    std::vector<short> ids;
    zyl::EnumerateIntoPushBackContainer<short, std::vector<short>> sink(ids);
    selection->getSelectableClassIDs(sink);
    vexa::Database* connection = db->GetPooledConnection();
    if (!connection)
        return;
    bool found = false;
    for (short id : ids) {
        const std::wstring className = db->GetDBClassName(id);
        if (className.empty() || db->GetClassType(className) <= kFirstFeatureClassType)
            continue;
        vexa::Table* table = (*connection)[className.c_str()];
        if (table && !table->IsEmpty(nullptr)) {
            found = true;
            break;
        }
    }
    vexa::DbPool::ReleaseConnection(connection, false);
    if (found)
        for (QAction* action :
             {m_ui->action_Edit_AttributeFilter, m_ui->action_Edit_Select_All, m_ui->action_Edit_Select_All_Visible})
            action->setEnabled(true);
}

void AtelioMainWindow::OnFeaturesChanged(int classId)
{
    OnSelectableClassIDsHaveChanged();
    zyl::ZylMainWindow::OnFeaturesChanged(classId);
}

void AtelioMainWindow::UpdateNavoraMenu()
{
    zyl::ZylView* view = ActiveDocumentView();
    if (!view)
        return;
    m_ui->action_View_Gyrant->setChecked(view->isGyrantVisible());
    if (zyl::ZylNavoraManager* manager = view->navoraManager()) {
        m_ui->action_View_Reelcast->setChecked(manager->isReelcastVisible());
        if (Navora::Helmring* wheel = Wheel(view))
            m_ui->action_View_Helmring->setChecked(wheel->GetActiveWheelIndex() != Navora::ViewManager::kNoWheel);
    }
}

void AtelioMainWindow::LogActionsUFP(QAction* action)
{
    if (!action)
        return;
    zyl::UFPWaypoint waypoint(L"PVD.ActionTriggered");
    waypoint.addState(std::make_shared<zyl::UFPState>(L"PVD.ActionTriggered_State", L"PVD.ActionName",
                                                      action->objectName().toStdWString()));
    zyl::UFPLogger::WaypointReached(waypoint);
}

// --- Quick search.

void AtelioMainWindow::UpdateQuickSearchCompletion()
{
    zyl::ZylView* view = ActiveDocumentView();
    if (view && m_quickSearch)
        FillQuickSearchCompletions(view->Document());
}

void AtelioMainWindow::FillQuickSearchCompletions(zyl::ZylDocument* document)
{
    // The completions of the field's one search type.
    const QString group = QStringLiteral("Feature");
    m_quickSearch->clearCompletions(group);
    const std::shared_ptr<zyl::ModelCity> city = document ? document->City() : nullptr;
    const std::shared_ptr<zyl::Database> db = city ? city->Db() : nullptr;
    if (!db)
        return;
    const vexa::DatabaseDef& schema = db->Schema();
    std::vector<const vexa::TableDef*> tables;
    for (short id : SelectableClasses(document))
        if (id >= 0 && id < schema.Count())
            tables.push_back(&schema[id]);
    m_quickSearch->addCompletions(group, QuickSearchCompletions(tables));
    // A text that is no filter finds features by their name: the names of
    // what can be selected complete too.
    m_quickSearch->addCompletions(group, document->SelectableFeatureNames(kQuickSearchNames));
}

QStringList AtelioMainWindow::QuickSearchCompletions(const std::vector<const vexa::TableDef*>& tables)
{
    QStringList completions;
    std::vector<const vexa::ColumnDef*> common;
    if (!tables.empty())
        zyl::VexaPropertyIntersection(common, tables);
    for (const vexa::ColumnDef* column : common)
        completions << QString::fromWCharArray(column->Name());
    if (tables.size() > 1)
        for (const vexa::TableDef* table : tables)
            for (int i = 0; i < table->ColumnCount(); ++i)
                completions << QStringLiteral("%1.%2").arg(QString::fromWCharArray(table->Name()),
                                                           QString::fromWCharArray((*table)[i].Name()));
    return completions;
}

void AtelioMainWindow::QuickSelect(QString text, QString type)
{
    if (type == QLatin1String("Test Script")) {
        if (AtelioApp* app = AtelioApp::Instance())
            ZYL_LOG_INFO(app->EvaluateScript(text, QString()).toString().toStdWString());
        return;
    }
    if (type == QLatin1String("Test Command")) {
        zyl::ZylApplication* app = zyl::ZylApplication::Instance();
        const bool ok = app && app->ExecuteCommand(text);
        ZYL_LOG_INFO(L"Test Command: " << (ok ? L"Success" : L"Failed"));
        return;
    }
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    zyl::ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    if (!document || text.trimmed().isEmpty())
        return;
    // A filter selects what it matches; any other text is a name or an id.
    QStringList errors;
    QString report;
    if (zyl::ZylDocument::IsFilterText(text)) {
        if (document->DoScriptSelection(text, errors)) {
            OnSelectionChanged();
            const std::shared_ptr<const zyl::SelectionSet> selection = document->GetSelectionSet();
            const qlonglong count = selection ? selection->queryCount(-1, -1) : 0;
            report = tr("Filter search \"%1\": %2 feature(s) selected.").arg(text.trimmed()).arg(count);
        }
    } else if (const int64_t found = document->DoNameSelection(text, errors)) {
        OnSelectionChanged();
        report = tr("Name or id search \"%1\": %2 feature(s) found.").arg(text.trimmed()).arg(qlonglong(found));
    } else if (text.contains(QRegularExpression(QStringLiteral("[=<>()']")))) {
        // Meant as a filter, most likely: why it is none.
        document->DoScriptSelection(text, errors);
    }
    if (report.isEmpty())
        report = errors.join(QLatin1Char('\n'));
    if (m_quickSearch) {
        m_quickSearch->setToolTip(report);
        m_quickSearch->showBalloonTip(report);
    }
}

} // namespace zyl
