/*
 * Translates the unit names and angle notations of a LandXML file into the engine's length units
 * and into radians. The text lookups compare names exactly, case included, and signal an unknown
 * name by the caller's fallback or zyl::Undefined. The Units getters build on them and add the
 * metric or imperial default when a lookup finds nothing. Nothing is cached, so a getter reflects
 * the fields as they stand at the call.
 */
#include "LXUnits.h"

#include <cmath>

namespace LX {

namespace {

constexpr double Pi = 3.14159265358979323846;

} // namespace

double AngleToRadians(double value, AngularUnit unit)
{
    switch (unit) {
    case AngularUnit::Radians: return value;
    case AngularUnit::Grads: return value * Pi / 200.0;
    case AngularUnit::DecimalDegrees: return value * Pi / 180.0;
    case AngularUnit::DegreesMinutesSeconds: {
        // dd.mmss: the two digits after the point are minutes, the rest
        // seconds (with their own decimals).
        const double sign = value < 0 ? -1.0 : 1.0;
        // The sign comes off first because floor rounds towards minus infinity. So -12.3045 is
        // split as 12, 30 and 45 and gives -(12 + 30/60 + 45/3600) = -12.5125 degrees.
        const double a = std::fabs(value);
        const double degrees = std::floor(a);
        const double mmss = (a - degrees) * 100.0;
        // Rounding guards against 12.30 reading as 29.99999 minutes.
        const double minutes = std::floor(mmss + 1e-9);
        // When the 1e-9 lifted minutes to the next whole number, this is a tiny negative value
        // that corrects the sum below.
        const double seconds = (mmss - minutes) * 100.0;
        return sign * (degrees + minutes / 60.0 + seconds / 3600.0) * Pi / 180.0;
    }
    }
    return value;
}

AngularUnit AngularUnitFromText(const std::wstring& text, AngularUnit fallback)
{
    if (text == L"radians")
        return AngularUnit::Radians;
    if (text == L"grads")
        return AngularUnit::Grads;
    if (text == L"decimal degrees")
        return AngularUnit::DecimalDegrees;
    if (text == L"decimal dd.mm.ss")
        return AngularUnit::DegreesMinutesSeconds;
    return fallback;
}

zyl::Unit LengthUnitFromText(const std::wstring& text)
{
    static const struct {
        const wchar_t* name;
        zyl::Unit unit;
    } units[] = {
        {L"millimeter", zyl::Millimeters},
        {L"centimeter", zyl::Centimeters},
        {L"meter", zyl::Meters},
        {L"kilometer", zyl::Kilometers},
        {L"foot", zyl::Feet},
        {L"USSurveyFoot", zyl::USSurveyFeet},
        {L"inch", zyl::Inches},
        {L"mile", zyl::Miles},
        {L"yard", zyl::Yards},
    };
    for (const auto& u : units) {
        if (text == u.name)
            return u.unit;
    }
    return zyl::Undefined;
}

const wchar_t* Units::elementName() const
{
    return metric ? L"Metric" : L"Imperial";
}

zyl::Unit Units::lengthUnit() const
{
    // An absent attribute is an empty string, which matches no table entry and so takes the same
    // default as an unknown name.
    const zyl::Unit unit = LengthUnitFromText(linearUnit);
    if (unit != zyl::Undefined)
        return unit;
    return metric ? zyl::Meters : zyl::Feet;
}

zyl::Unit Units::sizeUnit() const
{
    const zyl::Unit unit = LengthUnitFromText(diameterUnit);
    if (unit != zyl::Undefined)
        return unit;
    return metric ? zyl::Millimeters : zyl::Inches;
}

AngularUnit Units::angleUnit() const
{
    return AngularUnitFromText(angularUnit, AngularUnit::DecimalDegrees);
}

AngularUnit Units::directionAngleUnit() const
{
    return AngularUnitFromText(directionUnit, AngularUnit::DecimalDegrees);
}

const wchar_t* CoordinateSystem::elementName() const
{
    return L"CoordinateSystem";
}

} // namespace LX
