#pragma once

// Test helpers of the atlas tests: running outside tools, looking at folder
// trees and collecting log lines.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include "DDSFileUtil.h"
#include "ImageUtil.h"
#include "Log.h"

extern char** environ;

namespace atlastest {

// Runs a program found on PATH with its output discarded; its exit code, or
// -1 when it did not start or did not exit normally.
inline int Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream all(path ? path : "");
    std::string dir;
    while (std::getline(all, dir, ':')) {
        if (dir.empty()) continue;
        if (::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Every entry below root, as paths relative to it.
inline std::set<std::string> Tree(const std::string& root)
{
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        out.insert(std::filesystem::relative(it->path(), root).generic_string());
    return out;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new file each time: truncating a file with content makes ext4 flush it,
// which slows loops of rewrites to the disk's pace.
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    ::unlink(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A one-colour BGRA texture written with our DDS writer.
inline void WriteDds(const std::string& path, unsigned w, unsigned h, unsigned char r, unsigned char g,
                     unsigned char b, unsigned char a = 255)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(w, h, zyl::IImage::BGRA, 1);
    for (unsigned y = 0; y < h; ++y) {
        unsigned char* row = image->lineData(y, 0);
        for (unsigned x = 0; x < w; ++x) {
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = a;
        }
    }
    zyl::DDSFileUtil::SaveTexture(image, Wide(path));
}

class CapturingAppender : public log4cplus::Appender {
public:
    ~CapturingAppender() override { destructorImpl(); }
    void close() override {}
    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& e) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(e.getMessage());
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

// While alive, the ZYL logger passes WARN and above to a collecting appender.
class LogCapture {
public:
    LogCapture() : m_appender(new CapturingAppender), m_level(zyl::Log::getZYLLogger().getLogLevel())
    {
        zyl::Log::getZYLLogger().addAppender(log4cplus::SharedAppenderPtr(m_appender));
        zyl::Log::getZYLLogger().setLogLevel(log4cplus::WARN_LOG_LEVEL);
    }
    ~LogCapture()
    {
        zyl::Log::getZYLLogger().removeAppender(log4cplus::SharedAppenderPtr(m_appender));
        zyl::Log::getZYLLogger().setLogLevel(m_level);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Number of lines that contain the text.
    int count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& m : m_appender->messages())
            if (m.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    CapturingAppender* m_appender;
    log4cplus::LogLevel m_level;
};

} // namespace atlastest
