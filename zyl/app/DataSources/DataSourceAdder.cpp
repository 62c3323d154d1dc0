/*
 * Lets the user pick files or a database, has the import service turn them into configurations,
 * narrows these by a choice where needed, and saves the result into the open model. Files go
 * through chooseFiles, connectFiles on a pool thread, choose and store; a database goes through
 * its dialog on the GUI thread and then joins the same choose and store steps. The model is held
 * weakly, so each operation locks it again. The last folder and provider live in the user
 * settings, shared by the adders. An operation reports its end through the signal added, and the
 * problems of connecting stay in m_lastErrors.
 */
#include "DataSourceAdder.h"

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
#include "ImportService.h"
#include "StringConvert.h"
#include "Utils/Async.h"
#include "ZylApplication.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QVariant>
#include <QWidget>
#include <QtConcurrent>

#include <exception>
#include <string>
#include <vector>

namespace zyl {

namespace {

// Runs a task on the global thread pool and waits for it with the progress
// window. Nothing leaves the task: a failure is logged there.
template <typename Task>
void RunAndWait(const QString& title, Task task)
{
    // The task is copied into the lambda, but what it captured by reference still lives in the
    // caller's frame. That is valid because this call returns after the task has ended. Since
    // exceptions stop here, the caller learns of a failure from the results alone: they hold
    // whatever the task had written before it threw.
    Async::WatchFuture(QtConcurrent::run([task] {
                           try {
                               task();
                           } catch (const std::exception& e) {
                               ZYL_LOG_ERROR(L"Adding data sources failed: " << A2W_SLOW(e.what()));
                           } catch (...) {
                               ZYL_LOG_ERROR(L"Adding data sources failed.");
                           }
                       }),
                       Async::AllEvents, true, title);
}

// The user settings that every adder shares.
const char* const LastFolderKey = "DataSources/LastFolder";
const char* const LastProviderKey = "DataSources/LastFileProvider";

// Without an application or its settings the result is an invalid QVariant, whose toString() is
// empty, so callers treat "no settings" and "never written" alike.
QVariant ReadSetting(const char* key)
{
    ZylApplication* app = ZylApplication::Instance();
    QSettings* settings = app ? app->UserSettings() : nullptr;
    return settings ? settings->value(QLatin1String(key)) : QVariant();
}

// Without user settings the value is dropped silently; the next read then falls back to the
// default.
void WriteSetting(const char* key, const QString& value)
{
    ZylApplication* app = ZylApplication::Instance();
    if (QSettings* settings = app ? app->UserSettings() : nullptr)
        settings->setValue(QLatin1String(key), value);
}

} // namespace

DataSourceAdder::DataSourceAdder(QWidget* parent) : QObject(parent) {}

DataSourceAdder::~DataSourceAdder() = default;

// Logs as well as tests, so it belongs at the start of an add operation. The answer holds for this
// moment: the model is held weakly, and code that goes on to use it must lock its own pointer.
bool DataSourceAdder::hasModel() const
{
    if (!model())
        ZYL_LOG_ERROR(L"Data sources are added to an open model; none is open.");
    return model() != nullptr;
}

// Null when the adder was made without a parent widget; the dialogs then have no owner window.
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
    // The registry writes into a sink, not a list; this adapter appends each enumerated provider
    // to providers.
    EnumerateIntoPushBackContainer<std::shared_ptr<api::IDataProvider>, decltype(providers)> sink(providers);
    core->getDataProviderRegistry().Enumerate(api::IDataProvider::FileType, sink);
    return providers;
}

QList<std::shared_ptr<api::IDataProvider>> DataSourceAdder::fileProvidersByName()
{
    // QMap does both jobs here: insert replaces the value of an equal key, so the later provider
    // wins, and values() returns them in ascending key order. For example "Vector Files" followed
    // by "Raster Files" in the registry comes out with the raster provider first.
    QMap<QString, std::shared_ptr<api::IDataProvider>> byName;
    for (const std::shared_ptr<api::IDataProvider>& provider : fileProviders())
        if (provider)
            byName.insert(QString::fromWCharArray(provider->getFriendlyName()), provider);
    return byName.values();
}

std::shared_ptr<api::IDataProvider> DataSourceAdder::fileProvider(const QString& name)
{
    // Compares getName(), not the friendly name that fileProvidersByName sorts by, so a displayed
    // name does not serve as the argument here.
    for (const std::shared_ptr<api::IDataProvider>& provider : fileProviders())
        if (provider && QString::fromWCharArray(provider->getName()) == name)
            return provider;
    return nullptr;
}

QString DataSourceAdder::lastFileProvider()
{
    return ReadSetting(LastProviderKey).toString();
}

void DataSourceAdder::setLastFileProvider(const QString& name)
{
    WriteSetting(LastProviderKey, name);
}

QString DataSourceAdder::userDataSourceFolder() const
{
    const QString last = ReadSetting(LastFolderKey).toString();
    // A remembered folder may have been deleted or its drive removed since; isDir() then fails and
    // the application's path is used.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    ZylApplication* app = ZylApplication::Instance();
    return app ? app->GetUserDataSourcePath() : QString();
}

QString DataSourceAdder::fileFilter(const api::IDataProvider& provider)
{
    // What the import service reads through the provider: zip files too
    // for a provider that opens their source.
    QStringList extensions;
    // The service's extensions carry their dot, so ".a" becomes "*.a", and several are joined with
    // spaces to "*.a *.b".
    for (const std::wstring& extension : api::ImportService::extensionsOf(provider))
        extensions << QLatin1Char('*') + QString::fromStdWString(extension);
    const wchar_t* friendly = provider.getFriendlyName();
    const QString name = friendly ? QString::fromWCharArray(friendly) : QString();
    // "Vector Files" is the name of files already.
    const char* format = name.endsWith(QLatin1String("Files"), Qt::CaseInsensitive)
                             ? QT_TRANSLATE_NOOP("DataSourceExplorer", "%1 (%2);;All Files (*.*)")
                             : QT_TRANSLATE_NOOP("DataSourceExplorer", "%1 Files (%2);;All Files (*.*)");
    // The two-argument arg() replaces both places in one pass, so a "%2" inside a provider's name
    // would stay as text. A provider "Raster" with ".a" and ".b" gives "Raster Files (*.a
    // *.b);;All Files (*.*)"; "Vector Files" keeps its name without a second "Files".
    return QCoreApplication::translate("DataSourceExplorer", format).arg(name, extensions.join(QLatin1Char(' ')));
}

QStringList DataSourceAdder::chooseFiles(const QString& caption, const QString& filter) const
{
    const QString folder = userDataSourceFolder();
    // A registered chooser replaces the dialog entirely: m_runDialog is not consulted, and the
    // chooser's list is returned unchanged. An empty list means that nothing was chosen.
    if (const FilesChooser::Function chooser = AppServices::Get<FilesChooser>())
        return chooser(dialogParent(), caption, folder, filter);
    QFileDialog dialog(dialogParent(), caption, folder, filter);
    dialog.setObjectName(QStringLiteral("SelectFilesDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The program's own dialog: announced to scripts, which can answer it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const int result = m_runDialog ? m_runDialog(dialog) : zyl::AtelioMainWindow::ExecProgramDialog(dialog);
    return result == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

DataSourceAdder::ConfigList DataSourceAdder::addFiles(const std::shared_ptr<api::IDataProvider>& provider)
{
    if (!provider)
        return {};
    const QString caption = QCoreApplication::translate("DataSourceExplorer", "Select Files");
    const QStringList files = chooseFiles(caption, fileFilter(*provider));
    // Cancelling ends the operation here, before the other overload runs, so the signal has to be
    // sent from this branch and the remembered folder stays as it was.
    if (files.isEmpty()) {
        emit added(0);
        return {};
    }
    return addFiles(provider, files);
}

DataSourceAdder::ConfigList DataSourceAdder::addFiles(const std::shared_ptr<api::IDataProvider>& provider,
                                                      const QStringList& files, bool quiet)
{
    // Cleared before the first return, so messages of an earlier add do not survive into one that
    // ends at once.
    m_lastErrors.clear();
    if (files.isEmpty() || !hasModel()) {
        emit added(0);
        return {};
    }
    // The task fills these three through references while this thread waits in RunAndWait; they
    // must not be read before it returns. The provider and the file names are copied into the task
    // instead.
    SourceMap sources;
    bool needsSelection = false;
    QStringList errors;
    RunAndWait(QCoreApplication::translate("DataSourceExplorer", "Connect to Data Sources..."),
               [this, provider, files, &sources, &needsSelection, &errors] {
                   connectFiles(provider, files, &sources, &needsSelection, &errors);
               });
    m_lastErrors = errors;
    ConfigList chosen;
    if (needsSelection) {
        // A refused choice may have left entries in chosen; they are cleared so that nothing of it
        // is stored.
        if (!choose(sources, chosen))
            chosen.clear();
    } else {
        chosen = allConfigs(sources);
    }
    if (chosen.isEmpty()) {
        if (!quiet)
            informNothingFound();
        emit added(0);
    } else {
        // store sends added itself, with the real count. Sending it here as well would report one
        // operation twice.
        store(chosen);
    }
    // Remembered even if nothing was stored, as the user did browse there. The list is known not
    // to be empty at this point, so first() is valid; "C:/data/a.x" leaves "C:/data".
    WriteSetting(LastFolderKey, QFileInfo(files.first()).absolutePath());
    return chosen;
}

DataSourceAdder::ConfigList DataSourceAdder::addDatabase()
{
    if (!hasModel()) {
        emit added(0);
        return {};
    }
    // The dialog gets a raw pointer, so this strong reference keeps the model alive until the
    // function returns, even if its other owners let go while the dialog is open.
    const std::shared_ptr<api::CoreCityModel> target = model();
    ConnectDataSourceDlg dialog(target.get(), dialogParent());
    const ConnectDialogRunner::Function runner = AppServices::Get<ConnectDialogRunner>();
    // The registered runner comes first, then this adder's own, then the program's default.
    const int result = runner        ? runner(dialog)
                       : m_runDialog ? m_runDialog(dialog)
                                     : zyl::AtelioMainWindow::ExecProgramDialog(dialog);
    if (result != QDialog::Accepted) {
        emit added(0);
        return {};
    }
    ConfigList configs;
    QString name;
    m_lastErrors.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The order matters: the connection fills the list, and the name and errors are read from
        // the dialog after it. If connecting throws, m_lastErrors stays empty and the reason is
        // found in the log alone.
        EnumerateIntoPushBackContainer<ConfigPtr, ConfigList> sink(configs);
        dialog.connectDataSource(sink);
        name = dialog.getDataSourceName();
        m_lastErrors = dialog.connectErrors();
        // A database's classes are set up as every front end sets up a
        // source (a file's were, by the File widget's connect).
        if (api::CoreApplication* core = api::CoreApplication::Instance())
            for (const ConfigPtr& config : configs)
                if (config)
                    core->getImportService().prepare(*config, api::ImportOptions());
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Connecting the data source failed: " << A2W_SLOW(e.what()));
        // Drops configurations enumerated before the failure, so a half connected database is not
        // offered to the user.
        configs.clear();
    }
    QApplication::restoreOverrideCursor();
    if (configs.isEmpty()) {
        informNothingFound();
        emit added(0);
        return {};
    }
    SourceMap sources;
    // One entry under the data source's name gives the choice the same shape of input as connected
    // files do.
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
                                   SourceMap* sources, bool* needsSelection, QStringList* errors) const
{
    // Runs on a pool thread; the locked pointer keeps the model open until connecting is done. On
    // an early return the outputs keep the caller's initial values, here an empty map and false.
    const std::shared_ptr<api::CoreCityModel> target = model();
    if (!sources || !needsSelection || !target)
        return;
    api::CoreApplication* core = api::CoreApplication::Instance();
    if (!core)
        return;
    std::vector<std::wstring> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdWString());
    const api::ImportService::Connected connected =
        core->getImportService().connect(*target, paths, provider, api::ImportOptions());
    for (const api::ImportService::Source& source : connected.sources) {
        ConfigList configs;
        for (const ConfigPtr& config : source.configs)
            configs << config;
        // The key is what the choice shows, hence native separators: on Windows "C:/data/a.x"
        // becomes "C:\data\a.x". Insert would replace an earlier source of the same key, so the
        // names have to differ.
        sources->insert(QDir::toNativeSeparators(QString::fromStdWString(source.name)), configs);
    }
    *needsSelection = connected.needsChoice;
    // Each problem is logged even if the caller passed no list for it.
    for (const std::wstring& error : connected.errors) {
        ZYL_LOG_ERROR(error);
        if (errors)
            *errors << QString::fromStdWString(error);
    }
}

// An exception from save() ends the loop: configurations saved before it stay saved, and those
// after it are not tried. RunAndWait logs it, and store then counts what got an id.
void DataSourceAdder::addDataSources(const ConfigList& configs) const
{
    for (const ConfigPtr& config : configs)
        if (config)
            config->save();
}

DataSourceAdder::ConfigList DataSourceAdder::allConfigs(const SourceMap& sources)
{
    ConfigList all;
    // A map with "b" holding one configuration and "a" holding two gives the two of "a" first,
    // then that of "b".
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        all.append(it.value());
    return all;
}

bool DataSourceAdder::choose(const SourceMap& sources, ConfigList& chosen) const
{
    chosen.clear();
    const SelectHook::Function select = AppServices::Get<SelectHook>();
    // With no dialog registered this counts as an accepted choice of everything, so callers need
    // no special case for it.
    if (!select) {
        chosen = allConfigs(sources);
        return true;
    }
    return select(dialogParent(), sources, chosen);
}

void DataSourceAdder::store(const ConfigList& configs)
{
    RunAndWait(QCoreApplication::translate("DataSourceExplorer", "Adding Data Sources..."),
               [this, configs] { addDataSources(configs); });
    // Counts by id instead of trusting the task, whose failure does not reach this thread. Three
    // configurations with the ids 7, 8 and 0 are reported as 2; a null one adds nothing.
    int stored = 0;
    for (const ConfigPtr& config : configs)
        stored += config && config->id() > 0;
    emit added(stored);
}

void DataSourceAdder::informNothingFound() const
{
    // The errors go one per line into the box's details, so m_lastErrors must be set before this
    // is called.
    AppMessageBox::AskWithDetails(
        QMessageBox::Information, dialogParent(), QCoreApplication::translate("DataSourceExplorer", "No Data Sources"),
        QCoreApplication::translate("DataSourceExplorer", "No data sources found for import."),
        m_lastErrors.join(QLatin1Char('\n')), QMessageBox::Ok);
}

} // namespace zyl
