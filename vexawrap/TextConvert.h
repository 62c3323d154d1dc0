#pragma once

#include "vexawrap_export.h"

#include <string>

// Text codecs between wide text (wchar_t, one code point per unit here) and
// UTF-8, over the data access layer's codec (VexaUtf8.h). Sizes are in
// bytes on both sides.
namespace vexa {

// Encodes at most srcBytes / sizeof(wchar_t) units of src (stopping at a
// zero unit) into dst, always leaving room for the terminator. Returns the
// bytes written without the terminator, or -1 when dst was too small (dst
// then holds a terminated prefix of whole characters). A null dst only
// counts. Code points that UTF-8 cannot carry (lone surrogates, values
// beyond U+10FFFF) are written as U+FFFD; a surrogate pair is joined.
VEXAWRAP_EXPORT int WideToUtf8(wchar_t const* src, int srcBytes, char* dst, int dstSize);

// Decodes at most srcBytes bytes of src (stopping at a zero byte) into dst,
// whole code points including four-byte sequences. Malformed or truncated
// sequences give U+FFFD per offending byte; no byte beyond srcBytes is read.
// Returns the bytes written (sizeof(wchar_t) per unit) without the
// terminator, or -1 when dst was too small (dst then holds a terminated
// prefix).
VEXAWRAP_EXPORT int Utf8ToWide(char const* src, int srcBytes, wchar_t* dst, int dstBytes);

// Whole strings; a null pointer gives the empty string.
VEXAWRAP_EXPORT std::string WideToUtf8String(wchar_t const* src);
VEXAWRAP_EXPORT std::wstring Utf8ToWideString(char const* src);

} // namespace vexa
