#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "pvcore_export.h"
#include "VexaDateTime.h"

namespace zyl {

// ISO 8601 text in UTC: "%Y-%m-%dT%H:%M:%SZ", or "%Y-%m-%d" for dates only.
// Conversions between seconds since 1970 and broken-down time are UTC and
// normalise out-of-range fields (day 30 of February becomes a March day).
class PVCORE_EXPORT DateTime {
public:
    DateTime() = delete;

    // An empty text when the value cannot be converted or formatted.
    static std::wstring ToISO8601(const struct tm& t, bool dateOnly = false);
    static std::wstring ToISO8601(const int64_t& seconds, bool dateOnly = false);
    // Absent parts (0 or negative) count as zero: year 1900, January, day 0.
    static std::wstring ToISO8601(const VexaDateTime& v, bool dateOnly = false);

    // Reads "YYYY-MM-DDThh:mm:ss" (the Z and the time are optional; missing
    // numbers count as 0), then normalises through seconds.
    static void ParseISO8601(const wchar_t* text, int64_t& seconds);
    static void ParseISO8601(const wchar_t* text, struct tm& t);
    static void ParseISO8601(const wchar_t* text, VexaDateTime& v);

    static void Convert(const struct tm& t, VexaDateTime& v);
    static void Convert(const VexaDateTime& v, struct tm& t);

    static std::wstring Today();
    static std::wstring Now();

    // True when the whole text has the shape of a date (dateOnly) or a
    // date and time; the values are not checked.
    static bool Validate(const std::wstring& text, bool dateOnly);
};

// The current UTC time in the date-and-time form; empty when it cannot be read.
PVCORE_EXPORT std::wstring ISO8601SystemTime();

} // namespace zyl
