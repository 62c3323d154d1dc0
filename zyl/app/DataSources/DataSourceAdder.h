#pragma once

#include "AppServices.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace zyl {

namespace api {
class CoreCityModel;
class IDataProvider;
struct DataImportConfig;
} // namespace api

class ConnectDataSourceDlg;

// Adds data sources to a city model: files through a file data provider
// ("Add File") or through the providers the import service chooses for each
// file (files dropped on the main window), and databases through the
// connect dialog ("Connect Database"). Connecting (the import service)
// makes one import configuration per importable feature class, set up as
// every front end sets it up; the user may choose among them; the chosen
// ones are stored in the model as data sources. Nothing is imported here.
//
// Connecting files and storing run as tasks on Qt's global thread pool
// while the GUI thread waits behind a progress window; the source map and
// the flag of a task belong to the waiting call. The connect dialog
// connects on the GUI thread. The adder itself lives on the GUI thread.
//
// The choice among several configurations is the select dialog's: it plugs
// in through selectDataSources. The file and connect dialogs can be
// replaced too (tests, scripts).
class DataSourceAdder : public QObject {
    Q_OBJECT
public:
    using ConfigPtr = std::shared_ptr<api::DataImportConfig>;
    using ConfigList = QList<ConfigPtr>;
    // Display name of a connected source -> its configurations in the
    // provider's order; ordered by key.
    using SourceMap = QMap<QString, ConfigList>;

    // Entries of AppServices. The choice among the sources' configurations
    // (parent, sources): true when accepted, with the chosen configurations
    // in chosen. Unset: every configuration is chosen, as the choice offers
    // them all ticked. The program registers its dialog.
    struct SelectHook : AppService<bool(QWidget* parent, const SourceMap& sources, ConfigList& chosen)> {};
    // Asks for files (parent, caption, folder, filter); unset: a file dialog
    // run as every dialog of the program is (scripts can answer it).
    struct FilesChooser
        : AppService<QStringList(QWidget*, const QString& caption, const QString& folder, const QString& filter)> {};
    // Runs the connect dialog modally and returns its result; unset: the
    // adder's own dialog runner.
    struct ConnectDialogRunner : AppService<int(ConnectDataSourceDlg& dialog)> {};

    // parent: the widget the dialogs and boxes belong to. The folder starts
    // as the user data source path of the application.
    explicit DataSourceAdder(QWidget* parent);
    ~DataSourceAdder() override;

    // How this adder runs its file dialog, and its connect dialog while the
    // entry ConnectDialogRunner is unset (the main window's ExecDialog,
    // say); unset: AtelioMainWindow::ExecProgramDialog.
    void setDialogRunner(std::function<int(QDialog&)> runner) { m_runDialog = std::move(runner); }

    // The model the sources are added to; null: none is open. The adder
    // outlives the models it serves (it is a child of a window): it never
    // keeps one open, so a closed model's files are closed.
    void setModel(const std::shared_ptr<api::CoreCityModel>& model) { m_model = model; }
    std::shared_ptr<api::CoreCityModel> model() const { return m_model.lock(); }
    // The folder the next file dialog opens in: the folder of the file added
    // last through any adder (kept in the user settings, so it lasts
    // beyond the run), else the application's user data source path.
    QString userDataSourceFolder() const;

    // The file providers of the core's registry, in its order.
    static QList<std::shared_ptr<api::IDataProvider>> fileProviders();
    // The entries of every "Add File" menu, in one order: the file
    // providers by friendly name, ascending; of two of one name, the later
    // in the registry.
    static QList<std::shared_ptr<api::IDataProvider>> fileProvidersByName();
    // The provider of that name among the file providers, or null.
    static std::shared_ptr<api::IDataProvider> fileProvider(const QString& name);
    // The name of the file provider chosen last in any "Add File" menu (a
    // plain click on the menu repeats it; kept in the user settings), or
    // empty; and its record.
    static QString lastFileProvider();
    static void setLastFileProvider(const QString& name);
    // "<friendly name> Files (*.a *.b);;All Files (*.*)", or "<friendly
    // name> (...)" when the name itself ends in "Files".
    static QString fileFilter(const api::IDataProvider& provider);

    // "Add File": asks for files, then addFiles with them. The stored
    // configurations come back. Without a model nothing is added.
    ConfigList addFiles(const std::shared_ptr<api::IDataProvider>& provider);
    // Connects the files (through the provider, or with none through the
    // providers of each file), lets the user choose when a file gave more
    // than one configuration, stores the chosen ones; "No data sources found
    // for import." (the files' problems in its details) when nothing is left,
    // unless quiet. The folder becomes the first file's.
    ConfigList addFiles(const std::shared_ptr<api::IDataProvider>& provider, const QStringList& files,
                        bool quiet = false);
    // "Connect Database": the connect dialog, its connection, always the
    // choice, and the storing of the chosen configurations.
    ConfigList addDatabase();

    // Background task: the files' configurations (the import service's
    // connect) into the map, and whether some source gave more than one.
    // Files a provider connects together (rasters) in one call, one entry
    // per configuration under its name; other files one by one, under the
    // file name, or the whole path when another chosen file has the same
    // name (both are kept). Why a file gave nothing goes to errors (may be
    // null).
    void connectFiles(const std::shared_ptr<api::IDataProvider>& provider, const QStringList& files, SourceMap* sources,
                      bool* needsSelection, QStringList* errors = nullptr) const;
    // Background task: stores each configuration, in order.
    void addDataSources(const ConfigList& configs) const;

    // Every configuration of the map, in key order.
    static ConfigList allConfigs(const SourceMap& sources);
    // Why files of the last add gave nothing (the import service's
    // messages, one per file).
    const QStringList& lastErrors() const { return m_lastErrors; }

signals:
    // After an add operation: the number of data sources it stored (0 when
    // none).
    void added(int count);

private:
    // False (with an ERROR line) when no model is set: nothing is added.
    bool hasModel() const;
    QWidget* dialogParent() const;
    bool choose(const SourceMap& sources, ConfigList& chosen) const;
    void store(const ConfigList& configs);
    void informNothingFound() const;
    QStringList chooseFiles(const QString& caption, const QString& filter) const;

    std::weak_ptr<api::CoreCityModel> m_model;
    std::function<int(QDialog&)> m_runDialog;
    QStringList m_lastErrors;
};

} // namespace zyl
