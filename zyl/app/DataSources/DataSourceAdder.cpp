#include "DataSourceAdder.h"
#include "Utils/DialogRunner.h"

#include "AtelioMainWindow.h"
#include "ConnectDataSourceDlg.h"

#include "AppMessageBox.h"

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "Enumerators.h"
#include "IDataProvider.h"
#include "Log.h"
#include "RasterDataProvider.h"
#include "StringConvert.h"
#include "Utils/Async.h"
#include "ZylApplication.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <QtConcurrent>

#include <exception>
#include <string>
#include <vector>

namespace zyl {

DataSourceAdder::SelectHook DataSourceAdder::selectDataSources;
DataSourceAdder::FilesChooser DataSourceAdder::filesChooser;
DataSourceAdder::ConnectDialogRunner DataSourceAdder::connectDialogRunner;

namespace {

// Mode of the waits: all events processed, busy cursor.
constexpr int kWaitMode = 16;

// Runs a task on the global thread pool and waits for it with the progress
// window. Nothing leaves the task: a failure is logged there.
template <typename Task> void RunAndWait(const QString& title, Task task)
{
    Async::WatchFuture(QtConcurrent::run([task] {
                           try {
                               task();
                           } catch (const std::exception& e) {
                               ZYL_LOG_ERROR(L"Adding data sources failed: " << A2W_SLOW(e.what()));
                           } catch (...) {
                               ZYL_LOG_ERROR(L"Adding data sources failed.");
                           }
                       }),
                       kWaitMode, true, title);
}

} // namespace

DataSourceAdder::DataSourceAdder(QWidget* parent)
    : QObject(parent)
{
    ZylApplication* app = ZylApplication::Instance();
    m_folder = app ? app->GetUserDataSourcePath() : QString();
}

DataSourceAdder::~DataSourceAdder() = default;

bool DataSourceAdder::hasModel() const
{
    if (!m_model)
        ZYL_LOG_ERROR(L"Data sources are added to an open model; none is open.");
    return m_model != nullptr;
}

QWidget* DataSourceAdder::dialogParent() const
{
    return qobject_cast<QWidget*>(parent());
}

QList<std::shared_ptr<api::IDataProvider>> DataSourceAdder::fileProviders()
{
    QList<std::shared_ptr<api::IDataProvider>> providers;
    api::CoreApplication* core = api::CoreApplication::Instance();
    if (!core)
        return providers;
    EnumerateIntoPushBackContainer<std::shared_ptr<api::IDataProvider>, decltype(providers)> sink(providers);
    core->getDataProviderRegistry().Enumerate(api::IDataProvider::FileType, sink);
    return providers;
}

QString DataSourceAdder::fileFilter(const api::IDataProvider& provider)
{
    QStringList extensions;
    EnumerateIntoQStringPushBackContainer<QStringList> collect(extensions);
    provider.getExtensions(collect);
    static const QRegularExpression whole(QStringLiteral("^(.*)$"));
    for (QString& extension : extensions)
        extension.replace(whole, QStringLiteral("*\\1"));
    const wchar_t* friendly = provider.getFriendlyName();
    return QCoreApplication::translate("DataSourceExplorer", "%1 Files (%2);;All Files (*.*)")
        .arg(friendly ? QString::fromWCharArray(friendly) : QString(), extensions.join(QLatin1Char(' ')));
}

DataSourceAdder::ConfigList DataSourceAdder::addFiles(const std::shared_ptr<api::IDataProvider>& provider)
{
    if (!provider)
        return {};
    const QString caption = QCoreApplication::translate("DataSourceExplorer", "Select Files");
    const QString filter = fileFilter(*provider);
    const QStringList files = filesChooser ? filesChooser(dialogParent(), caption, m_folder, filter)
                                           : zyl::DialogRunner::OpenFileNames(dialogParent(), caption, m_folder, filter);
    if (files.isEmpty()) {
        emit added(0);
        return {};
    }
    return addFiles(provider, files);
}

DataSourceAdder::ConfigList DataSourceAdder::addFiles(const std::shared_ptr<api::IDataProvider>& provider,
                                                      const QStringList& files)
{
    if (!provider || files.isEmpty() || !hasModel()) {
        emit added(0);
        return {};
    }
    SourceMap sources;
    bool needsSelection = false;
    RunAndWait(QCoreApplication::translate("DataSourceExplorer", "Connect to Data Sources..."),
               [this, provider, files, &sources, &needsSelection] {
                   connectFiles(provider, files, &sources, &needsSelection);
               });
    ConfigList chosen;
    if (needsSelection) {
        if (!choose(sources, chosen))
            chosen.clear();
    } else {
        chosen = allConfigs(sources);
    }
    if (chosen.isEmpty()) {
        informNothingFound();
        emit added(0);
    } else {
        store(chosen);
    }
    m_folder = QFileInfo(files.first()).absolutePath();
    return chosen;
}

DataSourceAdder::ConfigList DataSourceAdder::addDatabase()
{
    if (!hasModel()) {
        emit added(0);
        return {};
    }
    ConnectDataSourceDlg dialog(m_model.get(), dialogParent());
    const int result = connectDialogRunner ? connectDialogRunner(dialog)
                       : m_runDialog       ? m_runDialog(dialog)
                                           : plenvia::AtelioMainWindow::ExecProgramDialog(dialog);
    if (result != QDialog::Accepted) {
        emit added(0);
        return {};
    }
    ConfigList configs;
    QString name;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        EnumerateIntoPushBackContainer<ConfigPtr, ConfigList> sink(configs);
        dialog.connectDataSource(sink);
        name = dialog.getDataSourceName();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Connecting the data source failed: " << A2W_SLOW(e.what()));
        configs.clear();
    }
    QApplication::restoreOverrideCursor();
    if (configs.isEmpty()) {
        informNothingFound();
        emit added(0);
        return {};
    }
    SourceMap sources;
    sources.insert(name, configs);
    ConfigList chosen;
    if (!choose(sources, chosen) || chosen.isEmpty()) {
        emit added(0);
        return {};
    }
    store(chosen);
    return chosen;
}

void DataSourceAdder::connectFiles(const std::shared_ptr<api::IDataProvider>& provider, const QStringList& files,
                                   SourceMap* sources, bool* needsSelection) const
{
    if (!provider || !sources || !needsSelection)
        return;
    api::CoreCityModel* model = m_model.get();
    if (dynamic_cast<api::RasterDataProvider*>(provider.get())) {
        std::vector<std::wstring> paths;
        for (const QString& file : files)
            paths.push_back(file.toStdWString());
        ConfigList configs;
        EnumerateIntoPushBackContainer<ConfigPtr, ConfigList> sink(configs);
        provider->filesConnect(model, sink, IDataArray<const std::wstring>(paths.data(), paths.size()));
        for (const ConfigPtr& config : configs) {
            QString key = QString::fromStdWString(config->m_name);
            // Two rasters of one name are both kept.
            for (int n = 2; sources->contains(key); ++n)
                key = QStringLiteral("%1 (%2)").arg(QString::fromStdWString(config->m_name)).arg(n);
            sources->insert(key, ConfigList{config});
        }
        *needsSelection = configs.size() > 1;
        return;
    }
    QMap<QString, int> nameCounts;
    for (const QString& file : files)
        ++nameCounts[QFileInfo(file).fileName()];
    for (const QString& file : files) {
        ConfigList configs;
        EnumerateIntoPushBackContainer<ConfigPtr, ConfigList> sink(configs);
        const std::wstring path = file.toStdWString();
        provider->fileConnect(model, sink, path.c_str());
        if (configs.isEmpty())
            continue;
        const QFileInfo info(file);
        // The file name lists the source; files of one name from different
        // folders are told apart by their whole path.
        const QString key =
            nameCounts.value(info.fileName()) > 1 ? QDir::toNativeSeparators(info.absoluteFilePath()) : info.fileName();
        sources->insert(key, configs);
        if (configs.size() > 1)
            *needsSelection = true;
    }
}

void DataSourceAdder::addDataSources(const ConfigList& configs) const
{
    for (const ConfigPtr& config : configs)
        if (config)
            config->save();
}

DataSourceAdder::ConfigList DataSourceAdder::allConfigs(const SourceMap& sources)
{
    ConfigList all;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        all.append(it.value());
    return all;
}

bool DataSourceAdder::choose(const SourceMap& sources, ConfigList& chosen) const
{
    chosen.clear();
    if (!selectDataSources) {
        chosen = allConfigs(sources);
        return true;
    }
    return selectDataSources(dialogParent(), sources, chosen);
}

void DataSourceAdder::store(const ConfigList& configs)
{
    RunAndWait(QCoreApplication::translate("DataSourceExplorer", "Adding Data Sources..."),
               [this, configs] { addDataSources(configs); });
    int stored = 0;
    for (const ConfigPtr& config : configs)
        stored += config && config->id() > 0;
    emit added(stored);
}

void DataSourceAdder::informNothingFound() const
{
    AppMessageBox::Ask(
        QMessageBox::Information, dialogParent(), QCoreApplication::translate("DataSourceExplorer", "No Data Sources"),
        QCoreApplication::translate("DataSourceExplorer", "No data sources found for import."), QMessageBox::Ok);
}

} // namespace zyl
