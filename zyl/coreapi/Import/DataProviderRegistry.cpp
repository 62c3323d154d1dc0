#include "DataProviderRegistry.h"

#include "Enumerators.h"
#include "ImportKind.h"
#include "ImportKinds.h"
#include "StringUtils.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zyl {
namespace api {

namespace {

using ProviderList = std::vector<std::shared_ptr<IDataProvider>>;

// Registers the providers of every kind, in the kinds' order.
void RegisterProvidersOf(DataProviderRegistry& registry, const ImportKinds& kinds)
{
    for (const std::shared_ptr<const ImportKind>& kind : kinds.All())
        for (const std::shared_ptr<IDataProvider>& provider : kind->createProviders())
            registry.Register(provider);
}

ProviderList Snapshot(const Registry<IDataProvider>& registry)
{
    ProviderList providers;
    EnumerateIntoPushBackContainer<std::shared_ptr<IDataProvider>, ProviderList> collect(providers);
    registry.GetRegistered(collect);
    return providers;
}

} // namespace

DataProviderRegistry::DataProviderRegistry(const ImportKinds& kinds)
{
    RegisterProvidersOf(*this, kinds);
}

DataProviderRegistry::DataProviderRegistry()
{
    if (const ImportKinds* kinds = ImportKinds::OfApplication())
        RegisterProvidersOf(*this, *kinds);
    else
        RegisterProvidersOf(*this, ImportKinds());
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

void DataProviderRegistry::Enumerate(const wchar_t* extension, IEnumerate<std::shared_ptr<IDataProvider>>& sink) const
{
    if (!extension)
        return;
    // Extensions are listed in lower case; "MEUSE.SQLITE" is a ".sqlite"
    // file as much as "meuse.sqlite" is.
    const std::wstring wanted = StringUtils::ToLowerCase(extension);
    ProviderList listing, fallbacks;
    for (const auto& provider : Snapshot(*this)) {
        if ((provider->getType() & IDataProvider::FileType) == 0)
            continue;
        std::set<std::wstring> extensions;
        EnumerateIntoStdWStringInsertContainer<std::set<std::wstring>> collect(extensions);
        provider->getExtensions(collect);
        if (extensions.count(wanted) == 0)
            continue;
        (provider->getPriority() <= IDataProvider::PriorityFallback ? fallbacks : listing).push_back(provider);
    }
    for (const auto& provider : listing.empty() ? fallbacks : listing)
        if (!sink(provider))
            return;
}

void DataProviderRegistry::ProvidersFor(const wchar_t* path, IEnumerate<std::shared_ptr<IDataProvider>>& sink) const
{
    if (!path)
        return;
    std::vector<std::pair<int, std::shared_ptr<IDataProvider>>> readers;
    for (const auto& provider : Snapshot(*this)) {
        const int priority = provider->probe(path);
        if (priority > IDataProvider::CannotRead)
            readers.emplace_back(priority, provider);
    }
    std::stable_sort(readers.begin(), readers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& reader : readers)
        if (!sink(reader.second))
            return;
}

} // namespace api
} // namespace zyl
