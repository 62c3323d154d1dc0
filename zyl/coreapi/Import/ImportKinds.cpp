#include "ImportKinds.h"

#include "DataImportConfig.h"
#include "ImportKind.h"
#include "LandXmlDataImportConfig.h"
#include "LandXmlDataProvider.h"
#include "RasterDataImportConfig.h"
#include "RasterDataProvider.h"
#include "VectorImportKind.h"
#include "YbxImportKind.h"
#include "ZylicImportKind.h"

#include <mutex>

namespace zyl {
namespace api {

namespace {

// The kinds of import this build has, one line each, in the order their
// providers are registered.
std::vector<std::shared_ptr<const ImportKind>> BuiltIn()
{
    return {
        std::make_shared<VectorImportKind>(),
        std::make_shared<YbxImportKind>(),
        // Rasters and elevation grids: the provider groups the files of one
        // mosaic and sets each configuration for textures or the surface.
        std::make_shared<BasicImportKind<RasterDataImportConfig, RasterDataProvider>>(),
        // LandXML: one configuration per content kind of a file.
        std::make_shared<BasicImportKind<LandXmlDataImportConfig, LandXmlDataProvider>>(),
        std::make_shared<ZylicImportKind>(),
    };
}

struct Table {
    std::mutex lock;
    std::vector<std::shared_ptr<const ImportKind>> kinds = BuiltIn();
    // The first kinds are the built-in ones.
    const size_t builtIn = kinds.size();
};

// Made on first use and kept to the end of the process: configurations are
// made from stored records as long as any model is open.
Table& Kinds()
{
    static Table* table = new Table();
    return *table;
}

} // namespace

std::vector<std::shared_ptr<const ImportKind>> ImportKinds::All()
{
    Table& table = Kinds();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.kinds;
}

std::shared_ptr<const ImportKind> ImportKinds::Find(const std::wstring& key)
{
    Table& table = Kinds();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& kind : table.kinds)
        if (key == kind->key())
            return kind;
    return nullptr;
}

std::shared_ptr<const ImportKind> ImportKinds::Of(const DataImportConfig& config)
{
    const wchar_t* key = config.providerGuid();
    return key ? Find(key) : nullptr;
}

bool ImportKinds::Register(const std::shared_ptr<const ImportKind>& kind)
{
    if (!kind || !kind->key() || !*kind->key())
        return false;
    Table& table = Kinds();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& known : table.kinds)
        if (std::wstring(known->key()) == kind->key())
            return false;
    table.kinds.push_back(kind);
    return true;
}

bool ImportKinds::Unregister(const std::wstring& key)
{
    Table& table = Kinds();
    std::lock_guard<std::mutex> guard(table.lock);
    for (size_t i = table.builtIn; i < table.kinds.size(); ++i)
        if (key == table.kinds[i]->key()) {
            table.kinds.erase(table.kinds.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

} // namespace api
} // namespace zyl
