#pragma once

#include "ImportKind.h"

namespace zyl {
namespace api {

// Rasters and elevation grids ("ZYL_RASTER_CFG"): the provider groups the files
// that combine into one mosaic and sets each configuration for terrain
// textures or the terrain surface.
class PVCOREAPI_EXPORT RasterImportKind : public ImportKind {
public:
    const wchar_t* key() const override;
    std::shared_ptr<DataImportConfig> createConfig(const CoreCityModel* model) const override;
    std::vector<std::shared_ptr<IDataProvider>> createProviders() const override;
};

} // namespace api
} // namespace zyl
