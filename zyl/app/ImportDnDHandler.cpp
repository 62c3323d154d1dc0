/*
 * Takes files dropped on the main window in three steps. dragEnterEvent collects the local paths
 * in m_pending and accepts the drag when at least one has a provider; dropEvent emits dropped;
 * onDropped, run later from the event loop, hands the paths to the window's DataSourceAdder.
 * m_pending carries the paths from step to step, and m_lastIds keeps the outcome. The signal
 * imported closes a handled drop, with 0 after a failure, but is not sent when no model is open.
 */
#include "ImportDnDHandler.h"

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "AtelioMainWindow.h"

#include "DataSources/DataSourceAdder.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "ImportService.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "ZylApplication.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace zyl {

namespace {

// The adder of the window's File menu, which the drop shares (a script hears
// its "added" as for the menu's entries); one of its own without a menu.
zyl::DataSourceAdder* AdderOf(AtelioMainWindow* window)
{
    // Looks among the window's direct children by object name. An adder made below gets the same
    // name, so the next drop finds it instead of making a second one.
    auto* adder =
        window ? window->findChild<zyl::DataSourceAdder*>(QStringLiteral("DataSourceAdder"), Qt::FindDirectChildrenOnly)
               : nullptr;
    if (!adder && window) {
        adder = new zyl::DataSourceAdder(window);
        adder->setObjectName(QStringLiteral("DataSourceAdder"));
        // The window pointer kept in the runner stays valid, because the adder is the window's
        // child and is destroyed with it.
        adder->setDialogRunner([window](QDialog& dialog) { return window->ExecDialog(dialog); });
    }
    return adder;
}

} // namespace

ImportDnDHandler::ImportDnDHandler()
{
    // Queued, so that the import with its dialogs starts after dropEvent has returned; a direct
    // connection would run it inside the drop event.
    connect(this, &ImportDnDHandler::dropped, this, &ImportDnDHandler::onDropped, Qt::QueuedConnection);
}

ImportDnDHandler::~ImportDnDHandler() = default;

bool ImportDnDHandler::HasProvider(const QString& path)
{
    zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance();
    // Without a core application no path has a provider, so every drag is refused.
    return core && !core->getImportService().providersFor(path.toStdWString()).empty();
}

bool ImportDnDHandler::dragEnterEvent(QWidget* widget, QDragEnterEvent* event)
{
    // Cleared before the checks, so that a refused drag does not leave the paths of an earlier one
    // for dropEvent.
    m_pending.clear();
    if (!qobject_cast<AtelioMainWindow*>(widget) || !event || !event->mimeData() ||
        !event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        return false;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Empty for a URL that is not a local file; such entries are skipped.
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            m_pending.append(path);
    }
    // One readable file is enough. Of three files with one provider all three stay pending, and
    // onDropped logs the other two.
    for (const QString& path : m_pending)
        if (HasProvider(path)) {
            event->acceptProposedAction();
            return true;
        }
    return false;
}

void ImportDnDHandler::dropEvent(QWidget* widget, QDropEvent* event)
{
    if (!qobject_cast<AtelioMainWindow*>(widget) || m_pending.isEmpty())
        return;
    if (event)
        event->acceptProposedAction();
    emit dropped();
}

void ImportDnDHandler::onDropped()
{
    // Cleared before the model check, so that a drop without a model does not show the ids of the
    // drop before.
    m_lastIds.clear();
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    auto* window = qobject_cast<AtelioMainWindow*>(app ? app->MainWindow() : nullptr);
    const std::shared_ptr<zyl::ModelCity>& model = zyl::ModelCity::GetActiveCity();
    if (!model) {
        ZYL_LOG_ERROR(L"Dropped files are imported into an open model; none is open.");
        return;
    }
    for (const QString& path : m_pending)
        if (!HasProvider(path))
            ZYL_LOG_ERROR(L"No data provider for the given uri ('" << path.toStdWString() << L"') found.");
    // As Add File does: the import service connects each file through the
    // providers it chooses for it, in the background behind the progress
    // window; the user chooses when a file gave several configurations; the
    // chosen ones are stored.
    QStringList errors;
    if (zyl::DataSourceAdder* adder = AdderOf(window)) {
        adder->setModel(model);
        // Null configurations and those without a positive id do not count as stored; the set
        // keeps an id once.
        for (const std::shared_ptr<zyl::api::DataImportConfig>& config : adder->addFiles(nullptr, m_pending, true))
            if (config && config->id() > 0)
                m_lastIds.insert(config->id());
        errors = adder->lastErrors();
    }
    if (window) {
        window->activateWindow();
        window->raise();
    }
    // Nothing was stored: the adder's errors become the details of the message box. If some files
    // succeeded, this box does not appear.
    if (m_lastIds.empty()) {
        zyl::AppMessageBox::AskWithDetails(
            QMessageBox::Critical, window, tr("Error"),
            tr("Failed to connect to data source. Please refer to the log window for further details."),
            errors.join(QLatin1Char('\n')), QMessageBox::Ok);
        emit imported(0);
        return;
    }
    for (int64_t id : m_lastIds)
        ZYL_LOG_INFO(L"A dropped file became the data source " << id << L" of the model.");
    if (window) {
        window->ShowDataSourceExplorerDock(true);
        if (const ReviewHook::Function review = zyl::AppServices::Get<ReviewHook>())
            review(*window, window->GetDataSourceExplorer(), m_lastIds);
    }
    emit imported(int(m_lastIds.size()));
}

} // namespace zyl
