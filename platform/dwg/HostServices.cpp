/*
 * Keeps one services object and one working database for the process, and finds files by name for
 * them. Starting creates the pair and releasing destroys it; g_lock guards both pointers and the
 * creation count, and a non-null g_services marks a start. The file search stands apart: it reads
 * only its arguments, the environment and the file system, and takes no lock.
 */
#include "HostServices.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace zyl {
namespace dwg {

namespace {

namespace fs = std::filesystem;

// The working database the library reads drawings into.
class XdDbDatabase {
public:
    XdDbDatabase(bool buildDefaultDrawing, bool noDocument) : m_defaults(buildDefaultDrawing), m_noDocument(noDocument)
    {
    }

private:
    bool m_defaults;
    bool m_noDocument;
};

// The host application services: the file search and the working database.
class XdDsHostApp {
public:
    explicit XdDsHostApp(int version) : m_version(version) {}
    // Stores the pointer without owning it; the database is deleted in UninitializeHostServices.
    void setWorkingDatabase(XdDbDatabase* database) { m_working = database; }
    XdDbDatabase* workingDatabase() const { return m_working; }
    int locateFile(wchar_t* buffer, std::size_t length, const wchar_t* fileName, XdDbDatabase*, int hint) const
    {
        return LocateFile(buffer, length, fileName, hint);
    }

private:
    int m_version;
    XdDbDatabase* m_working = nullptr;
};

std::mutex g_lock;
XdDsHostApp* g_services = nullptr;
XdDbDatabase* g_database = nullptr;
// Counts upwards only; a release does not reset it.
int g_created = 0;

// The library's installation and validation; both succeed here.
int setHostApplicationServices(XdDsHostApp*)
{
    return 0;
}
int validateSetup(int /*languageId*/)
{
    return 0;
}
void cleanUp() {}

// Empty when the link cannot be read, which makes LocateFile skip this place.
fs::path programFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

bool isFile(const fs::path& path)
{
    // The error_code form returns false instead of throwing for a path that is missing or cannot
    // be examined; a folder gives false as well.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

void InitializeHostServices()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_services)
        return;
    g_services = new XdDsHostApp(1);
    ++g_created;
    if (setHostApplicationServices(g_services) != 0 || validateSetup(1033) != 0)
        throw std::runtime_error("Failed to setup host application services.");
    g_database = new XdDbDatabase(true, true);
    g_services->setWorkingDatabase(g_database);
}

void UninitializeHostServices() noexcept
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_services)
        return;
    // Detached before the delete, so the services object never points to a destroyed database.
    g_services->setWorkingDatabase(nullptr);
    delete g_database;
    g_database = nullptr;
    cleanUp();
    delete g_services;
    g_services = nullptr;
}

bool HostServicesStarted()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_services && g_services->workingDatabase();
}

int HostServicesCreatedCount()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_created;
}

std::wstring DefaultExtension(int hint)
{
    switch (hint) {
    case 2: return L".shx";
    case 3: return L".ttf";
    case 5: return L".XdDs";
    case 6: return L".pat";
    case 7: return L".dbx";
    case 8: return L".fmp";
    default: return std::wstring();
    }
}

int LocateFile(wchar_t* buffer, std::size_t bufferLength, const wchar_t* fileName, int hint)
{
    if (!buffer || bufferLength == 0 || !fileName || !*fileName)
        return kLocateNotFound;
    fs::path name(fileName);
    // The extension is appended to the name itself: "romans" with hint 3 becomes "romans.ttf",
    // while "ltype.lin" stays as it is.
    if (!name.has_extension())
        name += DefaultExtension(hint);

    std::vector<fs::path> candidates;
    // Any folder part counts, so "./plan.shx" is looked up against the working folder alone and
    // PATH is not searched.
    if (name.has_parent_path()) {
        candidates.push_back(name);
    } else {
        const fs::path program = programFolder();
        if (!program.empty())
            candidates.push_back(program / name);
        std::error_code error;
        const fs::path working = fs::current_path(error);
        if (!error)
            candidates.push_back(working / name);
        if (const char* path = std::getenv("PATH")) {
            const char* start = path;
            // The loop also handles the terminating zero, as the last folder has no colon after
            // it. "/a::/b" yields "/a" and "/b"; the empty entry between them is dropped.
            for (const char* p = path;; ++p) {
                if (*p == ':' || *p == '\0') {
                    const std::string folder(start, p);
                    if (!folder.empty())
                        candidates.push_back(fs::path(folder) / name);
                    if (*p == '\0')
                        break;
                    start = p + 1;
                }
            }
        }
    }
    // The order of the candidates is the order of preference, and the first regular file decides.
    for (const fs::path& candidate : candidates) {
        if (!isFile(candidate))
            continue;
        std::error_code error;
        const std::wstring full = fs::absolute(candidate, error).lexically_normal().wstring();
        // One more character is needed for the terminating zero: a path of 10 characters needs a
        // buffer of 11. A path that does not fit ends the search, without trying later candidates.
        if (error || full.size() + 1 > bufferLength)
            return kLocateNotFound;
        std::wmemcpy(buffer, full.c_str(), full.size() + 1);
        return kLocateFound;
    }
    // buffer has not been written to on any way that returns kLocateNotFound.
    return kLocateNotFound;
}

} // namespace dwg
} // namespace zyl
