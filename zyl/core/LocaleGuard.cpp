#include "LocaleGuard.h"

#include <clocale>

#include "Log.h"

namespace zyl {

namespace {

// The name for all categories; glibc gives a composite
// "LC_CTYPE=...;LC_NUMERIC=...;..." text when they differ, which setlocale
// accepts back.
std::string currentLocale()
{
    const char* name = std::setlocale(LC_ALL, nullptr);
    return name ? std::string(name) : std::string();
}

} // namespace

LocaleGuard::LocaleGuard(bool silent) : m_savedLocale(currentLocale()), m_silent(silent) {}

LocaleGuard::~LocaleGuard()
{
    resetLocale();
}

void LocaleGuard::resetLocale() const
{
    if (m_savedLocale.empty() || currentLocale() == m_savedLocale)
        return;
    if (!m_silent)
        ZYL_LOG_WARN(L"LocaleGuard: Locale was reset.");
    std::setlocale(LC_ALL, m_savedLocale.c_str());
}

} // namespace zyl
