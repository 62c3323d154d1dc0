/*
 * Reads a stream byte by byte into one reused buffer that doubles when a line outgrows it, and on
 * request decodes that line into a second, wide buffer. Both read calls advance the same stream,
 * so mixing them yields successive lines.
 */
#include "LineReader.h"

#include <cstdlib>
#include <new>

#include "StringConvert.h"

namespace zyl {

LineReader::LineReader(FILE* stream)
    : m_stream(stream)
    , m_bytes(static_cast<char*>(std::malloc(1024)))
    , m_capacity(1024)
{
    if (!m_bytes)
        throw std::bad_alloc();
}

LineReader::~LineReader()
{
    std::free(m_bytes);
    std::free(m_wide);
}

const char* LineReader::ReadLine()
{
    if (!m_stream || feof(m_stream))
        return nullptr;
    size_t length = 0;
    for (;;) {
        int c = fgetc(m_stream);
        if (c == EOF)
            return nullptr; // a fragment without its line feed is dropped
        if (c == '\n')
            break;
        // Room for this byte and the terminator.
        if (length + 2 > m_capacity) {
            // The result is held apart because a failed realloc leaves the old block allocated,
            // and the destructor must still free it. Growth from 1024 to 2048 starts when length
            // is 1023.
            char* grown = static_cast<char*>(std::realloc(m_bytes, m_capacity * 2));
            if (!grown)
                throw std::bad_alloc();
            m_bytes = grown;
            m_capacity *= 2;
        }
        m_bytes[length++] = c == '\r' ? '\0' : static_cast<char>(c);
    }
    m_bytes[length] = '\0';
    return m_bytes;
}

const wchar_t* LineReader::ReadLineW()
{
    const char* line = ReadLine();
    if (!line)
        return nullptr;
    // UTF-8 never needs more characters than bytes.
    if (m_wideCapacity < m_capacity) {
        wchar_t* grown = static_cast<wchar_t*>(std::realloc(m_wide, m_capacity * sizeof(wchar_t)));
        if (!grown)
            throw std::bad_alloc();
        m_wide = grown;
        m_wideCapacity = m_capacity;
    }
    // A failed conversion gives an empty line, since null would tell the caller the stream has
    // ended.
    if (Utf8ToUtf16(line, static_cast<int>(m_capacity), m_wide, static_cast<int>(m_wideCapacity)) < 0)
        m_wide[0] = L'\0';
    return m_wide;
}

} // namespace zyl
