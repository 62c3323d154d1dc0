#pragma once

// Test helper: collects the events that reach the ZYL logger (for test
// programs that link pvcore).

#include <mutex>
#include <string>
#include <vector>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include "Log.h"

namespace zyltest {

struct CapturedEvent {
    int level;
    std::string message; // as the appender receives it (UTF-8)
    std::string file;
    int line;
};

class CapturingAppender : public log4cplus::Appender {
public:
    ~CapturingAppender() override { destructorImpl(); }
    void close() override {}

    std::vector<CapturedEvent> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& e) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({e.getLogLevel(), e.getMessage(), e.getFile(), e.getLine()});
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CapturedEvent> m_events;
};

// While alive: a capturing appender on the ZYL logger, which is set to the
// given level; both are put back at the end.
class LogCapture {
public:
    explicit LogCapture(int level = zyl::LogLevel::Trace)
        : m_appender(new CapturingAppender)
        , m_savedLevel(zyl::Log::getZYLLogger().getLogLevel())
    {
        zyl::Log::getZYLLogger().addAppender(log4cplus::SharedAppenderPtr(m_appender));
        zyl::Log::getZYLLogger().setLogLevel(level);
    }
    ~LogCapture()
    {
        zyl::Log::getZYLLogger().removeAppender(log4cplus::SharedAppenderPtr(m_appender));
        zyl::Log::getZYLLogger().setLogLevel(m_savedLevel);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedEvent> events() const { return m_appender->events(); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const CapturedEvent& e : events())
            out.push_back(e.message);
        return out;
    }
    // Number of messages that contain the text.
    int count(const std::string& text) const
    {
        int n = 0;
        for (const CapturedEvent& e : events())
            n += e.message.find(text) != std::string::npos;
        return n;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }

private:
    CapturingAppender* m_appender; // owned through the logger's shared pointer
    log4cplus::SharedAppenderPtr m_keep{m_appender};
    int m_savedLevel;
};

} // namespace zyltest
