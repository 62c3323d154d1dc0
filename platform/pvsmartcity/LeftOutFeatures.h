#pragma once

#include <cstdint>
#include <string>

#include "pvsmartcity_export.h"

namespace SmartCity {

// Features that a generation leaves out for a fault of their own (no area
// where the class needs one, a degenerate shape, ...). Every tile and level
// of detail that meets such a feature meets the fault again: the first
// feature of each class and fault is logged as a WARN and the others are
// only counted, until Report logs one WARN per class and fault with the
// number of distinct features and starts counting anew (the end of a
// run). Any thread.
class PVSMARTCITY_EXPORT LeftOutFeatures {
public:
    // fault ends the sentence "Feature <id> of <className> ...", as in
    // "is no area; it is left out".
    static void Warn(const std::wstring& className, int64_t id, const std::wstring& fault);
    // Logs the counts and forgets them; returns the number of distinct
    // features counted.
    static int64_t Report();
};

} // namespace SmartCity
