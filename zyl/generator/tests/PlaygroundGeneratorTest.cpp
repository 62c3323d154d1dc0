// The sketch preview generator without a view: snapping to stored features
// and to the sketch's grid, vertex insertion and removal in projected and
// geographic models (the removal distance is metres), the first layer's
// region, origin and system, and the asset names that may reach the file
// system.
#include "PlaygroundTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "AssetFolder.h"
#include "PlaygroundGenerator.h"
#include "SmartCityGenerationContext.h"
#include "SRSTransform.h"

using namespace zyl;
using namespace playgroundtest;
using Snap = PlaygroundGenerator::SnapPoint;

namespace {

// The snap bits under short names. Callers combine them with |, while the kind of a finished snap
// holds the single bit that matched, or 0 if none did.
constexpr int Edges = PlaygroundGenerator::SnapFlagEdge;
constexpr int Vertices = PlaygroundGenerator::SnapFlagVertex;
constexpr int Grid = PlaygroundGenerator::SnapFlagGrid;

// One contour only. When such a sketch is passed to SnapGeom, its first point is the grid's origin
// and its first segment the grid's direction.
GeometryBuffer Sketch(std::initializer_list<Vec<3, double>> points)
{
    return Geometry(tezora::GeometryType_LineString, {std::vector<Vec<3, double>>(points)});
}

// A vertex edit of a sketch: the input geometry, the click, whether the edit
// applies and the contours it gives (only where it applies).
struct EditCase {
    const char* what;
    // Decides what a coordinate unit means: a metre in the UTM rows, a degree in the LL84 rows.
    const wchar_t* srs;
    int type;
    // One list per contour. Polygon rings repeat their first point at the end, here and in output,
    // so a square has five points.
    std::vector<std::vector<Vec<3, double>>> input;
    Vec<3, double> click;
    bool ok;
    std::vector<std::vector<Vec<3, double>>> output;
};

// Runs one edit in a fresh model of the case's system and compares what it
// gives: the same type, the expected contours in plan, z left at 0.
void CheckEdit(const EditCase& c,
               bool (PlaygroundGenerator::*edit)(const Vec<3, double>&, const GeometryBuffer&, GeometryBuffer&))
{
    // No layer is added, so the generator works directly in the database's system, which is also
    // the system of the click and the contours.
    citytest::CityModel model(c.srs, "playground-edit");
    PlaygroundGenerator generator(model.db(), nullptr, model.db()->GetCoordinateSystem());
    const GeometryBuffer input = Geometry(c.type, c.input);
    // No geometry type is set on the output, so the type compared below has to come from the edit
    // itself.
    GeometryBuffer output(8, VexaDimensionality_XY, true);
    // The method arrives as a member pointer, which lets AddPoint and RemovePoint share this
    // check. The inner parentheses are needed because .* binds more weakly than the call.
    EXPECT_EQ((generator.*edit)(c.click, input, output), c.ok) << c.what;
    // For a refused edit the return value is the whole contract checked; the output's contents are
    // left open.
    if (!c.ok)
        return;
    EXPECT_EQ(output.geom_type(), c.type) << c.what;
    const auto got = Contours(output);
    // Asserted because the loops below index c.output by the sizes of got, and a mismatch would
    // read past its end. A failed assertion leaves this helper only, so the caller's loop still
    // goes on to the next case.
    ASSERT_EQ(got.size(), c.output.size()) << c.what << ": " << Text(got);
    for (size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].size(), c.output[k].size()) << c.what << ": " << Text(got);
        for (size_t i = 0; i < got[k].size(); ++i) {
            EXPECT_NEAR(got[k][i].x, c.output[k][i].x, 1e-9) << c.what << ": " << Text(got);
            EXPECT_NEAR(got[k][i].y, c.output[k][i].y, 1e-9) << c.what << ": " << Text(got);
            EXPECT_EQ(got[k][i].z, 0.0) << c.what;
        }
    }
}

} // namespace

// Pins the ranking inside SnapGeom: a vertex in reach wins over an edge however near the edge is,
// among candidates of one kind the nearest wins, and the grid is tried only when no feature
// matched. The rows share one generator and one set of features, so they differ only in point,
// flags, tolerance and class.
TEST(PlaygroundSnap, SnapsToTheNearestFeatureCandidateThenToTheGrid)
{
    citytest::CityModel model(L"UTM84-32N", "playground-snap");
    // Around p = (100, 100):
    // - a triangle whose long edge passes 1 above p and whose apex lies 3
    //   above it;
    // - at (300, 300) a building whose edge passes 3 below p' = (300, 300)
    //   and, stored after it, a square with a corner 2 from p';
    // - at (500, 500) only an edge at 1 and no vertex within 5.
    AddFeatures(model, L"Buildings",
                {L"POLYGON ((80 101, 120 101, 100 103, 80 101))",
                 L"POLYGON ((290 303, 310 303, 310 320, 290 320, 290 303))",
                 L"POLYGON ((302 300, 302 290, 312 290, 312 300, 302 300))",
                 L"POLYGON ((480 501, 520 501, 520 540, 480 540, 480 501))"});
    PlaygroundGenerator generator(model.db(), nullptr, model.db()->GetCoordinateSystem());
    // The segment from (0, 0) to (1, 0) puts the grid's origin at zero and its axes along x and y,
    // so grid results are plain multiples of the spacing.
    GeometryBuffer sketch = Sketch({{0, 0, 0}, {1, 0, 0}});

    struct Case {
        const char* what;
        Vec<2, double> p;
        int flags;
        // Does two jobs: it is the reach for features and also the spacing of the grid. With 10,
        // the point (-7, 12) goes to (-10, 10). Zero or a value that is not a number switches off
        // both.
        double tolerance;
        ClassType classType;
        // The expected return value of SnapGeom.
        bool moved;
        // Repeats p where nothing snaps, because a refused snap must leave the point as it was.
        Vec<2, double> expected;
    };
    const Case cases[] = {
        {"a vertex at 3 beats an edge at 1", {100, 100}, Edges | Vertices, 5, ClassTypeBuildings, true, {100, 103}},
        {"edges only: the edge at 1", {100, 100}, Edges, 5, ClassTypeBuildings, true, {100, 101}},
        {"a later vertex at 2 beats an earlier edge at 3",
         {300, 300},
         Edges | Vertices,
         5,
         ClassTypeBuildings,
         true,
         {302, 300}},
        {"no vertex in reach: the edge", {500, 500}, Edges | Vertices, 5, ClassTypeBuildings, true, {500, 501}},
        {"vertices only, none in reach", {500, 500}, Vertices, 5, ClassTypeBuildings, false, {500, 500}},
        {"no edge, vertex or grid bit", {100, 100}, 1, 5, ClassTypeBuildings, false, {100, 100}},
        {"zero tolerance", {100, 100}, Edges | Vertices | Grid, 0, ClassTypeBuildings, false, {100, 100}},
        {"tolerance not a number",
         {100, 100},
         Edges | Vertices | Grid,
         std::nan(""),
         ClassTypeBuildings,
         false,
         {100, 100}},
        {"another class type", {100, 100}, Edges | Vertices, 5, ClassTypeRoads, false, {100, 100}},
        {"features win over the grid", {100, 100}, Edges | Vertices | Grid, 5, ClassTypeBuildings, true, {100, 103}},
        {"nothing in reach: the grid", {-7, 12}, Edges | Vertices | Grid, 10, ClassTypeBuildings, true, {-10, 10}},
        {"nothing in reach, no grid bit", {-7, 12}, Edges | Vertices, 10, ClassTypeBuildings, false, {-7, 12}},
    };
    for (const Case& c : cases) {
        // A z other than 0 makes it visible if a snap, or a refused one, overwrites the height.
        Vec<3, double> point(c.p.x, c.p.y, 7.0);
        EXPECT_EQ(generator.SnapGeom(point, &sketch, c.classType, c.flags, c.tolerance), c.moved) << c.what;
        EXPECT_NEAR(point.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(point.y, c.expected.y, 1e-9) << c.what;
        EXPECT_EQ(point.z, 7.0) << c.what << ": without a view there is no surface to take z from";
    }

    // A sketch of one point has no grid.
    GeometryBuffer onePoint = Sketch({{0, 0, 0}});
    // With the grid as the only bit set there is no feature to fall back on, so the call has to
    // report false and keep the point.
    Vec<3, double> point(-7, 12, 0);
    EXPECT_FALSE(generator.SnapGeom(point, &onePoint, ClassTypeBuildings, Grid, 10));
    EXPECT_EQ(point.x, -7.0);
}

TEST(PlaygroundSnap, PolylineCandidatesStayWithinTheirContour)
{
    // Two parts, (0, 0)-(10, 0) and (0, 10)-(10, 10): a point at (12, 5)
    // lies on no edge of either, though the jump from (10, 0) to (0, 10)
    // would pass it at about 2.1.
    const GeometryBuffer parts =
        Geometry(tezora::GeometryType_MultiLineString, {{{0, 0, 0}, {10, 0, 0}}, {{0, 10, 0}, {10, 10, 0}}});
    Snap snap;
    // On entry the distance is the reach a candidate has to beat. The end points (10, 0) and (10,
    // 10) are about 5.39 away and so within 6, but they are vertices and only edges are asked for.
    // An edge whose foot falls beyond its ends gives no candidate.
    snap.distance = 6;
    PlaygroundGenerator::SnapPolyline(snap, Vec<2, double>(12, 5), parts, Edges);
    // A kind of 0 and an index of -1 together mean that no candidate was taken.
    EXPECT_EQ(snap.kind, 0);
    EXPECT_EQ(snap.index, -1);

    // Equal distances: the earlier vertex and the earlier edge.
    const GeometryBuffer square =
        Geometry(tezora::GeometryType_Polygon, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}});
    snap = Snap();
    snap.distance = 100;
    PlaygroundGenerator::SnapPolyline(snap, Vec<2, double>(5, 5), square, Vertices);
    // All four corners are the square root of 50, about 7.07, from the centre, and the closing
    // point repeats corner 0. Index 0 therefore holds only if a later candidate has to be strictly
    // nearer to replace an earlier one.
    EXPECT_EQ(snap.index, 0);
    EXPECT_EQ(snap.kind, Vertices);
    EXPECT_NEAR(snap.distance, std::sqrt(50.0), 1e-12);
    snap = Snap();
    snap.distance = 100;
    PlaygroundGenerator::SnapPolyline(snap, Vec<2, double>(5, 5), square, Edges);
    EXPECT_EQ(snap.index, 0);
    EXPECT_EQ(snap.kind, Edges);
    // The centre is 5 from all four edges, so the tie again goes to the first one, whose foot is
    // (5, 0).
    EXPECT_EQ(snap.point, (Vec<2, double>(5, 0)));
    EXPECT_EQ(snap.distance, 5.0);
    // A foot exactly on an edge's end point belongs to the next edge.
    snap = Snap();
    // On edge 0 the foot of (13, 0) would lie past the end at (10, 0), so that edge gives nothing.
    // On edge 1 the foot is its start point, (10, 0), which counts and is 3 away. The last edge's
    // foot, (0, 0), is 13 away and would lose in any case.
    snap.distance = 100;
    PlaygroundGenerator::SnapPolyline(snap, Vec<2, double>(13, 0), square, Edges);
    EXPECT_EQ(snap.index, 1);
    EXPECT_EQ(snap.point, (Vec<2, double>(10, 0)));
}

// SnapGrid expresses the point in a frame with the sketch's first point as origin and its first
// segment as axis, rounds both coordinates to multiples of the spacing and turns the result back.
// The segment's length has no influence. In the moved row (-4, 16) minus (3, 4) is (-7, 12), which
// rounds to (-10, 10) and comes back as (-7, 14).
TEST(PlaygroundSnap, GridAlongTheSketchsFirstSegment)
{
    struct Case {
        const char* what;
        std::vector<Vec<3, double>> sketch;
        Vec<2, double> p;
        double spacing;
        bool snapped;
        Vec<2, double> expected;
    };
    // Sine and cosine of 45 degrees. In the turned row the point (9s, 11s) lies 10 along the
    // diagonal and 1 across it; the 1 rounds to 0, which leaves (10s, 10s).
    const double s = std::sqrt(0.5);
    // Halves go up towards plus infinity and not away from zero: with spacing 10, the 5 becomes 10
    // but the -5 becomes 0.
    const Case cases[] = {
        {"along x from the origin", {{0, 0, 0}, {1, 0, 0}}, {-7, 12}, 10, true, {-10, 10}},
        {"halves go up", {{0, 0, 0}, {1, 0, 0}}, {5, -5}, 10, true, {10, 0}},
        {"moved origin", {{3, 4, 0}, {9, 4, 0}}, {-4, 16}, 10, true, {-7, 14}},
        {"turned by 45 degrees", {{0, 0, 0}, {1, 1, 0}}, {9 * s, 11 * s}, 10, true, {10 * s, 10 * s}},
        {"one point: no grid", {{0, 0, 0}}, {-7, 12}, 10, false, {0, 0}},
        {"spacing 0: no grid", {{0, 0, 0}, {1, 0, 0}}, {-7, 12}, 0, false, {0, 0}},
    };
    for (const Case& c : cases) {
        const GeometryBuffer sketch = Geometry(tezora::GeometryType_LineString, {c.sketch});
        Snap snap;
        // A marker that has to survive, since the grid has no vertex or edge to number and must
        // leave the index alone.
        snap.index = 17;
        snap.distance = 0.5; // the grid does not compare with earlier snaps
        PlaygroundGenerator::SnapGrid(snap, c.p, sketch, c.spacing);
        EXPECT_EQ(snap.kind, c.snapped ? Grid : 0) << c.what;
        EXPECT_EQ(snap.index, 17) << c.what;
        // Without a grid the point and distance carry no result, so only kind and index are
        // checked.
        if (!c.snapped)
            continue;
        EXPECT_NEAR(snap.point.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(snap.point.y, c.expected.y, 1e-9) << c.what;
        // The new distance replaces the 0.5 even when it is larger: in the first row it is the
        // hypotenuse of 3 and 2, about 3.61.
        EXPECT_NEAR(snap.distance, std::hypot(c.p.x - c.expected.x, c.p.y - c.expected.y), 1e-9) << c.what;
    }
}

TEST(PlaygroundSnap, FeaturesAreFoundInTheDatabaseSystemAndSnappedInTheLayers)
{
    // A geographic model whose layers are in UTM: the tolerance box goes
    // into degrees for the query, the features come back in metres.
    citytest::CityModel model(L"LL84", "playground-snap-ll");
    const auto ll = SRSCoordSys::Create(L"LL84");
    const auto utm = SRSCoordSys::Create(L"UTM84-32N");
    const auto toUtm = SRSTransform::Create(ll, utm);
    ASSERT_TRUE(toUtm);
    Vec<2, double> corner(9.0, 48.0);
    // Transform writes in place: from here on corner is in UTM metres, while the building below is
    // stored in degrees.
    ASSERT_TRUE(toUtm->Transform(corner));
    AddFeatures(model, L"Buildings", {L"POLYGON ((9 48, 9.001 48, 9.001 48.001, 9 48.001, 9 48))"});
    // The layer is stored before the generator is created. Its system, not the database's, is the
    // one the points given to SnapGeom are in.
    AddLayer(model,
             BBox<2, double>(Vec<2, double>(corner.x - 1000, corner.y - 1000),
                             Vec<2, double>(corner.x + 1000, corner.y + 1000)),
             Vec<3, double>(corner.x, corner.y, 0), L"UTM84-32N");
    PlaygroundGenerator generator(model.db(), nullptr, model.db()->GetCoordinateSystem());
    // Layer and database use different systems, so a transform from the one to the other has to
    // exist; the query box passes through it.
    EXPECT_TRUE(generator.PreviewContext().target2db());
    // Measured in the layer's unit, the metre, although the database counts in degrees.
    EXPECT_EQ(generator.MetresPerUnit(), 1.0);

    Vec<3, double> point(corner.x + 2, corner.y - 3, 0);
    // The sketch may be null here because the grid bit is not set. The point is about 3.61 m from
    // the corner, inside the reach of 5. If that 5 were applied to degrees, the query would cover
    // a far larger area.
    EXPECT_TRUE(generator.SnapGeom(point, nullptr, ClassTypeBuildings, Vertices, 5));
    // Looser than the 1e-9 used elsewhere, because the stored corner has been through a coordinate
    // transform.
    EXPECT_NEAR(point.x, corner.x, 1e-6);
    EXPECT_NEAR(point.y, corner.y, 1e-6);
    // About 28.3 m from the corner, beyond the reach for both vertices and edges.
    Vec<3, double> far(corner.x - 20, corner.y - 20, 0);
    EXPECT_FALSE(generator.SnapGeom(far, nullptr, ClassTypeBuildings, Vertices | Edges, 5));
}

TEST(PlaygroundGeneratorModel, FirstLayerGivesExtentOriginAndTargetSystem)
{
    citytest::CityModel bare(L"UTM84-32N", "playground-bare");
    // A database without layers still gives a usable generator: the extent is empty, the origin is
    // zero and there is no target system or transform, but the context already holds its one
    // markup with a geometry, the database and the files path.
    PlaygroundGenerator without(bare.db(), nullptr, bare.db()->GetCoordinateSystem());
    EXPECT_TRUE(without.Extent().isEmpty());
    EXPECT_EQ(without.Origin(), (Vec<3, double>(0, 0, 0)));
    EXPECT_FALSE(without.PreviewContext().settings().targetSrs());
    EXPECT_FALSE(without.PreviewContext().target2db());
    // Asserted because calling front() on an empty vector on the next line would be undefined.
    ASSERT_EQ(without.PreviewContext().markups().size(), 1u);
    EXPECT_TRUE(without.PreviewContext().markups().front().geometry);
    EXPECT_EQ(without.PreviewContext().featureDb(), bare.db());
    EXPECT_EQ(without.PreviewContext().cityPath(), bare.db()->FilesPath());
    EXPECT_EQ(without.GetDb(), bare.db());

    citytest::CityModel layered(L"LL84", "playground-layered");
    const BBox<2, double> region(Vec<2, double>(500000, 5300000), Vec<2, double>(500256, 5300256));
    AddLayer(layered, region, Vec<3, double>(500000, 5300000, 12), L"UTM84-32N");
    // Differs from the first layer in region, origin and system, so a generator that merged the
    // layers or took the last one would fail the checks below.
    AddLayer(layered, BBox<2, double>(Vec<2, double>(0, 0), Vec<2, double>(1, 1)), Vec<3, double>(1, 2, 3),
             L"UTM84-33N");
    PlaygroundGenerator with(layered.db(), nullptr, layered.db()->GetCoordinateSystem());
    EXPECT_EQ(with.Extent(), region) << "the first layer's";
    EXPECT_EQ(with.Origin(), (Vec<3, double>(500000, 5300000, 12)));
    // The next line dereferences the system, so a null one has to stop the test here.
    ASSERT_TRUE(with.PreviewContext().settings().targetSrs());
    // The layer keeps its system as WKT text, so what comes back is compared by meaning with
    // IsSameAs and not by pointer.
    EXPECT_TRUE(with.PreviewContext().settings().targetSrs()->IsSameAs(SRSCoordSys::Create(L"UTM84-32N").get()));
    EXPECT_EQ(with.PreviewContext().region(), region);
    EXPECT_EQ(with.PreviewContext().groundRegion(), region);
}

// AddPoint drops a perpendicular from the click to the edges, takes the nearest foot and inserts
// it between that edge's two ends; the click itself is not stored. It refuses when no foot lies
// within an edge, as for (12, 1) beside a line that ends at (10, 0), even though the end point is
// only about 2.24 away.
TEST(PlaygroundEdit, AddPointInsertsTheFootOnTheNearestEdge)
{
    using Case = EditCase;
    const int Line = tezora::GeometryType_LineString, Polygon = tezora::GeometryType_Polygon;
    // Worked distances: the click (9, 6) is 6 from the first edge and 1 from the second, so (10,
    // 6) goes into the second. For the closed triangle, (3, -2) is 2 from the bottom edge and
    // about 3.54 from the diagonal. In the row with a hole, (5, 3.9) is 0.1 from the hole's lower
    // edge but 3.9 from the outer ring, so only the hole grows.
    const Case cases[] = {
        {"beside the middle of a line",
         L"UTM84-32N",
         Line,
         {{{0, 0, 0}, {10, 0, 0}}},
         {5, 1, 0},
         true,
         {{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}}},
        {"beyond the line's end", L"UTM84-32N", Line, {{{0, 0, 0}, {10, 0, 0}}}, {12, 1, 0}, false, {}},
        {"the nearer of two edges",
         L"UTM84-32N",
         Line,
         {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
         {9, 6, 0},
         true,
         {{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {10, 10, 0}}}},
        {"a point geometry", L"UTM84-32N", tezora::GeometryType_Point, {{{0, 0, 0}}}, {0, 0, 0}, false, {}},
        {"a polygon stays closed",
         L"UTM84-32N",
         Polygon,
         {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}},
         {3, -2, 0},
         true,
         {{{0, 0, 0}, {3, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}}},
        {"a hole gets the vertex and stays a ring of its own",
         L"UTM84-32N",
         Polygon,
         {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 4, 0}}},
         {5, 3.9, 0},
         true,
         {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}},
          {{4, 4, 0}, {5, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 4, 0}}}},
        {"geographic: a line of 0.001 degrees",
         L"LL84",
         Line,
         {{{9, 48, 0}, {9.001, 48, 0}}},
         {9.0005, 48.00001, 0},
         true,
         {{{9, 48, 0}, {9.0005, 48, 0}, {9.001, 48, 0}}}},
    };
    for (const Case& c : cases)
        CheckEdit(c, &PlaygroundGenerator::AddPoint);
}

// RemovePoint looks for the nearest vertex over all contours and drops it if it is less than 5 m
// away and its contour can spare it. A ring needs three corners left and a line two points, so
// triangles and two-point lines are refused however near the click is.
TEST(PlaygroundEdit, RemovePointTakesTheNearestVertexWithinFiveMetres)
{
    using V = Vec<3, double>;
    using Case = EditCase;
    const int Line = tezora::GeometryType_LineString, Polygon = tezora::GeometryType_Polygon;
    // Five points but four corners. The first corner is stored twice, so removing it means
    // dropping both copies and closing the ring again with the second corner.
    const std::vector<std::vector<V>> square = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}};
    // 0.001 degrees of latitude are about 111 m.
    const std::vector<std::vector<V>> squareLL = {
        {{9, 48, 0}, {9.001, 48, 0}, {9.001, 48.001, 0}, {9, 48.001, 0}, {9, 48, 0}}};
    // The limit is exclusive: (13, 14) is 3 and 4 off the corner (10, 10), exactly 5, and is
    // refused, while (13, 13.9) at about 4.92 is accepted. The last row guards the unit: compared
    // raw, 0.0001 degrees would be far below 5 and the corner would go.
    const Case cases[] = {
        {"near the first corner: a closed triangle of the others",
         L"UTM84-32N",
         Polygon,
         square,
         {1, 1, 0},
         true,
         {{{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}}}},
        {"a corner 4.92 m away",
         L"UTM84-32N",
         Polygon,
         square,
         {13, 13.9, 0},
         true,
         {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}}}},
        {"the nearest corner exactly 5 m away", L"UTM84-32N", Polygon, square, {13, 14, 0}, false, {}},
        {"a triangle keeps its corners",
         L"UTM84-32N",
         Polygon,
         {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}},
         {1, 0, 0},
         false,
         {}},
        {"the middle of a line",
         L"UTM84-32N",
         Line,
         {{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}},
         {10, 2, 0},
         true,
         {{{0, 0, 0}, {20, 0, 0}}}},
        {"a line of two points", L"UTM84-32N", Line, {{{0, 0, 0}, {10, 0, 0}}}, {0, 0, 0}, false, {}},
        {"a point geometry's only point",
         L"UTM84-32N",
         tezora::GeometryType_Point,
         {{{0, 0, 0}}},
         {0, 0, 0},
         false,
         {}},
        {"a hole's corner: outer ring untouched",
         L"UTM84-32N",
         Polygon,
         {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}},
          {{5, 5, 0}, {15, 5, 0}, {15, 15, 0}, {5, 15, 0}, {5, 5, 0}}},
         {15, 14, 0},
         true,
         {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}}, {{5, 5, 0}, {15, 5, 0}, {5, 15, 0}, {5, 5, 0}}}},
        {"geographic: a corner about 4.7 m away",
         L"LL84",
         Polygon,
         squareLL,
         {9.00003, 48.00003, 0},
         true,
         {{{9.001, 48, 0}, {9.001, 48.001, 0}, {9, 48.001, 0}, {9.001, 48, 0}}}},
        {"geographic: the nearest corner about 11 m away (0.0001 units)",
         L"LL84",
         Polygon,
         squareLL,
         {9.0001, 48, 0},
         false,
         {}},
    };
    for (const Case& c : cases)
        CheckEdit(c, &PlaygroundGenerator::RemovePoint);
}

// Two barriers are checked apart. IsSafeName judges the text of a name alone, and resolve also
// requires a regular file that really lies in the assets folder.
TEST(PlaygroundAssets, OnlyPlainNamesInsideTheAssetsFolderReachFiles)
{
    plenviatest::ScratchFolder folder("playground-assets");
    namespace fs = std::filesystem;
    // Creates resources and resources/assets on the way. This has to come first, because an
    // ofstream does not create folders.
    fs::create_directories(folder.file("resources/assets/trees"));
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // lookup.
    std::ofstream(folder.file("resources/assets/tree.sff")) << "x";
    std::ofstream(folder.file("resources/assets/trees/oak.sff")) << "x";
    // This file and outside.sff exist on purpose: a refused path to them cannot be explained by a
    // missing file.
    std::ofstream(folder.file("resources/secret.sff")) << "x";
    std::ofstream(folder.file("outside.sff")) << "x";
    // The link has a plain name and sits in the right folder, so only a check of where it leads
    // can reject it.
    fs::create_symlink(folder.file("outside.sff"), folder.file("resources/assets/link.sff"));
    // The constructor takes the resources folder and adds the assets part itself, as the next
    // check shows.
    const AssetFolder assets(A2W_SLOW(folder.file("resources")));
    EXPECT_EQ(assets.path(), A2W_SLOW(folder.file("resources/assets")));

    struct Case {
        const wchar_t* name;
        bool safe;
        bool found;
        // Read only for rows that are found, so the other rows leave it out.
        const char* file = "";
    };
    // Both kinds of slash are refused on every platform, as are the dot names, a drive colon,
    // control characters and an empty name. A subfolder is refused even for trees/oak.sff, which
    // exists inside the assets folder. Case counts: Tree.SFF passes the name check but does not
    // match tree.sff.
    const Case cases[] = {
        {L"tree.sff", true, true, "tree.sff"},
        {L"Tree.SFF", true, false},
        {L"missing.sff", true, false},
        {L"link.sff", true, false}, // leads out of the folder
        {L"trees", true, false},    // a folder
        {L"trees/oak.sff", false, false},
        {L"trees\\oak.sff", false, false},
        {L"../secret.sff", false, false},
        {L"..\\secret.sff", false, false},
        {L"..", false, false},
        {L".", false, false},
        {L"/etc/passwd", false, false},
        {L"\\\\server\\share\\x.sff", false, false},
        {L"C:x.sff", false, false},
        {L"", false, false},
        {L"tr\nee.sff", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetFolder::IsSafeName(c.name), c.safe) << W2A_SLOW(c.name);
        // Called for the refused names as well, because resolve has to apply the name check itself
        // and not rely on its caller.
        const std::wstring path = assets.resolve(c.name);
        EXPECT_EQ(path, c.found ? A2W_SLOW(folder.file(std::string("resources/assets/") + c.file)) : L"")
            << W2A_SLOW(c.name);
    }
}
