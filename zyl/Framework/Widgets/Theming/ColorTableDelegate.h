#pragma once

#include "pvframework_export.h"

#include <QStyledItemDelegate>

namespace zyl {

// Paints the colour column of a ColorTableModel as a swatch (80 % of the
// cell, over the checkerboard when not opaque) and edits it with a colour
// dialog that shows the alpha channel. Other columns are the base class's.
class PVFRAMEWORK_EXPORT ColorTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ColorTableDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace zyl
