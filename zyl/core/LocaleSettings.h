#pragma once

#include "pvcore_export.h"

namespace zyl {

// The application language: a free text in the form of the application's
// settings, "en" until the application sets it at start-up. Each read and
// write takes one process-wide mutex.
class PVCORE_EXPORT LocaleSettings {
public:
    // The current language. The pointer stays valid until the next
    // SetAppLang; the text it points to is not protected after the call.
    static const wchar_t* AppLang();
    // The language becomes a copy of lang (null gives an empty text).
    static void SetAppLang(const wchar_t* lang);

private:
    LocaleSettings() = delete;
    ~LocaleSettings() = delete;
};

} // namespace zyl
