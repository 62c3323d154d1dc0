/*
 * Shows the base layers as a tree, turns the selection into visibility changes and moves on the
 * model, and works out how much room the whole tree needs. Show and hide widen the selection to
 * data-source cells and write their check states; the move slots check the selection by group and
 * end in moveRows. Edits go to the model, and nothing here writes records. setGSVModel has to come
 * before prepareView, and without a model the slots do nothing.
 */
#include "Widgets/Visibility/GSVTreeView.h"

#include "Utils/PaintingWithQt.h"
#include "Widgets/Visibility/GSVModel.h"

#include "Log.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWindow>

#include <algorithm>

namespace zyl {

namespace {

const char* const VisibleIconPath = ":/Icons/MX/visibility_16.png";
const char* const HiddenIconPath = ":/Icons/MX/visibility_off_16.png";
// Goes into the style sheet as the item padding and into the size hint as the space added per row
// and column, so both depend on this one number.
constexpr int kGsvItemPadding = 4;

// Paints the visibility cell of a data source as an eye, open or crossed,
// over the standard painting of the cell.
class CheckBoxAsIconDelegate : public QStyledItemDelegate {
public:
    explicit CheckBoxAsIconDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    ~CheckBoxAsIconDelegate() override = default;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Group rows and the other columns keep the standard painting. A check state that is
        // missing or partial is not Qt::Checked and shows the crossed eye.
        if (!index.parent().isValid() || index.column() != GSVModel::VisibilityColumn)
            return;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        PaintingWithQt::DrawIcon(painter, option, QString::fromLatin1(checked ? VisibleIconPath : HiddenIconPath));
    }
};

// The screen limits of the size hint, fixed on first use for the process.
int s_maxWidth = 0;
int s_maxHeight = 0;

} // namespace

GSVTreeView::GSVTreeView(QWidget* parent) : QTreeView(parent)
{
    setMinimumSize(0, 0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    resize(0, 0);
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(QIcon(QString::fromLatin1(VisibleIconPath)), tr("Show contents of selected data sources"),
                             this, &GSVTreeView::show);
    m_contextMenu->addAction(QIcon(QString::fromLatin1(HiddenIconPath)), tr("Hide contents of selected data sources"),
                             this, &GSVTreeView::hide);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setStyleSheet(QStringLiteral("QTreeView::indicator{            width: 16px;            height: 16px;        }  "
                                 "      QTreeView::item {            color: palette(Text);            padding: %1px;  "
                                 "      }")
                      .arg(kGsvItemPadding));
}

GSVTreeView::~GSVTreeView() = default;

void GSVTreeView::setGSVModel(GSVModel* m)
{
    // Also protects the selection model: setting the model already shown would keep it, and the
    // delete below would then destroy the one in use.
    if (m == model)
        return;
    // Read before setModel, which installs a new selection model and does not delete the old one.
    // Callers connected to the old one have to connect again.
    QItemSelectionModel* old = selectionModel();
    QTreeView::setModel(m);
    model = m;
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        delete old;
    }
}

void GSVTreeView::prepareView()
{
    setHeaderHidden(true);
    // Drops the size of an earlier showing. sizeHint takes the current size as its lower bound, so
    // a tree that has lost rows would otherwise keep its old height.
    resize(0, 0);
    if (!model)
        return;
    // Without edits of its own the view shows the records as they are now
    // (an Undo may have put them back).
    model->init(!model->isDirty());
    if (model->rowCount() < 1)
        return;
    setItemDelegateForColumn(GSVModel::VisibilityColumn, new CheckBoxAsIconDelegate(this));
    QHeaderView* head = header();
    head->setStretchLastSection(true);
    // Expanded before the columns are measured, so that the data-source rows count towards the
    // widths and not only the group rows.
    expandAll();
    head->resizeSection(head->count() - 1, 0);
    head->resizeSections(QHeaderView::ResizeToContents);
    head->setSectionResizeMode(GSVModel::VisibilityColumn, QHeaderView::Fixed);
    adjustSize();
}

// Adds the height of a row, and of the rows below it when it is expanded, to the caller's running
// sum. The index has to be in column 0, where the children hang. With rows of 20, an expanded
// group with two data sources adds 3 * (20 + 4) = 72; collapsed it adds 24.
void GSVTreeView::addRowHeights(const QModelIndex& index, int& height) const
{
    height += rowHeight(index) + kGsvItemPadding;
    if (!isExpanded(index))
        return;
    for (int r = 0; r < model->rowCount(index); ++r)
        addRowHeights(model->index(r, GSVModel::NameColumn, index), height);
}

// Sums up the visible columns and the expanded rows, with the current size as the lower bound and
// the screen limits as the upper one. Column hints of 100 and 20 give a width of 4 + 104 + 24 =
// 132; three rows of 20 give a height of 72 + 4 = 76.
QSize GSVTreeView::sizeHint() const
{
    if (!model)
        return QSize(0, 0);
    int w = kGsvItemPadding;
    const QHeaderView* head = header();
    for (int c = 0; c < head->count(); ++c) {
        if (head->isSectionHidden(c))
            continue;
        const int hint = sizeHintForColumn(c);
        if (hint > 0)
            w += hint + kGsvItemPadding;
    }
    w = std::max(w, width());
    int h = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        addRowHeights(model->index(r, GSVModel::NameColumn), h);
    h = std::max(h + kGsvItemPadding, height());
    if (s_maxWidth == 0 || s_maxHeight == 0) {
        // A child widget often has no window handle of its own, so that of its top-level window
        // decides the screen; without either, the primary screen is taken.
        const QWindow* window =
            windowHandle() ? windowHandle() : (this->window() ? this->window()->windowHandle() : nullptr);
        const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect geometry = screen ? screen->geometry() : QRect();
        // A screen of 1920 x 1080 gives 1536 x 864. Without a screen both limits stay 0, the hint
        // is empty and the next call asks again.
        s_maxWidth = static_cast<int>(0.8 * geometry.width());
        s_maxHeight = static_cast<int>(0.8 * geometry.height());
    }
    return QSize(std::min(w, s_maxWidth), std::min(h, s_maxHeight));
}

void GSVTreeView::contextMenuEvent(QContextMenuEvent* e)
{
    if (!model || !selectionModel() || selectionModel()->selectedRows(GSVModel::NameColumn).isEmpty())
        return;
    m_contextMenu->popup(e->globalPos());
}

void GSVTreeView::dragEnterEvent(QDragEnterEvent* e)
{
    QTreeView::dragEnterEvent(e);
}

void GSVTreeView::dragMoveEvent(QDragMoveEvent* e)
{
    QTreeView::dragMoveEvent(e);
}

void GSVTreeView::dragLeaveEvent(QDragLeaveEvent* e)
{
    QTreeView::dragLeaveEvent(e);
}

void GSVTreeView::dropEvent(QDropEvent* e)
{
    QTreeView::dropEvent(e);
}

void GSVTreeView::startDrag(Qt::DropActions actions)
{
    QTreeView::startDrag(actions);
}

// Turns selected rows into the visibility cells to change: a data source gives its own cell, a
// group row those of its data sources. The set keeps a data source selected together with its
// group from appearing twice; the order of the result is not defined.
QModelIndexList GSVTreeView::dataSourceIndexes(const QModelIndexList& selected) const
{
    QSet<QPersistentModelIndex> cells;
    for (const QModelIndex& index : selected) {
        if (index.parent().isValid()) {
            cells.insert(index.sibling(index.row(), GSVModel::VisibilityColumn));
            continue;
        }
        // The callers pass indexes of column 1, but a group's children belong to its cell in
        // column 0; under another column the row count would be 0.
        const QModelIndex group = index.sibling(index.row(), GSVModel::NameColumn);
        for (int r = 0; r < model->rowCount(group); ++r)
            cells.insert(model->index(r, GSVModel::VisibilityColumn, group));
    }
    QModelIndexList out;
    for (const QPersistentModelIndex& cell : cells)
        out.append(cell);
    return out;
}

void GSVTreeView::setContentsVisible(const QModelIndexList& cells, bool visible)
{
    for (const QModelIndex& cell : cells) {
        if (!cell.parent().isValid() || cell.column() != GSVModel::VisibilityColumn ||
            !(cell.flags() & Qt::ItemIsUserCheckable))
            continue;
        model->setData(cell, visible ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
}

void GSVTreeView::show()
{
    if (!model || !selectionModel())
        return;
    setContentsVisible(dataSourceIndexes(selectionModel()->selectedRows(GSVModel::VisibilityColumn)), true);
}

void GSVTreeView::hide()
{
    if (!model || !selectionModel())
        return;
    setContentsVisible(dataSourceIndexes(selectionModel()->selectedRows(GSVModel::VisibilityColumn)), false);
}

void GSVTreeView::moveRows(QModelIndexList rows, int delta)
{
    if (delta == 0 || !model || rows.isEmpty())
        return;
    // The row nearest to the destination moves first: moved rows never pass
    // one another.
    std::stable_sort(rows.begin(), rows.end(), [delta](const QModelIndex& a, const QModelIndex& b) {
        // Rows 1 and 2 moving by -1: 1 goes to 0, then 2 to 1. In the other order, 2 would land on
        // 1 and push its neighbour to 2, whose own move would then undo the first.
        return delta < 0 ? a.row() < b.row() : a.row() > b.row();
    });
    // Persistent: each move shifts the rows behind it.
    QList<QPersistentModelIndex> persistent;
    for (const QModelIndex& row : rows)
        persistent.append(row);
    for (const QPersistentModelIndex& row : persistent) {
        const QModelIndex parent = row.parent();
        if (!row.isValid() || !parent.isValid())
            continue;
        const int target = row.row() + delta;
        if (target >= 0 && target <= model->rowCount(parent) - 1)
            model->moveRow(parent, row.row(), target);
    }
}

void GSVTreeView::moveToEnd(bool begin)
{
    if (!model || !selectionModel())
        return;
    const QModelIndexList selected = selectionModel()->selectedRows(GSVModel::NameColumn);
    if (selected.size() != 1)
        return;
    const QModelIndex row = selected.first();
    const QModelIndex group = row.parent();
    if (!group.isValid() || group.data(GSVModel::BaseLayerIdRole).toInt() == GSVModel::RoadsAndRailways)
        return;
    const int count = model->rowCount(group);
    if (begin ? row.row() == 0 : row.row() == count - 1)
        return;
    // Items are kept instead of indexes because row numbers change with the move; index() then
    // gives the new place. This relies on moveRow carrying the same items along.
    QStandardItem* current = model->itemFromIndex(selectionModel()->currentIndex());
    QStandardItem* moved = model->itemFromIndex(row);
    // In a group of 4, row 1 gets -1 to reach row 0, or 4 - 1 - 1 = 2 to reach row 3.
    moveRows({row}, begin ? -row.row() : count - row.row() - 1);
    selectionModel()->select(moved->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (current)
        selectionModel()->setCurrentIndex(current->index(), QItemSelectionModel::Current);
}

void GSVTreeView::moveBegin()
{
    moveToEnd(true);
}

void GSVTreeView::moveEnd()
{
    moveToEnd(false);
}

void GSVTreeView::splitByGroup(const QModelIndexList& rows, QModelIndexList& terrain, QModelIndexList& ground,
                               QModelIndexList& roads) const
{
    for (const QModelIndex& row : rows) {
        const QModelIndex parent = row.parent();
        if (!parent.isValid())
            continue;
        // The role has to be read from the parent, where it holds the group; on the row itself it
        // holds a record id.
        switch (parent.data(GSVModel::BaseLayerIdRole).toInt()) {
        case GSVModel::TerrainSurfaces: terrain.append(row); break;
        case GSVModel::GroundImageryAndCoverages: ground.append(row); break;
        case GSVModel::RoadsAndRailways: roads.append(row); break;
        default: ZYL_LOG_DEBUG(L"Unknown data source parent node."); break;
        }
    }
}

void GSVTreeView::moveByOne(int delta)
{
    if (!model || !selectionModel())
        return;
    QStandardItem* current = model->itemFromIndex(selectionModel()->currentIndex());
    QList<QStandardItem*> cells;
    for (const QModelIndex& cell : selectionModel()->selectedIndexes())
        if (QStandardItem* item = model->itemFromIndex(cell))
            cells.append(item);
    QModelIndexList terrain, ground, roads;
    splitByGroup(selectionModel()->selectedRows(GSVModel::NameColumn), terrain, ground, roads);
    bool moved = false;
    for (const QModelIndexList* list : {&terrain, &ground}) {
        if (list->isEmpty())
            continue;
        int top = list->first().row(), bottom = top;
        for (const QModelIndex& row : *list) {
            top = std::min(top, row.row());
            bottom = std::max(bottom, row.row());
        }
        const int count = model->rowCount(list->first().parent());
        // The selected rows of a group move together or not at all, as the outermost one decides.
        // In a group of 5, rows 1 and 3 go down to 2 and 4, but rows 0 and 2 cannot go up: row 0
        // is at the top, so row 2 stays too.
        if (delta < 0 ? top > 0 : bottom < count - 1) {
            moveRows(*list, delta);
            moved = true;
        }
    }
    if (!moved)
        return;
    QItemSelection selection;
    for (QStandardItem* item : cells)
        selection.select(item->index(), item->index());
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (current)
        selectionModel()->setCurrentIndex(current->index(), QItemSelectionModel::Current);
}

void GSVTreeView::moveUp()
{
    moveByOne(-1);
}

void GSVTreeView::moveDown()
{
    moveByOne(+1);
}

} // namespace zyl
