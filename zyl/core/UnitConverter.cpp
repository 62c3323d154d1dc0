/*
 * Translates unit numbers to and from English names and abbreviations, and converts values with
 * metres or metres per second as the common base. Names come from one table indexed by unit number
 * and length factors from a second one that covers its first nine entries, so both must keep the
 * order of the Unit enum. Both length directions share one helper. The speed functions have their
 * own factors for km/h and go through the length conversion of miles for mph.
 */
#include "UnitConverter.h"

#include <cmath>

#include "Log.h"

namespace zyl {

namespace {

struct UnitInfo {
    const char* name;
    const char* abbr;
};

// Indexed by the unit number, 0 to 11.
const UnitInfo kUnits[] = {
    {"Millimeters", "mm"},
    {"Centimeters", "cm"},
    {"Meters", "m"},
    {"Kilometers", "km"},
    {"Inches", "in"},
    {"Feet", "ft"},
    {"Yards", "yd"},
    {"Miles", "mi"},
    {"Points", "pt"},
    {"US survey feet", "ftUS"},
    {"Kilometers per hour", "km/h"},
    {"Miles per hour", "mph"},
};
constexpr int kNamedUnits = sizeof(kUnits) / sizeof(kUnits[0]);

// Metres per unit for the basic length units 0 to 8, by the international
// definitions (yard and pound agreement of 1959; the point is 1/72 inch).
const double kMetersPer[] = {
    0.001,         // millimetre
    0.01,          // centimetre
    1.0,           // metre
    1000.0,        // kilometre
    0.0254,        // inch
    0.3048,        // foot
    0.9144,        // yard
    1609.344,      // mile
    0.0254 / 72.0, // point
};
// Nine entries: US survey feet (9) and the speeds (10, 11) lie past the end, so code that indexes
// kMetersPer must handle them before or apart from the lookup.
constexpr int kBasicLengthUnits = sizeof(kMetersPer) / sizeof(kMetersPer[0]);

// US survey foot: 1200/3937 m.
constexpr double kUsFootToMeters = 0.3048006096012192;
// The reciprocal, 3937/1200, is stored so that both directions multiply: 1200 metres give 3937 US
// survey feet.
constexpr double kMetersToUsFeet = 3.2808333333333333;

constexpr double kKmhToMs = 0.2777777777777778;
constexpr double kMsToKmh = 3.6;
// One hour over 3600 seconds; turns miles per hour, once in metres per hour, into metres per
// second.
constexpr double kPerHour = 0.0002777777777777778;

std::string asciiUnitName(const std::wstring& s)
{
    // Unit names are ASCII; anything else cannot match.
    std::string out;
    out.reserve(s.size());
    for (wchar_t c : s) {
        // wchar_t is signed on some platforms, so the lower bound rejects negative values as well
        // as an embedded null character. One bad character discards the whole name.
        if (c <= 0 || c > 0x7f)
            return std::string();
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The table's name parser for the basic length units; -1 when unknown.
int parseBasicLengthName(const std::wstring& name)
{
    const std::string n = asciiUnitName(name);
    if (n.empty())
        return -1;
    // Stops before index 9, so "US survey feet" and the speed names give -1 here and the caller
    // has to compare them itself.
    for (int u = 0; u < kBasicLengthUnits; ++u)
        if (n == kUnits[u].name)
            return u;
    return -1;
}

enum class Direction { ToMeters, FromMeters };

// Multiplies by the factor towards metres and divides by it on the way back: 5 feet give 5 *
// 0.3048 = 1.524 m, and 1.524 / 0.3048 gives 5 again.
double convertLength(Unit unit, double value, Direction dir)
{
    const int u = static_cast<int>(unit);
    // Undefined is 12, beyond the factor table; testing it first lets it through without a
    // warning.
    if (u == Undefined)
        return value;
    if (u == USSurveyFeet)
        return value * (dir == Direction::ToMeters ? kUsFootToMeters : kMetersToUsFeet);
    if (u >= 0 && u < kBasicLengthUnits)
        return dir == Direction::ToMeters ? value * kMetersPer[u] : value / kMetersPer[u];
    // A negative number is converted as millimetres after the warning, so 5 becomes 0.005 m. The
    // recursion ends after one step because Millimeters is 0.
    if (u < 0) {
        ZYL_LOG_WARN(L"Failed to convert length unit");
        return convertLength(Millimeters, value, dir);
    }
    // Reached by the speed units 10 and 11 and by numbers above 12.
    ZYL_LOG_WARN(L"Unexptected length unit. Conversion failed.");
    return value;
}

} // namespace

const char* UnitConverter::UnitToEnglish(Unit unit)
{
    const int u = static_cast<int>(unit);
    return u >= 0 && u < kNamedUnits ? kUnits[u].name : nullptr;
}

const char* UnitConverter::UnitToEnglishAbbr(Unit unit)
{
    const int u = static_cast<int>(unit);
    return u >= 0 && u < kNamedUnits ? kUnits[u].abbr : nullptr;
}

Unit UnitConverter::EnglishToUnit(const std::wstring& name)
{
    if (name == L"Undefined")
        return Undefined;
    if (name == L"US survey feet")
        return USSurveyFeet;
    if (name == L"Kilometers per hour")
        return KilometersPerHour;
    if (name == L"Miles per hour")
        return MilesPerHour;
    // The table index is the enum value, so a match can be cast directly.
    const int u = parseBasicLengthName(name);
    return u >= 0 ? static_cast<Unit>(u) : Undefined;
}

Unit UnitConverter::EnglishAbbrToUnit(const std::wstring& abbr)
{
    const std::string a = asciiUnitName(abbr);
    if (a.empty())
        return Meters;
    // Searches the full table, so "ftUS" gives 9 and "km/h" gives 10 without special cases.
    for (int u = 0; u < kNamedUnits; ++u)
        if (a == kUnits[u].abbr)
            return static_cast<Unit>(u);
    // A caller cannot tell this fallback from a real "m".
    return Meters;
}

double UnitConverter::UnitToMeters(Unit unit, double value)
{
    return convertLength(unit, value, Direction::ToMeters);
}

double UnitConverter::MetersToUnit(Unit unit, double value)
{
    return convertLength(unit, value, Direction::FromMeters);
}

double UnitConverter::UnitToMetersPerSecond(Unit unit, double value)
{
    switch (static_cast<int>(unit)) {
    case Undefined: return value;
    case KilometersPerHour: return value * kKmhToMs;
    // 60 mph become 96560.64 metres per hour, then 26.8224 m/s.
    case MilesPerHour: return UnitToMeters(Miles, value) * kPerHour;
    default: ZYL_LOG_WARN(L"Unexpected speed unit. Conversion failed."); return value;
    }
}

double UnitConverter::MetersPerSecondToUnit(Unit unit, double value)
{
    switch (static_cast<int>(unit)) {
    case Undefined: return value;
    case KilometersPerHour: return value * kMsToKmh;
    case MilesPerHour: return MetersToUnit(Miles, value) * 3600.0;
    default: ZYL_LOG_WARN(L"Unexpected speed unit. Conversion failed."); return value;
    }
}

// The ranges are half-open: lengths are 0 to 9, speeds 10 and 11. Undefined (12) is therefore
// invalid for both types, and NoUnitType ends in the warning branch.
bool UnitConverter::IsValidUnit(UnitType type, Unit unit)
{
    const int u = static_cast<int>(unit);
    switch (static_cast<int>(type)) {
    case LengthUnitType: return u >= LengthUnitsBegin && u < LengthUnitsEnd;
    case SpeedUnitType: return u >= SpeedUnitsBegin && u < SpeedUnitsEnd;
    default: ZYL_LOG_WARN(L"Unexpected unit type"); return false;
    }
}

int UnitConverter::Precision(Unit unit, Unit base)
{
    if (unit == base)
        return 0;
    const double d = UnitToMeters(unit, 1.0);
    // Shorter units stop here because their logarithm is negative.
    if (d < 1.0)
        return 0;
    // Rounds up to whole digits: a kilometre is 1000 m and gives 3, a mile is 1609.344 m with a
    // logarithm of about 3.2 and gives 4.
    return static_cast<int>(std::ceil(std::log10(d)));
}

} // namespace zyl
