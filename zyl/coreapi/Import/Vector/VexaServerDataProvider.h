#pragma once

#include "GenericVexaDataProvider.h"

namespace zyl {
namespace api {

// Connections through one fixed data-access provider, such as a database
// or web feature server ("Tesmo.PostGIS", "Tesmo.WFS"); the front end makes
// one for the server kind the user picks. The provider name is borrowed: its
// owner keeps it alive as long as the provider.
class PVCOREAPI_EXPORT VexaServerDataProvider : public GenericVexaDataProvider {
public:
    explicit VexaServerDataProvider(const wchar_t* providerName) : m_providerName(providerName) {}
    VexaServerDataProvider(const VexaServerDataProvider&) = default;
    VexaServerDataProvider& operator=(const VexaServerDataProvider&) = default;

    const wchar_t* getName() const override { return m_providerName; }
    // "PostGIS" for "Tesmo.PostGIS".
    const wchar_t* getFriendlyName() const override { return ShortName(m_providerName); }

    using GenericVexaDataProvider::connect;
    // connect through this provider; configuration may be null.
    virtual void connect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                         const wchar_t* connection, const wchar_t* configuration) const;

private:
    const wchar_t* m_providerName;
};

} // namespace api
} // namespace zyl
