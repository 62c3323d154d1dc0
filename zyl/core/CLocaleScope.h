#pragma once

// Makes the calling thread use the "C" locale while the scope lives, so that
// the C library writes and reads numbers with '.' whatever the process
// locale is (uselocale changes this thread only). Internal to the core: new
// code writes machine-read numbers with std::to_chars/std::from_chars and
// needs no scope.

#include <locale.h>

namespace zyl {

class CLocaleScope {
public:
    CLocaleScope() : m_old(uselocale(cLocale())) {}
    ~CLocaleScope()
    {
        if (m_old)
            uselocale(m_old);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    // Made once and never freed: threads may still be inside a scope when
    // the program ends.
    static locale_t cLocale()
    {
        static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return loc ? loc : LC_GLOBAL_LOCALE;
    }

    locale_t m_old;
};

} // namespace zyl
