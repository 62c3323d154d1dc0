#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CatalogueCollection.h"
#include "CatalogueFile.h"
#include "Log.h"
#include "SmartCityGenerator.h"
#include "pvsmartcity_export.h"

namespace SmartCity {

// The process's style catalogues: loads them from a model's "styles/"
// folder (the catalogue base folder) and writes every change back.
//
// Files: the base folder is the city path's "styles/" (the resource
// folder's "styles/" when there is no city path) and always ends with a
// separator. The catalogue path collection file there names each
// catalogue's file relative to it; a catalogue path that is absolute or
// leads out of the base folder, by ".." or through a symbolic link, is
// refused, so no file outside it is read or written. Without a collection file every catalogue file in the base
// folder is loaded, in name order.
//
// Threads: load may run on a pool thread while the GUI thread reads. The
// collection's lock guards every operation, and a load builds a whole new
// collection before it swaps it in, so no reader sees half a load.
// Listeners hear before the collection is cleared or replaced, on the
// thread that does it, so that holders of style pointers let go, and again
// once it has been, so that views of the catalogues follow. A listener is
// never called after removeListener has returned: the calls and the
// removal take one lock.
class PVSMARTCITY_EXPORT CatalogueManager : public APIStyles::CatalogueCollection {
public:
    class PVSMARTCITY_EXPORT Listener {
    public:
        virtual ~Listener();
        // The collection is about to be cleared or replaced: every catalogue
        // and style pointer handed out so far goes.
        virtual void catalogsWillChange() = 0;
        // The collection has been cleared or replaced (a load that has just
        // finished: loaded is true by now).
        virtual void catalogsChanged() {}
    };

    static constexpr const wchar_t* CollectionFileName = L"CatalogueCollection.xml";

    static CatalogueManager& GetInstance();

    // True once a collection is loaded, false after clearCatalogs.
    std::atomic<bool> loaded{false};

    // The paths of the settings of the last load.
    std::wstring getLoadedCityPath() const;
    std::wstring getLoadedResourcePath() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Drops every catalogue (listeners hear first).
    void clearCatalogs();
    // Loads the catalogues for the settings' folders and swaps them in.
    // False when a catalogue or the collection file could not be read (each
    // named in an ERROR line; the others are loaded) or the base folder is
    // missing. force reloads even when the same folders are loaded; without
    // it a second load of the same folders answers as the first did.
    bool load(const SmartCityGenerator::Settings& settings, bool force);

    // The catalogue base folder of a run's settings: the city path's
    // "styles/", else the resource folder's; empty without either.
    static std::wstring BaseFor(const SmartCityGenerator::Settings& settings);
    // Reads the catalogues of a base folder into a collection of their own,
    // as load reads them (each catalogue that is refused or cannot be read
    // is named in an ERROR line and complete is false). files, when given,
    // gets the paths of the catalogue files that were read.
    static std::unique_ptr<APIStyles::CatalogueCollection> ReadFolder(const std::wstring& base, bool& complete,
                                                                      std::vector<std::wstring>* files);

    // An encoded style "<reference id><separator><rest>" split at the first
    // separator; without one the whole text is the reference id.
    static void DecodeStyle(const std::wstring& encoded, std::wstring& refId, std::wstring& rest, wchar_t separator);
    // A reference id split at the first separator into catalogue and style id.
    static void DecodeStyleRefID(const std::wstring& refId, std::wstring& catalogueId, std::wstring& styleId,
                                 wchar_t separator);

    std::wstring getCatalogueBasePath() const;
    std::wstring getCatalogueCollectionFilePath() const;
    bool saveCatalogPathCollection() const;

    // The catalogue lists of each type.
    const PtrVector<APIStyles::StyleCatalog<APIStyles::BarrierStyle>>* getBarrierCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::FacadeStyle>>* getFacadeCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::Material>>* getMaterialCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::MaterialGroupStyle>>* getMaterialGroupCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::InstancedModelStyle>>* getInstancedModelCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::PipeConnectorStyle>>* getPipeConnectorCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::PipelineStyle>>* getPipelineCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::RailwayStyle>>* getRailwayCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::StreetStyle>>* getStreetCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::WaterAreaStyle>>* getWaterAreaCatalogs() const;
    const PtrVector<APIStyles::StyleCatalog<APIStyles::FacadeTheme>>* getFacadeThemeCatalogs() const;

    // Takes the catalogue into the collection under the path (relative to
    // the base folder), always taking ownership: a refused catalogue is
    // deleted. Refused (false, ERROR): no catalogue, an empty, absolute or
    // escaping path, a path or an id of the type already held.
    template <class T>
    bool addCatalog(const std::wstring& path, APIStyles::StyleCatalog<T>* catalogue)
    {
        std::unique_ptr<APIStyles::StyleCatalog<T>> owned(catalogue);
        if (!owned)
            return false;
        std::lock_guard<std::recursive_mutex> lock(mutex());
        if (!checkRelativePath(path))
            return false;
        if (hasPath(path) || findCatalog<T>(owned->id)) {
            ZYL_LOG_ERROR(L"A style catalogue with the path " << path << L" or the id " << owned->id
                                                              << L" is held already.");
            return false;
        }
        insert<T>(std::move(owned), path);
        return true;
    }
    // Takes the catalogue out of the collection and deletes it; its file
    // stays where it is (it is no longer named by the collection file once
    // that is saved). False when the catalogue is not held.
    template <class T>
    bool removeCatalog(const APIStyles::StyleCatalog<T>* catalogue)
    {
        return take<T>(catalogue) != nullptr;
    }
    // Writes the catalogue to its file; false (with an ERROR line) when it
    // is not held or the file cannot be written.
    template <class T>
    bool saveCatalog(const APIStyles::StyleCatalog<T>* catalogue) const
    {
        std::lock_guard<std::recursive_mutex> lock(mutex());
        const std::wstring path = catalogPath(catalogue);
        if (!catalogue || path.empty() || !checkRelativePath(path)) {
            ZYL_LOG_ERROR(L"The style catalogue to save is not in the collection.");
            return false;
        }
        if (!ownFolderOf(path))
            return false;
        std::wstring error;
        if (!APIStyles::CatalogueFile::Write(*catalogue, getCatalogueBasePath() + path, error)) {
            ZYL_LOG_ERROR(L"The style catalogue " << getCatalogueBasePath() + path << L" could not be written: "
                                                  << error);
            return false;
        }
        return true;
    }
    // The catalogue of type T with the id, left unchanged when none.
    template <class T>
    void getAPICatalog(const std::wstring& catalogueId, const APIStyles::StyleCatalog<T>*& catalogue) const
    {
        if (const APIStyles::StyleCatalog<T>* found = findCatalog<T>(catalogueId))
            catalogue = found;
    }
    // Files the style (taken over) into the catalogue with the id; a style
    // that finds no catalogue or whose reference id is taken is deleted
    // with a WARN.
    template <class T>
    void addStyle(const std::wstring& catalogueId, T* style)
    {
        std::unique_ptr<T> owned(style);
        if (!owned)
            return;
        std::lock_guard<std::recursive_mutex> lock(mutex());
        auto* catalogue = const_cast<APIStyles::StyleCatalog<T>*>(findCatalog<T>(catalogueId));
        if (!catalogue || !catalogue->add(owned))
            ZYL_LOG_WARN(L"The style " << owned->id << L" could not be added to the catalogue " << catalogueId << L".");
    }
    // Gives the held style with the reference id the content of the given
    // one (its name and values), in place: its id, catalogue and address
    // stay. The given style is not kept.
    template <class T>
    void updateStyle(const std::wstring& refId, const T* style)
    {
        if (!style)
            return;
        std::lock_guard<std::recursive_mutex> lock(mutex());
        T* held = const_cast<T*>(resolve<T>(refId));
        if (!held) {
            ZYL_LOG_WARN(L"The style " << refId << L" to update is not in the collection.");
            return;
        }
        const std::wstring id = held->id, catID = held->catID;
        *held = *style;
        held->id = id;
        held->catID = catID;
    }
    // Takes the style out of its catalogue and deletes it.
    template <class T>
    void removeStyle(const T* style)
    {
        if (!style)
            return;
        std::lock_guard<std::recursive_mutex> lock(mutex());
        for (APIStyles::StyleCatalog<T>* catalogue : *getCatalogs<T>())
            if (catalogue->remove(style))
                return;
    }
    // Reads one catalogue file of type T, not taking it into the collection
    // (the caller owns the result). Null, with an ERROR line, when the file
    // lies outside the base folder or cannot be read.
    template <class T>
    APIStyles::StyleCatalog<T>* loadSingleCatalog(const std::wstring& fullPath) const
    {
        if (!insideBase(fullPath)) {
            ZYL_LOG_ERROR(L"The style catalogue " << fullPath << L" lies outside the catalogue folder "
                                                  << getCatalogueBasePath() << L"; it is not read.");
            return nullptr;
        }
        std::wstring error;
        std::unique_ptr<APIStyles::StyleCatalog<T>> catalogue = APIStyles::CatalogueFile::Read<T>(fullPath, error);
        if (!catalogue)
            ZYL_LOG_ERROR(L"The style catalogue " << fullPath << L" could not be read: " << error);
        return catalogue.release();
    }

    // Whether a path relative to the base folder stays inside it (logs an
    // ERROR when not).
    bool checkRelativePath(const std::wstring& path) const;
    static bool CheckRelative(const std::wstring& path);
    // Before a catalogue file (path relative to the base folder) is
    // written: the catalogues of a model (in the "styles" folder of its
    // files folder) are written only into a folder of the model's own, a
    // link out of the model on the way set aside (ModelFile::OwnFolder).
    // False, with an ERROR line, when it cannot be had.
    bool ownFolderOf(const std::wstring& path) const;

private:
    CatalogueManager();
    ~CatalogueManager() override;
    enum class Notice { WillChange, Changed };
    void notifyListeners(Notice notice);
    bool insideBase(const std::wstring& fullPath) const;

    mutable std::mutex m_stateMutex; // paths
    std::wstring m_basePath;
    std::wstring m_cityPath;
    std::wstring m_resourcePath;
    // Held while listeners are called: a listener may add or remove one.
    std::recursive_mutex m_listenerMutex;
    std::vector<Listener*> m_listeners;
    std::mutex m_loadMutex;          // one load at a time
    bool m_lastLoadComplete = false; // written and read under m_loadMutex
};

} // namespace SmartCity
