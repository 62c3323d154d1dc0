#pragma once

#include "pvframework_export.h"

#include <QStyledItemDelegate>

namespace zyl {

// Draws the colour cell of a bucket row as a strip: one colour, or the
// progression of a summary row.
class PVFRAMEWORK_EXPORT ThemingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ThemingDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The rectangle of the strip in a cell.
    static QRect StripRect(const QRect& cell);
};

} // namespace zyl
