#pragma once

// VGF, the binary geometry encoding of the data access layer. Its codes are
// named here once, below every layer that reads or writes it (vexa, tezora
// and the libraries above them), and VgfByteCursor.h is the bounded reader
// they all read it through.
//
// Layout: 32-bit signed integers and 64-bit doubles, little-endian, no header,
// no padding. A geometry starts with its type (VexaGeometryType):
//   Point               dimensionality; one position
//   LineString          dimensionality; count; positions
//   Polygon             dimensionality; ring count; per ring: count, positions
//   MultiPoint, MultiLineString, MultiPolygon, MultiCurveString,
//   MultiCurvePolygon   count; that many complete members of the member type
//   MultiGeometry       count; that many complete geometries of any type
//   CurveString         dimensionality; start position; segment count; segments
//   CurvePolygon        dimensionality; ring count; per ring: start position,
//                       segment count, segments
// "Complete" means with its own type and dimensionality. The dimensionality
// (VexaDimensionality) is a bit set: Z adds z, M adds m; a position is x, y,
// [z], [m]. A segment is its type (VgfSegmentType), then for CircularArc two
// positions (through, end), for LineString a count and positions; it
// continues from the previous segment's end or from the start position.

#include <cstdint>

// Geometry type codes; they are the type numbers of the VGF encoding.
enum VexaGeometryType {
    VexaGeometryType_None = 0,
    VexaGeometryType_Point = 1,
    VexaGeometryType_LineString = 2,
    VexaGeometryType_Polygon = 3,
    VexaGeometryType_MultiPoint = 4,
    VexaGeometryType_MultiLineString = 5,
    VexaGeometryType_MultiPolygon = 6,
    VexaGeometryType_MultiGeometry = 7,
    VexaGeometryType_CurveString = 10,
    VexaGeometryType_CurvePolygon = 11,
    VexaGeometryType_MultiCurveString = 12,
    VexaGeometryType_MultiCurvePolygon = 13
};

// Ordinates of a position: bit 0 z, bit 1 m.
enum VexaDimensionality { VexaDimensionality_XY = 0, VexaDimensionality_Z = 1, VexaDimensionality_M = 2 };

// Segment codes inside curve strings and curve polygons.
enum VgfSegmentType { VgfSegmentType_CircularArc = 130, VgfSegmentType_LineString = 131 };

namespace vgf {

// Ordinates per position of a dimensionality (2, 3, 3 or 4).
constexpr int Ordinates(int dim)
{
    return 2 + (dim & VexaDimensionality_Z) + ((dim & VexaDimensionality_M) >> 1);
}

// The type every member of a multi type has; MultiGeometry (members of any
// type) and the other types give VexaGeometryType_None.
constexpr int MemberType(int type)
{
    switch (type) {
    case VexaGeometryType_MultiPoint: return VexaGeometryType_Point;
    case VexaGeometryType_MultiLineString: return VexaGeometryType_LineString;
    case VexaGeometryType_MultiPolygon: return VexaGeometryType_Polygon;
    case VexaGeometryType_MultiCurveString: return VexaGeometryType_CurveString;
    case VexaGeometryType_MultiCurvePolygon: return VexaGeometryType_CurvePolygon;
    default: return VexaGeometryType_None;
    }
}

// Types whose body is a count of complete member geometries.
constexpr bool IsMulti(int type)
{
    return MemberType(type) != VexaGeometryType_None || type == VexaGeometryType_MultiGeometry;
}

// The straight type a curve type is drawn as once its arcs are lines
// (LineString for CurveString, MultiPolygon for MultiCurvePolygon ...); other
// types stay as they are.
constexpr int StraightType(int type)
{
    switch (type) {
    case VexaGeometryType_CurveString: return VexaGeometryType_LineString;
    case VexaGeometryType_CurvePolygon: return VexaGeometryType_Polygon;
    case VexaGeometryType_MultiCurveString: return VexaGeometryType_MultiLineString;
    case VexaGeometryType_MultiCurvePolygon: return VexaGeometryType_MultiPolygon;
    default: return type;
    }
}

} // namespace vgf
