#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXObject.h"

namespace LX {

// One element of a coordinate geometry, in the order the file gives them.
// Lengths are in the document's length unit; directions and angles are as
// written, in the document's direction and angular units (LX::Units,
// LX::AngleToRadians). LandXML directions are measured counter-clockwise
// from east (the x axis).
class PVDATA_EXPORT GeomElement : public Object {
public:
    enum class Kind { Line, Curve, Spiral, IrregularLine, Chain };
    virtual Kind kind() const = 0;

    std::wstring name;
    std::wstring desc;
    std::optional<double> staStart;
    std::wstring oID;
};

// A straight line from Start to End.
class PVDATA_EXPORT Line : public GeomElement {
public:
    const wchar_t* elementName() const override;
    Kind kind() const override { return Kind::Line; }

    std::optional<double> dir;
    std::optional<double> length;
    // Null when the file leaves the point out.
    std::unique_ptr<Point> start;
    std::unique_ptr<Point> end;
};

// A circular arc (crvType "arc", the default) from Start to End around
// Center; PI is the intersection of its tangents.
class PVDATA_EXPORT Curve : public GeomElement {
public:
    const wchar_t* elementName() const override;
    Kind kind() const override { return Kind::Curve; }

    // Whether rot is "cw" (rot is required; "ccw" otherwise).
    bool clockwise() const { return rot == L"cw"; }

    std::wstring rot;
    std::wstring crvType;
    std::optional<double> radius;
    std::optional<double> length;
    std::optional<double> chord;
    std::optional<double> delta;
    std::optional<double> dirStart;
    std::optional<double> dirEnd;
    std::optional<double> external;
    std::optional<double> midOrd;
    std::optional<double> tangent;
    std::unique_ptr<Point> start;
    std::unique_ptr<Point> center;
    std::unique_ptr<Point> end;
    std::unique_ptr<Point> pi;
};

// A transition curve from Start to End whose radius goes from radiusStart to
// radiusEnd (either may be infinite: "INF" in the file) over length, of the
// kind spiType ("clothoid", "cubic", "bloss", ...).
class PVDATA_EXPORT Spiral : public GeomElement {
public:
    const wchar_t* elementName() const override;
    Kind kind() const override { return Kind::Spiral; }

    bool clockwise() const { return rot == L"cw"; }
    static constexpr double Infinite = std::numeric_limits<double>::infinity();

    std::wstring rot;
    std::wstring spiType;
    std::optional<double> length;
    std::optional<double> radiusStart;
    std::optional<double> radiusEnd;
    std::optional<double> chord;
    std::optional<double> constant;
    std::optional<double> dirStart;
    std::optional<double> dirEnd;
    std::optional<double> theta;
    std::optional<double> totalX;
    std::optional<double> totalY;
    std::optional<double> tanLong;
    std::optional<double> tanShort;
    std::unique_ptr<Point> start;
    std::unique_ptr<Point> pi;
    std::unique_ptr<Point> end;
};

// A polyline from Start to End through the points of its PntList2D or
// PntList3D (northing easting [elevation] pairs or triples).
class PVDATA_EXPORT IrregularLine : public GeomElement {
public:
    const wchar_t* elementName() const override;
    Kind kind() const override { return Kind::IrregularLine; }

    std::optional<double> dir;
    std::optional<double> length;
    std::unique_ptr<Point> start;
    std::unique_ptr<Point> end;
    // 2 (PntList2D) or 3 (PntList3D); 0 without a list.
    int dimension = 0;
    // The list's numbers as given, dimension per point.
    std::vector<double> points;
};

// A polyline through named coordinate geometry points (CgPoint); the parser
// resolves the names into points (an unknown name gives no point).
class PVDATA_EXPORT Chain : public GeomElement {
public:
    const wchar_t* elementName() const override;
    Kind kind() const override { return Kind::Chain; }

    std::vector<std::wstring> pointNames;
    std::vector<Point> points;
};

// The horizontal geometry of an alignment, parcel or other element: its
// lines, curves and spirals in order.
class PVDATA_EXPORT CoordGeom : public Object {
public:
    CoordGeom();
    ~CoordGeom() override;
    const wchar_t* elementName() const override;

    std::wstring name;
    std::wstring desc;
    std::vector<std::unique_ptr<GeomElement>> elements;
};

} // namespace LX
