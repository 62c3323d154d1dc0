#include "CityCommands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "ChildProcess.h"
#include "City.h"
#include "CityDatabase.h"
#include "CityGenerator.h"
#include "ClassType.h"
#include "ConsoleProgress.h"
#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "DataProviderRegistry.h"
#include "ImportService.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "DemoData.h"
#include "ModelExtent.h"
#include "File.h"
#include "GenerationContext.h"
#include "GitCommitRec.h"
#include "GitInterface.h"
#include "Layer.h"
#include "LeftOutFeatures.h"
#include "ModelExportConfig.h"
#include "ModelScene.h"
#include "NewCityModelConfig.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "TileCacheChange.h"
#include "TileCacheLock.h"
#include "TileCacheStamp.h"
#include "TileCacheUpdater.h"

namespace zyl::city {

namespace {

namespace fs = std::filesystem;
using zyl::api::CoreCityModel;
using zyl::api::DataImportConfig;

// The program's core application: the model a command works on is the
// active one (3D model files are placed in its user system).
class CityApplication : public zyl::api::CoreApplication {
public:
    std::shared_ptr<CoreCityModel> getActiveCityModel() const override { return m_active.lock(); }
    void setActive(const std::shared_ptr<CoreCityModel>& model) { m_active = model; }

private:
    std::weak_ptr<CoreCityModel> m_active;
};

std::unique_ptr<CityApplication>& App()
{
    static std::unique_ptr<CityApplication> app;
    return app;
}

std::wstring W(const std::string& s)
{
    return zyl::A2W_SLOW(s);
}
std::string N(const std::wstring& s)
{
    return zyl::W2A_SLOW(s);
}

void Print(const std::string& text)
{
    ConsoleProgress::Say(text);
}

void Error(const std::string& text)
{
    ConsoleProgress::Say("plenvia-city: " + text);
}

// How a run of the tile cache updater ended, read before it shuts down.
struct RunEnd {
    std::wstring stopped; // the write failure or stop that ended it
    zyl::TileGenerator::TileFailures failures;
};

RunEnd ShutDownUpdater()
{
    zyl::TileCacheUpdater& updater = zyl::TileCacheUpdater::Instance();
    RunEnd end{updater.writeFailure(), updater.tileFailures()};
    zyl::TileCacheUpdater::ShutDown();
    return end;
}

// "N tiles could not be made and are left empty (the first: WHY); ..."
std::string TileFailureText(const zyl::TileGenerator::TileFailures& failures)
{
    return N(failures.text()) + "; see the messages above";
}

// The option that mends what a problem of the import service names.
std::string OptionHint(const std::wstring& problem)
{
    static const std::wstring nameOne = L"name one";
    if (problem.size() >= nameOne.size() &&
        problem.compare(problem.size() - nameOne.size(), nameOne.size(), nameOne) == 0)
        return " with --class";
    if (problem.find(L"has no \".pos\" file beside it") != std::wstring::npos)
        return " with --at X,Y[,Z]";
    return "";
}

// The id of the model's newest version (empty when it keeps none).
std::wstring NewestVersion(const CoreCityModel& model)
{
    std::shared_ptr<zyl::DbVersions> versions = model.Db() ? model.Db()->Versions() : nullptr;
    std::wstring id;
    if (versions && versions->RawGit())
        versions->RawGit()->HeadCommit(id);
    return id;
}

// Whether the model's features differ between two of its versions: a
// version that changed only the layer table (the one a generation writes,
// which the next import's version takes along) changed nothing the tiles
// are made of.
bool FeaturesChanged(const CoreCityModel& model, const std::wstring& from, const std::wstring& to)
{
    if (from == to)
        return false;
    std::shared_ptr<zyl::DbVersions> versions = model.Db() ? model.Db()->Versions() : nullptr;
    if (from.empty() || to.empty() || !versions || !versions->RawGit())
        return true;
    const std::wstring layers = L":(exclude)exploded/" + std::wstring(zyl::Layer::ClassName());
    auto child =
        versions->RawGit()->CallGit({L"diff", L"--quiet", L"--no-ext-diff", from, to, L"--", L"exploded", layers});
    // 0: the same; 1: different; anything else: not known, so changed.
    return zyl::GitInterface::EndGitCommand(std::move(child)) != 0;
}

int64_t FilesBelow(const fs::path& folder, const char* extension)
{
    int64_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            ++n;
    return n;
}

// The same, counted on a thread of its own (here when none is to be had):
// the run's end need not wait for a walk through a whole tile cache.
std::future<int64_t> CountFilesBelow(const fs::path& folder, const char* extension)
{
    try {
        return std::async(std::launch::async, FilesBelow, folder, extension);
    } catch (const std::system_error&) {
        std::promise<int64_t> counted;
        counted.set_value(FilesBelow(folder, extension));
        return counted.get_future();
    }
}

// The folders beside the tile cache while a generation runs: the new
// cache, and the old one for the moment of the swap.
constexpr const char* kNewCacheSuffix = ".new";
constexpr const char* kOldCacheSuffix = ".old";

// While it lives, SIGINT and SIGTERM stop the generation: a thread of its
// own stops the updater's run (the signal handler only wakes it), the run
// then ends as a failed one does and its unfinished cache is removed, and
// the command ends with a message and 128 + the signal. The cache in use is
// never touched. A second signal, or a run that has not ended ten seconds
// after the first, removes the unfinished cache and ends the process at once.
class InterruptMessage {
public:
    explicit InterruptMessage(fs::path unfinished) : m_unfinished(std::move(unfinished))
    {
        s_signal = 0;
        if (::pipe2(s_pipe, O_CLOEXEC) != 0)
            s_pipe[0] = s_pipe[1] = -1;
        struct sigaction action {};
        action.sa_handler = &InterruptMessage::Handle;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_int);
        sigaction(SIGTERM, &action, &m_term);
        if (s_pipe[0] >= 0)
            m_watcher = std::thread([this] { Watch(); });
    }
    ~InterruptMessage()
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_endedChanged.notify_all();
        if (m_watcher.joinable()) {
            const char quit = 0;
            const ssize_t written = ::write(s_pipe[1], &quit, 1);
            (void)written;
            m_watcher.join();
        }
        if (s_pipe[0] >= 0) {
            ::close(s_pipe[0]);
            ::close(s_pipe[1]);
        }
        s_pipe[0] = s_pipe[1] = -1;
    }
    InterruptMessage(const InterruptMessage&) = delete;
    InterruptMessage& operator=(const InterruptMessage&) = delete;

    // The signal that stopped the run; 0 when none came.
    static int Signal() { return s_signal; }
    static const char* Message()
    {
        return "the generation was interrupted; the tile cache is as it was before, and the unfinished tiles were "
               "removed (run \"plenvia-city generate\" again for new tiles)";
    }

private:
    static void Handle(int signal)
    {
        // Only async-signal-safe calls here.
        if (s_signal != 0 || s_pipe[1] < 0) {
            static const char text[] = "\nplenvia-city: the generation was interrupted again; it ends now (the "
                                       "unfinished tiles are removed by the next run)\n";
            const ssize_t written = ::write(2, text, sizeof text - 1);
            (void)written;
            ::_exit(128 + signal);
        }
        s_signal = signal;
        const char wake = 1;
        const ssize_t written = ::write(s_pipe[1], &wake, 1);
        (void)written;
    }

    void Watch()
    {
        char byte = 0;
        while (::read(s_pipe[0], &byte, 1) < 0 && errno == EINTR) {}
        if (byte == 0)
            return; // the run ended first
        zyl::TileCacheUpdater::Instance().stopGeneration(L"the generation was interrupted");
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_endedChanged.wait_for(lock, std::chrono::seconds(10), [this] { return m_ended; }))
            return;
        std::error_code ec;
        fs::remove_all(m_unfinished, ec);
        ConsoleProgress::Say(std::string("plenvia-city: ") + Message());
        std::fflush(nullptr);
        ::_exit(128 + s_signal);
    }

    static inline int s_pipe[2] = {-1, -1};
    static inline volatile sig_atomic_t s_signal = 0;
    const fs::path m_unfinished;
    struct sigaction m_int {};
    struct sigaction m_term {};
    std::mutex m_mutex;
    std::condition_variable m_endedChanged;
    bool m_ended = false;
    std::thread m_watcher;
};

// While the tiles are written, commits the file system's journal every
// tenth of a second (an fsync of the new cache's folder does that on
// ext4), so that the flush before the swap finds only the last stretch of
// the run's metadata left to commit, not all of it. Only a way to spread
// the work: the flush before the swap is what makes the cache durable.
class JournalCommits {
public:
    explicit JournalCommits(fs::path folder) : m_folder(std::move(folder))
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // no thread to be had: the flush commits everything at once
        }
    }
    ~JournalCommits() { stop(); }
    JournalCommits(const JournalCommits&) = delete;
    JournalCommits& operator=(const JournalCommits&) = delete;

    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_wake.wait_for(guard, std::chrono::milliseconds(100), [this] { return m_stopped; })) {
            guard.unlock();
            zyl::AtomicFile::SyncFolder(m_folder.string());
            guard.lock();
        }
    }

    const fs::path m_folder;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::thread m_thread;
};

// Flushes to disk, on a thread of its own, everything written into a
// folder's file system: started as soon as the last tile is written, so
// that the run's end (the updater's, the checks and counts, giving memory
// back) goes on while it mostly waits for the disk.
class FolderFlush {
public:
    explicit FolderFlush(fs::path folder) : m_folder(std::move(folder))
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            run(); // no thread to be had: at once
        }
    }
    ~FolderFlush() { wait(); }
    FolderFlush(const FolderFlush&) = delete;
    FolderFlush& operator=(const FolderFlush&) = delete;

    // Whether everything reached the disk; error: errno when not.
    bool wait(int& error)
    {
        wait();
        error = m_error;
        return m_synced;
    }

private:
    void run() { m_synced = zyl::AtomicFile::SyncFileSystem(m_folder.string(), &m_error); }
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    const fs::path m_folder;
    bool m_synced = false;
    int m_error = 0;
    std::thread m_thread;
};

// Closes the free connections of the pool on a thread of its own, keeping
// the one given (this thread's) open until wait() ends: the last connection
// of a model to close moves its write-ahead log into its file, so that one
// is the model's own. With no connection given nothing is closed.
class ConnectionsClose {
public:
    explicit ConnectionsClose(vexa::Database* held) : m_held(held)
    {
        if (!m_held)
            return;
        try {
            m_thread = std::thread([] { vexa::DbPool::CloseAllFreeConnections(); });
        } catch (const std::system_error&) {
            // no thread to be had: wait() closes them
        }
    }
    ~ConnectionsClose() { wait(); }
    ConnectionsClose(const ConnectionsClose&) = delete;
    ConnectionsClose& operator=(const ConnectionsClose&) = delete;

    void wait()
    {
        if (!m_held)
            return;
        if (m_thread.joinable())
            m_thread.join();
        else
            vexa::DbPool::CloseAllFreeConnections();
        vexa::DbPool::ReleaseConnection(m_held, false);
        m_held = nullptr;
    }

private:
    vexa::Database* m_held;
    std::thread m_thread;
};

// Puts the finished cache in the place of the cache in use once its flush
// has ended (the tiles were written without a flush each: all of them reach
// the disk before the new cache takes the place of the old one); false with
// a message when it cannot.
bool FinishCache(FolderFlush& flush, const fs::path& fresh, const fs::path& live, const fs::path& stale)
{
    std::error_code ec;
    int error = 0;
    const bool synced = flush.wait(error);
    if (!synced) {
        Error("the new tile cache " + fresh.string() +
              " cannot be written to disk: " + std::generic_category().message(error));
        return false;
    }
    if (fs::exists(live, ec)) {
        fs::rename(live, stale, ec);
        if (ec) {
            Error("the old tile cache " + live.string() + " cannot be moved aside: " + ec.message());
            return false;
        }
    }
    fs::rename(fresh, live, ec);
    if (ec) {
        Error("the new tile cache cannot take the place of the old one: " + ec.message());
        std::error_code back;
        fs::rename(stale, live, back);
        return false;
    }
    fs::remove_all(stale, ec);
    // The swap itself, which is entries of the folder that holds both
    // caches (the tiles reached the disk above): a failure leaves the new
    // cache in place all the same. Not the whole file system again, whose
    // other writers (anyone's) the run would wait for.
    zyl::AtomicFile::SyncFolder(live.parent_path().string());
    return true;
}

} // namespace

std::wstring CityCommands::ResourceFolder()
{
    std::wstring folder = zyl::File::ApplicationFolder();
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

bool CityCommands::StartCore()
{
    App() = std::make_unique<CityApplication>();
    const std::wstring resources = ResourceFolder();
    if (!App()->setResourceDataFolder(resources.c_str())) {
        Error("the resource folder beside the program is incomplete (it needs \"assets/\" and \"styles/\"): " +
              N(resources));
        return false;
    }
    return true;
}

void CityCommands::StopCore()
{
    zyl::TileCacheUpdater::ShutDown();
    App().reset();
    vexa::DbPool::CloseAllFreeConnections();
}

std::shared_ptr<CoreCityModel> CityCommands::OpenModel(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Error("no model at " + path + " (make one with \"plenvia-city create\")");
        return nullptr;
    }
    const std::wstring full = W(fs::absolute(path).lexically_normal().string());
    std::shared_ptr<CoreCityModel> model = App()->openCityModel(full.c_str(), L"");
    if (!model || !model->Db()) {
        Error("cannot open the model " + path);
        return nullptr;
    }
    App()->setActive(model);
    return model;
}

int CityCommands::Create(const std::string& model, const std::string& crs, const std::string& name)
{
    std::wstring reason;
    if (!zyl::SRSCoordSys::Create(W(crs), &reason)) {
        Error("unknown coordinate system \"" + crs + "\"" + (reason.empty() ? "" : ": " + N(reason)));
        return Failed;
    }
    std::error_code ec;
    if (fs::exists(model, ec)) {
        Error("a file exists at " + model + " already; a new model needs a new file");
        return Failed;
    }
    const fs::path full = fs::absolute(model).lexically_normal();
    if (!fs::is_directory(full.parent_path(), ec)) {
        Error("the folder " + full.parent_path().string() + " does not exist");
        return Failed;
    }
    zyl::api::NewCityModelConfig config;
    config.m_name = W(name.empty() ? full.stem().string() : name);
    config.m_coordSys = W(crs);
    auto created = App()->newCityModel(config, W(full.string()).c_str(), L"");
    if (!created) {
        Error("the model could not be created at " + model);
        return Failed;
    }
    Print("Created the model " + full.string() + " in " + crs + "; its files folder is " +
          N(created->Db()->FilesPath()));
    return Success;
}

namespace {

// Makes the tiles of a model whose tiles were made again where an import
// changed it (class ids to changed boxes, database coordinates), as the
// program's window does after its own imports: in the cache in use, which
// stays marked incomplete until they are made. A change its layers do not
// fit (the model's extent grew), or a cache that was not complete, is left
// to "generate", and the user is told.
void RemakeChangedTiles(const CoreCityModel& model, const zyl::CityGenerator::RegionMap& regions,
                        const std::string& modelPath, const zyl::TileCacheChange& tiles)
{
    const std::string again = ": run \"plenvia-city generate " + modelPath + "\" to make them again.";
    if (tiles.cacheSetAside()) {
        Print("The model's tile folder was a link to another place (it is kept aside), so its tiles were not "
              "brought up to date with this import" +
              again);
        return;
    }
    if (!tiles.hasCache())
        return;
    const std::shared_ptr<zyl::Database> db = model.Db();
    auto context = std::make_shared<zyl::GenerationContext>(db, CityCommands::ResourceFolder(), nullptr);
    if (!tiles.wasComplete()) {
        Print("The model's tiles are incomplete or were made for other layers, so they were not brought up to "
              "date with this import" +
              again);
        return;
    }
    if (zyl::CityGenerator::ExtentChanged(db)) {
        Print("This import widened the model's extent, which its tiles do not cover" + again);
        return;
    }
    const zyl::CityGenerator::RegionMap handed = zyl::CityGenerator::ExtendGroundRegions(*db, regions);
    Print("Making the model's tiles again where the import changed it ...");
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    RunEnd end;
    {
        ConsoleProgress progress;
        ok = zyl::CityGenerator::RegisterTileCache(context);
        if (ok) {
            zyl::CityGenerator::RefreshCity(zyl::CityGenerator::RefreshBatch, nullptr, &handed);
            // The forced pass may leave its last tasks writing; a pass that
            // finds the cache complete (and marks it so) comes after them.
            ok = zyl::TileCacheUpdater::Instance().waitForCompletePass(std::chrono::hours(24));
        }
        end = ShutDownUpdater();
        SmartCity::LeftOutFeatures::Report();
    }
    if (ok && end.failures.count > 0)
        Error("warning: the import is in the model, but " + TileFailureText(end.failures));
    if (!ok) {
        Error("warning: the import is in the model, but its tiles could not be made again" +
              (end.stopped.empty() ? std::string(" (see the messages above)") : " (" + N(end.stopped) + ")") +
              "; they are marked incomplete" + again);
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char line[128];
    std::snprintf(line, sizeof line, "Made the model's tiles again where the import changed it (%.1f s)", seconds);
    Print(line);
}

} // namespace

int CityCommands::Import(const std::string& modelPath, const std::vector<std::string>& sources,
                         const ImportOptions& options)
{
    std::shared_ptr<CoreCityModel> model = OpenModel(modelPath);
    if (!model)
        return Failed;
    if (model->Db()->ReadOnly()) {
        Error(N(model->Db()->ReadOnlyReason()) + "; nothing can be imported into the model");
        return Failed;
    }
    const zyl::api::ImportService& service = App()->getImportService();
    // Before anything is stored: until the import's tiles are made again the
    // cache says it is not complete, also when the program ends before.
    zyl::TileCacheChange tiles(model->Db());
    zyl::api::ImportOptions with;
    with.hasPosition = options.haveAt;
    with.position = options.at;
    if (!options.className.empty()) {
        std::wstring problem;
        with.targetClass = W(options.className);
        if (zyl::api::ImportService::findTargetClass(*model->Db(), with.targetClass, &problem).empty()) {
            Error(N(problem));
            return Failed;
        }
    }
    int failures = 0;
    zyl::CityGenerator::RegionMap changed;
    // All sources in one connection, as the window connects the files
    // dropped on it: elevation tiles of one area become one mosaic.
    std::vector<std::wstring> files;
    for (const std::string& source : sources)
        files.push_back(W(fs::absolute(source).lexically_normal().string()));
    const zyl::api::ImportService::Connected connected = service.connect(*model, files, nullptr, with);
    for (const std::wstring& error : connected.errors) {
        Error(N(error));
        ++failures;
    }
    for (const std::shared_ptr<DataImportConfig>& config : connected.configs()) {
        const std::string label = N(zyl::api::ImportService::label(*config));
        if (const std::wstring problem = service.problem(*config); !problem.empty()) {
            Error(N(problem) + OptionHint(problem));
            ++failures;
            continue;
        }
        Print("Importing " + label + " into " + N(config->m_targetClassName) + " ...");
        zyl::api::ImportService::Outcome outcome;
        {
            ConsoleProgress progress;
            outcome = service.run(*config);
        }
        const short classId = static_cast<short>(model->Db()->GetClassID(config->m_targetClassName));
        if (!outcome.ok) {
            Error(N(outcome.error));
            ++failures;
            // Stored without its version: the tiles show what the model
            // holds all the same.
            if (outcome.stored && outcome.inserted + outcome.updated + outcome.removed > 0)
                changed[classId].grow(outcome.affected);
            continue;
        }
        for (size_t w = outcome.logged; w < outcome.warnings.size(); ++w)
            Error("warning: " + N(outcome.warnings[w]));
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, " (%.1f s)", outcome.seconds);
        Print("Imported " + label + " into " + N(config->m_targetClassName) + ": " +
              N(zyl::api::ImportService::countsText(outcome)) + seconds +
              (outcome.unchanged ? "; the model is unchanged, so no new version was made" : ""));
        if (outcome.inserted + outcome.updated + outcome.removed > 0)
            changed[classId].grow(outcome.affected);
    }
    // An import that changed nothing leaves the cache as complete as it was.
    if (!changed.empty()) {
        tiles.rowsWritten();
        RemakeChangedTiles(*model, changed, modelPath, tiles);
    }
    return failures == 0 ? Success : Failed;
}

int CityCommands::Generate(const std::string& modelPath, int threads)
{
    if (threads > 0)
        zyl::TileCacheUpdater::SetMaxGenerationThreadCount(threads);
    // The heaps grow 16 MiB at a time (main.cpp); at scale 64 the peak was
    // even lower than with glibc's defaults.
    std::shared_ptr<CoreCityModel> model = OpenModel(modelPath);
    if (!model)
        return Failed;
    if (model->Db()->ReadOnly()) {
        Error(N(model->Db()->ReadOnlyReason()) + "; the model's tiles cannot be made");
        return Failed;
    }
    if (!model->hasUserExtent() && !zyl::ModelExtent::SetIfNone(model->Db())) {
        Error("the model has no extent yet: import data into it first");
        return Failed;
    }
    // The new tiles go into a folder beside the cache in use, which stays
    // as it is (and drawable) until the new one is complete; then the new
    // one takes its place. What an interrupted run left is removed first.
    const fs::path files = N(model->Db()->FilesPath());
    const fs::path live = files / N(zyl::CityGenerator::TileCacheFolderName);
    const fs::path fresh = live.string() + kNewCacheSuffix, stale = live.string() + kOldCacheSuffix;
    std::error_code ec;
    fs::remove_all(fresh, ec);
    fs::remove_all(stale, ec);
    if (fs::exists(fresh, ec)) {
        Error("the unfinished tile cache " + fresh.string() + " of an earlier run cannot be removed");
        return Failed;
    }
    // An import while the tiles are made goes into the model but not into
    // these tiles: the model's newest version tells.
    const std::wstring versionBefore = NewestVersion(*model);
    auto context = std::make_shared<zyl::GenerationContext>(model->Db(), ResourceFolder(), nullptr);
    context->SetTileCacheFolderName(W(fresh.filename().string()));
    Print("Generating the tiles of " + modelPath + " ...");
    const auto start = std::chrono::steady_clock::now();
    bool ok = false, changedMeanwhile = false;
    int interrupted = 0;
    RunEnd end;
    int64_t tiles = 0;
    {
        InterruptMessage interrupt(fresh);
        ConsoleProgress progress;
        // Nothing reads the new folder before FinishCache puts it in place.
        zyl::AtomicFile::DeferredSync deferred;
        JournalCommits commits(fresh);
        ok = zyl::CityGenerator::GenerateCity(context, true);
        // The forced pass may leave its last tasks writing; a pass that
        // finds the cache complete comes after them.
        if (ok)
            ok = zyl::TileCacheUpdater::Instance().waitForCompletePass(std::chrono::hours(24));
        commits.stop();
        std::optional<FolderFlush> flush;
        std::future<int64_t> counted;
        if (ok) {
            flush.emplace(fresh);
            counted = CountFilesBelow(fresh, ".sff");
        }
        // What the run frees from here on goes back to the system as it is
        // freed, mostly while the flush waits for the disk: the heaps keep
        // no pad of 16 MiB any more, nor the higher threshold the C library
        // moves to after large blocks. The process's end, which takes back
        // what is left page by page, had 45-70 MB to take at scale 16.
        mallopt(M_TOP_PAD, 0);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        // The workers' connections to the model are free now: they close
        // side by side (each gives its page cache and what its worker's heap
        // kept back) while the updater shuts down and the cache is checked.
        // The one this thread holds stays for the model's close, the last.
        ConnectionsClose closing(ok ? model->Db()->GetPooledConnection() : nullptr);
        end = ShutDownUpdater();
        interrupted = InterruptMessage::Signal();
        ok = ok && interrupted == 0;
        // Features left out for faults of their own: one line each, with
        // their number, for the whole run.
        SmartCity::LeftOutFeatures::Report();
        if (ok) {
            // An import that brings the cache in use up to date ends first.
            // One that changed the model since the generation began is not
            // in the new tiles: the cache is not marked complete then.
            zyl::TileCacheLock lock(W(live.string()));
            ok = zyl::TileCacheStamp::IsComplete(model->Db(), W(fresh.string()));
            if (!ok)
                Error("the new tile cache " + fresh.string() + " was not marked complete by the generation");
            if (ok) {
                changedMeanwhile = FeaturesChanged(*model, versionBefore, NewestVersion(*model));
                closing.wait();
                malloc_trim(0);
                tiles = counted.get();
                ok = FinishCache(*flush, fresh, live, stale);
                changedMeanwhile = ok && changedMeanwhile;
            }
            if (changedMeanwhile)
                zyl::TileCacheStamp::Remove(W(live.string()));
        }
    }
    if (!ok) {
        fs::remove_all(fresh, ec);
        if (interrupted != 0) {
            Error(InterruptMessage::Message());
            return 128 + interrupted;
        }
        Error(end.stopped.empty() ? "the generation failed (see the messages above); the tile cache is as it was"
                                  : "the generation stopped: " + N(end.stopped) +
                                        "; the tile cache is as it was, and the unfinished tiles were removed");
        return Failed;
    }
    if (changedMeanwhile)
        Error("warning: the model changed while its tiles were made (an import?); the new tiles show it as it "
              "was when the generation began, so they are marked incomplete: run \"plenvia-city generate\" again "
              "for the change");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const fs::path cache = live;
    int layers = 0;
    zyl::Layer layer(model->Db());
    layer.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
    while (layer.readNext())
        ++layers;
    char line[256];
    std::snprintf(line, sizeof line, "Generated %lld tiles of %d layers into %s (%.1f s)", (long long)tiles, layers,
                  cache.string().c_str(), seconds);
    Print(line);
    if (end.failures.count > 0) {
        // The cache is whole but for these tiles, which are empty: a run
        // that could not make all of them has not done its job.
        Error(TileFailureText(end.failures));
        return Failed;
    }
    return Success;
}

int CityCommands::Versions(const std::string& modelPath)
{
    std::shared_ptr<CoreCityModel> model = OpenModel(modelPath);
    if (!model)
        return Failed;
    std::shared_ptr<zyl::DbVersions> versions = model->Db()->Versions();
    if (!versions && !model->Db()->VersionsProblem().empty()) {
        Error("the versions of the model are refused: " + N(model->Db()->VersionsProblem()));
        return Failed;
    }
    if (!versions) {
        Error("the model keeps no versions (its git folder could not be opened)");
        return Failed;
    }
    std::vector<std::wstring> names;
    std::wstring current;
    if (!versions->ListVersions(names, current)) {
        Error("the versions of the model could not be listed");
        return Failed;
    }
    if (names.empty()) {
        // git has no branch before its first commit.
        std::printf("No versions yet: nothing was imported into the model.\n");
        std::fflush(stdout);
        return Success;
    }
    std::printf("Versions:\n");
    for (const std::wstring& name : names)
        std::printf("%s %s\n", name == current ? "*" : " ", N(name).c_str());
    std::vector<zyl::GitCommitRec> commits;
    if (versions->RawGit()->ListCommits(false, commits) != 0) {
        Error("the history of the version " + N(current) + " could not be read");
        return Failed;
    }
    std::printf("History of %s (newest first):\n", N(current).c_str());
    for (const zyl::GitCommitRec& commit : commits) {
        std::printf("%.10s  %s  %s\n", commit.id.c_str(), N(commit.date).c_str(), N(commit.subject).c_str());
        // The body of the message (an import names its source there),
        // indented under its title.
        std::string object;
        if (versions->RawGit()->ReadObject(W(commit.id.c_str()), object) != 0)
            continue;
        const size_t message = object.find("\n\n");
        const size_t body = message == std::string::npos ? std::string::npos : object.find("\n\n", message + 2);
        if (body == std::string::npos)
            continue;
        std::istringstream lines(object.substr(body + 2));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                std::printf("            %s\n", line.c_str());
    }
    std::fflush(stdout);
    return Success;
}

int CityCommands::WriteDemoData(const std::string& folder, int scale)
{
    std::string error;
    Print("Writing the demonstration data (scale " + std::to_string(scale) + ") into " + folder + " ...");
    const auto start = std::chrono::steady_clock::now();
    if (!DemoData::Write(folder, scale, error)) {
        Error(error);
        return Failed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char line[512];
    std::snprintf(line, sizeof line,
                  "Wrote dem.tif, imagery.tif and city.gpkg (%.0f m square, EPSG:%d) into %s (%.1f s)",
                  DemoData::Side(scale), DemoData::Epsg, folder.c_str(), seconds);
    Print(line);
    return Success;
}

int CityCommands::Export(const std::string& modelPath, const std::string& target, const ExportOptions& options)
{
    std::error_code ec;
    const fs::path targetPath = fs::absolute(target).lexically_normal();
    std::string extension = targetPath.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension != ".ybx") {
        Error("the export target must be a \".ybx\" file: " + target);
        return Failed;
    }
    if (fs::is_directory(targetPath, ec)) {
        Error("the export target is a folder: " + target);
        return Failed;
    }
    if (!fs::is_directory(targetPath.parent_path(), ec)) {
        Error("the folder of the export target does not exist: " + targetPath.parent_path().string());
        return Failed;
    }
    std::shared_ptr<CoreCityModel> model = OpenModel(modelPath);
    if (!model)
        return Failed;
    zyl::BBox<2, double> region;
    if (options.haveExtent) {
        region.min = zyl::Vec<2, double>(options.extent[0], options.extent[1]);
        region.max = zyl::Vec<2, double>(options.extent[2], options.extent[3]);
        if (!(region.max.x > region.min.x) || !(region.max.y > region.min.y)) {
            Error("the extent needs MINX < MAXX and MINY < MAXY");
            return Failed;
        }
        // Outside the model's data there is nothing but the flat ground.
        const zyl::BBox<2, double> data = model->hasUserExtent() ? model->getExtent(true) : zyl::BBox<2, double>();
        if (!model->hasUserExtent() || region.max.x <= data.min.x || region.min.x >= data.max.x ||
            region.max.y <= data.min.y || region.min.y >= data.max.y) {
            Error("the extent does not meet the model's data; nothing to export");
            return Failed;
        }
    } else {
        if (!model->hasUserExtent()) {
            Error("the model has no extent yet: import data into it first");
            return Failed;
        }
        region = model->getExtent(true);
    }
    const std::shared_ptr<zyl::SRSCoordSys> modelSystem = model->Db()->GetCoordinateSystem();
    const std::shared_ptr<zyl::SRSCoordSys> utm =
        modelSystem ? modelSystem->GetBestFittingUTM84Projection(region) : nullptr;
    if (!utm || utm->IsGeographic() || utm->IsArbitrary()) {
        Error("no UTM zone fits the model's coordinate system and the extent");
        return Failed;
    }
    // The offset: the middle of the region in the target system, so that the
    // file's numbers stay small.
    zyl::BBox<2, double> targetRegion = region;
    if (!modelSystem->IsSameAs(utm.get())) {
        const std::shared_ptr<zyl::SRSTransform> transform = zyl::SRSTransform::Create(modelSystem, utm);
        if (!transform) {
            Error("the model's coordinates cannot be transformed into " + N(utm->GetCode()));
            return Failed;
        }
        transform->Transform(targetRegion);
    }
    const zyl::Vec<3, double> offset((targetRegion.min.x + targetRegion.max.x) / 2,
                                     (targetRegion.min.y + targetRegion.max.y) / 2, 0.0);

    struct LayerIds : zyl::IEnumeration<uint64_t> {
        std::vector<uint64_t> ids;
        size_t at = 0;
        bool next(uint64_t& out) override
        {
            if (at >= ids.size())
                return false;
            out = ids[at++];
            return true;
        }
    } layers;
    {
        zyl::Layer layer(model->Db());
        layer.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        while (layer.readNext())
            if (!layer.getClassNames().empty())
                layers.ids.push_back(uint64_t(layer.getID()));
    }

    const bool existed = fs::exists(targetPath, ec);
    std::ostringstream what;
    what.precision(12);
    what << "Exporting "
         << (layers.ids.empty() ? std::string("every feature class (the model has no layers yet)")
                                : std::to_string(layers.ids.size()) + " layers")
         << " of " << modelPath << " inside " << region.min.x << "," << region.min.y << "," << region.max.x << ","
         << region.max.y << " to " << target << " (" << N(utm->GetCode()) << ", offset " << offset.x << "," << offset.y
         << "," << offset.z << (options.materials ? ", with materials" : ", without materials") << ") ...";
    Print(what.str());
    const bool ok = model->exportModel(targetPath.wstring().c_str(), layers, region, utm, offset, options.materials);
    // The exporter puts the file in place only when it is complete.
    if (!ok || !fs::is_regular_file(targetPath, ec)) {
        Error("the export failed (see the messages above); " +
              std::string(existed ? "the earlier file is as it was" : "no file was written"));
        return Failed;
    }
    std::ostringstream done;
    done << "Wrote " << target << " (" << fs::file_size(targetPath, ec) << " bytes).";
    Print(done.str());
    return Success;
}

} // namespace zyl::city
