/*
 * Checks the conversions between WKB and VGF, the bounding box and the skipping of a geometry,
 * against GDAL's output and against streams built by hand. ToVgf and ToWkb wrap the two converters
 * with their buffer handling, and most tests start from one of them. Refusals are compared by
 * their exact message through ErrorOf, so rewording an error breaks these tests. VgfSkip advances
 * the pointer it is given, and the tests read that pointer to see how much was consumed.
 */
#include "Vgf.h"
#include "VgfError.h"

#include "VgfTestUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

using namespace vexa;
using namespace vgftest;

namespace {

Bytes ToVgf(Bytes const& wkb)
{
    // VGF can be longer than WKB: an empty line string takes 9 bytes in WKB (byte order, type,
    // count) and 12 in VGF (type, dimensionality, count). Twice the WKB size leaves room, and the
    // returned length then trims the buffer.
    Bytes vgf(wkb.size() * 2);
    int n = WkbToVgf(wkb.data(), static_cast<int>(wkb.size()), vgf.data(), static_cast<int>(vgf.size()));
    vgf.resize(static_cast<size_t>(n));
    return vgf;
}

// Calls the converter twice: with a null output it returns the size needed, then it fills a buffer
// of exactly that size. Both calls must agree on the length.
Bytes ToWkb(Bytes const& vgf)
{
    int need = VgfToWkb(vgf.data(), static_cast<int>(vgf.size()), nullptr, 0);
    Bytes wkb(static_cast<size_t>(need));
    int n = VgfToWkb(vgf.data(), static_cast<int>(vgf.size()), wkb.data(), need);
    EXPECT_EQ(n, need);
    return wkb;
}

// The marker returned when nothing is thrown equals no expected message, so a missing error shows
// up as a readable mismatch. Exceptions other than VgfError pass through.
std::string ErrorOf(std::function<void()> f)
{
    try {
        f();
    } catch (VgfError const& e) {
        return e.what();
    }
    return "<no error>";
}

// Copies the bytes because an offset need not be aligned. The value is read in the host's byte
// order, so the expected numbers hold on a little-endian machine.
int32_t IntAt(Bytes const& b, size_t offset)
{
    int32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

// Unsigned, so that WKB types with the top bit set compare directly with their hexadecimal form.
uint32_t UIntAt(Bytes const& b, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

} // namespace

TEST(VgfTest, PointLayout)
{
    Bytes wkb = GdalWkb("POINT (1 2)");
    // One byte for the order, four for the type and sixteen for x and y.
    ASSERT_EQ(wkb.size(), 21u);
    Bytes vgf = ToVgf(wkb);
    Bytes expect = Builder().Int(1).Int(0).XY(1.0, 2.0).Get();
    EXPECT_EQ(vgf, expect);
    EXPECT_EQ(ToWkb(vgf), wkb);
}

// The WKB that GDAL writes survives WKB -> VGF -> WKB byte for byte, and the
// VGF box equals GDAL's envelope.
TEST(VgfTest, RoundTripsAgainstGdal)
{
    for (std::string const& wkt : SampleWkts()) {
        SCOPED_TRACE(wkt);
        Bytes wkb = GdalWkb(wkt);
        Bytes vgf = ToVgf(wkb);
        // ToVgf sizes its output by this bound.
        EXPECT_LE(vgf.size(), wkb.size() * 2);
        EXPECT_EQ(ToWkb(vgf), wkb);

        // The ISO form of the same geometry gives the same VGF.
        EXPECT_EQ(ToVgf(GdalWkb(wkt, wkbNDR, wkbVariantIso)), vgf);

        // VgfSkip walks exactly the whole stream.
        unsigned char const* pos = vgf.data();
        VgfSkip(pos, vgf.data() + vgf.size());
        EXPECT_EQ(pos, vgf.data() + vgf.size());

        double box[4];
        VgfBBox(vgf.data(), static_cast<int>(vgf.size()), box);
        OgrGeometryPtr g = FromWkt(wkt);
        if (g->IsEmpty()) {
            // An empty geometry leaves the box inverted, the minimum at DBL_MAX and the maximum at
            // -DBL_MAX. Callers have to recognise this state before they use the box as a range.
            EXPECT_EQ(box[0], DBL_MAX);
            EXPECT_EQ(box[1], DBL_MAX);
            EXPECT_EQ(box[2], -DBL_MAX);
            EXPECT_EQ(box[3], -DBL_MAX);
        } else {
            OGREnvelope env;
            g->getEnvelope(&env);
            // Exact comparison is right here: minimum and maximum pick stored coordinates and
            // compute no new ones.
            EXPECT_EQ(box[0], env.MinX);
            EXPECT_EQ(box[1], env.MinY);
            EXPECT_EQ(box[2], env.MaxX);
            EXPECT_EQ(box[3], env.MaxY);
        }
    }
}

TEST(VgfTest, ZFlagsOfPolygonAndMultiPolygon)
{
    Bytes vgf = ToVgf(GdalWkb("POLYGON Z ((0 0 1,1 0 1,1 1 1,0 0 1))"));
    EXPECT_EQ(IntAt(vgf, 0), 3);
    EXPECT_EQ(IntAt(vgf, 4), 1);
    Bytes wkb = ToWkb(vgf);
    // The type follows the byte-order byte, hence offset 1. The top bit marks z and the low part
    // is 3, polygon.
    EXPECT_EQ(UIntAt(wkb, 1), 0x80000003u);

    // A multi polygon in VGF has no dimensionality of its own; only the member polygon says that
    // it has z.
    Bytes multi = Builder()
                      .Int(6)
                      .Int(1)
                      .Int(3)
                      .Int(1)
                      .Int(1)
                      .Int(4)
                      .Dbl(0)
                      .Dbl(0)
                      .Dbl(1)
                      .Dbl(1)
                      .Dbl(0)
                      .Dbl(1)
                      .Dbl(1)
                      .Dbl(1)
                      .Dbl(1)
                      .Dbl(0)
                      .Dbl(0)
                      .Dbl(1)
                      .Get();
    Bytes mw = ToWkb(multi);
    // The z flag of the outer type therefore has to be taken from the member.
    EXPECT_EQ(UIntAt(mw, 1), 0x80000006u);
    // The member starts after 9 bytes (order, type, count), and its own type comes one byte later.
    EXPECT_EQ(UIntAt(mw, 9 + 1), 0x80000003u);
    // GDAL reads what we write.
    OGRGeometry* g = nullptr;
    // An ASSERT, because g stays null on failure and the lines below dereference it.
    ASSERT_EQ(OGRGeometryFactory::createFromWkb(mw.data(), nullptr, &g, static_cast<int>(mw.size())), OGRERR_NONE);
    EXPECT_EQ(wkbFlatten(g->getGeometryType()), wkbMultiPolygon);
    EXPECT_TRUE(OGR_GT_HasZ(g->getGeometryType()));
    OGRGeometryFactory::destroyGeometry(g);
}

TEST(VgfTest, UnsupportedWkbIsRefusedClearly)
{
    struct Case {
        std::string wkt;
        OGRwkbVariant variant;
        char const* error;
    };
    // ISO WKB adds 2000 to the type for M and 3000 for ZM, so those two cases must be caught as M
    // ordinates and not reported as unknown type numbers. Type 7 is refused although VGF itself
    // has a collection type.
    std::vector<Case> cases = {
        {"POINT M (1 2 3)", wkbVariantIso, "Unsupported WKB: geometries with M ordinates are not converted"},
        {"POINT ZM (1 2 3 4)", wkbVariantIso, "Unsupported WKB: geometries with M ordinates are not converted"},
        {"CIRCULARSTRING (0 0,1 1,2 0)", wkbVariantIso, "Unsupported WKB geometry type 8"},
        {"COMPOUNDCURVE ((0 0,1 1))", wkbVariantIso, "Unsupported WKB geometry type 9"},
        {"CURVEPOLYGON ((0 0,1 0,1 1,0 0))", wkbVariantIso, "Unsupported WKB geometry type 10"},
        {"GEOMETRYCOLLECTION (POINT (1 2))", wkbVariantOldOgc, "Unsupported WKB geometry type 7"},
        {"TRIANGLE ((0 0,1 0,1 1,0 0))", wkbVariantIso, "Unsupported WKB geometry type 17"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.wkt);
        Bytes wkb = GdalWkb(c.wkt, wkbNDR, c.variant);
        Bytes out(wkb.size() * 2);
        EXPECT_EQ(ErrorOf([&] {
                      WkbToVgf(wkb.data(), static_cast<int>(wkb.size()), out.data(), static_cast<int>(out.size()));
                  }),
                  c.error);
    }
    Bytes be = GdalWkb("POINT (1 2)", wkbXDR);
    Bytes out(64);
    EXPECT_EQ(ErrorOf([&] { WkbToVgf(be.data(), static_cast<int>(be.size()), out.data(), 64); }),
              "Unsupported WKB: big-endian byte order");
    // A multi-point part that is not a point.
    Bytes mixed = GdalWkb("MULTILINESTRING ((0 0,1 1))");
    // Byte 1 is the low byte of the little-endian type. Changing 5 to 4 claims a multi point,
    // while its member is still a line string.
    mixed[1] = 4;
    EXPECT_EQ(ErrorOf([&] { WkbToVgf(mixed.data(), static_cast<int>(mixed.size()), out.data(), 64); }),
              "Invalid WKB stream!");
}

TEST(VgfTest, VgfWithoutWkbFormIsRefused)
{
    // Dimensionality 2 means m without z, so the position has three doubles: 2 + 0 + 1.
    Bytes m = Builder().Int(1).Int(2).Dbl(1).Dbl(2).Dbl(3).Get(); // XYM point
    EXPECT_EQ(ErrorOf([&] { VgfToWkb(m.data(), static_cast<int>(m.size()), nullptr, 0); }),
              "VGF geometries with M ordinates have no WKB form");
    // The collection is empty, so the refusal depends on its type and not on any member.
    Bytes coll = Builder().Int(7).Int(0).Get();
    EXPECT_EQ(ErrorOf([&] { VgfToWkb(coll.data(), static_cast<int>(coll.size()), nullptr, 0); }),
              "VGF geometry type 7 has no WKB form");
}

TEST(VgfTest, OutputBuffersAreBounded)
{
    Bytes wkb = GdalWkb("LINESTRING (0 0,1 1,2 2)");
    // The buffer holds 10 bytes but the calls are told 8. Byte 8 keeps its 0xEE unless a converter
    // writes past the stated size, and such a write would still land in memory the test owns.
    Bytes small(10, 0xEE);
    EXPECT_EQ(ErrorOf([&] { WkbToVgf(wkb.data(), static_cast<int>(wkb.size()), small.data(), 8); }),
              "Geometry output buffer too small");
    EXPECT_EQ(small[8], 0xEE);
    Bytes vgf = ToVgf(wkb);
    EXPECT_EQ(ErrorOf([&] { VgfToWkb(vgf.data(), static_cast<int>(vgf.size()), small.data(), 8); }),
              "Geometry output buffer too small");
    EXPECT_EQ(small[8], 0xEE);
}

TEST(VgfTest, BoxOfMultiGeometryAndRings)
{
    Bytes coll = Builder().Int(7).Int(2).Int(1).Int(0).XY(5, 5).Int(2).Int(0).Int(2).XY(0, 1).XY(2, 3).Get();
    double box[4];
    VgfBBox(coll.data(), static_cast<int>(coll.size()), box);
    // The box is ordered minimum x, minimum y, maximum x, maximum y. The minimum comes from the
    // line string and the maximum from the point.
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 1);
    EXPECT_EQ(box[2], 5);
    EXPECT_EQ(box[3], 5);

    // An empty part does not stretch the box.
    Bytes withEmpty = Builder().Int(7).Int(2).Int(2).Int(0).Int(0).Int(1).Int(0).XY(3, 4).Get();
    // box still holds 0, 1, 5, 5 from the call before, so the result also shows that VgfBBox
    // starts afresh and does not extend what it finds.
    VgfBBox(withEmpty.data(), static_cast<int>(withEmpty.size()), box);
    EXPECT_EQ(box[0], 3);
    EXPECT_EQ(box[1], 4);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(box[3], 4);

    // The second ring reaches outside the first, which shows that every ring is measured: -5 and 7
    // come from the second, the minimum y of 0 from the first.
    Bytes twoRings =
        Builder().Int(3).Int(0).Int(2).Int(3).XY(0, 0).XY(1, 0).XY(0, 0).Int(3).XY(-5, 7).XY(2, 2).XY(-5, 7).Get();
    VgfBBox(twoRings.data(), static_cast<int>(twoRings.size()), box);
    EXPECT_EQ(box[0], -5);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 2);
    EXPECT_EQ(box[3], 7);

    // An unknown geometry type raises no error. The box stays empty and VgfSkip steps over the
    // 4-byte type alone, since the length of the body cannot be known; the second integer is left
    // unread.
    Bytes unknown = Builder().Int(42).Int(0).Get();
    VgfBBox(unknown.data(), static_cast<int>(unknown.size()), box);
    EXPECT_EQ(box[0], DBL_MAX);
    EXPECT_EQ(box[2], -DBL_MAX);
    unsigned char const* pos = unknown.data();
    VgfSkip(pos, unknown.data() + unknown.size());
    EXPECT_EQ(pos, unknown.data() + 4);
}

TEST(VgfTest, CurvesAreSkippedAndBoxed)
{
    // Curve string with z: start (0 0 9), arc to (1 1 9) over (2 0 9), then a
    // line segment of two positions.
    Bytes curve = Builder()
                      .Int(10)
                      .Int(1)
                      .Dbl(0)
                      .Dbl(0)
                      .Dbl(9)
                      .Int(2)
                      .Int(130)
                      .Dbl(2)
                      .Dbl(0)
                      .Dbl(9)
                      .Dbl(1)
                      .Dbl(1)
                      .Dbl(9)
                      .Int(131)
                      .Int(2)
                      .Dbl(1)
                      .Dbl(5)
                      .Dbl(9)
                      .Dbl(-1)
                      .Dbl(2)
                      .Dbl(9)
                      .Get();
    Bytes multi = Builder().Int(12).Int(1).Get();
    // Members of a multi type are complete geometries with their own type and dimensionality, so
    // the curve's bytes can be appended as they are.
    multi.insert(multi.end(), curve.begin(), curve.end());
    // One ring that starts at (0, 0) and has a single arc through (3, 3) back to its start.
    Bytes polygon = Builder().Int(11).Int(0).Int(1).XY(0, 0).Int(1).Int(130).XY(3, 3).XY(0, 0).Get();
    for (Bytes const* g : {&curve, &multi, &polygon}) {
        unsigned char const* pos = g->data();
        VgfSkip(pos, g->data() + g->size());
        EXPECT_EQ(pos, g->data() + g->size());
    }
    double box[4];
    VgfBBox(multi.data(), static_cast<int>(multi.size()), box);
    // The box covers the stored positions, not the sweep of the arc. The arc lies on the circle
    // around (1, 0) with radius 1 and passes (1, -1), yet the minimum y is 0.
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 2);
    EXPECT_EQ(box[3], 5);
    VgfBBox(polygon.data(), static_cast<int>(polygon.size()), box);
    // The 3 occurs only in the arc's through point, so that position counts as well as the end.
    EXPECT_EQ(box[2], 3);

    // Segment codes are 130 and 131. Unlike an unknown geometry type, an unknown segment code is
    // an error for both readers.
    Bytes bad = Builder().Int(10).Int(0).XY(0, 0).Int(1).Int(132).XY(1, 1).Get();
    EXPECT_EQ(ErrorOf([&] { VgfBBox(bad.data(), static_cast<int>(bad.size()), box); }), "Invalid VGF stream!");
    EXPECT_EQ(ErrorOf([&] {
                  unsigned char const* pos = bad.data();
                  VgfSkip(pos, bad.data() + bad.size());
              }),
              "Invalid VGF stream!");
}
