#pragma once

#include <string>
#include <string_view>

#include "pvxml_export.h"

namespace XML {

// Conversions of the reader's UTF-16 text. A lone surrogate becomes U+FFFD.
PVXML_EXPORT std::wstring ToWide(std::u16string_view text);
PVXML_EXPORT void AppendWide(std::wstring& out, std::u16string_view text);
PVXML_EXPORT std::string ToUtf8(std::u16string_view text);
PVXML_EXPORT std::u16string FromUtf8(std::string_view text);

} // namespace XML
