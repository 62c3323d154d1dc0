#include "ImportKinds.h"

#include "CoreApplication.h"
#include "DataImportConfig.h"
#include "ImportKind.h"
#include "LandXmlDataImportConfig.h"
#include "LandXmlDataProvider.h"
#include "RasterDataImportConfig.h"
#include "RasterDataProvider.h"
#include "VectorImportKind.h"
#include "YbxImportKind.h"
#include "ZylicImportKind.h"

namespace zyl {
namespace api {

namespace {

// The kinds of import this build has, one line each, in the order their
// providers are registered. A kind's files stand in its folder beside this
// file; the program gives it its script class and configuration pages.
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

} // namespace

ImportKinds::ImportKinds()
{
    for (std::shared_ptr<const ImportKind>& kind : BuiltIn())
        m_kinds.push_back({std::move(kind), {}});
    m_builtIn = m_kinds.size();
}

ImportKinds::~ImportKinds() = default;

ImportKinds* ImportKinds::OfApplication()
{
    CoreApplication* application = CoreApplication::Instance();
    return application ? &application->importKinds() : nullptr;
}

std::vector<std::shared_ptr<const ImportKind>> ImportKinds::All() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::shared_ptr<const ImportKind>> kinds;
    for (const Registration& registration : m_kinds)
        kinds.push_back(registration.kind);
    return kinds;
}

std::shared_ptr<const ImportKind> ImportKinds::Find(const std::wstring& key) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Registration& registration : m_kinds)
        if (key == registration.kind->key())
            return registration.kind;
    return nullptr;
}

std::shared_ptr<const ImportKind> ImportKinds::Of(const DataImportConfig& config) const
{
    const wchar_t* key = config.providerGuid();
    return key ? Find(key) : nullptr;
}

bool ImportKinds::Register(const std::shared_ptr<const ImportKind>& kind)
{
    if (!kind || !kind->key() || !*kind->key())
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (find(kind->key()))
        return false;
    m_kinds.push_back({kind, {}});
    return true;
}

bool ImportKinds::Unregister(const std::wstring& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = m_builtIn; i < m_kinds.size(); ++i)
        if (key == m_kinds[i].kind->key()) {
            m_kinds.erase(m_kinds.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

bool ImportKinds::setPart(const std::wstring& key, std::type_index type, std::shared_ptr<const void> part)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Registration* registration = find(key);
    if (!registration)
        return false;
    registration->parts[type] = std::move(part);
    return true;
}

std::shared_ptr<const void> ImportKinds::part(const std::wstring& key, std::type_index type) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Registration& registration : m_kinds) {
        if (key != registration.kind->key())
            continue;
        const auto found = registration.parts.find(type);
        return found == registration.parts.end() ? nullptr : found->second;
    }
    return nullptr;
}

ImportKinds::Registration* ImportKinds::find(const std::wstring& key)
{
    for (Registration& registration : m_kinds)
        if (key == registration.kind->key())
            return &registration;
    return nullptr;
}

} // namespace api
} // namespace zyl
