#pragma once

// A private folder under the system's temporary folder for one test, removed
// with everything in it when the object goes. Shared by every test program.
//
// A child process does not always get to the objects' ends: a death test's
// child (the test program started again) ends with exit() or _exit() inside
// its test, past the folders its test made. Each process therefore keeps a
// list of the folders it made that are still there: exit() removes them, and
// a child that ends with _exit() calls ExitChild() instead. A forked child
// never removes its parent's folders, not even through a copy of the object.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

namespace plenviatest {

namespace detail {

// The folders of this process that are still there, by the process that
// made each one.
class LiveFolders {
public:
    void Add(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folders[path] = ::getpid();
    }
    // Whether this process made the folder; forgets it either way.
    bool Take(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_folders.find(path);
        const bool own = it != m_folders.end() && it->second == ::getpid();
        if (it != m_folders.end())
            m_folders.erase(it);
        return own;
    }
    void RemoveOwn()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_folders.begin(); it != m_folders.end();) {
            if (it->second == ::getpid()) {
                std::error_code ec;
                std::filesystem::remove_all(it->first, ec);
                it = m_folders.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    std::mutex m_mutex;
    std::map<std::string, pid_t> m_folders;
};

// Never destroyed, so that a folder that goes after exit()'s removal (a
// static one made before the first folder) still finds it. What is left of
// this process's own folders goes at exit().
inline LiveFolders& Live()
{
    static LiveFolders* const folders = [] {
        auto* made = new LiveFolders;
        std::atexit([] { Live().RemoveOwn(); });
        return made;
    }();
    return *folders;
}

} // namespace detail

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "plenvia")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
        detail::Live().Add(m_path);
    }
    ~ScratchFolder()
    {
        if (!detail::Live().Take(m_path))
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::filesystem::path fsPath() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Test names are ASCII, so widening byte by byte is exact.
    std::wstring wfile(const std::string& name) const
    {
        const std::string f = file(name);
        return std::wstring(f.begin(), f.end());
    }
    bool valid() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// Ends a child process at once (_exit: no handlers of objects it shares with
// its parent), after removing the folders it made itself.
[[noreturn]] inline void ExitChild(int status)
{
    detail::Live().RemoveOwn();
    ::_exit(status);
}

} // namespace plenviatest
