/*
 * Gathers log messages of the current thread into nested collectors and condenses them into a
 * short failure text. Log asks Wants whether a message is worth composing and passes it to
 * Deliver, which walks the thread's chain from the innermost collector outwards. FailureCauses
 * owns one such collector plus a vexa one and merges their lines in text().
 */
#include "LogCollector.h"

#include "Log.h"

#include "ErrorLineCollector.h"

#include <algorithm>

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
    // An inner collector does not shield the outer ones: each whose level is met stores its own
    // copy. The chain is thread-local, so no lock is taken.
    for (LogCollector* c = t_innermost; c; c = c->m_outer)
        if (level >= c->m_level)
            c->m_lines.push_back(Line{level, message});
}

struct FailureCauses::WrapperLines {
    vexa::ErrorLineCollector lines;
};

FailureCauses::FailureCauses(size_t most)
    : m_most(most)
    , m_log(LogLevel::Warn)
    , m_wrapper(std::make_unique<WrapperLines>())
{
}

// Defined here, where WrapperLines is complete, as unique_ptr needs that to delete it.
FailureCauses::~FailureCauses() = default;

std::wstring FailureCauses::text() const
{
    std::vector<std::wstring> picked;
    const auto take = [&](const std::vector<std::wstring>& lines) {
        for (std::wstring line : lines) {
            // Trimmed before the comparison, so "Disk full." and "Disk full" count as one cause.
            while (!line.empty() && (line.back() == L'.' || line.back() == L' ' || line.back() == L'\n'))
                line.pop_back();
            if (line.empty() || std::find(picked.begin(), picked.end(), line) != picked.end())
                continue;
            if (picked.size() < m_most)
                picked.push_back(line);
        }
    };
    // The order decides what survives the limit of m_most: vexa lines, then errors, then warnings.
    // The last call returns the errors again, and the duplicate check drops those already picked.
    take(m_wrapper->lines.Lines());
    take(m_log.messages(LogLevel::Error));
    take(m_log.messages(LogLevel::Warn));
    std::wstring joined;
    for (const std::wstring& line : picked)
        joined += (joined.empty() ? L"" : L"; ") + line;
    return joined;
}

} // namespace zyl
