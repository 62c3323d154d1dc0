// The main window's command actions: their registration with the command
// action mediator under their menu commands' ids, the window's answer to
// their updates and triggers through those commands (menus/, one file per
// menu), a command run by a script, the selection command states, the
// navigation widget menu, the quick search and the usage-data record of
// every menu action.
#include "AtelioMainWindow.h"

#include "AtelioApp.h"
#include "AtelioView.h"
#include "MenuCommands.h"
#include "CityDatabase.h"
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

#include <QEvent>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScriptValue>
#include <QToolBar>
#include <QtConcurrent/QtConcurrentRun>

#include <set>

namespace zyl {

namespace {

// The tooltip an action was made with, kept for when its command is
// available again (a disabled entry's tooltip says why).
constexpr char kOwnToolTip[] = "MenuCommand.ToolTip";
// The type codes above this are feature classes a user selects in.
constexpr int kFirstFeatureClassType = 200;

// A command asked for by name that cannot run now: why, as its disabled
// entry says it, in the log and to the caller that asked.
void RefuseMenuCommand(const QString& id, const QString& reason)
{
    const QString text = QStringLiteral("The command %1 cannot run now: %2").arg(id, reason);
    if (ZylApplication* app = ZylApplication::Instance())
        app->RefuseCommand(text);
    else
        ZYL_LOG_WARN(text.toStdWString());
}

// The text Qt shows as the tooltip of an action that has none of its own.
QString StrippedText(QString text)
{
    text.remove(QStringLiteral("..."));
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    return text.trimmed();
}

Navora::Helmring* HelmringOf(zyl::ZylView* view)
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

MenuCommandRegistry& AtelioMainWindow::Commands() const
{
    static MenuCommandRegistry none;
    AtelioApp* app = AtelioApp::Instance();
    return app ? app->Commands() : none;
}

void AtelioMainWindow::Bind(QAction* action, const QString& command)
{
    if (!action)
        return;
    QString id = command;
    if (id.isEmpty())
        for (const MenuCommand& entry : Commands().Commands())
            if (!entry.action.isEmpty() && entry.action == action->objectName())
                id = entry.id;
    if (!action->property(kOwnToolTip).isValid()) {
        const QString tip = action->toolTip();
        action->setProperty(kOwnToolTip, tip == StrippedText(action->text()) ? QString() : tip);
    }
    zyl::CommandActionMediator::Instance()->RegisterAction(action, id, false,
                                                           zyl::CommandActionMediator::RouteTargetsFirst);
}

const MenuCommand* AtelioMainWindow::CommandOf(QAction* action) const
{
    zyl::CommandActionMediator* mediator = zyl::CommandActionMediator::Instance();
    return action && mediator->IsRegistered(action) ? Commands().Find(mediator->CommandName(action)) : nullptr;
}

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
    for (QAction* history : {m_undo, m_redo})
        history->setEnabled(false);

    // Every action a menu command names, under that command's id.
    for (const MenuCommand& command : Commands().Commands())
        if (!command.action.isEmpty())
            for (QAction* action : findChildren<QAction*>(command.action))
                Bind(action, command.id);
    for (QAction* history : {m_undo, m_redo}) {
        zyl::CommandActionMediator::Instance()->SetAutoUpdateStateEnabled(history, true);
        addAction(history);
    }
    OnSelectionChanged();
    OnSelectableClassIDsHaveChanged();

    connect(ui.menu_View_Navora, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateNavoraMenu);
    connect(ui.menu_View_Sky_Settings, &QMenu::aboutToShow, this, &AtelioMainWindow::UpdateSkyMenu);

    for (const auto& [id, action] : m_panelActions)
        Bind(action, QStringLiteral("Command.Window.ShowPanel"));

    for (QAction*& recent : m_recent) {
        recent = new QAction(ui.menu_Recent_Cities);
        recent->setObjectName(QStringLiteral("Action.File.OpenRecent.Prefix"));
        ui.menu_Recent_Cities->addAction(recent);
        Bind(recent, QStringLiteral("Command.File.OpenRecent"));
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
        Bind(selection, QStringLiteral("Command.File.SendToSelection"));
        QAction* region = menu->addAction(tr("Region..."));
        region->setObjectName(QStringLiteral("Action.File.SendTo.Region"));
        region->setData(peer);
        Bind(region, QStringLiteral("Command.File.SendToRegion"));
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
    // A disabled entry says why in its tooltip; every menu shows them.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setToolTipsVisible(true);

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
    const bool haveView = ActiveDocumentView() != nullptr;
    // Menus that need a view say so while they cannot open, as entries do;
    // the sky menus inside Sky Settings are off with it.
    const QString noView = haveView ? QString() : tr("No model is open.");
    for (QMenu* menu : {ui.menu_View_Sky_Settings, ui.menu_View_LOD, ui.menu_View_Navora, ui.menu_View_Sky_Default}) {
        menu->setEnabled(haveView);
        menu->menuAction()->setToolTip(noView);
    }
    if (!haveView)
        ui.menu_View_Sky_User->menuAction()->setToolTip(noView);
    const MenuCommand* command = CommandOf(action);
    if (!command)
        return zyl::ZylMainWindow::UpdateCommandAction(action);
    const MenuCall call(*this, action);
    const QString reason = command->rule ? command->rule(call) : QString();
    action->setEnabled(reason.isEmpty());
    action->setToolTip(reason.isEmpty() ? action->property(kOwnToolTip).toString() : reason);
    if (command->state)
        command->state(call, *action);
    return true;
}

bool AtelioMainWindow::ExecuteCommandAction(QAction* action)
{
    const MenuCommand* command = CommandOf(action);
    if (!command || !command->run)
        return zyl::ZylMainWindow::ExecuteCommandAction(action);
    // A copy: the handler may change the registry.
    const MenuCommand::Handler run = command->run;
    const MenuCall call(*this, action, m_callArguments ? *m_callArguments : CommandArguments());
    m_callSucceeded = run(call);
    return true;
}

bool AtelioMainWindow::RunCommand(const QString& id, const CommandArguments& arguments)
{
    const MenuCommand* command = Commands().Find(id);
    if (!command || !command->run) {
        ZYL_LOG_WARN(L"No menu command " << id.toStdWString() << L" runs in the main window.");
        return false;
    }
    QList<QAction*> actions;
    if (!command->action.isEmpty())
        actions = findChildren<QAction*>(command->action);
    if (actions.isEmpty()) {
        const MenuCall call(*this, nullptr, arguments);
        const QString reason = command->rule ? command->rule(call) : QString();
        if (!reason.isEmpty()) {
            RefuseMenuCommand(id, reason);
            return false;
        }
        const MenuCommand::Handler run = command->run;
        return run(call);
    }
    // As the user does it: the entry's state first (the view and the
    // document answer before this window), then its trigger.
    QAction* action = actions.first();
    zyl::CommandActionMediator::Instance()->UpdateCommandAction(action);
    if (!action->isEnabled()) {
        RefuseMenuCommand(id, action->toolTip());
        return false;
    }
    const QString checked = QStringLiteral("checked");
    if (action->isCheckable() && arguments.contains(checked))
        action->setChecked(!arguments.value(checked).toBool()); // the trigger turns it
    const CommandArguments* outer = m_callArguments;
    m_callArguments = &arguments;
    m_callSucceeded = true;
    action->trigger();
    m_callArguments = outer;
    return m_callSucceeded;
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
                city->Generate(nullptr, true, false); // the camera stays where the user left it
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"Generation failed: " << zyl::A2W_SLOW(e.what()));
        }
    });
    zyl::Async::WatchFuture(future, zyl::Async::AllEvents, true, title);
}

void AtelioMainWindow::OnSelectionChanged()
{
    // Their rules read the selection (this window answers them; it may not
    // be the application's main window yet).
    for (QAction* action : {m_ui->action_Edit_Delete, m_ui->action_Edit_Invert_Selection,
                            m_ui->action_Edit_Unselect_All, m_ui->action_Edit_Zoom_to_Selected_Now})
        UpdateCommandAction(action);
}

void AtelioMainWindow::OnSelectableClassIDsHaveChanged()
{
    m_selectableFeatures = false;
    zyl::ZylView* view = ActiveDocumentView();
    zyl::ZylDocument* document = view ? view->Document() : nullptr;
    const std::shared_ptr<zyl::Database>& db = zyl::ModelCity::GetActiveCityDb();
    const std::shared_ptr<zyl::SelectionSet> selection = document ? document->GetSelectionSet() : nullptr;
    vexa::Database* connection = db && selection ? db->GetPooledConnection() : nullptr;
    if (connection) {
        std::vector<short> ids;
        zyl::EnumerateIntoPushBackContainer<short, std::vector<short>> sink(ids);
        selection->getSelectableClassIDs(sink);
        for (short id : ids) {
            const std::wstring className = db->GetDBClassName(id);
            if (className.empty() || db->GetClassType(className) <= kFirstFeatureClassType)
                continue;
            vexa::Table* table = (*connection)[className.c_str()];
            if (table && !table->IsEmpty(nullptr)) {
                m_selectableFeatures = true;
                break;
            }
        }
        vexa::DbPool::ReleaseConnection(connection, false);
    }
    // Their rules read the answer.
    for (QAction* action :
         {m_ui->action_Edit_AttributeFilter, m_ui->action_Edit_Select_All, m_ui->action_Edit_Select_All_Visible})
        UpdateCommandAction(action);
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
        if (Navora::Helmring* wheel = HelmringOf(view))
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
    if (!m_quickSearch)
        return;
    // Filled at once for a field in use; any other when it is next used.
    m_quickSearchDue = !m_quickSearch->hasFocus();
    zyl::ZylView* view = ActiveDocumentView();
    if (view && !m_quickSearchDue)
        FillQuickSearchCompletions(view->Document());
}

bool AtelioMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quickSearch && event->type() == QEvent::FocusIn && m_quickSearchDue) {
        m_quickSearchDue = false;
        if (zyl::ZylView* view = ActiveDocumentView())
            FillQuickSearchCompletions(view->Document());
    }
    return zyl::ZylMainWindow::eventFilter(watched, event);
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
    // The field's tooltip says what the search did. What was found leaves
    // the keyboard in the view (the selection shows there); why nothing was
    // found shows at once, with the keyboard back in the field.
    const bool found = !report.isEmpty();
    if (!found)
        report = errors.join(QLatin1Char('\n'));
    if (m_quickSearch) {
        m_quickSearch->setToolTip(report);
        if (!found)
            m_quickSearch->showBalloonTip(report);
    }
}

} // namespace zyl
