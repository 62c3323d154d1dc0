#pragma once

#include "ImportKind.h"

namespace zyl {
namespace api {

// LandXML files ("ZYL_LANDXML_CFG"): one configuration per content kind of a
// file (surfaces, corridors, parcels, pipes, structures).
class PVCOREAPI_EXPORT LandXmlImportKind : public ImportKind {
public:
    const wchar_t* key() const override;
    std::shared_ptr<DataImportConfig> createConfig(const CoreCityModel* model) const override;
    std::vector<std::shared_ptr<IDataProvider>> createProviders() const override;
};

} // namespace api
} // namespace zyl
