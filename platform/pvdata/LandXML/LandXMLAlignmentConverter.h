#pragma once

#include "pvdata_export.h"

#include <memory>

namespace LX {
class Alignment;
class CoordGeom;
} // namespace LX

namespace zyl {

struct CurveBudget;

class GeometryBuffer;

// The horizontal geometry of LandXML elements as a plan polyline in source
// coordinates (x easting, y northing, 2D): the lines, circular curves,
// spirals, irregular lines and chains of a coordinate geometry, in order,
// joined without doubled vertices.
//
// Curves and spirals are placed by their points, not by their direction
// attributes: a curve by Start, Center and End (or, without a Center, by
// the tangents through its PI); a spiral leaves Start towards its PI (or,
// without one, is turned so that it ends at End). Every spiral is taken as a
// clothoid, its curvature changing linearly with length from 1/radiusStart to
// 1/radiusEnd ("INF": straight). A curve or spiral turns left unless rot is
// "cw".
//
// The chord error given at construction is the farthest, in source units,
// that the chords written along a curve or spiral depart from it
// (AlignmentSampler); the budget, when given, bounds the points and time of
// every element converted with it. An element that cannot be placed (a
// missing or unresolved point, a spiral without length) or at which the
// budget runs out throws LX::Exception naming it.
class PVDATA_EXPORT LandXMLAlignmentConverter {
public:
    explicit LandXMLAlignmentConverter(double chordError, CurveBudget* budget = nullptr);

    // The alignment's coordinate geometry; LX::Exception when it has none.
    std::shared_ptr<GeometryBuffer> convert(const LX::Alignment* alignment) const;
    // One polyline through every element; an empty buffer for no elements.
    std::shared_ptr<GeometryBuffer> convert(const LX::CoordGeom* geometry) const;

private:
    double m_chordError;
    CurveBudget* m_budget;
};

} // namespace zyl
