// The instancing agent: which instance each kind of node draws with, clones
// sharing the instances, and a stage drawing every instance of an instanced
// mesh with the instanced effect.
#include "FramePassTestSupport.h"

#include "AVertexBuffer.h"
#include "BaseStage.h"
#include "GroupNode.h"
#include "InstancedMesh.h"
#include "InstancingAgent.h"
#include "TraversalState.h"
#include "VertexFormat.h"
#include "ZYLSolidEffectInstance.h"

using namespace frametest;
using zyl::InstancingAgent;

namespace {

// Both sides of the square target in pixels. PixelOf gets the same value, so a world point is
// looked up in the pixel it was drawn to.
const uint32_t kInstancingSize = 64;

// Builds a throwaway one-rectangle node and takes the effect instance SolidNode gave it. The
// returned pointer holds the effect after the carrier is gone. SolidNode has to supply a
// ZYLSolidEffectInstance: for another type the cast gives null and the flag could not be set.
AutoPtr<zyl::ZYLSolidEffectInstance> Solid(const vec3<float>& colour, bool instanced)
{
    AutoPtr<GeometryNode> carrier = SolidNode(Rectangle(0, 0, 1, 1, 0).get(), colour);
    AutoPtr<zyl::ZYLSolidEffectInstance> solid(dynamic_cast<zyl::ZYLSolidEffectInstance*>(carrier->EffectInst()));
    solid->InstancedFlag(instanced);
    return solid;
}

// A square of half side 2 at the origin, drawn once per x offset.
AutoPtr<InstancedMesh> Squares(const std::vector<float>& xs)
{
    // One format serves both buffers: a position for the vertices, and texture coordinate sets 9
    // to 12 for the instances, four floats each, which together hold one 4x4 matrix.
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    for (int set = 9; set <= 12; ++set)
        format->AddField(DECLTYPE_FLOAT4, USAGE_TEXCOORD, set, 1, 1);
    // Twelve vertices of three floats: two triangles, then the same two with the opposite winding,
    // so one of the pairs faces the viewer from either side.
    const float p[] = {-2, -2, 0, 2, -2, 0, 2, 2,  0, -2, -2, 0, 2,  2, 0, -2, 2, 0,
                       -2, -2, 0, 2, 2,  0, 2, -2, 0, -2, -2, 0, -2, 2, 0, 2,  2, 0};
    AutoPtr<AVertexBuffer> vertices = AVertexBuffer::Create(format, 12, p, 0);
    std::vector<float> rows;
    // Each instance adds 16 floats, an identity matrix with the offset in its last row. For x =
    // -24 that row is (-24, 0, 0, 1).
    for (float x : xs)
        rows.insert(rows.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1});
    AutoPtr<AVertexBuffer> instances = AVertexBuffer::Create(format, uint32_t(xs.size()), rows.data(), 1);
    // The box is given by hand and has to enclose all instances: the widest row used here reaches
    // 24 + 2 = 26, within the 40 allowed.
    return AutoPtr<InstancedMesh>(new InstancedMesh(PRIMITIVE_TRIANGLELIST, vertices, nullptr, instances,
                                                    SBox3(vec3<float>(-40, -2, 0), vec3<float>(40, 2, 0))));
}

// Visits a single node without a stage: the node is entered below a fresh root state, then the
// agent reads it from there. The effect chosen is left in the context's override, and the agent's
// own result is returned.
int VisitWith(InstancingAgent& agent, Grafo::Graphics::ARenderNode* node, ADrawContext& context)
{
    AutoPtr<Grafo::Graphics::TraversalState> root(Grafo::Graphics::TraversalState::NewTraversalState());
    AutoPtr<Grafo::Graphics::TraversalState> state(Grafo::Graphics::TraversalState::NewTraversalState());
    state->Enter(node, *root, false);
    return agent.Visit(context, state.get(), nullptr);
}

} // namespace

TEST(InstancingAgent, EachKindOfNodeGetsItsInstanceAndClonesShareThem)
{
    FRAME_REQUIRE_DEVICE();
    AutoPtr<zyl::ZYLSolidEffectInstance> plain = Solid(vec3<float>(1, 0, 0), false);
    AutoPtr<zyl::ZYLSolidEffectInstance> instanced = Solid(vec3<float>(0, 1, 0), true);
    AutoPtr<InstancingAgent> agent(new InstancingAgent(plain.get(), instanced.get()));
    AutoPtr<InstancingAgent> clone(static_cast<InstancingAgent*>(agent->Clone()));
    agent = nullptr; // the clone keeps both instances alive

    // One instance is enough, since the choice follows the kind of mesh and not the number of its
    // instances.
    AutoPtr<GeometryNode> mesh(new GeometryNode(Squares({0}).get(), nullptr));
    AutoPtr<GeometryNode> flat = Square(vec3<float>(0, 0, 0), 1, vec3<float>(1, 1, 1));
    AutoPtr<Grafo::Graphics::GroupNode> group = Group({flat});
    struct Case {
        const char* what;
        Grafo::Graphics::ARenderNode* node;
        EffectInstance* expected;
    };
    const Case cases[] = {{"instanced mesh", mesh.get(), instanced.get()},
                          {"plain mesh", flat.get(), plain.get()},
                          {"group without geometry", group.get(), plain.get()}};
    ADrawContext context(Device());
    for (const Case& c : cases) {
        // Two cases in a row expect the plain instance. Without this reset the group would pass on
        // the override left by the mesh before it.
        context.SetOverrideEffectInstance(nullptr);
        EXPECT_EQ(VisitWith(*clone, c.node, context), 1) << c.what;
        EXPECT_EQ(context.OverrideEffectInstance(), c.expected) << c.what;
    }
    // A null instance lifts the override.
    AutoPtr<InstancingAgent> lifting(new InstancingAgent(nullptr, instanced.get()));
    // Starts from an override that is set, so the null found afterwards can come only from the
    // visit.
    context.SetOverrideEffectInstance(instanced.get());
    VisitWith(*lifting, flat.get(), context);
    EXPECT_FALSE(context.OverrideEffectInstance());
}

TEST(InstancingAgent, AStageDrawsEveryInstanceWithTheInstancedEffect)
{
    FRAME_REQUIRE_DEVICE();
    AutoPtr<zyl::ZYLSolidEffectInstance> plain = Solid(vec3<float>(1, 0, 0), false);
    AutoPtr<zyl::ZYLSolidEffectInstance> instanced = Solid(vec3<float>(0, 1, 0), true);
    // The stage's agent list holds strings, so the agent is registered under a name that the list
    // repeats below. The entry has to stay until Run is over and is removed after it.
    Grafo::Objects::ObjModel::Factory().ReplaceObject(
        Grafo::Objects::Intern(L"ZYL_TestInstancingAgent"),
        AutoPtr<Grafo::Objects::AObject>(new InstancingAgent(plain.get(), instanced.get())));
    // Squares reach 2 to each side and stand 12 apart, so the one at -12 covers -14 to -10 and the
    // next gap runs from -10 to -2.
    const std::vector<float> xs = {-24, -12, 0, 12, 24};
    AutoPtr<GeometryNode> row(new GeometryNode(Squares(xs).get(), nullptr));
    AutoPtr<GeometryNode> flat = Square(vec3<float>(0, 20, 0), 4, vec3<float>(1, 1, 1));
    AutoPtr<ARenderList> world = World({row, flat});
    AutoPtr<ARenderCamera> camera = CameraLookingDown();
    AutoPtr<ATarget> target = FilledTarget(kInstancingSize, kInstancingSize, vec4<float>(0, 0, 0, 1));

    AutoPtr<Grafo::Graphics::BaseStage> stage(new Grafo::Graphics::BaseStage(Device()));
    auto argument = [&](const wchar_t* name) { return stage->Arguments()->Find(Grafo::Objects::Intern(name)); };
    argument(L"World")->SetObject(world.get());
    argument(L"Camera")->SetObject(camera.get());
    argument(L"Target")->SetObject(target.get());
    // The target was filled with opaque black beforehand. With the clear off, that fill is what
    // the gaps between the squares show.
    argument(L"Clear Color Buffer")->SetBool(false);
    // The instancing agent stands before DrawAgent because the override has to be in the context
    // by the time the node is drawn.
    argument(L"List of Agent Strings")->SetStrings({L"RealizeBoxAgent", L"ZYL_TestInstancingAgent", L"DrawAgent"});
    {
        ContextLock lock;
        Device()->PushRasterizerState();
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull(Device())).get());
        stage->Run(0, nullptr);
        Device()->PopRasterizerState();
    }
    Grafo::Objects::ObjModel::Factory().RemoveObject(Grafo::Objects::Intern(L"ZYL_TestInstancingAgent"));
    const Frame f = ReadFrame(target.get());
    auto at = [&](const vec3<float>& p) {
        auto px = PixelOf(camera.get(), p, kInstancingSize);
        return RgbAt(f, px.first, px.second);
    };
    // One pixel at the centre of each square. If just the first instance were drawn, or the
    // matrices ignored, some of these would stay black.
    for (float x : xs)
        EXPECT_EQ(at(vec3<float>(x, 0, 0)), (Rgb{0, 255, 0})) << "instance at x = " << x;
    for (float x : {-18.f, -6.f, 6.f, 18.f})
        EXPECT_EQ(at(vec3<float>(x, 0, 0)), (Rgb{0, 0, 0})) << "between the instances at x = " << x;
    // The mesh itself is white, so red shows that the override replaced its own effect.
    EXPECT_EQ(at(vec3<float>(0, 20, 0)), (Rgb{255, 0, 0})) << "the plain mesh with the plain override";
    // Comes last so that a failure in any check above still gets the frame saved.
    SaveFrameIfFailed(f);
}
