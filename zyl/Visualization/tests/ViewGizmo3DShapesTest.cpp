// The handle shapes that need a graphics context: boxes and cones drawn with
// the context's shared gizmo effect, and flat shapes that ignore alpha on
// the screen.
#include "ViewContextTestSupport.h"
#include "GizmoGeometryTestSupport.h"

#include "AGizmo3D.h"
#include "GrafoGeometry.h"
#include "GroupNode.h"
#include "ZYLBasicMaterialEffectInstance.h"

#include <gtest/gtest.h>

using namespace viewtest;
using gizmogeometrytest::Distance;
using Grafo::Objects::ADevMatrix;
using zyl::GrafoGeometry;
using zyl::Vec;
using V3 = zyl::Vec<3, float>;
using V4 = zyl::Vec<4, float>;
using Pixel2 = zyl::Vec<2, int>;

namespace {

// The tests measure geometry through world matrices or read the drawn frame back, so each one gets
// a fresh context and ground from SetUp.
class HandleShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        // At this size pixel (80, 60) is the middle of the view, where the last test expects the
        // plane centred on (500, 500).
        context = MakeContext(160, 120);
        // The projection is fitted to the scene: a ground under the shapes.
        ground = Square(vec3<float>(500, 500, 0), 200, vec3<float>(0.3f, 0.3f, 0.3f));
        context->ObjectManager()->AddNode(ground.get());
    }
    // Members are destroyed in reverse order, so ground drops its pointer before the context goes.
    std::unique_ptr<TestContext> context;
    AutoPtr<GeometryNode> ground;
};

// A 3D gizmo showing the nodes it is given.
class NodesGizmo : public zyl::AGizmo3D {
public:
    NodesGizmo(TestContext& context, const std::vector<Grafo::Graphics::ARenderNode*>& nodes)
        : AGizmo3D(&context, V3(0, 0, 0), false)
    {
        for (Grafo::Graphics::ARenderNode* n : nodes)
            GetGroupNode()->AddChild(n);
        // Called once after the loop, so that the group already holds all its children.
        OnGeomChanged();
    }
};

// Maps a point of the node's own unit shape into the scene. The tests feed it known points, such
// as cube corners or a cone's tip, to check placement without drawing.
vec3<float> Apply(const vec3<float>& p, Grafo::Graphics::ARenderNode* node)
{
    return ADevMatrix::TransformCoord(p, node->WorldMatrix()->Matrix());
}

// The node has to be a GeometryNode, since the inner cast is dereferenced directly. An effect
// instance of another type gives null.
zyl::ZYLBasicMaterialEffectInstance* MaterialOf(Grafo::Graphics::ARenderNode* node)
{
    return dynamic_cast<zyl::ZYLBasicMaterialEffectInstance*>(dynamic_cast<GeometryNode*>(node)->EffectInst());
}

} // namespace

TEST_F(HandleShapes, ABoxSpansFromItsCornerBySizeWithTheSharedCubeAndEffect)
{
    const V4 colour(0.8f, 0.4f, 0.2f, 0.5f);
    AutoPtr<Grafo::Graphics::ARenderNode> box(
        GrafoGeometry::CreateCubeNode(context.get(), V3(-0.325f, -0.325f, -0.325f), V3(0.65f, 0.65f, 0.65f), colour));
    auto* geometry = dynamic_cast<GeometryNode*>(box.get());
    ASSERT_NE(geometry, nullptr);
    // The mesh is shared by pointer, so position and size can only come from the node's matrix.
    EXPECT_EQ(geometry->RenderGeometry(), context->GetCubeMesh());
    // Opposite corners of the unit cube: 0 maps to -0.325, and 1 to -0.325 + 0.65 = 0.325 on each
    // axis.
    const vec3<float> low = Apply(vec3<float>(0, 0, 0), box.get()), high = Apply(vec3<float>(1, 1, 1), box.get());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], -0.325f, 1e-6f);
        EXPECT_NEAR(high[i], 0.325f, 1e-6f) << "centred on the origin, edge 0.65";
    }
    zyl::ZYLBasicMaterialEffectInstance* m = MaterialOf(box.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Effect(), context->GetGizmoEffect());
    // Exact comparison holds because halving a float changes only its exponent: 0.8f becomes
    // exactly 0.4f.
    EXPECT_EQ(m->AmbientColor(), vec3<float>(0.4f, 0.2f, 0.1f)) << "half the colour";
    EXPECT_EQ(m->DiffuseColor(), vec3<float>(0.8f, 0.4f, 0.2f));
    EXPECT_EQ(m->SpecularColor(), vec3<float>(0, 0, 0));
    EXPECT_FLOAT_EQ(m->Opacity(), 0.5f);
}

TEST_F(HandleShapes, AConeStandsOnItsBaseAndPointsAtItsTip)
{
    // Axes along +x, along -z, along z with length 4 away from the origin, and oblique: (-2, 2, 1)
    // with length 3.
    struct Case {
        V3 base, tip;
    } cases[] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, 0}}, {{1, 2, 3}, {1, 2, 7}}, {{2, 2, 0}, {0, 4, 1}}};
    for (const Case& c : cases) {
        AutoPtr<Grafo::Graphics::ARenderNode> cone(
            GrafoGeometry::CreateConeNode(context.get(), c.base, c.tip, 0.5f, V4(0, 0, 1, 1), 10));
        const vec3<float> apex = Apply(vec3<float>(0, 0, 1), cone.get());
        const vec3<float> centre = Apply(vec3<float>(0, 0, 0), cone.get());
        EXPECT_LT(Distance(apex, vec3<float>(c.tip.x, c.tip.y, c.tip.z)), 1e-5f) << c.tip.x << c.tip.y << c.tip.z;
        EXPECT_LT(Distance(centre, vec3<float>(c.base.x, c.base.y, c.base.z)), 1e-5f);
        // The base circle keeps the radius, across the axis.
        const vec3<float> rim = Apply(vec3<float>(1, 0, 0), cone.get());
        // The axis lengths run from 1 to 4, so this fails if the length also scales the base.
        EXPECT_NEAR(Distance(rim, centre), 0.5f, 1e-5f);
        const vec3<float> axis = apex - centre, across = rim - centre;
        // A zero dot product means the rim direction is perpendicular to the axis.
        EXPECT_NEAR(axis.x * across.x + axis.y * across.y + axis.z * across.z, 0.f, 1e-5f);

        auto* geometry = dynamic_cast<GeometryNode*>(cone.get());
        EXPECT_NE(geometry->RenderGeometry(), context->GetConeMesh()) << "a mesh of its own";
        // Three vertices for each of the 10 passed to CreateConeNode.
        EXPECT_EQ(geometry->RenderGeometry()->VertexBuffer()->VertexCount(), 30u);
        EXPECT_EQ(MaterialOf(cone.get())->Effect(), context->GetGizmoEffect());
        // Ambient is 0.65 of the colour here, against one half for the box.
        EXPECT_EQ(MaterialOf(cone.get())->AmbientColor(), vec3<float>(0, 0, 0.65f));
    }
}

TEST_F(HandleShapes, LinesAndPlanesLookTheSameWhateverTheirAlpha)
{
    auto draw = [&](float alpha) {
        const V4 colour(1.f, 0.5f, 0.f, alpha);
        // The plane spans 440 to 560 in x and y; the line at y = 380 lies clear of it, so neither
        // covers the other.
        AutoPtr<Grafo::Graphics::ARenderNode> plane(GrafoGeometry::CreateBoundedPlaneNode(
            *context->Device(), V3(440, 440, 100), V3(120, 0, 0), V3(0, 120, 0), colour));
        AutoPtr<Grafo::Graphics::ARenderNode> line(
            GrafoGeometry::CreateLineNode(*context->Device(), V3(380, 380, 120), V3(620, 380, 120), colour));
        // Declared after the nodes, so it is destroyed before their pointers are released. The
        // frame is read before either happens, and the next call starts without these shapes.
        NodesGizmo gizmo(*context, {plane.get(), line.get()});
        gizmo.Show();
        context->Render();
        return ReadFrame(context->impl().colorTarget.get());
    };
    context->Render();
    // The baseline with the ground alone, taken before any gizmo exists.
    const Frame empty = ReadFrame(context->impl().colorTarget.get());
    const Frame opaque = draw(1.f);
    const Frame half = draw(0.5f);
    EXPECT_EQ(opaque.rgba, half.rgba);
    // Without this check, two frames with nothing drawn would also compare equal.
    EXPECT_NE(opaque.rgba, empty.rgba) << "the shapes are drawn";
    // Green 0.5 is 127.5 of 255, hence 128 and a small tolerance.
    EXPECT_TRUE(Near(RgbAt(opaque, 80, 60), Rgb{255, 128, 0}, 3)) << RgbAt(opaque, 80, 60);
    SaveFrameIfFailed(half, "flat-shapes-alpha");
}
