/*
 * Runs zyl::AlignmentSampler over spirals, arcs and lines and holds the points it appends to a
 * path against the exact curve. Spirals are checked against the clothoid helpers of
 * ClothoidReference.h, arcs against their centre and radius. The chord error given to the sampler
 * and its MaxStepTurn bound the distance between points. The later tests cover the limits: the
 * step cap, input that is not a number, and a CurveBudget that several calls draw on until it
 * throws.
 */
#include "ClothoidReference.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

using zyl::AlignmentSampler;
using namespace clothoidtest;

TEST(AlignmentSamplerTest, SpiralsLieWithinACentimetreOfTheClothoid)
{
    // The curvature runs from k0 to k1 along the length; a negative one bends to the right. The
    // coarse case allows chords 5 off the curve, so there the turn limit has to keep the points
    // close together.
    struct Case {
        const char* what;
        Clothoid curve;
        double chordError;
    };
    const Case cases[] = {
        {"entry spiral to the left", {Point(1000.0, 2000.0), 0.3, 80.0, 0.0, 1.0 / 250.0}, 0.005},
        {"entry spiral to the right", {Point(-50.0, 10.0), 2.0, 60.0, 0.0, -1.0 / 100.0}, 0.005},
        {"exit spiral", {Point(0.0, 0.0), -1.0, 90.0, 1.0 / 30.0, 0.0}, 0.005},
        {"compound spiral", {Point(5.0, 5.0), Pi, 50.0, 1.0 / 400.0, 1.0 / 40.0}, 0.001},
        {"coarse chords", {Point(0.0, 0.0), 0.0, 120.0, 0.0, 1.0 / 60.0}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AlignmentSampler sampler(c.chordError);
        std::vector<Point> path;
        sampler.spiral(c.curve.start, c.curve.heading, c.curve.length, c.curve.k0, c.curve.k1, path);
        // Coarse chords still bend at most MaxStepTurn per step.
        ExpectOnClothoid(path, c.curve, c.chordError);
        // Heading at the far end, since the last argument is the whole length. In the first case
        // the curvature grows from 0 to 1/250 over 80, a turn of 80 / 2 / 250 = 0.16, so 0.3
        // becomes 0.46.
        const double endHeading =
            AlignmentSampler::SpiralHeading(c.curve.heading, c.curve.length, c.curve.k0, c.curve.k1, c.curve.length);
        const Point last = path[path.size() - 1], before = path[path.size() - 2];
        const double chordHeading = std::atan2(last.y - before.y, last.x - before.x);
        // The remainder takes out whole turns: the compound spiral starts at Pi and ends near
        // 3.83, which atan2 reports as about -2.45.
        EXPECT_LT(std::fabs(std::remainder(chordHeading - endHeading, 2.0 * Pi)), AlignmentSampler::MaxStepTurn);
    }
}

TEST(AlignmentSamplerTest, ArcsStayOnTheirCircleAndTurnTheWayAsked)
{
    struct Case {
        const char* what;
        Point center;
        double radius, from, to;
        bool ccw;
        // Signed turn from start to end, positive when counterclockwise.
        double sweep;
    };
    // Going clockwise from 0 to Pi / 2 covers the other three quarters, hence -1.5 * Pi. Equal
    // ends mean a whole turn, not an empty arc.
    const Case cases[] = {
        {"quarter to the left", Point(100.0, 100.0), 50.0, 0.0, Pi / 2, true, Pi / 2},
        {"the same ends clockwise take the long way", Point(100.0, 100.0), 50.0, 0.0, Pi / 2, false, -1.5 * Pi},
        {"small radius", Point(0.0, 0.0), 3.0, 1.0, 2.5, true, 1.5},
        {"full circle", Point(10.0, -10.0), 20.0, 0.5, 0.5, true, 2 * Pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point start(c.center.x + c.radius * std::cos(c.from), c.center.y + c.radius * std::sin(c.from));
        const Point end(c.center.x + c.radius * std::cos(c.to), c.center.y + c.radius * std::sin(c.to));
        const AlignmentSampler sampler(0.005);
        std::vector<Point> path;
        sampler.arc(start, c.center, end, c.ccw, path);
        ASSERT_GE(path.size(), 3u);
        // Compared exactly: the ends have to be the points passed in, not ones worked out again
        // from an angle, or neighbouring elements would no longer meet.
        EXPECT_EQ(start.x, path.front().x);
        EXPECT_EQ(end.y, path.back().y);
        double turned = 0.0;
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_NEAR(c.radius, Distance(path[i], c.center), 1e-9);
            if (i > 0) {
                const double a = std::atan2(path[i - 1].y - c.center.y, path[i - 1].x - c.center.x);
                const double b = std::atan2(path[i].y - c.center.y, path[i].x - c.center.x);
                // Folds a step over the cut of atan2 back to its small value: from 3.1 to -3.1 is
                // about 0.08, not -6.2.
                const double step = std::remainder(b - a, 2.0 * Pi);
                EXPECT_LE(std::fabs(step), AlignmentSampler::MaxStepTurn + 1e-12);
                // The chord departs from the arc by at most the chord error.
                EXPECT_LE(c.radius * (1.0 - std::cos(step / 2.0)), 0.005 + 1e-12);
                // The signed sum tells a full circle from no arc and the long way from the short
                // one, which the end points alone cannot.
                turned += step;
            }
        }
        EXPECT_NEAR(c.sweep, turned, 1e-9);
    }
}

TEST(AlignmentSamplerTest, HostileLengthsAreCappedAndJoinsAreNotDoubled)
{
    // So small a chord error over a length of 1e12 would ask for far more points than memory
    // holds; the cap leaves MaxSteps steps plus the start.
    const AlignmentSampler sampler(1e-9);
    std::vector<Point> path;
    sampler.spiral(Point(0, 0), 0.0, 1e12, 0.0, 1e-3, path);
    EXPECT_EQ(static_cast<size_t>(AlignmentSampler::MaxSteps) + 1, path.size());

    std::vector<Point> joined;
    const AlignmentSampler unit(1.0);
    // Both calls append to one path. The second starts where the first ended, so (10, 0) is kept
    // once and three points remain.
    unit.line(Point(0, 0), Point(10, 0), joined);
    unit.line(Point(10, 0), Point(10, 10), joined);
    ASSERT_EQ(3u, joined.size());

    // Not a number: nothing but the start.
    std::vector<Point> bad;
    unit.spiral(Point(1, 1), 0.0, std::nan(""), 0.0, 0.1, bad);
    EXPECT_EQ(1u, bad.size());
    // A negative chord error is replaced by 0.005.
    EXPECT_EQ(0.005, AlignmentSampler(-3.0).chordError());
}

// Large radii take points by chord error, not by length: a full circle of
// 10 km radius within 5 mm is some 3,100 points (62,800 at one per metre).
TEST(AlignmentSamplerTest, LargeRadiiTakePointsByChordError)
{
    struct Case {
        double radius;
        size_t fewest, most;
    };
    // A step turns by about 2 * sqrt(2 * 0.005 / radius): 0.002 at 10,000 gives some 3,142 steps,
    // 0.02 at 100 gives 314. At radius 1 the chord error alone would allow about 32 steps, so the
    // turn limit decides: 180 steps and the start.
    const Case cases[] = {{10000.0, 3000, 3300}, {100.0, 300, 330}, {1.0, 181, 181}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        std::vector<Point> path;
        AlignmentSampler(0.005).arc(Point(c.radius, 0), Point(0, 0), Point(c.radius, 0), true, path);
        EXPECT_GE(path.size(), c.fewest);
        EXPECT_LE(path.size(), c.most);
    }
}

TEST(AlignmentSamplerTest, ABudgetBoundsThePointsOfEveryCurveTogether)
{
    zyl::CurveBudget budget(10000, std::chrono::hours(1));
    const AlignmentSampler sampler(0.005, &budget);
    std::vector<Point> path;
    // Three full circles of 10 km fit, the fourth does not.
    for (int i = 0; i < 3; ++i)
        sampler.arc(Point(10000, 0), Point(0, 0), Point(10000, 0), true, path);
    // Three circles take about 3 * 3,142 = 9,426 of the 10,000 points, which leaves fewer than a
    // fourth circle needs.
    EXPECT_LT(budget.points, 1000u);
    EXPECT_FALSE(budget.exhausted);
    EXPECT_THROW(sampler.arc(Point(10000, 0), Point(0, 0), Point(10000, 0), true, path), zyl::CurveBudgetExhausted);
    EXPECT_TRUE(budget.exhausted);
    // Time runs out as well.
    zyl::CurveBudget late(10000, std::chrono::seconds(-1));
    // A time limit of -1 second has passed from the start, so even a single line throws with its
    // points unspent.
    EXPECT_THROW(AlignmentSampler(0.005, &late).line(Point(0, 0), Point(1, 1), path), zyl::CurveBudgetExhausted);
}
