#pragma once

#include "ImportKind.h"
#include "YbxDataImportConfig.h"
#include "YbxDataProvider.h"

namespace zyl {
namespace api {

// 3D model files ("ZYL_YBX_CFG"): a model stands for a building unless told
// otherwise; it is placed by the ".pos" file beside it or, when a front end
// gives one, at a position in the model's coordinates.
class PVCOREAPI_EXPORT YbxImportKind : public BasicImportKind<YbxDataImportConfig, YbxDataProvider> {
public:
    void prepare(DataImportConfig& config, const ImportOptions& options) const override;
    // A model without a place: no ".pos" file and no position.
    std::wstring problem(const DataImportConfig& config, const std::wstring& label) const override;
    // Its system is the ".pos" file's or the local one in metres.
    bool readsSourceSystem() const override { return false; }
};

} // namespace api
} // namespace zyl
