/*
 * Shows themes and their bucket rows through two layers: the view's own model is a
 * ThemingFilterProxy whose source is a ThemingModel. Indexes that reach the view are proxy
 * indexes, so they are mapped to the source before an item or its data is touched there. Both
 * layers are found by cast at each use; with no model or another kind set, colour edits and theme
 * updates do nothing. "Configure..." changes nothing here, it only emits a signal for the owner.
 */
#include "Widgets/Theming/ThemingTreeView.h"
#include "Utils/DialogRunner.h"

#include "Utils/ColorConversion.h"
#include "Widgets/Theming/ThemingDelegate.h"
#include "Widgets/Theming/ThemingFilterProxy.h"
#include "Widgets/Theming/ThemingModel.h"
#include "Widgets/Theming/ThemingModelItem.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>

namespace zyl {

ThemingTreeView::ThemingTreeView(QWidget* parent) : QTreeView(parent)
{
    setStyleSheet(
        QStringLiteral("QTreeView::item {                            padding: %1px;                        }").arg(2));
    header()->show();
    setItemDelegate(new ThemingDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    m_contextMenu = new QMenu(this);
    QAction* configure =
        m_contextMenu->addAction(QIcon(QStringLiteral(":/Icons/Common/edit_32.png")), tr("Configure..."));
    configure->setObjectName(QStringLiteral("actionConfigureTheme"));
    connect(configure, &QAction::triggered, this, &ThemingTreeView::editSelectedTheme);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QTreeView::doubleClicked, this, &ThemingTreeView::onDoubleClicked);
}

ThemingTreeView::~ThemingTreeView() = default;

ThemingFilterProxy* ThemingTreeView::modelAsProxy() const
{
    return qobject_cast<ThemingFilterProxy*>(model());
}

ThemingModel* ThemingTreeView::baseModel() const
{
    ThemingFilterProxy* proxy = modelAsProxy();
    return proxy ? qobject_cast<ThemingModel*>(proxy->sourceModel()) : nullptr;
}

void ThemingTreeView::setModel(QAbstractItemModel* model)
{
    // The view makes a selection model for each model and keeps the old
    // one: the panel rebinds on every document activation.
    QItemSelectionModel* old = selectionModel();
    QTreeView::setModel(model);
    // Setting the model that is already set keeps the selection model in use, so the old one is
    // deleted only once it has really been replaced.
    if (old && old != selectionModel())
        delete old;
    if (!model)
        return;
    // The view, not the model, remembers which rows are spanned, so a newly set model starts with
    // none. ThemingWidget spans the themes that come later.
    for (int row = 0; row < model->rowCount(); ++row)
        setFirstColumnSpanned(row, QModelIndex(), true);
    expandAll();
    setColumnWidth(0, FirstColumnWidth);
}

// The menu is offered over a theme row: the row is selected first when it
// is not, so that "Configure..." acts on the theme under the pointer.
void ThemingTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // A valid parent means a bucket row, which gets no menu.
    if (!index.isValid() || index.parent().isValid())
        return;
    // A row that is already part of a multiple selection leaves that selection as it is.
    if (!selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    event->accept();
    m_contextMenu->popup(event->globalPos());
}

// New themes are expanded at once. For them the parent is the invalid root index, itemFromIndex
// gives null and the loop runs; when the parent is a theme, the new rows are its buckets and
// neither expansion nor resizing follows.
void ThemingTreeView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    ThemingFilterProxy* proxy = modelAsProxy();
    ThemingModel* source = baseModel();
    if (proxy && source) {
        const QStandardItem* item = source->itemFromIndex(proxy->mapToSource(parent));
        if (item && item->type() == ThemingModelItem::Type)
            return;
    }
    for (int row = start; row <= end; ++row)
        expand(model()->index(row, 0, parent));
    resizeColumnToContents(0);
}

void ThemingTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Sends the whole selection as proxy indexes, not just what changed.
    emit selectionHasChanged(selectedIndexes());
}

void ThemingTreeView::updateTheme(uint themeId)
{
    if (ThemingModel* source = baseModel())
        source->updateTheme(themeId, true);
}

void ThemingTreeView::onDoubleClicked(const QModelIndex& index)
{
    // Only column 0 of a bucket row opens the dialog; a theme row has no valid parent and is left
    // to the view's own handling.
    if (index.column() != 0 || !index.parent().isValid())
        return;
    // A count equal to MaxBucketRows still opens the dialog, one above it does not.
    if (index.data(ThemingModel::BucketCountRole).toUInt() > uint(ThemingModelItem::MaxBucketRows))
        return;
    ThemingFilterProxy* proxy = modelAsProxy();
    ThemingModel* source = baseModel();
    if (!proxy || !source)
        return;
    // The item data holds ARGB, as QRgb does.
    const QColor current = QColor::fromRgba(index.data(ThemingModel::BucketFirstColorRole).toUInt());
    QColorDialog dialog(current, this);
    dialog.setOption(QColorDialog::ShowAlphaChannel);
    if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
        return;
    // Written only after the dialog was accepted, and to the source index, since the role belongs
    // to ThemingModel.
    source->setData(proxy->mapToSource(index),
                    QVariant::fromValue<uint>(ColorConversion::QColor2ARGB(dialog.selectedColor())),
                    ThemingModel::BucketSetColorRole);
}

} // namespace zyl
