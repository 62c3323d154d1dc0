#pragma once

#include "pvframework_export.h"

#include <QPushButton>

namespace zyl {

class AModelExplorerItem;

// The flat button beside a feature type or a subset in the model explorer
// tree (column 5), exactly as large as its filter icon; a click announces
// the node it stands for (the item is not owned).
class PVFRAMEWORK_EXPORT MXFilterButton : public QPushButton {
    Q_OBJECT
public:
    MXFilterButton(AModelExplorerItem* item, QWidget* parent = nullptr);
    ~MXFilterButton() override;

    AModelExplorerItem* item() const { return m_item; }

signals:
    void bttClicked(const AModelExplorerItem* item);

private slots:
    void onClicked();

private:
    AModelExplorerItem* m_item;
};

} // namespace zyl
