/*
 * Reads a folder of style catalogue files into a fresh collection, swaps that into the
 * process-wide manager and writes the collection file back. load gets the folder from BaseFor,
 * lets ReadFolder do the slow file work without the collection's lock, and exchanges the content
 * between two listener notices. A path is checked first as text and then as resolved on disk
 * before its catalogue is taken in. Locks nest in one direction: m_loadMutex, then mutex(), then
 * the listener or the state lock. New code must keep that order, or a load and a clear on two
 * threads can block each other.
 */
#include "CatalogueManager.h"

#include <algorithm>
#include <filesystem>

#include "File.h"
#include "ModelFile.h"
#include "StringUtils.h"

namespace SmartCity {

using namespace APIStyles;

namespace {

// An empty path stays empty instead of turning into the root "/".
std::wstring WithSeparator(std::wstring path)
{
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    return path;
}

// Whether a relative path stays below its folder: not empty, not absolute
// (no leading separator, no drive), no ".." component.
bool StaysInside(const std::wstring& path)
{
    if (path.empty() || path[0] == L'/' || path[0] == L'\\')
        return false;
    if (path.size() >= 2 && path[1] == L':')
        return false;
    // Compares whole components, with either slash as separator. "a/../b" splits into "a", ".."
    // and "b" and is refused at the second, while "a..b" is a single component and passes. The
    // loop runs once more when start equals the size, so the end of the path is tested as a
    // component too.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"/\\", start);
        if (end == std::wstring::npos)
            end = path.size();
        if (path.compare(start, end - start, L"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Whether the file, followed through any symbolic links, lies inside the
// folder (followed the same way).
bool ResolvesInside(const std::wstring& folder, const std::wstring& relative)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and accepts a tail that does not,
    // so a file yet to be created can be tested as well. Both sides are resolved, because a base
    // folder that is itself reached through a link would otherwise never match its own files.
    const fs::path base = fs::weakly_canonical(fs::path(zyl::StringUtils::WString2Utf8String(folder)), ec);
    if (ec)
        return false;
    const fs::path file = fs::weakly_canonical(base / zyl::StringUtils::WString2Utf8String(relative), ec);
    if (ec)
        return false;
    // With base /m/styles, a file resolved to /m/styles/a.xml leaves "a.xml" and passes. One
    // resolved to /m/x.xml leaves "../x.xml" and is refused, as is the folder itself, which leaves
    // ".".
    const fs::path rest = file.lexically_relative(base);
    return !rest.empty() && *rest.begin() != ".." && rest != ".";
}

// A collection that is filled off to the side and then swapped in.
class Staging : public CatalogueCollection {
public:
    using CatalogueCollection::hasPath;
    using CatalogueCollection::insert;
};

} // namespace

CatalogueManager::Listener::~Listener() = default;

// The first call builds the manager. Initialisation of a local static is thread-safe, so first
// calls racing on several threads get the same object.
CatalogueManager& CatalogueManager::GetInstance()
{
    // Never destroyed: pool threads and static objects of other libraries
    // may still reach it while the process ends.
    static CatalogueManager* instance = new CatalogueManager();
    return *instance;
}

CatalogueManager::CatalogueManager() = default;
CatalogueManager::~CatalogueManager() = default;

// Returns a copy made under the lock, so a load on another thread can replace the member while the
// caller still uses its text.
std::wstring CatalogueManager::getLoadedCityPath() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_cityPath;
}

std::wstring CatalogueManager::getLoadedResourcePath() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_resourcePath;
}

// Null and a listener already held are ignored, so adding twice still means one call per notice
// and one removal.
void CatalogueManager::addListener(Listener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

// Waits while another thread is in the middle of a notice. From inside a callback on the same
// thread the recursive lock lets it through at once.
void CatalogueManager::removeListener(Listener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// Walks a copy but checks the live list before each call. A listener added during the round is not
// in the copy and hears from the next notice on, so one added during WillChange can get Changed as
// its first call.
void CatalogueManager::notifyListeners(Notice notice)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    // A copy: a listener may remove itself (or another one) while it hears.
    const std::vector<Listener*> listeners = m_listeners;
    for (Listener* listener : listeners) {
        // If the first listener removes the second, the second may already be destroyed; its
        // pointer in the copy must not be called.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            continue;
        if (notice == Notice::WillChange)
            listener->catalogsWillChange();
        else
            listener->catalogsChanged();
    }
}

// The first notice comes while the old styles still exist, so holders can let go of their
// pointers; loaded is false before the second. The remembered paths stay, but with loaded false
// the next load of the same folders reads the files again.
void CatalogueManager::clearCatalogs()
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    notifyListeners(Notice::WillChange);
    clearAll();
    loaded = false;
    notifyListeners(Notice::Changed);
}

// A city path wins by being set, not by existing on disk: city "/m" gives "/m/styles/" and the
// resource folder is not tried even if that folder is missing.
std::wstring CatalogueManager::BaseFor(const SmartCityGenerator::Settings& settings)
{
    if (!settings.cityPath().empty())
        return WithSeparator(settings.cityPath()) + L"styles/";
    if (!settings.resourcePath().empty())
        return WithSeparator(settings.resourcePath()) + L"styles/";
    return std::wstring();
}

// Never returns null: a missing folder gives an empty collection. A problem with one catalogue
// clears complete and the loop goes on with the next, so one damaged file does not cost the
// others.
std::unique_ptr<CatalogueCollection> CatalogueManager::ReadFolder(const std::wstring& base, bool& complete,
                                                                  std::vector<std::wstring>* files)
{
    complete = true;
    auto staging = std::make_unique<Staging>();
    if (files)
        files->clear();
    std::vector<CatalogueFile::Entry> entries;
    if (base.empty() || !zyl::File::IsDir(base)) {
        ZYL_LOG_ERROR(L"The style catalogue folder " << base << L" does not exist; no style catalogues are loaded.");
        complete = false;
        return staging;
    }
    const std::wstring collectionFile = base + CollectionFileName;
    std::wstring error;
    bool listed = false;
    // A folder without a collection file is a normal case and leaves complete true; only a file
    // that is there but unreadable clears it.
    if (zyl::File::IsFile(collectionFile)) {
        listed = CatalogueFile::ReadCollection(collectionFile, entries, error);
        if (!listed) {
            ZYL_LOG_ERROR(L"The style catalogue collection " << collectionFile << L" could not be read (" << error
                                                             << L"); the catalogue files of its folder are loaded.");
            complete = false;
            // Drops whatever was parsed before the failure, since the folder scan below builds the
            // list anew.
            entries.clear();
        }
    }
    if (!listed) {
        // Every catalogue file of the folder, by name.
        std::vector<std::wstring> names;
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(zyl::StringUtils::WString2Utf8String(base), ec)) {
            const std::wstring name = zyl::StringUtils::Utf8String2WString(item.path().filename().string());
            // Subfolders are not entered. The ending must be exactly ".xml" in lower case, and a
            // file called just ".xml" is skipped by the size test.
            if (item.is_regular_file(ec) && !item.is_symlink(ec) && name != CollectionFileName && name.size() > 4 &&
                name.compare(name.size() - 4, 4, L".xml") == 0)
                names.push_back(name);
        }
        // Directory order is unspecified. Sorting makes the result repeatable, which matters when
        // two files hold the same type and id: with A.xml and B.xml, A.xml is the one kept.
        std::sort(names.begin(), names.end());
        for (const std::wstring& name : names) {
            CatalogueFile::RawCatalogue raw;
            // This first read serves to learn the type number; the catalogue itself is built by
            // the typed Read below, which opens the file again.
            if (!CatalogueFile::ReadRaw(base + name, raw, error)) {
                ZYL_LOG_ERROR(L"The style catalogue " << base + name << L" could not be read: " << error);
                complete = false;
                continue;
            }
            entries.push_back({raw.type, name});
        }
    }

    for (const CatalogueFile::Entry& entry : entries) {
        if (!CheckRelative(entry.path)) {
            complete = false;
            continue;
        }
        if (!ResolvesInside(base, entry.path)) {
            ZYL_LOG_ERROR(L"The style catalogue " << base + entry.path
                                                  << L" leads out of the catalogue folder through a link; refused.");
            complete = false;
            continue;
        }
        if (staging->hasPath(entry.path)) {
            ZYL_LOG_ERROR(L"The style catalogue " << base + entry.path << L" is named twice; it is loaded once.");
            complete = false;
            continue;
        }
        // Recorded before the type is looked up and the file is read, so a file that then fails to
        // load is in the list too.
        if (files)
            files->push_back(base + entry.path);
        bool known = false;
        // Turns the type number from the file into a C++ type: the lambda runs for each catalogue
        // type and does its work where the number matches. A return in it ends that one call, not
        // the loop over the entries.
        ForEachType([&](auto tag) {
            using T = typename decltype(tag)::Type;
            if (entry.type != T::Catalogue)
                return;
            known = true;
            std::wstring error;
            // Read compares the type inside the file with T, so an entry listed as type 8 whose
            // file says 9 is refused here.
            std::unique_ptr<StyleCatalog<T>> catalogue = CatalogueFile::Read<T>(base + entry.path, error);
            if (!catalogue) {
                ZYL_LOG_ERROR(L"The style catalogue " << base + entry.path << L" could not be read: " << error);
                complete = false;
                return;
            }
            // Ids need to be unique only within a type; catalogues of two types may share one.
            if (staging->findCatalog<T>(catalogue->id)) {
                ZYL_LOG_ERROR(L"The style catalogue " << base + entry.path << L" has the id " << catalogue->id
                                                      << L" of another catalogue of its type; it is not loaded.");
                complete = false;
                return;
            }
            staging->insert<T>(std::move(catalogue), entry.path);
        });
        if (!known) {
            ZYL_LOG_ERROR(L"The style catalogue " << base + entry.path << L" has the unknown type " << entry.type
                                                  << L".");
            complete = false;
        }
    }
    return staging;
}

// One load runs at a time. m_loadMutex is not recursive and is still held during the notices, so a
// listener must not call load from its callback.
bool CatalogueManager::load(const SmartCityGenerator::Settings& settings, bool force)
{
    std::lock_guard<std::mutex> loadLock(m_loadMutex);
    const std::wstring base = BaseFor(settings);
    // Compares the settings as text, so "/m" and "/m/" count as different folders and cause a
    // reload. The two getters lock separately, yet the pair belongs together, because only load
    // writes these paths and m_loadMutex is held.
    if (!force && loaded && getLoadedCityPath() == settings.cityPath() &&
        getLoadedResourcePath() == settings.resourcePath())
        return m_lastLoadComplete;

    bool ok = true;
    {
        // The base folder of the paths checked while the catalogues load.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_basePath = base;
    }
    // Needs no collection lock, so readers keep using the old catalogues while the files are
    // parsed.
    std::unique_ptr<CatalogueCollection> staging = ReadFolder(base, ok, nullptr);

    {
        // Notice, swap, paths and loaded change under one hold of the lock. The swap happens even
        // when ok is false: a missing folder leaves an empty collection with loaded true.
        std::lock_guard<std::recursive_mutex> lock(mutex());
        notifyListeners(Notice::WillChange);
        swapContent(*staging);
        {
            std::lock_guard<std::mutex> state(m_stateMutex);
            m_cityPath = settings.cityPath();
            m_resourcePath = settings.resourcePath();
            m_basePath = base;
        }
        m_lastLoadComplete = ok;
        loaded = true;
        // Under the collection's lock as the first notice: the two locks are
        // always taken in this order.
        notifyListeners(Notice::Changed);
    }
    // The old collection goes with the staging object, outside the lock.
    return ok;
}

void CatalogueManager::DecodeStyle(const std::wstring& encoded, std::wstring& refId, std::wstring& rest,
                                   wchar_t separator)
{
    const size_t at = encoded.find(separator);
    // The outputs must not be the same string as encoded, which is read again after refId is set.
    // With separator ';', "a:b;c;d" gives "a:b" and "c;d"; "a" and "a;" both give "a" and an empty
    // rest.
    refId = encoded.substr(0, at);
    rest = at == std::wstring::npos ? std::wstring() : encoded.substr(at + 1);
}

void CatalogueManager::DecodeStyleRefID(const std::wstring& refId, std::wstring& catalogueId, std::wstring& styleId,
                                        wchar_t separator)
{
    const size_t at = refId.find(separator);
    catalogueId = refId.substr(0, at);
    styleId = at == std::wstring::npos ? std::wstring() : refId.substr(at + 1);
}

std::wstring CatalogueManager::getCatalogueBasePath() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_basePath;
}

std::wstring CatalogueManager::getCatalogueCollectionFilePath() const
{
    const std::wstring base = getCatalogueBasePath();
    return base.empty() ? std::wstring() : base + CollectionFileName;
}

// Copies both paths in one hold of the lock, so they match each other, and releases it before
// touching the disk.
bool CatalogueManager::ownFolderOf(const std::wstring& path) const
{
    std::wstring city, base;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        city = m_cityPath;
        base = m_basePath;
    }
    // The program's own catalogues (no model) are its own.
    if (city.empty() || base != WithSeparator(city) + L"styles/")
        return true;
    const std::wstring relative = L"styles/" + zyl::File::PathName(path);
    std::string reason;
    // An empty answer from OwnFolder means failure, and reason then goes into the log line.
    if (!zyl::ModelFile::OwnFolder(zyl::StringUtils::WString2Utf8String(WithSeparator(city)),
                                   zyl::StringUtils::WString2Utf8String(relative), true, nullptr, &reason)
             .empty())
        return true;
    ZYL_LOG_ERROR(L"The style catalogue " << base + path << L" cannot be written: "
                                          << zyl::StringUtils::Utf8String2WString(reason));
    return false;
}

bool CatalogueManager::saveCatalogPathCollection() const
{
    const std::wstring file = getCatalogueCollectionFilePath();
    if (file.empty()) {
        ZYL_LOG_ERROR(L"No style catalogues are loaded; the catalogue collection has no file.");
        return false;
    }
    if (!ownFolderOf(CollectionFileName))
        return false;
    // Collects type and path under the collection's lock and writes after releasing it, so a slow
    // disk does not hold up readers.
    std::vector<CatalogueFile::Entry> entries;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex());
        ForEachType([&](auto tag) {
            using T = typename decltype(tag)::Type;
            for (const StyleCatalog<T>* catalogue : *getCatalogs<T>())
                entries.push_back({T::Catalogue, catalogPath(catalogue)});
        });
    }
    std::wstring error;
    if (!CatalogueFile::WriteCollection(file, entries, error)) {
        ZYL_LOG_ERROR(L"The style catalogue collection " << file << L" could not be written: " << error);
        return false;
    }
    return true;
}

bool CatalogueManager::checkRelativePath(const std::wstring& path) const
{
    return CheckRelative(path);
}

bool CatalogueManager::CheckRelative(const std::wstring& path)
{
    if (StaysInside(path))
        return true;
    ZYL_LOG_ERROR(L"The style catalogue path \"" << path
                                                 << L"\" is absolute or leads out of the catalogue folder; refused.");
    return false;
}

// The base ends with a separator, so "/m/styles-old/a.xml" does not pass as being inside
// "/m/styles/". The remainder then goes through the same text and link checks as a listed path.
bool CatalogueManager::insideBase(const std::wstring& fullPath) const
{
    const std::wstring base = getCatalogueBasePath();
    return !base.empty() && fullPath.size() > base.size() && fullPath.compare(0, base.size(), base) == 0 &&
           StaysInside(fullPath.substr(base.size())) && ResolvesInside(base, fullPath.substr(base.size()));
}

// Each getter returns a pointer to the list, not a copy. saveCatalogPathCollection shows how to
// walk one while another thread may load: with mutex() held throughout.
#define PV_LIST(Function, Type)                                             \
    const PtrVector<StyleCatalog<Type>>* CatalogueManager::Function() const \
    {                                                                       \
        return getCatalogs<Type>();                                         \
    }
PV_LIST(getBarrierCatalogs, BarrierStyle)
PV_LIST(getFacadeCatalogs, FacadeStyle)
PV_LIST(getMaterialCatalogs, Material)
PV_LIST(getMaterialGroupCatalogs, MaterialGroupStyle)
PV_LIST(getInstancedModelCatalogs, InstancedModelStyle)
PV_LIST(getPipeConnectorCatalogs, PipeConnectorStyle)
PV_LIST(getPipelineCatalogs, PipelineStyle)
PV_LIST(getRailwayCatalogs, RailwayStyle)
PV_LIST(getStreetCatalogs, StreetStyle)
PV_LIST(getWaterAreaCatalogs, WaterAreaStyle)
PV_LIST(getFacadeThemeCatalogs, FacadeTheme)
#undef PV_LIST

} // namespace SmartCity
