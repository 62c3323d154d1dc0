#pragma once

#include "DataSources/DsVexaWidget.h"

#include <memory>

class Ui_DsVexaScript;

namespace zyl {

// The "Script" tab of vector sources (not of contour sources): the import
// script the selected configurations use. "Edit" stores the generated
// script in every configuration that has none, so that it can be edited;
// "Revert" drops the stored scripts again. Both announce the change
// through the shared manager, on which every vector page reloads. While
// all configurations hold the same stored script, the editor is enabled
// and leaving it after typing writes the text into all of them. The page
// is disabled while the target classes differ. GUI thread only.
class DsVexaScript : public DsVexaWidget {
    Q_OBJECT
public:
    DsVexaScript(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent = nullptr);
    ~DsVexaScript() override;

    QString title() const override;
    int order() const override { return 11; }
    bool accepts(const api::VexaDataImportConfig& config) const override;
    void refreshPage() override;

    Ui_DsVexaScript& form() const { return *m_ui; }
    bool isEdited() const { return m_edited; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected Q_SLOTS:
    void onEditClicked();
    void onRevertClicked();
    void onScriptEdited();

private:
    std::shared_ptr<Ui_DsVexaScript> m_ui;
    bool m_edited = false;
};

} // namespace zyl
