#pragma once

#include "pvdata_export.h"

#include "Vec.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zyl {

// What the curves of one file may cost together: points still to be
// written and the time by which they must be. A hostile file of a few
// kilobytes can ask for full circles of any radius, each within budget on
// its own; the budget bounds the whole file. Shared by the samplers of one
// import, one thread.
struct PVDATA_EXPORT CurveBudget {
    CurveBudget(uint64_t points, std::chrono::steady_clock::duration time);
    uint64_t points;
    std::chrono::steady_clock::time_point deadline;
    bool exhausted = false; // set once a sampler found it too small
};

// Thrown by a sampler whose budget ran out; the converters name the element.
class PVDATA_EXPORT CurveBudgetExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Points along the horizontal elements of a road alignment or a parcel
// boundary: straight lines, circular arcs and clothoid spirals, in plan
// (x east, y north; headings in radians counter-clockwise from +x;
// curvature positive for a left turn).
//
// Every point written lies on the element itself (a spiral's positions are
// integrated with a five-point Gauss-Legendre rule per step, exact far below
// a millimetre for the steps used), so only the chords between points depart
// from the curve. Curves are densified by that departure: each chord departs
// from its arc by at most the chord error, and turns by at most MaxStepTurn,
// so a large radius costs a few thousand points where a fixed spacing cost
// tens of thousands; an element never gets more than MaxSteps steps, and a
// budget, when given, bounds the points and time of all elements together
// (CurveBudgetExhausted when it runs out).
//
// Points are appended to a path; a first point equal to the path's last one
// is not repeated, so consecutive elements join without doubled vertices.
class PVDATA_EXPORT AlignmentSampler {
public:
    using Point = Vec<2, double>;

    static constexpr double MaxStepTurn = 0.034906585039886591; // 2 degrees
    static constexpr int MaxSteps = 100000;

    // chordError: the farthest a chord may depart from its curve, in the
    // units of the coordinates; values that are not positive and finite
    // take 0.005. budget: shared by the samplers of one file, or null.
    explicit AlignmentSampler(double chordError, CurveBudget* budget = nullptr);

    double chordError() const { return m_chordError; }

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
    // Steps for a curve of this length, turn and greatest curvature.
    int steps(double length, double turn, double curvature) const;
    // Takes points from the budget; CurveBudgetExhausted when it has too
    // few or its time is up.
    void spend(uint64_t points) const;
    // The spiral's points from the origin with heading 0, one per step,
    // the origin first.
    std::vector<Point> localSpiral(double length, double startCurvature, double endCurvature) const;

    double m_chordError;
    CurveBudget* m_budget;
};

} // namespace zyl
