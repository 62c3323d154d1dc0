#pragma once

#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"

namespace zyl {

// A feature class of the model: visible and adaptive at first. A class of a
// layer category (LayerControlledRole) has no visibility or level of detail
// cells of its own.
class PVFRAMEWORK_EXPORT FeatureTypeItem : public AModelExplorerItem {
public:
    FeatureTypeItem(const QString& text, int type, const QString& iconPath);

    int type() const override { return m_type; }
    void createRow(QList<QStandardItem*>& row) override;

private:
    int m_type;
};

} // namespace zyl
