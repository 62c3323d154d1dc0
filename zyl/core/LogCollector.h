#pragma once

#include "pvcore_export.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zyl {

// Collects the messages that log statements on the creating thread write
// while it lives, from a level on, whatever the level the logger itself is
// set to: a caller that reports failures elsewhere (the import service tells
// a script why a file gave nothing) reads them here. The logger still gets
// every message it is enabled for. Collectors nest; each collects from its
// own level on. A collector belongs to the thread that made it and must be
// destroyed there (it is meant to be a local variable).
class PVCORE_EXPORT LogCollector {
public:
    struct Line {
        int level;
        std::wstring message;
    };

    // level: one of the LogLevel values.
    explicit LogCollector(int level);
    ~LogCollector();
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    // The collected messages of at least the level, in order.
    std::vector<std::wstring> messages(int level) const;

    // --- Used by the logging statements (Log.cpp).

    // True when a collector of the calling thread takes messages of the level.
    static bool Wants(int level);
    // Hands the message to every collector of the calling thread that takes it.
    static void Deliver(int level, const std::wstring& message);

private:
    int m_level;
    LogCollector* m_outer;
    std::vector<Line> m_lines;
};

// The cause of a failure that a library reports only by saying it on the
// calling thread while this lives: the data access layer's own error lines
// first (they say what a source is not), then the messages of ERROR log
// statements, then those of warnings; each once, without a final full stop,
// at most `most` of them, joined by "; ". For callers that tell failures
// elsewhere (the import service names the cause of a source, a script call
// the cause in app.LastError). A local of the thread that makes it.
class PVCORE_EXPORT FailureCauses {
public:
    explicit FailureCauses(size_t most);
    ~FailureCauses();
    FailureCauses(const FailureCauses&) = delete;
    FailureCauses& operator=(const FailureCauses&) = delete;

    // Empty when nothing was said.
    std::wstring text() const;

private:
    size_t m_most;
    LogCollector m_log;
    struct WrapperLines;
    std::unique_ptr<WrapperLines> m_wrapper;
};

} // namespace zyl
