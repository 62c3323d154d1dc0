#pragma once

#include "AppServices.h"
#include "BBox.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class QAction;
class QDialog;
class QHideEvent;
class QMenu;
class QPoint;
class Ui_DataSourceExplorer;

namespace zyl {

class ModelCity;
class ModelPlacementTool;
class MultiStringValue;
class Tool;
class ZylView;
class ZylDocument;

namespace api {
struct DataImportConfig;
class IDataProvider;
} // namespace api

// The "Data Sources" dock of the main window: the data sources (stored
// import configurations) of the active document's model in a two-level
// tree, group items (type GroupItemType) above one item per data source
// (type SourceItemType), grouped by feature type or by source type and
// filtered by import status; a details pane over the selection; and the
// operations on the selected data sources (refresh, delete features,
// remove, rename, select features).
//
// Changes of the model's data sources (DataSourceChanged, from any thread)
// are merged on the GUI thread: the item map is updated at once, and one
// single-shot timer repopulates the tree 500 ms after the last change.
// Repopulation moves the existing items between groups; it never recreates
// them, so lists of items held across it stay valid.
//
// Adding file and database sources is reached through the Hooks (a hook
// that is not set does nothing). Configuring, base layers and reconnecting
// are the dock's own; a Configure hook that is set stands in for the
// configuring (tests).
//
// Configuring runs the configuration dialog on the selection and applies
// its result: 0 re-reads every configuration from its record, 1 stores
// every one, 2 stores and refreshes, 4 places the sources in the view with
// the placement tool (the view exclusive, the rest of the window disabled,
// the canvas toolbars hidden) and reopens the dialog when the tool ends.
//
// GUI thread only, except runOperation, which runs on Qt's thread pool
// over the list it is given and touches neither the tree nor the item map.
class DataSourceExplorer : public QWidget {
    Q_OBJECT
public:
    enum ItemType { GroupItemType = 1000, SourceItemType = 1001 };
    enum GroupBy { ByFeatureType = 0, BySourceType = 1 };
    enum StatusFilter { ShowAll = 0, ShowConfigured = 1, ShowNotConfigured = 2, ShowImported = 3, ShowNotImported = 4 };
    enum ImportState { Imported, Configured, NotConfigured };
    enum Operation { Refresh = 0, DeleteFeatures = 1, Remove = 2 };

    using ConfigPtr = std::shared_ptr<api::DataImportConfig>;
    using ConfigList = QList<ConfigPtr>;
    using ProviderPtr = std::shared_ptr<api::IDataProvider>;
    using RegionMap = std::map<short, BBox<2, double>>;

    // A data source item: sorts by date in the "Date Loaded" column.
    class DataSourceTreeConfigItem : public QTreeWidgetItem {
    public:
        DataSourceTreeConfigItem() : QTreeWidgetItem(SourceItemType) {}
        ~DataSourceTreeConfigItem() override;
        bool operator<(const QTreeWidgetItem& other) const override;
    };

    // What one background run did: the failure text (one line per failed
    // refresh), the changed region per class id, and the class ids whose
    // features changed, in the order of the data sources.
    struct Counts {
        // unchanged: features of an earlier import found as they were.
        uint64_t inserted = 0, updated = 0, unchanged = 0, removed = 0;
    };
    struct OperationResult {
        QString failures;
        RegionMap extents;
        QList<int> changedClasses;
        // Per data source walked, in order.
        QList<Counts> counts;
    };

    // The operations that other parts of the program supply, entries of
    // AppServices: the program registers AddFile and ConnectDatabase
    // (DataSourceHooks.cpp); Configure stands in for the dock's own
    // configuring (tests). Each gets the dock; the dock's selection
    // (selectedConfigs) tells what to work on.
    struct Hooks {
        // An entry of the "Add File" menu was chosen.
        struct AddFile : AppService<void(DataSourceExplorer&, QAction* entry, const ProviderPtr& provider)> {};
        // "Connect Database" was clicked.
        struct ConnectDatabase : AppService<void(DataSourceExplorer&)> {};
        // In place of the dock's own configuring ("Configure...", a double
        // click, a drop of files).
        struct Configure : AppService<void(DataSourceExplorer&)> {};
    };

    // Runs the dock's modal dialogs (the login dialog) in place of the main
    // window (a test answers); an entry of AppServices.
    struct ExecDialog : AppService<int(QDialog& dialog)> {};
    // Runs one of the dock's modal dialogs: ExecDialog when set, else through
    // the main window (not shown when dialogs are off).
    static int runDialog(QDialog& dialog);

    explicit DataSourceExplorer(QWidget* parent = nullptr);
    ~DataSourceExplorer() override;

    // Lists the data sources of the set that were stored but not announced
    // yet, runs a pending repopulation at once, then selects exactly the data
    // source items whose ids are in the set (group items keep their state).
    void selectDataSources(const std::set<int64_t>& ids);
    // After count data sources were added: the dock says that Refresh
    // imports them (adding stores them only), until they are refreshed or
    // another model comes; none hides the note. With waiting (why one of
    // them cannot be imported yet, importProblem) it says to configure
    // them first.
    void noteAdded(int count, const QString& waiting = QString());
    // Why the configuration cannot be imported yet (the import service's
    // reason, such as a 3D model without its place); empty once it is
    // configured.
    static QString importProblem(const api::DataImportConfig& config);
    // The Add File button's plain click repeats the entry chosen last in any
    // Add File menu (DataSourceAdder::lastFileProvider).
    void followLastFileProvider();
    // The data source items the selection means: a selected group stands
    // for all of its children (hidden ones too); each once, first seen first.
    QList<QTreeWidgetItem*> selectedDataSourceItems() const;
    // The configurations of selectedDataSourceItems, in that order.
    ConfigList selectedConfigs() const;
    ConfigPtr configOf(QTreeWidgetItem* item) const;
    ConfigPtr findConfig(int64_t id) const;
    QTreeWidgetItem* findItem(int64_t id) const;
    void addDataSourceItem(const ConfigPtr& config);

    // True when at least one selected data source remains selected after
    // asking for the logins that the selected data sources need.
    bool ensureCredentials();
    // The background run over the given data sources (see OperationResult).
    OperationResult runOperation(Operation operation, const ConfigList& configs);

    ZylDocument* activeDocument() const { return m_document; }
    const std::shared_ptr<ModelCity>& model() const { return m_model; }
    QTreeWidget* tree() const;
    QTimer& refreshTimer() { return m_refreshTimer; }
    int groupBy() const { return m_groupBy; }
    int statusFilter() const { return m_statusFilter; }
    QMenu* dataSourceMenu() const { return m_dataSourceMenu; }
    QMenu* emptySpaceMenu() const { return m_emptySpaceMenu; }
    QMenu* addFileMenu() const { return m_addFileMenu; }
    const QMap<QAction*, ProviderPtr>& addFileProviders() const { return m_addFileProviders; }
    Ui_DataSourceExplorer& form() { return *m_ui; }
    // How many times the tree was repopulated (for the tests of the
    // coalescing of changes).
    int repopulationCount() const { return m_repopulations; }
    // The interactive placing that the configuration dialog asks for: the
    // tool (a child of the dock) and whether a placing runs now (from the
    // configuration dialog's result 4 to the tool's end).
    ModelPlacementTool* placementTool() const { return m_placementTool; }
    bool isPlacing() const { return m_placing; }
    // What the last background operation did.
    const OperationResult& lastOperationResult() const { return m_lastResult; }

    // The texts the tree and the details show.
    static QString maskPassword(const QString& connection);
    static ImportState importState(const api::DataImportConfig& config);
    static QString statusText(ImportState state);
    static bool filterAdmits(int filter, ImportState state);
    static QString sourceTypeText(const api::DataImportConfig& config);
    QString featureTypeText(const api::DataImportConfig& config) const;
    static QString nameText(const api::DataImportConfig& config);
    static QString dateText(const api::DataImportConfig& config);
    static QString coordSysText(const api::DataImportConfig& config);

signals:
    void featureClassesChanged(int classId);

public slots:
    void onConfigureDataSourcesAction();
    void onDocumentActivated(zyl::ZylDocument* document);
    void onDataSourceChanged(qint64 id, int change);
    void onGroupByIndexChanged(int index);
    void onShowStatusIndexChanged(int index);
    void onAddFileAction(QAction* action);
    void onAddDbDataSourceClicked();
    void onRefreshDataSourcesAction();
    void onRenameDataSourcesAction();
    void onSelectFeaturesAction();
    void onUnselectFeaturesAction();
    void onDeleteFeaturesAction();
    void onRemoveDataSourcesAction();
    void onBaseLayerManagementAction();
    void onReconnectAction();
    void onTreeSelectionChanged();
    void onItemDoubleClicked(QTreeWidgetItem* item);
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onContextMenuRequested(const QPoint& pos);
    void onShowHideDetailsClicked();
    void repopulateTree(bool renewHeaders);
    void repopulateTree();
    void onPlacingFinished(zyl::Tool* tool);
    void onPlacingCanceled();
    // "Configure Data Sources...": the user picks among all of the model's
    // data sources, which are then selected and configured as the selection.
    void onConfigurePickedDataSourcesAction();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QAction* makeAction(const char* name, const QString& text, const QString& toolTip, const QString& icon);
    void fillAddFileMenu();
    void updateDataSourceItem(QTreeWidgetItem* item);
    QTreeWidgetItem* groupItemFor(const api::DataImportConfig& config);
    void updateDetails(const QList<QTreeWidgetItem*>& items);
    // Runs an operation over the selection behind the progress window, then
    // emits the changed classes and regenerates their regions here.
    QString runInBackground(Operation operation, const QString& title);
    // Asks the question (Yes/No, No by default) and on Yes runs the operation
    // over the selection behind the progress title.
    void confirmAndRun(Operation operation, const QString& title, const QString& question, const QString& progress);
    void enableAction(const char* name, bool enabled);
    // A new configuration read from the model's record of the id; empty
    // when there is none (a failure is logged).
    ConfigPtr readConfig(int64_t id) const;
    // "Add File" and "Connect Database" work only on an open model; a
    // disabled one says so in its tooltip.
    void enableAdding();
    // Every data source item of the tree, group by group.
    QList<QTreeWidgetItem*> sourceItemsInTreeOrder() const;
    // Starts the placing of the configurations; false (and nothing changed)
    // when there is no view to place in or its tool stack refuses the tool.
    bool startPlacing(const std::vector<ConfigPtr>& configs);
    // Ends it: the tool off the stack, the window usable again, and (with
    // reopen) the configuration dialog open again.
    void endPlacing(bool reopen = true);

    QTimer m_refreshTimer;
    std::shared_ptr<Ui_DataSourceExplorer> m_ui;
    QMenu* m_dataSourceMenu = nullptr;
    QMenu* m_emptySpaceMenu = nullptr;
    QMenu* m_addFileMenu = nullptr;
    int m_groupBy = ByFeatureType;
    int m_statusFilter = ShowAll;
    bool m_detailsShown = true;
    QMap<QAction*, ProviderPtr> m_addFileProviders;
    MultiStringValue* m_details[6] = {};
    // Null again when the document goes (m_documentGone).
    ZylDocument* m_document = nullptr;
    QMetaObject::Connection m_documentGone;
    std::shared_ptr<ModelCity> m_model;
    QMap<QTreeWidgetItem*, ConfigPtr> m_itemMap;
    QString m_userDataSourceFolder;
    // While a background operation runs, the configurations it works on
    // belong to its thread: repopulation (which reads them) waits.
    bool m_operationRunning = false;
    int m_repopulations = 0;
    OperationResult m_lastResult;
    ModelPlacementTool* m_placementTool = nullptr;
    // The view the tool was pushed on, while a placing runs.
    QPointer<ZylView> m_placingView;
    // Another view becoming the active one (the document closed) ends the
    // placing without the dialog.
    QMetaObject::Connection m_placingViewChanged;
    // The widgets the exclusive view disabled, for a placing whose view is
    // gone (the window can no longer find them from its active view).
    QList<QPointer<QWidget>> m_disabledByPlacing;
    bool m_placing = false;
};

} // namespace zyl
