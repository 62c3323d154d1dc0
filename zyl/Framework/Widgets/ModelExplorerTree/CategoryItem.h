#pragma once

#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

namespace zyl {

// A category of feature types. Its selectability, and its visibility and
// level of detail unless it stands for a layer (LayerControlledRole), are
// derived from its children: true unless a child answers false.
class PVFRAMEWORK_EXPORT CategoryItem : public AModelExplorerItem {
public:
    // An empty icon path gives the folder icon.
    CategoryItem(const QString& text, const QString& iconPath);

    QVariant data(int role = Qt::UserRole + 1) const override;
    int type() const override { return CategoryItemType; }
    // Visibility and level of detail cells only on a layer category.
    void createRow(QList<QStandardItem*>& row) override;

    static const char* const FolderIconPath;
};

} // namespace zyl
