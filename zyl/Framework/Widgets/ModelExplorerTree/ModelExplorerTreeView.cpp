/*
 * Shows an explorer model through a proxy that filters by proposal, and keeps the selection, the
 * data table and the filter buttons in step with it. setModel and setProxyModel may come in either
 * order; whichever comes second joins the two. From then on the model's signals drive the view: a
 * finished build sets up columns and buttons, and a changed proposal renews the filter. Indexes
 * from the view belong to the proxy and pass through p2m before they reach the model, while m2p
 * brings model indexes back. A pressed filter button selects its row and then runs the same
 * command as the menu entry for a new subset.
 */
#include "Widgets/ModelExplorerTree/ModelExplorerTreeView.h"

#include "Model/ModelCity.h"
#include "Model/VexaTableModel.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/MXFilterButton.h"
#include "Widgets/ModelExplorerTree/ModelExplorerDelegate.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerProxyModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"

#include "CityDatabase.h"
#include "DbVersions.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

#include <string>
#include <vector>

namespace zyl {

namespace {

constexpr int SwitchColumnWidth = 22;
constexpr int ItemPadding = 4;

// Null also while the data table is hidden, so callers skip the work of filling a table that is
// not on screen.
ZylMainWindow* MainWindowWithDataTable()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylMainWindow* window = app ? app->MainWindow() : nullptr;
    return window && window->IsDataTableVisible() ? window : nullptr;
}

void ResetDataTable(ZylMainWindow* window)
{
    if (const std::shared_ptr<VexaTableModel> table = window->GetDataTableModel())
        table->resetModel();
    window->UpdateDataTableTitle();
}

} // namespace

ModelExplorerTreeView::ModelExplorerTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new ModelExplorerDelegate(this));
    setMinimumWidth(200);
    // The placeholder takes ItemPadding, so the rule ends as "padding: 4px".
    setStyleSheet(QStringLiteral("QTreeView::indicator{                            width: 16px;                  "
                                 "          height: 16px;                        }                        "
                                 "QTreeView::item {                            color: palette(Text);           "
                                 "                 padding: %1px;                        }")
                      .arg(ItemPadding));
    // "Remove Subset" is the view's own: the Delete key reaches it while
    // the view or a child has the focus, and the subset menu shows it.
    m_removeSubset = new QAction(tr("Remove Subset"), this);
    // SubTypeContextMenu finds the action by this name among the children of the view, so the name
    // and the parent must both stay.
    m_removeSubset->setObjectName(QStringLiteral("SUBSET.DELETE"));
    m_removeSubset->setIconVisibleInMenu(false);
    m_removeSubset->setShortcut(QKeySequence(Qt::Key_Delete));
    m_removeSubset->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_removeSubset, &QAction::triggered, this, &ModelExplorerTreeView::onRemoveSubset);
    // The shortcut only works once the action is added to a widget; being a child of the view is
    // not enough.
    addAction(m_removeSubset);
}

ModelExplorerTreeView::~ModelExplorerTreeView() = default;

// Null again once the model is destroyed, because m_model is a QPointer.
ModelExplorerModel* ModelExplorerTreeView::explorerModel() const
{
    return m_model.data();
}

// A model bound earlier is put behind the new proxy here; without one, the proxy waits for
// setModel. The filter is read first, so the rows are already filtered when the view gets them.
void ModelExplorerTreeView::setProxyModel(ModelExplorerProxyModel* proxy)
{
    m_proxy = proxy;
    readProposalFilter();
    if (m_proxy && m_model) {
        m_proxy->setSourceModel(m_model.data());
        QTreeView::setModel(m_proxy);
    }
}

void ModelExplorerTreeView::readProposalFilter()
{
    if (!m_proxy)
        return;
    // The current version of the bound model (of the active document's
    // model while none is bound) names the current proposal; a failed
    // listing leaves the filter empty, which shows every subset.
    std::shared_ptr<ModelCity> city = m_model ? m_model->city() : nullptr;
    // The active document only stands in while no model is bound. A bound model without a city
    // gives an empty filter, not the proposal of some other document.
    if (!city && !m_model) {
        ZylApplication* app = ZylApplication::Instance();
        ZylDocument* document = app ? app->ActiveDocument() : nullptr;
        city = document ? document->City() : nullptr;
    }
    const std::shared_ptr<Database> db = city ? city->Db() : nullptr;
    const std::shared_ptr<DbVersions> versions = db ? db->Versions() : nullptr;
    QString current;
    if (versions) {
        std::vector<std::wstring> names;
        std::wstring name;
        if (versions->ListVersions(names, name))
            current = QString::fromStdWString(name);
    }
    m_proxy->setProposalFilter(current);
}

void ModelExplorerTreeView::setModel(QAbstractItemModel* model)
{
    auto* explorer = qobject_cast<ModelExplorerModel*>(model);
    // Rebinding lets go of the model bound before: its signals no longer
    // reach this view (its document may be gone or inactive).
    if (m_model && m_model != explorer) {
        disconnect(m_model.data(), &ModelExplorerModel::proposalChanged, this,
                   &ModelExplorerTreeView::onProposalChanged);
        disconnect(m_model.data(), &ModelExplorerModel::modelCreationFinished, this,
                   &ModelExplorerTreeView::onModelCreationFinished);
    }
    // With a proxy, an explorer model goes behind it and null empties both the proxy and the view.
    // A model of another kind is shown directly, past the proxy.
    if (m_proxy && (explorer || !model)) {
        m_proxy->setSourceModel(explorer);
        QTreeView::setModel(explorer ? m_proxy : nullptr);
    } else {
        QTreeView::setModel(model);
    }
    if (!explorer) {
        m_model = nullptr;
        return;
    }
    m_model = explorer;
    // Has to follow the assignment of m_model, since the city is taken from the bound model.
    readProposalFilter();
    // Binding the same model twice must not make the slots run twice per signal, hence the unique
    // connections.
    connect(explorer, &ModelExplorerModel::proposalChanged, this, &ModelExplorerTreeView::onProposalChanged,
            Qt::UniqueConnection);
    connect(explorer, &ModelExplorerModel::modelCreationFinished, this, &ModelExplorerTreeView::onModelCreationFinished,
            Qt::UniqueConnection);
    // A model that already has rows may have finished its build before this view was connected, so
    // the setup for that signal is run by hand.
    if (explorer->hasChildren(QModelIndex()))
        onModelCreationFinished();
}

// An index that is not the proxy's comes back unchanged, so mapping an index of the model again
// does no harm.
QModelIndex ModelExplorerTreeView::p2m(const QModelIndex& index) const
{
    if (m_proxy && index.model() == m_proxy)
        return m_proxy->mapToSource(index);
    return index;
}

// With a proxy the result is invalid for a row that is filtered out and for an index of a foreign
// model, so callers must check it. Without a proxy the index is returned as it is.
QModelIndex ModelExplorerTreeView::m2p(const QModelIndex& index) const
{
    if (m_proxy && m_proxy->sourceModel() && index.model() == m_proxy->sourceModel())
        return m_proxy->mapFromSource(index);
    return m_proxy ? QModelIndex() : index;
}

// Selecting a row selects its cell in every column; keeping only the name column leaves one index
// per row.
void ModelExplorerTreeView::getSelectedModelIndexes(QList<QModelIndex>& out) const
{
    for (const QModelIndex& index : selectedIndexes())
        if (index.column() == NameColumn)
            out.append(p2m(index));
}

// The model learns its active items first, then a visible data table follows. No node or a single
// category empties the table, a single feature type or subset fills it, and a selection of two or
// more leaves its content as it was.
void ModelExplorerTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QList<QModelIndex> nodes;
    getSelectedModelIndexes(nodes);
    if (m_model)
        m_model->setActiveItems(nodes);
    if (ZylMainWindow* window = MainWindowWithDataTable()) {
        if (nodes.isEmpty())
            ResetDataTable(window);
        else if (nodes.size() == 1 && nodes.first().data(ItemTypeRole).toInt() == CategoryItemType)
            ResetDataTable(window);
        else if (nodes.size() == 1)
            showInDataTable(nodes.first());
    }
    QTreeView::selectionChanged(selected, deselected);
}

// Does not test whether the table is visible: callers either check that first or have just made it
// visible.
void ModelExplorerTreeView::showInDataTable(const QModelIndex& index) const
{
    if (!m_model)
        return;
    ZylApplication* app = ZylApplication::Instance();
    ZylMainWindow* window = app ? app->MainWindow() : nullptr;
    if (!window)
        return;
    const ModelExplorerModel::TableContent content = m_model->dataTableContent(index);
    window->UpdateDataTable(content.className, content.filter, content.displayName);
    if (const std::shared_ptr<VexaTableModel> table = window->GetDataTableModel())
        table->setDisplayName(content.displayName);
    window->UpdateDataTableTitle();
}

// Runs when a name editor closes. The base class finishes the editor first, so the width, the
// table's display name and the sorting below work with the name as it then stands.
void ModelExplorerTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    resizeColumnToContents(NameColumn);
    if (ZylMainWindow* window = MainWindowWithDataTable()) {
        QList<QModelIndex> nodes;
        getSelectedModelIndexes(nodes);
        const std::shared_ptr<VexaTableModel> table = window->GetDataTableModel();
        if (table && nodes.size() == 1) {
            table->setDisplayName(nodes.first().data(Qt::DisplayRole).toString());
            window->UpdateDataTableTitle();
        }
    }
    // A new name may belong at another place among its siblings.
    if (model())
        model()->sort(NameColumn, Qt::AscendingOrder);
}

// Handles one new row at a time; an insertion of several rows gets neither an editor nor buttons
// here. Subsets with a proposal key are skipped as well, and onProposalChanged gives them their
// buttons.
void ModelExplorerTreeView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    if (start != end || !model())
        return;
    const QModelIndex q = model()->index(end, NameColumn, parent);
    if (!q.isValid() || !q.data(ProposalKeyRole).toString().isEmpty())
        return;
    if (q.flags() & Qt::ItemIsEditable) {
        // Opened once the model has finished the change that inserted the
        // row (a new subset is sorted into place after its insertion): the
        // selection and the editor then name the row where it stays.
        const QPersistentModelIndex node(p2m(q));
        QTimer::singleShot(0, this, [this, node] {
            const QModelIndex inserted = m2p(node);
            // Invalid when the row was removed, or is hidden by the filter, by the time the timer
            // fires.
            if (!inserted.isValid())
                return;
            expand(inserted);
            setCurrentIndex(inserted);
            edit(inserted);
            scrollTo(inserted, QAbstractItemView::EnsureVisible);
        });
    }
    if (m_model && q.data(ItemTypeRole).toInt() == SubTypeItemType && !indexWidget(q.sibling(q.row(), SubsetColumn)))
        addFilterButton(dynamic_cast<AModelExplorerItem*>(m_model->itemFromIndex(p2m(q))));
}

// Rows below a collapsed parent are not laid out, so the tree is opened to measure the name column
// and closed again. Afterwards only the categories are expanded, which leaves their feature types
// visible but closed.
void ModelExplorerTreeView::onModelCreationFinished()
{
    expandAll();
    resizeColumnToContents(NameColumn);
    collapseAll();
    QHeaderView* head = header();
    // Otherwise the last switch column would take the spare width that is meant for the name
    // column.
    head->setStretchLastSection(false);
    if (head->count() > NameColumn)
        head->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column = VisibilityColumn; column < ModelExplorerColumnCount && column < head->count(); ++column) {
        head->setSectionResizeMode(column, QHeaderView::Fixed);
        head->resizeSection(column, SwitchColumnWidth);
    }
    if (!m_model || !model())
        return;
    for (int r = 0; r < model()->rowCount(); ++r) {
        const QModelIndex row = model()->index(r, NameColumn);
        if (row.data(ItemTypeRole).toInt() != CategoryItemType)
            continue;
        addFilterButton(dynamic_cast<AModelExplorerItem*>(m_model->itemFromIndex(p2m(row))));
        expand(row);
    }
}

// The filter changes first, so that subsets it now lets through are rows of the shown model when
// the loops look for them. The loops go down to the subsets directly below a feature type;
// addFilterButton reaches the nested ones by itself.
void ModelExplorerTreeView::onProposalChanged(const QString& name)
{
    if (m_proxy)
        m_proxy->setProposalFilter(name);
    if (!m_model || !model())
        return;
    // The subsets of the proposal that became current get their buttons.
    QAbstractItemModel* shown = model();
    for (int r = 0; r < shown->rowCount(); ++r) {
        const QModelIndex top = shown->index(r, NameColumn);
        for (int f = 0; f < shown->rowCount(top); ++f) {
            const QModelIndex featureType = shown->index(f, NameColumn, top);
            for (int s = 0; s < shown->rowCount(featureType); ++s) {
                const QModelIndex subset = shown->index(s, NameColumn, featureType);
                if (ModelExplorerModel::IsProposalKeyOf(subset.data(ProposalKeyRole).toString(), name))
                    addFilterButton(dynamic_cast<AModelExplorerItem*>(m_model->itemFromIndex(p2m(subset))));
            }
        }
    }
}

// Walks the item and everything below it. A category gets no button but its children are still
// visited, and so are those of a row the proxy hides. A cell that has a button keeps it, so the
// walk may be repeated over the same branch.
void ModelExplorerTreeView::addFilterButton(AModelExplorerItem* item)
{
    if (!item)
        return;
    const QModelIndex v = m2p(item->index());
    if (v.isValid() && (item->type() == FeatureTypeItemType || item->type() == SubTypeItemType)) {
        const QModelIndex cell = v.sibling(v.row(), SubsetColumn);
        if (cell.isValid() && !indexWidget(cell)) {
            auto* button = new MXFilterButton(item, this);
            setIndexWidget(cell, button);
            connect(button, &MXFilterButton::bttClicked, this, &ModelExplorerTreeView::onFilterBttnClicked);
        }
    }
    for (int r = 0; r < item->rowCount(); ++r)
        addFilterButton(dynamic_cast<AModelExplorerItem*>(item->child(r, NameColumn)));
}

// An item that no longer belongs to the bound model is ignored. The row is selected alone because
// onNewSubset takes its parent from the selection, not from an argument.
void ModelExplorerTreeView::onFilterBttnClicked(const AModelExplorerItem* item)
{
    if (!m_model || !item || item->model() != m_model.data())
        return;
    const QModelIndex node = item->index();
    const QModelIndex shown = m2p(node);
    if (shown.isValid() && selectionModel())
        selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit newSubsetRequested(node);
    onNewSubset();
}

// The width comes from the scroll area's hint and the height from the rows as they are expanded
// now, so the hint changes when branches open or close.
QSize ModelExplorerTreeView::sizeHint() const
{
    if (!model())
        return QSize(0, 0);
    int height = 0;
    for (int r = 0; r < model()->rowCount(); ++r)
        calculatedBranchHeight(model()->index(r, NameColumn), height);
    return QSize(QAbstractScrollArea::sizeHint().width(), height);
}

// Adds to the height passed in, which therefore has to start at 0. A collapsed row counts only
// itself: with rows 20 high, an open category with two closed children gives 3 * (20 + 4) = 72.
void ModelExplorerTreeView::calculatedBranchHeight(const QModelIndex& index, int& height) const
{
    height += rowHeight(index) + 4;
    if (!isExpanded(index))
        return;
    // Ends at the first row for which the model gives no valid index.
    for (int r = 0;; ++r) {
        const QModelIndex child = model()->index(r, index.column(), index);
        if (!child.isValid())
            break;
        calculatedBranchHeight(child, height);
    }
}

} // namespace zyl
