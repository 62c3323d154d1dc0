/*
 * Exercises ITinSurface, a surface of triangles built from geometry or from given triangles, and
 * the .ovix file it is kept in. Most tests create a surface in a scratch folder, add to it, and
 * look at counts, extent and heights. Where the file matters, the surface is closed in an inner
 * scope, which writes it, and is then opened again read-only. The damage test works on bytes from
 * OvixFile::Encode instead, spoiling one thing at a time and expecting the error text to name it.
 */
#include "ITinSurface.h"
#include "OvixFile.h"
#include "TinDemFixture.h"
#include "VexaGdal.h"

#include "GeometryBuffer.h"
#include "ScratchFolder.h"

#include <gdal.h>
#include <ogr_api.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>

using zyl::BBox;
using zyl::GeometryBuffer;
using zyl::ITinSurface;
using zyl::OvixFile;
using zyl::TinMesh;
using Vec3 = zyl::Vec<3, double>;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the file is complete for whoever opens it next. Old contents are
// cut off first, which matters when a shorter case follows a longer one under the same name.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two triangles side by side in the unit squares [0,1] and [1,2] of x, and one
// far away at x 10.
std::vector<Vec3> ThreeTriangles()
{
    // Three points in a row make one triangle. (1, 0, 2) is a corner of both the first and the
    // second, so the nine corners are eight distinct points.
    return {Vec3(0, 0, 1), Vec3(1, 0, 2),  Vec3(0, 1, 3),  Vec3(1, 0, 2), Vec3(2, 0, 4),
            Vec3(1, 1, 5), Vec3(10, 0, 6), Vec3(11, 0, 7), Vec3(10, 1, 8)};
}

// The contour lines of a GeoPackage, one geometry per line, heights in z.
std::vector<GeometryBuffer> ReadContours(const std::string& path)
{
    std::vector<GeometryBuffer> lines;
    vexa::RegisterGdalDrivers();
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    // An EXPECT and a plain return, since an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_NE(nullptr, ds);
    if (!ds)
        return lines;
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        OGRGeometryH g = OGR_F_GetGeometryRef(feature);
        // Copies the points out, because the geometry belongs to the feature and goes with it at
        // OGR_F_Destroy below.
        auto addLine = [&](OGRGeometryH line) {
            GeometryBuffer buffer;
            for (int i = 0; i < OGR_G_GetPointCount(line); ++i) {
                const Vec3 p(OGR_G_GetX(line, i), OGR_G_GetY(line, i), OGR_G_GetZ(line, i));
                if (i == 0)
                    buffer.MoveTo(p);
                else
                    buffer.LineTo(p);
            }
            buffer.SetGeometryType(tezora::GeometryType_LineString);
            lines.push_back(buffer);
        };
        // A multi-line has parts, and each becomes a buffer of its own. A simple line reports 0
        // parts and is taken whole; a feature without geometry is passed over.
        if (g && OGR_G_GetGeometryCount(g) > 0) {
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                addLine(OGR_G_GetGeometryRef(g, i));
        } else if (g) {
            addLine(g);
        }
        OGR_F_Destroy(feature);
    }
    GDALClose(ds);
    return lines;
}

} // namespace

TEST(TinSurfaceTest, ContoursOfAGridGiveASurfaceWithinOneIntervalOfTheGrid)
{
    plenviatest::ScratchFolder scratch("tin");
    const tintest::DemGrid dem;
    dem.write(scratch.file("dem.asc"));
    const double interval = 10.0;
    tintest::MakeContours(scratch.file("dem.asc"), scratch.file("contours.gpkg"), interval);
    const std::vector<GeometryBuffer> contours = ReadContours(scratch.file("contours.gpkg"));
    // With hardly any contours the checks below would say little about the surface.
    ASSERT_GT(contours.size(), 5u);

    {
        auto surface = ITinSurface::Create(scratch.wfile("tin.ovix"));
        ASSERT_TRUE(surface);
        for (const GeometryBuffer& line : contours)
            ASSERT_TRUE(surface->AddGeometry(line, true));
        EXPECT_GT(surface->GetNumberOfTriangles(), 100);
        // Contours run inside the grid, so a surface made from them may fall short of its edges
        // but must not reach past them.
        const BBox<3, double> box = surface->GetExtent();
        EXPECT_GE(box.min.x, dem.x0);
        EXPECT_GE(box.min.y, dem.y0);
        EXPECT_LE(box.max.x, dem.x0 + dem.columns * dem.cell);
        EXPECT_LE(box.max.y, dem.y0 + dem.rows * dem.cell);
        EXPECT_GE(box.min.z, 100.0);
        EXPECT_LE(box.max.z, 240.0);
    }

    // Read back from the file written when the surface went.
    std::string error;
    auto surface = ITinSurface::Open(scratch.wfile("tin.ovix"), &error);
    ASSERT_TRUE(surface) << error;
    const int sampled = tintest::ExpectHeightsNear(*surface, dem, interval, 500, 7);
    // The floor on the count keeps a surface that could be compared at only a few places from
    // passing.
    EXPECT_GT(sampled, 450);
}

TEST(TinSurfaceTest, TrianglesRoundTripThroughTheFileWithSharedCornersMerged)
{
    plenviatest::ScratchFolder scratch("tin");
    {
        auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
        ASSERT_TRUE(surface);
        ASSERT_TRUE(surface->AddTriangles(ThreeTriangles()));
    }
    TinMesh mesh;
    std::string error;
    ASSERT_TRUE(OvixFile::Read(scratch.wfile("t.ovix"), mesh, error)) << error;
    EXPECT_EQ(3u, mesh.triangles.size());
    EXPECT_EQ(8u, mesh.vertices.size()); // two corners shared

    auto surface = ITinSurface::Open(scratch.wfile("t.ovix"));
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->IsReadOnly());
    EXPECT_EQ(3, surface->GetNumberOfTriangles());
    const std::vector<Vec3> corners = ThreeTriangles();
    // Merging corners must change neither the order of the triangles nor which corner comes first,
    // so the corners are compared one by one and exactly.
    for (int t = 0; t < 3; ++t) {
        Vec3 c[3];
        ASSERT_TRUE(surface->GetTriangle(t, c));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(corners[3 * t + k], c[k]);
    }
    const BBox<3, double> box = surface->GetExtent();
    EXPECT_EQ(Vec3(0, 0, 1), box.min);
    // The extent is taken axis by axis: (11, 1, 8) is not a corner of any triangle.
    EXPECT_EQ(Vec3(11, 1, 8), box.max);
    double z = 0.0;
    ASSERT_TRUE(surface->HeightAt(0.25, 0.25, z));
    // The first triangle rises by 1 along x and by 2 along y from height 1, which gives 1.75 here.
    EXPECT_NEAR(1.0 + 0.25 * 1.0 + 0.25 * 2.0, z, 1e-12);
    // The point is inside the extent but in the gap between x = 2 and x = 10, where no triangle
    // lies.
    EXPECT_FALSE(surface->HeightAt(5.0, 0.5, z));
    // A read-only surface takes no changes.
    EXPECT_FALSE(surface->AddTriangles(corners));
    EXPECT_FALSE(surface->RemoveTriangle(0));
    EXPECT_EQ(3, surface->GetNumberOfTriangles());
}

TEST(TinSurfaceTest, RemovalKeepsTheIndicesOfTheOtherTriangles)
{
    plenviatest::ScratchFolder scratch("tin");
    {
        auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
        ASSERT_TRUE(surface);
        ASSERT_TRUE(surface->AddTriangles(ThreeTriangles()));
        // The clip loop of the exchange-file import: indices taken once,
        // removing as it goes; only the far triangle is outside x < 5.
        const int64_t n = surface->GetNumberOfTriangles();
        ASSERT_EQ(3, n);
        std::vector<double> seen;
        // Triangle 0 is removed as well, before the others are visited. If removal moved the later
        // triangles down, index 1 would now give the far one and index 2 nothing.
        for (int64_t i = 0; i < n; ++i) {
            double x, y, z;
            ASSERT_TRUE(surface->GetTrianglePoint(i, x, y, z)) << i;
            seen.push_back(x);
            if (x > 5.0 || i == 0) {
                EXPECT_TRUE(surface->RemoveTriangle(i));
            }
        }
        // GetTrianglePoint gives the mean of the corners: (0 + 1 + 0) / 3, (1 + 2 + 1) / 3 and (10
        // + 11 + 10) / 3.
        EXPECT_NEAR(1.0 / 3.0, seen[0], 1e-12);
        EXPECT_NEAR(4.0 / 3.0, seen[1], 1e-12);
        EXPECT_NEAR(31.0 / 3.0, seen[2], 1e-12);
        EXPECT_EQ(1, surface->GetNumberOfTriangles());
        // The count covers the triangles that are left, while the index end still covers the
        // removed ones. A loop over indices has to run to the index end and skip those that give
        // no point.
        EXPECT_EQ(3, surface->GetTriangleIndexEnd());
        double x, y, z;
        EXPECT_FALSE(surface->GetTrianglePoint(0, x, y, z));
        // Removing a triangle twice fails, as do the index just past the end and a negative one.
        EXPECT_FALSE(surface->RemoveTriangle(0));
        EXPECT_FALSE(surface->RemoveTriangle(3));
        EXPECT_FALSE(surface->RemoveTriangle(-1));
        EXPECT_TRUE(surface->GetTrianglePoint(1, x, y, z));
        // The extent shrinks to the triangle that is left.
        EXPECT_EQ(Vec3(1, 0, 2), surface->GetExtent().min);
        EXPECT_EQ(Vec3(2, 1, 5), surface->GetExtent().max);
    }
    auto surface = ITinSurface::Open(scratch.wfile("t.ovix"));
    ASSERT_TRUE(surface);
    EXPECT_EQ(1, surface->GetNumberOfTriangles());
    Vec3 c[3];
    // The file holds no gaps: the triangle that had index 1 in memory comes back as index 0.
    // Indices are therefore not to be kept across saving and opening.
    ASSERT_TRUE(surface->GetTriangle(0, c));
    EXPECT_EQ(Vec3(2, 0, 4), c[1]);
}

TEST(TinSurfaceTest, ContourLinesStayEdgesAndCrossingsGetAVertex)
{
    plenviatest::ScratchFolder scratch("tin");
    auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
    ASSERT_TRUE(surface);
    // Mass points at the corners of a square, two crossing lines inside.
    GeometryBuffer corners;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0), Vec3(0, 10, 0)})
        corners.AddPoint(true, p);
    corners.SetGeometryType(tezora::GeometryType_MultiPoint);
    ASSERT_TRUE(surface->AddGeometry(corners, false));
    GeometryBuffer lines;
    // The second MoveTo starts a new line in the same buffer. The lines follow the two diagonals
    // and cross at (5, 5), at heights 4 and 8, though neither has a point of its own there.
    lines.MoveTo(Vec3(1, 1, 4));
    lines.LineTo(Vec3(9, 9, 4));
    lines.MoveTo(Vec3(1, 9, 8));
    lines.LineTo(Vec3(9, 1, 8));
    lines.SetGeometryType(tezora::GeometryType_MultiLineString);
    ASSERT_TRUE(surface->AddGeometry(lines, true));
    // 9 vertices (4 corners, 4 line ends, the crossing) inside a square hull:
    // 2 * 9 - 2 - 4 = 12 triangles.
    EXPECT_EQ(12, surface->GetNumberOfTriangles());
    // The crossing lies between the heights of the two lines there, and the
    // first line is an edge from its end to the crossing.
    double crossing = 0.0, z = 0.0;
    ASSERT_TRUE(surface->HeightAt(5.0, 5.0, crossing));
    EXPECT_GE(crossing, 4.0);
    EXPECT_LE(crossing, 8.0);
    ASSERT_TRUE(surface->HeightAt(3.0, 3.0, z));
    // (3, 3) is halfway between the line's end at (1, 1) and the crossing, so on an edge its
    // height is the mean of the two; a crossing at 6 would give 5. If a triangle spanned the line
    // instead, the corners at height 0 could pull the value away.
    EXPECT_NEAR((4.0 + crossing) / 2.0, z, 1e-9);
}

TEST(TinSurfaceTest, PointsThatAreNotFiniteAndCollinearInputGiveNoTriangles)
{
    plenviatest::ScratchFolder scratch("tin");
    auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
    ASSERT_TRUE(surface);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GeometryBuffer line;
    line.MoveTo(Vec3(0, 0, 1));
    line.LineTo(Vec3(nan, 1, 1));
    line.LineTo(Vec3(2, 2, 1));
    line.LineTo(Vec3(3, 3, std::numeric_limits<double>::infinity()));
    line.SetGeometryType(tezora::GeometryType_LineString);
    // The two bad points are left out and the call still succeeds. What remains is (0, 0, 1) and
    // (2, 2, 1), too few for a triangle, and points without triangles leave the extent empty.
    ASSERT_TRUE(surface->AddGeometry(line, true));
    EXPECT_EQ(0, surface->GetNumberOfTriangles());
    EXPECT_TRUE(surface->GetExtent().isEmpty());
    // One bad corner drops the whole triangle, again without failing the call.
    ASSERT_TRUE(surface->AddTriangles({Vec3(0, 0, 0), Vec3(1, 0, nan), Vec3(0, 1, 0)}));
    EXPECT_EQ(0, surface->GetNumberOfTriangles());
    // A third point off the line makes a plane.
    GeometryBuffer point;
    point.AddPoint(true, Vec3(2, 0, 1));
    ASSERT_TRUE(surface->AddGeometry(point, false));
    // The new point joins the two good ones kept from the first call. Exactly one triangle also
    // shows that the good corners of the dropped triangle were not kept as points.
    EXPECT_EQ(1, surface->GetNumberOfTriangles());
}

TEST(TinSurfaceTest, MoreGeometryAfterRemovalTriangulatesAgainAndKeepsAddedTriangles)
{
    plenviatest::ScratchFolder scratch("tin");
    auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
    ASSERT_TRUE(surface);
    GeometryBuffer ring;
    // The closing point of the ring is not repeated; four corners give two triangles.
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(4, 4, 0), Vec3(0, 4, 0)})
        ring.AddPoint(false, p);
    ring.SetGeometryType(tezora::GeometryType_Polygon);
    ASSERT_TRUE(surface->AddGeometry(ring, true));
    EXPECT_EQ(2, surface->GetNumberOfTriangles());
    ASSERT_TRUE(surface->AddTriangles({Vec3(20, 0, 0), Vec3(21, 0, 0), Vec3(20, 1, 0)}));
    EXPECT_EQ(3, surface->GetNumberOfTriangles());
    ASSERT_TRUE(surface->RemoveTriangle(0));
    GeometryBuffer centre;
    centre.AddPoint(true, Vec3(2, 2, 1));
    // Adding geometry builds the triangulation anew from all the points, so the triangle removed
    // above does not stay removed.
    ASSERT_TRUE(surface->AddGeometry(centre, false));
    // Four triangles round the centre, then the added one.
    EXPECT_EQ(5, surface->GetNumberOfTriangles());
    // No gap is left from the removal: the index end equals the count again.
    EXPECT_EQ(5, surface->GetTriangleIndexEnd());
    Vec3 c[3];
    // The added triangle had index 2 and is now at 4, behind the new triangulation. Indices taken
    // before AddGeometry no longer hold after it.
    ASSERT_TRUE(surface->GetTriangle(4, c));
    EXPECT_EQ(Vec3(20, 0, 0), c[0]);
}

TEST(TinSurfaceTest, CreateFailsWhereTheFileCannotBeMadeAndDiscardRemovesIt)
{
    plenviatest::ScratchFolder scratch("tin");
    // Create does not make missing folders, and it reports failure with a null pointer.
    EXPECT_FALSE(ITinSurface::Create(scratch.wfile("missing/t.ovix")));
    EXPECT_FALSE(ITinSurface::Create(L""));
    {
        auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
        ASSERT_TRUE(surface);
        // The file is there from Create on, before anything is saved.
        EXPECT_TRUE(std::filesystem::exists(scratch.file("t.ovix")));
        ASSERT_TRUE(surface->AddTriangles(ThreeTriangles()));
        surface->Discard();
        EXPECT_FALSE(std::filesystem::exists(scratch.file("t.ovix")));
        // After Discard the surface takes no more triangles and cannot be saved.
        EXPECT_FALSE(surface->AddTriangles(ThreeTriangles()));
        EXPECT_FALSE(surface->Save());
    }
    // Looked at again after the surface has gone, because its end normally writes the file and
    // must not bring a discarded one back.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("t.ovix")));
    // An empty surface is a valid file.
    {
        auto surface = ITinSurface::Create(scratch.wfile("empty.ovix"));
        ASSERT_TRUE(surface);
        EXPECT_TRUE(surface->GetExtent().isEmpty());
    }
    auto empty = ITinSurface::Open(scratch.wfile("empty.ovix"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, empty->GetNumberOfTriangles());
    double z;
    EXPECT_FALSE(empty->HeightAt(0, 0, z));
}

namespace {

// Puts a little-endian value into bytes and the checksum back in order, so
// that only the named fault remains.
void Patch(std::vector<unsigned char>& bytes, size_t at, uint64_t value, int width)
{
    // Shifting puts the lowest byte first whatever the byte order of the machine: 3 with a width
    // of 4 becomes 03 00 00 00. The caller sees to it that at + width stays within bytes.
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The checksum fills the last four bytes and covers everything before them, so this has to follow
// the last change. It needs at least four bytes to work on.
void Reseal(std::vector<unsigned char>& bytes)
{
    Patch(bytes, bytes.size() - 4, OvixFile::Crc32(bytes.data(), bytes.size() - 4), 4);
}

struct DamageCase {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* fault; // part of the error text
};

} // namespace

TEST(TinSurfaceTest, DamagedFilesAreRefusedWithTheirFault)
{
    TinMesh mesh;
    mesh.vertices = {Vec3(0, 0, 1), Vec3(1, 0, 2), Vec3(0, 1, 3)};
    mesh.triangles = {{0, 1, 2}};
    const std::vector<unsigned char> good = OvixFile::Encode(mesh);
    // A vertex is three doubles, 24 bytes; the triangle is three 4-byte indices; the checksum
    // takes the last 4. The offsets used below rest on this layout, so the test stops here if it
    // changes.
    ASSERT_EQ(OvixFile::HeaderSize + 3 * 24 + 12 + 4, good.size());
    const size_t vertexAt = OvixFile::HeaderSize, triangleAt = OvixFile::HeaderSize + 3 * 24;
    // Cut, lengthened and bit-flipped files keep their old checksum. The first two must still be
    // reported by size, so size is checked before the checksum. The flipped bit turns the first x
    // from 0 into a tiny finite number, which the checksum alone can notice. Elsewhere Reseal lets
    // the reader get as far as the fault: index 3 where the vertices are 0 to 2, a NaN as the
    // first y, and 0xC0 as the top byte of an extent value, making it -2.0. The huge count, 2^60 -
    // 1, must end as a size mismatch.
    const std::vector<DamageCase> cases = {
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, "no .ovix header"},
        {"text", [](std::vector<unsigned char>& b) { b.assign(100, 'x'); }, "no .ovix header"},
        {"newer version", [](std::vector<unsigned char>& b) { Patch(b, 8, 2, 4), Reseal(b); }, "format version 2"},
        {"header size", [](std::vector<unsigned char>& b) { Patch(b, 12, 64, 4), Reseal(b); }, "header"},
        {"truncated", [](std::vector<unsigned char>& b) { b.resize(b.size() - 7); }, "size does not match"},
        {"appended", [](std::vector<unsigned char>& b) { b.push_back(0); }, "size does not match"},
        {"huge counts", [](std::vector<unsigned char>& b) { Patch(b, 16, ~0ull / 16, 8), Reseal(b); },
         "size does not match"},
        {"flipped bit", [=](std::vector<unsigned char>& b) { b[vertexAt + 3] ^= 0x10; }, "checksum"},
        {"index out of range", [=](std::vector<unsigned char>& b) { Patch(b, triangleAt + 4, 3, 4), Reseal(b); },
         "vertex it does not hold"},
        {"not a number",
         [=](std::vector<unsigned char>& b) { Patch(b, vertexAt + 8, 0x7FF8000000000000ull, 8), Reseal(b); },
         "not a finite number"},
        {"extent", [](std::vector<unsigned char>& b) { Patch(b, 32, 0, 8), b[39] = 0xC0, Reseal(b); }, "extent"},
    };
    plenviatest::ScratchFolder scratch("tin");
    for (const DamageCase& c : cases) {
        // Starts from the good bytes again, so faults do not add up from case to case.
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        WriteBytes(scratch.file("bad.ovix"), bytes);
        std::string error;
        EXPECT_FALSE(ITinSurface::Open(scratch.wfile("bad.ovix"), &error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.fault)) << c.name << ": " << error;
    }
    // The unchanged bytes do open, which shows that the refusals above come from the damage.
    WriteBytes(scratch.file("good.ovix"), good);
    EXPECT_TRUE(ITinSurface::Open(scratch.wfile("good.ovix")));
    std::string error;
    EXPECT_FALSE(ITinSurface::Open(scratch.wfile("none.ovix"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ITinSurface::Open(scratch.wfile(""), &error)); // a folder
}

TEST(TinSurfaceTest, WritingReplacesTheFileWhole)
{
    plenviatest::ScratchFolder scratch("tin");
    auto surface = ITinSurface::Create(scratch.wfile("t.ovix"));
    ASSERT_TRUE(surface);
    ASSERT_TRUE(surface->AddTriangles(ThreeTriangles()));
    ASSERT_TRUE(surface->Save());
    const std::vector<unsigned char> first = ReadBytes(scratch.file("t.ovix"));
    ASSERT_TRUE(surface->RemoveTriangle(2));
    ASSERT_TRUE(surface->Save());
    // The second save is shorter than the first, so the file has to be replaced and not written
    // over in place, which would leave old bytes at its end.
    EXPECT_LT(ReadBytes(scratch.file("t.ovix")).size(), first.size());
    // Nothing but the file is left in the folder (no temporaries).
    int entries = 0;
    // Counted while the surface is still open, so a working file it kept beside its own would be
    // noticed too.
    for (const auto& e : std::filesystem::directory_iterator(scratch.fsPath())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(1, entries);
}
