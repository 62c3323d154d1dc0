/*
 * Restyles each item as a link before the stock painting, and blocks in-place editing by returning
 * no editor, which leaves the other editor overrides with nothing to do.
 */
#include "Widgets/Mapping/MappingDelegate.h"

namespace zyl {

MappingDelegate::MappingDelegate(QObject* parent) : QItemDelegate(parent) {}

void MappingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem link(option);
    link.font.setUnderline(true);
    // Only the Text role changes, so selected items, drawn with HighlightedText, keep their usual
    // colour.
    link.palette.setColor(QPalette::Text, link.palette.color(QPalette::Link));
    QItemDelegate::paint(painter, link, index);
}

QWidget* MappingDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}

void MappingDelegate::setEditorData(QWidget*, const QModelIndex&) const {}

void MappingDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void MappingDelegate::updateEditorGeometry(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const {}

} // namespace zyl
