#pragma once

#include <string>

#include "LXObject.h"
#include "UnitConverter.h"

namespace LX {

// How a file writes angles and directions ("angularUnit", "directionUnit").
enum class AngularUnit {
    Radians,
    Grads,
    DecimalDegrees,
    // "decimal dd.mm.ss": 12.3045 is 12 degrees 30 minutes 45 seconds.
    DegreesMinutesSeconds,
};

// The value in radians.
PVDATA_EXPORT double AngleToRadians(double value, AngularUnit unit);
// The unit of a LandXML unit name; fallback for an unknown or empty name.
PVDATA_EXPORT AngularUnit AngularUnitFromText(const std::wstring& text, AngularUnit fallback);
// zyl::Undefined for a name that is not one of LandXML's length units.
PVDATA_EXPORT zyl::Unit LengthUnitFromText(const std::wstring& text);

// The Units element: its Metric or Imperial child with the units of lengths,
// pipe and structure sizes (diameterUnit), angles and directions. Without a
// Units element a document is metric in metres, millimetres and decimal
// degrees.
class PVDATA_EXPORT Units : public Object {
public:
    const wchar_t* elementName() const override;

    // Whether the file gave Metric (false: Imperial).
    bool metric = true;
    // The attributes as given ("meter", "USSurveyFoot", "decimal degrees"...).
    std::wstring linearUnit;
    std::wstring diameterUnit;
    std::wstring areaUnit;
    std::wstring volumeUnit;
    std::wstring angularUnit;
    std::wstring directionUnit;
    std::wstring elevationUnit;

    // Lengths and elevations: linearUnit; metres (metric) or feet (imperial)
    // when absent or unknown.
    zyl::Unit lengthUnit() const;
    // Pipe and structure sizes: diameterUnit; millimetres (metric) or inches
    // (imperial) when absent or unknown.
    zyl::Unit sizeUnit() const;
    // Curve deltas and spiral thetas; decimal degrees when absent.
    AngularUnit angleUnit() const;
    // Directions (dir, dirStart, dirEnd); decimal degrees when absent.
    AngularUnit directionAngleUnit() const;
};

// The CoordinateSystem element. The parser makes the engine's system from it
// (LandXMLParser::getCoordinateSystem).
class PVDATA_EXPORT CoordinateSystem : public Object {
public:
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::wstring epsgCode;
    std::wstring ogcWktCode;
    std::wstring horizontalDatum;
    std::wstring verticalDatum;
    std::wstring ellipsoidName;
    std::wstring horizontalCoordinateSystemName;
    std::wstring geographicCoordinateSystemName;
    std::wstring projectedCoordinateSystemName;
};

} // namespace LX
