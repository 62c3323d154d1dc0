#pragma once

#include "DataSources/DsCfgWidget.h"

namespace zyl {

class LinkEdit;
class MultiValueToolTipEdit;
class ToolTipEdit;

// The "Tooltip" tab: the link and the tooltip definitions of the selected
// sources in the tooltip markup, completed with the attribute names of
// their target classes. Applies only when every target class is a city
// feature class (class type above 200); always complete. GUI thread only.
class DsToolTipWidget : public DsCfgWidget {
    Q_OBJECT
public:
    explicit DsToolTipWidget(QWidget* parent = nullptr);
    ~DsToolTipWidget() override;

    QString title() const override;
    int order() const override { return 6; }

    LinkEdit* linkEdit() const { return m_linkEdit; }
    ToolTipEdit* toolTipEdit() const { return m_toolTipEdit; }

public Q_SLOTS:
    bool update() override;

private:
    LinkEdit* m_linkEdit;
    ToolTipEdit* m_toolTipEdit;
    MultiValueToolTipEdit* m_link;
    MultiValueToolTipEdit* m_toolTip;
};

} // namespace zyl
