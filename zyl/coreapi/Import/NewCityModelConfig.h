#pragma once

#include "pvcoreapi_export.h"

#include "BBox.h"
#include "VexaDateTime.h"

#include <string>

namespace zyl {
namespace api {

// The parameters of a city model about to be created: filled by the
// new-model dialog or a script, handed unchanged through
// CoreApplication::newCityModel to CoreCityModel::create. A plain value.
struct PVCOREAPI_EXPORT NewCityModelConfig {
    NewCityModelConfig();

    // Path of the schema template file; empty: the default schema file of
    // the resource data folder.
    std::wstring m_schemaTemplate;
    std::wstring m_name;
    std::wstring m_description;
    // Coordinate system text; creation also takes "LL84" when it is empty.
    std::wstring m_coordSys;
    // Empty (the default): the model item's geometry stays null.
    BBox<2, double> m_extent;
    // Kept for the caller; creation does not read it.
    VexaDateTime m_generationTime;
};

} // namespace api
} // namespace zyl
