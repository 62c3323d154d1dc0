/*
 * Forwards to the base class's connect, inserting the fixed provider name before the
 * configuration, which passes through unchanged, null included.
 */
#include "VexaServerDataProvider.h"

namespace zyl {
namespace api {

void VexaServerDataProvider::connect(CoreCityModel* model, IEnumerate<std::shared_ptr<DataImportConfig>>& configs,
                                     const wchar_t* connection, const wchar_t* configuration) const
{
    GenericVexaDataProvider::connect(model, configs, connection, m_providerName, configuration);
}

} // namespace api
} // namespace zyl
