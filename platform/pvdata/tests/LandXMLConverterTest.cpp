/*
 * Checks the converters from LandXML elements to GeometryBuffer polylines on small element trees
 * built in memory, without any XML. Helpers turn a reference clothoid or a plan point into LandXML
 * elements, a converter runs on them, and the vertices it returns are compared with lines,
 * circles, clothoids and elevations known in closed form. Alignment geometry is flattened within a
 * given tolerance and, where a CurveBudget is passed, against a limit shared by successive calls.
 * Elements with too little data to be placed have to throw LX::Exception.
 */
#include "ClothoidReference.h"
#include "LandXML/AlignmentSampler.h"

#include "LandXML/LXAlignment.h"
#include "LandXML/LXPipeNetwork.h"
#include "LandXML/LandXMLAlignmentConverter.h"
#include "LandXML/LandXMLPipeConverter.h"
#include "LandXML/LandXMLStructConverter.h"

#include "GeometryBuffer.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <memory>
#include <vector>

using namespace clothoidtest;
using zyl::GeometryBuffer;
using zyl::LandXMLAlignmentConverter;
using zyl::LandXMLPipeConverter;
using zyl::LandXMLStructConverter;
using Vec3 = zyl::Vec<3, double>;

namespace {

// A LandXML point at plan position p: the file lists northing (y) first.
template <typename T = LX::Point>
std::unique_ptr<T> At(const Point& p, const wchar_t* tag)
{
    auto point = std::make_unique<T>();
    point->m_coords[0] = p.y;
    point->m_coords[1] = p.x;
    // Two coordinates make a point without elevation, so any z in a result has to come from
    // somewhere else, such as a rim or invert.
    point->m_count = 2;
    point->tag = tag;
    return point;
}

std::vector<Point> Plan(const GeometryBuffer& g)
{
    std::vector<Point> points;
    for (int i = 0; i < g.point_count(); ++i)
        points.emplace_back(g.x_coord(i), g.y_coord(i));
    return points;
}

// The radii are passed as positive numbers while the curvatures in c are signed, so the caller has
// to keep them in step: a negative curvature goes with cw, and a curvature of 0 with an infinite
// radius.
std::unique_ptr<LX::Spiral> SpiralOf(const Clothoid& c, bool withPi, double radiusStart, double radiusEnd, bool cw)
{
    auto spiral = std::make_unique<LX::Spiral>();
    spiral->name = L"SP";
    spiral->rot = cw ? L"cw" : L"ccw";
    spiral->spiType = L"clothoid";
    spiral->length = c.length;
    spiral->radiusStart = radiusStart;
    spiral->radiusEnd = radiusEnd;
    spiral->start = At(c.start, L"Start");
    spiral->end = At(c.at(c.length), L"End");
    if (withPi) {
        // The tangents at both ends meet at the PI.
        const Point e = c.at(c.length);
        const double h0 = c.heading;
        const double h1 = zyl::AlignmentSampler::SpiralHeading(c.heading, c.length, c.k0, c.k1, c.length);
        const Point d0(std::cos(h0), std::sin(h0)), d1(std::cos(h1), std::sin(h1));
        // Solves start + d0 * t = end + d1 * s for t by Cramer's rule. det equals -sin(h1 - h0),
        // so the PI exists only while the two tangents are not parallel. An 80 m spiral from
        // curvature 0 to 1/250 turns by 80 / 500 = 0.16 rad, which gives a det of about -0.159.
        const double det = d0.x * (-d1.y) - d0.y * (-d1.x);
        const Point r = e - c.start;
        const double t = (r.x * (-d1.y) - r.y * (-d1.x)) / det;
        spiral->pi = At(c.start + d0 * t, L"PI");
    }
    return spiral;
}

} // namespace

TEST(LandXMLAlignmentConverterTest, SpiralsArePlacedByTheirPointsWithinACentimetre)
{
    constexpr double Inf = LX::Spiral::Infinite;
    struct Case {
        const char* what;
        Clothoid curve;
        double radiusStart, radiusEnd;
        bool cw, withPi;
    };
    // The cases cover both turning directions, an infinite radius at either end, and a spiral with
    // two finite radii. The last one turns by 50 * (1/400 + 1/40) / 2 = 0.6875 rad. Those without
    // a PI leave the converter just the end point to find the starting direction from.
    const Case cases[] = {
        {"entry to the left by its PI", {Point(5000.0, 3000.0), 0.7, 80.0, 0.0, 1.0 / 250.0}, Inf, 250.0, false, true},
        {"entry to the right by its PI", {Point(0.0, 0.0), -2.0, 60.0, 0.0, -1.0 / 100.0}, Inf, 100.0, true, true},
        {"exit by its end point", {Point(10.0, 20.0), 1.0, 90.0, -1.0 / 30.0, 0.0}, 30.0, Inf, true, false},
        {"compound by its end point",
         {Point(-7.0, 3.0), 3.0, 50.0, 1.0 / 400.0, 1.0 / 40.0},
         400.0,
         40.0,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LX::CoordGeom geometry;
        geometry.elements.push_back(SpiralOf(c.curve, c.withPi, c.radiusStart, c.radiusEnd, c.cw));
        const std::shared_ptr<GeometryBuffer> g = LandXMLAlignmentConverter(0.005).convert(&geometry);
        ASSERT_TRUE(g);
        EXPECT_FALSE(g->Is3D());
        EXPECT_EQ(VexaGeometryType_LineString, g->geom_type());
        ExpectOnClothoid(Plan(*g), c.curve, 0.005);
    }
}

TEST(LandXMLAlignmentConverterTest, LinesAndCurvesJoinInOnePolylineOnTheirCircles)
{
    // East along y = 0 to (100, 0), then a left quarter circle of radius 50
    // around (100, 50) to (150, 50), then a right curve given only by its
    // tangents: PI (150, 100), end (200, 100), so its centre is (200, 50).
    LX::CoordGeom geometry;
    auto line = std::make_unique<LX::Line>();
    line->start = At(Point(0, 0), L"Start");
    line->end = At(Point(100, 0), L"End");
    geometry.elements.push_back(std::move(line));
    auto left = std::make_unique<LX::Curve>();
    left->rot = L"ccw";
    left->start = At(Point(100, 0), L"Start");
    left->center = At(Point(100, 50), L"Center");
    left->end = At(Point(150, 50), L"End");
    geometry.elements.push_back(std::move(left));
    auto right = std::make_unique<LX::Curve>();
    // Without a centre the radius follows from the tangents: the PI is 50 from both ends and the
    // turn is 90 degrees, so the radius is 50 / tan(45°) = 50.
    right->rot = L"cw";
    right->start = At(Point(150, 50), L"Start");
    right->pi = At(Point(150, 100), L"PI");
    right->end = At(Point(200, 100), L"End");
    geometry.elements.push_back(std::move(right));

    const std::shared_ptr<GeometryBuffer> g = LandXMLAlignmentConverter(0.005).convert(&geometry);
    ASSERT_TRUE(g);
    ASSERT_EQ(1, g->cntr_count());
    const std::vector<Point> path = Plan(*g);
    // A chord that stays within 0.005 of a circle of radius 50 spans about 0.0283 rad, so a
    // quarter circle takes some 56 chords and the two of them about 112.
    ASSERT_GT(path.size(), 100u);
    // The ends are compared exactly, because they are points of the input and must not pick up
    // rounding from the arc computation.
    EXPECT_EQ(0.0, path.front().x);
    EXPECT_EQ(200.0, path.back().x);
    EXPECT_EQ(100.0, path.back().y);
    for (size_t i = 1; i < path.size(); ++i) {
        // Neighbouring elements share their joint, (100, 0) or (150, 50), and it has to appear
        // once in the joined polyline.
        EXPECT_FALSE(path[i].x == path[i - 1].x && path[i].y == path[i - 1].y) << "doubled vertex " << i;
        const Point& p = path[i];
        // The strict comparisons leave out the joints and the straight line. What remains belongs
        // to the left arc, below y = 50, or to the right arc above it.
        if (p.x > 100.0 && p.y < 50.0)
            EXPECT_NEAR(50.0, Distance(p, Point(100, 50)), 1e-9) << i;
        else if (p.y > 50.0 && p.x < 200.0)
            EXPECT_NEAR(50.0, Distance(p, Point(200, 50)), 1e-9) << i;
    }
}

TEST(LandXMLAlignmentConverterTest, ElementsThatCannotBePlacedThrowNamingThem)
{
    LX::CoordGeom geometry;
    auto curve = std::make_unique<LX::Curve>();
    curve->name = L"C7";
    // Start and end alone fit infinitely many circles, so there is nothing to choose a radius by.
    curve->start = At(Point(0, 0), L"Start");
    curve->end = At(Point(10, 0), L"End");
    geometry.elements.push_back(std::move(curve));
    try {
        LandXMLAlignmentConverter(0.005).convert(&geometry);
        FAIL() << "a curve without Center and PI was placed";
    } catch (const LX::Exception& e) {
        EXPECT_NE(std::wstring::npos, std::wstring(e.message()).find(L"Curve 'C7'"));
    }

    // An alignment without CoordGeom must throw as well, rather than give an empty geometry.
    LX::Alignment bare;
    bare.name = L"A1";
    EXPECT_THROW(LandXMLAlignmentConverter(0.005).convert(&bare), LX::Exception);

    LX::CoordGeom spiral;
    // This spiral has its end points but neither length nor radii. The throw is checked here, not
    // the message.
    auto noLength = std::make_unique<LX::Spiral>();
    noLength->start = At(Point(0, 0), L"Start");
    noLength->end = At(Point(10, 0), L"End");
    spiral.elements.push_back(std::move(noLength));
    EXPECT_THROW(LandXMLAlignmentConverter(0.005).convert(&spiral), LX::Exception);
}

// Parcels of full circles of 10 km radius, each a curve from a point back to
// itself: 200 of them (once 79 s and 306 MB of model) are some 630,000
// points within 5 mm; 20,000 of them run out of the file's budget, and the
// message names the curve where it ran out.
TEST(LandXMLAlignmentConverterTest, CirclesShareTheBudgetOfTheirFile)
{
    auto circle = [](int i) {
        auto geometry = std::make_unique<LX::CoordGeom>();
        auto curve = std::make_unique<LX::Curve>();
        curve->name = L"c" + std::to_wstring(i);
        curve->rot = L"ccw";
        const Point center(20000.0 * i, 0);
        // Start and end coincide, so the converter has to read the curve as a full turn and not as
        // an arc of length zero.
        curve->start = At(Point(center.x + 10000, 0), L"Start");
        curve->center = At(center, L"Center");
        curve->end = At(Point(center.x + 10000, 0), L"End");
        geometry->elements.push_back(std::move(curve));
        return geometry;
    };
    // The converter is handed the address of the budget and draws on it across convert calls, so
    // the budget is declared first and outlives it.
    zyl::CurveBudget budget(4000000, std::chrono::minutes(1));
    const LandXMLAlignmentConverter converter(0.005, &budget);
    size_t points = 0;
    for (int i = 0; i < 200; ++i)
        points += Plan(*converter.convert(circle(i).get())).size();
    // With radius 10,000 and tolerance 0.005 a chord spans about 0.002 rad, so a circle takes some
    // 3,142 chords and 200 circles some 628,000 points.
    EXPECT_GT(points, 600000u);
    EXPECT_LT(points, 660000u);

    // Counting goes on from 200 because the first circles have already used part of the budget.
    // The counter lives outside the try block and is not advanced when convert throws, so in the
    // handler it is the index of the curve that failed.
    int converted = 200;
    try {
        for (; converted < 20000; ++converted)
            converter.convert(circle(converted).get());
        FAIL() << "20,000 circles stayed within the budget";
    } catch (const LX::Exception& e) {
        const std::wstring message = e.message();
        EXPECT_NE(std::wstring::npos, message.find(L"Curve 'c" + std::to_wstring(converted) + L"'")) << e.what();
        EXPECT_NE(std::wstring::npos, message.find(L"budget")) << e.what();
    }
    // 4,000,000 / 3,142 is about 1,273 circles; the bound leaves a little room above that.
    EXPECT_LT(converted, 1300);
}

TEST(LandXMLStructConverterTest, ShapesGiveSizesBodyAndDepth)
{
    struct Case {
        const char* what;
        std::unique_ptr<LX::Object> shape;
        double sizeX, sizeY;
        zyl::PipeConnectorType type;
    };
    auto circle = std::make_unique<LX::CircStruct>();
    circle->diameter = 1200;
    auto box = std::make_unique<LX::RectStruct>();
    box->length = 900;
    box->width = 600;
    // The shapes are owned by unique_ptr and moved into the Struct below, so neither the array nor
    // the loop variable can be const, and a case can be used once.
    Case cases[] = {
        {"circular", std::move(circle), 1200, 1200, zyl::PipeConnectorCylindrical},
        {"rectangular", std::move(box), 900, 600, zyl::PipeConnectorRectangular},
        {"connection", std::make_unique<LX::Connection>(), 0, 0, zyl::PipeConnectorJunction},
        {"no shape", nullptr, 0, 0, zyl::PipeConnectorUndefined},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        LX::Struct s;
        s.name = L"S1";
        s.center = At<LX::Center>(Point(100.0, 200.0), L"Center");
        s.elevRim = 105.0;
        s.elevSump = 99.5;
        s.shape = std::move(c.shape);
        double x = 0, y = 0, depth = 0, orientation = 0;
        zyl::PipeConnectorType type = zyl::PipeConnectorUndefined;
        const auto g = LandXMLStructConverter::Convert(&s, x, y, depth, orientation, type);
        ASSERT_TRUE(g);
        ASSERT_GE(g->point_count(), 1);
        // The centre has no elevation here, so the z of 105 is the rim's.
        EXPECT_EQ(Vec3(100.0, 200.0, 105.0), g->GetPoint(0));
        // Sizes come out in the numbers of the shape, 1200 staying 1200, while the depth is in the
        // unit of the elevations: 105.0 - 99.5 = 5.5.
        EXPECT_EQ(c.sizeX, x);
        EXPECT_EQ(c.sizeY, y);
        EXPECT_DOUBLE_EQ(5.5, depth);
        EXPECT_EQ(0.0, orientation);
        EXPECT_EQ(c.type, type);
    }

    // With no Center there is no position to give, and Convert has to throw.
    LX::Struct lost;
    lost.name = L"S2";
    double x = 0, y = 0, depth = 0, orientation = 0;
    zyl::PipeConnectorType type = zyl::PipeConnectorUndefined;
    EXPECT_THROW(LandXMLStructConverter::Convert(&lost, x, y, depth, orientation, type), LX::Exception);
}

TEST(LandXMLPipeConverterTest, StraightAndBentPipesRunFromInvertToInvert)
{
    // The z values 7 and -3 are deliberately unlike the inverts passed below: the result must take
    // its elevations from the inverts and just x and y from these points.
    const Vec3 a(100.0, 200.0, 7.0), b(130.0, 240.0, -3.0);
    const auto straight = LandXMLPipeConverter::Convert(a, b, nullptr, 101.5, 100.2);
    ASSERT_TRUE(straight);
    ASSERT_EQ(2, straight->point_count());
    EXPECT_TRUE(straight->Is3D());
    EXPECT_EQ(Vec3(100.0, 200.0, 101.5), straight->GetPoint(0));
    EXPECT_EQ(Vec3(130.0, 240.0, 100.2), straight->GetPoint(1));

    // A quarter bend of radius 20 around (120, 200): from (100, 200) to
    // (120, 220), falling evenly along its length.
    const auto center = At<LX::Center>(Point(120.0, 200.0), L"Center");
    const auto bent = LandXMLPipeConverter::Convert(Vec3(100, 200, 0), Vec3(120, 220, 0), center.get(), 10.0, 9.0);
    ASSERT_TRUE(bent);
    ASSERT_GT(bent->point_count(), 10);
    const double arc = 20.0 * Pi / 2.0;
    double run = 0.0;
    for (int i = 0; i < bent->point_count(); ++i) {
        const Vec3 p = bent->GetPoint(i);
        if (i > 0) {
            const Vec3 q = bent->GetPoint(i - 1);
            // The run is measured in plan, without the fall, since the expected elevation depends
            // on the horizontal length.
            run += std::hypot(p.x - q.x, p.y - q.y);
        }
        EXPECT_NEAR(20.0, Distance(Point(p.x, p.y), Point(120.0, 200.0)), 1e-9);
        // The pipe falls by 1 over an arc of 31.416, so halfway, at a run of 15.708, z is 9.5. The
        // tolerance is wider than for the radius because run adds up chords, which are slightly
        // shorter than the arc.
        EXPECT_NEAR(10.0 - run / arc, p.z, 1e-3);
    }
    EXPECT_EQ(Vec3(120.0, 220.0, 9.0), bent->GetPoint(bent->point_count() - 1));

    // A center that is not equally far from both ends does not bend it.
    const auto off = At<LX::Center>(Point(0.0, 0.0), L"Center");
    // The origin is about 223.6 from a and 272.9 from b, so no circle around it passes through
    // both ends and the pipe stays a straight line of two points.
    EXPECT_EQ(2, LandXMLPipeConverter::Convert(a, b, off.get(), 1.0, 0.0)->point_count());
}
