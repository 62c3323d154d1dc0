/*
 * Lists the data sources of the active document's model in a dock tree, grouped by feature or
 * source type and filtered by import state. m_itemMap ties each source item to its configuration,
 * and the lookups, the selection, the menus and the details all go through it. Changes announced
 * by the model update the map and start a short timer that rebuilds the tree once they settle; a
 * new grouping or filter rebuilds it at once. The selection decides which actions are enabled and
 * what the details show. While m_operationRunning is set, the timer's rebuild and the selection
 * handling hold back. Adding sources is passed on to functions registered in AppServices.
 */
#include "DataSourceExplorer.h"

#include "ui_DataSourceExplorer.h"

#include "ConnectionText.h"
#include "DataSourceAdder.h"

#include "CityDatabase.h"
#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "DataSourceConfigurationDlg.h"
#include "DataProviderRegistry.h"
#include "DbPool.h"
#include "Enumerators.h"
#include "IDataProvider.h"
#include "ImportService.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "SRSCoordSys.h"
#include "SchemaInfo.h"
#include "Tools/ModelPlacementTool.h"
#include "Widgets/MultiValueBase.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace zyl {

namespace {

// Fixes the translation context to the dock's, so free functions and members look their texts up
// in the same place.
QString ExplorerTr(const char* text)
{
    return QCoreApplication::translate("DataSourceExplorer", text);
}

const char* const kFolderIcon = ":/Icons/Common/folder.ico";
const char* const kSourceIcon = ":/Icons/Common/file_based_vexa_connected.ico";
const char* const kAddFilesIcon = ":/Icons/Common/AddFiles_32.png";

// Blocks an object's signals for a scope and restores the earlier state.
class SignalBlock {
public:
    // blockSignals returns the state before the call, and that is what the destructor puts back.
    // Blocks can therefore be nested: updateDataSourceItem blocks the tree again inside
    // repopulateTree, and the end of the inner block leaves the tree blocked for the outer one.
    explicit SignalBlock(QObject* object) : m_object(object), m_was(object->blockSignals(true)) {}
    ~SignalBlock() { m_object->blockSignals(m_was); }

private:
    QObject* m_object;
    bool m_was;
};

} // namespace

DataSourceExplorer::DataSourceTreeConfigItem::~DataSourceTreeConfigItem() = default;

// Sorting compares the shown text, except in the date column. An item outside a tree has no sort
// column to ask for and compares by column 0.
bool DataSourceExplorer::DataSourceTreeConfigItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* owner = treeWidget();
    const int column = owner ? owner->sortColumn() : 0;
    // A date's text begins with the weekday's name, so as plain text a Friday would come before
    // every Monday. The parse format must stay the one dateText writes. A source never imported
    // has an empty text, which parses to an invalid date and sorts before the real ones.
    if (column == 3) {
        const QDate mine = QDate::fromString(text(3), Qt::TextDate);
        const QDate theirs = QDate::fromString(other.text(3), Qt::TextDate);
        return mine < theirs;
    }
    return text(column) < other.text(column);
}

// --- Construction.

DataSourceExplorer::DataSourceExplorer(QWidget* parent)
    : QWidget(parent)
    , m_refreshTimer(this)
    , m_ui(std::make_shared<Ui_DataSourceExplorer>())
{
    if (ZylApplication* app = ZylApplication::Instance())
        m_userDataSourceFolder = app->GetUserDataSourcePath();
    m_ui->setupUi(this);

    // The combo boxes are filled before their signals are connected, so filling them triggers no
    // rebuild. Each entry carries its enum value as item data and the handlers read that rather
    // than the index, so entries can be reordered freely.
    m_ui->comboGroupBy->addItem(ExplorerTr("Feature Type"), int(ByFeatureType));
    m_ui->comboGroupBy->addItem(ExplorerTr("Source Type"), int(BySourceType));
    m_ui->comboShowStatus->addItem(ExplorerTr("All"), int(ShowAll));
    m_ui->comboShowStatus->addItem(ExplorerTr("Configured"), int(ShowConfigured));
    m_ui->comboShowStatus->addItem(ExplorerTr("Not Configured"), int(ShowNotConfigured));
    m_ui->comboShowStatus->addItem(ExplorerTr("Imported"), int(ShowImported));
    m_ui->comboShowStatus->addItem(ExplorerTr("Not Imported"), int(ShowNotImported));

    QTreeWidget* tree = m_ui->treeDataSources;
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setColumnCount(4);
    // Typing or clicking never opens an editor in the tree. Source items do carry the editable
    // flag, so a name can still be edited when code starts the editor.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->sortByColumn(0, Qt::AscendingOrder);

    // The order of the six fields is shared with the texts in updateDetails, which are matched to
    // them by index alone: name, description, source type, connection, coordinate system, date.
    // Change both together.
    ExtendedLineEdit* edits[6] = {m_ui->editName,       m_ui->editDescription,
                                  m_ui->editSourceType, m_ui->editConnectionString,
                                  m_ui->editCoordSys,   m_ui->editDateLoaded};
    for (int i = 0; i < 6; ++i)
        m_details[i] = new MultiStringValue(edits[i], this);

    // The object names given here are keys: enableAction and the tool tip in
    // onTreeSelectionChanged find the actions by them. A name changed in one place only makes the
    // lookup find nothing, and the action silently keeps its state.
    QAction* configure = makeAction("CONFIGURE", ExplorerTr("Configure..."), ExplorerTr("Configure data source"),
                                    QStringLiteral(":/Icons/Common/configureDataSource_32.png"));
    QAction* refresh = makeAction("REFRESH", ExplorerTr("Refresh..."), ExplorerTr("Refresh data source"),
                                  QStringLiteral(":/Icons/Common/refresh_32.png"));
    QAction* rename = makeAction("RENAME", ExplorerTr("Rename"), ExplorerTr("Rename data source"),
                                 QStringLiteral(":/Icons/Common/rename_32.png"));
    QAction* select =
        makeAction("SELECT_FEATURES", ExplorerTr("Select Features"), ExplorerTr("Select data source features"),
                   QStringLiteral(":/Icons/Common/select_features_32.png"));
    QAction* deleteFeatures =
        makeAction("DELETE_FEATURES", ExplorerTr("Delete Features"), ExplorerTr("Delete data source features"),
                   QStringLiteral(":/Icons/Common/delete_features_32.png"));
    QAction* remove = makeAction("REMOVE", ExplorerTr("Remove"), ExplorerTr("Remove data source"),
                                 QStringLiteral(":/Icons/Common/delete_32.png"));
    QAction* baseLayers = makeAction("BASE_LAYER_MANAGMENT", ExplorerTr("Base Layer Management..."),
                                     ExplorerTr("Manage base layer visibility"),
                                     QStringLiteral(":/Icons/Common/base_layers_config_32.png"));
    QAction* reconnect =
        makeAction("RECONNECT_ACTION", ExplorerTr("Reconnect..."), ExplorerTr("Manage paths of file data sources"),
                   QStringLiteral(":/Icons/Import/ConnectFeatures_32x32.png"));
    QAction* expandAll = makeAction("EXPAND_ALL", ExplorerTr("Expand All"), QString(),
                                    QStringLiteral(":/Icons/Common/expand_all_32.png"));
    QAction* collapseAll = makeAction("COLLAPSE_ALL", ExplorerTr("Collapse All"), QString(),
                                      QStringLiteral(":/Icons/Common/collapse_all_32.png"));
    QAction* configurePick = makeAction("CONFIGURE_DATA_SOURCES", ExplorerTr("Configure Data Sources..."),
                                        ExplorerTr("Choose data sources of the model and configure them"),
                                        QStringLiteral(":/Icons/Common/configureDataSource_32.png"));

    // A tool button takes over the enabled state, icon and tool tip of its default action, so
    // enabling or disabling the action is enough and the buttons need no handling of their own.
    m_ui->btnConfigureDs->setDefaultAction(configure);
    m_ui->btnRefreshDs->setDefaultAction(refresh);
    m_ui->btnSelectDsFeatures->setDefaultAction(select);
    m_ui->btnDeleteDsFeatures->setDefaultAction(deleteFeatures);
    m_ui->btnRemoveDs->setDefaultAction(remove);
    m_ui->btnBaseLayerManagement->setDefaultAction(baseLayers);
    m_ui->btnReconnect->setDefaultAction(reconnect);
    m_ui->btnExpandAll->setDefaultAction(expandAll);
    m_ui->btnCollapseAll->setDefaultAction(collapseAll);
    // The Delete key removes while the focus is anywhere in the dock.
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only once its action belongs to a widget; being a button's default action
    // or a menu entry would tie it to that widget, not to the dock as a whole.
    addAction(remove);

    connect(configure, &QAction::triggered, this, &DataSourceExplorer::onConfigureDataSourcesAction);
    connect(refresh, &QAction::triggered, this, &DataSourceExplorer::onRefreshDataSourcesAction);
    connect(rename, &QAction::triggered, this, &DataSourceExplorer::onRenameDataSourcesAction);
    connect(select, &QAction::triggered, this, &DataSourceExplorer::onSelectFeaturesAction);
    connect(deleteFeatures, &QAction::triggered, this, &DataSourceExplorer::onDeleteFeaturesAction);
    connect(remove, &QAction::triggered, this, &DataSourceExplorer::onRemoveDataSourcesAction);
    connect(baseLayers, &QAction::triggered, this, &DataSourceExplorer::onBaseLayerManagementAction);
    connect(reconnect, &QAction::triggered, this, &DataSourceExplorer::onReconnectAction);
    connect(expandAll, &QAction::triggered, tree, &QTreeWidget::expandAll);
    connect(collapseAll, &QAction::triggered, tree, &QTreeWidget::collapseAll);
    connect(configurePick, &QAction::triggered, this, &DataSourceExplorer::onConfigurePickedDataSourcesAction);

    // With this policy the tree opens no menu itself but emits customContextMenuRequested.
    // onContextMenuRequested then picks between the menu for sources and the shorter one for empty
    // space.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_dataSourceMenu = new QMenu(this);
    m_dataSourceMenu->addAction(configure);
    m_dataSourceMenu->addAction(configurePick);
    m_dataSourceMenu->addAction(refresh);
    m_dataSourceMenu->addAction(remove);
    m_dataSourceMenu->addAction(rename);
    m_dataSourceMenu->addAction(reconnect);
    m_dataSourceMenu->addSeparator();
    m_dataSourceMenu->addAction(deleteFeatures);
    m_dataSourceMenu->addAction(select);
    m_dataSourceMenu->addSeparator();
    m_dataSourceMenu->addAction(expandAll);
    m_dataSourceMenu->addAction(collapseAll);
    m_emptySpaceMenu = new QMenu(this);
    m_emptySpaceMenu->addAction(configurePick);
    m_emptySpaceMenu->addSeparator();
    m_emptySpaceMenu->addAction(expandAll);
    m_emptySpaceMenu->addAction(collapseAll);

    // Named, as its entries are, so that scripts reach them.
    m_addFileMenu = new QMenu(this);
    m_addFileMenu->setObjectName(QStringLiteral("AddFileMenu"));
    fillAddFileMenu();
    m_ui->btnAddFileDataSource->setMenu(m_addFileMenu);

    connect(m_ui->comboGroupBy, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DataSourceExplorer::onGroupByIndexChanged);
    connect(m_ui->comboShowStatus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DataSourceExplorer::onShowStatusIndexChanged);
    // The menu's own signal: an entry triggered from the button's popup, as
    // its default action or by a script reaches the slot once.
    connect(m_addFileMenu, &QMenu::triggered, this, &DataSourceExplorer::onAddFileAction);
    // Before a provider was chosen a plain click offers the list; afterwards
    // it repeats the last one (its action is the button's default).
    connect(m_ui->btnAddFileDataSource, &QToolButton::clicked, this, [this] {
        if (!m_ui->btnAddFileDataSource->defaultAction())
            m_ui->btnAddFileDataSource->showMenu();
    });
    connect(m_ui->btnAddDbDataSource, &QToolButton::clicked, this, &DataSourceExplorer::onAddDbDataSourceClicked);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &DataSourceExplorer::onTreeSelectionChanged);
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { onItemDoubleClicked(item); });
    connect(tree, &QTreeWidget::itemChanged, this, &DataSourceExplorer::onItemChanged);
    connect(tree, &QTreeWidget::customContextMenuRequested, this, &DataSourceExplorer::onContextMenuRequested);
    connect(m_ui->btnShowHideDetails, &QPushButton::clicked, this, &DataSourceExplorer::onShowHideDetailsClicked);

    // start() on a running timer begins the interval again, so a burst of changes ends in one
    // rebuild. Changes at 0, 300 and 600 ms lead to a single rebuild at 1100 ms.
    m_refreshTimer.setInterval(500);
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, qOverload<>(&DataSourceExplorer::repopulateTree));

    // The dock may be created after a document was activated, so the present one is taken over by
    // hand once the signal is connected.
    if (ZylApplication* app = ZylApplication::Instance()) {
        connect(app, &ZylApplication::DocumentActivated, this, &DataSourceExplorer::onDocumentActivated);
        onDocumentActivated(app->ActiveDocument());
    } else {
        repopulateTree(true);
        onTreeSelectionChanged();
    }

    // The interactive placing of the configuring (DataSourceConfiguring.cpp).
    // Its end is handled after the tool's own event handler has returned,
    // so that the tool is never popped, nor the dialog opened, from inside
    // the tool's handler of the view's event.
    m_placementTool = new ModelPlacementTool(this);
    connect(m_placementTool, &Tool::actionFinished, this, &DataSourceExplorer::onPlacingFinished, Qt::QueuedConnection);
    connect(m_placementTool, &Tool::actionCanceled, this, &DataSourceExplorer::onPlacingCanceled, Qt::QueuedConnection);
    // Needed although onDocumentActivated calls it too: with no active document that method
    // returns early, and without an application it is not called at all. The add buttons would
    // then not reflect that no model is open.
    enableAdding();
}

DataSourceExplorer::~DataSourceExplorer()
{
    // A placing still running ends with the dock: the tool stack forgets
    // the tool (a child, destroyed next) by itself, and the widgets the
    // placing disabled that are still there are enabled again. The main
    // window may be going too, so it is not asked.
    if (m_placing) {
        m_placing = false;
        disconnect(m_placingViewChanged);
        // The entries are QPointers and turn null when their widget is destroyed, hence the check
        // of each one.
        for (const QPointer<QWidget>& widget : m_disabledByPlacing)
            if (widget)
                widget->setEnabled(true);
    }
    // The bindings point into configurations that go with the item map.
    for (MultiStringValue* binding : m_details)
        binding->reset();
}

// Creates an action owned by the dock, findable by its object name. With an empty toolTip none is
// set and Qt derives one from the text, as for the expand and collapse actions.
QAction* DataSourceExplorer::makeAction(const char* name, const QString& text, const QString& toolTip,
                                        const QString& icon)
{
    auto* action = new QAction(QIcon(icon), text, this);
    action->setObjectName(QLatin1String(name));
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    action->setIconVisibleInMenu(true);
    return action;
}

void DataSourceExplorer::fillAddFileMenu()
{
    // The order of every Add File menu; the entry chosen last in any of
    // them is the button's plain click.
    for (const ProviderPtr& provider : DataSourceAdder::fileProvidersByName()) {
        const QString friendly = QString::fromWCharArray(provider->getFriendlyName());
        const QString name = QString::fromWCharArray(provider->getName());
        auto* action = new QAction(QIcon(QLatin1String(kAddFilesIcon)), friendly, m_addFileMenu);
        // Shown by the button once the entry is its default.
        action->setToolTip(ExplorerTr("Add file data source (%1)").arg(friendly));
        // Characters other than ASCII letters and digits become underscores, so the object name
        // has a predictable form. A provider named "My Format-2" gets "AddFile.My_Format_2". The
        // replacement works on a copy because replace() changes the string it is called on.
        action->setObjectName(
            QStringLiteral("AddFile.") +
            QString(name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")));
        m_addFileProviders.insert(action, provider);
        m_addFileMenu->addAction(action);
    }
    followLastFileProvider();
}

// Makes the entry of the provider used last the button's default, found by comparing provider
// names. When the remembered name matches no entry, the button stays as it is, and without a
// default action a plain click opens the menu.
void DataSourceExplorer::followLastFileProvider()
{
    const QString last = DataSourceAdder::lastFileProvider();
    for (auto it = m_addFileProviders.constBegin(); it != m_addFileProviders.constEnd(); ++it)
        if (it.value() && QString::fromWCharArray(it.value()->getName()) == last) {
            if (m_ui->btnAddFileDataSource->defaultAction() != it.key())
                m_ui->btnAddFileDataSource->setDefaultAction(it.key());
            return;
        }
}

// Shows how many sources were added and what has to happen before they are imported. A count of
// zero or less hides the note, which is how a change of document clears it. A non-empty waiting is
// the reason why some source cannot be imported yet, and it turns the advice from Refresh to
// Configure first.
void DataSourceExplorer::noteAdded(int count, const QString& waiting)
{
    QLabel* note = m_ui->labelAddedNote;
    if (count <= 0) {
        note->clear();
        note->hide();
        return;
    }
    if (waiting.isEmpty())
        note->setText(count == 1
                          ? ExplorerTr("1 data source added, not imported yet: Refresh imports it.")
                          : ExplorerTr("%1 data sources added, not imported yet: Refresh imports them.").arg(count));
    else
        note->setText(count == 1 ? ExplorerTr("1 data source added, not imported yet: Configure it first (%1), then "
                                              "Refresh imports it.")
                                       .arg(waiting)
                                 : ExplorerTr("%1 data sources added, not imported yet: Configure those not configured "
                                              "first (%2), then Refresh imports them.")
                                       .arg(count)
                                       .arg(waiting));
    note->show();
}

// Returns why a source cannot be imported yet, and an empty text when its configuration is
// complete. Callers use the empty text as "no problem", so an incomplete source must yield some
// text: a general one stands in when there is no core application or the import service gives no
// reason.
QString DataSourceExplorer::importProblem(const api::DataImportConfig& config)
{
    if (config.isComplete())
        return QString();
    api::CoreApplication* core = api::CoreApplication::Instance();
    const std::wstring problem = core ? core->getImportService().problem(config) : std::wstring();
    return problem.empty() ? ExplorerTr("it is not configured yet") : QString::fromStdWString(problem);
}

QTreeWidget* DataSourceExplorer::tree() const
{
    return m_ui->treeDataSources;
}

// --- Texts.

QString DataSourceExplorer::maskPassword(const QString& connection)
{
    return ConnectionText::MaskPasswords(connection);
}

// Having been imported is tested first and outweighs completeness: a source imported once stays
// Imported even if its configuration is no longer complete.
DataSourceExplorer::ImportState DataSourceExplorer::importState(const api::DataImportConfig& config)
{
    if (config.hasBeenImported())
        return Imported;
    if (config.isComplete())
        return Configured;
    return NotConfigured;
}

QString DataSourceExplorer::statusText(ImportState state)
{
    switch (state) {
    case Imported: return ExplorerTr("Imported");
    case Configured: return ExplorerTr("Configured");
    case NotConfigured: break;
    }
    return ExplorerTr("Not Configured");
}

// Configured here includes Imported, so the filters overlap. An imported source passes
// "Configured" and "Imported"; a configured one not yet imported passes "Configured" and "Not
// Imported"; an unconfigured one passes "Not Configured" and "Not Imported". A value without a
// case of its own, such as ShowAll, admits everything.
bool DataSourceExplorer::filterAdmits(int filter, ImportState state)
{
    switch (filter) {
    case ShowConfigured: return state == Imported || state == Configured;
    case ShowNotConfigured: return state == NotConfigured;
    case ShowImported: return state == Imported;
    case ShowNotImported: return state != Imported;
    default: return true;
    }
}

// The type name is translated in the context "DataImportConfig", not in the dock's, so ExplorerTr
// would not find it.
QString DataSourceExplorer::sourceTypeText(const api::DataImportConfig& config)
{
    return QCoreApplication::translate("DataImportConfig", config.sourceTypeName());
}

// Gives the target class's display name from the schema of the configuration's own database, or of
// the model's when it has none. Without either database the raw class name is shown. The text also
// serves as the group's key, so sources without a class share one group.
QString DataSourceExplorer::featureTypeText(const api::DataImportConfig& config) const
{
    if (config.m_targetClassName.empty())
        return ExplorerTr("<No Feature Type>");
    const Database* db = config.db();
    if (!db && m_model)
        db = m_model->Db().get();
    if (!db)
        return QString::fromStdWString(config.m_targetClassName);
    return QString::fromStdWString(db->GetSchemaInfo().displayName(config.m_targetClassName));
}

// A source without a name is shown by its connection string, with passwords masked because the
// text appears openly in the tree.
QString DataSourceExplorer::nameText(const api::DataImportConfig& config)
{
    if (!config.m_name.empty())
        return QString::fromStdWString(config.m_name);
    return maskPassword(QString::fromStdWString(config.m_connectionString));
}

// Turns the stored ISO date and time into the date alone. A missing or unreadable date gives an
// empty text. The TextDate format must match what the items' operator< parses, or the date column
// no longer sorts by time.
QString DataSourceExplorer::dateText(const api::DataImportConfig& config)
{
    const wchar_t* date = config.getDateOfImport();
    if (!date || !*date)
        return QString();
    const QDateTime when = QDateTime::fromString(QString::fromWCharArray(date), Qt::ISODate);
    return when.date().toString(Qt::TextDate);
}

QString DataSourceExplorer::coordSysText(const api::DataImportConfig& config)
{
    const std::shared_ptr<SRSCoordSys>& system = config.srcCS();
    if (!system)
        return ExplorerTr("N/A");
    return QString::fromStdWString(system->GetCode()) + QStringLiteral(" (") +
           QString::fromStdWString(system->GetDescription()) + QLatin1Char(')');
}

// --- Lookup.

DataSourceExplorer::ConfigPtr DataSourceExplorer::configOf(QTreeWidgetItem* item) const
{
    // A group item, or an item already taken out of the map, gives a null pointer.
    return m_itemMap.value(item);
}

// Searches all entries, since the map is keyed by item and not by id. Null means not listed, which
// callers use to avoid listing a source twice.
DataSourceExplorer::ConfigPtr DataSourceExplorer::findConfig(int64_t id) const
{
    for (auto it = m_itemMap.constBegin(); it != m_itemMap.constEnd(); ++it)
        if (it.value() && it.value()->id() == id)
            return it.value();
    return ConfigPtr();
}

QTreeWidgetItem* DataSourceExplorer::findItem(int64_t id) const
{
    for (auto it = m_itemMap.constBegin(); it != m_itemMap.constEnd(); ++it)
        if (it.value() && it.value()->id() == id)
            return it.key();
    return nullptr;
}

// Resolves the selection to source items: a selected group stands for the sources in it, and each
// source is returned once. Selecting a group of three sources together with one of the three gives
// three items, not four.
QList<QTreeWidgetItem*> DataSourceExplorer::selectedDataSourceItems() const
{
    QList<QTreeWidgetItem*> items;
    QSet<QTreeWidgetItem*> seen;
    const auto take = [&](QTreeWidgetItem* item) {
        if (!seen.contains(item)) {
            seen.insert(item);
            items << item;
        }
    };
    for (QTreeWidgetItem* item : m_ui->treeDataSources->selectedItems()) {
        if (item->type() == SourceItemType) {
            if (m_itemMap.contains(item))
                take(item);
        } else if (item->type() == GroupItemType) {
            // Groups hold sources directly and are never nested, so one level of children is
            // enough.
            for (int i = 0; i < item->childCount(); ++i)
                if (m_itemMap.contains(item->child(i)))
                    take(item->child(i));
        }
    }
    return items;
}

DataSourceExplorer::ConfigList DataSourceExplorer::selectedConfigs() const
{
    ConfigList configs;
    for (QTreeWidgetItem* item : selectedDataSourceItems())
        if (const ConfigPtr config = m_itemMap.value(item))
            configs << config;
    // In the order the sources were added, as plenvia-city imports them in
    // the order given: the selection's own order follows the items' places
    // in memory, and the result of a run may depend on what ran before (an
    // image is clipped to the model's extent as it is then).
    std::stable_sort(configs.begin(), configs.end(), [](const ConfigPtr& a, const ConfigPtr& b) {
        // A source without a positive id has not got its place in the order yet and sorts last;
        // the stable sort keeps several such sources in their selection order. Ids 7, 0, 3 come
        // out as 3, 7, 0.
        const auto order = [](const ConfigPtr& c) {
            return c->m_id > 0 ? c->m_id : std::numeric_limits<int64_t>::max();
        };
        return order(a) < order(b);
    });
    return configs;
}

// --- Documents and changes.

void DataSourceExplorer::onDocumentActivated(ZylDocument* document)
{
    // The active document again needs no work. A null document is let through while m_model is
    // still set: if the document was destroyed, m_document is null already, and this call is what
    // drops the old model and its list.
    if (document == m_document && (document || !m_model))
        return;
    if (m_model)
        disconnect(m_model.get(), &ModelCity::DataSourceChanged, this, &DataSourceExplorer::onDataSourceChanged);
    // The forwarding to the old document goes too: otherwise coming back
    // to it would forward every change twice.
    if (m_document)
        disconnect(this, &DataSourceExplorer::featureClassesChanged, m_document, &ZylDocument::FeaturesChanged);
    disconnect(m_documentGone);
    m_document = document;
    noteAdded(0);
    if (document)
        m_documentGone = connect(document, &QObject::destroyed, this, [this] { m_document = nullptr; });
    // The order matters: the bindings are released before the map lets go of the configurations,
    // and the map is emptied before the tree deletes the items that are its keys.
    for (MultiStringValue* binding : m_details)
        binding->reset();
    m_itemMap.clear();
    m_ui->treeDataSources->clear();

    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (document) {
        m_model = document->City();
        if (m_model) {
            std::vector<ConfigPtr> configs;
            EnumerateIntoPushBackContainer<ConfigPtr, std::vector<ConfigPtr>> sink(configs);
            // A failure while reading must not leave this method, or the wait cursor set above
            // would stay. Configurations that reached the vector before the failure are still
            // listed.
            try {
                m_model->getDataImportConfigs(sink);
            } catch (const std::exception& e) {
                ZYL_LOG_ERROR(L"The data sources of the model could not be read: " << e.what());
            }
            for (const ConfigPtr& config : configs)
                addDataSourceItem(config);
            connect(m_model.get(), &ModelCity::DataSourceChanged, this, &DataSourceExplorer::onDataSourceChanged,
                    Qt::UniqueConnection);
        }
        connect(this, &DataSourceExplorer::featureClassesChanged, document, &ZylDocument::FeaturesChanged,
                Qt::UniqueConnection);
    } else {
        m_model.reset();
    }
    repopulateTree(true);
    onTreeSelectionChanged();
    enableAdding();
    QApplication::restoreOverrideCursor();
}

// Applies one change announced by the model to the map, leaving texts, groups and order to the
// timer's rebuild. An added source that is already listed is ignored, because selectDataSources
// may have listed it before its announcement came.
void DataSourceExplorer::onDataSourceChanged(qint64 id, int change)
{
    switch (change) {
    case api::CoreCityModel::DataSourceAdded: {
        if (findConfig(id) || !m_model)
            return;
        const ConfigPtr config = readConfig(id);
        if (!config)
            return;
        addDataSourceItem(config);
        m_refreshTimer.start();
        return;
    }
    case api::CoreCityModel::DataSourceRemoved:
    case api::CoreCityModel::DataSourceChanged: {
        QTreeWidgetItem* item = findItem(id);
        if (!item)
            return;
        // A changed source is read again and the new configuration takes the place of the old one
        // under the same item, so the item keeps its selection. If it cannot be read, it is
        // treated like a removed one.
        const ConfigPtr config = change == api::CoreCityModel::DataSourceChanged ? readConfig(id) : nullptr;
        if (config) {
            m_itemMap[item] = config;
        } else {
            // The map entry goes before the item, so a handler called during the removal does not
            // find a source that is about to be deleted. removeChild only detaches the item, hence
            // the delete.
            m_itemMap.remove(item);
            if (QTreeWidgetItem* parent = item->parent()) {
                parent->removeChild(item);
                delete item;
            }
        }
        m_refreshTimer.start();
        return;
    }
    default: ZYL_LOG_ERROR(L"DataSourceExplorer::onDataSourceChanged(): Invalid change type."); return;
    }
}

// Reads one configuration from the model and turns a failure into a log entry and null. Callers
// take null as "not there": an added source is not listed, a changed one leaves the list.
DataSourceExplorer::ConfigPtr DataSourceExplorer::readConfig(int64_t id) const
{
    if (!m_model)
        return nullptr;
    try {
        return m_model->getDataImportConfig(id);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The data source " << id << L" could not be read: " << e.what());
    }
    return nullptr;
}

// Lists a configuration as a bare top-level item without text or group; the next repopulateTree
// fills it in and moves it. The caller therefore has to rebuild or start the timer afterwards, and
// has to make sure the source is not listed yet. Null is refused, which keeps null configurations
// out of the map.
void DataSourceExplorer::addDataSourceItem(const ConfigPtr& config)
{
    if (!config)
        return;
    SignalBlock block(m_ui->treeDataSources);
    auto* item = new DataSourceTreeConfigItem();
    m_ui->treeDataSources->addTopLevelItem(item);
    for (int column = 1; column <= 3; ++column)
        item->setTextAlignment(column, Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    // From here on the item counts as a data source: selection, menus and rebuilds consider only
    // items found in this map.
    m_itemMap.insert(item, config);
}

// --- The tree.

void DataSourceExplorer::onGroupByIndexChanged(int index)
{
    m_groupBy = m_ui->comboGroupBy->itemData(index).toInt();
    repopulateTree(true);
}

void DataSourceExplorer::onShowStatusIndexChanged(int index)
{
    m_statusFilter = m_ui->comboShowStatus->itemData(index).toInt();
    repopulateTree(true);
}

// The timer's slot. While an operation runs it only starts the timer again, so the rebuild is
// tried every 500 ms until the operation has ended.
void DataSourceExplorer::repopulateTree()
{
    if (m_operationRunning) {
        // The configurations belong to the running operation; try later.
        m_refreshTimer.start();
        return;
    }
    repopulateTree(false);
}

// Rebuilds the tree in place: every source item gets fresh texts, is taken from its parent and put
// under the group that fits it now, then groups left empty are deleted. Items are moved, not
// recreated, so pointers to source items stay valid. renewHeaders is needed when the grouping
// changes, as the second column's meaning changes with it.
void DataSourceExplorer::repopulateTree(bool renewHeaders)
{
    QTreeWidget* tree = m_ui->treeDataSources;
    ++m_repopulations;
    if (renewHeaders)
        tree->setHeaderLabels({ExplorerTr("Name"),
                               m_groupBy == BySourceType ? ExplorerTr("Feature Type") : ExplorerTr("Source Type"),
                               ExplorerTr("Status"), ExplorerTr("Date Loaded")});
    // Sorting while items move would reorder under our hands.
    const bool sorting = tree->isSortingEnabled();
    tree->setSortingEnabled(false);
    // Taking an item out of the tree drops its selection, so the selected items are remembered
    // here and selected again after their move. Groups in this list may be deleted below; from
    // then on their pointers are only compared, never followed.
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    {
        SignalBlock block(tree);
        for (auto it = m_itemMap.constBegin(); it != m_itemMap.constEnd(); ++it) {
            QTreeWidgetItem* item = it.key();
            // Never null: addDataSourceItem refuses null and onDataSourceChanged replaces an entry
            // only by a configuration it could read.
            const ConfigPtr& config = it.value();
            updateDataSourceItem(item);
            QTreeWidgetItem* former = item->parent();
            if (former)
                former->removeChild(item);
            else
                tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
            // A group that has just lost its only item is still in the tree, because empty groups
            // go only after the loop. It is therefore found again here instead of being replaced
            // by a new one.
            QTreeWidgetItem* group = groupItemFor(*config);
            group->addChild(item);
            // A group is opened only when an item arrives from elsewhere. Sources that stay in
            // their group do not open it, so a group the user folded is left alone by a plain
            // refresh.
            if (group != former)
                group->setExpanded(true);
            item->setHidden(!filterAdmits(m_statusFilter, importState(*config)));
            item->setSelected(selected.contains(item));
        }
        // Empty groups are collected first and removed afterwards, since taking one out during the
        // loop would shift the indices of those behind it.
        QList<QTreeWidgetItem*> childless;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            if (top->childCount() == 0) {
                childless << top;
                continue;
            }
            // A group is hidden when the status filter hides every source in it, and shown again
            // as soon as one is admitted.
            bool allHidden = true;
            for (int j = 0; j < top->childCount() && allHidden; ++j)
                allHidden = top->child(j)->isHidden();
            top->setHidden(allHidden);
        }
        for (QTreeWidgetItem* top : childless) {
            tree->takeTopLevelItem(tree->indexOfTopLevelItem(top));
            delete top;
        }
    }
    tree->setSortingEnabled(sorting);
    for (int column = 0; column < 4; ++column)
        tree->resizeColumnToContents(column);
    // The selection may have lost items (emptied groups, removed sources).
    if (tree->selectedItems() != selected)
        onTreeSelectionChanged();
}

// Writes the four columns from the configuration. Signals are blocked because onItemChanged would
// otherwise take a new text in column 0 for a rename by the user and save it.
void DataSourceExplorer::updateDataSourceItem(QTreeWidgetItem* item)
{
    const ConfigPtr config = m_itemMap.value(item);
    if (!config)
        return;
    SignalBlock block(m_ui->treeDataSources);
    item->setText(0, nameText(*config));
    // The second column shows the type that is not used for grouping: grouped by source type it
    // shows the feature type, and the other way round. The group's own text already tells the
    // first.
    item->setText(1, m_groupBy == BySourceType ? featureTypeText(*config) : sourceTypeText(*config));
    item->setText(2, statusText(importState(*config)));
    item->setText(3, dateText(*config));
    item->setIcon(0, QIcon(QLatin1String(kSourceIcon)));
}

// Finds the top-level group with the wanted text or creates it. The text is the only key, so two
// classes with the same display name share a group. The type check keeps a source not yet grouped,
// which is also top-level, from being taken for a group.
QTreeWidgetItem* DataSourceExplorer::groupItemFor(const api::DataImportConfig& config)
{
    QTreeWidget* tree = m_ui->treeDataSources;
    const QString text = m_groupBy == BySourceType ? sourceTypeText(config) : featureTypeText(config);
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !group; ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (top->type() == GroupItemType && top->text(0) == text)
            group = top;
    }
    if (!group) {
        group = new QTreeWidgetItem(GroupItemType);
        group->setText(0, text);
        group->setIcon(0, QIcon(QLatin1String(kFolderIcon)));
        tree->addTopLevelItem(group);
    }
    // Unlike source items, groups are not editable, because their text is derived and has no
    // configuration behind it.
    group->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    group->setHidden(false);
    return group;
}

// Makes the given sources the selected ones and deselects the other sources. Ids the model cannot
// supply are skipped.
void DataSourceExplorer::selectDataSources(const std::set<int64_t>& ids)
{
    // Data sources stored on another thread just now (a background add)
    // may not have been announced here yet: they are listed at once, and
    // their announcement finds them listed.
    bool listed = false;
    for (int64_t id : ids) {
        if (findConfig(id) || !m_model)
            continue;
        if (const ConfigPtr config = readConfig(id)) {
            addDataSourceItem(config);
            listed = true;
        }
    }
    if (listed)
        m_refreshTimer.start();
    // A pending rebuild is done now instead of later, so that sources just listed have their texts
    // and groups before they are selected.
    if (m_refreshTimer.isActive()) {
        m_refreshTimer.stop();
        repopulateTree(false);
    }
    {
        // With signals blocked, selecting many sources does not run the selection handling for
        // each of them; the one call below covers the final state.
        SignalBlock block(m_ui->treeDataSources);
        for (auto it = m_itemMap.constBegin(); it != m_itemMap.constEnd(); ++it)
            it.key()->setSelected(it.value() && ids.count(it.value()->id()) > 0);
    }
    onTreeSelectionChanged();
}

// --- Selection, actions, details.

void DataSourceExplorer::enableAction(const char* name, bool enabled)
{
    if (QAction* action = findChild<QAction*>(QLatin1String(name)))
        action->setEnabled(enabled);
}

void DataSourceExplorer::onTreeSelectionChanged()
{
    // The configurations of a running operation are its thread's; the
    // operation runs this again when it ends.
    if (m_operationRunning)
        return;
    const QList<QTreeWidgetItem*> items = selectedDataSourceItems();
    // Both start as false for an empty selection, so with nothing selected the actions that depend
    // on them are disabled.
    bool allComplete = !items.isEmpty(), allFiles = !items.isEmpty();
    QString waiting;
    for (QTreeWidgetItem* item : items) {
        const ConfigPtr config = m_itemMap.value(item);
        // Only the first incomplete source gives the reason, because allComplete turns false right
        // after it. With one complete source followed by two incomplete ones, the tool tip tells
        // what the second one lacks. The reason must be fetched before allComplete is updated.
        if (allComplete && !config->isComplete())
            waiting = importProblem(*config);
        allComplete = allComplete && config->isComplete();
        allFiles = allFiles && config->isFileBased();
    }
    // A source that cannot be imported yet says why on the disabled entries.
    const QString refreshTip = ExplorerTr("Refresh data source");
    if (QAction* refresh = findChild<QAction*>(QStringLiteral("REFRESH")))
        refresh->setToolTip(waiting.isEmpty() ? refreshTip : refreshTip + QStringLiteral(": ") + waiting);
    enableAction("CONFIGURE", !items.isEmpty());
    enableAction("REMOVE", !items.isEmpty());
    enableAction("RENAME", items.size() == 1);
    enableAction("REFRESH", allComplete);
    enableAction("DELETE_FEATURES", allComplete);
    enableAction("SELECT_FEATURES", allComplete);
    enableAction("RECONNECT_ACTION", allFiles);
    enableAction("CONFIGURE_DATA_SOURCES", !m_itemMap.isEmpty());
    updateDetails(items);
}

// Offers the texts of every selected source to the six bindings, one value per source and field.
// They are reset first so that values of the former selection do not mix with the new ones.
void DataSourceExplorer::updateDetails(const QList<QTreeWidgetItem*>& items)
{
    for (MultiStringValue* binding : m_details)
        binding->reset();
    for (QTreeWidgetItem* item : items) {
        const ConfigPtr config = m_itemMap.value(item);
        if (!config)
            continue;
        // In the order of the edits in the constructor. The connection string is masked before it
        // reaches a field, as in the tree.
        const std::wstring texts[6] = {config->m_name,
                                       config->m_description,
                                       sourceTypeText(*config).toStdWString(),
                                       maskPassword(QString::fromStdWString(config->m_connectionString)).toStdWString(),
                                       coordSysText(*config).toStdWString(),
                                       dateText(*config).toStdWString()};
        for (int i = 0; i < 6; ++i)
            m_details[i]->setReadOnly(texts[i].c_str());
    }
}

// The position is relative to the tree's viewport, so it is mapped from there. A click on a group
// also opens the menu for sources, provided that the selection holds at least one source.
void DataSourceExplorer::onContextMenuRequested(const QPoint& pos)
{
    QTreeWidget* tree = m_ui->treeDataSources;
    if (!tree->itemAt(pos)) {
        m_emptySpaceMenu->popup(tree->viewport()->mapToGlobal(pos));
        return;
    }
    if (!selectedDataSourceItems().isEmpty())
        m_dataSourceMenu->popup(tree->viewport()->mapToGlobal(pos));
}

void DataSourceExplorer::onItemDoubleClicked(QTreeWidgetItem* item)
{
    // Groups are not in the map, so double-clicking one configures nothing.
    if (!item || !m_itemMap.contains(item))
        return;
    // Configuring works on the selection, so the selection is first reduced to the clicked source;
    // otherwise others selected with it would be configured too.
    m_ui->treeDataSources->clearSelection();
    item->setSelected(true);
    onConfigureDataSourcesAction();
}

// Stores a name the user edited in the tree. Texts set by the dock itself do not arrive here,
// because it writes them with the tree's signals blocked.
void DataSourceExplorer::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0 || !item || item->type() != SourceItemType)
        return;
    const ConfigPtr config = m_itemMap.value(item);
    if (!config)
        return;
    const std::wstring name = item->text(0).toStdWString();
    // An edit that ends with the same name causes no save.
    if (name == config->m_name)
        return;
    config->m_name = name;
    try {
        config->save();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"The data source " << config->id() << L" could not be renamed: " << e.what());
    }
}

void DataSourceExplorer::onShowHideDetailsClicked()
{
    // The state is kept in its own flag, since the group's visibility is also false whenever the
    // dock itself is hidden. The button's text names what the next click does.
    if (m_detailsShown) {
        m_ui->groupDataSourceDetails->hide();
        m_ui->btnShowHideDetails->setText(ExplorerTr("Show Details"));
    } else {
        m_ui->groupDataSourceDetails->show();
        m_ui->btnShowHideDetails->setText(ExplorerTr("Hide Details"));
    }
    m_detailsShown = !m_detailsShown;
}

// Gives back the pooled connections not in use whenever the dock is hidden. Qt also sends this
// event when the window is minimized, so it does not mean that the dock is being closed.
void DataSourceExplorer::hideEvent(QHideEvent* event)
{
    vexa::DbPool::CloseAllFreeConnections();
    QWidget::hideEvent(event);
}

// --- The operations other parts of the program supply.

void DataSourceExplorer::onAddFileAction(QAction* action)
{
    if (!action || !m_addFileProviders.contains(action))
        return;
    // Also when the file dialog is cancelled: a plain click repeats it,
    // here and in the File menu.
    if (m_ui->btnAddFileDataSource->defaultAction() != action)
        m_ui->btnAddFileDataSource->setDefaultAction(action);
    DataSourceAdder::setLastFileProvider(QString::fromWCharArray(m_addFileProviders.value(action)->getName()));
    if (const Hooks::AddFile::Function addFile = AppServices::Get<Hooks::AddFile>())
        addFile(*this, action, m_addFileProviders.value(action));
}

// Brings the add buttons and menu entries in line with whether a model is open. It has to run
// after m_model changes.
void DataSourceExplorer::enableAdding()
{
    const bool open = m_model != nullptr;
    // A disabled entry says why; an enabled one what it does. The button
    // follows its default entry once one was chosen.
    const QString closed = ExplorerTr("Open a model to add data sources to it");
    for (auto it = m_addFileProviders.constBegin(); it != m_addFileProviders.constEnd(); ++it) {
        // Two things can disable an entry, and the missing model is named first: with no model
        // open the tip asks to open one, even if the provider is unavailable as well. The
        // provider's own reason appears once a model is open.
        const QString unavailable = it.value() ? QString::fromStdWString(it.value()->unavailableReason()) : QString();
        it.key()->setToolTip(!open                    ? closed
                             : !unavailable.isEmpty() ? unavailable
                                                      : ExplorerTr("Add file data source (%1)").arg(it.key()->text()));
        it.key()->setEnabled(open && unavailable.isEmpty());
    }
    // Done after the loop, because a change of the default entry also changes the button. With a
    // model open the button stays enabled even if its default entry is unavailable, so the other
    // providers in its menu can be reached.
    m_ui->btnAddFileDataSource->setEnabled(open);
    if (!m_ui->btnAddFileDataSource->defaultAction())
        m_ui->btnAddFileDataSource->setToolTip(open ? ExplorerTr("Add file data source") : closed);
    m_ui->btnAddDbDataSource->setEnabled(open);
    m_ui->btnAddDbDataSource->setToolTip(open ? ExplorerTr("Add database data source") : closed);
}

// Lets the user pick among all listed sources and configures the chosen ones by way of the
// selection. It does nothing while a placing runs, as the configurations are being edited then. A
// cancelled list comes back empty and leaves the selection untouched.
void DataSourceExplorer::onConfigurePickedDataSourcesAction()
{
    if (m_placing || !m_model)
        return;
    DataSourceConfigurationDlg::ConfigList all;
    for (QTreeWidgetItem* item : sourceItemsInTreeOrder())
        if (const ConfigPtr config = m_itemMap.value(item))
            all.push_back(config);
    if (all.empty())
        return;
    const DataSourceConfigurationDlg::ConfigList chosen = DataSourceConfigurationDlg::PickDataSources(all, this);
    if (chosen.empty())
        return;
    std::set<int64_t> ids;
    for (const ConfigPtr& config : chosen)
        ids.insert(config->id());
    // The dock's own configuring over the chosen ones: logins, placing,
    // storing and refreshing as for its selection.
    selectDataSources(ids);
    onConfigureDataSourcesAction();
}

// Walks the tree from the top so that the picking list shows the sources in the order the user
// sees in the dock; the map's order has nothing to do with it.
QList<QTreeWidgetItem*> DataSourceExplorer::sourceItemsInTreeOrder() const
{
    QList<QTreeWidgetItem*> items;
    QTreeWidget* tree = m_ui->treeDataSources;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        // A source added a moment ago is still top-level until the timer's rebuild gives it a
        // group, so top-level items are checked as well.
        if (m_itemMap.contains(top))
            items << top;
        for (int j = 0; j < top->childCount(); ++j)
            if (m_itemMap.contains(top->child(j)))
                items << top->child(j);
    }
    return items;
}

// The dock does not connect to databases itself: without a registered function the click has no
// effect.
void DataSourceExplorer::onAddDbDataSourceClicked()
{
    if (const Hooks::ConnectDatabase::Function connectDatabase = AppServices::Get<Hooks::ConnectDatabase>())
        connectDatabase(*this);
}

} // namespace zyl
