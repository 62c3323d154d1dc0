#pragma once

#include "ImportKind.h"
#include "VexaDataImportConfig.h"

namespace zyl {
namespace api {

// Vector sources of the data access layer ("ZYL_VEXA_CFG"): the files of its
// file providers (SQLite, SDF, SHP, DWG) and every other vector format the
// installed GDAL reads as files, each layer mapped by its names (the class
// named like the layer, or one its name hints at, and the attributes named
// like the class's columns).
class PVCOREAPI_EXPORT VectorImportKind : public BasicImportKind<VexaDataImportConfig> {
public:
    std::vector<std::shared_ptr<IDataProvider>> createProviders() const override;
    void prepare(DataImportConfig& config, const ImportOptions& options) const override;
};

} // namespace api
} // namespace zyl
