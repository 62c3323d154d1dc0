/*
 * Converts between wide text and UTF-8 through VexaUtf8, translating byte sizes into the unit
 * counts that codec works with. The two whole-string functions measure their input, allocate for
 * the worst case, call the buffer functions and trim the result.
 */
#include "TextConvert.h"

#include "VexaUtf8.h"

#include <cstring>
#include <cwchar>

namespace vexa {

// Both directions through the data access layer's codec; what is the
// wrapper's own is the sizes in bytes and one U+FFFD per offending byte.

int WideToUtf8(wchar_t const* src, int srcBytes, char* dst, int dstSize)
{
    int const units = src ? srcBytes / static_cast<int>(sizeof(wchar_t)) : 0;
    return VexaUtf8::EncodeInto(src, units, dst, dstSize);
}

int Utf8ToWide(char const* src, int srcBytes, wchar_t* dst, int dstBytes)
{
    int const unitSize = static_cast<int>(sizeof(wchar_t));
    if (!dst || dstBytes < unitSize)
        return -1;
    int const units = VexaUtf8::DecodeInto(src, srcBytes, dst, dstBytes / unitSize, VexaUtf8::Repair::EachByte);
    return units < 0 ? -1 : units * unitSize;
}

std::string WideToUtf8String(wchar_t const* src)
{
    if (!src)
        return std::string();
    size_t units = std::wcslen(src);
    // UTF-8 needs at most four bytes per code point, plus one for the terminator: 3 units reserve
    // 13 bytes.
    std::string out(units * 4 + 1, '\0');
    int len = WideToUtf8(src, static_cast<int>(units * sizeof(wchar_t)), &out[0], static_cast<int>(out.size()));
    out.resize(len > 0 ? static_cast<size_t>(len) : 0);
    return out;
}

std::wstring Utf8ToWideString(char const* src)
{
    if (!src)
        return std::wstring();
    size_t bytes = std::strlen(src);
    // A byte yields at most one unit, even when malformed, so the byte count plus a terminator is
    // enough.
    std::wstring out(bytes + 1, L'\0');
    int len = Utf8ToWide(src, static_cast<int>(bytes), &out[0], static_cast<int>(out.size() * sizeof(wchar_t)));
    out.resize(len > 0 ? static_cast<size_t>(len) / sizeof(wchar_t) : 0);
    return out;
}

} // namespace vexa
