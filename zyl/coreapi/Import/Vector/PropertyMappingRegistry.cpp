/*
 * Keeps one factory pointer for the process and asks it for a mapping at each call, falling back
 * to a new NativePropertyMapping when the pointer or its result is null.
 */
#include "PropertyMappingRegistry.h"

#include "NativePropertyMapping.h"

namespace zyl {
namespace api {

namespace {

PropertyMappingRegistry::Factory g_factory = nullptr;

} // namespace

void PropertyMappingRegistry::RegisterMapper(Factory factory)
{
    g_factory = factory;
}

std::shared_ptr<IPropertyMapping> PropertyMappingRegistry::GetMapper()
{
    if (g_factory) {
        if (std::shared_ptr<IPropertyMapping> mapping = g_factory())
            return mapping;
    }
    return std::make_shared<NativePropertyMapping>();
}

} // namespace api
} // namespace zyl
