#pragma once

#include "vexawrap_export.h"

#include <cstdint>

// Text form of date-time values as the wrapper carries them in rows:
// "YYYY-MM-DDThh:mm:ss.sss", "YYYY-MM-DD" (date only) or "hh:mm:ss.sss"
// (time only). A year of -1 means no date part, an hour of -1 no time part.
// Numbers are always written and read in the "C" form.
namespace vexa {

struct DateTimeFields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    float seconds = 0.0f;
};

// Writes at most 64 units (terminator included) into buf; false (nothing
// written) when there is neither a date nor a time part.
VEXAWRAP_EXPORT bool DateTimeFieldsToText(DateTimeFields const& dt, wchar_t* buf);

// Parses a text of one of the forms above (a blank may stand for the 'T');
// false, with dt unchanged, when the text is none of them.
VEXAWRAP_EXPORT bool TextToDateTimeFields(DateTimeFields& dt, wchar_t const* text);

// The same for the data access library's date-time record (VexaDateTime:
// year, month, day, hour, minute, seconds).
template <class DT>
bool DateTimeToText(DT const& dt, wchar_t* buf)
{
    DateTimeFields f;
    f.year = dt.year;
    f.month = dt.month;
    f.day = dt.day;
    f.hour = dt.hour;
    f.minute = dt.minute;
    f.seconds = dt.seconds;
    return DateTimeFieldsToText(f, buf);
}

template <class DT>
bool TextToDateTime(DT& dt, wchar_t const* text)
{
    DateTimeFields f;
    if (!TextToDateTimeFields(f, text))
        return false;
    dt.year = static_cast<int16_t>(f.year);
    dt.month = static_cast<int8_t>(f.month);
    dt.day = static_cast<int8_t>(f.day);
    dt.hour = static_cast<int8_t>(f.hour);
    dt.minute = static_cast<int8_t>(f.minute);
    dt.seconds = f.seconds;
    return true;
}

} // namespace vexa
