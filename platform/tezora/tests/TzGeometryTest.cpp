/*
 * Checks TzGeometry operations by running each shape along two routes and comparing the results.
 * One route draws the shape in a LineBuffer, serialises it to VGF bytes and reads those back as a
 * TzGeometry; the other parses the same shape from text and calls the GEOS C API. Further tests
 * write a result back to VGF and load it into a LineBuffer, expect exceptions for input that
 * cannot be read, and buffer shapes from several threads at once.
 */
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "LineBuffer.h"
#include "RS_BufferOutputStream.h"
#include "TzByteReader.h"
#include "TzException.h"
#include "TzGeometry.h"
#include "TzMimeType.h"
#include "TzVgfReaderWriter.h"

using namespace tezora;

namespace {

Ptr<TzGeometry> FromLineBuffer(const LineBuffer& lb)
{
    RS_BufferOutputStream os(32);
    lb.ToVgf(&os);
    Ptr<TzByteReader> r(TzByteReader::Create(os.data(), os.length(), TzMimeType::Vgf));
    Ptr<TzVgfReaderWriter> rw(new TzVgfReaderWriter());
    return Ptr<TzGeometry>(rw->Read(r.p()));
}

// Each inner vector is one ring as flat x, y pairs, so its length must be even. The first pair
// starts the ring and the closing point is left out, because Close() ends it; the matching text
// forms do repeat their first point.
LineBuffer Polygon(std::vector<std::vector<double>> rings)
{
    LineBuffer lb(8, Dimensionality_XY, true);
    lb.SetGeometryType(GeometryType_Polygon);
    for (auto& ring : rings) {
        for (size_t i = 0; i < ring.size(); i += 2) {
            if (i == 0)
                lb.MoveTo(ring[i], ring[i + 1]);
            else
                lb.LineTo(ring[i], ring[i + 1]);
        }
        lb.Close();
    }
    return lb;
}

// The same operation done on GEOS directly from the text form.
Ptr<TzGeometry> Direct(const char* wkt, double buffer, const char* minus = nullptr)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSWKTReader* r = GEOSWKTReader_create_r(h);
    GEOSGeometry* a = GEOSWKTReader_read_r(h, r, wkt);
    GEOSGeometry* out = nullptr;
    // With a second shape given, the result is the difference and the buffer distance is ignored.
    if (minus) {
        GEOSGeometry* b = GEOSWKTReader_read_r(h, r, minus);
        out = GEOSDifference_r(h, a, b);
        GEOSGeom_destroy_r(h, b);
    } else {
        // The 8 is the number of segments per quarter circle. Rounded corners are polygons, so
        // their area depends on it, and the comparison to 1e-9 holds only if both routes use the
        // same count.
        out = GEOSBuffer_r(h, a, buffer, 8);
    }
    GEOSGeom_destroy_r(h, a);
    GEOSWKTReader_destroy_r(h, r);
    GEOS_finish_r(h);
    return Ptr<TzGeometry>(TzGeometry::Wrap(out));
}

} // namespace

TEST(TzGeometry, BufferAgreesWithGeos)
{
    struct Case {
        LineBuffer lb;
        const char* wkt;
        double distance;
    };
    LineBuffer line(8, Dimensionality_XY, true);
    line.SetGeometryType(GeometryType_LineString);
    line.MoveTo(0, 0);
    line.LineTo(10, 0);
    line.LineTo(10, 5);
    // The cases cover growth, a hole, shrinking and an open line. The 0.5 buffer narrows the 2 by
    // 2 hole to 1 by 1, and -2 leaves a 6 by 6 square of area 36.
    std::vector<Case> cases = {
        {Polygon({{0, 0, 10, 0, 10, 10, 0, 10}}), "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", 1.5},
        {Polygon({{0, 0, 10, 0, 10, 10, 0, 10}, {4, 4, 6, 4, 6, 6, 4, 6}}),
         "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4))", 0.5},
        {Polygon({{0, 0, 10, 0, 10, 10, 0, 10}}), "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", -2},
        {line, "LINESTRING (0 0, 10 0, 10 5)", 1},
    };
    for (auto& c : cases) {
        Ptr<TzGeometry> g = FromLineBuffer(c.lb);
        ASSERT_TRUE(g);
        Ptr<TzGeometry> ours(g->Buffer(c.distance, nullptr));
        Ptr<TzGeometry> ref = Direct(c.wkt, c.distance);
        ASSERT_TRUE(ours);
        EXPECT_NEAR(ours->GetArea(), ref->GetArea(), 1e-9) << c.wkt;
        EXPECT_TRUE(ours->EqualsWithin(ref.p(), 1e-9)) << c.wkt;
    }
}

TEST(TzGeometry, DifferenceAgreesWithGeosAndWritesBackAsVgf)
{
    Ptr<TzGeometry> a = FromLineBuffer(Polygon({{0, 0, 10, 0, 10, 10, 0, 10}}));
    Ptr<TzGeometry> b = FromLineBuffer(Polygon({{5, 5, 15, 5, 15, 15, 5, 15}}));
    Ptr<TzGeometry> d(a->Difference(b.p()));
    Ptr<TzGeometry> ref =
        Direct("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", 0, "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))");
    // The squares overlap from 5 to 10 on both axes, so 100 - 25 = 75 remains.
    EXPECT_DOUBLE_EQ(d->GetArea(), 75.0);
    EXPECT_TRUE(d->EqualsWithin(ref.p(), 0.0));

    Ptr<TzVgfReaderWriter> rw(new TzVgfReaderWriter());
    Ptr<TzByteReader> bytes(rw->Write(d.p()));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->GetMimeType(), TzMimeType::Vgf);
    LineBuffer back(8, Dimensionality_XY, true);
    ASSERT_TRUE(back.LoadFromVgf(bytes->Bytes().data(), static_cast<int>(bytes->Bytes().size())));
    EXPECT_EQ(back.geom_type(), GeometryType_Polygon);
    // The sign of the area follows the ring's direction, which this test leaves open, hence the
    // absolute value.
    EXPECT_DOUBLE_EQ(std::fabs(back.PolygonSignedArea(0)), 75.0);

    // Disjoint pieces come back as a multi-polygon.
    Ptr<TzGeometry> bar = FromLineBuffer(Polygon({{4, -1, 6, -1, 6, 11, 4, 11}}));
    // The bar spans x 4 to 6 and sticks out above and below the square, so two separate 4 by 10
    // pieces are left.
    Ptr<TzGeometry> split(a->Difference(bar.p()));
    Ptr<TzByteReader> two(rw->Write(split.p()));
    ASSERT_TRUE(back.LoadFromVgf(two->Bytes().data(), static_cast<int>(two->Bytes().size())));
    EXPECT_EQ(back.geom_type(), GeometryType_MultiPolygon);
    EXPECT_EQ(back.geom_count(), 2);
}

TEST(TzGeometry, MalformedVgfAndRefusedShapesThrowTzException)
{
    Ptr<TzVgfReaderWriter> rw(new TzVgfReaderWriter());
    unsigned char junk[] = {3, 0, 0, 0, 0, 0, 0};
    Ptr<TzByteReader> r(TzByteReader::Create(junk, sizeof junk, TzMimeType::Vgf));
    try {
        rw->Read(r.p());
        FAIL() << "no exception";
    } catch (TzException* e) {
        // The exception arrives as a pointer, so the handler has to release it after reading the
        // message.
        EXPECT_FALSE(e->GetExceptionMessage().empty());
        e->Release();
    }
    // A wrong mime type gives no geometry.
    Ptr<TzByteReader> other(TzByteReader::Create(junk, sizeof junk, TzMimeType::Binary));
    // The same bytes threw above under the Vgf type, so a null result here shows that the type is
    // checked before the content.
    EXPECT_EQ(rw->Read(other.p()), nullptr);
    // A one-point line string is refused by GEOS.
    LineBuffer lb(8, Dimensionality_XY, true);
    lb.SetGeometryType(GeometryType_LineString);
    lb.MoveTo(0, 0);
    try {
        FromLineBuffer(lb);
        FAIL() << "no exception";
    } catch (TzException* e) {
        EXPECT_NE(e->GetExceptionMessage().find(L"Read VGF failed"), std::wstring::npos);
        e->Release();
    }
}

TEST(TzGeometry, EachThreadUsesItsOwnContext)
{
    std::vector<std::thread> threads;
    // Sized before the threads start: each one writes just its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<double> areas(4, 0.0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &areas] {
            for (int i = 0; i < 50; ++i) {
                Ptr<TzGeometry> g = FromLineBuffer(Polygon({{0, 0, 10, 0, 10, 10, 0, 10}}));
                Ptr<TzGeometry> b(g->Buffer(1.0 + t, nullptr));
                areas[t] = b->GetArea();
            }
        });
    for (auto& th : threads)
        th.join();
    // Growing the square by d adds 10 * d along each of four sides plus the rounded corners, so
    // the area must exceed 100 + 40 * d. For t = 0 that is 140 plus roughly 3.
    for (int t = 0; t < 4; ++t)
        EXPECT_GT(areas[t], 100.0 + 40.0 * (1.0 + t));
}
