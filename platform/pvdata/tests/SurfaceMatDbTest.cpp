/*
 * Checks the material database through a round trip on disk: a writer adds textured squares and is
 * closed, then a reader lists them. Further tests open paths that hold another file or none,
 * discard a new database, and convert colours to integers and back. Each test that touches the
 * disk works in a scratch folder.
 */
#include "SurfaceMatDb.h"

#include "ScratchFolder.h"
#include "SRSCoordSys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using zyl::Color4B;
using zyl::GeometryBuffer;
using zyl::SurfaceMatDb;
using Vec3 = zyl::Vec<3, double>;

namespace {

// Builds a closed ring of five points, the last repeating the first. Point 1 is (x + size, y),
// which the read-back test relies on.
GeometryBuffer Square(double x, double y, double size, double z)
{
    GeometryBuffer g;
    g.MoveTo(Vec3(x, y, z));
    g.LineTo(Vec3(x + size, y, z));
    g.LineTo(Vec3(x + size, y + size, z));
    g.LineTo(Vec3(x, y + size, z));
    g.LineTo(Vec3(x, y, z));
    g.SetGeometryType(tezora::GeometryType_Polygon);
    return g;
}

std::vector<unsigned char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SurfaceMatDbTest, EntriesReadBackInOrderWithTheTextureOnce)
{
    plenviatest::ScratchFolder scratch("matdb");
    const std::wstring path = scratch.wfile("C1.sqlite");
    // Zero bytes sit inside the data, so a texture handled as a C string would be cut short and
    // fail the comparison below.
    const std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9};
    const Color4B ambient(255, 0, 0, 128), diffuse(1, 2, 3, 255);
    {
        // The writer has its own block so that it is closed before the reader opens the same path.
        SurfaceMatDb db(path, true, zyl::SRSCoordSys::Create(L"EPSG:31467"));
        ASSERT_TRUE(db.valid());
        ASSERT_TRUE(db.add(Square(0, 0, 10, 9), jpeg.data(), jpeg.size(), L"12.jpg", ambient, diffuse));
        ASSERT_TRUE(db.add(Square(20, 0, 5, 9), nullptr, 0, L"12.jpg", ambient, diffuse));
    }
    SurfaceMatDb db(path, false, nullptr);
    ASSERT_TRUE(db.valid());
    // The reader was given no coordinate system, so this text has to come from the file.
    EXPECT_NE(std::wstring::npos, db.coordinateSystem().find(L"31467"));
    std::vector<SurfaceMatDb::Entry> entries;
    ASSERT_TRUE(db.entries(entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(jpeg, entries[0].texture);
    EXPECT_TRUE(entries[1].texture.empty());
    for (const SurfaceMatDb::Entry& e : entries) {
        EXPECT_EQ(L"12.jpg", e.material);
        EXPECT_EQ(ambient.packed(), e.ambient.packed());
        EXPECT_EQ(diffuse.packed(), e.diffuse.packed());
        ASSERT_EQ(5, e.boundary.point_count());
        EXPECT_EQ(9.0, e.boundary.z_coord(2));
    }
    // The second square starts at x = 20 with size 5, so its point 1 lies at 25.
    EXPECT_EQ(25.0, entries[1].boundary.x_coord(1));
    // A database opened for reading takes no entries.
    EXPECT_FALSE(db.add(Square(0, 0, 1, 0), nullptr, 0, L"x", ambient, diffuse));
}

TEST(SurfaceMatDbTest, AnExistingFileIsNeverReplaced)
{
    plenviatest::ScratchFolder scratch("matdb");
    {
        // Leaving the block flushes and closes the stream, so the bytes read next are complete.
        std::ofstream out(scratch.file("C1.sqlite"));
        out << "not a database";
    }
    const std::vector<unsigned char> before = Bytes(scratch.file("C1.sqlite"));
    SurfaceMatDb db(scratch.wfile("C1.sqlite"), true, nullptr);
    EXPECT_FALSE(db.valid());
    EXPECT_FALSE(db.add(Square(0, 0, 1, 0), nullptr, 0, L"x", Color4B(), Color4B()));
    EXPECT_EQ(before, Bytes(scratch.file("C1.sqlite")));
    // Neither that file nor a missing one opens as a material database.
    EXPECT_FALSE(SurfaceMatDb(scratch.wfile("C1.sqlite"), false, nullptr).valid());
    EXPECT_FALSE(SurfaceMatDb(scratch.wfile("none.sqlite"), false, nullptr).valid());
    EXPECT_FALSE(std::filesystem::exists(scratch.file("none.sqlite")));
    EXPECT_FALSE(SurfaceMatDb(scratch.wfile("missing/none.sqlite"), true, nullptr).valid());
}

TEST(SurfaceMatDbTest, DiscardLeavesNoFile)
{
    plenviatest::ScratchFolder scratch("matdb");
    SurfaceMatDb db(scratch.wfile("C1.sqlite"), true, nullptr);
    ASSERT_TRUE(db.valid());
    ASSERT_TRUE(db.add(Square(0, 0, 10, 0), nullptr, 0, L"1", Color4B(), Color4B()));
    db.discard();
    EXPECT_FALSE(db.valid());
    // An empty folder also rules out leftover side files. db is still alive here, so discard
    // itself must have removed everything.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.fsPath()));
}

TEST(SurfaceMatDbTest, ColoursConvertAsAlphaRedGreenBlueIntegers)
{
    struct Case {
        int64_t value;
        Color4B colour;
    };
    // 0x80FF0000 splits into alpha 0x80 = 128, red 0xFF = 255, green 0 and blue 0.
    const Case cases[] = {{0x80FF0000, Color4B(255, 0, 0, 128)},
                          {0xFF102030, Color4B(0x10, 0x20, 0x30, 255)},
                          {0, Color4B(0, 0, 0, 0)},
                          {-1, Color4B(255, 255, 255, 255)}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour.packed(), SurfaceMatDb::IntToColor(c.value).packed()) << c.value;
        // The mask turns -1 into 0xFFFFFFFF, since ColorToInt is expected to give the unsigned
        // 32-bit value while IntToColor also takes the negative form.
        EXPECT_EQ(c.value & 0xFFFFFFFF, SurfaceMatDb::ColorToInt(c.colour));
    }
}
