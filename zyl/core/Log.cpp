#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <log4cplus/configurator.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include "File.h"
#include "LogCollector.h"
#include "StringConvert.h"

namespace zyl {

namespace {

// Function-local so that statements run by other static initialisers of the
// library find the logger ready; log4cplus loads before this library, so its
// own state outlives the handle.
log4cplus::Logger& zylLogger()
{
    static log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("ZYL"));
    return logger;
}

bool g_initialized = false;
log4cplus::LogLevel g_storedLevel = log4cplus::OFF_LOG_LEVEL;
std::wstring g_logPath;

// Reads TracerPid from /proc/self/status: non-zero while a tracer (debugger)
// is attached.
bool readTracerPresent()
{
    FILE* f = std::fopen("/proc/self/status", "re");
    if (!f)
        return false;
    char line[256];
    bool present = false;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            present = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(f);
    return present;
}

std::wstring userDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return A2W_SLOW(xdg);
    const char* home = std::getenv("HOME");
    if (home && *home)
        return File::ConcatPaths(A2W_SLOW(home), L".local/share");
    return std::wstring();
}

} // namespace

bool Log::initialize(const wchar_t* file)
{
    if (g_initialized)
        return true;
    if (file) {
        log4cplus::Logger root = log4cplus::Logger::getRoot();
        log4cplus::PropertyConfigurator::doConfigure(LOG4CPLUS_STRING_TO_TSTRING(W2A_SLOW(file)),
                                                     log4cplus::Logger::getDefaultHierarchy(), 0);
        if (root.getAllAppenders().empty())
            return false;
    } else {
        log4cplus::BasicConfigurator config(log4cplus::Logger::getDefaultHierarchy());
        config.configure();
    }
    g_initialized = true;
    return true;
}

const wchar_t* Log::getLogPath(const wchar_t* company, const wchar_t* product)
{
    if (!g_logPath.empty())
        return g_logPath.c_str();
    const std::wstring base = userDataFolder();
    if (base.empty())
        return g_logPath.c_str();
    g_logPath = File::ConcatPaths(
        File::ConcatPaths(File::ConcatPaths(base, company ? company : L""), product ? product : L""), L"logs");
    return g_logPath.c_str();
}

void Log::setSilent(bool /*silent*/)
{
    // The argument does not matter: each call swaps the two levels.
    log4cplus::Logger& logger = zylLogger();
    const log4cplus::LogLevel current = logger.getLogLevel();
    if (current == g_storedLevel)
        return;
    logger.setLogLevel(g_storedLevel);
    g_storedLevel = current;
}

void Log::shutdown()
{
    log4cplus::Logger::shutdown();
}

log4cplus::Logger& Log::getZYLLogger()
{
    return zylLogger();
}

bool Log::isDebuggerPresent()
{
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> s_nextCheck{0};
    static std::atomic<bool> s_present{false};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    Clock::rep next = s_nextCheck.load(std::memory_order_relaxed);
    if (now >= next) {
        const Clock::rep later =
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(500)).count();
        // One thread re-reads; the others use the value known so far.
        if (s_nextCheck.compare_exchange_strong(next, later, std::memory_order_relaxed))
            s_present.store(readTracerPresent(), std::memory_order_relaxed);
    }
    return s_present.load(std::memory_order_relaxed);
}

bool Log::isEnabledFor(int level)
{
    return zylLogger().isEnabledFor(level) || LogCollector::Wants(level);
}

void Log::debuggerOutput(const std::wstring& text)
{
    const std::string utf8 = W2A_SLOW(text);
    // One write per line keeps lines of different threads apart.
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void Log::forcedLog(int level, const std::wstring& message, const char* file, int line)
{
    // A message composed only for a collector of this thread does not reach
    // a logger that is not enabled for its level.
    const bool collected = LogCollector::Wants(level);
    if (collected)
        LogCollector::Deliver(level, message);
    if (collected && !zylLogger().isEnabledFor(level))
        return;
    // log4cplus is a narrow build here and would turn non-ASCII into '?'.
    zylLogger().forcedLog(level, W2A_SLOW(message), file, line, "");
}

LogStream::LogStream(std::streamsize precision)
{
    m_stream.precision(precision);
}

LogStream& LogStream::operator<<(const char* text)
{
    if (text)
        m_stream << A2W_SLOW(text);
    else
        m_stream << L"(null)";
    return *this;
}

LogStream& LogStream::operator<<(const std::string& text)
{
    m_stream << A2W_SLOW(text);
    return *this;
}

} // namespace zyl
