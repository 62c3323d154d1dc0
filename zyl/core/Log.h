#pragma once

#include <sstream>
#include <string>

#include "pvcore_export.h"

namespace log4cplus {
class Logger;
}

namespace zyl {

// Numeric levels, the same values log4cplus uses.
namespace LogLevel {
constexpr int Trace = 0;
constexpr int Debug = 10000;
constexpr int Info = 20000;
constexpr int Warn = 30000;
constexpr int Error = 40000;
constexpr int Fatal = 50000;
constexpr int Off = 60000;
} // namespace LogLevel

// The one logging channel of the system: configuration of log4cplus, the log
// folder, silencing, and the process-wide logger "ZYL" that every library
// writes to through the ZYL_LOG_* statements below.
//
// initialize, getLogPath and setSilent are meant for start-up on the main
// thread and take no lock; the statement helpers may run on any thread.
class PVCORE_EXPORT Log {
public:
    // Configures log4cplus once. A non-null file is a properties file
    // (PropertyConfigurator); false when it gives the root logger no appender
    // (missing, unreadable or without root appenders), and a later call tries
    // again. Null uses log4cplus's basic configuration. Once successful, every
    // later call returns true and reconfigures nothing.
    static bool initialize(const wchar_t* file);

    // $XDG_DATA_HOME (default ~/.local/share) / company / product / "logs".
    // The first non-empty result is kept and returned for every later call,
    // whatever the arguments; the pointer stays valid until the library
    // unloads. Creates nothing. Empty when no data folder is known.
    static const wchar_t* getLogPath(const wchar_t* company, const wchar_t* product);

    // Swaps the ZYL logger's level with the stored one (initially OFF): the
    // first call silences the logger, a second call restores its level.
    static void setSilent(bool silent);

    // Closes all appenders (log4cplus's Logger::shutdown).
    static void shutdown();

    // The logger "ZYL", valid while the library is loaded; usable without
    // configuration.
    static log4cplus::Logger& getZYLLogger();

    // --- Used by the ZYL_LOG_* statements; not meant to be called directly.

    // True when a tracer (debugger) is attached. Looked up from
    // /proc/self/status at most every half second, so a debugger attached
    // later is seen within that time.
    static bool isDebuggerPresent();
    // True when the ZYL logger is enabled for the level.
    static bool isEnabledFor(int level);
    // Writes one composed debugger line to standard error, as UTF-8.
    static void debuggerOutput(const std::wstring& text);
    // Passes the message to the ZYL logger without a level check; file and
    // line travel as fields of the event.
    static void forcedLog(int level, const std::wstring& message, const char* file, int line);

private:
    Log() = delete;
    ~Log() = delete;
};

// The stream a log statement composes its message in. Wide texts, numbers and
// manipulators go to a wide string stream; narrow texts are read as UTF-8.
class PVCORE_EXPORT LogStream {
public:
    explicit LogStream(std::streamsize precision);

    template <typename T>
    LogStream& operator<<(const T& value)
    {
        m_stream << value;
        return *this;
    }
    LogStream& operator<<(const char* text);
    LogStream& operator<<(const std::string& text);
    LogStream& operator<<(char* text) { return *this << static_cast<const char*>(text); }
    LogStream& operator<<(std::wostream& (*manip)(std::wostream&))
    {
        m_stream << manip;
        return *this;
    }

    std::wstring str() const { return m_stream.str(); }

private:
    std::wostringstream m_stream;
};

} // namespace zyl

// One log statement: when a debugger is attached, "file(line): LEVEL: msg" and a
// line end go to the debugger output whatever the logger's level; when the
// ZYL logger is enabled for the level, the message alone is logged with file
// and line as fields of the event. msg is a chain of insertions, e.g.
//   ZYL_LOG_ERROR(L"Failed to load library: " << file);
// It is composed only in the branch that uses it. A statement throws nothing
// (a failure to compose, e.g. out of memory, drops the line).
#define ZYL_LOG_STATEMENT(level, word, msg)                                                             \
    do {                                                                                                \
        try {                                                                                           \
            if (::zyl::Log::isDebuggerPresent()) {                                                      \
                ::zyl::LogStream zylLogEcho_(15);                                                       \
                zylLogEcho_ << __FILE__ << L"(" << __LINE__ << L"): " << word << L": " << msg << L"\n"; \
                ::zyl::Log::debuggerOutput(zylLogEcho_.str());                                          \
            }                                                                                           \
            if (::zyl::Log::isEnabledFor(level)) {                                                      \
                ::zyl::LogStream zylLogMsg_(6);                                                         \
                zylLogMsg_ << msg;                                                                      \
                ::zyl::Log::forcedLog(level, zylLogMsg_.str(), __FILE__, __LINE__);                     \
            }                                                                                           \
        } catch (...) {                                                                                 \
        }                                                                                               \
    } while (0)

#define ZYL_LOG_TRACE(msg) ZYL_LOG_STATEMENT(::zyl::LogLevel::Trace, L"TRACE", msg)
#define ZYL_LOG_DEBUG(msg) ZYL_LOG_STATEMENT(::zyl::LogLevel::Debug, L"DEBUG", msg)
#define ZYL_LOG_INFO(msg) ZYL_LOG_STATEMENT(::zyl::LogLevel::Info, L"INFO", msg)
#define ZYL_LOG_WARN(msg) ZYL_LOG_STATEMENT(::zyl::LogLevel::Warn, L"WARN", msg)
#define ZYL_LOG_ERROR(msg) ZYL_LOG_STATEMENT(::zyl::LogLevel::Error, L"ERROR", msg)
