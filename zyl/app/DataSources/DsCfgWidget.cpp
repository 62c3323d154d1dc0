#include "DataSources/DsCfgWidget.h"

#include "DataImportConfig.h"

namespace zyl {

DsCfgWidget::DsCfgWidget(QWidget* parent)
    : QWidget(parent)
{
}

DsCfgWidget::~DsCfgWidget() = default;

bool DsCfgWidget::setConfigs(const ConfigList* configs)
{
    m_configs = configs;
    if (!configs || configs->empty())
        return false;
    return update();
}

bool DsCfgWidget::isComplete() const
{
    return m_complete;
}

const DsCfgWidget::ConfigList& DsCfgWidget::list() const
{
    static const ConfigList none;
    return m_configs ? *m_configs : none;
}

} // namespace zyl
