#pragma once

#include <cstdio>

#include "pvgit_export.h"

namespace zyl {

// Reads the lines of a byte stream that it does not own. A line feed ends a
// line and is not kept; a carriage return ends the line's text (so CR LF line
// ends lose their CR); a last fragment without a line feed is not delivered.
// A returned line lives in the reader's buffer until the next read.
class PVGIT_EXPORT LineReader {
public:
    explicit LineReader(FILE* stream);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line as bytes, or null at the end.
    const char* ReadLine();
    // The next line decoded from UTF-8, or null at the end.
    const wchar_t* ReadLineW();

private:
    FILE* m_stream;
    char* m_bytes;
    size_t m_capacity;
    wchar_t* m_wide = nullptr;
    size_t m_wideCapacity = 0;
};

} // namespace zyl
