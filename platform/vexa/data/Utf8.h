#pragma once

// UTF-8 and UTF-32 (wchar_t) conversion of whole texts for the providers
// (internal), through the layer's one codec (VexaUtf8.h): every unit and
// byte is converted, zeros included; a broken sequence becomes one U+FFFD
// and nothing past the given length is read.

#include <string>

namespace vexadata {

std::string ToUtf8(std::wstring const& text);
std::string ToUtf8(wchar_t const* text);
std::wstring FromUtf8(char const* bytes, size_t length);
std::wstring FromUtf8(std::string const& bytes);

} // namespace vexadata
