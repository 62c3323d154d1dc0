/*
 * Holds the pointer to the registered wrapper and gives the optional hooks defaults that do
 * nothing or answer with null, false or an empty list. Callers of Instance() and of these hooks
 * have to expect such answers.
 */
#include "SmartCityUIWrapper.h"

#include "Tools/ADragDropEventHandler.h"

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

std::shared_ptr<ADragDropEventHandler> SmartCityUIWrapper::StyleDropHandler()
{
    return nullptr;
}

std::vector<int> SmartCityUIWrapper::catalogueTypes(int) const
{
    return {};
}

SmartCityUIWrapper::~SmartCityUIWrapper() = default;

QWidget* SmartCityUIWrapper::createStyleRulesWidget(QWidget*)
{
    return nullptr;
}

} // namespace zyl
