#pragma once

#include "DataImportConfig.h"

namespace zyl {
namespace api {

// A kind whose source is one file named by the connection string (the 3D
// model and LandXML kinds): the source is there while the file is, and of
// the files it is given it keeps the first.
struct PVCOREAPI_EXPORT OneFileDataImportConfig : DataImportConfig {
    using DataImportConfig::DataImportConfig;

    bool sourceAvailable() const override;
    bool isFileBased() const override { return true; }
    void getSourceFiles(IEnumerate<const wchar_t*>& sink) const override;
    void setSourceFiles(IEnumeration<const wchar_t*>& files) override;
};

} // namespace api
} // namespace zyl
