/*
 * Moves UTC times between seconds since 1970, struct tm, VexaDateTime and ISO 8601 text. Parsing
 * and the VexaDateTime conversions that normalise go through a count of seconds: toSeconds folds
 * the fields into it and toBrokenDown expands it again, which carries out-of-range fields over.
 * Text made from a struct tm skips that step and prints the fields as they stand. There is no
 * shared state, and the local time zone plays no part.
 */
#include "DateTime.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include <boost/regex.hpp>

#include "StringConvert.h"

namespace zyl {

namespace {

const char kDateTimeFormat[] = "%Y-%m-%dT%H:%M:%SZ";
const char kDateFormat[] = "%Y-%m-%d";

// Works on a copy because timegm rewrites the fields it is given. On failure seconds keeps its old
// value, so callers preset it.
bool toSeconds(const struct tm& t, int64_t& seconds)
{
    struct tm copy = t;
    copy.tm_isdst = 0;
    const time_t s = timegm(&copy);
    // timegm answers -1 both for an error and for 1969-12-31T23:59:59Z;
    // only the latter leaves a normalised year behind.
    if (s == static_cast<time_t>(-1) && !(copy.tm_year == 69 && copy.tm_mon == 11 && copy.tm_mday == 31))
        return false;
    seconds = static_cast<int64_t>(s);
    return true;
}

// Fills a local first, so t keeps its old contents when the year does not fit.
bool toBrokenDown(int64_t seconds, struct tm& t)
{
    const time_t s = static_cast<time_t>(seconds);
    struct tm out;
    std::memset(&out, 0, sizeof out);
    if (!gmtime_r(&s, &out))
        return false;
    t = out;
    return true;
}

std::wstring format(const struct tm& t, bool dateOnly)
{
    char buffer[64];
    const size_t n = std::strftime(buffer, sizeof buffer, dateOnly ? kDateFormat : kDateTimeFormat, &t);
    if (n == 0)
        return std::wstring();
    return A2W_SLOW(std::string(buffer, n));
}

// Seconds of the numbers in text; missing numbers count as 0.
int64_t parseSeconds(const wchar_t* text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Scanning stops at the first mismatch and the remaining numbers keep their 0: "2024-03-05"
    // fills three fields and gives midnight.
    if (text)
        std::swscanf(text, L"%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second);
    struct tm t;
    std::memset(&t, 0, sizeof t);
    // struct tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Stays 0, the start of 1970, when the fields cannot be converted.
    int64_t seconds = 0;
    toSeconds(t, seconds);
    return seconds;
}

// The pattern must cover the whole text. Boost can throw while compiling or while matching, and
// both count as no match.
bool matches(const std::wstring& text, const wchar_t* pattern)
{
    try {
        return boost::regex_match(text, boost::wregex(pattern));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::wstring DateTime::ToISO8601(const struct tm& t, bool dateOnly)
{
    return format(t, dateOnly);
}

std::wstring DateTime::ToISO8601(const int64_t& seconds, bool dateOnly)
{
    struct tm t;
    if (!toBrokenDown(seconds, t))
        return std::wstring();
    return format(t, dateOnly);
}

std::wstring DateTime::ToISO8601(const VexaDateTime& v, bool dateOnly)
{
    struct tm t;
    std::memset(&t, 0, sizeof t);
    // Day 0 is carried back by the trip through seconds: with every part absent the date comes out
    // as 1899-12-31.
    t.tm_year = v.year > 0 ? v.year - 1900 : 0;
    t.tm_mon = v.month > 0 ? v.month - 1 : 0;
    t.tm_mday = v.day > 0 ? v.day : 0;
    t.tm_hour = v.hour > 0 ? v.hour : 0;
    t.tm_min = v.minute > 0 ? v.minute : 0;
    t.tm_sec = v.seconds > 0 ? static_cast<int>(v.seconds) : 0;
    int64_t seconds = 0;
    if (!toSeconds(t, seconds))
        return std::wstring();
    return ToISO8601(seconds, dateOnly);
}

void DateTime::ParseISO8601(const wchar_t* text, int64_t& seconds)
{
    seconds = parseSeconds(text);
}

void DateTime::ParseISO8601(const wchar_t* text, struct tm& t)
{
    toBrokenDown(parseSeconds(text), t);
}

void DateTime::ParseISO8601(const wchar_t* text, VexaDateTime& v)
{
    struct tm t;
    if (!toBrokenDown(parseSeconds(text), t))
        return;
    Convert(t, v);
}

void DateTime::Convert(const struct tm& t, VexaDateTime& v)
{
    v.year = static_cast<short>(t.tm_year + 1900);
    v.month = static_cast<signed char>(t.tm_mon + 1);
    v.day = static_cast<signed char>(t.tm_mday);
    v.hour = static_cast<signed char>(t.tm_hour);
    v.minute = static_cast<signed char>(t.tm_min);
    v.seconds = static_cast<float>(t.tm_sec);
}

void DateTime::Convert(const VexaDateTime& v, struct tm& t)
{
    struct tm raw;
    std::memset(&raw, 0, sizeof raw);
    raw.tm_year = v.year - 1900;
    raw.tm_mon = v.month - 1;
    raw.tm_mday = v.day;
    raw.tm_hour = v.hour;
    raw.tm_min = v.minute;
    raw.tm_sec = static_cast<int>(v.seconds);
    int64_t seconds = 0;
    // The round trip normalises, so 30 February 2023 becomes 2 March; if it fails, the raw fields
    // are handed over unchanged.
    if (toSeconds(raw, seconds) && toBrokenDown(seconds, t))
        return;
    t = raw;
}

std::wstring DateTime::Today()
{
    return ToISO8601(static_cast<int64_t>(std::time(nullptr)), true);
}

std::wstring DateTime::Now()
{
    return ToISO8601(static_cast<int64_t>(std::time(nullptr)), false);
}

bool DateTime::Validate(const std::wstring& text, bool dateOnly)
{
    // The final Z is required here, although ParseISO8601 does without it.
    return matches(text, dateOnly ? L"\\d{4}-\\d{2}-\\d{2}" : L"\\d{4}-\\d{2}-\\d{2}T\\d{2}\\:\\d{2}\\:\\d{2}Z");
}

std::wstring ISO8601SystemTime()
{
    const time_t now = std::time(nullptr);
    if (now == static_cast<time_t>(-1))
        return std::wstring();
    struct tm t;
    if (!gmtime_r(&now, &t))
        return std::wstring();
    char buffer[32];
    if (std::strftime(buffer, sizeof buffer, kDateTimeFormat, &t) == 0)
        return std::wstring();
    return A2W_SLOW(buffer);
}

} // namespace zyl
