#include "ImportDnDHandler.h"

#include "AppMessageBox.h"
#include "AtelioApp.h"
#include "AtelioMainWindow.h"

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "Enumerators.h"
#include "Log.h"
#include "StringConvert.h"
#include "ZylApplication.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "IDataProvider.h"
#include "Model/ModelCity.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <vector>

namespace plenvia {

ImportDnDHandler::ReviewHook ImportDnDHandler::reviewHook;

namespace {

using ProviderPtr = std::shared_ptr<zyl::api::IDataProvider>;
using ProviderList = std::vector<ProviderPtr>;
using ConfigPtr = std::shared_ptr<zyl::api::DataImportConfig>;

ProviderList ProvidersOf(const QString& path)
{
    ProviderList providers;
    zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance();
    if (!core)
        return providers;
    zyl::EnumerateIntoPushBackContainer<ProviderPtr, ProviderList> sink(providers);
    core->getDataProviderRegistry().ProvidersFor(path.toStdWString().c_str(), sink);
    return providers;
}

} // namespace

ImportDnDHandler::ImportDnDHandler()
{
    connect(this, &ImportDnDHandler::dropped, this, &ImportDnDHandler::onDropped, Qt::QueuedConnection);
}

ImportDnDHandler::~ImportDnDHandler() = default;

bool ImportDnDHandler::HasProvider(const QString& path)
{
    return !ProvidersOf(path).empty();
}

bool ImportDnDHandler::dragEnterEvent(QWidget* widget, QDragEnterEvent* event)
{
    m_pending.clear();
    if (!qobject_cast<AtelioMainWindow*>(widget) || !event || !event->mimeData() ||
        !event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        return false;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            m_pending.append(path);
    }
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
    m_lastIds.clear();
    zyl::ZylApplication* app = zyl::ZylApplication::Instance();
    auto* window = qobject_cast<AtelioMainWindow*>(app ? app->MainWindow() : nullptr);
    const std::shared_ptr<zyl::ModelCity>& model = zyl::ModelCity::GetActiveCity();
    if (!model) {
        ZYL_LOG_ERROR(L"Dropped files are imported into an open model; none is open.");
        return;
    }
    QStringList problems;
    for (const QString& path : m_pending) {
        const ProviderList providers = ProvidersOf(path);
        if (providers.empty()) {
            ZYL_LOG_ERROR(L"No data provider for the given uri ('" << path.toStdWString() << L"') found.");
            continue;
        }
        const std::wstring file = QFileInfo(path).absoluteFilePath().toStdWString();
        for (const ProviderPtr& provider : providers) {
            std::vector<ConfigPtr> configs;
            zyl::EnumerateIntoPushBackContainer<ConfigPtr, std::vector<ConfigPtr>> sink(configs);
            try {
                provider->fileConnect(model.get(), sink, file.c_str());
                for (const ConfigPtr& config : configs) {
                    config->save();
                    if (config->id() > 0)
                        m_lastIds.insert(config->id());
                }
            } catch (const std::exception& e) {
                ZYL_LOG_ERROR(L"The file " << file << L" could not be connected: " << zyl::A2W_SLOW(e.what()));
            }
            // The first provider that connects the file, or whose file it
            // is (it has said why it gives nothing), ends the search.
            if (!configs.empty())
                break;
            if (provider->claimsFile(file.c_str())) {
                const std::wstring problem = provider->fileProblem(file.c_str());
                if (!problem.empty())
                    problems << tr("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdWString(problem));
                break;
            }
        }
    }
    if (window) {
        window->activateWindow();
        window->raise();
    }
    if (m_lastIds.empty()) {
        // What the readers said of the files they refused, or the log.
        zyl::AppMessageBox::Ask(
            QMessageBox::Critical, window, tr("Error"),
            problems.isEmpty()
                ? tr("Failed to connect to data source. Please refer to the log window for further details.")
                : tr("Failed to connect to data source.") + QStringLiteral("\n\n") + problems.join(QStringLiteral("\n")),
            QMessageBox::Ok);
        emit imported(0);
        return;
    }
    for (int64_t id : m_lastIds)
        ZYL_LOG_INFO(L"A dropped file became the data source " << id << L" of the model.");
    if (window) {
        window->ShowDataSourceExplorerDock(true);
        if (reviewHook)
            reviewHook(*window, window->GetDataSourceExplorer(), m_lastIds);
    }
    emit imported(int(m_lastIds.size()));
}

} // namespace plenvia
