/*
 * Serves a snapshot of the style catalogues: read copies each usable style into a content record,
 * and the queries answer from those copies without taking the manager's lock. The tree itself is
 * not stored; a child is found by cutting the last component off its id and comparing the rest.
 * Catalogue changes show only after clearCache, which rebuilds the snapshot before it tells the
 * callbacks.
 */
#include "LegacyAPIWrapper.h"

#include <algorithm>
#include <mutex>
#include <type_traits>

#include "APIStyles.h"
#include "CatalogueManager.h"
#include "StringUtils.h"

namespace zyl {

namespace {

namespace Styles = SmartCity::APIStyles;

// The content type that shows a style type.
template <class T>
struct ContentOf;
// The general ContentOf has no definition, so a style type without an entry below fails to compile
// in RecordOf.
#define PV_CONTENT_OF(StyleType, Type)                              \
    template <>                                                     \
    struct ContentOf<Styles::StyleType> {                           \
        static constexpr Content::ContentType type = Content::Type; \
    };
PV_CONTENT_OF(BarrierStyle, BarrierType)
PV_CONTENT_OF(FacadeStyle, FacadeType)
PV_CONTENT_OF(Material, MaterialType)
PV_CONTENT_OF(MaterialGroupStyle, MaterialGroupType)
PV_CONTENT_OF(InstancedModelStyle, InstancedModelType)
PV_CONTENT_OF(PipeConnectorStyle, PipeConnectorType)
PV_CONTENT_OF(PipelineStyle, PipelineType)
PV_CONTENT_OF(RailwayStyle, RailwayType)
PV_CONTENT_OF(StreetStyle, StreetType)
PV_CONTENT_OF(WaterAreaStyle, CoverageType)
PV_CONTENT_OF(FacadeTheme, FacadeThemeType)
#undef PV_CONTENT_OF

template <class T>
std::unique_ptr<Content> RecordOf(const T& style, const std::wstring& id)
{
    std::unique_ptr<Content> content = Content::Create(ContentOf<T>::type, id, style.name);
    // The branch is compiled for materials only, so other style types need no texture or colour
    // member. The cast relies on Content::Create making a Material for MaterialType.
    if constexpr (std::is_same_v<T, Styles::Material>) {
        auto* material = static_cast<Material*>(content.get());
        material->texture = style.texture.empty() ? StringUtils::Color2String(style.color) : style.texture;
    }
    if constexpr (std::is_same_v<T, Styles::InstancedModelStyle>)
        static_cast<InstancedModel*>(content.get())->modelFile = style.modelFile;
    return content;
}

// Facade:City:Brick gives Facade:City, and Facade gives the empty id, the top. The empty id is its
// own parent.
std::wstring ParentOf(const std::wstring& id)
{
    std::vector<std::wstring> parts;
    IContentManager::Decode(id, parts);
    if (!parts.empty())
        parts.pop_back();
    std::wstring parent;
    IContentManager::Encode(parts, parent);
    return parent;
}

} // namespace

LegacyAPIWrapper::LegacyAPIWrapper()
{
    read();
}

LegacyAPIWrapper::~LegacyAPIWrapper() = default;

void LegacyAPIWrapper::read()
{
    // This destroys the records, so pointers handed out by getContent end here.
    m_libraries.clear();
    m_contents.clear();
    auto& manager = SmartCity::CatalogueManager::GetInstance();
    // Held for the whole walk, so another holder of this lock cannot change the catalogues between
    // two types.
    std::lock_guard<std::recursive_mutex> lock(manager.mutex());
    Styles::CatalogueCollection::ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        const std::wstring typeLibrary = T::GetTypeName();
        m_libraries.insert(typeLibrary);
        for (const Styles::StyleCatalog<T>* catalogue : *manager.template getCatalogs<T>()) {
            // An id such as a:b would decode as two components and put its styles at the wrong
            // depth.
            if (!IsValidComponent(catalogue->id))
                continue;
            std::wstring library;
            Encode({typeLibrary, catalogue->id}, library);
            m_libraries.insert(library);
            for (const auto& entry : catalogue->styles) {
                if (!IsValidComponent(entry.second->id))
                    continue;
                std::wstring id;
                Encode({typeLibrary, catalogue->id, entry.second->id}, id);
                // Should an id come up twice, the later style replaces the earlier record.
                m_contents[id] = RecordOf(*entry.second, id);
            }
        }
    });
}

const Content* LegacyAPIWrapper::getContent(const std::wstring& id) const
{
    auto it = m_contents.find(id);
    return it == m_contents.end() ? nullptr : it->second.get();
}

Content* LegacyAPIWrapper::modifyContent(const std::wstring& id) const
{
    const Content* content = getContent(id);
    return content ? content->clone() : nullptr;
}

void LegacyAPIWrapper::enumerateLibraries(IdSet& ids, const std::wstring& libraryId) const
{
    ids.clear();
    // Scans all libraries and compares whole parent ids, so only direct children are listed, not
    // deeper ones.
    for (const std::wstring& id : m_libraries)
        if (ParentOf(id) == libraryId)
            ids.insert(id);
}

void LegacyAPIWrapper::enumerateContent(IdSet& ids, const std::wstring& libraryId, bool) const
{
    ids.clear();
    for (const auto& entry : m_contents)
        if (ParentOf(entry.first) == libraryId)
            ids.insert(entry.first);
}

bool LegacyAPIWrapper::libraryExists(const std::wstring& id) const
{
    return m_libraries.count(id) > 0;
}

void LegacyAPIWrapper::clearCache()
{
    read();
    // The loop runs over a copy, so a callback may register or unregister during managerReset
    // without upsetting the iteration.
    const std::vector<IContentManagerCallback*> callbacks = m_callbacks;
    for (IContentManagerCallback* callback : callbacks)
        callback->managerReset();
}

void LegacyAPIWrapper::registerCallback(IContentManagerCallback* callback)
{
    // Null and repeated pointers are ignored, so a callback is told once per reset. The wrapper
    // does not own it: it must be unregistered before it is destroyed.
    if (callback && std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end())
        m_callbacks.push_back(callback);
}

void LegacyAPIWrapper::unregisterCallback(IContentManagerCallback* callback)
{
    m_callbacks.erase(std::remove(m_callbacks.begin(), m_callbacks.end(), callback), m_callbacks.end());
}

} // namespace zyl
