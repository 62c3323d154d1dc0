#pragma once

#include "ImportKind.h"

namespace zyl {
namespace api {

// Exchange files (".pvx", "ZYL_ZYLIC_CFG"): one configuration per table, its
// class by the table and its attributes mapped by the exchange format's
// names, then by the names of the class's columns.
class PVCOREAPI_EXPORT ZylicImportKind : public ImportKind {
public:
    const wchar_t* key() const override;
    std::shared_ptr<DataImportConfig> createConfig(const CoreCityModel* model) const override;
    std::vector<std::shared_ptr<IDataProvider>> createProviders() const override;
    void prepare(DataImportConfig& config, const ImportOptions& options) const override;
};

} // namespace api
} // namespace zyl
