#pragma once

#include "IDataProvider.h"

namespace zyl {
namespace api {

// The provider of LandXML files (".xml", ".landxml"): one configuration per
// kind of content the file holds, in the order surfaces, corridors
// (roadways), parcels, pipes and structures, each named "<file> - <kind>"
// ("site - Surfaces") and listing every element of its kind. The file's
// coordinate system becomes the configurations' source system when it is
// compatible with the model's (else a WARN, once per configuration).
//
// The file is read once per connect and not kept; the import reads it
// again. A file that is not LandXML gives nothing, silently: ".xml" is also
// the raster provider's. Holds no state; any thread may use it.
class PVCOREAPI_EXPORT LandXmlDataProvider : public IDataProvider {
public:
    int getType() const override { return FileType; }
    const wchar_t* getName() const override { return L"LandXML"; }
    void fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                     const wchar_t* path) override;
    // ".xml", then ".landxml", whatever the sink answers.
    void getExtensions(IEnumerate<const wchar_t*>& extensions) const override;
    // Tried before the raster provider, which also lists ".xml": a LandXML
    // file gives LandXML configurations, any other ".xml" nothing here.
    int getPriority() const override { return PriorityPreferred; }
    // A file that names a LandXML element in its first bytes, or ends in
    // ".landxml" (LandXMLParser::ClaimsFile).
    bool claimsFile(const wchar_t* path) const override;
    std::wstring fileProblem(const wchar_t* path) const override;
};

} // namespace api
} // namespace zyl
