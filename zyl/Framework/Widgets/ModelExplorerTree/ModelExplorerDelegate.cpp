/*
 * Draws an icon or a colour swatch over the standard painting of a switch cell. Whether a cell has
 * a switch is decided from the type and layer flag of the row's column-0 node, and which icon is
 * drawn from the cell's own check state.
 */
#include "Widgets/ModelExplorerTree/ModelExplorerDelegate.h"

#include "Utils/PaintingWithQt.h"
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

#include <QColor>

namespace zyl {

const char* const ModelExplorerDelegate::VisibleIcon = ":/Icons/MX/visibility_16.png";
const char* const ModelExplorerDelegate::HiddenIcon = ":/Icons/MX/visibility_off_16.png";
const char* const ModelExplorerDelegate::SelectableIcon = ":/Icons/MX/select_unlock_16.png";
const char* const ModelExplorerDelegate::LockedIcon = ":/Icons/MX/select_lock_16.png";
const char* const ModelExplorerDelegate::AdaptiveLodIcon = ":/Icons/MX/LOD_adaptive_16.png";
const char* const ModelExplorerDelegate::MaximumLodIcon = ":/Icons/MX/LOD_maximum_16.png";

ModelExplorerDelegate::ModelExplorerDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ModelExplorerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Has to come first, or the standard painting would cover the icon.
    QStyledItemDelegate::paint(painter, option, index);
    const QModelIndex node = index.sibling(index.row(), NameColumn);
    const int type = node.data(ItemTypeRole).toInt();
    const bool layer = node.data(LayerControlledRole).toBool();
    // Visibility and level of detail are switched on one level: on the category when it stands for
    // a layer, otherwise on the feature type.
    const bool switches = (type == FeatureTypeItemType && !layer) || (type == CategoryItemType && layer);
    // A cell without a check state gives 0, which is Qt::Unchecked.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const auto icon = [&](const char* on, const char* off) {
        PaintingWithQt::DrawIcon(painter, option, QString::fromLatin1(checked ? on : off));
    };
    if (index.column() == VisibilityColumn && switches)
        icon(VisibleIcon, HiddenIcon);
    else if (index.column() == SelectabilityColumn && type == FeatureTypeItemType)
        icon(SelectableIcon, LockedIcon);
    else if (index.column() == LodColumn && switches)
        icon(AdaptiveLodIcon, MaximumLodIcon);
    else if (index.column() == HighlightingColumn && (type == FeatureTypeItemType || type == SubTypeItemType))
        PaintingWithQt::DrawColor(painter, option, node.data(HighlightColorRole).value<QColor>(),
                                  index.data(Qt::CheckStateRole).toBool());
}

} // namespace zyl
