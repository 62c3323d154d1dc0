/*
 * Runs the theming panel: it puts a sorted filter proxy between the bound ThemingModel and the
 * tree and turns button clicks into calls on that model. Selections arrive as proxy indexes and go
 * through p2m before items are read; results go back through m2p to be selected or scrolled to.
 * The model's signals then refresh the buttons and the class filter. The theme actions return
 * early until setThemingModel has bound a model, and setModelExplorerModel collects the classes
 * that decide whether a new theme can be made.
 */
#include "Widgets/Theming/ThemingWidget.h"
#include "Utils/DialogRunner.h"

#include "Model/ModelCity.h"
#include "Utils/FileExtensionRegistry.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/Theming/NewThemeDlg.h"
#include "Widgets/Theming/ThemingFilterProxy.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Theming/ThemingModelItem.h"
#include "Widgets/Theming/ThemingTreeView.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include "CityDatabase.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "File.h"
#include "Log.h"
#include "SchemaInfo.h"
#include "Table.h"
#include "TableDef.h"
#include "ThemingCache.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "VexaCatch.h"

#include "ui_ThemingWidget.h"

#include <QAction>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>

namespace zyl {

namespace {

using ThemeIds = QList<qulonglong>;

// Registers the id list under its spelled-out name when the library is loaded, so that Qt can find
// the type by that name. The constructor mentions the constant so that it counts as used.
const int themeIdsType = qRegisterMetaType<ThemeIds>("QList<qulonglong>");

} // namespace

ThemingWidget::ThemingWidget(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , m_ui(std::make_shared<Ui::ThemingWidget>())
{
    (void)themeIdsType;
    m_ui->setupUi(this);
    m_treeView = new ThemingTreeView(this);
    m_treeView->setObjectName(QStringLiteral("themingTreeView"));
    // The form holds a placeholder where the tree belongs. Its position must be read before it is
    // removed, so that the real tree can take the same place in the layout.
    const int at = m_ui->verticalLayout_2->indexOf(m_ui->themingtree);
    m_ui->verticalLayout_2->removeWidget(m_ui->themingtree);
    delete m_ui->themingtree;
    // The form object outlives the deleted placeholder, so its pointer must not be left dangling.
    m_ui->themingtree = nullptr;
    m_ui->verticalLayout_2->insertWidget(at, m_treeView, 10);

    connect(m_ui->bttNewTheme, &QToolButton::clicked, this, &ThemingWidget::addNewTheme);
    connect(m_ui->bttEditTheme, &QToolButton::clicked, this, &ThemingWidget::editTheme);
    connect(m_ui->bttDuplicate, &QToolButton::clicked, this, &ThemingWidget::duplicateTheme);
    connect(m_ui->bttUpdateSelected, &QToolButton::clicked, this, &ThemingWidget::updateSelected);
    connect(m_ui->bttUp, &QToolButton::clicked, this, &ThemingWidget::incPriority);
    connect(m_ui->bttDown, &QToolButton::clicked, this, &ThemingWidget::decPriority);
    connect(m_ui->bttExpandAll, &QToolButton::clicked, this, &ThemingWidget::expandAll);
    connect(m_ui->bttCollapseAll, &QToolButton::clicked, this, &ThemingWidget::collapseAll);
    connect(m_ui->bttImport, &QToolButton::clicked, this, &ThemingWidget::importThemes);
    connect(m_ui->bttExport, &QToolButton::clicked, this, &ThemingWidget::exportThemes);
    connect(m_ui->bttUpdateAll, &QToolButton::clicked, this, &ThemingWidget::updateAll);
    connect(m_ui->comboBoxView, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ThemingWidget::featureClassFilterChanged);
    connect(m_ui->checkBoxViewActiveOnly, &QCheckBox::stateChanged, this, &ThemingWidget::showEnabledOnly);
    connect(m_treeView, &ThemingTreeView::selectionHasChanged, this, &ThemingWidget::onTreeViewSelectionChanged);
    // The tree's "Configure..." edits the theme it was offered on.
    connect(m_treeView, &ThemingTreeView::editSelectedTheme, this, &ThemingWidget::editTheme);

    m_deleteAction = new QAction(this);
    m_deleteAction->setObjectName(QStringLiteral("actionDeleteTheme"));
    m_deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // The Delete key works only while the focus is in this panel or one of its children, so it
    // does not take the key from other parts of the window.
    m_deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_deleteAction);
    connect(m_deleteAction, &QAction::triggered, this, &ThemingWidget::deleteTheme);
    // Button and key share the action and so one path. Only the button is greyed out without a
    // selection, the action stays enabled, which is why deleteTheme checks the selection itself.
    connect(m_ui->bttDelete, &QToolButton::clicked, m_deleteAction, &QAction::trigger);
    m_ui->bttExport->setEnabled(false);

    // Adds up the width the lower row needs with the button style set in the form. This has to
    // happen before the first fitLowerRow(), which may switch the buttons to icons only and so
    // shrink their size hints.
    const QHBoxLayout* row = m_ui->horizontalLayout_3;
    int margins = row->contentsMargins().left() + row->contentsMargins().right();
    for (int i = 0; i < row->count(); ++i) {
        if (QWidget* button = row->itemAt(i)->widget())
            m_lowerRowWidth += button->sizeHint().width();
        // Spacing lies between items, so the first adds none: 5 items with a spacing of 6 add 24.
        // An item that is no widget adds its spacing but no width of its own.
        if (i > 0)
            margins += row->spacing();
    }
    m_lowerRowWidth += margins + layout()->contentsMargins().left() + layout()->contentsMargins().right();
    fitLowerRow();
}

void ThemingWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitLowerRow();
}

void ThemingWidget::fitLowerRow()
{
    // A width exactly equal to the needed one still shows the text.
    const Qt::ToolButtonStyle style = width() >= m_lowerRowWidth ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    for (QToolButton* button :
         {m_ui->bttExpandAll, m_ui->bttCollapseAll, m_ui->bttImport, m_ui->bttExport, m_ui->bttUpdateAll})
        if (button->toolButtonStyle() != style)
            button->setToolButtonStyle(style);
}

ThemingWidget::~ThemingWidget() = default;

// Drops the binding to the model and document bound before.
void ThemingWidget::unbind()
{
    // Cuts every connection from the old model to this panel; without this, binding the same model
    // again would make each slot run twice per signal.
    if (m_model)
        disconnect(m_model.data(), nullptr, this, nullptr);
    if (m_document)
        disconnect(m_document.data(), nullptr, this, nullptr);
    m_document = nullptr;
    // The order matters: m_proxy is cleared first so that slots running meanwhile find no proxy,
    // then the tree lets go of the model, and only then is the proxy deleted.
    ThemingFilterProxy* old = m_proxy;
    m_proxy = nullptr;
    m_treeView->setModel(nullptr);
    delete old;
}

void ThemingWidget::setThemingModel(ThemingModel* model)
{
    // Each call binds from scratch, even for the model already bound. Null leaves the panel
    // unbound, with an empty tree.
    unbind();
    m_model = model;
    if (model) {
        m_proxy = new ThemingFilterProxy(m_treeView);
        m_proxy->setSourceModel(model);
        m_proxy->sort(0, Qt::AscendingOrder);
        m_treeView->setModel(m_proxy);
        // These connections are made after setSourceModel on purpose: Qt calls slots in the order
        // they were connected, so the proxy has already taken in a change when the slots here map
        // rows with m2p.
        connect(model, &QAbstractItemModel::dataChanged, this, &ThemingWidget::onDataChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ThemingWidget::onRowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ThemingWidget::onRowsRemoved);
        connect(model, &QAbstractItemModel::modelReset, this, &ThemingWidget::onModelReset);
        connect(model, &QStandardItemModel::itemChanged, this, &ThemingWidget::onThemingItemChanged);
        ZylApplication* app = ZylApplication::Instance();
        // The document is the one active at this moment; after another becomes active, its feature
        // changes are heard only once the model is bound again.
        m_document = app ? app->ActiveDocument() : nullptr;
        if (m_document) {
            connect(m_document.data(), &ZylDocument::FeaturesChanged, this, &ThemingWidget::onFeaturesChanged);
            connect(m_document.data(), &ZylDocument::FeatureChanged, this, &ThemingWidget::onFeaturesChanged);
        }
    }
    // Also done for a null model, which leaves "View All" as the only entry and disables the
    // buttons that need a theme.
    updateFeatureClassFilter();
    refreshButtonStates();
}

void ThemingWidget::setModelExplorerModel(const ModelExplorerModel* model)
{
    m_explorer = model;
    if (!model)
        return;
    // Collects the class ids of the active database's tables whose tag is above 200. Without an
    // active database the list stays empty and onFeaturesChanged then disables the new theme
    // button.
    m_themableClasses.clear();
    if (const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb()) {
        const vexa::DatabaseDef& schema = db->Schema();
        for (int i = 0; i < schema.Count(); ++i) {
            const vexa::TableDef& def = schema[i];
            if (def.Tag() > 200)
                m_themableClasses.push_back(static_cast<short>(db->GetClassID(def.Name())));
        }
    }
    onFeaturesChanged();
}

// Enables the new theme button when at least one themable class holds a record. The search stops
// at the first such class, so the cost is highest when all of them are empty.
void ThemingWidget::onFeaturesChanged()
{
    bool any = false;
    const std::shared_ptr<Database>& db = ModelCity::GetActiveCityDb();
    if (db && !m_themableClasses.empty()) {
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Database* database = connection;
        for (short id : m_themableClasses) {
            if (!database || id < 0)
                continue;
            // Starts as true and must be set to false by a check that VexaCatch reports as
            // successful, so a class that cannot be examined counts as empty and the next one is
            // tried.
            bool empty = true;
            if (VexaCatch([&] { empty = (*database)[id].IsEmpty(nullptr); }) && !empty) {
                any = true;
                break;
            }
        }
    }
    m_ui->bttNewTheme->setEnabled(any);
}

QModelIndex ThemingWidget::p2m(const QModelIndex& index) const
{
    // The invalid index stands for "no proxy", so callers can map without checking m_proxy first.
    return m_proxy ? m_proxy->mapToSource(index) : QModelIndex();
}

QModelIndex ThemingWidget::m2p(const QModelIndex& index) const
{
    // Also invalid when the filter hides the source row; callers that go on to select or edit a
    // row have to expect that.
    return m_proxy ? m_proxy->mapFromSource(index) : QModelIndex();
}

void ThemingWidget::p2m(QModelIndexList& out, const QModelIndexList& in) const
{
    // Appends one entry for each input index, in the same order, and keeps what out already held.
    for (const QModelIndex& index : in)
        out.append(p2m(index));
}

// Gives source indexes, ready for itemFromIndex. Callers take the size of out as the number of
// selected themes, so an index is let through only when its item is a ThemingModelItem.
void ThemingWidget::selectedThemingModelIndices(QModelIndexList& out) const
{
    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (!selection || !m_model)
        return;
    for (const QModelIndex& index : selection->selectedIndexes()) {
        const QModelIndex source = p2m(index);
        if (dynamic_cast<ThemingModelItem*>(m_model->itemFromIndex(source)))
            out.append(source);
    }
}

void ThemingWidget::refreshButtonStates()
{
    QModelIndexList themes;
    selectedThemingModelIndices(themes);
    const int n = themes.size();
    const QItemSelectionModel* selection = m_treeView->selectionModel();
    const QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    // A row of the proxy, that is, the position the user sees; -1 when nothing is selected.
    const int r = selected.isEmpty() ? -1 : selected.first().row();
    const int rows = m_proxy ? m_proxy->rowCount() : 0;
    m_ui->bttEditTheme->setEnabled(n == 1);
    m_ui->bttDuplicate->setEnabled(n == 1);
    m_ui->bttDelete->setEnabled(n >= 1);
    m_ui->bttUpdateSelected->setEnabled(n >= 1);
    m_ui->bttExport->setEnabled(n >= 1);
    // Up and down need exactly one theme with a visible neighbour on that side. With 3 rows, row 0
    // allows only down (0 < 2) and row 2 only up, since 2 < 2 fails.
    m_ui->bttUp->setEnabled(n == 1 && r > 0);
    m_ui->bttDown->setEnabled(n == 1 && r >= 0 && r < rows - 1);
    // Counts the source model's rows, so the button stays enabled when the filter hides every
    // theme.
    m_ui->bttUpdateAll->setEnabled(m_model && m_model->rowCount() > 0);
}

// Rebuilds the class list from the themes in the model. Emptying and filling the combo box fires
// featureClassFilterChanged: the first entry added becomes current and lifts the filter, and
// choosing the remembered entry again puts it back with the current ids.
void ThemingWidget::updateFeatureClassFilter()
{
    const QString remembered = m_ui->comboBoxView->currentText();
    m_ui->comboBoxView->clear();
    m_ui->comboBoxView->addItem(tr("View All"));
    QMap<QString, ThemeIds> classes;
    const std::shared_ptr<Database>& db = m_model ? ModelCity::GetActiveCityDb() : nullptr;
    for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const QString className = index.data(ThemingModel::ThemeClassNameRole).toString();
        QString display =
            db ? QString::fromStdWString(db->GetSchemaInfo().displayName(className.toStdWString())) : QString();
        // Without a database or a display name the class name itself is shown.
        if (display.isEmpty())
            display = className;
        // Themes are grouped by the shown name, so classes that share one share an entry. Themes 3
        // and 7 on one class and 5 on another give two entries, holding [3, 7] and [5]; the map
        // keeps them sorted by name.
        classes[display].append(index.data(ThemingModel::ThemeIdRole).toULongLong());
    }
    for (auto it = classes.constBegin(); it != classes.constEnd(); ++it)
        m_ui->comboBoxView->addItem(it.key(), QVariant::fromValue(it.value()));
    const int found = m_ui->comboBoxView->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If the remembered class has no theme left, "View All" stays current and nothing is filtered
    // by class.
    if (found >= 0)
        m_ui->comboBoxView->setCurrentIndex(found);
    m_ui->comboBoxView->setMinimumContentsLength(10);
}

void ThemingWidget::featureClassFilterChanged(int index)
{
    // The index is -1 while the combo box is empty.
    if (index < 0 || !m_proxy)
        return;
    // Entry 0 is "View All", which carries no ids and passes an empty list.
    const ThemeIds ids = index > 0 ? m_ui->comboBoxView->itemData(index).value<ThemeIds>() : ThemeIds();
    m_proxy->setThemeIdFilter(ids);
}

void ThemingWidget::showEnabledOnly(int state)
{
    if (m_proxy)
        m_proxy->setEnabledOnly(state != 0);
}

void ThemingWidget::addNewTheme()
{
    if (!m_model)
        return;
    NewThemeDlg dialog(m_explorer, this);
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    const std::shared_ptr<ThemingItem> theme = dialog.createTheme();
    // The dialog may be accepted and still give no theme; nothing has been added by then.
    if (!theme)
        return;
    // Switched on before it is added, so the model computes it at once.
    theme->setEnabled(true);
    m_ui->bttUpdateAll->setEnabled(true);
    m_model->addTheme(theme);
    QStandardItem* item = m_model->getThemeItem(static_cast<uint>(theme->uniqueID()));
    if (!item)
        return;
    // Invalid when the class filter currently shows another class; the new theme is then in the
    // model but not scrolled to.
    const QModelIndex index = m2p(item->index());
    m_treeView->setCurrentIndex(index);
    m_treeView->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ThemingWidget::editTheme()
{
    QModelIndexList themes;
    selectedThemingModelIndices(themes);
    if (themes.isEmpty() || !m_model)
        return;
    auto* item = dynamic_cast<ThemingModelItem*>(m_model->itemFromIndex(themes.first()));
    if (!item)
        return;
    // Comes first, so that bucketNumInvalid() below answers for the data as it is now.
    item->validateBucketNumber();
    ThemingConfig before;
    item->getConfig(before);
    if (item->bucketNumInvalid()) {
        // Buckets left: the user may go on with a smaller range, and Cancel is the default. No
        // buckets left: there is nothing to edit, so the only offer is to remove the theme and the
        // method ends either way.
        if (before.numBuckets != 0) {
            const int answer = zyl::DialogRunner::Warning(
                this, tr("Edit Theme"),
                tr("This theme was defined with a larger range than currently exists.<br>                         "
                   "                      Editing the theme will reduce the range to match existing data.<br>     "
                   "                                          Is this ok?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
            if (answer != QMessageBox::Ok)
                return;
        } else {
            QMessageBox box(QMessageBox::Warning, tr("Edit Theme"),
                            tr("The data this theme was based on no longer exists.<br>                               "
                               "Would you like to remove this theme?"),
                            QMessageBox::Ok | QMessageBox::Cancel, this);
            // Only the label changes; the button is still Ok, which is what the result is compared
            // with. deleteTheme then asks its own question before anything is removed.
            box.button(QMessageBox::Ok)->setText(tr("Remove"));
            if (zyl::DialogRunner::Exec(box) == QMessageBox::Ok)
                deleteTheme();
            return;
        }
    }

    NewThemeDlg dialog(m_explorer, this);
    if (!dialog.initFromConfig(before)) {
        ZYL_LOG_DEBUG(L"could not init theme editor from given theme cfg (name: " << before.themeName << L")");
        return;
    }
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    ThemingConfig after;
    dialog.getConfig(after);
    // The visible position is noted before the change, because the source index may no longer be
    // valid once the theme is replaced.
    const QModelIndex position = m2p(themes.first());
    const int row = position.row();
    const QModelIndex parent = position.parent();

    // With the same distType the existing item takes the new settings and the theme stays the same
    // object. Another distType needs a new theme from the factory, so the old one is removed; item
    // must not be used after that.
    if (after.distType == before.distType) {
        item->reconfigure(after);
    } else {
        m_model->removeTheme(static_cast<uint>(item->data(ThemingModel::ThemeIdRole).toLongLong()));
        const std::shared_ptr<ThemingItem> theme =
            ThemingFactory::Instance().Create(ModelCity::GetActiveCityDb(), after);
        m_model->addTheme(theme);
        if (m_proxy)
            m_proxy->invalidate();
    }

    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (!selection || !m_proxy)
        return;
    // Selects by position, not by theme: whichever row now stands where the edited one was. The
    // range check covers a list that has become shorter and a position that was invalid (row -1).
    selection->clearSelection();
    if (row >= 0 && row < m_proxy->rowCount(parent))
        selection->setCurrentIndex(m_proxy->index(row, 0, parent), QItemSelectionModel::Select |
                                                                       QItemSelectionModel::Current |
                                                                       QItemSelectionModel::Rows);
}

void ThemingWidget::duplicateTheme()
{
    QModelIndexList themes;
    selectedThemingModelIndices(themes);
    if (themes.isEmpty() || !m_model)
        return;
    auto* item = dynamic_cast<ThemingModelItem*>(m_model->itemFromIndex(themes.first()));
    if (!item)
        return;
    ThemingConfig config;
    item->getConfig(config);
    // A theme named "Roads" gives "Roads - Copy".
    config.themeName = QObject::tr("%1 - Copy").arg(QString::fromStdWString(config.themeName)).toStdWString();
    // Priority 0: the collection gives the copy the next free one (last).
    config.priority = 0;
    // Unlike a new theme, the copy starts switched off.
    config.enabled = false;
    const std::shared_ptr<ThemingItem> copy = ThemingFactory::Instance().Create(ModelCity::GetActiveCityDb(), config);
    if (!copy)
        return;
    m_model->addTheme(copy);
    QStandardItem* made = m_model->getThemeItem(static_cast<uint>(copy->uniqueID()));
    const QModelIndex index = made ? m2p(made->index()) : QModelIndex();
    // A filter may hide the copy, for example one that shows only active themes. It is then in the
    // model, but there is no row to select or rename.
    if (!index.isValid())
        return;
    m_treeView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Current | QItemSelectionModel::Rows);
    m_treeView->scrollTo(index, QAbstractItemView::EnsureVisible);
    m_treeView->setCurrentIndex(index);
    // Opens the name for editing in place, so the copy can be renamed at once.
    m_treeView->edit(index);
}

void ThemingWidget::deleteTheme()
{
    QModelIndexList themes;
    selectedThemingModelIndices(themes);
    if (themes.isEmpty() || !m_model)
        return;
    // Ids are gathered before anything is removed because indexes go stale: with rows 1 and 2
    // selected, removing row 1 moves the other theme to row 1, and the old index for row 2 would
    // miss it.
    QList<uint> ids;
    for (const QModelIndex& index : themes)
        ids.append(static_cast<uint>(index.data(ThemingModel::ThemeIdRole).toLongLong()));
    const QMessageBox::StandardButton answer = zyl::DialogRunner::Question(
        this, tr("Delete Themes"), tr("Are you sure you want to delete the selected theme(s)?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // The question runs an event loop in which the model may go away, hence the second look at
    // m_model.
    if (answer != QMessageBox::Yes || !m_model)
        return;
    for (uint id : ids)
        m_model->removeTheme(id);
}

// Swaps the first selected theme with its neighbour in the visible order. Themes hidden by the
// filter are passed over: if priorities 1 and 4 are shown next to each other, those two are
// exchanged and the hidden 2 and 3 keep theirs.
void ThemingWidget::movePriority(int step)
{
    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (!selection || !m_proxy || !m_model)
        return;
    const QModelIndexList selected = selection->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex p = selected.first();
    const int target = p.row() + step;
    // The first row cannot go up nor the last one down; nothing changes then.
    if (target < 0 || target >= m_proxy->rowCount(p.parent()))
        return;
    const QModelIndex q = p.sibling(target, p.column());
    // The model rows of both themes, before the proxy sorts again.
    const QPersistentModelIndex moved = p2m(p);
    m_model->swapPriorities(p2m(p), p2m(q));
    // The priorities changed inside the themes, unseen by the proxy: sort
    // again (a plain sort by the same column would be skipped).
    m_proxy->invalidate();
    // The persistent source index still names the moved theme, so mapping it again gives its row
    // after the sort.
    const QModelIndex now = m2p(moved);
    const int rows = m_proxy->rowCount(now.parent());
    // Set here because the same theme stays selected while its row changes, so no selection signal
    // need follow to refresh the buttons.
    m_ui->bttUp->setEnabled(now.row() > 0);
    m_ui->bttDown->setEnabled(now.row() < rows - 1);
    selection->setCurrentIndex(now, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ThemingWidget::incPriority()
{
    // Up means a smaller row number in the sorted proxy.
    movePriority(-1);
}

void ThemingWidget::decPriority()
{
    movePriority(+1);
}

void ThemingWidget::updateSelected()
{
    QModelIndexList themes;
    selectedThemingModelIndices(themes);
    // Ids are gathered first, so the loop does not rely on indexes staying valid while updates
    // change the model.
    QList<uint> ids;
    for (const QModelIndex& index : themes)
        ids.append(static_cast<uint>(index.data(ThemingModel::ThemeIdRole).toLongLong()));
    for (uint id : ids)
        if (m_model)
            m_model->updateTheme(id, true);
}

void ThemingWidget::updateAll()
{
    // Works on the whole model, whatever the filter shows.
    if (m_model)
        m_model->updateAllThemes();
}

void ThemingWidget::expandAll()
{
    m_treeView->expandAll();
}

void ThemingWidget::collapseAll()
{
    m_treeView->collapseAll();
}

void ThemingWidget::exportThemes()
{
    QModelIndexList themes;
    selectedThemingModelIndices(themes);
    if (themes.isEmpty() || !m_model)
        return;
    ZylApplication* app = ZylApplication::Instance();
    const QString start = app ? app->GetUserDataPath() : QString();
    const QString xml = FileExtensionRegistry::QtNameFilter(FileExtensionRegistry::Xml);
    const QString all = FileExtensionRegistry::QtNameFilter(FileExtensionRegistry::All);
    // Receives the filter the user picks in the dialog and decides below whether the extension is
    // enforced.
    QString selected = xml;
    QString file = zyl::DialogRunner::SaveFileName(this, tr("Export selected themes"), start,
                                                   xml + QStringLiteral(";;") + all, &selected);
    if (file.isEmpty() || !m_model)
        return;
    // Only the XML filter enforces the extension; with the other filter the name is used as typed.
    if (selected == xml) {
        const QString extension = FileExtensionRegistry::ExtRegistry().value(FileExtensionRegistry::Xml).first;
        file = QString::fromStdWString(File::EnsureExtensionName(file.toStdWString(), extension.toStdWString(), true));
    }
    m_model->exportThemes(themes, file);
}

void ThemingWidget::importThemes()
{
    if (!m_model)
        return;
    ZylApplication* app = ZylApplication::Instance();
    const QString file = zyl::DialogRunner::OpenFileName(
        this, tr("Import Themes"), app ? app->GetUserDataPath() : QString(), tr("Xml Files (*.xml);;All Files (*.*)"));
    // Cancelling the dialog gives an empty name. The model is checked again because it may have
    // gone while the dialog was open.
    if (!file.isEmpty() && m_model)
        m_model->importThemes(file);
}

void ThemingWidget::resetThemings()
{
    if (m_model) {
        // Saving must come before clear(), while the themes are still loaded. The model is then
        // set to the active document's city, or to null when there is no document.
        m_model->saveThemes();
        m_model->clear();
        ZylApplication* app = ZylApplication::Instance();
        ZylDocument* document = app ? app->ActiveDocument() : nullptr;
        m_model->setModel(document ? document->City() : nullptr);
    }
    // The cache belongs to the factory, not to the model, so it is emptied even when no model is
    // bound.
    if (const std::shared_ptr<ThemingCache> cache = ThemingFactory::Instance().GetCache())
        cache->clear();
}

void ThemingWidget::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    // Handles a single theme added at top level; bucket rows have a valid parent and keep their
    // columns. The row must be mapped because the sorted proxy may show source row 5 as row 0.
    if (!parent.isValid() && first == last && m_model) {
        const QModelIndex row = m2p(m_model->index(first, 0));
        if (row.isValid())
            m_treeView->setFirstColumnSpanned(row.row(), QModelIndex(), true);
    }
    refreshButtonStates();
    updateFeatureClassFilter();
}

void ThemingWidget::onRowsRemoved(const QModelIndex&, int, int)
{
    // The rows are already gone when this signal arrives, so the counts and the class list no
    // longer include them.
    refreshButtonStates();
    updateFeatureClassFilter();
}

// A model that was filled anew at once (its theme file read): every theme
// row spans the columns, as one inserted alone does.
void ThemingWidget::onModelReset()
{
    if (m_model)
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex index = m2p(m_model->index(row, 0));
            if (index.isValid())
                m_treeView->setFirstColumnSpanned(index.row(), QModelIndex(), true);
        }
    refreshButtonStates();
    updateFeatureClassFilter();
}

void ThemingWidget::onDataChanged(const QModelIndex&, const QModelIndex&)
{
    // The class list is left alone here; it is rebuilt only when rows come or go or the model is
    // reset or bound.
    refreshButtonStates();
}

void ThemingWidget::onTreeViewSelectionChanged(const QModelIndexList&)
{
    // The list passed in is not needed, since the states are worked out from the selection model.
    refreshButtonStates();
}

void ThemingWidget::onThemingItemChanged(QStandardItem* item)
{
    // A change to a theme item may alter its place in the order or whether it passes the filter,
    // and invalidate() redoes both. Changes to other items, such as bucket rows, do not cause a
    // new sort.
    if (item && item->type() == ThemingModelItem::Type && m_proxy)
        m_proxy->invalidate();
}

} // namespace zyl
