/*
 * Converts the page's configurations to vector ones in a local list and publishes that list only
 * once every entry has qualified, so neither the shared manager nor the page is handed a partly
 * converted one.
 */
#include "DataSources/DsVexaWidget.h"

#include "Widgets/Mapping/MappingManager.h"

#include "VexaDataImportConfig.h"

namespace zyl {

DsVexaWidget::DsVexaWidget(MappingManager* manager, MappingEditorFactory* factory, QWidget* parent)
    : DsCfgWidget(parent)
    , m_manager(manager)
    , m_factory(factory)
{
    if (m_manager)
        connect(m_manager, &MappingManager::scriptChanged, this, &DsCfgWidget::runUpdate);
}

DsVexaWidget::~DsVexaWidget() = default;

bool DsVexaWidget::update()
{
    // Cleared up front so that a refused list leaves the flag false; m_vexaConfigs, by contrast,
    // keeps the last accepted list.
    m_storedScript = false;
    VexaConfigList configs;
    bool storedScript = false;
    for (const std::shared_ptr<api::DataImportConfig>& config : list()) {
        std::shared_ptr<api::VexaDataImportConfig> vexa = std::dynamic_pointer_cast<api::VexaDataImportConfig>(config);
        if (!vexa || !accepts(*vexa))
            return false;
        storedScript = storedScript || !vexa->m_script.empty();
        configs.push_back(std::move(vexa));
    }
    if (configs.empty())
        return false;
    m_storedScript = storedScript;
    m_vexaConfigs = std::move(configs);
    if (m_manager)
        m_manager->set(m_vexaConfigs);
    refreshPage();
    return true;
}

} // namespace zyl
