#include "DataProviderRegistry.h"

#include "Enumerators.h"
#include "ZylicDataProvider.h"

#include <set>
#include <string>
#include <vector>

namespace zyl {
namespace api {

namespace {

using ProviderList = std::vector<std::shared_ptr<IDataProvider>>;

ProviderList Snapshot(const Registry<IDataProvider>& registry)
{
    ProviderList providers;
    EnumerateIntoPushBackContainer<std::shared_ptr<IDataProvider>, ProviderList> collect(providers);
    registry.GetRegistered(collect);
    return providers;
}

} // namespace

DataProviderRegistry::DataProviderRegistry()
{
    // The built-in providers, in their fixed order; the vector, 3D model,
    // raster and LandXML providers join ahead of the exchange-file one as
    // they are built.
    Register(std::make_shared<ZylicDataProvider>());
}

DataProviderRegistry::DataProviderRegistry(Empty) {}

DataProviderRegistry::~DataProviderRegistry() = default;

void DataProviderRegistry::Enumerate(int typeMask, IEnumerate<std::shared_ptr<IDataProvider>>& sink) const
{
    for (const auto& provider : Snapshot(*this)) {
        if ((provider->getType() & typeMask) != 0 && !sink(provider))
            return;
    }
}

void DataProviderRegistry::Enumerate(const wchar_t* extension,
                                     IEnumerate<std::shared_ptr<IDataProvider>>& sink) const
{
    if (!extension)
        return;
    const std::wstring wanted = extension;
    for (const auto& provider : Snapshot(*this)) {
        if ((provider->getType() & IDataProvider::FileType) == 0)
            continue;
        std::set<std::wstring> extensions;
        EnumerateIntoStdWStringInsertContainer<std::set<std::wstring>> collect(extensions);
        provider->getExtensions(collect);
        if (extensions.count(wanted) != 0 && !sink(provider))
            return;
    }
}

} // namespace api
} // namespace zyl
