#pragma once

#include "pvdata_export.h"

#include "Vec.h"

#include <vector>

namespace zyl {

// Points along the horizontal elements of a road alignment or a parcel
// boundary: straight lines, circular arcs and clothoid spirals, in plan
// (x east, y north; headings in radians counter-clockwise from +x;
// curvature positive for a left turn).
//
// Every point written lies on the element itself (a spiral's positions are
// integrated with a five-point Gauss-Legendre rule per step, exact far below
// a millimetre for the steps used), so only the chords between points depart
// from the curve. Steps are at most the spacing along the element and turn by
// at most MaxStepTurn; an element never gets more than MaxSteps steps, so a
// hostile length cannot exhaust memory.
//
// Points are appended to a path; a first point equal to the path's last one
// is not repeated, so consecutive elements join without doubled vertices.
class PVDATA_EXPORT AlignmentSampler {
public:
    using Point = Vec<2, double>;

    static constexpr double MaxStepTurn = 0.034906585039886591; // 2 degrees
    static constexpr int MaxSteps = 100000;

    // spacing: the longest step along an element, in the units of the
    // coordinates; values that are not positive and finite take 1.
    explicit AlignmentSampler(double spacing);

    double spacing() const { return m_spacing; }

    void line(const Point& start, const Point& end, std::vector<Point>& path) const;
    // The arc around center from start to end (end is taken as given; the
    // radius is the distance of start), counter-clockwise or clockwise. Equal
    // start and end make a full circle.
    void arc(const Point& start, const Point& center, const Point& end, bool counterClockwise,
             std::vector<Point>& path) const;
    // The spiral of the given length whose curvature changes linearly from
    // startCurvature to endCurvature, leaving start with the heading.
    void spiral(const Point& start, double heading, double length, double startCurvature, double endCurvature,
                std::vector<Point>& path) const;

    // Where such a spiral ends when it leaves the origin heading along +x.
    Point spiralEnd(double length, double startCurvature, double endCurvature) const;
    // The heading of a spiral's tangent at arc length s.
    static double SpiralHeading(double heading, double length, double startCurvature, double endCurvature, double s);

private:
    int steps(double length, double turn) const;
    // The spiral's points from the origin with heading 0, one per step,
    // the origin first.
    std::vector<Point> localSpiral(double length, double startCurvature, double endCurvature) const;

    double m_spacing;
};

} // namespace zyl
