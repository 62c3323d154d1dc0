#pragma once

#include "DataSources/DsVexaWidget.h"

#include <vector>

class QtGroupPropertyManager;
class QtTreePropertyBrowser;

namespace vexa {
class ColumnDef;
}

namespace zyl {

// The "Table" tab of vector sources (not of contour sources): the mapping
// of every attribute that the target classes of all selected
// configurations share (same name and data type), under the category
// headings of the model's schema, ordered by the schema's priorities. The
// geometry and the system columns (identifier, number of triangles, data
// source, model address, link, tooltip) are left out. The tree is rebuilt
// only when the shared columns change. Greyed while a stored import script
// replaces the mappings. GUI thread only.
class DsVexaTable : public DsVexaWidget {
    Q_OBJECT
public:
    DsVexaTable(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent = nullptr);
    ~DsVexaTable() override;

    QString title() const override;
    int order() const override { return 10; }
    bool accepts(const api::VexaDataImportConfig& config) const override;
    void refreshPage() override;

    QtTreePropertyBrowser* browser() const { return m_browser; }

private:
    QtTreePropertyBrowser* m_browser;
    QtGroupPropertyManager* m_groups;
    std::vector<const vexa::ColumnDef*> m_columns;
};

} // namespace zyl
