#pragma once

#include <string>

#include "pvcore_export.h"

namespace zyl {

// Remembers the C library's locale (all categories) when created and puts it
// back when destroyed, around calls into libraries that may change the
// process locale. The locale is process-wide: the guard restores it for every
// thread, and nothing serialises guards on different threads.
class PVCORE_EXPORT LocaleGuard {
public:
    // silent = false writes a WARN statement when the locale had to be reset.
    explicit LocaleGuard(bool silent = true);
    LocaleGuard(const LocaleGuard& other) = default;
    LocaleGuard& operator=(const LocaleGuard& other) = default;
    virtual ~LocaleGuard();

    // Restores the saved locale if the current one differs; may be called
    // before destruction (the destructor then finds nothing to do).
    void resetLocale() const;

private:
    std::string m_savedLocale;
    bool m_silent;
};

} // namespace zyl
