#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "UnitConverter.h"

using zyl::Unit;
using zyl::UnitConverter;

namespace {

struct UnitRow {
    Unit unit;
    const char* name;
    const char* abbr;
    double meters; // metres per unit; 0 for speeds
};

// International definitions; the US survey foot is 1200/3937 m.
const UnitRow kUnits[] = {
    {zyl::Millimeters, "Millimeters", "mm", 0.001},
    {zyl::Centimeters, "Centimeters", "cm", 0.01},
    {zyl::Meters, "Meters", "m", 1.0},
    {zyl::Kilometers, "Kilometers", "km", 1000.0},
    {zyl::Inches, "Inches", "in", 0.0254},
    {zyl::Feet, "Feet", "ft", 0.3048},
    {zyl::Yards, "Yards", "yd", 0.9144},
    {zyl::Miles, "Miles", "mi", 1609.344},
    {zyl::Points, "Points", "pt", 0.0254 / 72.0},
    {zyl::USSurveyFeet, "US survey feet", "ftUS", 1200.0 / 3937.0},
    {zyl::KilometersPerHour, "Kilometers per hour", "km/h", 0.0},
    {zyl::MilesPerHour, "Miles per hour", "mph", 0.0},
};

std::wstring wide(const char* s)
{
    return std::wstring(s, s + std::strlen(s));
}

int countExact(const zyltest::LogCapture& log, const std::string& message, int level = zyl::LogLevel::Warn)
{
    int n = 0;
    for (const auto& e : log.events())
        if (e.message == message && e.level == level)
            ++n;
    return n;
}

} // namespace

TEST(UnitConverterTest, NumbersAreFixed)
{
    EXPECT_EQ(zyl::Millimeters, 0);
    EXPECT_EQ(zyl::Points, 8);
    EXPECT_EQ(zyl::USSurveyFeet, 9);
    EXPECT_EQ(zyl::KilometersPerHour, 10);
    EXPECT_EQ(zyl::MilesPerHour, 11);
    EXPECT_EQ(zyl::Undefined, 12);
}

TEST(UnitConverterTest, NamesAndAbbreviationsRoundTrip)
{
    for (const UnitRow& row : kUnits) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(UnitConverter::UnitToEnglish(row.unit), nullptr);
        EXPECT_STREQ(UnitConverter::UnitToEnglish(row.unit), row.name);
        EXPECT_STREQ(UnitConverter::UnitToEnglishAbbr(row.unit), row.abbr);
        EXPECT_EQ(UnitConverter::EnglishToUnit(wide(row.name)), row.unit);
        EXPECT_EQ(UnitConverter::EnglishAbbrToUnit(wide(row.abbr)), row.unit);
    }
}

TEST(UnitConverterTest, UnknownNamesAndNumbers)
{
    EXPECT_EQ(UnitConverter::UnitToEnglish(zyl::Undefined), nullptr);
    EXPECT_EQ(UnitConverter::UnitToEnglishAbbr(zyl::Undefined), nullptr);
    EXPECT_EQ(UnitConverter::UnitToEnglish(static_cast<Unit>(-1)), nullptr);
    EXPECT_EQ(UnitConverter::UnitToEnglishAbbr(static_cast<Unit>(40)), nullptr);

    EXPECT_EQ(UnitConverter::EnglishToUnit(L"Undefined"), zyl::Undefined);
    EXPECT_EQ(UnitConverter::EnglishToUnit(L"meters"), zyl::Undefined); // case-sensitive
    EXPECT_EQ(UnitConverter::EnglishToUnit(L"Furlongs"), zyl::Undefined);
    EXPECT_EQ(UnitConverter::EnglishToUnit(L""), zyl::Undefined);
    EXPECT_EQ(UnitConverter::EnglishToUnit(L"M\u00e8ters"), zyl::Undefined);

    EXPECT_EQ(UnitConverter::EnglishAbbrToUnit(L"MM"), zyl::Meters);
    EXPECT_EQ(UnitConverter::EnglishAbbrToUnit(L""), zyl::Meters);
    EXPECT_EQ(UnitConverter::EnglishAbbrToUnit(L"furlong"), zyl::Meters);
}

TEST(UnitConverterTest, LengthsFollowTheInternationalDefinitions)
{
    for (const UnitRow& row : kUnits) {
        if (row.meters == 0.0)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(UnitConverter::UnitToMeters(row.unit, 1.0), row.meters);
        EXPECT_DOUBLE_EQ(UnitConverter::UnitToMeters(row.unit, -2.5), -2.5 * row.meters);
        EXPECT_DOUBLE_EQ(UnitConverter::MetersToUnit(row.unit, row.meters), 1.0);
        EXPECT_DOUBLE_EQ(UnitConverter::MetersToUnit(row.unit, UnitConverter::UnitToMeters(row.unit, 123.456)),
                         123.456);
    }
}

TEST(UnitConverterTest, UsSurveyFeetUseTheirOwnFactors)
{
    EXPECT_DOUBLE_EQ(UnitConverter::UnitToMeters(zyl::USSurveyFeet, 1000), 304.8006096012192);
    EXPECT_NEAR(UnitConverter::MetersToUnit(zyl::USSurveyFeet, 0.3048006096012192), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(UnitConverter::MetersToUnit(zyl::USSurveyFeet, 1.0), 3.2808333333333333);
    // Differs from the international foot by two parts per million.
    EXPECT_NE(UnitConverter::UnitToMeters(zyl::USSurveyFeet, 1000), UnitConverter::UnitToMeters(zyl::Feet, 1000));
}

TEST(UnitConverterTest, NonLengthUnitsPassThroughWithWarning)
{
    zyltest::LogCapture log;
    EXPECT_EQ(UnitConverter::UnitToMeters(zyl::KilometersPerHour, 5), 5);
    EXPECT_EQ(UnitConverter::MetersToUnit(zyl::KilometersPerHour, 5), 5);
    EXPECT_EQ(UnitConverter::UnitToMeters(static_cast<Unit>(13), 5), 5);
    EXPECT_EQ(countExact(log, "Unexptected length unit. Conversion failed."), 3);
}

TEST(UnitConverterTest, UndefinedPassesThroughSilently)
{
    zyltest::LogCapture log;
    EXPECT_EQ(UnitConverter::UnitToMeters(zyl::Undefined, 7), 7);
    EXPECT_EQ(UnitConverter::MetersToUnit(zyl::Undefined, 7), 7);
    EXPECT_EQ(UnitConverter::UnitToMetersPerSecond(zyl::Undefined, 7), 7);
    EXPECT_EQ(UnitConverter::MetersPerSecondToUnit(zyl::Undefined, 7), 7);
    EXPECT_TRUE(log.events().empty());
}

TEST(UnitConverterTest, NegativeUnitConvertsAsMillimetresWithWarning)
{
    zyltest::LogCapture log;
    EXPECT_DOUBLE_EQ(UnitConverter::UnitToMeters(static_cast<Unit>(-3), 1500), 1.5);
    EXPECT_DOUBLE_EQ(UnitConverter::MetersToUnit(static_cast<Unit>(-1), 1.5), 1500);
    EXPECT_EQ(countExact(log, "Failed to convert length unit"), 2);
}

TEST(UnitConverterTest, Speeds)
{
    EXPECT_DOUBLE_EQ(UnitConverter::MetersPerSecondToUnit(zyl::KilometersPerHour, 10), 36);
    EXPECT_DOUBLE_EQ(UnitConverter::UnitToMetersPerSecond(zyl::KilometersPerHour, 36), 10);
    EXPECT_DOUBLE_EQ(UnitConverter::UnitToMetersPerSecond(zyl::MilesPerHour, 3600), 1609.344);
    EXPECT_DOUBLE_EQ(UnitConverter::MetersPerSecondToUnit(zyl::MilesPerHour, 1609.344 / 3600.0), 1.0);
}

TEST(UnitConverterTest, NonSpeedUnitsPassThroughWithWarning)
{
    zyltest::LogCapture log;
    EXPECT_EQ(UnitConverter::UnitToMetersPerSecond(zyl::Meters, 1), 1);
    EXPECT_EQ(UnitConverter::MetersPerSecondToUnit(static_cast<Unit>(-1), 2), 2);
    EXPECT_EQ(countExact(log, "Unexpected speed unit. Conversion failed."), 2);
}

TEST(UnitConverterTest, ValidUnitsByType)
{
    for (int u = -1; u <= 13; ++u) {
        const Unit unit = static_cast<Unit>(u);
        EXPECT_EQ(UnitConverter::IsValidUnit(zyl::LengthUnitType, unit), u >= 0 && u <= 9) << u;
        EXPECT_EQ(UnitConverter::IsValidUnit(zyl::SpeedUnitType, unit), u == 10 || u == 11) << u;
    }
    zyltest::LogCapture log;
    EXPECT_FALSE(UnitConverter::IsValidUnit(zyl::NoUnitType, zyl::Meters));
    EXPECT_FALSE(UnitConverter::IsValidUnit(static_cast<zyl::UnitType>(7), zyl::Meters));
    EXPECT_EQ(countExact(log, "Unexpected unit type"), 2);
}

TEST(UnitConverterTest, PrecisionForMetres)
{
    const struct {
        Unit unit;
        int decimals;
    } rows[] = {
        {zyl::Kilometers, 3}, {zyl::Miles, 4},  {zyl::Feet, 0},        {zyl::Meters, 0},       {zyl::Inches, 0},
        {zyl::Yards, 0},      {zyl::Points, 0}, {zyl::Millimeters, 0}, {zyl::USSurveyFeet, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UnitConverter::Precision(row.unit, zyl::Meters), row.decimals) << row.unit;
}
