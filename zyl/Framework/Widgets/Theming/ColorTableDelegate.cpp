/*
 * Connects a view to ColorTableModel: column 0 is painted and edited here, while other columns go
 * straight to the base class. Colours pass in both directions under ColorTableModel::ColorRole,
 * from the model into the dialog and back into the model when the view commits the edit.
 */
#include "Widgets/Theming/ColorTableDelegate.h"

#include "Utils/ColorConversion.h"
#include "Widgets/Theming/ColorTableModel.h"
#include "Widgets/Theming/ColorTablePreview.h"

#include <QColorDialog>
#include <QPainter>

namespace zyl {

ColorTableDelegate::ColorTableDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ColorTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant value = index.data(ColorTableModel::ColorRole);
    Color4B color;
    ColorConversion::QColor2Color4B(value.canConvert<QColor>() ? value.value<QColor>() : QColor(), color);
    // A tenth of the cell stays free on each side: a cell of 100 by 20 at (0, 0) gets a swatch of
    // 80 by 16 at (10, 2).
    const QRect& r = option.rect;
    const QRect target(static_cast<int>(r.x() + r.width() * 0.1), static_cast<int>(r.y() + r.height() * 0.1),
                       static_cast<int>(r.width() * 0.8), static_cast<int>(r.height() * 0.8));
    // The widget is a temporary that is never shown; it only lends its drawing code to the cell's
    // painter.
    ColorTablePreview preview(qobject_cast<QWidget*>(parent()));
    preview.setColor(color, 0);
    preview.paintColorTable(painter, target);
}

QWidget* ColorTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (index.column() != 0)
        return QStyledItemDelegate::createEditor(parent, option, index);
    return new QColorDialog(parent);
}

void ColorTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* dialog = qobject_cast<QColorDialog*>(editor);
    if (index.column() != 0 || !dialog) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setCurrentColor(index.data(ColorTableModel::ColorRole).value<QColor>());
}

void ColorTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* dialog = qobject_cast<QColorDialog*>(editor);
    if (index.column() != 0 || !dialog) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The colour must go in under ColorRole, since the model's setData does not take a colour
    // under the usual EditRole.
    model->setData(index, QVariant::fromValue(dialog->currentColor()), ColorTableModel::ColorRole);
}

} // namespace zyl
