#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "pvxml_export.h"

namespace XML {

// A document that is malformed, truncated, refused by the reader's limits or
// cannot be opened. what() is UTF-8: "line L, column C: reason" when the
// position is known, else the reason.
class PVXML_EXPORT XmlParseError : public std::runtime_error {
public:
    XmlParseError(const std::string& reason, uint64_t line = 0, uint64_t column = 0);

    const std::string& reason() const { return m_reason; }
    // 1-based; 0 when not known (the file could not be opened).
    uint64_t line() const { return m_line; }
    uint64_t column() const { return m_column; }

private:
    std::string m_reason;
    uint64_t m_line;
    uint64_t m_column;
};

} // namespace XML
