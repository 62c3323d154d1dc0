/*
 * Decodes the start of a document into ASCII text, with anything above ASCII stored as 0x80, and
 * walks that text past white space, comments and processing instructions. feed gathers bytes,
 * settles the encoding from the first two, decodes what is complete and asks scan for a verdict.
 * Undecoded bytes and the scan position survive between calls, so a construct may be cut at any
 * byte. The first verdict other than Undecided is final.
 */
#include "XmlPrologCheck.h"

#include <algorithm>
#include <cstring>

namespace XML {

namespace {

constexpr size_t MaxProlog = 64 * 1024;

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether text from pos starts with word; unknown (nullopt as -1) when the
// text ends first while matching.
int StartsWith(const std::string& text, size_t pos, const char* word)
{
    const size_t n = std::strlen(word);
    // pos must not lie past the end of text, or this subtraction wraps around.
    const size_t have = text.size() - pos;
    if (text.compare(pos, std::min(n, have), word, std::min(n, have)) != 0)
        return 0;
    return have >= n ? 1 : -1;
}

} // namespace

XmlPrologCheck::Result XmlPrologCheck::feed(const uint8_t* data, size_t size)
{
    if (m_result != Result::Undecided)
        return m_result;
    m_raw.append(reinterpret_cast<const char*>(data), size);
    if (m_encoding == Encoding::Unknown) {
        if (m_raw.size() < 2)
            return m_result;
        const auto b0 = static_cast<uint8_t>(m_raw[0]), b1 = static_cast<uint8_t>(m_raw[1]);
        if (b0 == 0xFE && b1 == 0xFF) {
            m_encoding = Encoding::Utf16BE;
            m_raw.erase(0, 2);
        } else if (b0 == 0xFF && b1 == 0xFE) {
            m_encoding = Encoding::Utf16LE;
            m_raw.erase(0, 2);
        } else if (b0 == 0x00 && b1 == '<') {
            // Without a byte order mark nothing is erased: the zero byte is half of the "<" and is
            // still to be decoded.
            m_encoding = Encoding::Utf16BE;
        } else if (b0 == '<' && b1 == 0x00) {
            m_encoding = Encoding::Utf16LE;
        } else {
            m_encoding = Encoding::Ascii;
        }
    }
    if (m_encoding == Encoding::Ascii && !m_bomChecked) {
        // A UTF-8 byte order mark, possibly arriving a byte at a time.
        const size_t n = std::min<size_t>(3, m_raw.size());
        if (m_raw.compare(0, n, "\xEF\xBB\xBF", n) == 0) {
            if (n < 3)
                return m_result;
            m_raw.erase(0, 3);
        }
        m_bomChecked = true;
    }
    size_t used = 0;
    if (m_encoding == Encoding::Ascii) {
        for (char c : m_raw)
            m_text.push_back(static_cast<uint8_t>(c) < 0x80 ? c : '\x80');
        used = m_raw.size();
    } else {
        // Takes whole pairs; an odd last byte stays in m_raw for the next call. In big-endian
        // order 00 3C becomes "<", while 4E 2D becomes 0x80.
        for (; used + 1 < m_raw.size(); used += 2) {
            const auto hi = static_cast<uint8_t>(m_raw[used + (m_encoding == Encoding::Utf16BE ? 0 : 1)]);
            const auto lo = static_cast<uint8_t>(m_raw[used + (m_encoding == Encoding::Utf16BE ? 1 : 0)]);
            m_text.push_back(hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '\x80');
        }
    }
    m_raw.erase(0, used);
    m_result = scan();
    // Tested after the scan, so a declaration already in the text is reported even when the text
    // has passed the limit.
    if (m_result == Result::Undecided && m_text.size() > MaxProlog)
        m_result = Result::Clean;
    if (m_result != Result::Undecided) {
        m_raw.clear();
        m_raw.shrink_to_fit();
    }
    return m_result;
}

XmlPrologCheck::Result XmlPrologCheck::scan()
{
    size_t pos = m_scanned;
    for (;;) {
        while (pos < m_text.size() && IsXmlSpace(m_text[pos]))
            ++pos;
        // An unfinished construct is scanned again from its first character on the next call.
        m_scanned = pos;
        if (pos >= m_text.size())
            return Result::Undecided;
        const char* end = nullptr;
        size_t skip = 0;
        // A partial match gives -1, which also enters the branch: "<!DOC" has to wait for more
        // bytes.
        if (int m = StartsWith(m_text, pos, "<!DOCTYPE")) {
            if (m < 0)
                return Result::Undecided;
            m_line = 1;
            size_t lineStart = 0;
            for (size_t i = 0; i < pos; ++i) {
                if (m_text[i] == '\n')
                    ++m_line, lineStart = i + 1;
            }
            m_column = pos - lineStart + 1;
            return Result::Doctype;
        }
        if (int m = StartsWith(m_text, pos, "<!--")) {
            if (m < 0)
                return Result::Undecided;
            // The search for the end starts behind the opening, so "<!-->" does not close itself
            // with its own dashes.
            end = "-->", skip = 4;
        } else if (int m = StartsWith(m_text, pos, "<?")) {
            if (m < 0)
                return Result::Undecided;
            end = "?>", skip = 2;
        } else if (m_text.size() - pos < 2 && m_text[pos] == '<') {
            return Result::Undecided;
        } else {
            // The root element, or something the reader will refuse itself.
            return Result::Clean;
        }
        const size_t close = m_text.find(end, pos + skip);
        if (close == std::string::npos)
            return Result::Undecided;
        pos = close + std::strlen(end);
    }
}

} // namespace XML
