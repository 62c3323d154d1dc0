#pragma once

#include "pvcoreapi_export.h"

#include <memory>

namespace zyl {
namespace api {

class IPropertyMapping;

// Where the vector import gets its property mapping. The script layer
// registers its factory once at start-up, before imports run; until then
// (and after RegisterMapper(nullptr)) every mapping is a
// NativePropertyMapping, which maps the configuration's source expressions
// without scripts. No lock: registration happens before imports start.
class PVCOREAPI_EXPORT PropertyMappingRegistry {
public:
    using Factory = std::shared_ptr<IPropertyMapping> (*)();

    PropertyMappingRegistry() = delete;

    // Replaces the factory; null restores the native mapping.
    static void RegisterMapper(Factory factory);
    // A new mapping from the factory (the native one without factory, or
    // when the factory gives none).
    static std::shared_ptr<IPropertyMapping> GetMapper();
};

} // namespace api
} // namespace zyl
