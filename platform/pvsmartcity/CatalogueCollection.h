#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "APIStyles.h"
#include "PtrVector.h"
#include "StyleCatalog.h"
#include "pvsmartcity_export.h"

namespace SmartCity::APIStyles {

template <class T>
struct StyleTypeTag {
    using Type = T;
};

// The style catalogues of all eleven types, each kept with the path of its
// file relative to the catalogue base folder.
//
// Threads: every operation takes the collection's lock, so a reader on one
// thread never sees another thread's change half done. Pointers handed out
// stay valid until the catalogue or style is removed or the collection is
// cleared or replaced (CatalogueManager tells its listeners before).
class PVSMARTCITY_EXPORT CatalogueCollection {
public:
    template <class T>
    using List = PtrVector<StyleCatalog<T>>;

    CatalogueCollection();
    virtual ~CatalogueCollection();
    CatalogueCollection(const CatalogueCollection&) = delete;
    CatalogueCollection& operator=(const CatalogueCollection&) = delete;

    // Calls f(StyleTypeTag<T>()) for each style type, in the order in which
    // the style tree shows them.
    template <class F>
    static void ForEachType(F&& f)
    {
        f(StyleTypeTag<BarrierStyle>());
        f(StyleTypeTag<FacadeStyle>());
        f(StyleTypeTag<Material>());
        f(StyleTypeTag<MaterialGroupStyle>());
        f(StyleTypeTag<InstancedModelStyle>());
        f(StyleTypeTag<PipeConnectorStyle>());
        f(StyleTypeTag<PipelineStyle>());
        f(StyleTypeTag<RailwayStyle>());
        f(StyleTypeTag<StreetStyle>());
        f(StyleTypeTag<WaterAreaStyle>());
        f(StyleTypeTag<FacadeTheme>());
    }

    // A reference id split at its first colon into catalogue id and style
    // id; without a colon the whole text is the catalogue id.
    static std::pair<std::wstring, std::wstring> SplitID(const std::wstring& refId);

    const BarrierStyle* resolveBarrierStyleID(const std::wstring& refId) const;
    const FacadeStyle* resolveFacadeStyleID(const std::wstring& refId) const;
    const Material* resolveMaterialID(const std::wstring& refId) const;
    const MaterialGroupStyle* resolveMaterialGroupStyleID(const std::wstring& refId) const;
    const InstancedModelStyle* resolveInstancedModelStyleID(const std::wstring& refId) const;
    const PipeConnectorStyle* resolvePipeConnectorStyleID(const std::wstring& refId) const;
    const PipelineStyle* resolvePipelineStyleID(const std::wstring& refId) const;
    const RailwayStyle* resolveRailwayStyleID(const std::wstring& refId) const;
    const StreetStyle* resolveStreetStyleID(const std::wstring& refId) const;
    const WaterAreaStyle* resolveWaterAreaStyleID(const std::wstring& refId) const;
    const FacadeTheme* resolveFacadeThemeID(const std::wstring& refId) const;
    // The style of that type with that reference id, null when none.
    template <class T>
    const T* resolve(const std::wstring& refId) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const StyleCatalog<T>* catalogue = findCatalog<T>(SplitID(refId).first);
        return catalogue ? catalogue->find(refId) : nullptr;
    }
    const StyleBase* resolveAny(CatalogueType type, const std::wstring& refId) const;

    // The catalogues of a type, in their order.
    template <class T>
    const List<T>* getCatalogs() const
    {
        return &std::get<List<T>>(m_lists);
    }
    template <class T>
    const StyleCatalog<T>* findCatalog(const std::wstring& catalogueId) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (StyleCatalog<T>* catalogue : std::get<List<T>>(m_lists))
            if (catalogue->id == catalogueId)
                return catalogue;
        return nullptr;
    }
    // The file of a catalogue, relative to the base folder; empty when the
    // catalogue is not held.
    std::wstring catalogPath(const void* catalogue) const;
    // Number of catalogues over all types.
    size_t catalogCount() const;

    // The lock the operations take; held across a walk over the lists.
    std::recursive_mutex& mutex() const { return m_mutex; }

protected:
    template <class T>
    List<T>& lists()
    {
        return std::get<List<T>>(m_lists);
    }
    // Takes the catalogue in under the path.
    template <class T>
    void insert(std::unique_ptr<StyleCatalog<T>> catalogue, const std::wstring& path)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_paths[catalogue.get()] = path;
        lists<T>().push_back(std::move(catalogue));
    }
    template <class T>
    std::unique_ptr<StyleCatalog<T>> take(const StyleCatalog<T>* catalogue)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        std::unique_ptr<StyleCatalog<T>> out = lists<T>().release(catalogue);
        if (out)
            m_paths.erase(catalogue);
        return out;
    }
    void clearAll();
    // Exchanges the whole content with another collection.
    void swapContent(CatalogueCollection& other);
    // Whether a catalogue is held under the path already.
    bool hasPath(const std::wstring& path) const;

private:
    std::tuple<List<BarrierStyle>, List<FacadeStyle>, List<Material>, List<MaterialGroupStyle>,
               List<InstancedModelStyle>, List<PipeConnectorStyle>, List<PipelineStyle>, List<RailwayStyle>,
               List<StreetStyle>, List<WaterAreaStyle>, List<FacadeTheme>>
        m_lists;
    std::map<const void*, std::wstring> m_paths;
    mutable std::recursive_mutex m_mutex;
};

} // namespace SmartCity::APIStyles
