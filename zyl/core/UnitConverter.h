#pragma once

#include <string>

#include "pvcore_export.h"

namespace zyl {

// Length and speed units. The numbers are stored in settings and exposed to
// scripts, so they never change.
enum Unit : int {
    Millimeters = 0,
    Centimeters = 1,
    Meters = 2,
    Kilometers = 3,
    Inches = 4,
    Feet = 5,
    Yards = 6,
    Miles = 7,
    Points = 8,
    USSurveyFeet = 9,
    KilometersPerHour = 10,
    MilesPerHour = 11,
    Undefined = 12,
    UndefinedLengthUnit = 12,
    UnitsEnd = 12,
    LengthUnitsBegin = 0,
    LengthUnitsEnd = 10,
    SpeedUnitsBegin = 10,
    SpeedUnitsEnd = 12
};

// The kind of units a value takes.
enum UnitType : int { NoUnitType = 0, LengthUnitType = 1, SpeedUnitType = 2 };

// Names of the units and conversion to metres and metres per second.
// Stateless; every function may be called from any thread.
class PVCORE_EXPORT UnitConverter {
public:
    UnitConverter() = delete;

    // "Millimeters" ... "Miles per hour" for units 0 to 11, else null.
    static const char* UnitToEnglish(Unit unit);
    // "mm" ... "mph" for units 0 to 11, else null.
    static const char* UnitToEnglishAbbr(Unit unit);
    // Exact, case-sensitive name; Undefined for an unknown name.
    static Unit EnglishToUnit(const std::wstring& name);
    // Exact, case-sensitive abbreviation; Meters for an unknown one.
    static Unit EnglishAbbrToUnit(const std::wstring& abbr);

    // Lengths. Undefined passes the value through; a unit that is not a length
    // logs a warning and passes the value through.
    static double UnitToMeters(Unit unit, double value);
    static double MetersToUnit(Unit unit, double value);

    // Speeds, with the same pass-through rules for non-speed units.
    static double UnitToMetersPerSecond(Unit unit, double value);
    static double MetersPerSecondToUnit(Unit unit, double value);

    static bool IsValidUnit(UnitType type, Unit unit);

    // Decimals needed to show a length given in unit as a length in base:
    // the number of digits of one unit expressed in base (km in m: 3).
    static int Precision(Unit unit, Unit base);
};

} // namespace zyl
