/*
 * Fills AppServices with the lambdas that let the Data Sources dock, and files dropped on the
 * window, reach the dialogs that serve them. The two add hooks fetch the dock's DataSourceAdder
 * through AdderOf, run it while a model is open and pass the new configurations to SelectAdded,
 * which selects them and leaves a note in the dock. Both run inside GuardDataSourceAction, so an
 * exception ends in the log and not in the caller.
 */
#include "DataSourceHooks.h"

#include "AtelioMainWindow.h"
#include "DataSourceAdder.h"
#include "DataSourceExplorer.h"
#include "ImportDnDHandler.h"
#include "SelectDataSourceDlg.h"

#include "DataImportConfig.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "StringConvert.h"

#include <exception>
#include <set>

namespace zyl {

namespace {

// The dock's own adder, made on first use, for the model open now.
zyl::DataSourceAdder* AdderOf(zyl::DataSourceExplorer& explorer)
{
    // Found again by object name among the dock's direct children, so no pointer has to be kept
    // and the adder is destroyed with its dock.
    auto* adder =
        explorer.findChild<zyl::DataSourceAdder*>(QStringLiteral("DockDataSourceAdder"), Qt::FindDirectChildrenOnly);
    if (!adder) {
        adder = new zyl::DataSourceAdder(&explorer);
        adder->setObjectName(QStringLiteral("DockDataSourceAdder"));
    }
    // Set on every call, because the active model may have changed since the adder was made. It
    // can be null, which the hooks test through adder->model().
    adder->setModel(zyl::ModelCity::GetActiveCity());
    return adder;
}

} // namespace

void SelectAdded(zyl::DataSourceExplorer& explorer, const zyl::DataSourceAdder::ConfigList& added)
{
    // A set, so the count in the note is of distinct ids: 5, 5 and 0 give one.
    std::set<int64_t> ids;
    QString waiting;
    for (const auto& config : added)
        if (config && config->id() > 0) {
            ids.insert(config->id());
            // Keeps the first problem found; later ones are not asked for.
            if (waiting.isEmpty())
                waiting = zyl::DataSourceExplorer::importProblem(*config);
        }
    if (ids.empty())
        return;
    explorer.selectDataSources(ids);
    explorer.noteAdded(int(ids.size()), waiting);
}

void GuardDataSourceAction(const wchar_t* what, const std::function<void()>& op)
{
    try {
        op();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(what << L": " << zyl::A2W_SLOW(e.what()));
    } catch (...) {
        ZYL_LOG_ERROR(what << L".");
    }
}

void RegisterDataSourceServices()
{
    using Hooks = zyl::DataSourceExplorer::Hooks;
    zyl::AppServices::Set<zyl::DataSourceAdder::SelectHook>(
        [](QWidget* parent, const zyl::DataSourceAdder::SourceMap& sources, zyl::DataSourceAdder::ConfigList& chosen) {
            zyl::SelectDataSourceDlg dialog(sources, parent);
            if (AtelioMainWindow::ExecProgramDialog(dialog) != QDialog::Accepted)
                return false;
            // Written on acceptance alone, so a cancelled dialog leaves the caller's list as it
            // was.
            chosen = dialog.selectedConfigs();
            return true;
        });
    zyl::AppServices::Set<Hooks::AddFile>(
        [](zyl::DataSourceExplorer& explorer, QAction*, const zyl::DataSourceExplorer::ProviderPtr& provider) {
            GuardDataSourceAction(L"Adding data sources failed", [&] {
                zyl::DataSourceAdder* adder = AdderOf(explorer);
                if (provider && adder->model())
                    SelectAdded(explorer, adder->addFiles(provider));
            });
        });
    zyl::AppServices::Set<Hooks::ConnectDatabase>([](zyl::DataSourceExplorer& explorer) {
        GuardDataSourceAction(L"Adding data sources failed", [&] {
            zyl::DataSourceAdder* adder = AdderOf(explorer);
            if (adder->model())
                SelectAdded(explorer, adder->addDatabase());
        });
    });
    // Configuring, base layers and reconnecting are the dock's own. Files
    // dropped on the window are selected in the dock, then configured.
    zyl::AppServices::Set<ImportDnDHandler::ReviewHook>(
        [](AtelioMainWindow&, QWidget* panel, const std::set<int64_t>& ids) {
            if (auto* explorer = qobject_cast<zyl::DataSourceExplorer*>(panel)) {
                explorer->selectDataSources(ids);
                explorer->onConfigureDataSourcesAction();
            }
        });
}

} // namespace zyl
