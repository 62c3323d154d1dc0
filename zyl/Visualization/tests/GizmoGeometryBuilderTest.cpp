// The shapes of 3D handles as the builders make them, without a graphics
// context: vertex and triangle counts, the unit meshes, cylinders, torus
// arcs, lines, planes and the rotation onto an axis.
#include "GizmoGeometryTestSupport.h"
#include "GrafoTestSupport.h"

#include <functional>
#include <memory>

#include "ADevMatrix.h"
#include "BoundedPlaneNode.h"
#include "GrafoGeometry.h"
#include "MathUtils.h"
#include "ZYLBasicMaterialEffectInstance.h"
#include "ZYLSolidEffectInstance.h"

#include <gtest/gtest.h>

using namespace gizmogeometrytest;
using Grafo::Devices::AVirtualDevice;
using Grafo::Devices::SimpleMesh;
using Grafo::Graphics::ARenderNode;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using zyl::GrafoGeometry;
using zyl::Vec;
using V3 = zyl::Vec<3, float>;
using V4 = zyl::Vec<4, float>;
using Pixel2 = zyl::Vec<2, int>;

namespace {

// For shapes whose colour the test does not look at.
const V4 Red(1.f, 0.f, 0.f, 1.f);

// Gives each test the shared device as a plain pointer. The fixture does not own it, and the
// builders take it by reference, so the check in SetUp must come first.
class GizmoGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        device = grafotest::Device();
    }
    AVirtualDevice* device = nullptr;
};

// Builds a mesh, or a node, and reads it back, holding a reference for the
// time of the read like every caller does.
MeshContents Built(SimpleMesh* made)
{
    // Released on return, after Contents has filled its result. The mesh may be gone by then, and
    // callers work only with the returned MeshContents.
    AutoPtr<SimpleMesh> hold(made);
    return Contents(made);
}
// The same for builders that return a node, so the case table can treat meshes and nodes alike.
MeshContents Built(ARenderNode* made)
{
    AutoPtr<ARenderNode> hold(made);
    return Contents(made);
}

vec3<float> Apply(const vec3<float>& p, const ADevMatrix& m)
{
    return ADevMatrix::TransformCoord(p, m);
}

} // namespace

TEST_F(GizmoGeometry, VertexAndTriangleCountsOfEachShape)
{
    struct Case {
        const char* shape;
        std::function<MeshContents(AVirtualDevice&)> build;
        size_t vertices;
        size_t triangles;
    };
    const V3 origin(0, 0, 0), up(0, 0, 2);
    // With n positions per ring, a cone has 3n vertices (base, apex copies, base cap) and 3n - 4
    // triangles: 30 and 26 for 10, 12 and 8 for 4. A cylinder has 4n and 4n - 6, so 40 and 34. A
    // torus has n * n and 2 * (n - 1) * (n - 1), so 100 and 162. The cube keeps four vertices per
    // face, 24 in all, because each face has its own normal.
    const Case cases[] = {
        {"cube", [](AVirtualDevice& d) { return Built(GrafoGeometry::CreateCubeMesh(d)); }, 24, 12},
        // 9 sides of two triangles and a base fan of 8.
        {"cone(10)", [](AVirtualDevice& d) { return Built(GrafoGeometry::CreateConeMesh(d, 10)); }, 30, 26},
        // 9 sides of two triangles and two cap fans of 8.
        {"cylinder(10)",
         [&](AVirtualDevice& d) { return Built(GrafoGeometry::CreateCylinderNode(d, origin, up, 0.5f, Red, 10)); }, 40,
         34},
        // 9 x 9 quads of the tube.
        {"torus(10)",
         [](AVirtualDevice& d) { return Built(GrafoGeometry::CreateTorusArc(d, Red, 2.f, 0.25f, 0.f, 1.5f, 10)); }, 100,
         162},
        {"cone(4)", [](AVirtualDevice& d) { return Built(GrafoGeometry::CreateConeMesh(d, 4)); }, 12, 8},
    };
    for (const Case& c : cases) {
        const MeshContents mesh = c.build(*device);
        EXPECT_EQ(mesh.primitive, Grafo::Devices::PRIMITIVE_TRIANGLELIST) << c.shape;
        EXPECT_EQ(mesh.positions.size(), c.vertices) << c.shape;
        EXPECT_EQ(mesh.normals.size(), c.vertices) << c.shape;
        EXPECT_EQ(mesh.triangleCount(), c.triangles) << c.shape;
        // An index at or past the vertex count would make the triangle list read outside the mesh,
        // so the first one found ends the test.
        for (uint32_t index : mesh.indices)
            ASSERT_LT(index, mesh.positions.size()) << c.shape;
    }
}

TEST_F(GizmoGeometry, UnitCubeSpansZeroToOneWithOneNormalPerFace)
{
    AutoPtr<SimpleMesh> cube(GrafoGeometry::CreateCubeMesh(*device));
    const MeshContents mesh = Contents(cube.get());
    ASSERT_EQ(mesh.positions.size(), 24u);
    // Vertex 6 is the third one of face 1, as 6 = 4 * 1 + 2, which makes face 1 the top of the
    // cube.
    EXPECT_EQ(mesh.positions[6], vec3<float>(1, 1, 1));
    EXPECT_EQ(mesh.normals[6], vec3<float>(0, 0, 1));
    EXPECT_EQ(cube->BoundingBox(), Grafo::Objects::SBox3(vec3<float>(0, 0, 0), vec3<float>(1, 1, 1)));
    // Each face: its four vertices lie in the plane its normal faces, and
    // its two triangles are (b, b+1, b+2), (b, b+2, b+3).
    for (uint32_t f = 0; f < 6; ++f) {
        const vec3<float> n = mesh.normals[4 * f];
        // A face with a positive normal lies at coordinate 1 and one with a negative normal at 0,
        // since the cube runs from 0 to 1 and is not centred.
        const float side = n.x + n.y + n.z > 0 ? 1.f : 0.f;
        for (uint32_t k = 0; k < 4; ++k) {
            const vec3<float>& p = mesh.positions[4 * f + k];
            EXPECT_EQ(mesh.normals[4 * f + k], n) << "face " << f;
            // The absolute normal picks the one coordinate along its axis. For normal (0, 0, -1)
            // that is p.z, which has to be 0; for (0, 0, 1) it has to be 1.
            EXPECT_EQ(std::abs(n.x) * p.x + std::abs(n.y) * p.y + std::abs(n.z) * p.z, side) << "face " << f;
        }
        const uint32_t b = 4 * f;
        // For face 1, b is 4 and the six indices starting at position 6 must be 4, 5, 6, 4, 6, 7.
        EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin() + 6 * f, mesh.indices.begin() + 6 * f + 6),
                  (std::vector<uint32_t>{b, b + 1, b + 2, b, b + 2, b + 3}));
    }
}

TEST_F(GizmoGeometry, ConeRingClosesOnItsFirstPosition)
{
    const MeshContents mesh = Built(GrafoGeometry::CreateConeMesh(*device, 10));
    // Vertices 0 to 19 are pairs of a base position and an apex copy, and 20 to 29 are the base
    // cap with normals of its own. The indices below rely on that layout.
    ASSERT_EQ(mesh.positions.size(), 30u);
    // Vertex 18 is the base position of the tenth pair. As it repeats the first, 10 positions make
    // 9 sides of 40 degrees each.
    EXPECT_LT(Distance(mesh.positions[18], mesh.positions[0]), 1e-5f) << "the last base vertex repeats the first";
    EXPECT_EQ(mesh.positions[0], vec3<float>(1, 0, 0));
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(mesh.positions[2 * i + 1], vec3<float>(0, 0, 1)) << "apex copy " << i;
        // The normals are not scaled to length 1, or z would be about 0.707. They are still at
        // right angles to the side, since (cos, sin, 1) and the slope (-cos, -sin, 1) have a dot
        // product of 0.
        EXPECT_NEAR(mesh.normals[2 * i].z, 1.f, 1e-6f) << "side normals (cos, sin, 1)";
        EXPECT_EQ(mesh.normals[20 + i], vec3<float>(0, 0, -1)) << "the base faces down";
        EXPECT_FLOAT_EQ(mesh.positions[20 + i].z, 0.f);
    }
    // Two positions span no side, and the builder's result must then read as an empty mesh.
    EXPECT_EQ(Built(GrafoGeometry::CreateConeMesh(*device, 2)).positions.size(), 0u) << "too few positions: none";
}

TEST_F(GizmoGeometry, CylinderRunsFromItsStartToItsEndWithRadialNormals)
{
    const MeshContents mesh =
        Built(GrafoGeometry::CreateCylinderNode(*device, V3(0, 0, 0), V3(0, 0, 2), 0.5f, Red, 10));
    ASSERT_EQ(mesh.positions.size(), 40u);
    for (uint32_t i = 0; i < 10; ++i) {
        // The first 20 vertices alternate between bottom and top ring for the side. The next 20
        // alternate the same way for the caps, so 20 + 2 * i is a bottom cap vertex and 21 + 2 * i
        // a top one.
        const vec3<float>& bottom = mesh.positions[2 * i];
        const vec3<float>& top = mesh.positions[2 * i + 1];
        EXPECT_FLOAT_EQ(bottom.z, 0.f);
        EXPECT_FLOAT_EQ(top.z, 2.f) << "the top ring";
        EXPECT_NEAR(std::hypot(bottom.x, bottom.y), 0.5f, 1e-6f);
        // The radial offset itself serves as the normal, so code that needs unit normals has to
        // scale them first.
        EXPECT_NEAR(Length(mesh.normals[2 * i]), 0.5f, 1e-6f) << "side normals have the radius's length";
        EXPECT_NEAR(mesh.normals[2 * i].z, 0.f, 1e-6f);
        EXPECT_EQ(mesh.normals[20 + 2 * i], vec3<float>(0, 0, -1)) << "bottom cap";
        EXPECT_EQ(mesh.normals[21 + 2 * i], vec3<float>(0, 0, 1)) << "top cap";
    }

    // Along another axis: the rings turn with it.
    const V3 from(1, 2, 3), to(4, 2, 3);
    // An axis along x and away from the origin shows that the builder both turns and moves the
    // rings: x is 1 on the whole first ring and 4 on the whole second one.
    const MeshContents along = Built(GrafoGeometry::CreateCylinderNode(*device, from, to, 0.25f, Red, 10));
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(along.positions[2 * i].x, 1.f, 1e-5f);
        EXPECT_NEAR(along.positions[2 * i + 1].x, 4.f, 1e-5f);
        EXPECT_NEAR(Distance(along.positions[2 * i], vec3<float>(1, 2, 3)), 0.25f, 1e-5f);
        // Side normals stay at right angles to the axis, which here means no x part.
        EXPECT_NEAR(along.normals[2 * i].x, 0.f, 1e-6f);
    }
}

// Vertex 10 * k + j is point j around the tube on ring k along the arc.
TEST_F(GizmoGeometry, TorusArcRunsFromItsStartAngleToItsEndAngle)
{
    const float ring = 2.f, tube = 0.25f, start = 0.5f, end = 2.f;
    const MeshContents mesh = Built(GrafoGeometry::CreateTorusArc(*device, Red, ring, tube, start, end, 10));
    ASSERT_EQ(mesh.positions.size(), 100u);
    // Only the two end rings are checked. Ring 9 must sit exactly on the end angle, so the 10
    // rings divide the arc into 9 steps.
    for (uint32_t k : {0u, 9u}) {
        const float angle = k == 0 ? start : end;
        // The middle of the tube at this angle. For the start angle of 0.5 it is about (1.755,
        // 0.959, 0), and every vertex of ring 0 lies 0.25 away from it.
        const vec3<float> centre(ring * std::cos(angle), ring * std::sin(angle), 0.f);
        for (uint32_t j = 0; j < 10; ++j) {
            const vec3<float>& p = mesh.positions[10 * k + j];
            const vec3<float>& n = mesh.normals[10 * k + j];
            EXPECT_NEAR(Distance(p, centre), tube, 1e-5f) << "ring " << k << " lies around its arc point";
            // In the plane of the ring's angle.
            EXPECT_NEAR(p.x * std::sin(angle) - p.y * std::cos(angle), 0.f, 1e-5f) << "ring " << k;
            // Torus normals have length 1, unlike the side normals of the cylinder.
            EXPECT_NEAR(Length(n), 1.f, 1e-5f);
            // Out of the tube.
            const vec3<float> out = (p - centre) / tube;
            // Dividing the offset from the centre by the tube radius gives the outward direction
            // at length 1, so a normal pointing into the tube fails here.
            EXPECT_NEAR(n.x, out.x, 1e-4f);
            EXPECT_NEAR(n.y, out.y, 1e-4f);
            EXPECT_NEAR(n.z, out.z, 1e-4f);
        }
    }
    // The tube angle starts one step in, and the last vertex of a ring
    // repeats it after a full turn.
    EXPECT_GT(mesh.positions[0].z, 0.f);
    // So 10 points per ring give 9 different positions, and the tube closes without an index that
    // wraps around.
    EXPECT_LT(Distance(mesh.positions[9], mesh.positions[0]), 1e-5f);
}

TEST_F(GizmoGeometry, RotationOntoAnAxisTurnsZOntoTheDirection)
{
    // Covers directions that are not of length 1, both ways along z, where a cross product with z
    // vanishes and yields no turning axis, and the zero vector, which has no direction at all.
    const V3 directions[] = {{1, 0, 0}, {0, 1, 0},      {0, 0, 1},  {0, 0, -3},
                             {1, 1, 1}, {-2, 0.5f, -1}, {0, -1, 0}, {0, 0, 0}};
    for (const V3& d : directions) {
        const ADevMatrix r = GrafoGeometry::AxisRotation(d);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const vec3<float> z = Apply(vec3<float>(0, 0, 1), r);
        // Only the direction counts, not its length: (0, 0, -3) expects (0, 0, -1). A zero vector
        // must leave z where it is, and testing the length first avoids dividing by zero.
        const vec3<float> expected = length > 0 ? vec3<float>(d.x, d.y, d.z) / length : vec3<float>(0, 0, 1);
        EXPECT_LT(Distance(z, expected), 1e-5f) << d.x << ", " << d.y << ", " << d.z;
        // A rotation: lengths stay.
        EXPECT_NEAR(Length(Apply(vec3<float>(0.3f, -0.7f, 0.2f), r)), Length(vec3<float>(0.3f, -0.7f, 0.2f)), 1e-5f);
    }
    // Straight down is a half turn.
    const ADevMatrix down = GrafoGeometry::AxisRotation(V3(0, 0, -1));
    // Uses EXPECT_EQ and not the tolerance of the loop, so the straight-down case may not carry
    // the rounding that sines and cosines of a half turn would leave.
    EXPECT_EQ(Apply(vec3<float>(0, 0, 1), down), vec3<float>(0, 0, -1));
    // A direction already along z needs no turn, and its length of 5 must not end up as a scale in
    // the matrix.
    EXPECT_TRUE(ADevMatrix::IsIdentity(GrafoGeometry::AxisRotation(V3(0, 0, 5))));
}

TEST_F(GizmoGeometry, LinesAndPlanesUseTheFlatColourWithoutItsAlpha)
{
    // The line gets alpha 0.5 and the plane below alpha 1, with the same colour otherwise, so that
    // the opacity comparison at the end has something to tell apart.
    AutoPtr<ARenderNode> line(
        GrafoGeometry::CreateLineNode(*device, V3(1, 2, 3), V3(4, 5, 6), V4(0.2f, 0.4f, 0.6f, 0.5f)));
    const MeshContents lineMesh = Contents(line.get());
    EXPECT_EQ(lineMesh.primitive, Grafo::Devices::PRIMITIVE_LINELIST);
    // Two positions make the one segment directly, so there are neither indices nor normals to
    // read.
    EXPECT_FALSE(lineMesh.indexed);
    EXPECT_TRUE(lineMesh.normals.empty());
    EXPECT_EQ(lineMesh.positions, (std::vector<vec3<float>>{vec3<float>(1, 2, 3), vec3<float>(4, 5, 6)}));

    AutoPtr<ARenderNode> plane(GrafoGeometry::CreateBoundedPlaneNode(*device, V3(1, 1, 0), V3(2, 0, 0), V3(0, 3, 0),
                                                                     V4(0.2f, 0.4f, 0.6f, 1.f)));
    auto* planeNode = dynamic_cast<Grafo::Graphics::BoundedPlaneNode<float>*>(plane.get());
    ASSERT_NE(planeNode, nullptr);
    EXPECT_EQ(planeNode->Plane()->USegments(), 2);
    EXPECT_EQ(planeNode->Plane()->VSegments(), 2);
    // The far corner is the start plus both edges: (1, 1, 0) + (2, 0, 0) + (0, 3, 0) = (3, 4, 0).
    EXPECT_EQ(planeNode->LocalBox(), Grafo::Objects::SBox3(vec3<float>(1, 1, 0), vec3<float>(3, 4, 0)))
        << "the parallelogram from the corner along both edges";

    auto* lineColour = dynamic_cast<zyl::ZYLSolidEffectInstance*>(
        dynamic_cast<Grafo::Graphics::GeometryNode*>(line.get())->EffectInst());
    auto* planeColour = dynamic_cast<zyl::ZYLSolidEffectInstance*>(planeNode->EffectInst());
    // Either cast gives null if a node is built with another kind of effect, and both pointers are
    // used from here on.
    ASSERT_TRUE(lineColour && planeColour);
    EXPECT_EQ(lineColour->Color(), vec3<float>(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(planeColour->Color(), vec3<float>(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(lineColour->Opacity(), planeColour->Opacity()) << "alpha 0.5 and alpha 1 give the same opacity";
    // Setting something on the effect of one node therefore does not reach the other, even though
    // both are flat and of the same colour.
    EXPECT_NE(lineColour->Effect(), planeColour->Effect()) << "an effect of its own per node";
}

TEST_F(GizmoGeometry, CylindersAndTorusArcsAreLitInTheirColour)
{
    const V4 colour(0.8f, 0.4f, 0.2f, 0.5f);
    AutoPtr<ARenderNode> cylinder(
        GrafoGeometry::CreateCylinderNode(*device, V3(0, 0, 0), V3(1, 0, 0), 0.1f, colour, 10));
    AutoPtr<ARenderNode> torus(GrafoGeometry::CreateTorusArc(*device, colour, 1.f, 0.1f, 0.f, 1.f, 10));
    struct Case {
        ARenderNode* node;
        // The share of the colour used as ambient. The cylinder takes half, so 0.8, 0.4, 0.2
        // becomes 0.4, 0.2, 0.1, while the torus takes all of it.
        float ambient;
    } cases[] = {{cylinder.get(), 0.5f}, {torus.get(), 1.f}};
    for (const Case& c : cases) {
        auto* m = dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(
            dynamic_cast<Grafo::Graphics::GeometryNode*>(c.node)->EffectInst());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DiffuseColor(), vec3<float>(0.8f, 0.4f, 0.2f));
        EXPECT_EQ(m->AmbientColor(), vec3<float>(0.8f * c.ambient, 0.4f * c.ambient, 0.2f * c.ambient));
        EXPECT_EQ(m->SpecularColor(), vec3<float>(0, 0, 0));
        // Unlike lines and planes, these shapes do take the alpha of the colour they are given.
        EXPECT_FLOAT_EQ(m->Opacity(), 0.5f);
        // The builders put the placement into the vertices themselves. A matrix on the node would
        // apply it a second time, and the tests above that read positions directly would no longer
        // see scene coordinates.
        EXPECT_FALSE(c.node->WorldMatrix()) << "vertices in scene coordinates";
    }
}
