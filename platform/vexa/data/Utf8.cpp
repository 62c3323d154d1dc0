/*
 * Forwards to the VexaUtf8 codec; the overloads differ in where the length comes from.
 */
#include "Utf8.h"

#include "../VexaUtf8.h"

#include <cwchar>

namespace vexadata {

std::string ToUtf8(std::wstring const& text)
{
    return VexaUtf8::Encode(text.data(), text.size());
}

std::string ToUtf8(wchar_t const* text)
{
    // A bare pointer carries no length, so this text ends at its first zero; nullptr gives an
    // empty string.
    return text ? VexaUtf8::Encode(text, std::wcslen(text)) : std::string();
}

std::wstring FromUtf8(char const* bytes, size_t length)
{
    return VexaUtf8::Decode(bytes, length);
}

std::wstring FromUtf8(std::string const& bytes)
{
    return VexaUtf8::Decode(bytes.data(), bytes.size());
}

} // namespace vexadata
