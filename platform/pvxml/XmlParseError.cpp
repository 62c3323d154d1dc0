/*
 * Builds the full message once, at construction, and keeps the bare reason and the position beside
 * it.
 */
#include "XmlParseError.h"

namespace XML {

namespace {

std::string Describe(const std::string& reason, uint64_t line, uint64_t column)
{
    if (line == 0)
        return reason;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

} // namespace

XmlParseError::XmlParseError(const std::string& reason, uint64_t line, uint64_t column)
    : std::runtime_error(Describe(reason, line, column))
    , m_reason(reason)
    , m_line(line)
    , m_column(column)
{
}

} // namespace XML
