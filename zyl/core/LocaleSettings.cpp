/*
 * Keeps one language text for the whole process behind a mutex. SetAppLang rewrites the string in
 * place and AppLang hands out a pointer into it, so the lock covers only the calls themselves.
 */
#include "LocaleSettings.h"

#include <mutex>
#include <string>

namespace zyl {

namespace {

struct AppLanguage {
    std::mutex mutex;
    std::wstring lang = L"en";
};

// Created once on first use (thread-safe function-local static).
AppLanguage& appLanguage()
{
    static AppLanguage s;
    return s;
}

} // namespace

const wchar_t* LocaleSettings::AppLang()
{
    AppLanguage& s = appLanguage();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lang.c_str();
}

void LocaleSettings::SetAppLang(const wchar_t* lang)
{
    AppLanguage& s = appLanguage();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lang = lang ? lang : L"";
}

} // namespace zyl
