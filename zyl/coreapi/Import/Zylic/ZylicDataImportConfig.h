#pragma once

#include "VexaDataImportConfig.h"

namespace zyl {
namespace api {

// One feature table of an exchange file (".pvx"): a vector source read
// through "Tesmo.SQLite" that knows the four tables of the format, which
// model classes each may go to, and the default mappings of their columns.
struct PVCOREAPI_EXPORT ZylicDataImportConfig : VexaDataImportConfig {
    explicit ZylicDataImportConfig(const CoreCityModel* model);

    static const wchar_t* PROVIDER_GUID() { return L"ZYL_ZYLIC_CFG"; }

    const wchar_t* providerGuid() const override { return PROVIDER_GUID(); }
    const char* sourceTypeName() const override { return "Velmora PVX"; }
    // The target class (CORRIDORS: the first transportation class) and the
    // default mappings of the table's columns, with the length unit of the
    // source system.
    void setupDefaults() override;
    int getGeoLocationCapabilities() const override { return 81; }
    bool isContourData() const override { return false; }

protected:
    // CORRIDORS: railways and roads; STRUCTURES: pipe connectors; PIPELINES:
    // pipelines; SURFACES: terrain surfaces; any other table: none.
    void potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const override;
    std::shared_ptr<DataImporter> createImporter() const override;
};

} // namespace api
} // namespace zyl
