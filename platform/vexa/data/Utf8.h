#pragma once

// UTF-8 and UTF-32 (wchar_t) conversion for the providers (internal).
// Invalid input never reads past the buffer: a bad byte becomes U+FFFD.

#include <string>

namespace vexadata {

std::string ToUtf8(std::wstring const& text);
std::string ToUtf8(wchar_t const* text);
std::wstring FromUtf8(char const* bytes, size_t length);
std::wstring FromUtf8(std::string const& bytes);

}  // namespace vexadata
