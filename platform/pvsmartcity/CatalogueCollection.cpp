/*
 * Answers lookups by reference id or catalogue address, and clears or exchanges the whole content.
 * The typed resolvers go through the resolve template, which finds the catalogue named before the
 * separator and asks it for the style. The path table is keyed by the addresses of the catalogues
 * in the per-type lists, so lists and table change together under one lock.
 */
#include "CatalogueCollection.h"

namespace SmartCity::APIStyles {

CatalogueCollection::CatalogueCollection() = default;
CatalogueCollection::~CatalogueCollection() = default;

std::pair<std::wstring, std::wstring> CatalogueCollection::SplitID(const std::wstring& refId)
{
    const size_t colon = refId.find(StyleBase::RefSeparator);
    // Only the first separator splits: "a:b:c" gives "a" and "b:c", and "a:" gives "a" with an
    // empty style id.
    if (colon == std::wstring::npos)
        return {refId, std::wstring()};
    return {refId.substr(0, colon), refId.substr(colon + 1)};
}

#define PV_RESOLVE(Function, Type)                                             \
    const Type* CatalogueCollection::Function(const std::wstring& refId) const \
    {                                                                          \
        return resolve<Type>(refId);                                           \
    }
PV_RESOLVE(resolveBarrierStyleID, BarrierStyle)
PV_RESOLVE(resolveFacadeStyleID, FacadeStyle)
PV_RESOLVE(resolveMaterialID, Material)
PV_RESOLVE(resolveMaterialGroupStyleID, MaterialGroupStyle)
PV_RESOLVE(resolveInstancedModelStyleID, InstancedModelStyle)
PV_RESOLVE(resolvePipeConnectorStyleID, PipeConnectorStyle)
PV_RESOLVE(resolvePipelineStyleID, PipelineStyle)
PV_RESOLVE(resolveRailwayStyleID, RailwayStyle)
PV_RESOLVE(resolveStreetStyleID, StreetStyle)
PV_RESOLVE(resolveWaterAreaStyleID, WaterAreaStyle)
PV_RESOLVE(resolveFacadeThemeID, FacadeTheme)
#undef PV_RESOLVE

const StyleBase* CatalogueCollection::resolveAny(CatalogueType type, const std::wstring& refId) const
{
    const StyleBase* found = nullptr;
    // A template argument cannot come from a runtime value, so each type is visited and its
    // Catalogue compared; a value that none of them has leaves the result null.
    ForEachType([&](auto tag) {
        using T = typename decltype(tag)::Type;
        if (T::Catalogue == type)
            found = resolve<T>(refId);
    });
    return found;
}

std::wstring CatalogueCollection::catalogPath(const void* catalogue) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_paths.find(catalogue);
    return it == m_paths.end() ? std::wstring() : it->second;
}

size_t CatalogueCollection::catalogCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_paths.size();
}

bool CatalogueCollection::hasPath(const std::wstring& path) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& entry : m_paths)
        if (entry.second == path)
            return true;
    return false;
}

void CatalogueCollection::clearAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ForEachType([&](auto tag) { lists<typename decltype(tag)::Type>().clear(); });
    m_paths.clear();
}

void CatalogueCollection::swapContent(CatalogueCollection& other)
{
    // Both mutexes are taken with deadlock avoidance, so two threads that swap the same pair in
    // opposite directions cannot block each other.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    std::swap(m_lists, other.m_lists);
    std::swap(m_paths, other.m_paths);
}

} // namespace SmartCity::APIStyles
