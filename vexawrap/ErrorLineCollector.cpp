/*
 * Links the live collectors of a thread from the innermost outwards. Construction pushes and
 * destruction pops, so they must end in reverse order; a delivered line reaches the whole chain.
 */
#include "ErrorLineCollector.h"

namespace vexa {

namespace {

thread_local ErrorLineCollector* t_innermost = nullptr;

} // namespace

ErrorLineCollector::ErrorLineCollector() : m_outer(t_innermost)
{
    t_innermost = this;
}

ErrorLineCollector::~ErrorLineCollector()
{
    t_innermost = m_outer;
}

void ErrorLineCollector::Deliver(std::wstring const& line)
{
    if (!t_innermost)
        return;
    std::wstring text = line;
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    for (ErrorLineCollector* c = t_innermost; c; c = c->m_outer)
        c->m_lines.push_back(text);
}

} // namespace vexa
