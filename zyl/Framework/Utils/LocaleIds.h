#pragma once

#include "pvframework_export.h"

class QString;

namespace zyl {

// The Windows language identifiers (LCIDs) of the locales the application
// knows, from the locale text with a hyphen ("en-US" -> 1033). The numbers
// travel with usage data and crash reports, which expect these ids.
class PVFRAMEWORK_EXPORT LocaleIds {
public:
    LocaleIds() = delete;
    // The id of the locale text (letter case ignored), or false when the
    // table does not know it; id is then left as it was.
    static bool Lookup(const QString& localeText, int& id);
};

} // namespace zyl
