#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pvxml_export.h"

namespace XML {

// Watches the first bytes of a document, as the reader pulls them in, for a
// document type declaration in the prolog (before the root element): the
// reader itself reports a DOCTYPE only when it has a subset, and a layer that
// refuses DTDs refuses the bare "<!DOCTYPE name>" too. Understands UTF-8 and
// the ASCII-compatible encodings, and UTF-16 in either byte order (by its
// byte order mark or its first "<"); once the root element starts, or the
// prolog is longer than the check keeps (64 KiB of comments and processing
// instructions), it stops looking. Used by XmlStreamParser (exported for
// its tests).
class PVXML_EXPORT XmlPrologCheck {
public:
    enum class Result { Undecided, Clean, Doctype };

    // Feeds the next bytes; Doctype once a declaration is seen (line and
    // column, 1-based, say where it starts).
    Result feed(const uint8_t* data, size_t size);
    uint64_t line() const { return m_line; }
    uint64_t column() const { return m_column; }

private:
    enum class Encoding { Unknown, Ascii, Utf16LE, Utf16BE };

    Result scan();

    Encoding m_encoding = Encoding::Unknown;
    bool m_bomChecked = false;
    Result m_result = Result::Undecided;
    // Bytes not yet decoded (an odd UTF-16 byte, or the first bytes while
    // the encoding is not known).
    std::string m_raw;
    // The prolog decoded so far, characters above ASCII as 0x80.
    std::string m_text;
    size_t m_scanned = 0;
    uint64_t m_line = 0;
    uint64_t m_column = 0;
};

} // namespace XML
