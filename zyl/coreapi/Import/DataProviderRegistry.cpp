#include "DataProviderRegistry.h"

#include "Enumerators.h"
#include "File.h"
#include "StringUtils.h"
#include "LandXmlDataProvider.h"
#include "RasterDataProvider.h"
#include "VexaFileDataProvider.h"
#include "YbxDataProvider.h"
#include "ZylicDataProvider.h"

#include <algorithm>
#include <initializer_list>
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
    // The built-in providers, in their fixed order. The vector file
    // providers borrow these static names. SDF and DWG keep their places:
    // their files are refused when connected, since no reader for them
    // exists on this system.
    struct VectorFiles {
        const wchar_t* provider;
        const wchar_t* friendlyName;
        std::initializer_list<const wchar_t*> extensions;
    };
    static const VectorFiles vectorFiles[] = {
        {L"Tesmo.SQLite", nullptr, {L".sdx", L".sqlite", L".db"}},
        {L"Tesmo.SDF", nullptr, {L".sdf"}},
        {L"Tesmo.SHP", nullptr, {L".shp"}},
        {L"Velmora.DesignService", L"Draftora DWG", {L".dwg"}},
    };
    for (const VectorFiles& files : vectorFiles) {
        auto provider = std::make_shared<VexaFileDataProvider>(files.provider, files.friendlyName);
        for (const wchar_t* extension : files.extensions)
            provider->addExtension(extension);
        Register(provider);
    }
    Register(std::make_shared<YbxDataProvider>());
    Register(std::make_shared<RasterDataProvider>());
    Register(std::make_shared<LandXmlDataProvider>());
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
    // Extensions are listed in lower case; "MEUSE.SQLITE" is a ".sqlite"
    // file as much as "meuse.sqlite" is.
    const std::wstring wanted = StringUtils::ToLowerCase(extension);
    bool any = false;
    for (const auto& provider : Snapshot(*this)) {
        if ((provider->getType() & IDataProvider::FileType) == 0)
            continue;
        std::set<std::wstring> extensions;
        EnumerateIntoStdWStringInsertContainer<std::set<std::wstring>> collect(extensions);
        provider->getExtensions(collect);
        if (extensions.count(wanted) == 0)
            continue;
        any = true;
        if (!sink(provider))
            return;
    }
    // The formats GDAL/OGR reads without a provider of their own: the same
    // fallback that ProvidersFor gives for such a file.
    if (!any)
        if (std::shared_ptr<IDataProvider> ogr = OgrFallbackProvider(wanted))
            sink(ogr);
}

std::shared_ptr<IDataProvider> DataProviderRegistry::OgrFallbackProvider(const std::wstring& extension)
{
    const std::vector<std::wstring>& fallback = OgrFallbackExtensions();
    if (std::find(fallback.begin(), fallback.end(), extension) == fallback.end())
        return nullptr;
    auto ogr = std::make_shared<VexaFileDataProvider>(L"Tesmo.OGR", L"OGR");
    ogr->addExtension(extension.c_str());
    return ogr;
}

void DataProviderRegistry::ProvidersFor(const wchar_t* path,
                                        IEnumerate<std::shared_ptr<IDataProvider>>& sink) const
{
    if (!path)
        return;
    std::vector<std::pair<int, std::shared_ptr<IDataProvider>>> readers;
    for (const auto& provider : Snapshot(*this)) {
        const int priority = provider->probe(path);
        if (priority > IDataProvider::CannotRead)
            readers.emplace_back(priority, provider);
    }
    std::stable_sort(readers.begin(), readers.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (readers.empty())
        if (std::shared_ptr<IDataProvider> ogr = OgrFallbackProvider(File::GetExtensionName(path, true)))
            readers.emplace_back(IDataProvider::PriorityDefault, ogr);
    for (const auto& reader : readers)
        if (!sink(reader.second))
            return;
}

const std::vector<std::wstring>& DataProviderRegistry::OgrFallbackExtensions()
{
    static const std::vector<std::wstring> extensions = {L".gpkg", L".geojson", L".json", L".gml",
                                                         L".kml",  L".fgb",     L".csv"};
    return extensions;
}

} // namespace api
} // namespace zyl
