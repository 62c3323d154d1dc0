#pragma once

#include "vexawrap_export.h"

#include <string>
#include <vector>

namespace vexa {

// Collects the wrapper's own failure lines (those it writes to standard
// error) that the creating thread writes while it lives, for a caller that
// tells them elsewhere (the import service names the cause of a source that
// cannot be opened). The lines still go to standard error. Collectors nest;
// each gets every line. A local of the thread that made it.
class VEXAWRAP_EXPORT ErrorLineCollector {
public:
    ErrorLineCollector();
    ~ErrorLineCollector();
    ErrorLineCollector(ErrorLineCollector const&) = delete;
    ErrorLineCollector& operator=(ErrorLineCollector const&) = delete;

    // Without the "vexawrap error: " prefix and the line end, in order.
    std::vector<std::wstring> const& Lines() const { return m_lines; }

    // Hands a line to every collector of the calling thread (the wrapper's
    // writers of standard error call it).
    static void Deliver(std::wstring const& line);

private:
    ErrorLineCollector* m_outer;
    std::vector<std::wstring> m_lines;
};

} // namespace vexa
