#pragma once

#include "DataSources/DsCfgWidget.h"

#include <memory>
#include <vector>

namespace zyl {

class MappingEditorFactory;
class MappingManager;

namespace api {
struct VexaDataImportConfig;
}

// The base of the pages of vector sources (configurations read through the
// Vexa layer, the exchange formats included). The pages share one mapping
// manager and its editor factory, both owned by the dialog: update() hands
// the vector configurations to the manager, which works out the common
// source table, target class type and source connection, then lets the page
// rebuild itself. A page applies only when every configuration is a vector
// configuration it accepts. The manager's scriptChanged() runs update()
// again. GUI thread only.
class DsVexaWidget : public DsCfgWidget {
    Q_OBJECT
public:
    using VexaConfigList = std::vector<std::shared_ptr<api::VexaDataImportConfig>>;

    DsVexaWidget(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent = nullptr);
    ~DsVexaWidget() override;

    virtual bool accepts(const api::VexaDataImportConfig& config) const = 0;
    virtual void refreshPage() = 0;

    // Whether a configuration of the last accepted list has a stored import
    // script (which replaces the property mappings).
    bool hasStoredScript() const { return m_storedScript; }

public Q_SLOTS:
    bool update() override;

protected:
    MappingManager* m_manager;
    MappingEditorFactory* m_factory;
    // The configurations of the last accepted list, in order.
    VexaConfigList m_vexaConfigs;
    bool m_storedScript = false;
};

} // namespace zyl
