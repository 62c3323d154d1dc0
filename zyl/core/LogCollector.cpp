#include "LogCollector.h"

namespace zyl {

namespace {

// The innermost collector of this thread; each links to the one it hides.
thread_local LogCollector* t_innermost = nullptr;

} // namespace

LogCollector::LogCollector(int level) : m_level(level), m_outer(t_innermost)
{
    t_innermost = this;
}

LogCollector::~LogCollector()
{
    // Collectors are locals: they end in the reverse order of their making.
    t_innermost = m_outer;
}

std::vector<std::wstring> LogCollector::messages(int level) const
{
    std::vector<std::wstring> out;
    for (const Line& line : m_lines)
        if (line.level >= level)
            out.push_back(line.message);
    return out;
}

bool LogCollector::Wants(int level)
{
    for (const LogCollector* c = t_innermost; c; c = c->m_outer)
        if (level >= c->m_level)
            return true;
    return false;
}

void LogCollector::Deliver(int level, const std::wstring& message)
{
    for (LogCollector* c = t_innermost; c; c = c->m_outer)
        if (level >= c->m_level)
            c->m_lines.push_back(Line{level, message});
}

} // namespace zyl
