/*
 * Answers for a category from its children and builds its row, with check cells only when the
 * category stands for a layer.
 */
#include "Widgets/ModelExplorerTree/CategoryItem.h"

#include <QStandardItemModel>

namespace zyl {

const char* const CategoryItem::FolderIconPath = ":/Icons/Common/folder.ico";

CategoryItem::CategoryItem(const QString& text, const QString& iconPath) : AModelExplorerItem(text, iconPath)
{
    if (iconPath.isEmpty()) {
        // Replaces the generic icon that the base constructor has just chosen for the empty path.
        setIconPath(QString::fromLatin1(FolderIconPath));
        QStandardItem::setData(false, LayerControlledRole);
    }
}

QVariant CategoryItem::data(int role) const
{
    // Read from the base class: asking data() here would enter this method again without end.
    const bool layer = QStandardItem::data(LayerControlledRole).toBool();
    const bool derived = role == SelectableRole || (!layer && (role == VisibleRole || role == AdaptiveLodRole));
    if (!derived)
        return AModelExplorerItem::data(role);
    // Asked through the model so that a child's own derived value counts.
    for (int r = 0; r < rowCount(); ++r) {
        const QStandardItem* item = child(r, 0);
        if (!item)
            continue;
        const QVariant value = model() ? model()->data(item->index(), role) : item->data(role);
        if (!value.toBool())
            return false;
    }
    // Also reached without children, so an empty category counts as switched on.
    return true;
}

void CategoryItem::createRow(QList<QStandardItem*>& row)
{
    const bool layer = data(LayerControlledRole).toBool();
    row << this << (layer ? checkCell(VisibleRole) : plainCell()) << (layer ? checkCell(AdaptiveLodRole) : plainCell())
        << plainCell() << plainCell() << plainCell();
}

} // namespace zyl
