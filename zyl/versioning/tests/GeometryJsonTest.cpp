/*
 * Builds VGF geometries byte by byte and checks three operations on them: writing them as JSON
 * members, reading such members back into bytes, and computing their bounding box. VgfBuilder lays
 * out the input, while ToJson and FromJson wrap the writer and the parser-driven reader so that a
 * test can chain them into a round trip. Results are mostly compared as whole texts or whole byte
 * vectors, so a change in number spelling, header layout or dimensionality makes a test fail. The
 * failure cases pin what callers may rely on: untouched output text, a reader length of 0, or the
 * empty box.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GeometryExtent.h"
#include "GeometryToJson.h"
#include "JsonGeomReader.h"
#include "JsonText.h"

using namespace zyl;
using Bytes = std::vector<unsigned char>;

namespace {

// Builds VGF bytes: 32-bit integers and doubles, little-endian.
class VgfBuilder {
public:
    VgfBuilder& I(int32_t v)
    {
        Put(&v, 4);
        return *this;
    }
    VgfBuilder& D(double v)
    {
        Put(&v, 8);
        return *this;
    }
    VgfBuilder& P(std::initializer_list<double> ords)
    {
        for (double d : ords)
            D(d);
        return *this;
    }
    VgfBuilder& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Bytes bytes;

private:
    // Copies the value's memory unchanged, so the byte order is the host's; the little-endian
    // layout rests on running on a little-endian machine.
    void Put(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

std::string ToJson(const Bytes& vgf)
{
    std::string text;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void. After a failure the text is still returned and the caller's own comparison runs as
    // well.
    EXPECT_TRUE(GeometryToJson(text, vgf.data(), static_cast<int>(vgf.size())));
    return text;
}

// Reads one geometry object through the parser, as the feature reader does.
Bytes FromJson(JsonGeomReader& reader, const std::string& members)
{
    // The writer gives bare members without braces, so they are added here to make an object the
    // parser accepts.
    std::string object = "{" + members + "}";
    EXPECT_EQ(0, ParseJsonString(object.c_str(), &reader)) << object;
    // Copies the bytes out, so the result outlives both the reader's next object and the local
    // reader of the overload below. A reader of length 0 gives an empty vector.
    return Bytes(reader.Bytes(), reader.Bytes() + reader.Length());
}

Bytes FromJson(const std::string& members)
{
    JsonGeomReader reader;
    return FromJson(reader, members);
}

// A closed square ring: kind 3, XY, one ring, five points, the last repeating the first.
// Polygon2D(5, 5, 2) runs 5,5 7,5 7,7 5,7 5,5 and takes 4 * 4 + 10 * 8 = 96 bytes.
Bytes Polygon2D(double x0, double y0, double size)
{
    return VgfBuilder()
        .I(3)
        .I(0)
        .I(1)
        .I(5)
        .P({x0, y0, x0 + size, y0, x0 + size, y0 + size, x0, y0 + size, x0, y0})
        .bytes;
}

} // namespace

TEST(GeometryToJson, PointTextAndBytes)
{
    Bytes point = VgfBuilder().I(1).I(0).P({1000.5, 2000}).bytes;
    // A point has a kind and a dimensionality but no count: 4 + 4 + 2 * 8 = 24 bytes.
    ASSERT_EQ(24u, point.size());
    EXPECT_EQ("\"type\": \"Point\",\"coordinates\": [1000.5,2000]", ToJson(point));
    EXPECT_EQ(point, FromJson("\"type\": \"Point\",\"coordinates\": [1000.5,2000]"));
}

TEST(GeometryToJson, EveryKindSurvivesARoundTripByteForByte)
{
    struct Case {
        const char* name;
        Bytes vgf;
        const char* text; // expected text, or null to check the round trip only
    };
    // Lines hold a point count, polygons a ring count and then a point count for each ring. The
    // multi kinds have just a member count after the kind, because each member brings its own full
    // header; that is how the multilinestring can mix an XY member with an XYZ one.
    const std::vector<Case> cases = {
        {"3D point", VgfBuilder().I(1).I(1).P({1, 2, 3}).bytes, "\"type\": \"Point\",\"coordinates\": [1,2,3]"},
        {"3D line", VgfBuilder().I(2).I(1).I(2).P({0, 0, 5, 1, 1, 5}).bytes,
         "\"type\": \"LineString\",\"coordinates\": [[0,0,5],[1,1,5]]"},
        {"empty line", VgfBuilder().I(2).I(0).I(0).bytes, "\"type\": \"LineString\",\"coordinates\": []"},
        {"polygon with two rings",
         VgfBuilder().I(3).I(0).I(2).I(4).P({0, 0, 10, 0, 0, 10, 0, 0}).I(4).P({1, 1, 2, 1, 1, 2, 1, 1}).bytes,
         "\"type\": \"Polygon\",\"coordinates\": [[[0,0],[10,0],[0,10],[0,0]],[[1,1],[2,1],[1,2],[1,1]]]"},
        {"multipoint of three",
         VgfBuilder().I(4).I(3).I(1).I(0).P({1, 1}).I(1).I(0).P({2, 2}).I(1).I(0).P({3, 3}).bytes,
         "\"type\": \"MultiPoint\",\"coordinates\": [[1,1],[2,2],[3,3]]"},
        {"multilinestring", VgfBuilder().I(5).I(2).I(2).I(0).I(2).P({0, 0, 1, 1}).I(2).I(1).I(1).P({5, 5, 5}).bytes,
         "\"type\": \"MultiLineString\",\"coordinates\": [[[0,0],[1,1]],[[5,5,5]]]"},
        {"multipolygon of two", VgfBuilder().I(6).I(2).Append(Polygon2D(0, 0, 1)).Append(Polygon2D(5, 5, 2)).bytes,
         nullptr},
        {"empty multipolygon", VgfBuilder().I(6).I(0).bytes, "\"type\": \"MultiPolygon\",\"coordinates\": []"},
        {"negative zeros", VgfBuilder().I(2).I(1).I(2).P({-0.0, 1, 0, 3, -0.0, -0.0}).bytes,
         "\"type\": \"LineString\",\"coordinates\": [[-0.0,1,0],[3,-0.0,-0.0]]"},
        {"exact reals",
         VgfBuilder().I(2).I(1).I(2).P({0.1, 1.0 / 3.0, -1e-300, 123456789.123456789, 6378137.000000001, 5e9}).bytes,
         nullptr},
    };
    for (const Case& c : cases) {
        std::string text = ToJson(c.vgf);
        if (c.text) {
            EXPECT_EQ(c.text, text) << c.name;
        }
        // Comparing bytes is stricter than comparing doubles: -0.0 == 0.0 holds for values, but
        // their sign bits differ, so a lost minus sign fails here.
        EXPECT_EQ(c.vgf, FromJson(text)) << c.name << ": " << text;
    }
}

TEST(GeometryToJson, MeasuresAreNotWritten)
{
    // Dimensionality 2 is XYM: three ordinates a point, of which the third (7 and 8 here) is
    // skipped and not taken for a z.
    Bytes xym = VgfBuilder().I(2).I(2).I(2).P({0, 0, 7, 1, 1, 8}).bytes;
    EXPECT_EQ("\"type\": \"LineString\",\"coordinates\": [[0,0],[1,1]]", ToJson(xym));
    Bytes xyzm = VgfBuilder().I(1).I(3).P({1, 2, 3, 4}).bytes;
    EXPECT_EQ("\"type\": \"Point\",\"coordinates\": [1,2,3]", ToJson(xyzm));
    // With measures the round trip is not byte for byte: the XYZM point of 8 + 32 = 40 bytes comes
    // back as an XYZ point of 8 + 24 = 32.
    EXPECT_EQ(VgfBuilder().I(1).I(1).P({1, 2, 3}).bytes, FromJson(ToJson(xyzm)));
}

TEST(GeometryToJson, BytesWithoutAJsonFormWriteNothing)
{
    const std::vector<Bytes> cases = {
        VgfBuilder().I(7).I(1).I(1).I(0).P({1, 1}).bytes,      // mixed collection
        VgfBuilder().I(10).I(0).P({0, 0}).I(0).bytes,          // curve
        VgfBuilder().I(2).I(0).I(3).P({0, 0, 1, 1}).bytes,     // count beyond the bytes
        VgfBuilder().I(4).I(1).I(2).I(0).I(1).P({0, 0}).bytes, // multipoint holding a line
        VgfBuilder().I(-1).bytes,
        Bytes{1, 0},
    };
    for (const Bytes& vgf : cases) {
        // The text is filled beforehand to show that a failure leaves it alone. The multipoint
        // matters most: its outer header is valid and the wrong member kind comes later, so output
        // begun by then must not reach the caller.
        std::string text = "kept";
        EXPECT_FALSE(GeometryToJson(text, vgf.data(), static_cast<int>(vgf.size())));
        EXPECT_EQ("kept", text);
    }
}

TEST(JsonGeomReader, FirstPositionDecidesTheDimensionality)
{
    // The first position has three ordinates, so the line is XYZ: [1,1] gets z = 0 and [2,2,2,2]
    // loses its fourth ordinate. In the flat line below, [1,1,9] loses its 9.
    Bytes line = FromJson("\"type\": \"LineString\",\"coordinates\": [[0,0,5],[1,1],[2,2,2,2]]");
    EXPECT_EQ(VgfBuilder().I(2).I(1).I(3).P({0, 0, 5, 1, 1, 0, 2, 2, 2}).bytes, line);
    Bytes flat = FromJson("\"type\": \"LineString\",\"coordinates\": [[0,0],[1,1,9]]");
    EXPECT_EQ(VgfBuilder().I(2).I(0).I(2).P({0, 0, 1, 1}).bytes, flat);
    // Members decide each for themselves.
    Bytes multi = FromJson("\"type\": \"MultiPoint\",\"coordinates\": [[1,1],[2,2,2]]");
    EXPECT_EQ(VgfBuilder().I(4).I(2).I(1).I(0).P({1, 1}).I(1).I(1).P({2, 2, 2}).bytes, multi);
}

TEST(JsonGeomReader, ObjectsWithoutAKnownTypeFirstGiveNoGeometry)
{
    // The type must be a known name, spelled in its exact case, and must precede the coordinates;
    // the third case has both members and fails by their order alone.
    const std::vector<std::string> cases = {
        "\"type\": \"Point\"",
        "\"type\": \"point\",\"coordinates\": [1,2]",
        "\"coordinates\": [1,2],\"type\": \"Point\"",
        "\"type\": 3,\"coordinates\": [[1,2]]",
        "\"coordinates\": [[1,2],[3,4]]",
    };
    for (const std::string& members : cases) {
        JsonGeomReader reader;
        // Having no geometry is not a parse error: FromJson still expects the parser to return 0,
        // and just the length tells.
        FromJson(reader, members);
        EXPECT_EQ(0, reader.Length()) << members;
    }
    // Other keys and values are ignored.
    EXPECT_EQ(VgfBuilder().I(1).I(0).P({1, 2}).bytes,
              FromJson("\"bbox\": [0,0,1,1],\"type\": \"Point\",\"x\": null,\"coordinates\": [1,2],\"f\": true"));
}

TEST(JsonGeomReader, OneReaderServesManyObjects)
{
    JsonGeomReader reader;
    EXPECT_EQ(Polygon2D(0, 0, 1), FromJson(reader, ToJson(Polygon2D(0, 0, 1))));
    // Runs after a polygon was read, so a reader that kept its old bytes would report 96 here
    // instead of 0.
    FromJson(reader, "\"type\": \"Nothing\"");
    EXPECT_EQ(0, reader.Length());
    Bytes point = VgfBuilder().I(1).I(0).P({3, 4}).bytes;
    EXPECT_EQ(point, FromJson(reader, ToJson(point)));
}

TEST(GeometryExtent, BoxesOfTheSixKinds)
{
    struct Case {
        const char* name;
        Bytes vgf;
        double minX, minY, maxX, maxY;
    };
    // The second ring reaches outside the first, so the box is right only if all rings are
    // scanned. In the mixed multipolygon the stride changes between members: reading the XYZ
    // member in pairs would take z = 100 for an x and give maxX 100 instead of 11.
    const std::vector<Case> cases = {
        {"point", VgfBuilder().I(1).I(0).P({3, 4}).bytes, 3, 4, 3, 4},
        {"3D line ignores z", VgfBuilder().I(2).I(1).I(2).P({0, 0, 5, 4, 2, 9}).bytes, 0, 0, 4, 2},
        {"polygon with two rings", VgfBuilder().I(3).I(0).I(2).I(2).P({0, 0, 1, 1}).I(2).P({-5, 2, 0, 3}).bytes, -5, 0,
         1, 3},
        {"multipolygon of XY and XYZ members",
         VgfBuilder().I(6).I(2).Append(Polygon2D(0, 0, 1)).I(3).I(1).I(1).I(2).P({10, -3, 100, 11, 20, 200}).bytes, 0,
         -3, 11, 20},
        {"xyzm point", VgfBuilder().I(1).I(3).P({1, 2, 3, 4}).bytes, 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        DBounds box;
        GetGeometryExtent(c.vgf.data(), static_cast<int>(c.vgf.size()), box);
        EXPECT_EQ(c.minX, box.minX) << c.name;
        EXPECT_EQ(c.minY, box.minY) << c.name;
        EXPECT_EQ(c.maxX, box.maxX) << c.name;
        EXPECT_EQ(c.maxY, box.maxY) << c.name;
    }
}

TEST(GeometryExtent, UnknownEmptyAndTruncatedGeometriesGiveTheEmptyBox)
{
    // Counts are checked against the bytes present: a line claiming 1000000 points with room for
    // one gives the empty box, not the box of that point.
    const std::vector<Bytes> cases = {
        VgfBuilder().I(-1).I(0).I(1).P({5, 5}).bytes,
        VgfBuilder().I(2).I(0).I(0).bytes,
        VgfBuilder().I(5).I(1).I(2).I(0).I(0).bytes,
        VgfBuilder().I(2).I(0).I(1000000).P({1, 1}).bytes,
        VgfBuilder().I(1).bytes,
        Bytes{},
    };
    for (const Bytes& vgf : cases) {
        DBounds box;
        box.minX = 1; // overwritten, not united
        GetGeometryExtent(vgf.data(), static_cast<int>(vgf.size()), box);
        EXPECT_TRUE(box.IsEmpty());
        EXPECT_EQ(DBL_MAX, box.minX);
        EXPECT_EQ(-DBL_MAX, box.maxY);

        // The empty box has its minimum at DBL_MAX and its maximum at -DBL_MAX, which makes it
        // neutral in a union: min(1, DBL_MAX) stays 1 and max(4, -DBL_MAX) stays 4.
        DBounds region;
        region.minX = 1;
        region.minY = 2;
        region.maxX = 3;
        region.maxY = 4;
        region.Unite(box);
        EXPECT_EQ(1, region.minX);
        EXPECT_EQ(4, region.maxY);
    }
}

TEST(GeometryToJson, NaNAndInfinitiesRoundTripAsStrings)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no number for these values, hence the quoted names. Comparing bytes is needed too,
    // since NaN never equals itself as a double.
    Bytes line = VgfBuilder().I(2).I(1).I(2).P({nan, 1, inf, -inf, 2, 0.5}).bytes;
    const std::string json = ToJson(line);
    EXPECT_EQ("\"type\": \"LineString\",\"coordinates\": [[\"NaN\",1,\"Infinity\"],[\"-Infinity\",2,0.5]]", json);
    EXPECT_EQ(line, FromJson(json));
}
