/*
 * Ties the LandXML configuration and provider to one import kind: the configuration's
 * PROVIDER_GUID is the key, and each call makes a new configuration or provider object.
 */
#include "LandXmlImportKind.h"

#include "LandXmlDataImportConfig.h"
#include "LandXmlDataProvider.h"

namespace zyl {
namespace api {

const wchar_t* LandXmlImportKind::key() const { return LandXmlDataImportConfig::PROVIDER_GUID(); }

std::shared_ptr<DataImportConfig> LandXmlImportKind::createConfig(const CoreCityModel* model) const
{
    return std::make_shared<LandXmlDataImportConfig>(model);
}

std::vector<std::shared_ptr<IDataProvider>> LandXmlImportKind::createProviders() const
{
    return {std::make_shared<LandXmlDataProvider>()};
}

} // namespace api
} // namespace zyl
