#pragma once

#include "pvcoreapi_export.h"

#include "IEnumerate.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zyl {
namespace api {

class CoreCityModel;
class DataProviderRegistry;
class ImportKinds;
class ImportService;
struct NewCityModelConfig;

// The one process-wide object of the core API: the folders every city
// model needs (user data, resource data, assets), the kinds of import and
// the registry of their data providers, and the table of open models, so that a model file that is
// already open is handed out again instead of being opened twice.
//
// Abstract: the framework's application derives from it, supplies the
// active model and makes models of its own subclass through the factory
// hook. Reached through Instance.
//
// Open models are keyed by the model file's canonical path (absolute, "."
// and ".." resolved, symbolic links followed; backslashes read as
// separators), so one file reached by differently spelled paths is one
// model. The table never keeps a model alive.
//
// Locks: one recursive lock guards the folders, the table and the flag; it
// is held while a model opens or is created (the model calls back for the
// folders on the same thread). It is always taken before a model's own
// lock.
class PVCOREAPI_EXPORT CoreApplication {
public:
    // Null before the derived application exists and after it is gone.
    static CoreApplication* Instance();

    // The kinds of import: the built-in ones, with the parts the program
    // gives them at start-up.
    ImportKinds& importKinds() { return *m_kinds; }
    const ImportKinds& importKinds() const { return *m_kinds; }
    const DataProviderRegistry& getDataProviderRegistry() const;
    // The one import service of the process, over that registry: every
    // front end connects and imports sources through it.
    const ImportService& getImportService() const;

    // True the first time only.
    virtual bool initialize();
    virtual bool isInitialized() const;
    virtual bool getUserDataFolder(IEnumerate<const wchar_t*>& sink) const;
    // A trailing "/" is added when missing. False (ERROR logged) for an
    // empty text, or when the folder does not exist; the text is kept then.
    virtual bool setUserDataFolder(const wchar_t* folder);
    virtual bool getResourceDataFolder(IEnumerate<const wchar_t*>& sink) const;
    // Also sets the assets folder to the resource folder + "assets/". False
    // when either folder does not exist; both texts are kept.
    virtual bool setResourceDataFolder(const wchar_t* folder);
    virtual bool getAssetsDataFolder(IEnumerate<const wchar_t*>& sink) const;

    virtual std::shared_ptr<CoreCityModel> getActiveCityModel() const = 0;
    // The open model of that file, or a newly opened one; empty on failure.
    virtual std::shared_ptr<CoreCityModel> openCityModel(const wchar_t* path, const wchar_t* extra);
    // A new model at path, opened; empty on failure and when the file is an
    // open model.
    virtual std::shared_ptr<CoreCityModel> newCityModel(const NewCityModelConfig& config, const wchar_t* path,
                                                        const wchar_t* extra);
    // Every live model in key order until the sink returns false; forgets
    // the models that have closed.
    virtual void getOpenCityModels(IEnumerate<std::shared_ptr<CoreCityModel>>& sink) const;
    virtual bool isOpenCityModel(const wchar_t* path) const;
    // These check only that no open model is involved and report false:
    // they do not delete, move or copy model files.
    virtual bool deleteCityModel(const wchar_t* path) const;
    virtual bool moveCityModel(const wchar_t* from, const wchar_t* to) const;
    virtual bool copyCityModel(const wchar_t* from, const wchar_t* to) const;

    // The key under which a model path is kept: its canonical form.
    static std::wstring ModelKey(const std::wstring& path);

    // Returns once the look-ups started with the application (dictionary,
    // PROJ database) are done. They read the environment on their threads,
    // and the C library's environment cannot be read on one thread while
    // another changes it: whoever sets or unsets a variable after the
    // application exists waits here first. Cheap once they are done.
    void waitForStartupReads();

    // Starts those look-ups before the application is made, so that they
    // run beside what comes first (a toolkit connecting to its display);
    // the application made next takes them over instead of starting its
    // own. The caller changes the environment no more until the
    // application's waitForStartupReads. Once per process: false when they
    // were started ahead already.
    static bool StartStartupReads();
    // Whether reads started ahead wait for an application to take them.
    static bool StartupReadsAhead();
    // Has the application made next start those look-ups as it is made,
    // beside the rest of its start, also on one or two processors (where an
    // application reads each at its first look-up): a program whose start
    // waits for its display wants them there when it cannot start them
    // ahead. Once: the application after it starts as usual.
    static void StartStartupReadsWithApplication();
    // Whether the look-ups were started beside the start, by or ahead of
    // this application (else each is read at its first look-up).
    bool startupReadsStarted() const;

protected:
    CoreApplication();
    virtual ~CoreApplication();
    CoreApplication(const CoreApplication&) = delete;
    CoreApplication& operator=(const CoreApplication&) = delete;

    // The factory hook: a new model object, owned by the caller. Runs with
    // the lock held.
    virtual CoreCityModel* createCityModelInstance() const;

private:
    // The live model under the key, or empty (the lock is held).
    std::shared_ptr<CoreCityModel> liveModel(const std::wstring& key) const;
    bool refuseOpen(const wchar_t* path, const wchar_t* message) const;

    std::wstring m_userDataFolder;
    std::wstring m_resourceDataFolder;
    std::wstring m_assetsDataFolder;
    mutable std::map<std::wstring, std::weak_ptr<CoreCityModel>> m_openModels;
    std::unique_ptr<ImportKinds> m_kinds;
    std::unique_ptr<DataProviderRegistry> m_registry;
    std::unique_ptr<ImportService> m_importService;
    mutable std::recursive_mutex m_lock;
    bool m_initialized = false;
    // Reads the coordinate system dictionary while the first model opens
    // (every model's system is looked up in it).
    std::future<void> m_dictionaryRead;
    // Opens PROJ's database meanwhile for the thread that opens the model
    // (the system's WKT is read with it).
    std::future<void> m_projContextMade;
};

} // namespace api
} // namespace zyl
