#pragma once

#include "OneFileDataImportConfig.h"

#include <vector>

namespace zyl {
namespace api {

// One kind of content of one LandXML file (its surfaces, corridors,
// parcels, pipes or structures) with the names of the items to import. The
// connection string is the file's path.
struct PVCOREAPI_EXPORT LandXmlDataImportConfig : OneFileDataImportConfig {
    enum LandXMLType : int32_t { Surface = 0, Corridor = 1, Parcel = 2, Pipe = 3, Struct = 4 };

    explicit LandXmlDataImportConfig(const CoreCityModel* model);

    static const wchar_t* PROVIDER_GUID() { return L"ZYL_LANDXML_CFG"; }

    const wchar_t* providerGuid() const override { return PROVIDER_GUID(); }
    const char* sourceTypeName() const override { return "LandXML"; }
    int getGeoLocationCapabilities() const override { return 383; }

    // Surfaces until a provider or decode says otherwise.
    LandXMLType m_sourceType = Surface;
    std::vector<std::wstring> m_sourceIdentifiers;
    std::wstring m_style;

protected:
    // Classes by source type: surfaces into terrain surfaces, corridors into
    // roads and railways, parcels into coverages, pipes into pipelines,
    // structures into pipe connectors, none for any other value.
    void potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const override;
    std::shared_ptr<DataImporter> createImporter() const override;
    void encode(PropertyBag& bag) const override;
    bool decode(const PropertyBag& bag) override;
};

} // namespace api
} // namespace zyl
