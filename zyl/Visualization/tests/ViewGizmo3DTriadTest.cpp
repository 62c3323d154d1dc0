// The move triad in a graphics context: its parts, their identities in the
// ID buffer (each part drawn with its own identity inside the triad's
// group), the parts a holder's hit test reports, and how a triad behind a
// wall is drawn and still picked by the overlay ID pass.
#include "ViewContextTestSupport.h"

#include <set>

#include "ABlendState.h"
#include "ARenderCamera.h"
#include "ContextLock.h"
#include "AxisGizmo.h"
#include "BoundedPlaneHandleGizmo.h"
#include "GroupNode.h"
#include "HighlightingAgent.h"
#include "IDBufferSelection.h"
#include "ObjectInfoManager.h"
#include "SelectionShaders.h"
#include "TileID.h"
#include "TriadGizmo.h"

#include <gtest/gtest.h>

using namespace viewtest;

using zyl::AxisGizmo;
using zyl::ObjectInfo;
using zyl::ObjectInfoManager;
using zyl::TriadGizmo;
using zyl::Vec;
using V3 = zyl::Vec<3, float>;
using V4 = zyl::Vec<4, float>;
using Pixel2 = zyl::Vec<2, int>;

namespace {

constexpr int TriadWidth = 320;
constexpr int TriadHeight = 240;
// The triad floats between the ground and the eye of the start view (the
// eye at 550 above the ground's middle).
const V3 TriadPlace(500, 500, 100);
constexpr float TriadSize = 25;

TriadGizmo::TriadParts Parts(int p)
{
    return TriadGizmo::TriadParts(p);
}

class TriadView : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        context = MakeContext(TriadWidth, TriadHeight);
        shaders = std::make_shared<zyl::SelectionShaders>(*context->Device());
        // What the tile cache runtime gives the context.
        manager = std::make_shared<ObjectInfoManager>(context->Device(), shaders);
        context->impl().objectInfoManager = manager;
        picker = std::make_unique<zyl::IDBufferSelection>(context->Device(), *shaders, true);
        picker->registerGroupIDAgent(
            AutoPtr<zyl::HighlightingAgent>(new zyl::HighlightingAgent(manager, zyl::HighlightingAgent::IDBuffer))
                .get());
        overlay = new ARenderList;
        overlay->Add(context->impl().gizmoGroup.get());
        // The projection is fitted to the scene: a ground under the triad.
        ground = Square(vec3<float>(500, 500, 0), 200, vec3<float>(0.3f, 0.3f, 0.3f));
        context->ObjectManager()->AddNode(ground.get());
    }
    void TearDown() override
    {
        if (context)
            context->impl().objectInfoManager.reset();
    }

    std::unique_ptr<TriadGizmo> MakeTriad(int parts)
    {
        auto triad = std::make_unique<TriadGizmo>(context.get(), Parts(parts), TriadPlace);
        triad->SetSize(V3(TriadSize, TriadSize, TriadSize));
        return triad;
    }

    // A point of the triad's own coordinates on the screen (after a frame).
    Pixel2 Pixel(const V3& local)
    {
        V3 screen;
        context->SceneToScreen(TriadPlace + TriadSize * local, screen);
        return Pixel2(int(screen.x), int(screen.y));
    }

    // The overlay ID pass at one pixel: the gizmo group alone, into the
    // picker's own cleared targets, decoded by the object info manager.
    ObjectInfo PickOverlay(const Pixel2& p)
    {
        std::set<zyl::IDBufferSelection::IDColor> colours;
        auto* camera = dynamic_cast<ARenderCamera*>(context->impl().camera->InternalCamera());
        picker->setSceneChangeCount(++changes);
        picker->getIDBufferRegion(p, p, camera, context->impl().colorTarget.get(), nullptr, overlay.get(), colours);
        ObjectInfo info;
        zyl::TileID tile;
        if (colours.size() != 1 || !manager->decodeIDColors(*colours.begin(), tile, info))
            return ObjectInfo();
        return info;
    }

    Frame Draw()
    {
        context->Render();
        return ReadFrame(context->impl().colorTarget.get());
    }

    std::unique_ptr<TestContext> context;
    std::shared_ptr<zyl::SelectionShaders> shaders;
    std::shared_ptr<ObjectInfoManager> manager;
    std::unique_ptr<zyl::IDBufferSelection> picker;
    AutoPtr<ARenderList> overlay;
    AutoPtr<GeometryNode> ground;
    uint64_t changes = 0;
};

// Points of the triad's own coordinates inside one part's solid with
// nothing between them and the eye above.
struct PartPoint {
    int part;
    V3 local;
};
const V3 O = TriadGizmo::HandleOrigin();
const PartPoint PartPoints[] = {
    {TriadGizmo::PlaneHandlePart, O + V3(0.9f, 0.9f, 0)},
    {TriadGizmo::XAxisPart, O + V3(2.f, 0, 0)},
    {TriadGizmo::YAxisPart, O + V3(0, 2.f, 0)},
    {TriadGizmo::ZAxisPart, O + V3(0, 0, 2.2f)},
};

} // namespace

TEST_F(TriadView, PartsAreBuiltAsAskedAndEachHasItsOwnIdentity)
{
    const std::unique_ptr<TriadGizmo> triad = MakeTriad(15);
    EXPECT_EQ(triad->parts(), 15);
    std::set<ObjectInfo> ids{triad->SelectionID()};
    for (int p : {1, 2, 4, 8}) {
        zyl::AGizmo3D* part = triad->part(Parts(p));
        ASSERT_NE(part, nullptr) << p;
        EXPECT_EQ(part->SelectionID().classID(), ObjectInfoManager::GizmoClassID);
        ids.insert(part->SelectionID());
        EXPECT_EQ(triad->hitPart(part->SelectionID(), Parts(TriadGizmo::AllParts)), p);
        EXPECT_TRUE(triad->hit(part->SelectionID()));
    }
    EXPECT_EQ(ids.size(), 5u) << "the triad and its four parts";
    EXPECT_NE(dynamic_cast<zyl::BoundedPlaneHandleGizmo*>(triad->part(Parts(1))), nullptr);
    EXPECT_EQ(triad->part(Parts(6)), nullptr) << "a combination is no part";
    EXPECT_EQ(triad->part(Parts(0)), nullptr);
    EXPECT_EQ(triad->hitPart(triad->SelectionID(), Parts(TriadGizmo::AllParts)), 0) << "the triad's own id is no part";
    EXPECT_EQ(triad->hitPart(triad->part(Parts(8))->SelectionID(), Parts(0)), 0) << "mask 0";

    // A feature with the numbers of a part is no hit.
    const ObjectInfo z = triad->part(Parts(8))->SelectionID();
    EXPECT_FALSE(triad->hit(ObjectInfo(7, z.featureID())));

    // Only the X arrow.
    std::unique_ptr<TriadGizmo> x = MakeTriad(2);
    EXPECT_EQ(x->part(Parts(4)), nullptr);
    EXPECT_EQ(x->part(Parts(1)), nullptr);
    EXPECT_EQ(x->hitPart(x->part(Parts(2))->SelectionID(), Parts(0xFFFF)), 2);
    EXPECT_EQ(x->hitPart(z, Parts(0xFFFF)), 0) << "another triad's Z arrow";

    // The parts leave the manager with the last holder, the triad.
    AutoPtr<Grafo::Graphics::ARenderNode> xNode(x->part(Parts(2))->GetRenderNode());
    ObjectInfo found;
    ASSERT_TRUE(manager->getGizmoID(found, xNode.get()));
    EXPECT_EQ(found, x->part(Parts(2))->SelectionID());
    AutoPtr<Grafo::Graphics::ARenderNode> triadNode(x->GetRenderNode());
    x->Show();
    x.reset();
    EXPECT_FALSE(manager->getGizmoID(found, xNode.get()));
    EXPECT_FALSE(manager->getGizmoID(found, triadNode.get()));
    EXPECT_TRUE(context->impl().heldGizmos.empty());
}

TEST_F(TriadView, AnArrowKnowsItsTypeDirectionAndGeometry)
{
    AxisGizmo x(context.get(), AxisGizmo::AxisX, V3(3, 4, 5), O);
    EXPECT_EQ(x.axisType(), AxisGizmo::AxisX);
    EXPECT_EQ(x.axisDirection(), V3(1, 0, 0));
    EXPECT_EQ(x.color(), V4(1.f, 0.25f, 0.f, 1.f));
    EXPECT_EQ(x.handlePosition(), V3(4, 4, 5));
    // The arrow reaches from O to O + 2.7 x.
    auto* group = dynamic_cast<Grafo::Graphics::GroupNode*>(x.GetRenderNode());
    ASSERT_NE(group, nullptr);
    x.SetPosition(V3(0, 0, 0));
    const Grafo::Objects::SBox3 box = group->LocalBox();
    EXPECT_NEAR(box.min.x, -1.625f, 1e-4f);
    EXPECT_NEAR(box.max.x, 1.075f, 1e-4f);
    // Around the axis through O (rings of nine sides are not symmetric).
    EXPECT_NEAR(box.min.y + box.max.y, 2 * -1.625f, 0.03f);
    EXPECT_NEAR(box.min.z + box.max.z, 2 * 0.125f, 0.03f);
    EXPECT_NEAR(box.max.z - box.min.z, 2 * AxisGizmo::ArrowheadRadius, 0.03f);

    struct Case {
        V3 direction;
        AxisGizmo::AxisType type;
    } cases[] = {{{0, 1, 0}, AxisGizmo::AxisY},
                 {{0, 0.5f, 0}, AxisGizmo::AxisCustom},
                 {{0, 0, 1}, AxisGizmo::AxisZ},
                 {{1, 0, 0}, AxisGizmo::AxisX},
                 {{-1, 0, 0}, AxisGizmo::AxisCustom}};
    for (const Case& c : cases) {
        x.setAxisDirection(c.direction);
        EXPECT_EQ(x.axisType(), c.type);
        EXPECT_EQ(x.axisDirection(), c.direction);
    }
    EXPECT_NEAR(group->LocalBox().max.x, 1.075f, 1e-4f) << "the drawn arrow still points along x";

    AxisGizmo other(context.get(), AxisGizmo::AxisType(9), V3(0, 0, 0), O);
    EXPECT_EQ(other.axisDirection(), V3(0, 0, 0));
    EXPECT_EQ(other.color(), V4(0, 0, 0, 0));
}

TEST_F(TriadView, TheRenderedTriadIsPickedPartByPart)
{
    const std::unique_ptr<TriadGizmo> triad = MakeTriad(15);
    triad->Show();
    const Frame frame = Draw();
    // The frame's last pass may leave blending on (ambient occlusion ends
    // with multiplying blend); the ID pass draws exact codes all the same,
    // where the surfaces of an arrowhead lie over each other too.
    {
        Grafo::Devices::ContextLock lock;
        AutoPtr<Grafo::Devices::ARenderState> blend =
            context->Device()->AcquireRenderState(Grafo::Objects::Intern(L"BlendMultOver"));
        context->Device()->SetBlendState(dynamic_cast<Grafo::Devices::ABlendState*>(blend.get()));
    }
    for (const PartPoint& p : PartPoints) {
        const ObjectInfo picked = PickOverlay(Pixel(p.local));
        EXPECT_EQ(picked, triad->part(Parts(p.part))->SelectionID()) << "part " << p.part;
        EXPECT_EQ(triad->hitPart(picked, Parts(TriadGizmo::AllParts)), p.part);
    }
    const ObjectInfo z = PickOverlay(Pixel(PartPoints[3].local));
    EXPECT_EQ(triad->hitPart(z, Parts(8)), 8);
    EXPECT_EQ(triad->hitPart(z, Parts(7)), 0) << "the Z arrow is outside the mask";
    EXPECT_FALSE(PickOverlay(Pixel2(2, 2)).valid()) << "nothing beside the triad";
    // The Z arrow is drawn in its own colour, blue.
    const Pixel2 zPixel = Pixel(PartPoints[3].local);
    const Rgb zColour = RgbAt(frame, uint32_t(zPixel.x), uint32_t(zPixel.y));
    EXPECT_GT(zColour.b, 100) << zColour;
    EXPECT_LT(zColour.r, 40) << zColour;
    SaveFrameIfFailed(frame, "triad");
}

TEST_F(TriadView, ATriadBehindAWallIsDrawnFaintAndStillPicked)
{
    const std::unique_ptr<TriadGizmo> triad = MakeTriad(15);
    triad->Show();
    const Frame free = Draw();
    const Pixel2 z = Pixel(PartPoints[3].local);
    // A grey wall between the eye and the triad (the eye is above).
    AutoPtr<GeometryNode> wall = Square(vec3<float>(500, 500, 400), 300, vec3<float>(0.5f, 0.5f, 0.5f));
    context->ObjectManager()->AddNode(wall.get());
    triad->Hide();
    const Frame wallOnly = Draw();
    triad->Show();
    const Frame behind = Draw();

    const Rgb shown = RgbAt(free, uint32_t(z.x), uint32_t(z.y));
    const Rgb grey = RgbAt(wallOnly, uint32_t(z.x), uint32_t(z.y));
    const Rgb faint = RgbAt(behind, uint32_t(z.x), uint32_t(z.y));
    EXPECT_TRUE(Near(grey, Rgb{128, 128, 128}, 3)) << grey;
    // See-through blue over the grey: bluer than the wall, far from the
    // arrow drawn in the open.
    EXPECT_GT(faint.b, grey.b + 10) << faint;
    EXPECT_LT(faint.r, grey.r) << faint;
    EXPECT_GT(faint.r, shown.r + 20) << "not drawn as in front of the wall: " << faint << " " << shown;
    EXPECT_EQ(RgbAt(behind, 2, 2), RgbAt(wallOnly, 2, 2)) << "the wall elsewhere";

    // The overlay ID pass renders into its own cleared depth: the wall does
    // not hide the arrow there.
    EXPECT_EQ(triad->hitPart(PickOverlay(z), Parts(TriadGizmo::AllParts)), 8);
    context->ObjectManager()->RemoveNode(wall.get());
    SaveFrameIfFailed(free, "triad-free");
    SaveFrameIfFailed(behind, "triad-behind-wall");
}

namespace {

// A registered 3D gizmo of flat boxes (scene coordinates), into whose
// group other gizmos' groups can be put.
class Boxes : public zyl::AGizmo3D {
public:
    Boxes(TestContext& context, const std::vector<vec3<float>>& centres) : AGizmo3D(&context, V3(0, 0, 0), true)
    {
        for (const vec3<float>& c : centres)
            add(SolidNode(BoxOnGround(c.x - 8, c.y - 8, c.x + 8, c.y + 8, c.z + 8, c.z - 8).get(), vec3<float>(1, 1, 0))
                    .get());
        OnGeomChanged();
    }
    void add(Grafo::Graphics::ARenderNode* node) { GetGroupNode()->AddChild(node); }
};

} // namespace

TEST_F(TriadView, ARegisteredGroupInsideAnotherGivesItsOwnIdentityToItsSubtreeOnly)
{
    // The outer gizmo's boxes left and right, the inner gizmo's in the
    // middle, its group put between the outer's two boxes.
    Boxes outer(*context, {vec3<float>(440, 500, 100)});
    Boxes inner(*context, {vec3<float>(500, 500, 100)});
    outer.add(inner.GetRenderNode());
    AutoPtr<GeometryNode> after = SolidNode(BoxOnGround(552, 492, 568, 508, 108, 92).get(), vec3<float>(1, 1, 0));
    outer.add(after.get());
    outer.Show();
    Draw();
    auto pixelOf = [&](const V3& p) {
        V3 screen;
        context->SceneToScreen(p, screen);
        return Pixel2(int(screen.x), int(screen.y));
    };
    ASSERT_NE(outer.SelectionID(), inner.SelectionID());
    EXPECT_EQ(PickOverlay(pixelOf(V3(440, 500, 108))), outer.SelectionID());
    EXPECT_EQ(PickOverlay(pixelOf(V3(500, 500, 108))), inner.SelectionID()) << "the innermost registered group";
    EXPECT_EQ(PickOverlay(pixelOf(V3(560, 500, 108))), outer.SelectionID()) << "a sibling after the inner group";
    outer.Hide();
}
