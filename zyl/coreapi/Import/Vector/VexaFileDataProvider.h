#pragma once

#include "GenericVexaDataProvider.h"

#include <string>
#include <vector>

namespace zyl {
namespace api {

// Files of one fixed data-access provider, recognised by their extensions
// (".sqlite", ".shp", ...). A file is connected read-only, through the
// provider's connection string for it; each file connected is recorded as
// usage data, also when it gave nothing.
//
// The provider and friendly names are borrowed (the built-in providers use
// static texts); the extensions are owned, in the order added. Providers
// whose data the data access layer cannot read here ("Tesmo.SDF",
// "Velmora.DesignService") keep their names and extensions, and connecting
// one of their files is refused with an ERROR that says so.
class PVCOREAPI_EXPORT VexaFileDataProvider : public GenericVexaDataProvider {
public:
    // friendlyName may be null: the short name of the provider name is shown.
    VexaFileDataProvider(const wchar_t* providerName, const wchar_t* friendlyName)
        : m_providerName(providerName)
        , m_friendlyName(friendlyName)
    {
    }
    VexaFileDataProvider(const VexaFileDataProvider&) = default;
    VexaFileDataProvider& operator=(const VexaFileDataProvider&) = default;

    int getType() const override { return FileType | ConnectionType; }
    const wchar_t* getName() const override { return m_providerName; }
    const wchar_t* getFriendlyName() const override;
    void fileConnect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                     const wchar_t* path) override;
    // Every extension in the order added, whatever the sink answers.
    void getExtensions(IEnumerate<const wchar_t*>& extensions) const override;

    bool readsZipFiles() const override { return m_readsZipFiles; }
    // "No reader for SDF files exists on this system." for a provider the
    // data access layer has no reader for.
    std::wstring unavailableReason() const override;

    // Appends a copy, with its dot (".shp"); duplicates are kept.
    void addExtension(const wchar_t* extension);
    // For a provider whose connection opens a zip file's source (those
    // read through GDAL/OGR); false until set.
    void setReadsZipFiles(bool reads) { m_readsZipFiles = reads; }

private:
    const wchar_t* m_providerName;
    const wchar_t* m_friendlyName;
    std::vector<std::wstring> m_extensions;
    bool m_readsZipFiles = false;
};

} // namespace api
} // namespace zyl
