/*
 * Builds the row of a feature class, with checks for selection and highlighting, and with checks
 * for visibility and level of detail unless a layer category controls them.
 */
#include "Widgets/ModelExplorerTree/FeatureTypeItem.h"

namespace zyl {

FeatureTypeItem::FeatureTypeItem(const QString& text, int type, const QString& iconPath)
    : AModelExplorerItem(text, iconPath)
    , m_type(type)
{
    QStandardItem::setData(true, AdaptiveLodRole);
    QStandardItem::setData(true, VisibleRole);
}

void FeatureTypeItem::createRow(QList<QStandardItem*>& row)
{
    const bool layer = data(LayerControlledRole).toBool();
    row << this << (layer ? plainCell() : checkCell(VisibleRole)) << (layer ? plainCell() : checkCell(AdaptiveLodRole))
        << checkCell(SelectableRole) << checkCell(HighlightedRole) << plainCell();
}

} // namespace zyl
