// Picking through the selection stage: facets under a pixel at the right
// depth and in front-to-back order, back faces when culling is off, nodes
// under group transforms and instanced meshes hit where they are drawn, and
// agreement with what a stage draws at random pixels.

#include <random>

#include "SceneTestSupport.h"

#include "ARenderList.h"
#include "BaseStage.h"
#include "BlendStates.h"
#include "DepthStencilStates.h"
#include "EffectCache.h"
#include "GeometryNode.h"
#include "GroupNode.h"
#include "IIntersectionList.h"
#include "InstancedMesh.h"
#include "PointRegion.h"
#include "RasterizerStates.h"
#include "SelectionContext.h"
#include "SelectionStage.h"

using namespace grafotest;
using Grafo::Devices::AParameter;
using Grafo::Devices::EffectInstance;
using Grafo::Devices::FacetIntersection;
using Grafo::Devices::IIntersectionList;
using Grafo::Devices::InstancedMesh;
using Grafo::Devices::IRenderEffect;
using Grafo::Devices::PointRegion;
using Grafo::Devices::SelectionContext;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::BaseStage;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::GroupNode;
using Grafo::Graphics::SelectionStage;
using Grafo::Objects::Intern;

namespace {

constexpr uint32_t kSize = 96;

// A test adds nodes to the world, calls Pick and reads the hits from the list. The stage keeps its
// arguments between picks, so a change to the world or to the selection context shows at the next
// Pick without setting them again.
class GrafoSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        world = new ARenderList;
        camera = CameraLookingDown();
        stage = new SelectionStage;
        stage->Initialize(true);
        selection = new SelectionContext(3, 2, 2);
        list = new IIntersectionList;
        stage->Arguments()->Find(L"World")->SetObject(world.get());
        stage->Arguments()->Find(L"Camera")->SetObject(camera.get());
        stage->Arguments()->Find(L"Selection Context")->SetObject(selection.get());
        stage->Arguments()->Find(L"Intersection List")->SetObject(list.get());
        // Fills the context with the camera's matrices once; the camera stays put in these tests,
        // so PixelOf can project points without anything having been drawn.
        camera->ApplyToDrawContext(projection);
    }

    // Picks at image column x and row y (row 0 at the top, as drawn).
    bool Pick(int x, int y)
    {
        // The region counts rows from the bottom: row 0 at the top becomes 95 and row 95 becomes
        // 0. Without the turn a pick above the centre would test the place mirrored below it.
        AutoPtr<PointRegion> region(new PointRegion(float(x), float(kSize - 1 - y), 3));
        // A region without a window size makes Run fail, as
        // PixelsBesideTheBoxAndArgumentsMissingGiveNothing checks.
        region->WindowSize(float(kSize), float(kSize));
        stage->Arguments()->Find(L"Selection Region")->SetObject(region.get());
        return stage->Run(0.0, nullptr);
    }

    void PixelOf(const vec3<float>& p, int& x, int& y)
    {
        ToPixel(p, projection.ViewProjection(), float(kSize), float(kSize), x, y);
    }

    static AutoPtr<GeometryNode> Node(const AutoPtr<SimpleMesh>& mesh)
    {
        return AutoPtr<GeometryNode>(new GeometryNode(mesh.get(), nullptr));
    }

    AutoPtr<ARenderList> world;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<SelectionStage> stage;
    AutoPtr<SelectionContext> selection;
    AutoPtr<IIntersectionList> list;
    // Needs no device, since it merely carries the camera's matrices for PixelOf.
    Grafo::Devices::ADrawContext projection{nullptr};
};

TEST_F(GrafoSelection, CentrePixelHitsTheNearFaceAndTheBackFaceOnlyWithoutCulling)
{
    AutoPtr<GeometryNode> node = Node(BoxMesh(vec3<float>(0, 0, 0), 10));
    world->Add(node.get());
    // The eye stands at (0, 0, 100) and the near face at z = 10, hence 90. With 96 columns the
    // view axis runs between pixels 47 and 48, so the sight line through pixel 48 can be slightly
    // slanted and longer.
    const float eyeToNearFace = 90.0f;

    ASSERT_TRUE(Pick(kSize / 2, kSize / 2));
    ASSERT_EQ(list->Count(), 1) << "culling on: only the face towards the eye";
    const FacetIntersection& front = list->At(0);
    EXPECT_EQ(front.Node(), node.get());
    EXPECT_EQ(front.RenderGeometry(), node->RenderGeometry());
    EXPECT_NEAR(front.Point().z, 10.0f, 1e-3f);
    EXPECT_NEAR(Grafo::Length(front.worldPoint - vec3<float>(0, 0, 100)), eyeToNearFace, 0.05f);
    // Six faces of two triangles each give the indices 0 to 11.
    EXPECT_GE(front.FacetIndex(), 0);
    EXPECT_LT(front.FacetIndex(), 12);

    // The stage already holds this selection context, so the switch counts from the next run. The
    // sight line then enters at z = 10 and leaves at z = -10, about 90 and 110 from the eye, and
    // the list has to hold them in that order.
    selection->IsCullBackFace(false);
    ASSERT_TRUE(Pick(kSize / 2, kSize / 2));
    ASSERT_EQ(list->Count(), 2) << "culling off: the far face too";
    EXPECT_NEAR(list->At(0).Point().z, 10.0f, 1e-3f);
    EXPECT_NEAR(list->At(1).Point().z, -10.0f, 1e-3f);
    EXPECT_LT(list->At(0).distance, list->At(1).distance);
    EXPECT_NE(list->At(0).FacetIndex(), list->At(1).FacetIndex());

    // Culling is still off, so two facets lie under the pixel and the hint has something to drop.
    selection->SelectionHint(1);
    ASSERT_TRUE(Pick(kSize / 2, kSize / 2));
    ASSERT_EQ(list->Count(), 1) << "hint 1 keeps the nearest";
    EXPECT_NEAR(list->At(0).Point().z, 10.0f, 1e-3f);
}

TEST_F(GrafoSelection, PixelsBesideTheBoxAndArgumentsMissingGiveNothing)
{
    world->Add(Node(BoxMesh(vec3<float>(0, 0, 0), 10)).get());
    selection->IsCullBackFace(false);
    const int corners[][2] = {{0, 0}, {int(kSize) - 1, 0}, {0, int(kSize) - 1}, {int(kSize) - 1, int(kSize) - 1}};
    for (const auto& c : corners) {
        ASSERT_TRUE(Pick(c[0], c[1]));
        EXPECT_EQ(list->Count(), 0) << c[0] << "," << c[1];
    }
    // No region (or no window size): refused, the list emptied.
    list->Add(FacetIntersection());
    // The list was already empty after the last corner; the entry just added by hand shows that
    // the refused run really clears it.
    stage->Arguments()->Find(L"Selection Region")->SetObject(nullptr);
    CollectErrors errors;
    EXPECT_FALSE(stage->Run(0.0, nullptr));
    EXPECT_EQ(list->Count(), 0);
    AutoPtr<PointRegion> noWindow(new PointRegion(10, 10, 3));
    stage->Arguments()->Find(L"Selection Region")->SetObject(noWindow.get());
    EXPECT_FALSE(stage->Run(0.0, nullptr));
}

TEST_F(GrafoSelection, NodesUnderGroupTransformsAreHitWhereTheyAreDrawn)
{
    // A box at (5, 0, 0) in its node, the node moved by (0, 12, 0), the group
    // by (-20, 0, 0): the box stands at (-15, 12, 0).
    AutoPtr<GeometryNode> node = Node(BoxMesh(vec3<float>(5, 0, 0), 4));
    node->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(0, 12, 0)));
    AutoPtr<GroupNode> group(new GroupNode);
    group->AddChild(node.get());
    group->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(-20, 0, 0)));
    world->Add(group.get());
    int x = 0, y = 0;
    PixelOf(vec3<float>(-15, 12, 4), x, y);
    ASSERT_TRUE(Pick(x, y));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->At(0).Node(), node.get());
    // -15 in the world less the group's -20 gives 5 in the node. Where the sight line meets the
    // face depends on the pixel's rounding, hence 0.6 for x and y; z does not, because the face
    // lies flat at z = 4.
    EXPECT_NEAR(list->At(0).Point().x, 5.0f, 0.6f) << "reported in the node's own space";
    EXPECT_NEAR(list->At(0).Point().z, 4.0f, 1e-3f);
    EXPECT_NEAR(list->At(0).worldPoint.x, -15.0f, 0.6f);
    EXPECT_NEAR(list->At(0).worldPoint.y, 12.0f, 0.6f);
    // Where the untransformed box would be, there is nothing.
    PixelOf(vec3<float>(5, 0, 4), x, y);
    ASSERT_TRUE(Pick(x, y));
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(GrafoSelection, InstancesAreHitWhereTheirOffsetsPutThem)
{
    const AutoPtr<SimpleMesh> box = BoxMesh(vec3<float>(0, 0, 0), 4);
    // One float3 per instance: instance 0 moves the box to (-25, 0, 0), instance 1 to (25, 10, 0).
    const float offsets[] = {-25, 0, 0, 25, 10, 0};
    AutoPtr<Grafo::Devices::VertexFormat> format(new Grafo::Devices::VertexFormat(VF_POSITION));
    format->AddField(Grafo::Devices::DECLTYPE_FLOAT3, Grafo::Devices::USAGE_TEXCOORD, 9, 1, 1);
    AutoPtr<AVertexBuffer> instances = AVertexBuffer::Create(format, 2, offsets, 1);
    AutoPtr<InstancedMesh> mesh(new InstancedMesh(PRIMITIVE_TRIANGLELIST, box->VertexBuffer(), box->IndexBuffer(),
                                                  instances, box->BoundingBox()));
    AutoPtr<GeometryNode> node(new GeometryNode(mesh.get(), nullptr));
    // The mesh carries the bounding box of the single box, 4 to each side of the origin, which
    // contains neither instance. The box set here encloses both: they reach from -29 to 29 in x,
    // -4 to 14 in y and -4 to 4 in z.
    node->WorldBox(SBox3(vec3<float>(-30, -5, -5), vec3<float>(30, 15, 5)));
    world->Add(node.get());
    const struct {
        vec3<float> at;
        int instance;
    } cases[] = {{{-25, 0, 4}, 0}, {{25, 10, 4}, 1}, {{0, 0, 4}, -1}};
    for (const auto& c : cases) {
        int x = 0, y = 0;
        PixelOf(c.at, x, y);
        ASSERT_TRUE(Pick(x, y));
        if (c.instance < 0) {
            EXPECT_EQ(list->Count(), 0) << "no instance at the mesh's own place";
            continue;
        }
        ASSERT_EQ(list->Count(), 1) << c.instance;
        EXPECT_EQ(list->At(0).instanceIndex, c.instance);
        // The reported point includes the instance's offset: for instance 0 x is near -25, not
        // near 0 as in the mesh's own vertices.
        EXPECT_NEAR(list->At(0).Point().x, c.at.x, 0.6f);
        EXPECT_NEAR(list->At(0).Point().y, c.at.y, 0.6f);
        EXPECT_NEAR(list->At(0).Point().z, 4.0f, 1e-3f);
    }
}

// The fragment colour is gColor as set, without light or alpha, so the red byte read back names
// the box that was drawn.
const char* kUnlitEffect = R"(
[parameters]
coloralpha gColor = 1 1 1 1
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(grafoViewProjection * (grafoWorld * vec4(aPosition, 1.0))); }
[pass 0 fragment]
uniform vec4 gColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = gColor; }
)";

TEST_F(GrafoSelection, PickingAgreesWithDrawingAtRandomPixels)
{
    TempDir dir;
    WriteText(dir.file("PickUnlit10.fx"), kUnlitEffect);
    AutoPtr<IRenderEffect> effect = AcquireEffect(Device(), dir.wfile("PickUnlit10.fx"), nullptr);
    ASSERT_TRUE(effect);
    // Overlapping boxes at several heights, some under a group, so that
    // depth decides at many pixels.
    std::vector<AutoPtr<GeometryNode>> nodes;
    AutoPtr<GroupNode> group(new GroupNode);
    group->WorldMatrix(new SharedMatrix(ADevMatrix::Translation(3.3f, -2.1f, 0)));
    // The fixed seed repeats the scene from run to run of one build. The order in which a
    // constructor's arguments draw their numbers is up to the compiler, so another build may place
    // the boxes elsewhere; the expected picks come from the drawn image and do not depend on known
    // positions.
    std::mt19937 random(27);
    std::uniform_real_distribution<float> where(-28.0f, 28.0f), size(3.0f, 11.0f), height(-15.0f, 15.0f);
    for (int i = 0; i < 12; ++i) {
        AutoPtr<GeometryNode> node(
            new GeometryNode(BoxMesh(vec3<float>(where(random), where(random), height(random)), size(random)).get(),
                             effect->NewInstance()));
        // Box i gets the red byte (i + 1) * 20: 20 for the first, 240 for the twelfth. Zero stays
        // free for the background, and a thirteenth box would need 260, beyond the byte.
        node->RenderItem()->EffectInst()->Values().AsFloat4(
            node->RenderItem()->EffectInst()->IndexOf(Intern(L"gColor")),
            vec4<float>(float(i + 1) * 20 / 255.0f, 0, 0, 1));
        if (i % 3 == 0)
            group->AddChild(node.get());
        else
            world->Add(node.get());
        // Keeps the creation order whether the node went to the group or to the world, so index i
        // here matches the colour.
        nodes.push_back(node);
    }
    world->Add(group.get());

    AutoPtr<ATarget> colour = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(kSize, kSize);
    AutoPtr<BaseStage> draw(new BaseStage(Device()));
    draw->Arguments()->Find(L"World")->SetObject(world.get());
    draw->Arguments()->Find(L"Camera")->SetObject(camera.get());
    draw->Arguments()->Find(L"Target")->SetObject(colour.get());
    draw->Arguments()->Find(L"DepthStencil")->SetObject(depth.get());
    Frame frame;
    {
        ContextLock lock;
        // Culls the same faces as the selection context, whose culling is on at the start.
        Device()->SetRasterizerState(AutoPtr<FillCullBack>(new FillCullBack(Device())).get());
        Device()->SetDepthStencilState(AutoPtr<ZLessEqual>(new ZLessEqual).get());
        Device()->SetBlendState(AutoPtr<BlendOff>(new BlendOff).get());
        ASSERT_TRUE(draw->Run(0.0, nullptr));
        frame = ReadFrame(colour.get());
    }
    ASSERT_EQ(frame.width, kSize);

    selection->SelectionHint(1);
    std::uniform_int_distribution<int> pixel(0, int(kSize) - 1);
    int hits = 0, mismatches = 0;
    for (int k = 0; k < 200; ++k) {
        const int x = pixel(random), y = pixel(random);
        const int red = frame.at(uint32_t(x), uint32_t(y))[0];
        // Inverts the colouring: 20 / 20 - 1 = 0, 240 / 20 - 1 = 11, and an untouched pixel with
        // red 0 becomes -1, the value picked has when nothing is hit.
        const int expected = red == 0 ? -1 : red / 20 - 1;
        ASSERT_TRUE(Pick(x, y));
        int picked = -1;
        if (list->Count() > 0)
            for (size_t i = 0; i < nodes.size(); ++i)
                if (list->At(0).Node() == nodes[i].get())
                    picked = int(i);
        hits += picked >= 0;
        if (picked != expected) {
            ++mismatches;
            ADD_FAILURE() << "pixel " << x << "," << y << ": drawn " << expected << ", picked " << picked;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Two empty results agree as well, so without this check a scene out of view would pass.
    EXPECT_GT(hits, 40) << "the scene covers a good part of the image";
    if (HasFailure())
        SaveFrameIfFailed(frame);
}

} // namespace
