#pragma once

#include "pvframework_export.h"

#include <QStyledItemDelegate>

namespace zyl {

// Paints the switch cells of the model explorer: visibility, level of
// detail and selectability as icons over the check boxes, highlighting as
// a colour swatch beside its check box. Clicks are the view's standard
// handling of the check cells.
class PVFRAMEWORK_EXPORT ModelExplorerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ModelExplorerDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static const char* const VisibleIcon;
    static const char* const HiddenIcon;
    static const char* const SelectableIcon;
    static const char* const LockedIcon;
    static const char* const AdaptiveLodIcon;
    static const char* const MaximumLodIcon;
};

} // namespace zyl
