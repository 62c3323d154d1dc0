// Ray tests on a model's device buffers through its triangle hierarchy
// (vb_primitive_iterator builds it, vb_primitive_intersector tests the
// triangles), against a plain loop over every triangle of the same model.
#include "ModelData.h"
#include "vb_primitive_intersector.h"
#include "vb_primitive_iterator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "AIndexBuffer.h"
#include "AVertexBuffer.h"
#include "VertexFormat.h"
#include "bvh/bvh.h"

#include <gtest/gtest.h>

using Grafo::Objects::AutoPtr;
using namespace Grafo::Devices;
using zyl::ModelData;
using zyl::TileCoords;
using zyl::TileID;

namespace {

// A box (12 triangles, clockwise seen from outside) centred at c with half
// side h, appended to positions/indices. Vertices carry a second float3
// (a normal slot) so that the stride is not the position's size.
void AddBox(std::vector<float>& vertices, std::vector<uint32_t>& indices, float cx, float cy, float cz, float h)
{
    // A vertex is six floats, so this is the number of vertices already present. Adding it to the
    // corner numbers lets several boxes share one buffer: the second box starts at 8.
    const uint32_t base = uint32_t(vertices.size() / 6);
    // The bits of i pick the side on each axis, bit 0 for x, bit 1 for y and bit 2 for z. Corner 5
    // is therefore +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        vertices.insert(vertices.end(), {cx + (i & 1 ? h : -h), cy + (i & 2 ? h : -h), cz + (i & 4 ? h : -h)});
        vertices.insert(vertices.end(), {0.f, 0.f, 0.f});
    }
    // Each row walks around one face, so that it can be split along the diagonal from its first to
    // its third corner; a row that jumped across the face would give overlapping triangles.
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : faces)
        indices.insert(indices.end(), {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
}

ModelData MakeModel(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, bool shortIndices)
{
    ModelData model;
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION | VF_NORMAL));
    model.vertexBuffer = AVertexBuffer::Create(format, uint32_t(vertices.size() / 6), vertices.data());
    if (shortIndices) {
        // Narrowing to 16 bits holds only for indices up to 65535. The largest model built this
        // way has three boxes, or 24 vertices.
        std::vector<uint16_t> small(indices.begin(), indices.end());
        model.indexBuffer = AIndexBuffer::Create(uint32_t(small.size()), true, small.data());
    } else {
        model.indexBuffer = AIndexBuffer::Create(uint32_t(indices.size()), false, indices.data());
    }
    return model;
}

// The plain loop: Moeller-Trumbore over every triangle, nearest t.
float BruteForce(const std::vector<float>& v, const std::vector<uint32_t>& idx, const float* o, const float* d)
{
    // The largest float doubles as the answer for a miss. The direction is not normalised, so t is
    // a distance only for rays of unit length, as those in these tests are.
    float best = std::numeric_limits<float>::max();
    // The bound skips a trailing partial triangle, and an empty index list returns the miss value.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const float* p0 = &v[idx[i] * 6];
        const float* p1 = &v[idx[i + 1] * 6];
        const float* p2 = &v[idx[i + 2] * 6];
        // Edges and products are held in double, so the reference answer loses less to rounding
        // than float arithmetic would.
        const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // This is the cross product of the direction with e2. Its dot product with e1 is the
        // determinant, which approaches zero when the ray runs parallel to the triangle's plane.
        const double h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
        // Taking the absolute value keeps triangles of either winding, so a ray starting inside a
        // box hits the back of a face. Only near-parallel ones are skipped, before the divisions
        // below.
        if (std::fabs(det) < 1e-10)
            continue;
        const double s[3] = {o[0] - p0[0], o[1] - p0[1], o[2] - p0[2]};
        const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / det;
        // The limits are inclusive here and for the second coordinate, so a ray through an edge or
        // a corner counts as a hit.
        if (u < 0 || u > 1)
            continue;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const double vv = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        if (vv < 0 || u + vv > 1)
            continue;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        // A negative t lies behind the origin. From (10, 0, 0) towards -x, the faces at x 6 and x
        // 1 give 4 and 9 among others, and 4 stays as the nearest.
        if (t >= 0 && t < best)
            best = float(t);
    }
    return best;
}

} // namespace

TEST(RayIntersection, HierarchyAnswersEqualThePlainLoopOnATableOfRays)
{
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    AddBox(vertices, indices, 0, 0, 0, 1);    // unit box at the origin
    AddBox(vertices, indices, 5, 0, 0, 1);    // a second box along +x
    AddBox(vertices, indices, 0, 6, 2, 0.5f); // a small one elsewhere
    // The same value BruteForce returns for a miss, so the two can be compared exactly.
    const float none = std::numeric_limits<float>::max();
    // Directions have unit length, so the expected values are distances. The oblique ray covers 3
    // units on x and on y at 0.7071 each, 3 / 0.7071 = 4.2426; the ray down to the small box goes
    // from z 10 to its top at 2.5, which is 7.5.
    const struct {
        const char* name;
        float o[3], d[3];
        float expected; // none: a miss
    } rays[] = {
        {"hit the first box from -x", {-10, 0.3f, 0.2f}, {1, 0, 0}, 9},
        {"nearest of two boxes from +x", {10, 0, 0}, {-1, 0, 0}, 4},
        {"miss above", {-10, 3, 0}, {1, 0, 0}, none},
        {"graze an edge (u + v = 1 on the face diagonal)", {-10, 1, 1}, {1, 0, 0}, 9},
        {"graze a corner", {-10, -1, -1}, {1, 0, 0}, 9},
        {"from inside a box (its back face counts)", {0, 0, 0}, {0, 0, 1}, 1},
        {"from inside, along -y", {0.2f, 0.1f, 0}, {0, -1, 0}, 1.1f},
        {"behind the origin", {10, 0, 0}, {1, 0, 0}, none},
        {"parallel to a face plane, outside", {-10, 0, 1.5f}, {1, 0, 0}, none},
        {"diagonal into the small box", {0, 6, 10}, {0, 0, -1}, 7.5f},
        {"oblique hit", {-4, -4, 0.1f}, {0.70710678f, 0.70710678f, 0}, 4.2426405f},
    };
    for (bool shortIndices : {false, true}) {
        ModelData model = MakeModel(vertices, indices, shortIndices);
        model.createSpatialIndex();
        ASSERT_TRUE(model.spatialIndex);
        ASSERT_TRUE(model.spatialIndex->valid());
        for (const auto& r : rays) {
            // A new intersector for each ray means that nothing it holds can carry over from the
            // ray before. The same one is asked for the normal afterwards.
            zyl::vb_primitive_intersector intersector(model, TileID(TileCoords(1, 0, 0), 3));
            vexa::bvh_hit hit;
            const bool found = model.spatialIndex->intersect(vexa::bvh_ray::make(r.o, r.d), hit, intersector);
            const float loop = BruteForce(vertices, indices, r.o, r.d);
            if (r.expected == none) {
                EXPECT_FALSE(found) << r.name;
                EXPECT_EQ(loop, none) << r.name;
                // A miss leaves no distance or primitive to look at, so the remaining checks are
                // skipped.
                continue;
            }
            ASSERT_TRUE(found) << r.name;
            EXPECT_NEAR(hit.t, r.expected, 1e-4f) << r.name;
            EXPECT_NEAR(hit.t, loop, 1e-4f) << r.name << ": hierarchy and loop differ";
            zyl::Vec<3, float> normal;
            ASSERT_TRUE(intersector.getTriangleNormal(normal, uint32_t(hit.primitive))) << r.name;
            // The vertex normals in these buffers are all zero, so a result of length 1 cannot be
            // one of them. Its direction is not checked.
            EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1.f, 1e-5f);
        }
    }
}

TEST(RayIntersection, IteratorCountsWholeTrianglesAndBoxesThem)
{
    // Three vertices, (0, 0, 0), (2, 0, 0) and (0, 3, -1), each followed by an unused normal.
    const std::vector<float> vertices = {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, -1, 0, 0, 0};
    const std::vector<uint32_t> indices = {0, 1, 2, 2, 1}; // a trailing partial triangle
    ModelData model = MakeModel(vertices, indices, false);
    zyl::vb_primitive_iterator iterator(model.vertexBuffer, model.indexBuffer);
    // Five indices make 5 / 3 = 1 whole triangle; counting the remainder would make the iterator
    // read past the last index.
    EXPECT_EQ(iterator.count(), 1);
    vexa::bvh_box box;
    iterator.box(0, box);
    // The bounds are taken per axis, so the minimum (0, 0, -1) and the maximum (2, 3, 0) need not
    // be vertices of the triangle.
    EXPECT_EQ(box.min[0], 0.f);
    EXPECT_EQ(box.min[1], 0.f);
    EXPECT_EQ(box.min[2], -1.f);
    EXPECT_EQ(box.max[0], 2.f);
    EXPECT_EQ(box.max[1], 3.f);
    EXPECT_EQ(box.max[2], 0.f);
}

TEST(RayIntersection, IndicesBeyondTheVerticesAreNeverHit)
{
    const std::vector<float> vertices = {-1, -1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 1, 7};
    ModelData model = MakeModel(vertices, indices, false);
    zyl::vb_primitive_intersector intersector(model, TileID());
    // The ray goes straight down from z 5 through the origin, which lies inside the first
    // triangle, so the distance is 5.
    const float o[3] = {0, 0, 5}, d[3] = {0, 0, -1};
    float out[3];
    EXPECT_TRUE(intersector.intersect(0, vexa::bvh_ray::make(o, d), out));
    EXPECT_FLOAT_EQ(out[0], 5.f);
    // The index has to be checked against the vertex count before the position is fetched,
    // otherwise the read would run past the vertex buffer.
    EXPECT_FALSE(intersector.intersect(1, vexa::bvh_ray::make(o, d), out)) << "index 7 of 3 vertices";
    // Six indices make triangles 0 and 1, so 2 is the first number out of range.
    EXPECT_FALSE(intersector.intersect(2, vexa::bvh_ray::make(o, d), out)) << "no such triangle";
}

TEST(ModelData, CopiesShareTheIndexAndItIsBuiltOnce)
{
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    AddBox(vertices, indices, 0, 0, 0, 1);
    ModelData model = MakeModel(vertices, indices, false);
    EXPECT_EQ(model.triangleCount(), 12u);
    model.createSpatialIndex();
    const auto first = model.spatialIndex;
    model.createSpatialIndex();
    // A second call must keep the existing index: copies made in between share it and would
    // otherwise end up with a different one from the model.
    EXPECT_EQ(model.spatialIndex, first) << "built once";
    ModelData copy(model);
    EXPECT_EQ(copy.spatialIndex, first);
    EXPECT_EQ(copy.vertexBuffer.get(), model.vertexBuffer.get());
    copy = copy; // self-assignment keeps the buffers
    // An assignment that dropped its own buffers before taking the source's would leave both null
    // here, as source and target are the same object.
    EXPECT_TRUE(copy.vertexBuffer);
    EXPECT_TRUE(copy.indexBuffer);

    ModelData empty, other(empty);
    // The hierarchy is built from the buffers, so a model without them keeps a null index, and
    // callers have to test for that.
    other.createSpatialIndex(); // no buffers: no index, nothing touched
    EXPECT_FALSE(other.spatialIndex);
    EXPECT_EQ(other.triangleCount(), 0u);

    zyl::Instance a;
    a.matrix(3, 0) = 4;
    a.localID = 9;
    const zyl::Instance b(a);
    EXPECT_EQ(b.localID, 9u);
    EXPECT_EQ(b.matrix(3, 0), 4.f);
}
