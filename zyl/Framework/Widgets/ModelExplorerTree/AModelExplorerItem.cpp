/*
 * Gives the nodes of the explorer tree a common start: selectable and enabled but not editable,
 * not highlighted, and with the generic icon when no path is given. Settings are stored as item
 * data, while the item type is computed when asked for.
 */
#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

#include <QColor>
#include <QIcon>

namespace zyl {

const char* const FeatureClassIconPath = ":/Icons/Common/FeatureClass.png";

AModelExplorerItem::AModelExplorerItem(const QString& text, const QString& iconPath) : QStandardItem(text)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setColumnCount(1);
    setIconPath(iconPath.isEmpty() ? QString::fromLatin1(FeatureClassIconPath) : iconPath);
    QStandardItem::setData(false, HighlightedRole);
    QStandardItem::setData(false, SelectableRole);
    QStandardItem::setData(false, LayerControlledRole);
    QStandardItem::setData(QColor(0, 0, 255), HighlightColorRole);
}

QVariant AModelExplorerItem::data(int role) const
{
    if (role == ItemTypeRole)
        return type();
    return QStandardItem::data(role);
}

void AModelExplorerItem::setIconPath(const QString& path)
{
    m_iconPath = path;
    QIcon icon;
    icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
    setIcon(icon);
}

QStandardItem* AModelExplorerItem::checkCell(int role) const
{
    auto* cell = new QStandardItem();
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // Read through the virtual data(), so that a value a subclass derives counts too. The new cell
    // belongs to the caller.
    cell->setCheckState(data(role).toBool() ? Qt::Checked : Qt::Unchecked);
    return cell;
}

} // namespace zyl
