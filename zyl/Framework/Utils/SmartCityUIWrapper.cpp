#include "SmartCityUIWrapper.h"

namespace zyl {

namespace {
SmartCityUIWrapper* g_instance = nullptr;
}

SmartCityUIWrapper* SmartCityUIWrapper::Instance()
{
    return g_instance;
}

void SmartCityUIWrapper::SetInstance(SmartCityUIWrapper* instance)
{
    g_instance = instance;
}

void SmartCityUIWrapper::invalidateStylePreview(const SmartCity::APIStyles::StyleBase*, bool) {}

bool SmartCityUIWrapper::preprocessAppResources(const QString&)
{
    return false;
}

SmartCityUIWrapper::~SmartCityUIWrapper() = default;

QWidget* SmartCityUIWrapper::createStyleRulesWidget(QWidget*)
{
    return nullptr;
}

} // namespace zyl
