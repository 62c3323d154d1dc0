#pragma once

#include "pvframework_export.h"

#include <QItemDelegate>

namespace zyl {

// An item delegate that draws items like links (underlined, in the
// palette's link colour) and offers no editor.
class PVFRAMEWORK_EXPORT MappingDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit MappingDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace zyl
