/*
 * Ties the raster configuration class and its provider together under one key.
 */
#include "RasterImportKind.h"

#include "RasterDataImportConfig.h"
#include "RasterDataProvider.h"

namespace zyl {
namespace api {

const wchar_t* RasterImportKind::key() const { return RasterDataImportConfig::PROVIDER_GUID(); }

std::shared_ptr<DataImportConfig> RasterImportKind::createConfig(const CoreCityModel* model) const
{
    return std::make_shared<RasterDataImportConfig>(model);
}

std::vector<std::shared_ptr<IDataProvider>> RasterImportKind::createProviders() const
{
    // Each call makes a new provider, and it is the only one of this kind.
    return {std::make_shared<RasterDataProvider>()};
}

} // namespace api
} // namespace zyl
