#pragma once

#include "ImportKind.h"
#include "ZylicDataImportConfig.h"
#include "ZylicDataProvider.h"

namespace zyl {
namespace api {

// Exchange files (".pvx", "ZYL_ZYLIC_CFG"): one configuration per table, its
// class by the table and its attributes mapped by the exchange format's
// names, then by the names of the class's columns.
class PVCOREAPI_EXPORT ZylicImportKind : public BasicImportKind<ZylicDataImportConfig, ZylicDataProvider> {
public:
    void prepare(DataImportConfig& config, const ImportOptions& options) const override;
};

} // namespace api
} // namespace zyl
