// The operations of the data sources dock on its selected data sources:
// logins, refresh, delete features, remove, rename, select features.
#include "DataSourceExplorer.h"

#include "AtelioMainWindow.h"
#include "LoginDialog.h"
#include "ui_DataSourceExplorer.h"

#include "AppMessageBox.h"
#include "CityDatabase.h"
#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "DbPool.h"
#include "ImportService.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "Progress.h"
#include "TileCacheChange.h"
#include "Utils/Async.h"
#include "Utils/SelectionSet.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QApplication>
#include <QtConcurrent>

namespace zyl {

namespace {

// Gives the free functions here the same translation context as the dock, so its strings stay
// together for translators.
QString OperationsTr(const char* text)
{
    return QCoreApplication::translate("DataSourceExplorer", text);
}

// The import run of the core's import service.
api::ImportService::Outcome ImportRun(api::DataImportConfig& config)
{
    api::CoreApplication* core = api::CoreApplication::Instance();
    if (core)
        return core->getImportService().run(config);
    api::ImportService::Outcome none;
    none.error = L"no import without the application's core";
    return none;
}

} // namespace

// A registered ExecDialog replaces the main window's runner. Its return value is compared with
// QDialog::Accepted, so it has to answer with a dialog code.
int DataSourceExplorer::runDialog(QDialog& dialog)
{
    if (const ExecDialog::Function exec = AppServices::Get<ExecDialog>())
        return exec(dialog);
    return zyl::AtelioMainWindow::ExecProgramDialog(dialog);
}

// Asks for a login for each selected source that needs one and takes the cancelled ones out of the
// selection, so that a later selectedConfigs() no longer includes them. The result tells whether
// there is anything left to work on.
bool DataSourceExplorer::ensureCredentials()
{
    const QList<QTreeWidgetItem*> items = selectedDataSourceItems();
    QList<QTreeWidgetItem*> cancelled;
    for (QTreeWidgetItem* item : items) {
        // The map holds the item's configuration as long as the item lives.
        const ConfigPtr config = m_itemMap.value(item);
        // Null for an item removed while an earlier login dialog ran. The pointers in items were
        // collected before the dialogs, so each serves as a mere key until the map confirms it.
        if (!config)
            continue;
        std::wstring user;
        if (!config->needsConnectionCredentials(user))
            continue;
        const QString name = QString::fromStdWString(config->m_name);
        LoginDialog dialog(this, name, QString::fromStdWString(user));
        // One dialog object serves all attempts for a source; the loop is left on a connection or
        // a cancel.
        for (;;) {
            if (DataSourceExplorer::runDialog(dialog) != QDialog::Accepted) {
                cancelled << item;
                break;
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Stays false if the login throws a std::exception, so that a throw and a refusal lead
            // to the same message and another attempt. The wait cursor is taken back before that
            // message appears.
            bool connected = false;
            try {
                connected = config->setConnectionCredentials(dialog.getUserName().toStdWString(),
                                                             dialog.getPassword().toStdWString());
            } catch (const std::exception& e) {
                ZYL_LOG_ERROR(L"The login to the data source " << config->id() << L" failed: " << e.what());
            }
            QApplication::restoreOverrideCursor();
            if (connected) {
                // A login that works but can't be stored is logged and still counts as connected,
                // so the source stays selected.
                try {
                    config->save();
                } catch (const std::exception& e) {
                    ZYL_LOG_ERROR(L"The data source " << config->id() << L" could not be stored: " << e.what());
                }
                break;
            }
            // The name as it is, never as markup.
            AppMessageBox::AskWithDetails(QMessageBox::Critical, this, OperationsTr("Connection Failed"),
                                          OperationsTr("Could not connect to %1 with given credentials.").arg(name),
                                          QString(), QMessageBox::Ok, QMessageBox::Ok);
        }
    }
    if (!cancelled.isEmpty()) {
        {
            QTreeWidget* tree = m_ui->treeDataSources;
            // Each setSelected below would otherwise fire the selection handler on a half-changed
            // tree. It is called once by hand after the former signal state is back.
            const bool was = tree->blockSignals(true);
            for (QTreeWidgetItem* item : cancelled) {
                // A source removed while a login dialog ran is gone (only
                // its address is compared here).
                if (!m_itemMap.contains(item))
                    continue;
                // A cancelled source inside a selected group leaves it too.
                item->setSelected(false);
                // A selected group stands for all its children, so it has to be replaced by the
                // ones that remain. With children A, B and C and B cancelled, the group is
                // deselected and A and C are selected singly. If C was cancelled too, only A is
                // selected.
                if (QTreeWidgetItem* group = item->parent())
                    if (group->isSelected()) {
                        group->setSelected(false);
                        for (int i = 0; i < group->childCount(); ++i)
                            if (!cancelled.contains(group->child(i)))
                                group->child(i)->setSelected(true);
                    }
            }
            tree->blockSignals(was);
        }
        onTreeSelectionChanged();
    }
    // With three items and one cancelled, 1 < 3 lets the refresh go on; with all three cancelled
    // it stops. An empty selection gives 0 < 0, so it stops as well.
    return cancelled.size() < items.size();
}

// Runs on a worker thread started by runInBackground. It works on the configurations handed to it
// and gathers everything the GUI thread has to announce, regenerate or show in the returned
// result.
DataSourceExplorer::OperationResult DataSourceExplorer::runOperation(Operation operation, const ConfigList& configs)
{
    OperationResult result;
    Progress progress(L"Processing Data Sources", configs.size(), Progress::InterruptCancel, true);
    int64_t step = 0;
    for (const ConfigPtr& config : configs) {
        // Fresh for each source, so one source's numbers never leak into the next. A source that
        // throws still appends its Counts, which keeps the entries in step with configs as far as
        // the loop gets.
        BBox<2, double> extent;
        uint64_t inserted = 0, updated = 0, unchanged = 0, removed = 0;
        try {
            switch (operation) {
            case Refresh: {
                // The run every front end makes; its reason under the name.
                const api::ImportService::Outcome outcome = ImportRun(*config);
                extent = outcome.affected;
                inserted = outcome.inserted;
                updated = outcome.updated;
                unchanged = outcome.unchangedFeatures;
                removed = outcome.removed;
                // Skips the first outcome.logged warnings: with five warnings and logged at 3,
                // just those at indexes 3 and 4 are written.
                for (size_t w = outcome.logged; w < outcome.warnings.size(); ++w)
                    ZYL_LOG_WARN(outcome.warnings[w]);
                // Tested after the counts and extent were taken over, so that whatever a failed
                // run reports as changed is still regenerated.
                if (!outcome.ok) {
                    ZYL_LOG_ERROR(outcome.error);
                    result.failures +=
                        OperationsTr("Refresh failed for: %1\n").arg(QString::fromStdWString(config->m_name)) +
                        QStringLiteral("    ") + QString::fromStdWString(outcome.error) + QLatin1Char('\n');
                }
                break;
            }
            case DeleteFeatures: config->removeFeatures(&extent, &removed); break;
            case Remove: config->remove(&extent, &removed); break;
            }
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"The operation on the data source " << config->id() << L" failed: " << e.what());
            // The failures text feeds the message box of the refresh. A delete or removal that
            // throws is reported in the log alone.
            if (operation == Refresh)
                result.failures +=
                    OperationsTr("Refresh failed for: %1\n").arg(QString::fromStdWString(config->m_name)) +
                    QStringLiteral("    ") + QString::fromLocal8Bit(e.what()) + QLatin1Char('\n');
        }
        result.counts << Counts{inserted, updated, unchanged, removed};
        // A feature found as it was may have new files of its own (a
        // raster's tiles): its class is regenerated too.
        if (inserted > 0 || updated > 0 || unchanged > 0 || removed > 0) {
            // The configuration's own database: the dock's members are the
            // GUI thread's.
            const Database* db = config->db();
            const short classId = db ? static_cast<short>(db->GetClassID(config->m_targetClassName)) : short(-1);
            // Sources with the same target class share one entry: two that feed class 7 leave a
            // single box grown over both extents. A configuration without a database is filed
            // under -1.
            auto found = result.extents.find(classId);
            if (found == result.extents.end())
                found = result.extents.emplace(classId, BBox<2, double>()).first;
            found->second.grow(extent);
            result.changedClasses << int(classId);
        }
        // A false answer stops the loop between two sources, not within one. The sources already
        // handled stay in the result and are regenerated.
        if (!progress.updateValue(step++))
            break;
    }
    return result;
}

// Runs the operation on the selected sources in a worker thread, waits for it while events are
// processed, then does the GUI thread's share of the work. Returns the collected failure text,
// empty if none was recorded.
QString DataSourceExplorer::runInBackground(Operation operation, const QString& title)
{
    // Configurations and model are copied before the wait, because the events processed during it
    // can change the selection or m_model. The shared pointer keeps the model alive until its
    // regions are generated.
    const ConfigList configs = selectedConfigs();
    const std::shared_ptr<ModelCity> model = m_model;
    m_operationRunning = true;
    // The tile cache says it is incomplete before the task stores rows.
    TileCacheChange tiles(model ? model->Db() : nullptr);
    OperationResult result;
    // Tells a task that changed nothing from one that threw. Both leave result empty, but after a
    // throw it is unknown whether rows were stored.
    bool finished = false;
    try {
        QFuture<OperationResult> future =
            QtConcurrent::run([this, operation, configs] { return runOperation(operation, configs); });
        // Rethrows what the task threw, so a failure skips both assignments and lands in the
        // handler below.
        result = Async::WatchFuture(future, Async::AllEvents, true, title);
        finished = true;
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The data source operation failed: " << e.what());
    }
    // Reached after success and after a logged failure alike, so the flag doesn't stay set once
    // the wait is over.
    m_operationRunning = false;
    m_lastResult = result;
    // The changes the task's saves and removals announced from its thread
    // are merged before the operation ends.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Announced and regenerated here, on the GUI thread, from what the task
    // handed back: the document and the views are this thread's.
    for (int classId : result.changedClasses)
        emit featureClassesChanged(classId);
    if (model) {
        // Rows stored (or maybe stored: a task that failed) leave the mark
        // away until their tiles are made.
        if (!result.extents.empty() || !finished)
            tiles.rowsWritten();
        try {
            // Receives the boxes per class, so the work is limited to the changed regions. A
            // failure is logged and does not affect the returned text, since the operation itself
            // is over by then.
            model->Generate(&result.extents, false, false);
        } catch (const std::exception& e) {
            ZYL_LOG_ERROR(L"The changed regions could not be regenerated: " << e.what());
        }
    }
    return result.failures;
}

void DataSourceExplorer::onRefreshDataSourcesAction()
{
    // Also false for an empty selection, in which case nothing is run and the note in the dock
    // stays.
    if (!ensureCredentials())
        return;
    // Zero resets the note that SelectAdded left about sources waiting for a Refresh, as that
    // refresh starts now.
    noteAdded(0);
    const QString failures = runInBackground(Refresh, OperationsTr("Refreshing..."));
    if (!failures.isEmpty())
        AppMessageBox::AskWithDetails(
            QMessageBox::Warning, this, OperationsTr("Data Source Failure"),
            OperationsTr(
                "Some of the data source operations failed. Please see details and log window for more information."),
            failures, QMessageBox::Ok, QMessageBox::Ok);
    onTreeSelectionChanged();
    // Comes after the background run has ended, so that the connections it gave back are among
    // those closed.
    vexa::DbPool::CloseAllFreeConnections();
}

// Shared path of the two destructive operations. No is the default button, so pressing Return at
// once changes nothing. The selection is only tested here; runInBackground reads it again after
// the answer.
void DataSourceExplorer::confirmAndRun(Operation operation, const QString& title, const QString& question,
                                       const QString& progress)
{
    if (selectedDataSourceItems().isEmpty())
        return;
    if (AppMessageBox::Ask(QMessageBox::Question, this, title, question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) != QMessageBox::Yes)
        return;
    runInBackground(operation, progress);
    onTreeSelectionChanged();
}

void DataSourceExplorer::onDeleteFeaturesAction()
{
    confirmAndRun(DeleteFeatures, OperationsTr("Delete Features"),
                  OperationsTr("Are you sure you want to delete all features for the selected data source(s)?"),
                  OperationsTr("Deleting Features..."));
}

void DataSourceExplorer::onRemoveDataSourcesAction()
{
    confirmAndRun(Remove, OperationsTr("Remove Data Source"),
                  OperationsTr("Are you sure you want to remove the selected data source(s) and associated features?"),
                  OperationsTr("Removing..."));
}

void DataSourceExplorer::onRenameDataSourcesAction()
{
    const QList<QTreeWidgetItem*> items = selectedDataSourceItems();
    // The in-place editor works on a single item, so with none or several selected nothing
    // happens.
    if (items.size() == 1)
        m_ui->treeDataSources->editItem(items.first(), 0);
}

void DataSourceExplorer::onSelectFeaturesAction()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    // The application's active document comes first and the dock's own is the fallback; without
    // either there is no selection to fill.
    if (!document)
        document = m_document;
    if (!document)
        return;
    const std::shared_ptr<SelectionSet> selection = document->GetSelectionSet();
    if (!selection)
        return;
    try {
        // Cleared first, so the features replace the former selection instead of joining it. If a
        // source throws, the features added by the sources before it stay selected.
        selection->clear(-1);
        for (const ConfigPtr& config : selectedConfigs())
            config->addFeaturesTo(selection.get());
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The features of the data sources could not be selected: " << e.what());
    }
}

void DataSourceExplorer::onUnselectFeaturesAction()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylDocument* document = app ? app->ActiveDocument() : nullptr;
    if (!document)
        document = m_document;
    if (!document)
        return;
    // Picks the document in the same order as onSelectFeaturesAction, so it empties the set that
    // one fills. Which sources are selected in the dock plays no part.
    if (const std::shared_ptr<SelectionSet> selection = document->GetSelectionSet())
        selection->clear(-1);
}

} // namespace zyl
