#pragma once

#include "pvnavoraui_export.h"

#include <QString>

#include <string>

namespace Navora {

// The navigation library passes texts as wide strings; Qt wants QString.
// A null pointer is an empty text.
PVNAVORAUI_EXPORT QString ToQString(const wchar_t* text);
PVNAVORAUI_EXPORT QString ToQString(const std::wstring& text);
// The text up to its first zero character.
PVNAVORAUI_EXPORT std::wstring ToWString(const QString& text);

} // namespace Navora
