#pragma once

// A private folder under the system's temporary folder for one test, removed
// with everything in it when the object goes. Shared by every test program.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace plenviatest {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "plenvia")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
    }
    ~ScratchFolder()
    {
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

} // namespace plenviatest
