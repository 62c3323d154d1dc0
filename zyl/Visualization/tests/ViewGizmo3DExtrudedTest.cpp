// Extruded selection shapes in a graphics context: the prism's meshes, the
// control point rules of polygons, rectangles and circles, and the top
// face's ear clipping.
#include "ViewContextTestSupport.h"
#include "GizmoGeometryTestSupport.h"

#include <cmath>

#include "ExtrudedCircleGizmo.h"
#include "ExtrudedPolygonGizmo.h"
#include "ExtrudedRectangleGizmo.h"
#include "GroupNode.h"
#include "ZYLSolidEffectInstance.h"

#include <gtest/gtest.h>

using namespace viewtest;
using gizmogeometrytest::Contents;
using gizmogeometrytest::MeshContents;

using zyl::ExtrudedCircleGizmo;
using zyl::ExtrudedPolygonGizmo;
using zyl::ExtrudedRectangleGizmo;
using zyl::Vec;
using V3 = zyl::Vec<3, float>;
using V4 = zyl::Vec<4, float>;
using Pixel2 = zyl::Vec<2, int>;
using Point = Vec<2, float>;
using Points = std::vector<Point>;

namespace {

// Each test gets a fresh 160 by 120 context and builds its gizmos as locals on the raw pointer
// from context.get(). Locals of a test body are destroyed before the fixture's members, so the
// context outlives the gizmos made on it.
class ExtrudedShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        context = MakeContext(160, 120);
    }

    // Reads the options, changes one and writes the set back, so the other options keep their
    // values. The fill's index count depends on this setting, so a test calls it before it builds
    // the gizmo.
    void ShowBackFaces(bool on)
    {
        zyl::VisOptions options = context->getVisOptions();
        options.showBackFaces = on;
        context->setVisOptions(options);
    }

    std::unique_ptr<TestContext> context;
};

// Adds the points one by one, so the acceptance rule of AppendControlPoint runs for each. A
// refused point gives no sign here; callers check the count or the polygon afterwards.
void Append(ExtrudedPolygonGizmo& g, const Points& points)
{
    for (const Point& p : points)
        g.AppendControlPoint(p);
}

// Twice the signed area of the triangles, counter-clockwise positive.
float DoubleArea(const Points& p, const std::vector<ExtrudedPolygonGizmo::Triangle>& triangles)
{
    // Each triangle adds the cross product of its two edges from a: (0,0), (10,0), (10,10) gives
    // 10 * 10 - 0 * 10 = 100. A clockwise triangle subtracts, so wrong winding shows up as too
    // small a sum.
    float sum = 0;
    for (const auto& t : triangles) {
        const Point &a = p[t[0]], &b = p[t[1]], &c = p[t[2]];
        sum += (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
    return sum;
}

} // namespace

TEST_F(ExtrudedShapes, APolygonPrismHasWallsTopAndOutline)
{
    // A triangle takes 3 indices with back faces drawn and 6 without, its reversed copy following
    // it directly. The first top triangle, number 8, therefore starts at index 24 or 48, which is
    // why the last check steps by 3 * t or 6 * t.
    for (bool backFaces : {true, false}) {
        ShowBackFaces(backFaces);
        ExtrudedPolygonGizmo g(context.get(), 0.0, 5.0);
        // Without control points there is no fill node at all, so callers must expect null until
        // the first point is in.
        EXPECT_EQ(g.FillNode(), nullptr);
        Append(g, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        ASSERT_NE(g.FillNode(), nullptr);
        const MeshContents fill = Contents(g.FillNode()->RenderGeometry());
        const MeshContents outline = Contents(g.OutlineNode()->RenderGeometry());
        // Two rings of four: the bottom ring is 0 to 3, the top ring 4 to 7, and point i stands
        // under point 4 + i.
        ASSERT_EQ(fill.positions.size(), 8u);
        EXPECT_TRUE(fill.normals.empty()) << "positions only";
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fill.positions[i].z, 0.f);
            EXPECT_EQ(fill.positions[4 + i].z, 5.f);
            EXPECT_EQ(fill.positions[4 + i].x, fill.positions[i].x);
        }
        // 8 wall and 2 top triangles; without back faces drawn by the view,
        // each once more reversed.
        EXPECT_EQ(fill.triangleCount(), backFaces ? 10u : 20u) << backFaces;
        EXPECT_EQ(outline.primitive, Grafo::Devices::PRIMITIVE_LINELIST);
        // Each point brings three segments, its bottom edge, its top edge and the vertical one,
        // thus 6 indices; four points make 24.
        EXPECT_EQ(outline.indices.size(), 24u) << "12 segments";
        EXPECT_EQ(std::vector<uint32_t>(outline.indices.begin(), outline.indices.begin() + 6),
                  (std::vector<uint32_t>{0, 1, 4, 5, 0, 4}))
            << "bottom, top and vertical edge at point 0";
        // Top triangles use the top ring only.
        for (size_t t = 8; t < 10; ++t)
            for (size_t k = 0; k < 3; ++k)
                EXPECT_GE(fill.indices[(backFaces ? 3 * t : 6 * t) + k], 4u);
    }
}

TEST_F(ExtrudedShapes, FillAndOutlineTakeTheirColoursAtTheNextRebuild)
{
    ExtrudedPolygonGizmo g(context.get(), 0.0, 5.0);
    Append(g, {{0, 0}, {4, 0}, {4, 4}});
    // The colour lives in the node's effect instance. The checks ask the gizmo for its node each
    // time instead of keeping a pointer, so they read the node that is current after a rebuild.
    auto colourOf = [](Grafo::Graphics::GeometryNode* node) {
        return dynamic_cast<zyl::ZYLSolidEffectInstance*>(node->EffectInst());
    };
    EXPECT_EQ(colourOf(g.FillNode())->Color(), vec3<float>(0, 0, 1));
    EXPECT_FLOAT_EQ(colourOf(g.FillNode())->Opacity(), 0.6f);
    EXPECT_EQ(colourOf(g.OutlineNode())->Color(), vec3<float>(0, 0, 0));
    EXPECT_FLOAT_EQ(colourOf(g.OutlineNode())->Opacity(), 1.f);

    // The fourth component is the opacity itself: 0.25 here is read back as Opacity() 0.25 after
    // the rebuild.
    g.SetFillColor(V4(1, 0, 0, 0.25f));
    g.SetOutlineColor(V3(0, 1, 0));
    g.SetVerticalExtent(0, 20);
    EXPECT_EQ(colourOf(g.FillNode())->Color(), vec3<float>(0, 0, 1)) << "stored only";
    // In a three-point prism the bottom ring is 0 to 2, so position 3 is the first vertex of the
    // top ring and carries the upper height.
    EXPECT_EQ(Contents(g.FillNode()->RenderGeometry()).positions[3].z, 5.f) << "the old top until a point changes";
    // Changing a point is what triggers the rebuild. It takes over the stored fill colour, outline
    // colour and vertical extent together.
    g.UpdateControlPoint(2, Point(4, 5));
    EXPECT_EQ(colourOf(g.FillNode())->Color(), vec3<float>(1, 0, 0));
    EXPECT_FLOAT_EQ(colourOf(g.FillNode())->Opacity(), 0.25f);
    EXPECT_EQ(colourOf(g.OutlineNode())->Color(), vec3<float>(0, 1, 0));
    EXPECT_EQ(Contents(g.FillNode()->RenderGeometry()).positions[3].z, 20.f);
    // The group holds the two current nodes, fill first.
    auto* list = dynamic_cast<ARenderList*>(dynamic_cast<Grafo::Graphics::GroupNode*>(g.GetRenderNode())->World());
    // Plain pointers are compared by identity, so a node left over from the earlier build would
    // make the list differ.
    std::vector<Grafo::Graphics::ARenderNode*> nodes;
    for (const auto& n : *list->Items())
        nodes.push_back(n.get());
    // The order in the list counts as well as its contents, so the fill has to be entered before
    // the outline.
    EXPECT_EQ(nodes, (std::vector<Grafo::Graphics::ARenderNode*>{g.FillNode(), g.OutlineNode()}));
}

TEST_F(ExtrudedShapes, PolygonControlPointRules)
{
    ExtrudedPolygonGizmo g(context.get(), 0.0, 1.0);
    // The rule looks at the two points already at the end, not at the new one. When the second
    // (3,3) arrives the end is (5,0), (3,3), so it is accepted; from then on the end is a pair of
    // equal points.
    Append(g, {{0, 0}, {5, 0}, {3, 3}, {3, 3}});
    EXPECT_EQ(g.Polygon(), (Points{{0, 0}, {5, 0}, {3, 3}, {3, 3}})) << "a point equal to the last is added once";
    g.AppendControlPoint(Point(8, 8));
    EXPECT_EQ(g.ControlPointCount(), 4u) << "refused while the last two points are equal";
    // Moving the last point to (4,4) makes the last two differ again, which lifts the refusal, and
    // the same (8,8) now goes in as the fifth point.
    g.UpdateControlPoint(3, Point(4, 4));
    g.AppendControlPoint(Point(8, 8));
    EXPECT_EQ(g.ControlPointCount(), 5u);
    // Five points have the indices 0 to 4, so 5 is the first invalid one. It is ignored and does
    // not append.
    g.UpdateControlPoint(5, Point(9, 9));
    EXPECT_EQ(g.ControlPointCount(), 5u) << "an index past the end changes nothing";

    ExtrudedPolygonGizmo r(context.get(), 0.0, 1.0);
    Append(r, {{0, 0}, {5, 0}, {7, 7}});
    // Despite the name, the point before the last one goes: from (0,0), (5,0), (7,7) it drops
    // (5,0) and keeps (7,7).
    r.RemoveLastControlPoint();
    EXPECT_EQ(r.Polygon(), (Points{{0, 0}, {7, 7}})) << "the pointer's point stays last";
    r.RemoveLastControlPoint();
    EXPECT_EQ(r.Polygon(), (Points{{7, 7}}));
    r.RemoveLastControlPoint();
    EXPECT_EQ(r.Polygon(), (Points{{7, 7}})) << "one point stays";
    ASSERT_NE(r.FillNode(), nullptr);
    // Six indices are the usual three segments of one point. Its bottom and top edges have no
    // length, since the next point is the point itself, so only the vertical one is seen.
    EXPECT_EQ(Contents(r.OutlineNode()->RenderGeometry()).indices.size(), 6u) << "a vertical line";

    const Points square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Replaces the whole polygon: the (7,7) left from the removals must not remain in front of the
    // square.
    r.SetPolygon(zyl::IDataArray<const Point>(square.data(), square.size()));
    EXPECT_EQ(r.Polygon(), square);
    // Goes down to zero points, where RemoveLastControlPoint stops at one. The fill node becomes
    // null and the group's list is emptied too.
    r.RemoveShape();
    EXPECT_EQ(r.ControlPointCount(), 0u);
    EXPECT_EQ(r.FillNode(), nullptr) << "an emptied shape shows nothing";
    EXPECT_EQ(
        dynamic_cast<ARenderList*>(dynamic_cast<Grafo::Graphics::GroupNode*>(r.GetRenderNode())->World())->Count(), 0u);
}

TEST_F(ExtrudedShapes, RectangleFromThreePoints)
{
    // p0 is a corner, p0 to p1 gives only the direction of the first side, and p2 is the opposite
    // corner. In the first case p2 = (3,4) projected onto the x direction gives the corner (3,0),
    // although p1 is at (2,0). In the third, p1 at x = -5 lies beyond p2 and the corner is still
    // (-2,1).
    struct Case {
        Point p0, p1, p2;
        Points polygon;
    } cases[] = {
        {{0, 0}, {2, 0}, {3, 4}, {{0, 0}, {3, 0}, {3, 4}, {0, 4}}},
        {{0, 0}, {0, 2}, {3, 4}, {{0, 0}, {0, 4}, {3, 4}, {3, 0}}},
        {{1, 1}, {-5, 1}, {-2, -3}, {{1, 1}, {-2, 1}, {-2, -3}, {1, -3}}},
    };
    // Every case is built by the constructor and by appended points; both ways must give the same
    // corners in the same order.
    for (const Case& c : cases) {
        ExtrudedRectangleGizmo at(context.get(), 0, 1, c.p0, c.p1, c.p2);
        EXPECT_EQ(at.Polygon(), c.polygon);
        // Control points and polygon corners are different things here: three points are kept,
        // four corners are derived from them.
        EXPECT_EQ(at.ControlPointCount(), 3u);
        ExtrudedRectangleGizmo clicked(context.get(), 0, 1);
        Append(clicked, {c.p0, c.p1, c.p2});
        EXPECT_EQ(clicked.Polygon(), c.polygon);
        EXPECT_EQ(Contents(clicked.FillNode()->RenderGeometry()).positions.size(), 8u);
    }

    ExtrudedRectangleGizmo g(context.get(), 0, 1);
    g.AppendControlPoint(Point(1, 1));
    // Below three control points there is no rectangle yet, and Polygon() returns the points
    // themselves.
    EXPECT_EQ(g.Polygon(), (Points{{1, 1}}));
    g.AppendControlPoint(Point(1, 1));
    EXPECT_EQ(g.Polygon(), (Points{{1, 1}, {1, 1}}));
    g.AppendControlPoint(Point(4, 4));
    EXPECT_EQ(g.ControlPointCount(), 2u) << "no direction: the third point is refused";
    // P1 now differs from P0 and gives the direction +x, so (4,4) is accepted and projects to the
    // corner (4,1).
    g.UpdateControlPoint(1, Point(3, 1));
    g.AppendControlPoint(Point(4, 4));
    EXPECT_EQ(g.Polygon(), (Points{{1, 1}, {4, 1}, {4, 4}, {1, 4}}));
    // The pointer's point (P2) takes P1's place.
    g.RemoveLastControlPoint();
    EXPECT_EQ(g.ControlPointCount(), 2u);
    EXPECT_EQ(g.Polygon(), (Points{{1, 1}, {4, 4}}));
    g.RemoveLastControlPoint();
    EXPECT_EQ(g.Polygon(), (Points{{4, 4}}));
    g.RemoveLastControlPoint();
    EXPECT_EQ(g.Polygon(), (Points{{4, 4}})) << "one point stays";
    // A direction of no length while three points are defined: sides along
    // x and y.
    ExtrudedRectangleGizmo d(context.get(), 0, 1, Point(0, 0), Point(2, 0), Point(3, 4));
    // An update may set P1 equal to P0 even though appending a third point to such a pair is
    // refused. The corner after P0 is then (3,0), taken from the x of P2, and the last one is
    // (0,4).
    d.UpdateControlPoint(1, Point(0, 0));
    EXPECT_EQ(d.Polygon(), (Points{{0, 0}, {3, 0}, {3, 4}, {0, 4}}));
    d.RemoveShape();
    EXPECT_EQ(d.ControlPointCount(), 0u);
    EXPECT_TRUE(d.Polygon().empty());
}

TEST_F(ExtrudedShapes, CirclePolygonIsSymmetricAndExactOnTheAxes)
{
    // The asked number is rounded up to a multiple of four: 10 becomes 12 and 13 becomes 16, while
    // 64 and 4 stay. Only then does a polygon point fall on each of the four axis directions.
    struct Case {
        size_t segments, points;
    } cases[] = {{10, 12}, {64, 64}, {4, 4}, {13, 16}};
    const Point centre(10, -5);
    const float radius = 3;
    for (const Case& c : cases) {
        ExtrudedCircleGizmo g(context.get(), 0, 1, centre, radius);
        g.SetSegementNumber(c.segments);
        const Points p = g.Polygon();
        ASSERT_EQ(p.size(), c.points) << c.segments;
        EXPECT_EQ(g.SegmentCount(), c.points) << "stored back";
        // A quarter of the points lies between two axis points: with 12 points q is 3, and points
        // 0, 3, 6 and 9 are right, top, left and bottom. These are compared exactly, the others
        // with a tolerance.
        const size_t q = c.points / 4;
        EXPECT_EQ(p[0], Point(13, -5));
        EXPECT_EQ(p[q], Point(10, -2));
        EXPECT_EQ(p[2 * q], Point(7, -5));
        EXPECT_EQ(p[3 * q], Point(10, -8));
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(std::hypot(p[i].x - centre.x, p[i].y - centre.y), radius, 1e-5f) << i;
            // Counter-clockwise from the +x axis point, evenly spaced.
            const double angle = std::atan2(p[i].y - centre.y, p[i].x - centre.x);
            const double expected = double(i) * 2 * M_PI / double(p.size());
            // atan2 gives angles from -pi to pi while the expected ones run up to 2 pi, so the
            // difference is folded by whole turns. For point 9 of 12 it is -pi/2 - 3pi/2 = -2pi,
            // which folds to 0.
            EXPECT_NEAR(std::remainder(angle - expected, 2 * M_PI), 0.0, 1e-5) << i;
            // Mirror images across both axes.
            EXPECT_NEAR(p[(c.points - i) % c.points].x, p[i].x, 1e-5f) << i;
            // Point n - i mirrors point i across the horizontal line through the centre: of 12
            // points, 1 pairs with 11. The modulo pairs point 0 with itself instead of reading
            // past the end.
            EXPECT_NEAR(p[(c.points - i) % c.points].y - centre.y, centre.y - p[i].y, 1e-5f) << i;
        }
        // Rings, two centre points; walls and a top fan; rim edges and the
        // centre line.
        const MeshContents fill = Contents(g.FillNode()->RenderGeometry());
        const MeshContents outline = Contents(g.OutlineNode()->RenderGeometry());
        // Both rings come first, then the two centre points, so index 2n + 1 is the top centre, at
        // height 1.
        EXPECT_EQ(fill.positions.size(), 2 * c.points + 2);
        EXPECT_EQ(fill.positions[2 * c.points + 1], vec3<float>(10, -5, 1));
        // A rim point brings only its bottom and top edge, 4 indices, without the vertical edge a
        // polygon prism has. The centre line adds 2: 12 points give 50.
        EXPECT_EQ(outline.indices.size(), 4 * c.points + 2);
    }
    ExtrudedCircleGizmo g(context.get(), 0, 1, centre, radius);
    EXPECT_EQ(g.Polygon().size(), 64u) << "64 segments by default";
    EXPECT_EQ(g.Polygon()[16], Point(10, -2));
}

TEST_F(ExtrudedShapes, CircleFromCentreAndRim)
{
    ExtrudedCircleGizmo g(context.get(), 0, 1);
    EXPECT_EQ(g.ControlPointCount(), 0u);
    // Until a centre is set the midpoint is infinite, so code using Midpoint() must check
    // ControlPointCount() first.
    EXPECT_TRUE(std::isinf(g.Midpoint().x));
    g.AppendControlPoint(Point(0, 0));
    EXPECT_EQ(g.Polygon(), (Points{{0, 0}}));
    g.AppendControlPoint(Point(3, 4));
    EXPECT_EQ(g.ControlPointCount(), 2u);
    EXPECT_FLOAT_EQ(g.Radius(), 5.f);
    EXPECT_EQ(g.Polygon().size(), 64u);

    // Moving the centre moves the polygon along.
    const Points before = g.Polygon();
    // The rim point moves with the centre by (1,2), so their distance, the radius, stays 5.
    g.UpdateControlPoint(0, Point(1, 2));
    const Points moved = g.Polygon();
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i], before[i] + Point(1, 2)) << i;
    EXPECT_FLOAT_EQ(g.Radius(), 5.f);
    // The rim point sets the radius.
    g.UpdateControlPoint(1, Point(1, 4));
    EXPECT_FLOAT_EQ(g.Radius(), 2.f);
    // The polygon starts at centre + (radius, 0), here (1 + 2, 2), not at the rim point (1,4).
    EXPECT_EQ(g.Polygon()[0], Point(3, 2));
    g.UpdateControlPoint(2, Point(50, 50));
    EXPECT_FLOAT_EQ(g.Radius(), 2.f) << "no third point";

    // Removing the last point leaves a one-point circle at the rim point.
    g.RemoveLastControlPoint();
    EXPECT_EQ(g.ControlPointCount(), 1u);
    EXPECT_EQ(g.Polygon(), (Points{{1, 4}}));
    EXPECT_EQ(g.Radius(), 0.f);
    g.RemoveLastControlPoint();
    EXPECT_EQ(g.ControlPointCount(), 1u);
    g.RemoveShape();
    EXPECT_EQ(g.ControlPointCount(), 0u);
    EXPECT_TRUE(g.Polygon().empty());
    EXPECT_EQ(g.FillNode(), nullptr);
}

// A plain TEST, since Triangulate is static and works on points alone, without a graphics context.
TEST(ExtrudedTop, EarClippingCoversSimplePolygonsOfEitherWinding)
{
    // doubleArea is positive for both windings because the triangles come out counter-clockwise
    // even from a clockwise polygon. The L is 4 x 1 plus 1 x 2, area 6, hence 12.
    struct Case {
        const char* name;
        Points polygon;
        float doubleArea;
    } cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 200},
        {"clockwise square", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 200},
        {"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 12},
        {"arrow", {{0, 0}, {5, 2}, {0, 4}, {2, 2}}, 20 - 8 + 0}, // 2 x area 6
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 8},
    };
    for (const Case& c : cases) {
        const auto triangles = ExtrudedPolygonGizmo::Triangulate(c.polygon, Point(0, 0));
        // A simple polygon of n points splits into n - 2 triangles. The collinear case keeps to
        // this: its point on a straight edge still counts, so 5 points give 3.
        EXPECT_EQ(triangles.size(), c.polygon.size() - 2) << c.name;
        EXPECT_NEAR(DoubleArea(c.polygon, triangles), c.doubleArea, 1e-4f)
            << c.name << ": counter-clockwise, no overlap";
        for (const auto& t : triangles)
            for (size_t k : t)
                EXPECT_LT(k, c.polygon.size()) << c.name;
    }
    // A polygon crossing itself gets a partial top at most.
    const Points bowTie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    // Only an upper limit is checked, so callers must not rely on n - 2 triangles for a polygon
    // that crosses itself.
    EXPECT_LE(ExtrudedPolygonGizmo::Triangulate(bowTie, Point(0, 0)).size(), 2u);
    EXPECT_TRUE(ExtrudedPolygonGizmo::Triangulate(Points{{0, 0}, {1, 1}}, Point(0, 0)).empty());
}

TEST_F(ExtrudedShapes, APrismIsDrawnTranslucentOverTheSceneWithinItsOutline)
{
    // The projection is fitted to the scene: a ground under the prism.
    AutoPtr<GeometryNode> ground = Square(vec3<float>(500, 500, 0), 200, vec3<float>(0.5f, 0.5f, 0.5f));
    context->ObjectManager()->AddNode(ground.get());
    context->Render();
    // The reference frame is read before the prism exists, so the same pixel can be compared with
    // and without it.
    const Frame before = ReadFrame(context->impl().colorTarget.get());
    ExtrudedRectangleGizmo prism(context.get(), 0, 40, Point(460, 470), Point(540, 470), Point(540, 530));
    prism.Show();
    context->Render();
    const Frame after = ReadFrame(context->impl().colorTarget.get());
    // Uses the context's current projection, so it is called after the render whose frame is
    // examined. The fraction is cut off to get the pixel holding the point.
    auto pixelOf = [&](float x, float y, float z) {
        V3 screen;
        context->SceneToScreen(V3(x, y, z), screen);
        return std::make_pair(uint32_t(screen.x), uint32_t(screen.y));
    };
    // The middle of the prism's top face: x 460 to 540, y 470 to 530, at the upper height 40.
    const auto inside = pixelOf(500, 500, 40);
    const Rgb ground0 = RgbAt(before, inside.first, inside.second), shown = RgbAt(after, inside.first, inside.second);
    EXPECT_GT(shown.b, ground0.b + 40) << "blue over the grey: " << shown;
    EXPECT_LT(shown.r, ground0.r) << shown;
    // Each layer of the fill (see-through and normal pass, both windings)
    // lets some ground through; an opaque fill would leave no red.
    EXPECT_GT(shown.r, 2) << "translucent, the ground shows through: " << shown;
    // 30 units beyond the prism's edge at y = 530, at ground height; this pixel must be exactly as
    // before.
    const auto outside = pixelOf(500, 560, 0);
    EXPECT_EQ(RgbAt(after, outside.first, outside.second), RgbAt(before, outside.first, outside.second));
    prism.Hide();
    SaveFrameIfFailed(after, "prism");
}
