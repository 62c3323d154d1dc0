/*
 * Round-trips meshes through mesh files and checks how TriangleMesh creates, resets and copies its
 * buffers. fillMesh supplies predictable data, writeToSff puts it on disk, and readBack runs an
 * sff_reader that hands the records to a MeshReader. That collects two results: rebuilt buffers
 * for comparing values, and a list of record names for comparing their order. Tests that touch the
 * disk work inside their own TempDir, and a file must be written successfully before it is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "StringUtils.h"
#include "TestUtil.h"
#include "TriangleMesh.h"
#include "sff/sff_file_is.h"
#include "sff/sff_read_callback.h"
#include "sff/sff_reader.h"

using namespace zyl;

namespace {

// Rebuilds a TriangleMesh from the records of a mesh file and keeps the
// record sequence.
struct MeshReader : sff_read_callback {
    TriangleMesh mesh;
    // Record names in order of arrival. Some names include a channel or a byte count, so one
    // vector comparison checks sequence and sizes together.
    std::vector<std::string> events;
    uint64_t meshId = 0;
    std::vector<float> diffuse, ambient;

    void begin_mesh(uint64_t v) override
    {
        events.push_back("mesh");
        meshId = v;
    }
    void begin_material(uint64_t) override { events.push_back("material"); }
    // Mesh and material groups both close through this callback, so a mesh with a material logs
    // "end" twice and only the place in the list tells them apart.
    void end_group(uint32_t, uint64_t) override { events.push_back("end"); }
    void diffuse_color(const float* c) override
    {
        events.push_back("diffuse");
        diffuse.assign(c, c + 4);
    }
    void ambient_color(const float* c) override
    {
        events.push_back("ambient");
        ambient.assign(c, c + 4);
    }
    // n counts vertices, not floats, so xyz holds 3 * n values: vertex 2 comes from elements 6, 7
    // and 8.
    void positions(const float* xyz, uint32_t n) override
    {
        events.push_back("positions");
        for (uint32_t i = 0; i < n; ++i)
            mesh.positions.push_back(Vec3d(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]));
    }
    void normals(const float* xyz, uint32_t n) override
    {
        events.push_back("normals");
        for (uint32_t i = 0; i < n; ++i)
            mesh.normals.push_back(Vec3f(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]));
    }
    void texcoords(const float* uv, uint32_t n, uint32_t channel) override
    {
        events.push_back("texcoords" + std::to_string(channel));
        for (uint32_t i = 0; i < n; ++i)
            mesh.texCoords[channel].push_back(Vec2d(uv[2 * i], uv[2 * i + 1]));
    }
    void colors(const unsigned char* c, uint32_t n) override
    {
        // The name carries the byte count, four per colour, so 6 vertices give "colors24".
        events.push_back("colors" + std::to_string(n * 4));
        for (uint32_t i = 0; i < n; ++i)
            mesh.colors.push_back(Color4B(c[4 * i], c[4 * i + 1], c[4 * i + 2], c[4 * i + 3]));
    }
    void indices(const uint32_t* v, uint32_t n) override
    {
        events.push_back("indices");
        for (uint32_t i = 0; i < n; ++i)
            mesh.indices.push_back(v[i]);
    }
};

// Records are appended to r, so each file needs a fresh MeshReader; reusing one would join the
// records of both files.
void readBack(const std::string& path, MeshReader& r)
{
    sff_file_is in(path.c_str());
    sff_reader reader(&in);
    reader.read(r);
}

std::vector<std::string> events(const std::string& path)
{
    MeshReader r;
    readBack(path, r);
    return r.events;
}

// Appends to m instead of replacing its content, so a mesh that already holds vertices would get
// indices pointing at the old ones.
void fillMesh(TriangleMesh& m, int n, bool tex0)
{
    for (int i = 0; i < n; ++i) {
        // These steps are exact in binary; a step such as 0.1 would be rounded on its way through
        // float and break exact comparison.
        m.positions.push_back(Vec3d(i * 0.5, i * 1.25, -i * 2.0));
        m.normals.push_back(Vec3f(0, 0, 1));
        m.colors.push_back(Color4B(10 * i, 20, 30, 255));
        if (tex0)
            m.texCoords[0].push_back(Vec2d(0.25 * i, 0.5));
    }
    // Builds a strip over consecutive vertices: n = 6 gives 4 triangles and 12 indices, and n
    // below 3 gives none.
    for (int t = 0; t + 2 < n; ++t) {
        m.indices.push_back(t);
        m.indices.push_back(t + 1);
        m.indices.push_back(t + 2);
    }
}

bool isEmptyBox(const BBox3d& b)
{
    // An empty box is inverted, so the first point merged into it by min and max becomes both
    // corners. A zero-sized box at the origin does not count as empty.
    const double inf = std::numeric_limits<double>::infinity();
    return b.min == Vec3d(inf) && b.max == Vec3d(-inf);
}

} // namespace

TEST(TriangleMesh, NewMeshIsEmptyWithEmptyBox)
{
    TriangleMesh m;
    EXPECT_EQ(TriangleMesh::UndefLocalID, 4294967295u);
    EXPECT_TRUE(m.positions.empty() && m.normals.empty() && m.colors.empty() && m.indices.empty() && m.ids.empty());
    for (const auto& c : m.texCoords)
        EXPECT_TRUE(c.empty());
    // Room for 8 positions and 6 indices exists from construction although both sizes are zero,
    // while colours start with no storage.
    EXPECT_EQ(m.positions.capacity(), 8u);
    EXPECT_EQ(m.indices.capacity(), 6u);
    EXPECT_EQ(m.colors.capacity(), 0u);
    EXPECT_TRUE(isEmptyBox(m.bbox));
}

TEST(TriangleMesh, ResetKeepsCapacityAndEmptiesBox)
{
    TriangleMesh m;
    // 40 vertices exceed the initial room for 8 positions, so the buffer has grown before its
    // capacity is noted. The later comparison then shows that reset keeps the grown storage.
    fillMesh(m, 40, true);
    m.ids.push_back(3, 40);
    // The box needs real corners first, or the final check would pass even if reset left it alone.
    m.bbox = BBox3d(Vec3d(0.0), Vec3d(1.0));
    const auto cap = m.positions.capacity();
    m.reset();
    EXPECT_EQ(m.positions.size(), 0u);
    EXPECT_EQ(m.ids.size(), 0u);
    EXPECT_EQ(m.texCoords[0].size(), 0u);
    EXPECT_EQ(m.positions.capacity(), cap);
    EXPECT_TRUE(isEmptyBox(m.bbox));
}

TEST(TriangleMesh, CopyFromReplacesEveryBuffer)
{
    TriangleMesh source, target;
    fillMesh(source, 5, false);
    // The second argument is a repeat count: five equal entries, one per vertex.
    source.texCoords[5].push_back(Vec2d(1, 2), 5);
    source.ids.push_back(9, 5);
    source.bbox = BBox3d(Vec3d(-1.0), Vec3d(2.0));
    // The target starts larger than the source and fills channels 0 and 2, which the source lacks.
    // Copying must therefore shrink 9 vertices to 5 and empty those channels.
    fillMesh(target, 9, true);
    target.texCoords[2].push_back(Vec2d(7, 7), 9);
    target.copyFrom(source);
    EXPECT_EQ(target.positions.size(), 5u);
    EXPECT_EQ(target.texCoords[5].size(), 5u);
    EXPECT_TRUE(target.texCoords[0].empty());
    EXPECT_TRUE(target.texCoords[2].empty());
    EXPECT_EQ(target.ids.size(), 5u);
    EXPECT_EQ(target.ids[4], 9u);
    EXPECT_EQ(target.bbox, source.bbox);
    for (uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(target.positions[i], source.positions[i]);
}

TEST(TriangleMesh, WrittenFileReadsBackUnchanged)
{
    TempDir dir;
    TriangleMesh m;
    fillMesh(m, 6, true);
    const std::string path = dir.path() + "/mesh.sff";
    ASSERT_TRUE(m.writeToSff(StringUtils::Utf8String2WString(path), 42));
    MeshReader r;
    readBack(path, r);
    EXPECT_EQ(r.meshId, 42u);
    // The first "end" closes the material and the last one the mesh.
    const std::vector<std::string> expected = {"mesh",    "material",   "diffuse",  "ambient", "end", "positions",
                                               "normals", "texcoords0", "colors24", "indices", "end"};
    EXPECT_EQ(r.events, expected);
    // fillMesh sets no material, so these colours come from the write itself.
    EXPECT_EQ(r.diffuse, (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(r.ambient, (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
    ASSERT_EQ(r.mesh.positions.size(), m.positions.size());
    // The values are exact in float, so they come back unchanged.
    for (uint64_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_EQ(r.mesh.positions[i], m.positions[i]);
        EXPECT_EQ(r.mesh.normals[i], m.normals[i]);
        EXPECT_EQ(r.mesh.colors[i], m.colors[i]);
        EXPECT_EQ(r.mesh.texCoords[0][i], m.texCoords[0][i]);
    }
    ASSERT_EQ(r.mesh.indices.size(), m.indices.size());
    for (uint64_t i = 0; i < m.indices.size(); ++i)
        EXPECT_EQ(r.mesh.indices[i], m.indices[i]);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TriangleMesh, RecordsFollowWhatTheMeshHas)
{
    TempDir dir;
    TriangleMesh m;
    for (int i = 0; i < 5; ++i)
        m.positions.push_back(Vec3d(i, 0, 0));
    m.colors.push_back(Color4B(1, 2, 3, 4), 5);
    // Channel 2 is filled, yet the expected list has no texcoords record.
    m.texCoords[2].push_back(Vec2d(0, 0), 5);
    const std::string path = dir.path() + "/c.sff";
    ASSERT_TRUE(m.writeToSff(StringUtils::Utf8String2WString(path), 1));
    EXPECT_EQ(events(path), (std::vector<std::string>{"mesh", "positions", "colors20", "end"}));

    TriangleMesh empty;
    const std::string emptyPath = dir.path() + "/e.sff";
    // An empty mesh is not an error: the write succeeds and leaves a mesh group with nothing
    // inside.
    ASSERT_TRUE(empty.writeToSff(StringUtils::Utf8String2WString(emptyPath), 7));
    EXPECT_EQ(events(emptyPath), (std::vector<std::string>{"mesh", "end"}));
}

TEST(TriangleMesh, WriteIntoMissingFolderOrEmptyPathFails)
{
    TempDir dir;
    TriangleMesh m;
    // The mesh has data, so the path alone decides the outcome below.
    fillMesh(m, 4, false);
    EXPECT_FALSE(m.writeToSff(StringUtils::Utf8String2WString(dir.path() + "/missing/x.sff"), 1));
    EXPECT_FALSE(m.writeToSff(L"", 1));
}
