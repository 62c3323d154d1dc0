/*
 * Tests the line buffer: building contours by pen moves, writing them as VGF bytes and loading
 * them again, and measuring and clipping the result. The usual path is to fill a buffer, or put
 * VGF bytes together by hand, and then compare counts and coordinates after a load. Two helpers
 * serve this, one turning a buffer into its bytes and one drawing a closed square. A refused load
 * must leave the buffer empty, which is also checked on thousands of randomly changed inputs. The
 * output stream's growth and the reuse of pooled buffers are covered along the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "LineBuffer.h"
#include "LineBufferPool.h"
#include "RS_BufferOutputStream.h"

using namespace tezora;

namespace {

// The bytes are copied into a vector because the stream ends with this function. Its small start
// of 32 bytes makes larger shapes go through the stream's growth as well.
std::vector<unsigned char> Vgf(const LineBuffer& lb)
{
    RS_BufferOutputStream os(32);
    lb.ToVgf(&os);
    return std::vector<unsigned char>(os.data(), os.data() + os.length());
}

// Draws from the corner (x0, y0), counter-clockwise or clockwise with y pointing up. Close adds
// the start point once more, so the contour has 5 points and not 4.
LineBuffer Square(double x0, double y0, double size, bool ccw = true)
{
    LineBuffer lb(8, Dimensionality_XY, true);
    lb.SetGeometryType(GeometryType_Polygon);
    lb.MoveTo(x0, y0);
    if (ccw) {
        lb.LineTo(x0 + size, y0);
        lb.LineTo(x0 + size, y0 + size);
        lb.LineTo(x0, y0 + size);
    } else {
        lb.LineTo(x0, y0 + size);
        lb.LineTo(x0 + size, y0 + size);
        lb.LineTo(x0 + size, y0);
    }
    lb.Close();
    return lb;
}

} // namespace

TEST(RS_BufferOutputStream, GrowsByDoublingOrToTheNeededSize)
{
    // 20 bytes fit into 32. 40 bytes don't, so the capacity doubles to 64. 540 bytes are more than
    // twice 64, so the capacity becomes just the 540 needed.
    RS_BufferOutputStream os(32);
    std::vector<unsigned char> bytes(40, 7);
    os.write(bytes.data(), 20);
    EXPECT_EQ(os.capacity(), 32u);
    os.write(bytes.data(), 20);
    EXPECT_EQ(os.capacity(), 64u);
    std::vector<unsigned char> big(500, 9);
    os.write(big.data(), big.size());
    EXPECT_EQ(os.capacity(), 540u);
    ASSERT_EQ(os.length(), 540u);
    // Index 39 is the last byte written before the second growth and 539 the last one after it, so
    // growing must keep the old content.
    EXPECT_EQ(os.data()[39], 7);
    EXPECT_EQ(os.data()[539], 9);
}

TEST(LineBuffer, ZStateFollowsDimensionalityAndIgnoreZ)
{
    LineBuffer a(8, Dimensionality_Z, false);
    EXPECT_TRUE(a.hasZ());
    LineBuffer b(8, Dimensionality_XY, true);
    EXPECT_FALSE(b.hasZ());
    EXPECT_TRUE(b.ignoreZ());
    // Reset sets both the dimension and the ignore flag anew, so a buffer made for flat shapes can
    // go on to take z values.
    b.Reset(Dimensionality_Z, false);
    EXPECT_TRUE(b.hasZ());
}

TEST(LineBuffer, ContoursAndGeometriesFollowMovesAndNewGeometry)
{
    LineBuffer lb(2, Dimensionality_XY, true);
    lb.NewGeometry();
    lb.MoveTo(0, 0);
    lb.LineTo(1, 0);
    lb.LineTo(1, 1);
    // Adds (0,0) again as a fourth point, which is why the next contour starts at index 4.
    lb.Close();
    lb.MoveTo(5, 5);
    lb.LineTo(6, 6);
    lb.NewGeometry();
    lb.NewGeometry(); // an empty geometry is reused
    lb.MoveTo(9, 9);
    // 4 points of the closed triangle, 2 of the open line and 1 after the new geometry.
    ASSERT_EQ(lb.point_count(), 7);
    EXPECT_EQ(lb.cntr_count(), 3);
    EXPECT_EQ(lb.geom_count(), 2);
    // Counts contours, not points: the triangle and the line belong to the first geometry, the
    // lone point to the second.
    EXPECT_EQ(lb.geom_size(0), 2);
    EXPECT_EQ(lb.geom_size(1), 1);
    EXPECT_EQ(lb.cntr_size(0), 4);
    EXPECT_TRUE(lb.contour_closed(0));
    EXPECT_EQ(lb.contour_start_point(1), 4);
    EXPECT_EQ(lb.point_type(4), LineBuffer::stMoveTo);
    EXPECT_EQ(lb.point_type(5), LineBuffer::stLineTo);
}

TEST(LineBuffer, BoundsAreNotKnownUntilComputed)
{
    LineBuffer lb = Square(1, 2, 3);
    EXPECT_FALSE(lb.bounds().IsValid());
    // Fills the buffer's own bounds, which drawing alone leaves invalid. The square starts at
    // (1,2) with side 3, so it spans x 1 to 4 and y 2 to 5.
    lb.ComputeBounds(lb.bounds());
    EXPECT_EQ(lb.bounds().minx, 1);
    EXPECT_EQ(lb.bounds().maxy, 5);
}

TEST(LineBuffer, VgfRoundTripKeepsStructureTypeAndZ)
{
    // One geometry to write and read back. The contours hold three numbers a point even when z is
    // false; the third is then expected to come back as 0.
    struct Case {
        int type;
        bool z;
        std::vector<std::vector<std::vector<double>>> geoms; // geometry -> contour -> x,y,z...
    };
    std::vector<Case> cases = {
        {GeometryType_Point, false, {{{1, 2, 0}}}},
        {GeometryType_Point, true, {{{1, 2, 3}}}},
        {GeometryType_LineString, true, {{{0, 0, 1, 5, 5, 2, 9, 1, 3}}}},
        {GeometryType_Polygon, false, {{{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 0, 0}, {1, 1, 0, 2, 1, 0, 2, 2, 0, 1, 1, 0}}}},
        {GeometryType_MultiPoint, false, {{{1, 1, 0}}, {{2, 2, 0}}}},
        {GeometryType_MultiLineString, true, {{{0, 0, 0, 1, 1, 1}}, {{3, 3, 3, 4, 4, 4}}}},
        {GeometryType_MultiPolygon,
         false,
         {{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}}, {{5, 5, 0, 6, 5, 0, 6, 6, 0, 5, 5, 0}}}},
    };
    for (const Case& c : cases) {
        // The ignore flag is set just where the case has no z.
        LineBuffer lb(8, c.z ? Dimensionality_Z : Dimensionality_XY, !c.z);
        lb.SetGeometryType(c.type);
        for (auto& g : c.geoms) {
            lb.NewGeometry();
            for (auto& cntr : g)
                for (size_t i = 0; i < cntr.size(); i += 3) {
                    // i counts numbers, not points, so 0 is the contour's first point and each
                    // step of 3 is one more.
                    if (i == 0)
                        lb.MoveTo(cntr[i], cntr[i + 1], cntr[i + 2]);
                    else
                        lb.LineTo(cntr[i], cntr[i + 1], cntr[i + 2]);
                }
        }
        std::vector<unsigned char> bytes = Vgf(lb);
        // Made with z on purpose: for the flat cases hasZ must turn false, which shows that the
        // load takes the dimension from the bytes and not from the constructor.
        LineBuffer back(8, Dimensionality_Z, false);
        ASSERT_TRUE(back.LoadFromVgf(bytes.data(), static_cast<int>(bytes.size()))) << c.type;
        EXPECT_EQ(back.geom_type(), c.type);
        EXPECT_EQ(back.hasZ(), c.z);
        EXPECT_EQ(back.geom_count(), lb.geom_count()) << c.type;
        ASSERT_EQ(back.cntr_count(), lb.cntr_count()) << c.type;
        ASSERT_EQ(back.point_count(), lb.point_count());
        for (int i = 0; i < lb.point_count(); ++i) {
            EXPECT_EQ(back.x_coord(i), lb.x_coord(i));
            EXPECT_EQ(back.y_coord(i), lb.y_coord(i));
            EXPECT_EQ(back.z_coord(i), c.z ? lb.z_coord(i) : 0.0);
        }
        // A load computes the bounds itself, unlike drawing.
        EXPECT_TRUE(back.bounds().IsValid());
        // Writing the loaded buffer must give the very same bytes, which also catches differences
        // that the getters above don't show.
        EXPECT_EQ(Vgf(back), bytes);
    }
}

TEST(LineBuffer, VgfLoadRefusesTruncatedAndHostileBytes)
{
    LineBuffer lb = Square(0, 0, 1);
    std::vector<unsigned char> bytes = Vgf(lb);
    LineBuffer back(8, Dimensionality_Z, false);
    // Tries each shorter length, from no bytes up to one missing, on the same buffer, so one
    // refused load must not disturb the next.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(back.LoadFromVgf(bytes.data(), static_cast<int>(n))) << n;
    EXPECT_EQ(back.point_count(), 0);
    // A huge ring count that the bytes cannot hold.
    int32_t hostile[] = {3, 0, 0x7fffffff, 5};
    EXPECT_FALSE(back.LoadFromVgf(reinterpret_cast<unsigned char*>(hostile), sizeof hostile));
    int32_t unknown[] = {99, 0};
    EXPECT_FALSE(back.LoadFromVgf(reinterpret_cast<unsigned char*>(unknown), sizeof unknown));
}

// A collection loaded as a collection keeps its parts of its highest
// dimension, at any depth: its polygons as a polygon or a multi-polygon,
// else its lines, else its points, and counts the parts it left out; a
// geometry that is no collection loads as it always does.
TEST(LineBuffer, PartsOfACollection)
{
    // The helpers below append to this one vector. The cases therefore hold functions instead of
    // bytes, and b is cleared before each of them runs.
    std::vector<unsigned char> b;
    auto i32 = [&](int32_t v) {
        b.insert(b.end(), reinterpret_cast<unsigned char*>(&v), reinterpret_cast<unsigned char*>(&v) + 4);
    };
    auto f64 = [&](double v) {
        b.insert(b.end(), reinterpret_cast<unsigned char*>(&v), reinterpret_cast<unsigned char*>(&v) + 8);
    };
    auto point = [&](double x, double y) {
        i32(GeometryType_Point);
        i32(Dimensionality_XY);
        f64(x);
        f64(y);
    };
    auto line = [&]() {
        i32(GeometryType_LineString);
        i32(Dimensionality_XY);
        i32(2);
        for (double v : {0.0, 0.0, 5.0, 5.0})
            f64(v);
    };
    // One ring of five points, the first repeated at the end. Its y values are only 0 and 1, so a
    // stray point from a line's end at (5,5) or from (9,9) would show in the check further down.
    auto square = [&](double x) {
        i32(GeometryType_Polygon);
        i32(Dimensionality_XY);
        i32(1);
        i32(5);
        for (double v : {x, 0.0, x + 1, 0.0, x + 1, 1.0, x, 1.0, x, 0.0})
            f64(v);
    };
    // leftOut is the number of parts that the load should drop, counted at any depth.
    struct Case {
        const char* what;
        std::function<void()> write;
        int type, geoms, points, leftOut;
    };
    const std::vector<Case> cases = {
        {"polygons",
         [&] {
             i32(GeometryType_MultiGeometry);
             i32(2);
             square(0);
             square(2);
         },
         GeometryType_MultiPolygon, 2, 10, 0},
        {"a polygon, a point and a line",
         [&] {
             i32(GeometryType_MultiGeometry);
             i32(3);
             point(9, 9);
             square(0);
             line();
         },
         GeometryType_Polygon, 1, 5, 2},
        {"a nested collection",
         [&] {
             // The inner collection isn't counted as a part itself: the line before it and the
             // point inside it make the 2 left out.
             i32(GeometryType_MultiGeometry);
             i32(2);
             line();
             i32(GeometryType_MultiGeometry);
             i32(2);
             square(4);
             point(1, 1);
         },
         GeometryType_Polygon, 1, 5, 2},
        {"a line",
         [&] {
             // One part gives the simple type, not a multi-type with a single member.
             i32(GeometryType_MultiGeometry);
             i32(1);
             line();
         },
         GeometryType_LineString, 1, 2, 0},
        {"a point and two lines",
         [&] {
             // Lines rank above points, so two lines with 4 points stay and the point is the one
             // part dropped, although it stands between them.
             i32(GeometryType_MultiGeometry);
             i32(3);
             line();
             point(9, 9);
             line();
         },
         GeometryType_MultiLineString, 2, 4, 1},
        {"points",
         [&] {
             i32(GeometryType_MultiGeometry);
             i32(2);
             point(1, 2);
             point(3, 4);
         },
         GeometryType_MultiPoint, 2, 2, 0},
        {"a line that is no collection", [&] { line(); }, GeometryType_LineString, 1, 2, 0},
    };
    for (const Case& c : cases) {
        b.clear();
        c.write();
        LineBuffer lb(8, Dimensionality_Z, false);
        // -1 can't be a count, so it shows whether the load sets the value even when nothing is
        // dropped or the geometry is no collection.
        int leftOut = -1;
        ASSERT_TRUE(lb.LoadCollectionFromVgf(b.data(), static_cast<int>(b.size()), leftOut)) << c.what;
        EXPECT_EQ(lb.geom_type(), c.type) << c.what;
        EXPECT_EQ(lb.geom_count(), c.geoms) << c.what;
        EXPECT_EQ(lb.point_count(), c.points) << c.what;
        // Each shape in the cases has a single contour, so contours and geometries are equally
        // many.
        EXPECT_EQ(lb.cntr_count(), c.geoms) << c.what;
        EXPECT_EQ(leftOut, c.leftOut) << c.what;
        const bool areas = c.type == GeometryType_Polygon || c.type == GeometryType_MultiPolygon;
        for (int i = 0; i < lb.point_count() && areas; ++i)
            EXPECT_TRUE(lb.y_coord(i) == 0.0 || lb.y_coord(i) == 1.0) << c.what;
        // A plain load keeps every part.
        LineBuffer all(8, Dimensionality_Z, false);
        ASSERT_TRUE(all.LoadFromVgf(b.data(), static_cast<int>(b.size())));
        // Compares two truth values: the plain load has more points exactly when parts were
        // dropped. For the nested collection that is 2 + 5 + 1 = 8 points against 5.
        EXPECT_EQ(all.point_count() > c.points, c.leftOut > 0) << c.what;
    }
    // Truncated bytes are refused as by LoadFromVgf.
    LineBuffer lb(8, Dimensionality_Z, false);
    int leftOut = 0;
    // b still holds the last case, the plain line, now one byte short.
    EXPECT_FALSE(lb.LoadCollectionFromVgf(b.data(), static_cast<int>(b.size()) - 1, leftOut));
    EXPECT_EQ(lb.point_count(), 0);
}

TEST(LineBuffer, CurveStringArcsAreFlattenedOntoTheCircle)
{
    // Curve string: start (1,0), arc through (0,1) to (-1,0), then a line to (-1,-1).
    std::vector<unsigned char> b;
    auto i32 = [&](int32_t v) {
        b.insert(b.end(), reinterpret_cast<unsigned char*>(&v), reinterpret_cast<unsigned char*>(&v) + 4);
    };
    auto f64 = [&](double v) {
        b.insert(b.end(), reinterpret_cast<unsigned char*>(&v), reinterpret_cast<unsigned char*>(&v) + 8);
    };
    // Type and dimension come first, then the start point and a count of 2 segments. The one
    // tagged 130 gives the arc's middle and end points; the one tagged 131 gives a count of 1 and
    // the line's end point. A segment starts where the one before it ended, so its start isn't
    // written again.
    i32(10);
    i32(0);
    f64(1);
    f64(0);
    i32(2);
    i32(130);
    f64(0);
    f64(1);
    f64(-1);
    f64(0);
    i32(131);
    i32(1);
    f64(-1);
    f64(-1);
    LineBuffer lb(8, Dimensionality_XY, true);
    ASSERT_TRUE(lb.LoadFromVgf(b.data(), static_cast<int>(b.size())));
    EXPECT_EQ(lb.geom_type(), GeometryType_LineString);
    // The bytes name only four points, so more than 10 shows that the arc was split into many
    // short chords.
    ASSERT_GT(lb.point_count(), 10);
    // Stops before the last point, because (-1,-1) is the line's end and lies off the circle.
    for (int i = 0; i + 1 < lb.point_count(); ++i) {
        EXPECT_NEAR(std::hypot(lb.x_coord(i), lb.y_coord(i)), 1.0, 1e-12);
        EXPECT_GE(lb.y_coord(i), -1e-12); // the upper half, through (0,1)
    }
    EXPECT_EQ(lb.x_coord(lb.point_count() - 1), -1);
    EXPECT_EQ(lb.y_coord(lb.point_count() - 1), -1);
}

TEST(LineBuffer, SignedAreaLengthAndCentroid)
{
    LineBuffer ccw = Square(0, 0, 2, true);
    LineBuffer cw = Square(0, 0, 2, false);
    // The sign gives the direction: counter-clockwise is positive, clockwise negative, for the
    // same 2 x 2 square.
    EXPECT_DOUBLE_EQ(ccw.PolygonSignedArea(0), 4.0);
    EXPECT_DOUBLE_EQ(cw.PolygonSignedArea(0), -4.0);
    // Four sides of 2; without the closing side it would be 6.
    EXPECT_DOUBLE_EQ(ccw.PolylineLength(0), 8.0);
    double x = 0, y = 0, slope = 0;
    ASSERT_TRUE(ccw.Centroid(GeomOperationType_Area, &x, &y, &slope));
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(y, 1.0, 1e-12);
    // An L shape: the area centroid is not the mean of the points.
    LineBuffer l(8, Dimensionality_XY, true);
    l.MoveTo(0, 0);
    l.LineTo(3, 0);
    l.LineTo(3, 1);
    l.LineTo(1, 1);
    l.LineTo(1, 3);
    l.LineTo(0, 3);
    l.Close();
    // The slope is optional: null here, while the call above passes a variable for it.
    ASSERT_TRUE(l.Centroid(GeomOperationType_Area, &x, &y, nullptr));
    // Two rectangles 3x1 (centre 1.5,0.5) and 1x2 (centre 0.5,2).
    EXPECT_NEAR(x, (3 * 1.5 + 2 * 0.5) / 5, 1e-12);
    // Both coordinates come to 5.5 / 5 = 1.1, while the mean of the six corners would be 8 / 6,
    // about 1.33.
    EXPECT_NEAR(y, (3 * 0.5 + 2 * 2.0) / 5, 1e-12);
}

TEST(LineBuffer, PointInPolygonIsEvenOddOverAllContours)
{
    LineBuffer lb = Square(0, 0, 10);
    // The inner square runs in the same direction as the outer one. By winding number (4,4) would
    // be inside; it is a hole only because crossings are counted as even or odd.
    lb.MoveTo(3, 3);
    lb.LineTo(6, 3);
    lb.LineTo(6, 6);
    lb.LineTo(3, 6);
    lb.Close();
    EXPECT_TRUE(lb.PointInPolygon(1, 1));
    EXPECT_FALSE(lb.PointInPolygon(4, 4));
    EXPECT_FALSE(lb.PointInPolygon(11, 5));
    EXPECT_TRUE(lb.PointInPolygon(10, 5)); // right side counts
    // There is no tolerance at the edge: a point 1e-9 left of the square is already outside.
    EXPECT_FALSE(lb.PointInPolygon(0 - 1e-9, 5));
}

TEST(LineBuffer, ClipReturnsItselfNothingOrANewBuffer)
{
    LineBuffer lb = Square(0, 0, 10);
    // A box that holds the whole shape gives back the same buffer, so a caller must compare the
    // pointer with the original before freeing the result.
    EXPECT_EQ(lb.Clip(RS_Bounds(-1, -1, 11, 11), GeomOperationType_AreaClip, nullptr), &lb);
    EXPECT_EQ(lb.Clip(RS_Bounds(20, 20, 30, 30), GeomOperationType_AreaClip, nullptr), nullptr);
    LineBufferPool pool;
    // The box covers x 5 to 15 and y -5 to 5, the square 0 to 10 both ways, so x 5 to 10 and y 0
    // to 5 remain: an area of 25.
    LineBuffer* cut = lb.Clip(RS_Bounds(5, -5, 15, 5), GeomOperationType_AreaClip, &pool);
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(cut, &lb);
    EXPECT_EQ(cut->cntr_count(), 1);
    EXPECT_TRUE(cut->contour_closed(0));
    // The absolute value is taken so that the test doesn't depend on the direction of the clipped
    // contour.
    EXPECT_DOUBLE_EQ(std::fabs(cut->PolygonSignedArea(0)), 25.0);
    EXPECT_EQ(cut->geom_type(), GeometryType_Polygon);
    LineBufferPool::FreeLineBuffer(&pool, cut);
    // The pool hands the buffer out again, emptied.
    LineBuffer* again = LineBufferPool::NewLineBuffer(&pool, 8, Dimensionality_XY, true);
    EXPECT_EQ(again, cut);
    EXPECT_EQ(again->point_count(), 0);
    LineBufferPool::FreeLineBuffer(nullptr, again);
}

TEST(LineBuffer, VgfLoadSurvivesMutatedBytes)
{
    LineBuffer src(8, Dimensionality_Z, false);
    src.SetGeometryType(GeometryType_MultiPolygon);
    for (int g = 0; g < 3; ++g) {
        src.NewGeometry();
        src.MoveTo(g, 0, 1);
        src.LineTo(g + 1, 0, 2);
        src.LineTo(g + 1, 1, 3);
        src.Close();
    }
    std::vector<unsigned char> bytes = Vgf(src);
    // A fixed start value and a generator of its own give the same sequence on each run, so a
    // failing round can be repeated. The shift keeps the upper 31 bits, as the low bits of such a
    // generator repeat after short periods.
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    };
    for (int round = 0; round < 20000; ++round) {
        std::vector<unsigned char> m = bytes;
        // One to four bytes are changed, possibly the same one twice; then the length is cut to
        // anything from 0 to the full size, so damage and truncation come together.
        int edits = 1 + next() % 4;
        for (int e = 0; e < edits; ++e)
            m[next() % m.size()] = static_cast<unsigned char>(next());
        size_t len = next() % (m.size() + 1);
        LineBuffer lb(8, Dimensionality_Z, false);
        if (lb.LoadFromVgf(m.data(), static_cast<int>(len))) {
            // An XY point takes 16 bytes, so len / 16 is the most plain points the input can hold.
            // The factor of 200 leaves room for arcs, which turn a few bytes into many points.
            EXPECT_LE(lb.point_count(), static_cast<int>(len / 16) * 200); // arcs aside, bounded by the input
            std::vector<unsigned char> again = Vgf(lb);
            LineBuffer lb2(8, Dimensionality_Z, false);
            // Whatever was loaded must be written either as nothing or as bytes that load again.
            EXPECT_TRUE(again.empty() || lb2.LoadFromVgf(again.data(), static_cast<int>(again.size())));
        } else {
            EXPECT_EQ(lb.point_count(), 0);
        }
    }
}
