#pragma once

#include "OneFileDataImportConfig.h"

namespace zyl {
namespace api {

// One 3D model file, placed as one feature of a model-capable class. Its
// four settings go to the model file wrapper before the model is measured
// and written. The connection string is the model file's path.
struct PVCOREAPI_EXPORT YbxDataImportConfig : OneFileDataImportConfig {
    explicit YbxDataImportConfig(const CoreCityModel* model);

    static const wchar_t* PROVIDER_GUID() { return L"ZYL_YBX_CFG"; }

    const wchar_t* providerGuid() const override { return PROVIDER_GUID(); }
    const char* sourceTypeName() const override { return "3D Model"; }
    int getGeoLocationCapabilities() const override { return 510; }

    bool m_invertOrientation = false;
    bool m_flipYZ = false;
    bool m_invertAxisSign = false;
    // 0 keeps each material's own base-texture blend mode.
    int32_t m_texBlendMode = 0;

protected:
    // The classes a model can stand for (IsModelTargetClassType).
    void potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const override;
    std::shared_ptr<DataImporter> createImporter() const override;
    void encode(PropertyBag& bag) const override;
    // A missing key leaves its field; always true.
    bool decode(const PropertyBag& bag) override;
};

} // namespace api
} // namespace zyl
