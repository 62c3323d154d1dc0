/*
 * Checks GeometryBuffer on small shapes whose results can be worked out by hand, from construction
 * and bounds through curves, text and clipping to smoothing, offsetting, simplifying and height
 * grading. Most operations read one buffer and fill another passed in as output, so the tests look
 * at the return value, the point count and some coordinates of that output. Polyline builds most
 * of the open inputs, and the box constructor builds the closed ones. Much of the checking
 * concerns degenerate input: repeated points, zero lengths, NaN in unused z storage and tolerances
 * that must be refused. Exact comparison is used where a coordinate is copied, and a small margin
 * where it is computed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GeometryBuffer.h"
#include "RS_BufferOutputStream.h"
#include "TzException.h"
#include "TzGeometry.h"

using namespace zyl;
using tezora::LineBuffer;

namespace {

// Makes a single contour from the points. The third constructor argument is the opposite of is3D
// in both cases.
GeometryBuffer Polyline(std::initializer_list<Vec3d> pts, bool is3D = true)
{
    GeometryBuffer g(8, is3D ? VexaDimensionality_Z : VexaDimensionality_XY, !is3D);
    g.SetGeometryType(VexaGeometryType_LineString);
    bool first = true;
    for (const Vec3d& p : pts) {
        // The flag is true for the first point alone; setting it again would start another
        // contour.
        g.AddPoint(first, p);
        first = false;
    }
    return g;
}

// Compares exactly, without a margin, and looks at z only when the buffers are 3D. The ASSERT
// lines return from this helper on a mismatch in counts, which keeps the loops from indexing past
// the shorter buffer, but the calling test goes on.
void ExpectSameBuffer(const LineBuffer& a, const LineBuffer& b)
{
    ASSERT_EQ(a.point_count(), b.point_count());
    ASSERT_EQ(a.cntr_count(), b.cntr_count());
    ASSERT_EQ(a.geom_count(), b.geom_count());
    EXPECT_EQ(a.geom_type(), b.geom_type());
    EXPECT_EQ(a.hasZ(), b.hasZ());
    for (int c = 0; c < a.cntr_count(); ++c)
        EXPECT_EQ(a.cntr_size(c), b.cntr_size(c));
    for (int i = 0; i < a.point_count(); ++i) {
        EXPECT_EQ(a.x_coord(i), b.x_coord(i));
        EXPECT_EQ(a.y_coord(i), b.y_coord(i));
        if (a.hasZ()) {
            EXPECT_EQ(a.z_coord(i), b.z_coord(i));
        }
    }
}

// Catches NaN and infinity, the usual trace of a division by a zero length. It reads z even for 2D
// buffers.
bool AllFinite(const LineBuffer& lb)
{
    for (int i = 0; i < lb.point_count(); ++i)
        if (!std::isfinite(lb.x_coord(i)) || !std::isfinite(lb.y_coord(i)) || !std::isfinite(lb.z_coord(i)))
            return false;
    return true;
}

} // namespace

TEST(GeometryBuffer, BoxBecomesAClosed2DRectangle)
{
    // Starts at the minimum corner and runs counter-clockwise. The first corner is repeated to
    // close the ring, so four corners give five points.
    GeometryBuffer g(BBox2d(Vec2d(0, 0), Vec2d(2, 1)));
    ASSERT_EQ(g.point_count(), 5);
    std::vector<Vec3d> expected = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.GetPoint(i), expected[i]);
    EXPECT_TRUE(g.contour_closed(0));
    EXPECT_EQ(g.geom_type(), VexaGeometryType_Polygon);
    EXPECT_FALSE(g.Is3D());
    // A default buffer is 3D while one made from a box is 2D, which matters wherever a default
    // buffer is used as output.
    EXPECT_TRUE(GeometryBuffer().Is3D());
    GeometryBuffer tri(Vec3d(0, 0, 1), Vec3d(1, 0, 2), Vec3d(0, 1, 3));
    EXPECT_TRUE(tri.Is3D());
    // The triangle is closed in the same way: three corners and the first one again.
    EXPECT_EQ(tri.point_count(), 4);
}

TEST(GeometryBuffer, BoundsAreEmptyUntilRecomputed)
{
    GeometryBuffer g = Polyline({{1, 2, 3}, {4, -1, 7}});
    BBox2d empty = g.GetBBox2d();
    // An empty box has its minimum at +infinity and its maximum at -infinity, so the first point
    // added to it sets both. Adding points does not update the bounds; RecomputeBBox has to be
    // called.
    EXPECT_EQ(empty.min.x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(empty.max.y, -std::numeric_limits<double>::infinity());
    g.RecomputeBBox();
    EXPECT_EQ(g.GetBBox2d(), BBox2d(Vec2d(1, -1), Vec2d(4, 2)));
    EXPECT_EQ(g.GetBBox3d(), BBox3d(Vec3d(1, -1, 3), Vec3d(4, 2, 7)));
}

TEST(GeometryBuffer, TranslateMovesZOnlyWhen3D)
{
    GeometryBuffer flat = Polyline({{0, 0, 5}, {1, 1, 5}}, false);
    flat.set_point(0, 0, 0, 5); // a 2D buffer may still carry old z values
    flat.Translate(Vec3d(1, 2, 3));
    // The stored z stays 5 although the shift asks for 3 more, because the buffer is 2D.
    EXPECT_EQ(flat.GetPoint(0), Vec3d(1, 2, 5));
    // Translate leaves valid bounds behind: RecomputeBBox was not called here, yet the box matches
    // the moved points.
    EXPECT_EQ(flat.GetBBox2d(), BBox2d(Vec2d(1, 2), Vec2d(2, 3)));
    GeometryBuffer solid = Polyline({{0, 0, 5}, {1, 1, 6}});
    solid.Translate(Vec3d(1, 2, 3));
    EXPECT_EQ(solid.GetPoint(1), Vec3d(2, 3, 9));
    EXPECT_EQ(solid.GetBBox3d().max.z, 9);
}

TEST(GeometryBuffer, To3DAndTo2D)
{
    GeometryBuffer g = Polyline({{0, 0, 1}, {1, 1, 2}}, false);
    // To3D overwrites what z storage held, here 1 and 2, with the given height, but the box needs
    // its own update afterwards.
    g.To3D(5);
    EXPECT_TRUE(g.Is3D());
    EXPECT_EQ(g.z_coord(0), 5);
    EXPECT_EQ(g.z_coord(1), 5);
    g.RecomputeBBox();
    EXPECT_EQ(g.GetBBox3d().min.z, 5);
    EXPECT_EQ(g.GetBBox3d().max.z, 5);
    // To2D changes how the buffer is read, not its points: z_coord still gives 5, while the z
    // range of the box becomes 0.
    g.To2D();
    EXPECT_FALSE(g.Is3D());
    EXPECT_EQ(g.z_coord(1), 5);
    EXPECT_EQ(g.GetBBox3d().min.z, 0);
    EXPECT_EQ(g.GetBBox3d().max.z, 0);
}

TEST(GeometryBuffer, CurveFlatteningCounts)
{
    struct Case {
        bool cubic;
        double tolerance;
        int expectedPoints; // -1: between 2 and 100, exclusive
    };
    // A tolerance of zero or less selects a fixed 100 steps, and a huge one reduces the curve to
    // its end point. A tolerance of 1 must fall between the two, which shows that the step count
    // follows the size of the curve.
    std::vector<Case> cases = {{false, 0, 100}, {false, -1, 100}, {false, 1e9, 1}, {true, 0, 100},
                               {true, 1e9, 1},  {false, 1, -1},   {true, 1, -1}};
    for (const Case& c : cases) {
        GeometryBuffer g;
        g.MoveTo(Vec2d(0, 0));
        if (c.cubic)
            g.CubicTo(0, 10, 10, 10, 10, 0, c.tolerance);
        else
            g.QuadTo(5, 10, 10, 0, c.tolerance);
        // The point placed by MoveTo is not part of the curve's output, hence the 1 taken off.
        int added = g.point_count() - 1;
        if (c.expectedPoints >= 0)
            EXPECT_EQ(added, c.expectedPoints) << c.cubic << " " << c.tolerance;
        else {
            EXPECT_GT(added, 1);
            EXPECT_LT(added, 100);
        }
        // The end point is compared exactly for every tolerance, so the next segment starts where
        // the curve was told to end.
        EXPECT_EQ(g.GetPoint(g.point_count() - 1), Vec3d(10, 0, 0));
    }
    // With tolerance 0 the points lie on the exact curves.
    GeometryBuffer q;
    q.MoveTo(Vec2d(0, 0));
    q.QuadTo(5, 10, 10, 0, 0);
    // Index 0 is the MoveTo point, so point k lies at t = k / 100. The start is the origin, so its
    // term drops out of the formulas. At k = 50, x = 2.5 + 2.5 = 5 and y = 5.
    for (int k = 1; k < 100; ++k) {
        double t = k * 0.01;
        EXPECT_NEAR(q.x_coord(k), 2 * t * (1 - t) * 5 + t * t * 10, 1e-9);
        EXPECT_NEAR(q.y_coord(k), 2 * t * (1 - t) * 10, 1e-9);
    }
    GeometryBuffer cb;
    cb.MoveTo(Vec2d(0, 0));
    cb.CubicTo(0, 10, 10, 10, 10, 0, 0);
    // The first control point has x = 0 and the end has y = 0, so those terms are left out. At t =
    // 0.5, x = 3.75 + 1.25 = 5 and y = 3.75 + 3.75 = 7.5.
    for (int k = 1; k < 100; ++k) {
        double t = k * 0.01, u = 1 - t;
        EXPECT_NEAR(cb.x_coord(k), 3 * u * t * t * 10 + t * t * t * 10, 1e-9);
        EXPECT_NEAR(cb.y_coord(k), 3 * u * u * t * 10 + 3 * u * t * t * 10, 1e-9);
    }
    GeometryBuffer q3;
    q3.MoveTo(Vec3d(0, 0, 0));
    q3.QuadTo3D(5, 10, 10, 10, 0, 20, 0);
    // Height is interpolated like x and y: halfway along, 5 from the control point and 5 from the
    // end make 10.
    EXPECT_NEAR(q3.z_coord(50), 2 * 0.5 * 0.5 * 10 + 0.25 * 20, 1e-9);
}

TEST(GeometryBuffer, CopyLineBufferIs2DAndKeepsStructure)
{
    GeometryBuffer src(8, VexaDimensionality_Z, false);
    src.SetGeometryType(VexaGeometryType_MultiLineString);
    // Each NewGeometry comes before its MoveTo, so the two lines become separate geometries that
    // can be picked by index below.
    src.NewGeometry();
    src.MoveTo(Vec3d(0, 0, 4));
    src.LineTo(Vec3d(1, 0, 4));
    src.NewGeometry();
    src.MoveTo(Vec3d(5, 5, 4));
    src.LineTo(Vec3d(6, 5, 4));
    src.LineTo(Vec3d(6, 6, 4));
    GeometryBuffer all;
    // Without an index all geometries are copied. The source height of 4 must not come through, as
    // the copy is flat.
    GeometryBuffer::CopyLineBuffer(all, src);
    EXPECT_EQ(all.cntr_count(), 2);
    EXPECT_EQ(all.geom_type(), VexaGeometryType_MultiLineString);
    for (int i = 0; i < all.point_count(); ++i)
        EXPECT_EQ(all.z_coord(i), 0);
    GeometryBuffer second;
    GeometryBuffer::CopyLineBuffer(second, src, 1);
    ASSERT_EQ(second.point_count(), 3);
    EXPECT_EQ(second.GetPoint(0), Vec3d(5, 5, 0));
    GeometryBuffer none;
    // The source has geometries 0 and 1, so index 2 is out of range: the output stays empty with
    // type 0, and nothing is thrown.
    GeometryBuffer::CopyLineBuffer(none, src, 2);
    EXPECT_EQ(none.point_count(), 0);
    EXPECT_EQ(none.geom_type(), 0);
}

TEST(GeometryBuffer, WktRoundTrip)
{
    // The cases cover a flat polygon, a 3D line mixing very small and large numbers, a collection
    // of polygons with two rings each, and a single point.
    std::vector<GeometryBuffer> cases;
    cases.push_back(GeometryBuffer(BBox2d(Vec2d(0.5, 1), Vec2d(2, 3.25))));
    cases.push_back(Polyline({{0, 0, 1}, {1.5, 2, 3}, {-4, 1e-7, 12345.678}}));
    GeometryBuffer multi(8, VexaDimensionality_Z, false);
    multi.SetGeometryType(VexaGeometryType_MultiPolygon);
    for (int g = 0; g < 2; ++g) {
        multi.NewGeometry();
        // The shift by g * 10 keeps the two polygons apart, each being 4 wide.
        multi.MoveTo(Vec3d(g * 10, 0, 1));
        multi.LineTo(Vec3d(g * 10 + 4, 0, 1));
        multi.LineTo(Vec3d(g * 10 + 4, 4, 2));
        multi.Close();
        multi.MoveTo(Vec3d(g * 10 + 1, 1, 1));
        multi.LineTo(Vec3d(g * 10 + 2, 1, 1));
        multi.LineTo(Vec3d(g * 10 + 2, 2, 1));
        multi.Close();
    }
    cases.push_back(multi);
    GeometryBuffer pt(8, VexaDimensionality_XY, true);
    pt.SetGeometryType(VexaGeometryType_Point);
    pt.MoveTo(Vec2d(0.1, 0.2));
    cases.push_back(pt);
    for (const GeometryBuffer& g : cases) {
        std::wstring text = g.ToWKT();
        // rfind with start position 0 can match at the very beginning only, so this is a test for
        // the prefix.
        EXPECT_EQ(text.rfind(L"GeomFromText('", 0), 0u) << text;
        std::shared_ptr<GeometryBuffer> back = GeometryBuffer::FromWKT(text);
        ASSERT_TRUE(back) << text;
        // The comparison is exact, so the text has to carry enough digits to give back the same
        // double for values such as 0.1 and 1e-7.
        ExpectSameBuffer(*back, g);
    }
    // Bad text gives a null pointer, so callers must test the result. The three inputs are no
    // geometry at all, geometry text without the GeomFromText wrapper, and a wrapper around broken
    // text.
    EXPECT_FALSE(GeometryBuffer::FromWKT(L"42"));
    EXPECT_FALSE(GeometryBuffer::FromWKT(L"'POINT (1 2)'"));
    EXPECT_FALSE(GeometryBuffer::FromWKT(L"GeomFromText('POINT (1'"));
    auto literal = GeometryBuffer::FromWKT(L"GeomFromText('LINESTRING (0 0, 3 4)')");
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->PolylineLength(0), 5);
}

TEST(GeometryBuffer, OrientPolygons)
{
    GeometryBuffer g(8, VexaDimensionality_XY, true);
    g.SetGeometryType(VexaGeometryType_Polygon);
    g.MoveTo(Vec2d(0, 0)); // clockwise outer ring
    g.LineTo(Vec2d(0, 10));
    g.LineTo(Vec2d(10, 10));
    g.LineTo(Vec2d(10, 0));
    g.Close();
    g.MoveTo(Vec2d(2, 2)); // counter-clockwise hole
    g.LineTo(Vec2d(4, 2));
    g.LineTo(Vec2d(4, 4));
    g.Close();
    // Taken before the rings are turned, so it still has both in the wrong direction for the last
    // check.
    GeometryBuffer copy = g;
    // True makes the outer ring counter-clockwise, which has positive area, and the hole
    // clockwise; false gives the reverse. Both rings start the wrong way round, so this call has
    // to turn each of them.
    g.OrientPolygons(true);
    EXPECT_GT(g.PolygonSignedArea(0), 0);
    EXPECT_LT(g.PolygonSignedArea(1), 0);
    g.OrientPolygons(false);
    EXPECT_LT(g.PolygonSignedArea(0), 0);
    EXPECT_GT(g.PolygonSignedArea(1), 0);
    // The same points under a line type must stay as they are, since the type decides whether
    // contours count as rings.
    copy.SetGeometryType(VexaGeometryType_LineString);
    GeometryBuffer before = copy;
    copy.OrientPolygons(true);
    ExpectSameBuffer(copy, before);
}

TEST(GeometryBuffer, ClipPolylineCases)
{
    BBox2d box(Vec2d(0, 0), Vec2d(10, 10));
    // Crosses, leaves, re-enters: two parts.
    GeometryBuffer g = Polyline({{-5, 5, 0}, {15, 5, 10}, {15, 8, 0}, {5, 8, 0}});
    GeometryBuffer out;
    ASSERT_TRUE(g.ClipPolyline(out, box));
    ASSERT_EQ(out.cntr_count(), 2);
    EXPECT_EQ(out.geom_type(), VexaGeometryType_MultiLineString);
    EXPECT_NEAR(out.x_coord(0), 0, 1e-9);
    // The first segment runs from x = -5 to 15 while z goes from 0 to 10. It enters the box at x =
    // 0, a quarter of the way along, so z is 2.5 there.
    EXPECT_NEAR(out.z_coord(0), 2.5, 1e-9);
    EXPECT_NEAR(out.x_coord(1), 10, 1e-9);
    // The line leaves at x = 10 on y = 5, runs outside along x = 15 and comes back at x = 10 on y
    // = 8. Points 0 and 1 form the first part, 2 and 3 the second.
    EXPECT_NEAR(out.x_coord(2), 10, 1e-9);
    EXPECT_EQ(out.GetPoint(3), Vec3d(5, 8, 0));
    // Wholly inside: unchanged, one part.
    GeometryBuffer inside = Polyline({{1, 1, 0}, {2, 3, 0}, {4, 4, 0}});
    GeometryBuffer in;
    ASSERT_TRUE(inside.ClipPolyline(in, box));
    EXPECT_EQ(in.geom_type(), VexaGeometryType_LineString);
    EXPECT_EQ(in.point_count(), 3);
    EXPECT_EQ(in.GetPoint(2), Vec3d(4, 4, 0));
    // Wholly outside.
    GeometryBuffer outside = Polyline({{11, 1, 0}, {12, 3, 0}});
    GeometryBuffer none;
    EXPECT_FALSE(outside.ClipPolyline(none, box));
    EXPECT_EQ(none.point_count(), 0);
    // The type is set even when nothing is left, so the false result or the point count is what
    // tells an empty clip.
    EXPECT_EQ(none.geom_type(), VexaGeometryType_LineString);
    // Vertical: clipped in y only.
    GeometryBuffer vertical = Polyline({{5, -5, 0}, {5, 20, 0}});
    GeometryBuffer v;
    ASSERT_TRUE(vertical.ClipPolyline(v, box));
    EXPECT_EQ(v.x_coord(0), 5);
    EXPECT_NEAR(v.y_coord(0), 0, 1e-9);
    EXPECT_NEAR(v.y_coord(1), 10, 1e-9);
}

TEST(GeometryBuffer, ClipPolySharesUncutAndCopiesCut)
{
    auto g = std::make_shared<GeometryBuffer>(BBox2d(Vec2d(0, 0), Vec2d(10, 10)));
    // This compares the pointers: a polygon wholly inside the box comes back as the same shared
    // object, so changing the result would change the input too.
    EXPECT_EQ(GeometryBuffer::ClipPoly(g, BBox2d(Vec2d(-1, -1), Vec2d(11, 11))), g);
    // Nothing in common gives a null pointer, not an empty buffer.
    EXPECT_FALSE(GeometryBuffer::ClipPoly(g, BBox2d(Vec2d(20, 20), Vec2d(30, 30))));
    auto cut = GeometryBuffer::ClipPoly(g, BBox2d(Vec2d(5, 5), Vec2d(15, 15)));
    ASSERT_TRUE(cut);
    ASSERT_NE(cut, g);
    // The overlap runs from 5 to 10 both ways, so its area is 25. fabs leaves the direction of the
    // cut ring open.
    EXPECT_DOUBLE_EQ(std::fabs(cut->PolygonSignedArea(0)), 25);
    EXPECT_EQ(cut->geom_type(), VexaGeometryType_Polygon);
}

TEST(GeometryBuffer, SmoothPolygonRoundsEveryCorner)
{
    GeometryBuffer square(BBox2d(Vec2d(0, 0), Vec2d(4, 4)));
    GeometryBuffer out;
    // A share of 0.25 on a side of 4 cuts 1 off each end, so the ring starts at (1, 0) instead of
    // the corner. Tolerance 0 gives 100 points for each corner curve.
    GeometryBuffer::SmoothPolygon(out, square, 0.25, 0);
    ASSERT_GT(out.point_count(), 4);
    EXPECT_EQ(out.GetPoint(0), Vec3d(1, 0, 0));
    EXPECT_EQ(out.GetPoint(out.point_count() - 1), Vec3d(1, 0, 0));
    // 1 + 4 * (line + 100 curve points)
    EXPECT_EQ(out.point_count(), 1 + 4 * 101);
    for (int i = 0; i < out.point_count(); ++i) {
        // No corner survives.
        EXPECT_FALSE((out.x_coord(i) == 0 || out.x_coord(i) == 4) && (out.y_coord(i) == 0 || out.y_coord(i) == 4));
    }
    // A one-point contour is skipped; the next contour reads its own points.
    GeometryBuffer two;
    two.MoveTo(Vec3d(100, 100, 0));
    // A second MoveTo starts a new contour and leaves the first with one point. Skipping that
    // contour must still step over its point, or the next would start at (100, 100).
    two.MoveTo(Vec3d(0, 0, 0));
    two.LineTo(Vec3d(4, 0, 0));
    two.LineTo(Vec3d(4, 4, 0));
    GeometryBuffer o2;
    GeometryBuffer::SmoothPolygon(o2, two, 0.25, 1e9);
    ASSERT_EQ(o2.cntr_count(), 1);
    // An open contour keeps its two ends; only the inner corner is rounded. In the closed square
    // above the start moved as well.
    EXPECT_EQ(o2.GetPoint(0), Vec3d(0, 0, 0));
    EXPECT_EQ(o2.GetPoint(o2.point_count() - 1), Vec3d(4, 4, 0));
}

TEST(GeometryBuffer, OffsetPolygonShiftsRightAndStaysFiniteOverRepeatedPoints)
{
    GeometryBuffer square(BBox2d(Vec2d(0, 0), Vec2d(10, 10))); // counter-clockwise
    GeometryBuffer out;
    GeometryBuffer::OffsetPolygon(out, square, 2);
    ASSERT_EQ(out.point_count(), 5);
    // Right of travel on a counter-clockwise ring is outward; corners move
    // along the bisector by half the width.
    double d = 1.0 / std::sqrt(2.0);
    // Width 2 gives a shift of 1 along the diagonal, which is d, about 0.707, on each axis.
    EXPECT_NEAR(out.x_coord(0), -d, 1e-12);
    EXPECT_NEAR(out.y_coord(0), -d, 1e-12);
    EXPECT_NEAR(out.x_coord(2), 10 + d, 1e-12);
    GeometryBuffer repeated(8, VexaDimensionality_XY, true);
    repeated.MoveTo(Vec2d(0, 0));
    // A repeated point makes a segment of length zero, whose direction would be 0 / 0. The output
    // still has one point for each input point.
    repeated.LineTo(Vec2d(0, 0));
    repeated.LineTo(Vec2d(10, 0));
    repeated.LineTo(Vec2d(10, 0));
    repeated.LineTo(Vec2d(10, 10));
    repeated.LineTo(Vec2d(0, 0));
    GeometryBuffer r;
    GeometryBuffer::OffsetPolygon(r, repeated, 2);
    EXPECT_EQ(r.point_count(), 6);
    EXPECT_TRUE(AllFinite(r));
    // The path turns straight back, so the two directions at the tip cancel and their bisector has
    // no length to divide by.
    GeometryBuffer spike = Polyline({{0, 0, 0}, {5, 0, 0}, {0, 0, 0}}, false);
    GeometryBuffer s;
    GeometryBuffer::OffsetPolygon(s, spike, 2);
    EXPECT_TRUE(AllFinite(s));
    // Two points are too few for a ring, so the output stays empty.
    GeometryBuffer tiny = Polyline({{0, 0, 0}, {1, 0, 0}}, false);
    GeometryBuffer t;
    GeometryBuffer::OffsetPolygon(t, tiny, 2);
    EXPECT_EQ(t.point_count(), 0);
}

TEST(GeometryBuffer, BufferAndSubtractAgreeWithTheEngine)
{
    GeometryBuffer square(BBox2d(Vec2d(0, 0), Vec2d(10, 10)));
    GeometryBuffer grown;
    ASSERT_TRUE(GeometryBuffer::BufferGeometry(grown, square, 1));
    auto engine = square.toTzGeometry();
    // The engine's own result for the same distance serves as the reference, compared within a
    // margin instead of point by point.
    tezora::Ptr<tezora::TzGeometry> ref(engine->Buffer(1, nullptr));
    auto ours = GeometryBuffer(grown).toTzGeometry();
    EXPECT_TRUE(ours->EqualsWithin(ref.p(), 1e-9));
    // grown began as a default buffer, which is 3D, so the call has to switch its output to 2D.
    EXPECT_FALSE(grown.Is3D());
    GeometryBuffer other(BBox2d(Vec2d(5, -5), Vec2d(15, 15)));
    GeometryBuffer diff;
    ASSERT_TRUE(GeometryBuffer::SubtractGeometry(diff, square, other));
    // other covers the right half of the square and reaches past it above and below, leaving 5 by
    // 10.
    EXPECT_DOUBLE_EQ(std::fabs(diff.PolygonSignedArea(0)), 50);
    GeometryBuffer diff2;
    ASSERT_TRUE(GeometryBuffer::SubtractGeometry(diff2, square, other.toTzGeometry()));
    EXPECT_DOUBLE_EQ(std::fabs(diff2.PolygonSignedArea(0)), 50);
    // A null geometry is refused with false, not dereferenced.
    EXPECT_FALSE(GeometryBuffer::SubtractGeometry(diff2, square, tezora::Ptr<tezora::TzGeometry>()));
}

TEST(GeometryBuffer, GeneralizeTable)
{
    GeometryBuffer g = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}, {3, 0, 0}, {4, 0, 0}});
    struct Case {
        double tolerance;
        bool ok;
        int points;
    };
    // Tolerance 0 keeps every point off its chord.
    std::vector<Case> cases = {{0, true, 5}, {0.4, true, 3}, {0.6, true, 2}, {-1, false, 0}, {std::nan(""), false, 0}};
    for (const Case& c : cases) {
        GeometryBuffer out;
        EXPECT_EQ(g.Generalize(out, c.tolerance), c.ok);
        EXPECT_EQ(out.point_count(), c.points) << c.tolerance;
    }
    // Points exactly on the chord go.
    GeometryBuffer straight = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 2, 0}});
    GeometryBuffer s;
    ASSERT_TRUE(straight.Generalize(s, 0));
    ASSERT_EQ(s.point_count(), 3);
    EXPECT_EQ(s.GetPoint(1), Vec3d(2, 0, 0));
    // In a closed ring the first and last points coincide, so the chord between them has no
    // length. Distances measured against it must still keep the corners.
    GeometryBuffer ring(BBox2d(Vec2d(0, 0), Vec2d(10, 10)));
    GeometryBuffer out;
    ASSERT_TRUE(ring.Generalize(out, 0.5));
    EXPECT_EQ(out.point_count(), 5);
    EXPECT_TRUE(out.contour_closed(0));
}

TEST(GeometryBuffer, TessellateTable)
{
    struct Case {
        double length, max;
        int points;
    };
    // Each segment is cut into ceil(length / max) equal pieces: 2.5 gives 3 pieces and 4 points,
    // while exactly 2 gives 2 pieces, with no extra one at the limit.
    std::vector<Case> cases = {{2.5, 1, 4}, {2, 1, 3}, {1, 1, 2}, {0.5, 1, 2}};
    for (const Case& c : cases) {
        GeometryBuffer g = Polyline({{0, 0, 0}, {c.length, 0, 0}});
        GeometryBuffer out;
        ASSERT_TRUE(g.Tessellate(out, c.max));
        ASSERT_EQ(out.point_count(), c.points) << c.length;
        for (int i = 0; i < c.points; ++i)
            EXPECT_NEAR(out.x_coord(i), c.length * i / (c.points - 1), 1e-12);
    }
    GeometryBuffer g = Polyline({{0, 0, 0}, {1, 0, 0}});
    GeometryBuffer out;
    EXPECT_FALSE(g.Tessellate(out, 0));
    EXPECT_FALSE(g.Tessellate(out, -1));
    EXPECT_FALSE(g.Tessellate(out, 1e-300)); // would not fit in memory
    // All three refused calls must leave the output untouched.
    EXPECT_EQ(out.point_count(), 0);
}

TEST(GeometryBuffer, GeneralizeAndTessellateA2DBufferWhatEverItsZStorageHolds)
{
    // A 2D line whose z storage holds NaN (a position read without z): the
    // operations measure in x and y.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The apex is 5 above its chord, well over the tolerance of 1. With z included its distance
    // would be NaN, which does not compare greater than anything, so the point would be dropped.
    GeometryBuffer apex = Polyline({{0, 0, nan}, {5, 5, nan}, {10, 0, nan}}, false);
    ASSERT_FALSE(apex.Is3D());
    GeometryBuffer kept(8, VexaDimensionality_XY, true);
    ASSERT_TRUE(apex.Generalize(kept, 1));
    ASSERT_EQ(kept.point_count(), 3);
    EXPECT_EQ(kept.x_coord(1), 5);
    EXPECT_EQ(kept.y_coord(1), 5);
    GeometryBuffer pieces(8, VexaDimensionality_XY, true);
    ASSERT_TRUE(apex.Tessellate(pieces, 1));
    EXPECT_EQ(pieces.point_count(), 1 + 2 * 8); // ceil(7.07) pieces per side
    for (int i = 0; i < pieces.point_count(); ++i)
        EXPECT_TRUE(std::isfinite(pieces.x_coord(i)) && std::isfinite(pieces.y_coord(i))) << i;
    // A square keeps its corners.
    GeometryBuffer square(BBox2d(Vec2d(0, 0), Vec2d(10, 10)));
    square.To2D();
    // points() is a flat array of x, y, z triples, so 3 * i + 2 is the z of point i, present even
    // in a 2D buffer.
    for (int i = 0; i < square.point_count(); ++i)
        square.points()[3 * i + 2] = nan;
    GeometryBuffer corners(8, VexaDimensionality_XY, true);
    ASSERT_TRUE(square.Generalize(corners, 0.5));
    EXPECT_EQ(corners.point_count(), 5);
}

TEST(GeometryBuffer, SmoothHeightChanges)
{
    // Ends differ by 5 over 20: steeper than 10 %, so an even grade.
    GeometryBuffer g = Polyline({{0, 0, 0}, {5, 0, 9}, {10, 0, -3}, {20, 0, 5}});
    GeometryBuffer out;
    ASSERT_TRUE(g.SmoothHeightChanges(out, 10));
    // The inner heights 9 and -3 are ignored. Height grows with distance along the line: 5 * 5 /
    // 20 = 1.25 here and 5 * 10 / 20 = 2.5 at the next point.
    EXPECT_DOUBLE_EQ(out.z_coord(1), 1.25);
    EXPECT_DOUBLE_EQ(out.z_coord(2), 2.5);
    // Equal ends, one raised point: every neighbour pair keeps to 10 %.
    GeometryBuffer bump = Polyline({{0, 0, 0}, {10, 0, 0}, {20, 0, 50}, {30, 0, 0}, {40, 0, 0}});
    GeometryBuffer b;
    ASSERT_TRUE(bump.SmoothHeightChanges(b, 10));
    // The end heights are fixed points of the operation; only those between may move.
    EXPECT_EQ(b.z_coord(0), 0);
    EXPECT_EQ(b.z_coord(4), 0);
    // Neighbours are 10 apart, so at 10 % their heights may differ by at most 1. The raised 50 has
    // to come down a long way.
    for (int i = 1; i < b.point_count(); ++i)
        EXPECT_LE(std::fabs(b.z_coord(i) - b.z_coord(i - 1)) / (b.x_coord(i) - b.x_coord(i - 1)), 0.1 + 1e-12);
    // A limit of 0 percent is refused, even for a line whose ends are level.
    EXPECT_FALSE(bump.SmoothHeightChanges(b, 0));
    // No horizontal extent, repeated points: finite heights.
    GeometryBuffer vertical = Polyline({{1, 1, 0}, {1, 1, 5}, {1, 1, 9}});
    GeometryBuffer v;
    ASSERT_TRUE(vertical.SmoothHeightChanges(v, 10));
    EXPECT_TRUE(AllFinite(v));
    EXPECT_EQ(v.z_coord(1), 5);
    // The line has real length overall but holds two segments of length zero, at its start and in
    // the middle, where a grade per segment would divide by zero.
    GeometryBuffer repeated = Polyline({{0, 0, 0}, {0, 0, 3}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    GeometryBuffer r;
    ASSERT_TRUE(repeated.SmoothHeightChanges(r, 10));
    EXPECT_TRUE(AllFinite(r));
}
