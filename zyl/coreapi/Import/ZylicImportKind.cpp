#include "ZylicImportKind.h"

#include "ZylicDataImportConfig.h"
#include "ZylicDataProvider.h"

namespace zyl {
namespace api {

const wchar_t* ZylicImportKind::key() const { return ZylicDataImportConfig::PROVIDER_GUID(); }

std::shared_ptr<DataImportConfig> ZylicImportKind::createConfig(const CoreCityModel* model) const
{
    return std::make_shared<ZylicDataImportConfig>(model);
}

std::vector<std::shared_ptr<IDataProvider>> ZylicImportKind::createProviders() const
{
    return {std::make_shared<ZylicDataProvider>()};
}

void ZylicImportKind::prepare(DataImportConfig& config, const ImportOptions&) const
{
    // The provider has set the table's class and the format's mappings;
    // columns named like the class's get theirs too.
    if (auto* exchange = dynamic_cast<ZylicDataImportConfig*>(&config))
        exchange->mapByNames();
}

} // namespace api
} // namespace zyl
