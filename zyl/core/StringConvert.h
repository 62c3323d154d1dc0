#pragma once

#include <string>

#include "pvcore_export.h"

namespace zyl {

// Wide text holds whole code points (wchar_t is 32 bits); narrow text is UTF-8.
//
// The codec works on fixed buffers:
// - Utf16ToUtf8 encodes up to unitCount characters (or up to a zero
//   character) into dst. The output is always zero-terminated; when dst
//   cannot hold the next whole sequence plus the terminator, the output ends
//   after the last whole sequence and -1 is returned. Otherwise the byte
//   count written (terminator excluded). With a null dst nothing is written
//   and the bytes the whole input needs are returned.
//   A pair of UTF-16 surrogates is joined into one code point; a lone
//   surrogate or a value above U+10FFFF is written as U+FFFD.
// - Utf8ToUtf16 decodes up to byteCount bytes (or up to a zero byte) into
//   dst, same buffer rules (a null dst returns the characters needed).
//   Malformed, overlong or truncated sequences decode to U+FFFD; nothing past
//   byteCount or a zero byte is read.
// The names keep the historic "Utf16"; the wide side is UTF-32 here.
PVCORE_EXPORT int Utf16ToUtf8(const wchar_t* units, int unitCount, char* dst, int dstBytes);
PVCORE_EXPORT int Utf8ToUtf16(const char* bytes, int byteCount, wchar_t* dst, int dstChars);

// Whole-string conversions between wide text and UTF-8.
PVCORE_EXPORT std::string W2A_SLOW(const wchar_t* s);
PVCORE_EXPORT std::string W2A_SLOW(const std::wstring& s);
PVCORE_EXPORT std::wstring A2W_SLOW(const char* s);
PVCORE_EXPORT std::wstring A2W_SLOW(const std::string& s);

// Into the caller's buffer: the count written, or -1 when it is too small.
PVCORE_EXPORT int W2A_FAST(char* dst, int dstBytes, const wchar_t* src, int srcChars);
PVCORE_EXPORT int A2W_FAST(wchar_t* dst, int dstChars, const char* src, int srcBytes);

} // namespace zyl
