#include "StringConvert.h"

#include <cwchar>

#include "VexaUtf8.h"

namespace zyl {

// The codec is the data access layer's (VexaUtf8.h), shared by every layer;
// the core keeps its buffer contract (sizes in characters) and replaces a
// broken sequence's longest valid beginning with one U+FFFD.

int Utf16ToUtf8(const wchar_t* units, int unitCount, char* dst, int dstBytes)
{
    return VexaUtf8::EncodeInto(units, unitCount, dst, dstBytes);
}

int Utf8ToUtf16(const char* bytes, int byteCount, wchar_t* dst, int dstChars)
{
    return VexaUtf8::DecodeInto(bytes, byteCount, dst, dstChars, VexaUtf8::Repair::LongestPrefix);
}

namespace {

std::string Utf8Of(const wchar_t* s, size_t length)
{
    if (length == 0)
        return std::string();
    // Four bytes per character at most (a joined surrogate pair is two).
    std::string out(4 * length + 1, '\0');
    const int n = Utf16ToUtf8(s, static_cast<int>(length), &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

} // namespace

std::string W2A_SLOW(const wchar_t* s)
{
    return s ? Utf8Of(s, std::wcslen(s)) : std::string();
}

std::string W2A_SLOW(const std::wstring& s)
{
    return Utf8Of(s.data(), s.size());
}

std::wstring A2W_SLOW(const char* s)
{
    if (!s || !*s)
        return std::wstring();
    return A2W_SLOW(std::string(s));
}

std::wstring A2W_SLOW(const std::string& s)
{
    if (s.empty())
        return std::wstring();
    // Every byte gives at most one character.
    std::wstring out(s.size() + 1, L'\0');
    const int n = Utf8ToUtf16(s.data(), static_cast<int>(s.size()), &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

int W2A_FAST(char* dst, int dstBytes, const wchar_t* src, int srcChars)
{
    return Utf16ToUtf8(src, srcChars, dst, dstBytes);
}

int A2W_FAST(wchar_t* dst, int dstChars, const char* src, int srcBytes)
{
    return Utf8ToUtf16(src, srcBytes, dst, dstChars);
}

} // namespace zyl
