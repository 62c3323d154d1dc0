/*
 * Holds the application object that other code reaches through Instance(): its data folders, its
 * import services and the city models that are open. Constructing it also arranges for two slow
 * look-ups to run on background threads, or takes over those started before it existed; its
 * destructor waits for them. Open models are tracked by a normalized path and only weakly, so
 * callers own them and a model leaves the list once its last owner lets go. One recursive lock
 * guards folders and models, which lets a locked method call another that locks.
 */
#include "CoreApplication.h"

#include "CoreCityModel.h"
#include "DataProviderRegistry.h"
#include "ImportKinds.h"
#include "ImportService.h"
#include "NewCityModelConfig.h"

#include "File.h"
#include "Log.h"
#include "Processors.h"
#include "StringConvert.h"
#include "TzCoordinateSystemDictionary.h"
#include "TzProjContext.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace zyl {
namespace api {

namespace {

// Points to the application constructed last, and is null when that one is gone.
CoreApplication* g_instance = nullptr;

// The look-ups every application starts: the coordinate-system dictionary,
// and PROJ's database opened for the thread that opens the first model.
struct StartupReads {
    // A valid future means that the read was started, not that it has finished.
    std::future<void> dictionary;
    std::future<void> projContext;
};

void StartReads(StartupReads& reads)
{
    try {
        // The explicit launch policy makes the read start at once on its own thread; the default
        // policy could put it off until someone waits. If the second start fails, the first future
        // stays valid and its read goes on.
        reads.dictionary = std::async(std::launch::async, [] { tezora::TzCoordinateSystemDictionary::Get(); });
        reads.projContext = std::async(std::launch::async, [] { tezora::TzProjContext::PrepareSpare(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first look-up reads it.
    }
}

// Reads started before any application, until one takes them.
StartupReads g_ahead;
// Stays set after an application has taken the reads, so they are started ahead at most once per
// process.
bool g_startedAhead = false;
// The next application starts its reads whatever the processors.
bool g_readsWithApplication = false;

// Ends the folder with a slash so that names can be appended directly: "/data" becomes "/data/",
// and "/data/" stays as it is. The folder must not be null.
std::wstring WithSlash(const wchar_t* folder)
{
    std::wstring text = folder;
    if (text.empty() || text.back() != L'/')
        text += L'/';
    return text;
}

} // namespace

CoreApplication* CoreApplication::Instance()
{
    return g_instance;
}

// Each service is built on the one before it: the registry refers to the kinds and the import
// service to the registry. Members are initialized in the order in which the class declares them,
// so that order must stay kinds, registry, service.
CoreApplication::CoreApplication()
    : m_userDataFolder(L"<undefined user data folder>")
    , m_resourceDataFolder(L"<undefined resource data folder>")
    , m_assetsDataFolder(L"<undefined assets data folder>")
    , m_kinds(std::make_unique<ImportKinds>())
    , m_registry(std::make_unique<DataProviderRegistry>(*m_kinds))
    , m_importService(std::make_unique<ImportService>(*m_registry))
{
    g_instance = this;
    StartupReads reads;
    // Unless started ahead, the reads run beside the application's start
    // where a processor is left for them; on one or two, each is read by
    // its first look-up. There the two reading threads ran while the
    // program loaded its libraries (GDAL and its hundred), so that each
    // page the loader wrote made the other processor flush its mappings,
    // and they cost more CPU time than the overlap saved.
    if (StartupReadsAhead())
        std::swap(reads, g_ahead);
    else if (g_readsWithApplication || UsableProcessors() > 2)
        StartReads(reads);
    // The request holds for one application only. The swap above likewise leaves g_ahead empty, so
    // a later application does not find these reads again.
    g_readsWithApplication = false;
    m_dictionaryRead = std::move(reads.dictionary);
    m_projContextMade = std::move(reads.projContext);
}

bool CoreApplication::StartStartupReads()
{
    if (g_startedAhead)
        return false;
    g_startedAhead = true;
    StartReads(g_ahead);
    return true;
}

bool CoreApplication::StartupReadsAhead()
{
    // False both before the reads are started and after an application has taken them over.
    return g_ahead.dictionary.valid() || g_ahead.projContext.valid();
}

void CoreApplication::StartStartupReadsWithApplication()
{
    g_readsWithApplication = true;
}

bool CoreApplication::startupReadsStarted() const
{
    // Stays true after the reads have finished, because waiting on a future does not make it
    // invalid.
    return m_dictionaryRead.valid() || m_projContextMade.valid();
}

CoreApplication::~CoreApplication()
{
    // The reads must end before the application goes away, so this comes first.
    waitForStartupReads();
    // A newer application may have taken the place of this one; then the pointer is left alone.
    if (g_instance == this)
        g_instance = nullptr;
}

void CoreApplication::waitForStartupReads()
{
    // Waits without fetching the result, so an exception thrown in the read is not rethrown here.
    // The futures stay valid, and calling this again returns at once.
    if (m_dictionaryRead.valid())
        m_dictionaryRead.wait();
    if (m_projContextMade.valid())
        m_projContextMade.wait();
}

const DataProviderRegistry& CoreApplication::getDataProviderRegistry() const
{
    return *m_registry;
}

const ImportService& CoreApplication::getImportService() const
{
    return *m_importService;
}

bool CoreApplication::initialize()
{
    // Checking and setting under one lock means that only one of several callers gets true; later
    // calls get false and change nothing.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (isInitialized())
        return false;
    m_initialized = true;
    return true;
}

bool CoreApplication::isInitialized() const
{
    return m_initialized;
}

bool CoreApplication::getUserDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The sink gets a pointer into the member, under the lock, so it has to copy the text if it
    // needs it after the call.
    sink(m_userDataFolder.c_str());
    return !m_userDataFolder.empty();
}

bool CoreApplication::setUserDataFolder(const wchar_t* folder)
{
    if (!folder || !*folder) {
        ZYL_LOG_ERROR(L"no empty user data folder allowed");
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The folder is stored before it is checked: after a failure for a missing folder, the getter
    // reports the new value. A null or empty argument leaves the old one in place.
    m_userDataFolder = WithSlash(folder);
    if (File::IsDir(m_userDataFolder))
        return true;
    ZYL_LOG_ERROR(L"user data folder does not exists: " << m_userDataFolder);
    return false;
}

bool CoreApplication::getResourceDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    sink(m_resourceDataFolder.c_str());
    return !m_resourceDataFolder.empty();
}

bool CoreApplication::setResourceDataFolder(const wchar_t* folder)
{
    if (!folder || !*folder) {
        ZYL_LOG_ERROR(L"no empty resource data folder allowed");
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_resourceDataFolder = WithSlash(folder);
    // The assets folder follows the resource folder: "/data" gives "/data/" and "/data/assets/".
    // Both are replaced before either is checked, so they always belong together.
    m_assetsDataFolder = m_resourceDataFolder + L"assets/";
    if (!File::IsDir(m_resourceDataFolder)) {
        ZYL_LOG_ERROR(L"resource data folder does not exists: " << m_resourceDataFolder);
        return false;
    }
    if (!File::IsDir(m_assetsDataFolder)) {
        ZYL_LOG_ERROR(L"assets data folder does not exists: " << m_assetsDataFolder);
        return false;
    }
    return true;
}

bool CoreApplication::getAssetsDataFolder(IEnumerate<const wchar_t*>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    sink(m_assetsDataFolder.c_str());
    return !m_assetsDataFolder.empty();
}

CoreCityModel* CoreApplication::createCityModelInstance() const
{
    return new CoreCityModel();
}

// Gives one key to the different spellings of a path, so that a file is not opened twice under two
// names. Backslashes become slashes, relative paths become absolute, and links and ".." are
// resolved. For example, "a/../m.db" and "m.db" in an existing folder a give the same key. The
// weak form also accepts a file that does not exist yet, which a new model needs. If a step fails,
// the best form reached so far is used.
std::wstring CoreApplication::ModelKey(const std::wstring& path)
{
    std::wstring generic = path;
    std::replace(generic.begin(), generic.end(), L'\\', L'/');
    std::error_code ec;
    fs::path p(W2A_SLOW(generic));
    fs::path absolute = fs::absolute(p, ec);
    if (ec)
        return generic;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec)
        return A2W_SLOW(absolute.lexically_normal().generic_string());
    return A2W_SLOW(canonical.generic_string());
}

// Gives null both for an unknown key and for a model whose last owner has let go; the dead entry
// stays in the map. The caller must hold the lock.
std::shared_ptr<CoreCityModel> CoreApplication::liveModel(const std::wstring& key) const
{
    auto it = m_openModels.find(key);
    return it == m_openModels.end() ? nullptr : it->second.lock();
}

// Returns the model already open at this path, if there is one; extra is then ignored. The lock is
// held throughout the opening, so two threads asking for the same path get one model.
std::shared_ptr<CoreCityModel> CoreApplication::openCityModel(const wchar_t* path, const wchar_t* extra)
{
    if (!path)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::wstring key = ModelKey(path);
    if (auto open = liveModel(key))
        return open;
    std::shared_ptr<CoreCityModel> model(createCityModelInstance());
    if (!model || !model->open(path, extra ? extra : L""))
        return nullptr;
    // Recorded only after a successful open, so a failed attempt leaves no entry. This also
    // overwrites the entry of a model that has since been closed.
    m_openModels[key] = model;
    return model;
}

std::shared_ptr<CoreCityModel> CoreApplication::newCityModel(const NewCityModelConfig& config, const wchar_t* path,
                                                             const wchar_t* extra)
{
    if (!path)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::wstring key = ModelKey(path);
    // Unlike opening, creating does not share a live model, because the caller asked for a new
    // one.
    if (liveModel(key)) {
        ZYL_LOG_ERROR(L"a model is open at " << path << L" already; a new model needs a new file");
        return nullptr;
    }
    std::shared_ptr<CoreCityModel> model(createCityModelInstance());
    if (!model || !model->create(config, path, extra ? extra : L""))
        return nullptr;
    m_openModels[key] = model;
    return model;
}

void CoreApplication::getOpenCityModels(IEnumerate<std::shared_ptr<CoreCityModel>>& sink) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto it = m_openModels.begin(); it != m_openModels.end();) {
        // Holds the model while the sink looks at it, so it cannot be destroyed in between.
        std::shared_ptr<CoreCityModel> model = it->second.lock();
        if (!model) {
            // Dead entries are removed along the way; erase returns the next position, so the loop
            // must not advance again. Entries after a stop by the sink are left for a later call.
            it = m_openModels.erase(it);
            continue;
        }
        if (!sink(model))
            return;
        ++it;
    }
}

bool CoreApplication::isOpenCityModel(const wchar_t* path) const
{
    if (!path)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return liveModel(ModelKey(path)) != nullptr;
}

// Returns true, after logging the message with the path, when a model is open there. It locks
// again through isOpenCityModel, which works under the callers' lock because the mutex is
// recursive.
bool CoreApplication::refuseOpen(const wchar_t* path, const wchar_t* message) const
{
    if (!isOpenCityModel(path))
        return false;
    ZYL_LOG_ERROR(message << path);
    return true;
}

bool CoreApplication::deleteCityModel(const wchar_t* path) const
{
    if (!path)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    refuseOpen(path, L"cannot delete an open model: ");
    return false;
}

bool CoreApplication::moveCityModel(const wchar_t* from, const wchar_t* to) const
{
    if (!from || !to)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    refuseOpen(from, L"cannot move an open model: ");
    refuseOpen(to, L"cannot move to an open model: ");
    return false;
}

bool CoreApplication::copyCityModel(const wchar_t* from, const wchar_t* to) const
{
    if (!from || !to)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    refuseOpen(from, L"cannot copy an open model: ");
    refuseOpen(to, L"cannot copy into an open model: ");
    return false;
}

} // namespace api
} // namespace zyl
