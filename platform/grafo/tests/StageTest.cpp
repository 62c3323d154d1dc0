// A BaseStage drawing small worlds: positions and exact colours of unlit
// boxes, an agent registered by name that recolours one node, transparent
// items drawn after the opaque ones, frustum culling, and a directional
// light.

#include "SceneTestSupport.h"

#include "AAgent.h"
#include "ADrawContext.h"
#include "ARenderList.h"
#include "BaseStage.h"
#include "BasicMaterialEffect.h"
#include "BasicMaterialEffectInstance.h"
#include "BlendStates.h"
#include "BoundedPlaneNode.h"
#include "ClassFactory.h"
#include "DepthStencilStates.h"
#include "EffectCache.h"
#include "GeometryNode.h"
#include "GraphicScheme.h"
#include "GroupNode.h"
#include "LightInstance.h"
#include "ListOfAgents.h"
#include "RasterizerStates.h"
#include "TransparencyAgent.h"
#include "TraversalState.h"

using namespace grafotest;
using Grafo::Devices::AParameter;
using Grafo::Devices::EffectInstance;
using Grafo::Devices::IRenderEffect;
using Grafo::Graphics::AAgent;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::BaseStage;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;
using Grafo::Graphics::TraversalState;
using Grafo::Objects::Intern;

namespace {

// The fragment turns (0, 1, 0, 0.5) into (0, 0.5, 0, 0.5), and the result of the transparency test
// rests on that. grafoClipWorld is handed the position after grafoWorld; the clip plane test
// relies on this call for its cut.
const char* kSolidEffect = R"(
// One colour, premultiplied by its alpha.
[parameters]
coloralpha gColor = 1 1 1 1
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  grafoClipWorld(w);
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
uniform vec4 gColor;
layout(location = 0) out vec4 oColor;
void main() {
  if (!grafoAlphaPasses(gColor.a)) discard;
  oColor = vec4(gColor.rgb * gColor.a, gColor.a);
}
)";

// A test adds nodes to the world, sets further arguments through Arg, calls Draw and compares
// bytes of the returned frame at places found with Pixel. Members are destroyed in reverse order
// of declaration, so stage and world go before the effect and the directory that holds its file.
class GrafoStage : public ::testing::Test {
protected:
    static constexpr uint32_t kSize = 96;

    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        WriteText(dir.file("StageSolid10.fx"), kSolidEffect);
        effect = AcquireEffect(Device(), dir.wfile("StageSolid10.fx"), nullptr);
        ASSERT_TRUE(effect);
        colour = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
        depth = Device()->CreateDepthStencilTarget(kSize, kSize);
        ASSERT_TRUE(colour && depth);
        world = new ARenderList;
        stage = new BaseStage(Device());
        stage->Initialize(true);
        Arg(L"World")->SetObject(world.get());
        Arg(L"Camera")->SetObject(CameraLookingDown().get());
        Arg(L"Target")->SetObject(colour.get());
        Arg(L"DepthStencil")->SetObject(depth.get());
        // Comes out as the bytes 10, 10, 51 (0.04 * 255 = 10.2 and 0.2 * 255 = 51). Red 10 or blue
        // 51 tells an empty pixel from the opaque solid boxes, whose channels are 0 or 255.
        Arg(L"BackgroundColor")->SetFloat4(vec4<float>(0.04f, 0.04f, 0.2f, 1.0f));
    }

    AParameter* Arg(const wchar_t* name) { return stage->Arguments()->Find(name); }

    AutoPtr<EffectInstance> Solid(float r, float g, float b, float a = 1.0f)
    {
        AutoPtr<EffectInstance> i(effect->NewInstance());
        i->Values().AsFloat4(i->IndexOf(Intern(L"gColor")), vec4<float>(r, g, b, a));
        return i;
    }

    AutoPtr<GeometryNode> Node(const AutoPtr<SimpleMesh>& mesh, const AutoPtr<EffectInstance>& instance)
    {
        return AutoPtr<GeometryNode>(new GeometryNode(mesh.get(), instance.get()));
    }

    // Sets the three states anew for each frame, so that a test drawing twice starts both alike
    // whatever the previous run left behind. The frame is read back under the same lock.
    Frame Draw()
    {
        ContextLock lock;
        Device()->SetRasterizerState(AutoPtr<FillCullBack>(new FillCullBack(Device())).get());
        Device()->SetDepthStencilState(AutoPtr<ZLessEqual>(new ZLessEqual).get());
        Device()->SetBlendState(AutoPtr<BlendOff>(new BlendOff).get());
        // EXPECT and not ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns a Frame.
        EXPECT_TRUE(stage->Run(0.0, nullptr));
        return ReadFrame(colour.get());
    }

    // Takes the matrix from the stage's own draw context, so call it after a Draw, as the tests
    // do; the positions stay valid for later frames while the camera is unchanged.
    void Pixel(const vec3<float>& p, int& x, int& y)
    {
        ToPixel(p, stage->DrawContext().ViewProjection(), float(kSize), float(kSize), x, y);
    }

    TempDir dir;
    AutoPtr<IRenderEffect> effect;
    AutoPtr<ATarget> colour, depth;
    AutoPtr<ARenderList> world;
    AutoPtr<BaseStage> stage;
};

// Recolours one node by overriding its effect instance.
class RecolourAgent : public AAgent {
public:
    // The target is kept as a plain pointer, compared and never dereferenced; the instance is held
    // through an AutoPtr.
    RecolourAgent(Grafo::Graphics::ARenderNode* target, EffectInstance* instance)
        : m_target(target)
        , m_instance(instance)
    {
    }
    // Sets the override when the walk reaches the target and lets the later agents go on with the
    // node. Nothing here takes the override back; that the box after it keeps its own colour is
    // part of what the test checks.
    int Visit(ADrawContext& context, TraversalState* state, Grafo::Objects::IWorldIterator**) override
    {
        if (state->RenderNode() == m_target)
            context.SetOverrideEffectInstance(m_instance.get());
        return Grafo::Graphics::AGENT_CONTINUE;
    }
    Grafo::Objects::AObject* Clone() const override { return new RecolourAgent(m_target, m_instance.get()); }

private:
    Grafo::Graphics::ARenderNode* m_target;
    AutoPtr<EffectInstance> m_instance;
};

} // namespace

TEST_F(GrafoStage, TwoBoxesLandOnTheirPixelsInTheirColours)
{
    // The boxes differ in height as well as in side, so a vertical flip would show. The green box
    // begins at y = 4 and does not cover the red box's mirrored place at y = 0, so background is
    // expected there.
    const vec3<float> left(20, 0, 0), right(-20, 10, 0);
    world->Add(Node(BoxMesh(left, 6), Solid(1, 0, 0)).get());
    world->Add(Node(BoxMesh(right, 6), Solid(0, 1, 0)).get());
    const Frame f = Draw();
    EXPECT_EQ(stage->DrawContext().ItemsDrawn(), 2u);
    int rx, ry, gx, gy;
    Pixel(left, rx, ry);
    Pixel(right, gx, gy);
    // World +x is on the left of the screen with this camera.
    EXPECT_LT(rx, int(kSize) / 2);
    EXPECT_GT(gx, int(kSize) / 2);
    EXPECT_LT(gy, int(kSize) / 2);
    const uint8_t* r = f.at(uint32_t(rx), uint32_t(ry));
    EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}), (std::vector<int>{255, 0, 0, 255}));
    const uint8_t* g = f.at(uint32_t(gx), uint32_t(gy));
    EXPECT_EQ((std::vector<int>{g[0], g[1], g[2], g[3]}), (std::vector<int>{0, 255, 0, 255}));
    const uint8_t* bg = f.at(1, 1);
    EXPECT_EQ((std::vector<int>{bg[0], bg[1], bg[2]}), (std::vector<int>{10, 10, 51}));
    // Nothing at the mirrored places.
    EXPECT_EQ(f.at(uint32_t(kSize - 1 - rx), uint32_t(ry))[0], 10);
    SaveFrameIfFailed(f);
}

TEST_F(GrafoStage, AgentRegisteredByNameRecoloursOneBoxOnly)
{
    const vec3<float> a(20, 0, 0), b(-20, 0, 0);
    AutoPtr<GeometryNode> first = Node(BoxMesh(a, 6), Solid(1, 0, 0));
    world->Add(first.get());
    world->Add(Node(BoxMesh(b, 6), Solid(1, 0, 0)).get());
    const auto* name = Intern(L"TestRecolourAgent");
    Grafo::Objects::ObjModel::Factory().ReplaceObject(
        name, AutoPtr<Grafo::Objects::AObject>(new RecolourAgent(first.get(), Solid(0, 0, 1).get())));
    // Order matters: the override has to be set before DrawAgent gets the node, or the box would
    // already have been drawn in its own colour.
    Arg(L"List of Agent Strings")
        ->SetStrings({L"RealizeBoxAgent", L"FrustumAgent", L"TestRecolourAgent", L"DrawAgent"});
    const Frame f = Draw();
    // The factory outlives the test, so the entry with its pointer to first is taken out as soon
    // as the frame is drawn.
    Grafo::Objects::ObjModel::Factory().RemoveObject(name);
    int ax, ay, bx, by;
    Pixel(a, ax, ay);
    Pixel(b, bx, by);
    const uint8_t* pa = f.at(uint32_t(ax), uint32_t(ay));
    const uint8_t* pb = f.at(uint32_t(bx), uint32_t(by));
    EXPECT_EQ((std::vector<int>{pa[0], pa[1], pa[2]}), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ((std::vector<int>{pb[0], pb[1], pb[2]}), (std::vector<int>{255, 0, 0}));
    SaveFrameIfFailed(f);
}

TEST_F(GrafoStage, TransparentItemIsDeferredAndBlendedOverTheOpaqueOnes)
{
    // The transparent box comes first in the world and lies in front; drawn
    // in world order it would hide the red box (depth) or be overwritten.
    AutoPtr<EffectInstance> glass = Solid(0, 1, 0, 0.5f);
    // This flag, not the place in the world, is what defers the node.
    glass->SetTransparent(true);
    world->Add(Node(BoxMesh(vec3<float>(0, 0, 20), 5), glass).get());
    world->Add(Node(BoxMesh(vec3<float>(0, 0, 0), 12), Solid(1, 0, 0)).get());
    const Frame f = Draw();
    // Draw leaves blending off, so it has to be switched on for the deferred item. Premultiplied
    // green (0, 0.5, 0) over half of the red (1, 0, 0) gives (0.5, 0.5, 0), bytes of about 128.
    const uint8_t* p = f.at(kSize / 2, kSize / 2);
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_EQ(p[2], 0);
    // The transparency agent of the stage's list held the deferred item.
    AAgent* agent = stage->Agents()->Find(Intern(L"TransparencyAgent"));
    ASSERT_TRUE(agent);
    auto* list =
        dynamic_cast<Grafo::Graphics::TraversalStateList*>(agent->Outputs()->Find(L"TransparencyList")->AsObject());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(agent->Outputs()->Find(L"TransparencyList")->Type(), AParameter::TYPE_COUNTEDOBJECT);
    SaveFrameIfFailed(f);
}

TEST_F(GrafoStage, FrustumCullingDropsWhatLiesOutsideTheView)
{
    world->Add(Node(BoxMesh(vec3<float>(0, 0, 0), 5), Solid(1, 0, 0)).get());
    world->Add(Node(BoxMesh(vec3<float>(5000, 0, 0), 5), Solid(0, 1, 0)).get());
    // A group placed outside by its matrix: its subtree is left out.
    AutoPtr<GroupNode> group(new GroupNode);
    // In their own coordinates both children lie in the middle of the view; it is the group's
    // matrix that takes them out, so culling has to apply it.
    group->AddChild(Node(BoxMesh(vec3<float>(0, 0, 0), 5), Solid(0, 0, 1)).get());
    group->AddChild(Node(BoxMesh(vec3<float>(3, 0, 0), 5), Solid(0, 0, 1)).get());
    group->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(0, -4000, 0)));
    world->Add(group.get());
    Draw();
    EXPECT_EQ(stage->DrawContext().ItemsDrawn(), 1u);
    // Moved into view, the group's two boxes are drawn.
    group->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(0, 10, 0)));
    Draw();
    // ItemsDrawn counts one run: the box at the origin and the group's two make 3, not added to
    // the 1 of the run before.
    EXPECT_EQ(stage->DrawContext().ItemsDrawn(), 3u);
    // Without the frustum agent nothing is culled.
    Arg(L"List of Agent Strings")->SetStrings({L"RealizeBoxAgent", L"DrawAgent"});
    Draw();
    // The box at x = 5000 now counts too, 3 + 1 = 4: the number is of items handed to drawing,
    // whether or not they leave a pixel.
    EXPECT_EQ(stage->DrawContext().ItemsDrawn(), 4u);
}

TEST_F(GrafoStage, DirectionalLightShadesTheFaceThatFacesItBrighter)
{
    AutoPtr<Grafo::Devices::BasicMaterialEffect> material(new Grafo::Devices::BasicMaterialEffect(Device(), false));
    AutoPtr<EffectInstance> white(material->NewInstance());
    auto* m = dynamic_cast<Grafo::Devices::BasicMaterialEffectInstance*>(white.get());
    ASSERT_TRUE(m);
    m->DiffuseColor(vec3<float>(0.8f, 0.8f, 0.8f));
    m->AmbientColor(vec3<float>(1, 1, 1));
    // Both quads face the camera; their normals say up (towards the light)
    // and down (away from it).
    const vec3<float> towards(15, 0, 0), away(-15, 0, 0);
    world->Add(Node(QuadMesh(towards, 8, vec3<float>(0, 0, 1)), white).get());
    world->Add(Node(QuadMesh(away, 8, vec3<float>(0, 0, -1)), white).get());
    AutoPtr<Grafo::Devices::GraphicScheme> scheme(new Grafo::Devices::GraphicScheme);
    // The light shines along -z. A normal of (0, 0, 1) meets it head on, factor 1, and (0, 0, -1)
    // gives a negative product that counts as 0. The bytes are 0.9 * 255 = 229.5 and 0.1 * 255 =
    // 25.5, hence 230 and 26 with a tolerance of 2.
    scheme->AddInstance(new Grafo::Devices::LightInstance(
        Grafo::Devices::BasicLightValues(Grafo::Devices::LIGHT_DIRECTIONAL, vec3<float>(1, 1, 1),
                                         vec3<float>(0.1f, 0.1f, 0.1f), vec3<float>(0, 0, 0), vec3<float>(0, 0, -1))));
    Arg(L"Lighting")->SetObject(scheme.get());
    Frame f = Draw();
    int tx, ty, ax, ay;
    Pixel(towards, tx, ty);
    Pixel(away, ax, ay);
    // 0.8 * 1 + 0.1 ambient, and 0.1 ambient alone.
    EXPECT_NEAR(f.at(uint32_t(tx), uint32_t(ty))[0], 230, 2);
    EXPECT_NEAR(f.at(uint32_t(ax), uint32_t(ay))[0], 26, 2);
    EXPECT_EQ(stage->DrawContext().ItemsDrawn(), 2u);
    SaveFrameIfFailed(f, "lit");
    // Turning the light around swaps them; the scheme is read at every run.
    scheme->Light(0)->Properties()->Direction(vec3<float>(0, 0, 1));
    f = Draw();
    EXPECT_NEAR(f.at(uint32_t(tx), uint32_t(ty))[0], 26, 2);
    EXPECT_NEAR(f.at(uint32_t(ax), uint32_t(ay))[0], 230, 2);
    // Without lights the material is unshaded.
    Arg(L"Lighting")->SetObject(nullptr);
    f = Draw();
    // The diffuse colour by itself: 0.8 * 255 = 204, with no ambient share added.
    EXPECT_EQ(f.at(uint32_t(tx), uint32_t(ty))[0], 204);
    SaveFrameIfFailed(f, "unlit");
}

TEST_F(GrafoStage, OverrideArgumentDrawsEveryItemWithOneInstance)
{
    world->Add(Node(BoxMesh(vec3<float>(20, 0, 0), 5), Solid(1, 0, 0)).get());
    world->Add(Node(BoxMesh(vec3<float>(-20, 0, 0), 5), Solid(0, 1, 0)).get());
    // Yellow differs from each box's own colour in one channel, and that channel is the one read:
    // green at the red box, red at the green box.
    Arg(L"Override Effect Instance")->SetObject(Solid(1, 1, 0).get());
    const Frame f = Draw();
    int x, y;
    Pixel(vec3<float>(20, 0, 0), x, y);
    EXPECT_EQ(f.at(uint32_t(x), uint32_t(y))[1], 255);
    Pixel(vec3<float>(-20, 0, 0), x, y);
    EXPECT_EQ(f.at(uint32_t(x), uint32_t(y))[0], 255);
    SaveFrameIfFailed(f);
}

TEST_F(GrafoStage, BoundedPlaneNodeCoversItsParallelogramFromTheFront)
{
    using Grafo::Graphics::BoundedPlane;
    using Grafo::Graphics::BoundedPlaneNode;
    // The edges (20, 0, 0) and (0, 10, 0) have the cross product (0, 0, 200), pointing up to the
    // camera, which makes this the front side.
    AutoPtr<BoundedPlane<float>> plane(
        new BoundedPlane<float>(vec3<float>(-10, -10, 0), vec3<float>(20, 0, 0), vec3<float>(0, 10, 0)));
    plane->USegments(2);
    plane->VSegments(2);
    AutoPtr<BoundedPlaneNode<float>> node(new BoundedPlaneNode<float>(plane.get(), Solid(0, 0, 1).get()));
    ASSERT_TRUE(node->RenderGeometry());
    EXPECT_EQ(node->RenderGeometry()->PrimitiveCount(), 8u);
    EXPECT_EQ(node->WorldBox(), SBox3(vec3<float>(-10, -10, 0), vec3<float>(10, 0, 0)));
    world->Add(node.get());
    Frame f = Draw(); // back faces culled: only the front side shows
    int ix, iy, ox, oy;
    // (5, -5) lies inside the parallelogram, whose y runs from -10 to 0; (5, 5) is its mirror
    // image outside, so a flip in y would be caught.
    Pixel(vec3<float>(5, -5, 0), ix, iy);
    Pixel(vec3<float>(5, 5, 0), ox, oy);
    EXPECT_EQ(f.at(uint32_t(ix), uint32_t(iy))[2], 255);
    EXPECT_EQ(f.at(uint32_t(ox), uint32_t(oy))[2], 51);
    SaveFrameIfFailed(f);
    // Turned over (normal away from the camera) it is culled.
    plane->Set(vec3<float>(-10, -10, 0), vec3<float>(0, 10, 0), vec3<float>(20, 0, 0));
    // Exchanging the edges keeps the same four corners but turns the cross product to (0, 0,
    // -200). The node was built before the change, so it has to follow its plane on its own.
    f = Draw();
    EXPECT_EQ(f.at(uint32_t(ix), uint32_t(iy))[2], 51);
}

namespace {

// Records the geometry nodes in the order the walk visits them.
class VisitOrderAgent : public AAgent {
public:
    // The vector belongs to the test and has to outlive the agent and its copies, which write to
    // the same one.
    explicit VisitOrderAgent(std::vector<Grafo::Graphics::ARenderNode*>* seen) : m_seen(seen) {}
    int Visit(ADrawContext&, TraversalState* state, Grafo::Objects::IWorldIterator**) override
    {
        if (dynamic_cast<GeometryNode*>(state->RenderNode()))
            m_seen->push_back(state->RenderNode());
        return Grafo::Graphics::AGENT_CONTINUE;
    }
    Grafo::Objects::AObject* Clone() const override { return new VisitOrderAgent(m_seen); }

private:
    std::vector<Grafo::Graphics::ARenderNode*>* m_seen;
};

// A list whose iterator goes from its last node to its first, and which
// asks walkers for that order.
class LastFirstList : public ARenderList {
public:
    // The iterator walks the snapshot taken here; nodes added to or removed from the list later do
    // not affect a walk under way.
    AutoPtr<Grafo::Objects::IWorldIterator> NewIterator() override
    {
        class Backwards : public Grafo::Objects::IWorldIterator {
        public:
            // m_items is declared before m_next and so is initialised first; m_items->size() would
            // read an unset member if the two declarations were exchanged.
            explicit Backwards(Snapshot items) : m_items(std::move(items)), m_next(m_items->size()) {}
            // m_next is one past the node to return: with three nodes the indices are 2, 1, 0, and
            // after that the answer stays null. The test for 0 comes before the decrement, because
            // the unsigned index would wrap round.
            Grafo::Graphics::ARenderNode* Next() override { return m_next > 0 ? (*m_items)[--m_next].get() : nullptr; }
            void Reset() override { m_next = m_items->size(); }

        private:
            Snapshot m_items;
            size_t m_next;
        };
        return AutoPtr<Grafo::Objects::IWorldIterator>(new Backwards(Items()));
    }
    Grafo::Objects::AObject* GetInterface(const Grafo::Objects::Name* name) override
    {
        // Interned names can be compared by address. A non-null answer to this name is the list's
        // request for its own order; other names go to the base class.
        return name == Intern(L"ARenderList.OwnOrder") ? this : ARenderList::GetInterface(name);
    }
};

} // namespace

// Lists are walked first node first, unless a list asks for its own order:
// then its iterator decides (here the last node first).
TEST_F(GrafoStage, AListThatAsksForItsOwnOrderIsWalkedThroughItsIterator)
{
    std::vector<AutoPtr<GeometryNode>> plain, own;
    AutoPtr<LastFirstList> lastFirst(new LastFirstList);
    for (int i = 0; i < 3; ++i) {
        plain.push_back(Node(BoxMesh(vec3<float>(float(10 * i), 20, 0), 3), Solid(1, 0, 0)));
        own.push_back(Node(BoxMesh(vec3<float>(float(10 * i), -20, 0), 3), Solid(0, 1, 0)));
        world->Add(plain.back().get());
        lastFirst->Add(own.back().get());
    }
    world->Add(AutoPtr<GroupNode>(new GroupNode(lastFirst.get())).get());
    std::vector<Grafo::Graphics::ARenderNode*> seen;
    const auto* name = Intern(L"TestVisitOrderAgent");
    Grafo::Objects::ObjModel::Factory().ReplaceObject(name,
                                                      AutoPtr<Grafo::Objects::AObject>(new VisitOrderAgent(&seen)));
    Arg(L"List of Agent Strings")->SetStrings({L"RealizeBoxAgent", L"TestVisitOrderAgent", L"DrawAgent"});
    Draw();
    // Removed before seen goes out of scope, since the registered agent points to it.
    Grafo::Objects::ObjModel::Factory().RemoveObject(name);
    const std::vector<Grafo::Graphics::ARenderNode*> expected{plain[0].get(), plain[1].get(), plain[2].get(),
                                                              own[2].get(),   own[1].get(),   own[0].get()};
    EXPECT_EQ(seen, expected);
}

TEST_F(GrafoStage, ClipPlanesCutOnlyTheNodesThatCarryThem)
{
    // Two boxes, the first cut by the plane x = 20 (its half with x < 20
    // goes), the second, drawn after it, whole: the effect switches between
    // its programs with and without clip distances within the frame, and
    // back for the next frame.
    const vec3<float> cut(20, 0, 0), whole(-20, 10, 0);
    AutoPtr<GeometryNode> clipped = Node(BoxMesh(cut, 8), Solid(1, 0, 0));
    // The plane keeps points with x - 20 >= 0: x = 24 gives 4 and stays, x = 16 gives -4 and goes.
    clipped->ClippingPlanes({vec4<float>(1, 0, 0, -20)});
    world->Add(clipped.get());
    world->Add(Node(BoxMesh(whole, 8), Solid(0, 1, 0)).get());
    int kx, ky, gx, gy, wx, wy;
    const Frame f = Draw();
    Pixel(vec3<float>(24, 0, 0), kx, ky);
    // The box spans x = 12 to 28, so both places lie on it. From the eye at (0, 0, 100) the sight
    // line to (16, 0, 0) crosses the box between x = 14.7 and 17.3 and misses the half that is
    // left, so background shows.
    Pixel(vec3<float>(16, 0, 0), gx, gy);
    Pixel(vec3<float>(-16, 10, 0), wx, wy);
    EXPECT_EQ(f.at(uint32_t(kx), uint32_t(ky))[0], 255);
    EXPECT_EQ(f.at(uint32_t(gx), uint32_t(gy))[0], 10);
    EXPECT_EQ(f.at(uint32_t(wx), uint32_t(wy))[1], 255);
    SaveFrameIfFailed(f);

    // Without the plane the whole box shows again.
    clipped->ClippingPlanes({});
    const Frame g = Draw();
    EXPECT_EQ(g.at(uint32_t(gx), uint32_t(gy))[0], 255);
    EXPECT_EQ(g.at(uint32_t(kx), uint32_t(ky))[0], 255);
    SaveFrameIfFailed(g);
}
