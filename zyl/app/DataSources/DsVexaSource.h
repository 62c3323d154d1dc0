#pragma once

#include "DataSources/DsVexaWidget.h"

#include <memory>
#include <vector>

class Ui_DsVexaSource;

namespace zyl {

class MultiBoolValue;
class MultiEnumValue;
class MultiExpressionValue;

// The "Source" tab of vector sources, contour sources included: the
// source filter, the draping mode (0 keep the source's Z, 1 drape on the
// terrain, 2 set the elevation from the Z expression), the Z expression
// (editable only while every source uses mode 2) and whether closed
// polylines become polygons. A stored import script does not concern it.
// GUI thread only.
class DsVexaSource : public DsVexaWidget {
    Q_OBJECT
public:
    DsVexaSource(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent = nullptr);
    ~DsVexaSource() override;

    QString title() const override;
    int order() const override { return 5; }
    bool accepts(const api::VexaDataImportConfig&) const override { return true; }
    void refreshPage() override;

    Ui_DsVexaSource& form() const { return *m_ui; }

protected Q_SLOTS:
    virtual void onDrapeModeChanged();

private:
    void enableZExpression();

    std::shared_ptr<Ui_DsVexaSource> m_ui;
    MultiExpressionValue* m_filter;
    MultiExpressionValue* m_zExpression;
    MultiEnumValue* m_drapeMode;
    MultiBoolValue* m_closedLines;
    // The draping modes as ints for the enumeration binding, one per
    // configuration, written back after each choice.
    std::vector<int> m_drapeModes;
};

} // namespace zyl
