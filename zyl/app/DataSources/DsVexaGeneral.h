#pragma once

#include "DataSources/DsVexaWidget.h"

#include <memory>
#include <set>
#include <string>

class QtGroupPropertyManager;
class Ui_DsVexaGeneral;

namespace zyl {

// The "Common" tab of vector sources (not of contour sources): the
// mappings of the general attributes (name, external id, description), of
// the lifespan (creation and termination date), of the style (for feature
// classes above type 200) and of the attributes of the class type that all
// selected target classes share, each only where every target class of the
// model has the attribute's column. The general and lifespan browsers are
// built once; the style and specific ones whenever the common class type or
// those columns change. Greyed while a stored import script replaces the mappings.
// GUI thread only.
class DsVexaGeneral : public DsVexaWidget {
    Q_OBJECT
public:
    DsVexaGeneral(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent = nullptr);
    ~DsVexaGeneral() override;

    QString title() const override;
    int order() const override { return 0; }
    bool accepts(const api::VexaDataImportConfig& config) const override;
    void refreshPage() override;

    Ui_DsVexaGeneral& form() const { return *m_ui; }
    // The class type the style and specific browsers were last built for.
    int builtClassType() const { return m_classType; }

private:
    void addSpecific(int classType);
    // Whether every bound target class has the attribute's column.
    bool offers(const wchar_t* attribute) const;

    std::shared_ptr<Ui_DsVexaGeneral> m_ui;
    QtGroupPropertyManager* m_groups = nullptr;
    // No class type has this value, so the first refresh always builds the
    // browsers, also for the common type 0.
    static constexpr int NoClassType = -1;
    int m_classType = NoClassType;
    std::set<std::wstring> m_columns;
};

} // namespace zyl
