// The File menu's commands: new, open, close, save as, the data sources
// added to the model, export, send to, snapshots, the recent models, the
// model properties and exit.
#include "menus/ProgramMenus.h"

#include "AtelioMainWindow.h"
#include "MenuCommands.h"
#include "DataSources/DataSourceAdder.h"
#include "DataSources/DataSourceExplorer.h"
#include "DataSources/DataSourceHooks.h"

#include "IDataProvider.h"
#include "Model/ModelCity.h"

#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"
#include "Utils/DialogRunner.h"
#include "Widgets/Dialogs/ScreenShotDialog.h"

#include <QAction>
#include <QMessageBox>

namespace zyl {

namespace {

// Supplies the handlers and rules of the File commands, which RegisterFileMenu ties to their
// command names. Most handlers fetch the application, document or view, return false if it is
// missing, and pass the work on. Entries built from data, such as recent models, file providers
// and send targets, carry a named value in the call, which the rule or handler reads back. Both
// ways of adding data sources go through AddSources, which points the window's adder at the active
// model and then shows what was added.
bool NewModel(const MenuCall& call)
{
    return call.Window().ShowFileNew();
}

bool OpenModel(const MenuCall& call)
{
    return call.Window().ShowFileOpen();
}

bool CloseModel(const MenuCall& call)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = call.Document();
    if (!document || !app)
        return false;
    // Only a close that was attempted and failed brings up the message. A missing document or
    // application has already returned false above without one.
    if (app->CloseDocument(document))
        return true;
    DialogRunner::Information(&call.Window(), AtelioMainWindow::tr("Close Model"),
                              AtelioMainWindow::tr("The current model can not be closed."), QMessageBox::Close);
    return false;
}

bool ExportToYbx(const MenuCall& call)
{
    ZylDocument* document = call.Document();
    if (!document)
        return false;
    // The true returned below says the export was called, not how it ended, since no result is
    // taken from it here.
    document->ExportToYBX();
    return true;
}

// The entries of File > Send to carry their peer application.
bool SendSelection(const MenuCall& call)
{
    ZylDocument* document = call.Document();
    if (!document)
        return false;
    document->SendToSelection(call.Value("Hoplink.Peer").toString());
    return true;
}

bool SendRegion(const MenuCall& call)
{
    ZylDocument* document = call.Document();
    if (!document)
        return false;
    document->SendToRegion(call.Value("Hoplink.Peer").toString());
    return true;
}

// File > Data Sources: sources added to the open model through the window's
// adder; an Add File entry carries its provider's name.
QString NeedsActiveModel(const MenuCall&)
{
    // Asks for the active city and not for the call's document, because that is the model
    // AddSources hands to the adder. Rule and action therefore judge by the same object.
    return ModelCity::GetActiveCity() ? QString() : AtelioMainWindow::tr("No model is open.");
}

std::shared_ptr<api::IDataProvider> FileProvider(const MenuCall& call)
{
    return DataSourceAdder::fileProvider(call.Value("DataSource.Provider").toString());
}

// Checks from the general to the particular: an open model, then a provider of the carried name,
// then the provider's own word. An empty reason from the provider passes straight through and
// means the command may run.
QString AddFileRule(const MenuCall& call)
{
    const QString reason = NeedsActiveModel(call);
    if (!reason.isEmpty())
        return reason;
    const std::shared_ptr<api::IDataProvider> provider = FileProvider(call);
    if (!provider)
        return AtelioMainWindow::tr("No data provider of that name reads files.");
    return QString::fromStdWString(provider->unavailableReason());
}

// The caller passes the step that differs, adding files or a database, and this function does the
// rest around it. The adder is found among the window's children by type and object name, so
// renaming that object would make both commands return false.
bool AddSources(const MenuCall& call, const std::function<DataSourceAdder::ConfigList(DataSourceAdder&)>& add)
{
    auto* adder = call.Window().findChild<DataSourceAdder*>(QStringLiteral("DataSourceAdder"));
    if (!adder)
        return false;
    // Declared outside the lambda because the lambda returns nothing. It stays false when there is
    // no model or when the add step yields no sources.
    bool added = false;
    GuardDataSourceAction(L"Adding data sources failed", [&] {
        // Set on every call, since another model may have become active since the last one. The
        // test that follows must come after it, as it checks the model just set.
        adder->setModel(ModelCity::GetActiveCity());
        if (!adder->model())
            return;
        const DataSourceAdder::ConfigList configs = add(*adder);
        // Recorded before the panel is touched, so the command still counts as done when the dock
        // can't be shown or isn't a DataSourceExplorer.
        added = !configs.isEmpty();
        // The dock shows what came, and that Refresh imports it.
        if (added && call.Window().ShowPanel(QStringLiteral("DataSources"), true))
            if (auto* explorer = qobject_cast<DataSourceExplorer*>(call.Window().GetDataSourceExplorer()))
                SelectAdded(*explorer, configs);
    });
    return added;
}

bool AddFile(const MenuCall& call)
{
    const std::shared_ptr<api::IDataProvider> provider = FileProvider(call);
    if (!provider)
        return false;
    // The entry a plain click on Add File repeats, here and in the dock.
    DataSourceAdder::setLastFileProvider(QString::fromWCharArray(provider->getName()));
    // Must follow the call that stores the provider's name, so that the explorer picks up the new
    // one. Both happen before any file is added, so the choice is remembered even if the user ends
    // up adding nothing.
    if (auto* explorer = qobject_cast<DataSourceExplorer*>(call.Window().GetDataSourceExplorer()))
        explorer->followLastFileProvider();
    // The lambda holds the provider by reference, which is valid only while this function runs.
    // AddSources must therefore finish with it before returning and not keep it for later.
    return AddSources(call, [&](DataSourceAdder& adder) { return adder.addFiles(provider); });
}

bool ConnectDatabase(const MenuCall& call)
{
    return AddSources(call, [](DataSourceAdder& adder) { return adder.addDatabase(); });
}

bool CameraSnapshot(const MenuCall& call)
{
    ZylView* view = call.View();
    if (!view)
        return false;
    ScreenShotDialog::SaveScreenShot(view);
    return true;
}

bool UpdateThumbnail(const MenuCall& call)
{
    // The writer is a callable obtained from the application's services and can be empty, so it is
    // tested together with the view before it is called.
    const auto writeThumbnail = AppServices::Get<ZylDocument::ThumbnailWriter>();
    ZylView* view = call.View();
    if (!view || !writeThumbnail)
        return false;
    writeThumbnail(view, true);
    return true;
}

// A recent model's entry carries its path.
QString RecentModelRule(const MenuCall& call)
{
    return call.Value("File.Path").toString().isEmpty() ? AtelioMainWindow::tr("No recent model is listed here.")
                                                        : QString();
}

bool OpenRecentModel(const MenuCall& call)
{
    ZylApplication* app = ZylApplication::Instance();
    // The comparison binds tighter than the &&, so this reads as app && (the opened document is
    // not null). Without an application nothing is opened and the result is false.
    return app && app->OpenDocument(call.Value("File.Path").toString(), QString()) != nullptr;
}

bool ModelProperties(const MenuCall& call)
{
    call.Window().ShowCityProperties();
    return true;
}

bool Exit(const MenuCall&)
{
    ZylApplication* app = ZylApplication::Instance();
    if (!app)
        return false;
    app->AppExit();
    return true;
}

} // namespace

// Commands with an empty action name, such as AddFile, SendToSelection and OpenRecent, are those
// whose entries carry a value of their own, so one command serves several entries. New, Open and
// Exit have an empty rule because they make sense without a model.
void RegisterFileMenu(MenuCommandRegistry& registry)
{
    using namespace MenuRules;
    registry.Register({"Command.File.New", "action_City_New", {}, NewModel});
    registry.Register({"Command.File.Open", "action_City_Open", {}, OpenModel});
    registry.Register({"Command.File.Close", "action_City_Close", NeedsView, CloseModel});
    // Save As is a command class of its own (CitySaveAsCommand), posted by
    // its entry.
    registry.Register({"Command.File.SaveAs", "action_City_Save_As", NeedsView, {}});
    registry.Register({"Command.File.AddFile", {}, AddFileRule, AddFile});
    registry.Register(
        {"Command.File.ConnectDatabase", "Action.File.ConnectDatabase", NeedsActiveModel, ConnectDatabase});
    registry.Register({"Command.File.ExportToYbx", "action_City_ExportToYbx", NeedsView, ExportToYbx});
    registry.Register({"Command.File.SendToSelection", {}, NeedsDocument, SendSelection});
    registry.Register({"Command.File.SendToRegion", {}, NeedsDocument, SendRegion});
    registry.Register({"Command.File.CameraSnapshot", "action_City_Camera_Snapshot", NeedsView, CameraSnapshot});
    registry.Register(
        {"Command.File.UpdateThumbnail", "action_City_Update_Project_Thumbnail", NeedsView, UpdateThumbnail});
    registry.Register({"Command.File.OpenRecent", {}, RecentModelRule, OpenRecentModel});
    registry.Register({"Command.File.Properties", "action_City_Properties", NeedsModel, ModelProperties});
    registry.Register({"Command.File.Exit", "action_Exit", {}, Exit});
}

} // namespace zyl
