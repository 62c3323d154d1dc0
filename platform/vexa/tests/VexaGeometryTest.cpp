// VGF geometry: text and byte forms, WKB through GEOS, bounded reading of bad
// bytes, and the spatial predicates against GEOS itself.

#include "VexaByteArray.h"
#include "VexaException.h"
#include "VexaIGeometry.h"
#include "VexaPtr.h"
#include "VexaSpatialUtility.h"
#include "VexaVgfGeometryFactory.h"
#include "Vgf.h"
#include "VgfError.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

VexaPtr<VexaVgfGeometryFactory> Factory()
{
    return VexaPtr<VexaVgfGeometryFactory>(VexaVgfGeometryFactory::GetInstance());
}

VexaPtr<VexaIGeometry> FromText(std::wstring const& text)
{
    return VexaPtr<VexaIGeometry>(Factory()->CreateGeometry(text.c_str()));
}

// Copies the bytes out, so the result outlives both the array and the geometry. Callers rely on
// this when they pass the pointer of a temporary, as in VgfBytes(FromText(text).get()).
std::vector<uint8_t> VgfBytes(VexaIGeometry* g)
{
    VexaPtr<VexaByteArray> a(Factory()->GetVgf(g));
    return std::vector<uint8_t>(a->GetData(), a->GetData() + a->GetCount());
}

// Cuts each wide character to one byte, which suits the ASCII that WKT and the expected messages
// consist of.
std::string NarrowText(std::wstring const& s)
{
    return std::string(s.begin(), s.end());
}

// Owns one GEOS context. Geometries made by Read belong to the caller and must be destroyed while
// this object still lives, since destroying them needs its handle.
struct Geos {
    GEOSContextHandle_t h = GEOS_init_r();
    ~Geos() { GEOS_finish_r(h); }
    GEOSGeometry* Read(std::string const& wkt)
    {
        GEOSWKTReader* r = GEOSWKTReader_create_r(h);
        GEOSGeometry* g = GEOSWKTReader_read_r(h, r, wkt.c_str());
        GEOSWKTReader_destroy_r(h, r);
        return g;
    }
    std::vector<uint8_t> Wkb(std::string const& wkt, int byteOrder)
    {
        GEOSGeometry* g = Read(wkt);
        GEOSWKBWriter* w = GEOSWKBWriter_create_r(h);
        // Three is the most dimensions the writer may put out; a flat geometry is still written
        // with x and y alone, so one setting serves POINT (1 2) and POINT Z (1 2 3).
        GEOSWKBWriter_setOutputDimension_r(h, w, 3);
        GEOSWKBWriter_setByteOrder_r(h, w, byteOrder);
        size_t size = 0;
        unsigned char* bytes = GEOSWKBWriter_write_r(h, w, g, &size);
        // Copied before GEOSFree_r, because the buffer belongs to GEOS and must go back through
        // its own free function.
        std::vector<uint8_t> out(bytes, bytes + size);
        GEOSFree_r(h, bytes);
        GEOSWKBWriter_destroy_r(h, w);
        GEOSGeom_destroy_r(h, g);
        return out;
    }
};

} // namespace

// The texts must be spelled just as GetText writes them, down to spaces and brackets, since the
// first check compares input and output. Odd numbers such as 0.30000000000000004 and 1e+100 show
// that no digits are lost.
TEST(VexaGeometry, TextFormsRoundTripForEveryType)
{
    static wchar_t const* const texts[] = {
        L"POINT (1 2)",
        L"POINT Z (1 2 3)",
        L"POINT M (1 2 4)",
        L"POINT ZM (1 2 3 4)",
        L"LINESTRING (0 0, 1.5 -2.25, 1e+100 3)",
        L"LINESTRING EMPTY",
        L"POLYGON ((0 0, 10 0, 10 10, 0 0), (1 1, 2 1, 2 2, 1 1))",
        L"POLYGON EMPTY",
        L"MULTIPOINT Z ((1 2 3), (4 5 6))",
        L"MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))",
        L"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)), ((5 5, 6 5, 6 6, 5 5)))",
        L"GEOMETRYCOLLECTION (POINT Z (1 2 3), LINESTRING (0 0, 1 1), GEOMETRYCOLLECTION EMPTY)",
        L"CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0, 4 0)))",
        L"CURVEPOLYGON ZM ((0 0 1 2 (CIRCULARARCSEGMENT (1 1 1 2, 2 0 1 2), LINESTRINGSEGMENT (0 0 1 2))))",
        L"MULTICURVESTRING ((0 0 (LINESTRINGSEGMENT (1 1))), (5 5 (CIRCULARARCSEGMENT (6 6, 7 5))))",
        L"MULTICURVEPOLYGON (((0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (0 0)))))",
        L"POINT (0.1 0.30000000000000004)",
    };
    for (wchar_t const* text : texts) {
        VexaPtr<VexaIGeometry> g = FromText(text);
        EXPECT_EQ(NarrowText(g->GetText()), NarrowText(text));
        std::vector<uint8_t> const bytes = VgfBytes(g.get());
        VexaPtr<VexaIGeometry> back(Factory()->CreateGeometryFromVgf(bytes.data(), int(bytes.size())));
        // Bytes are compared as well as text, so a difference that the text form would hide still
        // fails.
        EXPECT_EQ(VgfBytes(back.get()), bytes) << NarrowText(text);
        EXPECT_EQ(NarrowText(back->GetText()), NarrowText(text));
    }
}

// Here input and output differ on purpose: lower case, a missing space, the XYZM tag and
// unbracketed multipoint members are read but written back in the one standard form.
TEST(VexaGeometry, TextReaderAcceptsCommonSpellings)
{
    // Three ordinates without a tag are taken as x, y and z, hence the Z in the result.
    EXPECT_EQ(NarrowText(FromText(L"point(1 2 3)")->GetText()), "POINT Z (1 2 3)");
    EXPECT_EQ(NarrowText(FromText(L"POINT XYZM (1 2 3 4)")->GetText()), "POINT ZM (1 2 3 4)");
    EXPECT_EQ(NarrowText(FromText(L"MULTIPOINT (1 2, 3 4)")->GetText()), "MULTIPOINT ((1 2), (3 4))");
    // A dimensionality of 1 means z without m.
    EXPECT_EQ(FromText(L"POLYGON Z ((0 0 1, 1 0 1, 1 1 1, 0 0 1))")->GetDimensionality(), 1);
}

TEST(VexaGeometry, VgfLayoutOfAPointAndAPolygon)
{
    std::vector<uint8_t> const point = VgfBytes(FromText(L"POINT (1 2)").get());
    // Two 4-byte integers, type and dimensionality, and two 8-byte doubles: 4 + 4 + 16 = 24.
    ASSERT_EQ(point.size(), 24u);
    int32_t type, dim;
    double x, y;
    std::memcpy(&type, &point[0], 4);
    std::memcpy(&dim, &point[4], 4);
    std::memcpy(&x, &point[8], 8);
    std::memcpy(&y, &point[16], 8);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(dim, 0);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);

    // The box polygon callers write by hand: 96 bytes.
    std::vector<uint8_t> const box = VgfBytes(FromText(L"POLYGON ((1 2, 3 2, 3 4, 1 4, 1 2))").get());
    // Four integers make 16 bytes and five positions of 16 bytes make 80, 96 together. The header
    // holds type 3, dimensionality 0, one ring and five points, the closing one included.
    ASSERT_EQ(box.size(), 96u);
    int32_t header[4];
    std::memcpy(header, box.data(), 16);
    EXPECT_EQ(header[0], 3);
    EXPECT_EQ(header[1], 0);
    EXPECT_EQ(header[2], 1);
    EXPECT_EQ(header[3], 5);
}

// The same geometry is built once from text and once from WKB written by GEOS, and the VGF bytes
// of both must match. GEOS is thus an independent source for the input, so an error shared by our
// own reader and writer would not go unnoticed.
TEST(VexaGeometry, WkbOfEitherByteOrderGivesTheSameGeometry)
{
    Geos geos;
    static char const* const texts[] = {"POINT (1 2)",
                                        "POINT Z (1 2 3)",
                                        "LINESTRING (0 0, 1 1, 2 0)",
                                        "POLYGON Z ((0 0 1, 4 0 1, 4 4 1, 0 0 1), (1 1 1, 2 1 1, 2 2 1, 1 1 1))",
                                        "MULTIPOINT ((1 2), (3 4))",
                                        "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))",
                                        "MULTIPOLYGON Z (((0 0 5, 1 0 5, 1 1 5, 0 0 5)))",
                                        "GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1))"};
    for (char const* text : texts) {
        std::wstring const wide(text, text + std::strlen(text));
        std::vector<uint8_t> const expected = VgfBytes(FromText(wide).get());
        // NDR is little-endian and XDR big-endian.
        for (int order : {GEOS_WKB_NDR, GEOS_WKB_XDR}) {
            std::vector<uint8_t> const wkb = geos.Wkb(text, order);
            VexaPtr<VexaIGeometry> g(Factory()->CreateGeometryFromWkb(wkb.data(), int(wkb.size())));
            EXPECT_EQ(VgfBytes(g.get()), expected) << text;
        }
        // And back: little-endian WKB that GEOS reads as the same geometry.
        VexaPtr<VexaByteArray> wkb(Factory()->GetWkb(FromText(wide).get()));
        // The first byte of WKB tells the byte order, 1 being little-endian.
        EXPECT_EQ(wkb->GetData()[0], 1);
        VexaPtr<VexaIGeometry> again(Factory()->CreateGeometryFromWkb(wkb.get()));
        EXPECT_EQ(VgfBytes(again.get()), expected) << text;
    }
}

// Feeds the VGF, text and WKB readers input that is cut, random or malformed. The nested
// collection with a polygon and a curve is chosen so that cuts fall inside counts, types and
// positions at several depths.
TEST(VexaGeometry, BadBytesAndTextsAreRefusedWithoutReadingPastTheEnd)
{
    std::vector<uint8_t> const full =
        VgfBytes(FromText(L"GEOMETRYCOLLECTION (MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0))), CURVESTRING (0 0 "
                          L"(CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0))))")
                     .get());
    // Every proper prefix is refused; each copy is exactly as long as its prefix.
    for (size_t n = 1; n < full.size(); ++n) {
        // A copy of its own rather than a shorter length over the full buffer: reading beyond the
        // prefix then leaves the allocation, which a memory checker can report.
        std::vector<uint8_t> const prefix(full.begin(), full.begin() + long(n));
        try {
            VexaPtr<VexaIGeometry>(Factory()->CreateGeometryFromVgf(prefix.data(), int(prefix.size())));
            ADD_FAILURE() << "prefix " << n << " accepted";
        } catch (VexaException* e) {
            // A result of 0 from rfind with start 0 means the message begins with this text; what
            // follows names the particular problem.
            EXPECT_EQ(std::wstring(e->GetExceptionMessage()).rfind(L"Invalid VGF stream!", 0), 0u);
            e->Release();
        }
    }
    // Random bytes and random corruptions: refused or read, never more.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = full;
        // Even rounds take 1 to 64 random bytes, with a first byte from 0 to 13 so that it is a
        // small number; odd rounds change one byte of the valid stream, which may leave it
        // readable. Both outcomes pass, and what fails is a crash or another kind of exception.
        if (round % 2 == 0) {
            bytes.resize(size_t(random() % 64 + 1));
            for (uint8_t& b : bytes)
                b = uint8_t(random());
            bytes[0] = uint8_t(random() % 14);
        } else {
            bytes[random() % bytes.size()] = uint8_t(random());
        }
        try {
            VexaPtr<VexaIGeometry> g(Factory()->CreateGeometryFromVgf(bytes.data(), int(bytes.size())));
            // Writing the text walks through whatever was accepted, so a geometry with broken
            // contents would show itself here.
            g->GetText();
        } catch (VexaException* e) {
            e->Release();
        }
    }
    static wchar_t const* const badTexts[] = {
        L"POINT EMPTY",         L"POINT (1)",    L"POINT (1 2, 3 4)", L"LINESTRING (0 0, 1)",
        L"POLYGON ((0 0, 1 1)", L"CIRCLE (0 0)", L"POINT (1 2) x",    L"CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1)))",
        L"POINT (nan 1)"};
    for (wchar_t const* text : badTexts) {
        try {
            FromText(text);
            ADD_FAILURE() << NarrowText(text);
        } catch (VexaException* e) {
            // The reader's messages tell where in the text it stopped, and each of these texts
            // must produce such a message.
            EXPECT_NE(std::wstring(e->GetExceptionMessage()).find(L"position"), std::wstring::npos);
            e->Release();
        }
    }
    // Little-endian mark, type 1 for a point, and then 2 bytes where the two ordinates need 16.
    uint8_t const truncatedWkb[] = {1, 1, 0, 0, 0, 0, 0};
    try {
        Factory()->CreateGeometryFromWkb(truncatedWkb, sizeof truncatedWkb);
        ADD_FAILURE();
    } catch (VexaException* e) {
        e->Release();
    }
}

TEST(VexaGeometry, EachKindOfBadVgfNamesWhatIsWrong)
{
    // Builds a stream from 32-bit integers followed by extraBytes zero bytes, which stand in for
    // coordinates.
    auto ints = [](std::vector<int32_t> const& values, size_t extraBytes) {
        std::vector<uint8_t> out(values.size() * 4 + extraBytes, 0);
        std::memcpy(out.data(), values.data(), values.size() * 4);
        return out;
    };
    // Each stream breaks one rule. The first is two single bytes, too short for the type integer.
    // The second is a point with 8 of its 16 bytes, and the fourth announces 3 points, 48 bytes,
    // with 32 present. In the fifth, four zero integers are the start position (0 0), the next one
    // announces one segment, and the 16 bytes after its type are too few for the positions it
    // needs.
    struct Case {
        std::vector<uint8_t> bytes;
        wchar_t const* message;
    } const cases[] = {
        {{1, 0}, L"Invalid VGF stream! Unexpected end of the data."},
        {ints({1, 0}, 8), L"Invalid VGF stream! Positions beyond the end of the data."},
        {ints({2, 0, -1}, 0), L"Invalid VGF stream! Negative count."},
        {ints({2, 0, 3}, 32), L"Invalid VGF stream! Count beyond the end of the data."},
        {ints({10, 0, 0, 0, 0, 0, 1, 130}, 16), L"Invalid VGF stream! Positions beyond the end of the data."},
        {ints({1, 4}, 16), L"Invalid VGF stream! Unknown dimensionality 4."},
        {ints({10, 0, 0, 0, 0, 0, 1, 129}, 0), L"Invalid VGF stream! Unknown segment type 129."},
    };
    for (Case const& c : cases) {
        try {
            VexaPtr<VexaIGeometry>(Factory()->CreateGeometryFromVgf(c.bytes.data(), int(c.bytes.size())));
            ADD_FAILURE() << NarrowText(c.message);
        } catch (VexaException* e) {
            EXPECT_EQ(std::wstring(e->GetExceptionMessage()), c.message);
            e->Release();
        }
    }
}

// Runs every ordered pair of fixtures, each with itself too, because predicates such as Contains
// change when the sides are swapped. The expected answers are computed by GEOS at run time, so no
// table of results has to be kept.
TEST(VexaGeometry, SpatialPredicatesAgreeWithGeos)
{
    static char const* const fixtures[] = {
        "POINT (5 5)",
        "POINT (0 5)",
        "POINT (20 20)",
        "LINESTRING (-5 5, 15 5)",
        "LINESTRING (2 2, 8 8)",
        "LINESTRING (0 0, 10 0)",
        "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))",
        "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))",
        "POLYGON ((2 2, 8 2, 8 8, 2 8, 2 2))",
        "POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))",
        "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4))",
        "MULTIPOINT ((5 5), (20 20))",
        "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 1, 0 0)), ((30 30, 31 30, 31 31, 30 30)))",
        "GEOMETRYCOLLECTION (POINT (5 5), LINESTRING (0 0, 1 1))",
        "POLYGON Z ((0 0 1, 10 0 2, 10 10 3, 0 10 4, 0 0 1))",
    };
    using Predicate = char (*)(GEOSContextHandle_t, GEOSGeometry const*, GEOSGeometry const*);
    // The position in this array is cast to VexaSpatialOperations below, so the order must follow
    // the enum values from 0 to 8.
    Predicate const predicates[] = {GEOSContains_r, GEOSCrosses_r, GEOSDisjoint_r, GEOSEquals_r,   GEOSIntersects_r,
                                    GEOSOverlaps_r, GEOSTouches_r, GEOSWithin_r,   GEOSCoveredBy_r};
    Geos geos;
    int checked = 0;
    for (char const* a : fixtures)
        for (char const* b : fixtures) {
            VexaPtr<VexaIGeometry> ga = FromText(std::wstring(a, a + std::strlen(a)));
            VexaPtr<VexaIGeometry> gb = FromText(std::wstring(b, b + std::strlen(b)));
            GEOSGeometry* ra = geos.Read(a);
            GEOSGeometry* rb = geos.Read(b);
            for (int op = 0; op < 9; ++op) {
                // GEOS answers 1 for true, 0 for false and 2 for an error.
                char const expected = predicates[op](geos.h, ra, rb);
                ++checked;
                try {
                    bool const got = VexaSpatialUtility::Evaluate(ga.get(), VexaSpatialOperations(op), gb.get());
                    EXPECT_EQ(got, expected == 1) << a << " op " << op << " " << b;
                } catch (VexaException* e) {
                    // GEOS refuses some predicates on collections; so must we.
                    EXPECT_EQ(expected, 2) << a << " op " << op << " " << b;
                    e->Release();
                }
            }
            // Inside has no GEOS function of its own and is given as a DE-9IM pattern: the
            // interiors meet, and neither the interior nor the boundary of the first touches the
            // boundary or the exterior of the second.
            char const inside = GEOSRelatePattern_r(geos.h, ra, rb, "TFF*FF***");
            try {
                EXPECT_EQ(VexaSpatialUtility::Evaluate(ga.get(), VexaSpatialOperations_Inside, gb.get()), inside == 1);
            } catch (VexaException* e) {
                EXPECT_EQ(inside, 2);
                e->Release();
            }
            double ea[4], eb[4];
            // Asks only that both geometries have an envelope; the numbers compared below are the
            // ones from GEOS.
            ASSERT_TRUE(ga->GetEnvelope(ea) && gb->GetEnvelope(eb));
            // Boxes from GEOS: they meet when they overlap on both axes, edges included.
            double box[2][4];
            GEOSGeometry const* both[] = {ra, rb};
            for (int i = 0; i < 2; ++i) {
                GEOSGeom_getXMin_r(geos.h, both[i], &box[i][0]);
                GEOSGeom_getYMin_r(geos.h, both[i], &box[i][1]);
                GEOSGeom_getXMax_r(geos.h, both[i], &box[i][2]);
                GEOSGeom_getYMax_r(geos.h, both[i], &box[i][3]);
            }
            // The comparisons include equality: the squares from x 0 to 10 and from x 10 to 20
            // share the line x = 10, so 10 <= 10 holds and they meet.
            bool const meet =
                box[0][0] <= box[1][2] && box[1][0] <= box[0][2] && box[0][1] <= box[1][3] && box[1][1] <= box[0][3];
            EXPECT_EQ(VexaSpatialUtility::Evaluate(ga.get(), VexaSpatialOperations_EnvelopeIntersects, gb.get()), meet)
                << a << " envelope " << b;
            // One fixture has a hole from 4 to 6, so POINT (5 5) is 1 away from it and within 3,
            // while POINT (20 20) is about 14.1 from the square's corner and is not.
            double distance = 0;
            GEOSDistance_r(geos.h, ra, rb, &distance);
            EXPECT_EQ(VexaSpatialUtility::EvaluateDistance(ga.get(), VexaDistanceOperations_Within, gb.get(), 3.0),
                      distance <= 3.0);
            GEOSGeom_destroy_r(geos.h, ra);
            GEOSGeom_destroy_r(geos.h, rb);
        }
    // 15 fixtures on each side and 9 predicates make 2025 checks. Adding a fixture or a predicate
    // means changing this number, and the predicate loop's bound in the second case.
    EXPECT_EQ(checked, 15 * 15 * 9);
}

// Both lines lie in the square, but the first starts at the corner (0 0). Within allows that, as
// the interiors meet and nothing lies outside; Inside does not, as the line's end touches the
// square's boundary.
TEST(VexaGeometry, InsideDiffersFromWithinOnTheBoundary)
{
    VexaPtr<VexaIGeometry> square = FromText(L"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
    VexaPtr<VexaIGeometry> edge = FromText(L"LINESTRING (0 0, 5 5)");
    VexaPtr<VexaIGeometry> middle = FromText(L"LINESTRING (1 1, 5 5)");
    EXPECT_TRUE(VexaSpatialUtility::Evaluate(edge.get(), VexaSpatialOperations_Within, square.get()));
    EXPECT_FALSE(VexaSpatialUtility::Evaluate(edge.get(), VexaSpatialOperations_Inside, square.get()));
    EXPECT_TRUE(VexaSpatialUtility::Evaluate(middle.get(), VexaSpatialOperations_Inside, square.get()));
    // Boxes that meet only at a corner.
    VexaPtr<VexaIGeometry> corner = FromText(L"POINT (10 10)");
    EXPECT_TRUE(VexaSpatialUtility::Evaluate(corner.get(), VexaSpatialOperations_EnvelopeIntersects, square.get()));
}

// Straight lines between the four points of the circle would make a diamond where |x| + |y| is at
// most 1. The point (0.7 0.7) has the sum 1.4, so it is contained only if the arcs are followed.
TEST(VexaGeometry, ArcsAreFollowedWhenTested)
{
    // A circle of radius 1 around (0, 0) from two arcs.
    VexaPtr<VexaIGeometry> circle =
        FromText(L"CURVEPOLYGON ((1 0 (CIRCULARARCSEGMENT (0 1, -1 0), CIRCULARARCSEGMENT (0 -1, 1 0))))");
    // The distances from the centre are about 0.990 for this point and 1.018 for the next, so the
    // followed arc must be close to the true radius on both sides at this angle.
    VexaPtr<VexaIGeometry> nearRim = FromText(L"POINT (0.7 0.7)");
    VexaPtr<VexaIGeometry> outside = FromText(L"POINT (0.72 0.72)");
    VexaPtr<VexaIGeometry> chordGap = FromText(L"POINT (0 0.99)");
    EXPECT_TRUE(VexaSpatialUtility::Evaluate(circle.get(), VexaSpatialOperations_Contains, nearRim.get()));
    EXPECT_FALSE(VexaSpatialUtility::Evaluate(circle.get(), VexaSpatialOperations_Contains, outside.get()));
    EXPECT_TRUE(VexaSpatialUtility::Evaluate(circle.get(), VexaSpatialOperations_Contains, chordGap.get()));
    // Clockwise arc: the lower half.
    VexaPtr<VexaIGeometry> lower = FromText(L"CURVESTRING (-1 0 (CIRCULARARCSEGMENT (0 -1, 1 0)))");
    // The arc's own middle position. The test of a point against a line has no tolerance, so the
    // followed line must pass through it exactly. The point opposite shows that the other half is
    // not taken.
    VexaPtr<VexaIGeometry> below = FromText(L"POINT (0 -1)");
    VexaPtr<VexaIGeometry> above = FromText(L"POINT (0 1)");
    EXPECT_TRUE(VexaSpatialUtility::Evaluate(lower.get(), VexaSpatialOperations_Intersects, below.get()));
    EXPECT_FALSE(VexaSpatialUtility::Evaluate(lower.get(), VexaSpatialOperations_Intersects, above.get()));
}

// The edges of the bowtie cross at (5 5), and the open ring does not return to its start. Neither
// is refused when read from text; the errors come only when a predicate is evaluated.
TEST(VexaGeometry, InvalidGeometriesFailWithAVexaException)
{
    VexaPtr<VexaIGeometry> bowtie = FromText(L"POLYGON ((0 0, 10 10, 10 0, 0 10, 0 0))");
    VexaPtr<VexaIGeometry> other = FromText(L"POLYGON ((0 0, 10 10, 10 0, 0 10, 0 0))");
    VexaPtr<VexaIGeometry> openRing = FromText(L"POLYGON ((0 0, 1 0, 1 1))");
    VexaPtr<VexaIGeometry> point = FromText(L"POINT (1 1)");
    int failures = 0;
    for (auto* g : {bowtie.get(), openRing.get()}) {
        try {
            VexaSpatialUtility::Evaluate(g, VexaSpatialOperations_Overlaps, other.get());
        } catch (VexaException* e) {
            ++failures;
            EXPECT_NE(std::wstring(e->GetExceptionMessage()).find(L"GEOS"), std::wstring::npos);
            e->Release();
        }
    }
    // Which of the two inputs is refused is left open, but at least one must be, and with a
    // message that names GEOS.
    EXPECT_GE(failures, 1);
    try {
        // The number 42 is not one of the operations and must raise an exception, not an answer,
        // even though the points themselves are valid.
        VexaSpatialUtility::Evaluate(point.get(), VexaSpatialOperations(42), point.get());
        ADD_FAILURE();
    } catch (VexaException* e) {
        e->Release();
    }
}

namespace {

// A geometry read from VGF written out as VGF again, or the message of the
// failed read.
std::string ReadBack(std::function<VexaIGeometry*()> const& read)
{
    // Success and failure both come back as a string, so one comparison covers them. The "error: "
    // prefix matches the one used for VgfError in the helpers below.
    try {
        VexaPtr<VexaIGeometry> g(read());
        std::vector<uint8_t> const vgf = VgfBytes(g.get());
        return std::string(vgf.begin(), vgf.end());
    } catch (VexaException* e) {
        // The text is taken before Release, after which the exception object may be gone.
        std::string const message = "error: " + NarrowText(e->GetExceptionMessage());
        e->Release();
        return message;
    }
}

// The stored form of VGF bytes (ISO WKB) reads back as the geometry the
// bytes decode to; bytes that do not decode are refused with the decoder's
// message.
void ExpectStoredFormOfDecoded(std::vector<uint8_t> const& vgf, std::string const& what)
{
    // The expected side goes through the geometry tree; the other side turns the VGF into WKB and
    // back without one.
    std::string const decoded =
        ReadBack([&] { return Factory()->CreateGeometryFromVgf(vgf.data(), static_cast<int>(vgf.size())); });
    std::string stored;
    try {
        std::vector<unsigned char> const wkb = vexa::VgfToIsoWkb(vgf.data(), vgf.size());
        ASSERT_FALSE(wkb.empty()) << what;
        EXPECT_EQ(wkb[0], 1) << what;
        // Inside the same try block on purpose: if the WKB just written could not be read, the
        // result would be an error text that differs from the decoded bytes, and the comparison
        // would fail.
        std::vector<unsigned char> const back = vexa::IsoWkbToVgf(wkb.data(), wkb.size());
        stored.assign(back.begin(), back.end());
    } catch (vexa::VgfError const& e) {
        stored = std::string("error: ") + e.what();
    }
    EXPECT_EQ(stored, decoded) << what;
}

} // namespace

// Checks the conversion used for storing against the decoder in three ways: on valid samples, on
// all their proper prefixes and on streams with one changed byte. ISO codes add 1000 for z, 2000
// for m and 3000 for both to the base type, so POINT ZM is 3001 and LINESTRING M is 2002.
TEST(VexaGeometry, StoredWkbOfVgfReadsAsTheDecodedGeometryOrFailsAsTheDecoder)
{
    // With the ISO type code of the stored form.
    static std::pair<char const*, uint32_t> const samples[] = {
        {"POINT (1 2)", 1},
        {"POINT ZM (1 2 3 4)", 3001},
        {"LINESTRING M (0 0 7, 1 1 8, 2 0 9)", 2002},
        {"POLYGON ((0 0, 4 0, 4 4, 0 0))", 3},
        {"POLYGON Z ((0 0 1, 4 0 1, 4 4 1, 0 0 1), (1 1 1, 2 1 1, 2 2 1, 1 1 1))", 1003},
        {"MULTIPOINT ((1 2), (-3 4))", 4},
        {"MULTILINESTRING M ((0 0 1, 1 1 1), (2 2 1, 3 -3 1))", 2005},
        {"MULTIPOLYGON Z (((0 0 5, 1 0 5, 1 1 5, 0 0 5)), ((10 10 1, 11 10 1, 11 11 1, 10 10 1)))", 1006},
        {"MULTIPOLYGON EMPTY", 6},
        {"LINESTRING EMPTY", 2},
        {"GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1))", 7},
        {"CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0)))", 9}};
    std::vector<std::vector<uint8_t>> valid;
    for (auto const& sample : samples) {
        std::string const text = sample.first;
        valid.push_back(VgfBytes(FromText(std::wstring(text.begin(), text.end())).get()));
        ExpectStoredFormOfDecoded(valid.back(), text);
        std::vector<unsigned char> const wkb = vexa::VgfToIsoWkb(valid.back().data(), valid.back().size());
        uint32_t code = 0;
        // The type code takes the four bytes after the byte-order mark.
        std::memcpy(&code, wkb.data() + 1, 4);
        EXPECT_EQ(code, sample.second) << text;
        for (size_t n = 1; n < valid.back().size(); ++n)
            ExpectStoredFormOfDecoded(
                std::vector<uint8_t>(valid.back().begin(), valid.back().begin() + std::ptrdiff_t(n)),
                text + " cut to " + std::to_string(n));
    }
    // Changed bytes anywhere: types, dimensionalities, counts, members of
    // another type, coordinates.
    std::mt19937 rng(20261219u);
    for (int round = 0; round < 5000; ++round) {
        std::vector<uint8_t> b = valid[rng() % valid.size()];
        size_t const at = rng() % b.size();
        // Half of the changes use any byte value and half a value from 0 to 13. Small values are
        // more likely to make another valid type, dimensionality or count, which gets past the
        // first checks and into the deeper ones.
        b[at] = rng() % 2 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(rng() % 14);
        ExpectStoredFormOfDecoded(b, "changed at " + std::to_string(at));
    }
}

namespace {

// What the stored-geometry reading makes of the bytes: the VGF, or the
// message it fails with.
std::string StoredReading(std::vector<uint8_t> const& wkb)
{
    // Calls the reader directly on the bytes; the tests compare this with the same bytes wrapped
    // by InGeoPackageBlob.
    try {
        std::vector<unsigned char> const vgf = vexa::IsoWkbToVgf(wkb.data(), wkb.size());
        return std::string(vgf.begin(), vgf.end());
    } catch (vexa::VgfError const& e) {
        return std::string("error: ") + e.what();
    }
}

// The bytes as a GeoPackage blob without an envelope, whose WKB the
// decoding reader reads.
std::vector<uint8_t> InGeoPackageBlob(std::vector<uint8_t> const& wkb)
{
    // Eight header bytes: the letters GP, version 0, flags 1 for a little-endian header with no
    // envelope, and a four-byte reference system id of 0. The WKB follows unchanged.
    std::vector<uint8_t> blob = {'G', 'P', 0, 1, 0, 0, 0, 0};
    blob.insert(blob.end(), wkb.begin(), wkb.end());
    return blob;
}

} // namespace

// Stored WKB of the common types is read without decoding it into a tree:
// little-endian ISO WKB (ours) and WKB with GEOS's z flag read as the
// geometry's text does, as big-endian WKB and GeoPackage blobs (the
// decoder's) do; and any changed or cut bytes read as the decoder reads
// them, to the byte or to the message.
TEST(VexaGeometry, StoredWkbReadsStraightAsTheDecoderReadsIt)
{
    Geos geos;
    static char const* const texts[] = {"POINT (1 2)",
                                        "POINT Z (1 2 3)",
                                        "POINT ZM (1 2 3 4)",
                                        "LINESTRING (0 0, 1 1, 2 0)",
                                        "LINESTRING M (0 0 7, 1 1 8)",
                                        "LINESTRING EMPTY",
                                        "POLYGON ((0 0, 4 0, 4 4, 0 0))",
                                        "POLYGON Z ((0 0 1, 4 0 1, 4 4 1, 0 0 1), (1 1 1, 2 1 1, 2 2 1, 1 1 1))",
                                        "MULTIPOINT ((1 2), (3 4))",
                                        "MULTILINESTRING M ((0 0 1, 1 1 1), (2 2 1, 3 -3 1))",
                                        "MULTIPOLYGON Z (((0 0 5, 1 0 5, 1 1 5, 0 0 5)), ((10 10 1, 11 10 1, 11 11 1, "
                                        "10 10 1)))",
                                        "MULTIPOLYGON EMPTY",
                                        "GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1))",
                                        "CURVESTRING (0 0 (CIRCULARARCSEGMENT (1 1, 2 0), LINESTRINGSEGMENT (3 0)))"};
    std::vector<std::vector<uint8_t>> stored;
    for (char const* text : texts) {
        std::vector<uint8_t> const vgf = VgfBytes(FromText(std::wstring(text, text + std::strlen(text))).get());
        std::string const expected(vgf.begin(), vgf.end());
        stored.push_back(vexa::VgfToIsoWkb(vgf.data(), vgf.size()));
        // First the direct path, then the same WKB in a blob, and both must give the VGF made from
        // the text.
        EXPECT_EQ(StoredReading(stored.back()), expected) << text;
        EXPECT_EQ(StoredReading(InGeoPackageBlob(stored.back())), expected) << text;
        // GEOS writes no M and takes no curve.
        if (std::strstr(text, " M") || std::strstr(text, "ZM") || std::strstr(text, "CURVE"))
            continue;
        // Texts with m values or curves have been skipped above. The search for " M" includes a
        // space, so MULTIPOINT at the start of a text is not skipped. The big-endian round checks
        // that the other byte order gives the same result.
        for (int order : {GEOS_WKB_NDR, GEOS_WKB_XDR})
            EXPECT_EQ(StoredReading(geos.Wkb(text, order)), expected) << text << " in byte order " << order;
    }
    std::mt19937 rng(20270102u);
    for (int round = 0; round < 6000; ++round) {
        std::vector<uint8_t> b = stored[rng() % stored.size()];
        // Rounds go by threes: the first cuts the bytes, the second changes one byte, and the
        // third changes one byte and may flip two flag bits as well.
        if (round % 3 == 0) {
            // The new length runs from 1 to one less than the old, so the cut always removes
            // something and leaves at least one byte.
            b.resize(1 + rng() % (b.size() - 1)); // (no bytes are no GeoPackage blob)
        } else {
            const size_t at = rng() % b.size();
            b[at] = rng() % 2 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(rng() % 14);
            // With the change at offset 1, the first byte of a little-endian type code, the flip
            // lands on offset 4, its highest byte, where 0x80 and 0x40 mark z and m. The bound
            // keeps the index inside the bytes.
            if (round % 3 == 2 && at + 4 < b.size())
                b[at + 3] ^= 0xC0; // the z and m flags of a type
        }
        // No expected value is known for damaged bytes, so the two readings are held against each
        // other: the same VGF or the same message.
        EXPECT_EQ(StoredReading(b), StoredReading(InGeoPackageBlob(b))) << "round " << round;
    }
}
