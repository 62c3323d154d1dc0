/*
 * Converts date-time values to text and back. A negative field marks an absent part, so the writer
 * picks date, time or both from the fields themselves, while the parser tells the forms apart by
 * looking for an early colon. The parsing helpers share one cursor, pos, and text is accepted only
 * when that cursor ends exactly at its end.
 */
#include "Cell.h"

#include "../VexaDateTime.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace vexadata {

std::wstring DateTimeText(VexaDateTime const& v)
{
    wchar_t buf[64];
    bool const hasDate = v.year >= 0 && v.month >= 0 && v.day >= 0;
    bool const hasTime = v.hour >= 0 && v.minute >= 0;
    // Absent seconds are written as zero: hour 9, minute 5, seconds -1 give 09:05:00.000.
    double const seconds = v.seconds < 0 ? 0.0 : double(v.seconds);
    if (hasDate && hasTime)
        std::swprintf(buf, 64, L"%04d-%02d-%02dT%02d:%02d:%06.3f", v.year, v.month, v.day, v.hour, v.minute, seconds);
    else if (hasDate)
        std::swprintf(buf, 64, L"%04d-%02d-%02d", v.year, v.month, v.day);
    else if (hasTime)
        std::swprintf(buf, 64, L"%02d:%02d:%06.3f", v.hour, v.minute, seconds);
    else
        return std::wstring();
    // The decimal point must not follow the locale.
    for (wchar_t* p = buf; *p; ++p)
        if (*p == L',')
            *p = L'.';
    return buf;
}

namespace {

// Needs exactly count digits; on failure pos stays at the offending character and the callers give
// up.
bool Digits(std::wstring const& t, size_t& pos, int count, int& out)
{
    out = 0;
    for (int k = 0; k < count; ++k, ++pos) {
        if (pos >= t.size() || t[pos] < L'0' || t[pos] > L'9')
            return false;
        out = out * 10 + (t[pos] - L'0');
    }
    return true;
}

bool Time(std::wstring const& t, size_t& pos, VexaDateTime& v)
{
    int h, m, s = 0;
    if (!Digits(t, pos, 2, h) || pos >= t.size() || t[pos++] != L':' || !Digits(t, pos, 2, m))
        return false;
    double seconds = 0;
    if (pos < t.size() && t[pos] == L':') {
        ++pos;
        if (!Digits(t, pos, 2, s))
            return false;
        seconds = s;
        if (pos < t.size() && t[pos] == L'.') {
            ++pos;
            double scale = 0.1;
            while (pos < t.size() && t[pos] >= L'0' && t[pos] <= L'9') {
                seconds += scale * (t[pos++] - L'0');
                scale /= 10;
            }
        }
    }
    // Digits() yields no negatives, so upper bounds suffice. Seconds below 61 pass, which admits
    // the 60.000 that DateTimeText() writes for 59.9996.
    if (h > 23 || m > 59 || seconds >= 61)
        return false;
    v.hour = static_cast<signed char>(h);
    v.minute = static_cast<signed char>(m);
    v.seconds = static_cast<float>(seconds);
    return true;
}

} // namespace

bool ParseDateTime(std::wstring const& t, VexaDateTime& v)
{
    v = VexaDateTime();
    size_t pos = 0;
    // A date has a digit at index 2, so a colon there means a time alone, such as 12:30.
    if (t.size() >= 5 && t[2] == L':')
        return Time(t, pos, v) && pos == t.size();
    int y, mo, d;
    if (!Digits(t, pos, 4, y) || pos >= t.size() || t[pos++] != L'-' || !Digits(t, pos, 2, mo) || pos >= t.size() ||
        t[pos++] != L'-' || !Digits(t, pos, 2, d))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    v.year = static_cast<short>(y);
    v.month = static_cast<signed char>(mo);
    v.day = static_cast<signed char>(d);
    if (pos == t.size())
        return true;
    if (t[pos] != L'T' && t[pos] != L' ')
        return false;
    ++pos;
    if (!Time(t, pos, v))
        return false;
    // A closing Z is consumed but leaves no trace in v.
    if (pos < t.size() && t[pos] == L'Z')
        ++pos;
    return pos == t.size();
}

} // namespace vexadata
