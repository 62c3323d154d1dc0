#include "ImportKind.h"

#include "DataImportConfig.h"
#include "IDataProvider.h"

namespace zyl {
namespace api {

ImportKind::~ImportKind() = default;

std::vector<std::shared_ptr<IDataProvider>> ImportKind::createProviders() const
{
    return {};
}

void ImportKind::prepare(DataImportConfig& config, const ImportOptions&) const
{
    config.setupDefaults();
}

std::wstring ImportKind::problem(const DataImportConfig&, const std::wstring&) const
{
    return std::wstring();
}

} // namespace api
} // namespace zyl
