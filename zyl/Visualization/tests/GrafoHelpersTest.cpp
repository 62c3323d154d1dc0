// GrafoUtil, GrafoDebugHelper, GrafoDefaultStates and the scene nodes.
#include <sstream>

#include "GrafoTestSupport.h"

#include "LogCapture.h"
#include "ADevMatrix.h"
#include "ADrawContext.h"
#include "AIndexBuffer.h"
#include "AParameterSet.h"
#include "ARenderCamera.h"
#include "AVertexBuffer.h"
#include "BaseStage.h"
#include "GrafoDebugHelper.h"
#include "GrafoDefaultStates.h"
#include "GrafoNodes.h"
#include "GrafoUtil.h"
#include "BasicMaterialEffect.h"
#include "EffectInstance.h"
#include "ScriptFragment.h"
#include "TraversalStateList.h"
#include "IRenderEffect.h"
#include "NodeState.h"
#include "SelectionContext.h"
#include "ListOfAgents.h"
#include "MemQuery.h"
#include "SharedMatrix.h"
#include "VertexFormat.h"

using namespace grafotest;
using Grafo::vec3;
using zyl::GrafoUtil;

namespace {

// Returns the captured texts in order, so a test can compare a whole run of log lines at once. The
// log is not emptied, so a later call returns the earlier lines again; tests that go on using one
// capture therefore look at back().
std::vector<std::string> Messages(const zyltest::LogCapture& log)
{
    std::vector<std::string> out;
    for (const auto& e : log.events())
        out.push_back(e.message);
    return out;
}

// A triangle list of n triangles (positions only, no indices).
AutoPtr<AVertexBuffer> Triangles(uint32_t n)
{
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    std::vector<float> xyz;
    // Each triangle repeats the same three corners, so n changes the primitive count but not the
    // picture. For n = 2 this gives 18 floats.
    for (uint32_t t = 0; t < n; ++t)
        xyz.insert(xyz.end(), {-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.f, 0.5f, 0.5f});
    // The count is in vertices of three floats each, hence n * 3 and not xyz.size().
    return AVertexBuffer::Create(format, n * 3, xyz.data());
}

// Keeps the calls as one ordered list, so a missing, doubled or swapped call shows up in a single
// comparison. seenDevice is a plain pointer for comparing and owns nothing.
class RecordingCallback : public zyl::IDrawCallback {
public:
    void onBeginDraw(AVirtualDevice* device) override
    {
        events.push_back("begin");
        seenDevice = device;
    }
    void onEndDraw() override { events.push_back("end"); }
    std::vector<std::string> events;
    AVirtualDevice* seenDevice = nullptr;
};

} // namespace

TEST(GrafoUtil, ComputeViewMatrixRefusesParallelUp)
{
    Grafo::Objects::ADevMatrix m;
    // A marker value: if the refused call below wrote to the matrix, the 42 would be gone.
    m.M11 = 42.f;
    // Direction (0, 1, 0) and up (0, 2, 0) have a zero cross product, so no sideways axis can be
    // built from them. The up vector has length 2, so the refusal must not depend on unit length.
    EXPECT_FALSE(GrafoUtil::ComputeViewMatrix({1, 2, 3}, {0, 1, 0}, {0, 2, 0}, m));
    EXPECT_EQ(m.M11, 42.f) << "untouched";
    ASSERT_TRUE(GrafoUtil::ComputeViewMatrix({1, 2, 3}, {0, 0, 2}, {0, 1, 0}, m));
    Grafo::Objects::ADevMatrix layer;
    // The expected values come from the layer's own function with the same input, so this pins
    // agreement between the two and not a fixed set of numbers.
    ASSERT_TRUE(Grafo::Objects::ADevMatrix::ComputeViewMatrix({1, 2, 3}, {0, 0, 2}, {0, 1, 0}, layer));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.Data()[i], layer.Data()[i], 1e-6f) << i;
    // The eye goes to the origin.
    const vec3<float> eye = Grafo::Objects::ADevMatrix::TransformCoord({1, 2, 3}, m);
    EXPECT_NEAR(eye.x, 0.f, 1e-6f);
    EXPECT_NEAR(eye.z, 0.f, 1e-6f);
}

TEST(GrafoUtil, AgentListsFromText)
{
    AutoPtr<Grafo::Graphics::BaseStage> stage(new Grafo::Graphics::BaseStage(nullptr));
    // The blanks around the names are part of the case: FrustumAgent is looked up below without
    // them, so they must be trimmed off.
    GrafoUtil::SetAgentList(stage, L" RealizeBoxAgent ,FrustumAgent,  DrawAgent ");
    // The pointer is kept so that the check after the empty text can compare identity: the same
    // list object must stay, not an equal one.
    Grafo::Graphics::ListOfAgents* agents = stage->Agents();
    ASSERT_NE(agents, nullptr);
    ASSERT_EQ(agents->Count(), 3);
    EXPECT_NE(GrafoUtil::FindAgent(stage, L"FrustumAgent"), nullptr);
    // Capturing starts after the successful calls, so the list compared below holds nothing but
    // the output of the four calls that follow.
    zyltest::LogCapture log;
    GrafoUtil::SetAgentList(stage, L"");
    EXPECT_EQ(stage->Agents(), agents) << "an empty text keeps the list";
    EXPECT_EQ(GrafoUtil::FindAgent(stage, L"LODAgent"), nullptr);
    // Logs a line of its own. "Could not find agent: LODAgent" is expected just once, from the
    // direct FindAgent call above, so the removal must not add a second one.
    GrafoUtil::RemoveLODAgent(stage);
    EXPECT_EQ(GrafoUtil::FindAgent(nullptr, L"x"), nullptr);
    EXPECT_EQ(Messages(log),
              (std::vector<std::string>{"Could not decompose string ", "Could not find agent: LODAgent",
                                        "Tried to remove LODAgent, but it couldn't be found in the AgentList.",
                                        "agentList is null"}));
    // A text with names replaces the list. Were it appended to the three agents from before, 3 + 2
    // - 1 = 4 would remain after the removal instead of 1.
    GrafoUtil::SetAgentList(stage, L"LODAgent,DrawAgent");
    GrafoUtil::RemoveLODAgent(stage);
    EXPECT_EQ(stage->Agents()->Count(), 1);
}

TEST(GrafoUtil, OffscreenTargetIsKeptOnlyWhenItMatches)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<AVirtualDevice> device(Device());
    AutoPtr<ATarget> reference = device->CreateOffscreenTarget(8, 4, FORMAT_RGBA8);
    // With no earlier target to reuse, one has to be created from the reference.
    AutoPtr<ATarget> first = GrafoUtil::GetCompatibleOffscreenTarget(reference, device, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(GrafoUtil::GetCompatibleOffscreenTarget(reference, device, first).get(), first.get());
    // Reference and candidate are the same as in the call above; the two trailing arguments alone
    // must make the old target unfit.
    AutoPtr<ATarget> other = GrafoUtil::GetCompatibleOffscreenTarget(reference, device, first, 1, 3);
    EXPECT_NE(other.get(), first.get()) << "another quality makes a new target";
    AutoPtr<ATarget> larger = device->CreateOffscreenTarget(16, 4, FORMAT_RGBA8);
    // Here the 16 x 4 reference differs from the 8 x 4 candidate in width only, which is enough
    // for a new target.
    AutoPtr<ATarget> resized = GrafoUtil::GetCompatibleOffscreenTarget(larger, device, first);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->Width(), 16u);
}

TEST(GrafoUtil, LoadFXEffectPicksTheFileByDeviceAndWarns)
{
    GRAFO_REQUIRE_DEVICE();
    EXPECT_FALSE(GrafoUtil::IsUsingDX9(*Device()));
    zyltest::LogCapture log;
    // The device is not a DX9 one, as checked above, so the name given for DX9 does not help and
    // the load fails.
    EXPECT_FALSE(GrafoUtil::LoadFXEffect(*Device(), L"Only9.fx", L"", L"", {}, true));
    EXPECT_FALSE(GrafoUtil::LoadFXEffect(*Device(), L"", L"", L"", {}, false));
    const auto messages = Messages(log);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was logged.
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages.back(), "Failed to load fx file: ");
}

TEST(GrafoDebugHelper, TypeNamesAndPrints)
{
    // The table includes both edges: 32 is the last type with a name, while 33 and -1 lie just
    // outside and must give the fallback text.
    struct Case {
        int type;
        std::wstring name;
    } cases[] = {{0, L"undefined"},
                 {2, L"boolParam"},
                 {9, L"matrixParam"},
                 {19, L"countedObjectParam"},
                 {32, L"stringArrayParam"},
                 {33, L"<Could not be detected>"},
                 {-1, L"<Could not be detected>"}};
    for (const Case& c : cases)
        EXPECT_EQ(zyl::GrafoDebugHelper::ParamType2String(AParameter::EType(c.type)), c.name) << c.type;

    std::wostringstream box;
    // Called by its qualified name because the operands come from std and Grafo, so
    // argument-dependent lookup would not search namespace zyl.
    zyl::operator<<(box, Grafo::Objects::SBox3({0, 0, 0}, {1, 2, 3}));
    EXPECT_EQ(box.str(), L"(0 , 0 , 0) , (1 , 2 , 3)");
    std::wostringstream matrix;
    // A default-constructed mat4 is the identity, as the expected text shows. Rows are parted by
    // line breaks, with none after the last.
    zyl::operator<<(matrix, Grafo::mat4<float>());
    EXPECT_EQ(matrix.str(), L"(1 , 0 , 0 , 0)\n(0 , 1 , 0 , 0)\n(0 , 0 , 1 , 0)\n(0 , 0 , 0 , 1)");

    std::wostringstream none;
    // A null camera is a valid input: the heading is still written, followed by a placeholder
    // line.
    zyl::GrafoDebugHelper::Print(none, AutoPtr<IRenderCamera>(), true, L"Cam");
    EXPECT_EQ(none.str(), L"Cam:\n<camera is NULL>\n");
    Grafo::Objects::ADevMatrix view;
    // The eye (0, 0, 5) and direction (0, 0, -1) go in through the matrix, and Print must recover
    // them from it, since the camera is given nothing but two matrices.
    Grafo::Objects::ADevMatrix::ComputeViewMatrix({0, 0, 5}, {0, 0, -1}, {0, 1, 0}, view);
    AutoPtr<IRenderCamera> camera(
        new ARenderCamera(AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(view)),
                          AutoPtr<Grafo::Objects::SharedMatrix>(new Grafo::Objects::SharedMatrix(
                              Grafo::Objects::ADevMatrix::ComputeFOVProjection(1.f, 1.f, 2.f, 50.f, false)))));
    std::wostringstream full;
    zyl::GrafoDebugHelper::Print(full, camera, false, L"");
    // rfind with position 0 can match only at the start, so this is a prefix test. The prefix ends
    // before the number after Fov, which leaves its rounding open.
    EXPECT_EQ(full.str().rfind(L"\tPos:  (0 , 0 , 5)\n\tDir:  (0 , 0 , -1)\n\tUp:   (0 , 1 , 0)\n\tFov:  ", 0), 0u)
        << std::string(full.str().begin(), full.str().end());
    // Looked for separately because the field of view value stands between this part and the
    // prefix. The 2 and 50 are the distances given to the projection above.
    EXPECT_NE(full.str().find(L"\tNear: 2\n\tFar:  50\n"), std::wstring::npos);

    AutoPtr<AParameterSet> set(new AParameterSet);
    std::wostringstream empty;
    zyl::GrafoDebugHelper::Print(empty, set, L"Set");
    EXPECT_EQ(empty.str(), L"Set:\n");
}

TEST(GrafoDefaultStates, SettersAndScope)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<AVirtualDevice> device(Device());
    namespace S = zyl::GrafoDefaultStates;
    // Declared before the inner block, so the lock outlives the Scope and the restoring at the end
    // of that block still runs under it.
    ContextLock lock;
    S::setBlendState<BlendOff>(device);
    S::setRasterizerState<FillCullBack>(device);
    S::setDepthStencilState<ZLess>(device);
    // Names are compared by pointer here and below. That works because two objects of one state
    // class give the same Name, which the check against a fresh BlendMultOver relies on.
    const Grafo::Objects::Name* outerBlend = device->BlendState()->StateName();
    const Grafo::Objects::Name* outerRaster = device->RasterizerState()->StateName();
    {
        // Has to be a named variable: the outer states come back when it is destroyed at the
        // closing brace, and a temporary would die at the end of this statement.
        S::Scope scope(device);
        S::setBlendState<BlendOff>(device);
        S::setBlendState<BlendMultOver>(device);
        EXPECT_EQ(device->BlendState()->StateName(), AutoPtr<BlendMultOver>(new BlendMultOver)->StateName())
            << "the second of two blend states is in force";
        // Neither raster state set in this block is the outer one. Getting FillCullBack back shows
        // that the scope returns to the state at its start, not just one step back.
        S::setRasterizerState<WireNoCull>(device);
        S::setRasterizerState<FillNoCull>(device);
        S::setDepthStencilState<ZOff>(device);
    }
    EXPECT_EQ(device->BlendState()->StateName(), outerBlend);
    EXPECT_EQ(device->RasterizerState()->StateName(), outerRaster);
    // No depth state name was saved before the block, so the expected one comes from a fresh
    // ZLess, the state set at the top.
    EXPECT_EQ(device->DepthStencilState()->StateName(), AutoPtr<ZLess>(new ZLess)->StateName());
}

TEST(GrafoNodes, CallbackMeshCallbacksBracketTheDraw)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<zyl::CallbackMesh> mesh(new zyl::CallbackMesh(4, Triangles(1), nullptr, Grafo::Objects::SBox3()));
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    AutoPtr<GLProgram> program = SolidProgram();
    ASSERT_TRUE(program);
    ADrawContext context(Device());
    auto callback = std::make_shared<RecordingCallback>();
    // Sets the target, states and shader inputs anew on each call, so frames differ only through
    // the mesh. ReadFrame runs before the lock is released, because a return expression is
    // evaluated before locals are destroyed.
    auto draw = [&](zyl::CallbackMesh* m) {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        // No culling and no depth test, so neither winding nor depth can hide the triangle.
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        Device()->SetBlendState(AutoPtr<BlendOff>(new BlendOff).get());
        // Cleared to zero and drawn in white, so a 255 can come only from the triangle.
        Device()->Clear(CLEAR_TARGET, {0, 0, 0, 0}, 1.f, 0);
        program->Use();
        // With the identity the corners are already clip coordinates. Pixel (2, 2) of the 4 x 4
        // target has its centre at x 0.25, y -0.25 with rows counted from the top; there the
        // triangle reaches from x -0.375 to 0.375 and covers it.
        program->SetMatrix("uWVP", Grafo::mat4<float>());
        program->SetVec4("uColor", {1, 1, 1, 1});
        m->Draw(&context, 0);
        return ReadFrame(target.get());
    };
    const Frame plain = draw(mesh.get());
    EXPECT_EQ(plain.at(2, 2)[0], 255) << "without a callback it draws like a SimpleMesh";

    // Registered after the plain draw, so the recorded events belong to the next draw alone.
    mesh->registerCallback(callback);
    draw(mesh.get());
    EXPECT_EQ(callback->events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(callback->seenDevice, Device());

    // Copied while the callback is registered: drawing the copy takes the event count from 2 to 4.
    AutoPtr<zyl::CallbackMesh> copy(new zyl::CallbackMesh(*mesh));
    const Frame copied = draw(copy.get());
    EXPECT_EQ(copied.at(2, 2)[0], 255);
    EXPECT_EQ(callback->events.size(), 4u) << "a copy shares the callback";

    auto second = std::make_shared<RecordingCallback>();
    // Registering replaces the earlier callback instead of adding to it: the first one stays at 4
    // events while the second gets its own 2.
    mesh->registerCallback(second);
    draw(mesh.get());
    EXPECT_EQ(callback->events.size(), 4u);
    EXPECT_EQ(second->events.size(), 2u);
    // Null removes the callback; the draw that follows must get by without one.
    mesh->registerCallback(nullptr);
    draw(mesh.get());
    EXPECT_EQ(second->events.size(), 2u);
}

TEST(GrafoNodes, SelectionRefusedAboveTenThousandPrimitivesWithOneWarning)
{
    GRAFO_REQUIRE_DEVICE();
    // 10000 is the last count that is tested and 10001 the first that is refused, so the two
    // meshes sit on either side of the limit.
    AutoPtr<zyl::MeshWithRayTestWorkaround> small(new zyl::MeshWithRayTestWorkaround(
        4, Triangles(10000), nullptr, Grafo::Objects::SBox3({-1, -1, 0}, {1, 1, 1})));
    // A CallbackMesh instead of the class above, which shows that the limit holds for it too.
    AutoPtr<zyl::CallbackMesh> large(
        new zyl::CallbackMesh(4, Triangles(10001), nullptr, Grafo::Objects::SBox3({-1, -1, 0}, {1, 1, 1})));
    EXPECT_EQ(small->PrimitiveCount(), 10000u);
    EXPECT_EQ(large->PrimitiveCount(), 10001u);
    ADrawContext context(Device());
    SelectionContext selection;
    NodeState state;
    zyltest::LogCapture log;
    // The return value is not compared: what matters at the limit is that no refusal is logged.
    small->SelectTest(context, selection, state, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.events().empty()) << "10000 primitives are still tested";
    EXPECT_FALSE(large->SelectTest(context, selection, state, nullptr, nullptr, nullptr));
    // The second call must be refused like the first, yet the log holds one line after both.
    EXPECT_FALSE(large->SelectTest(context, selection, state, nullptr, nullptr, nullptr));
    const auto messages = Messages(log);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Ray intersection has been disabled for meshes with more than 10k triangles as a "
                           "workaround for a crash in Grafo build D092");
}

TEST(GrafoNodes, TileNodesKeepTheirTileAndTellInstancedShapes)
{
    const zyl::TileID tile(zyl::TileCoords(3, 1, 2), 9);
    AutoPtr<zyl::TileGeometryNode> node(new zyl::TileGeometryNode(tile, 4));
    EXPECT_EQ(node->tile(), tile);
    EXPECT_EQ(node->shapeNumber(), 4u);
    EXPECT_FALSE(node->isInstancedShape());
    // A default TileID does not count as valid, and the node passes it on as it is.
    AutoPtr<zyl::TileGeometryNode> invalid(new zyl::TileGeometryNode(zyl::TileID(), 0));
    EXPECT_FALSE(invalid->tile().valid());

    // The AutoPtr is a temporary that is gone after this statement, so the answer on the next line
    // depends on what the node itself kept.
    node->RenderGeometry(AutoPtr<zyl::CallbackMesh>(new zyl::CallbackMesh(4, Triangles(1), nullptr, {})).get());
    EXPECT_FALSE(node->isInstancedShape());
    AutoPtr<VertexFormat> instanceFormat(new VertexFormat(VF_POSITION));
    auto instances = AVertexBuffer::Create(instanceFormat, 1);
    // The same node now gets an instanced mesh and its answer turns to true, so the answer follows
    // the current geometry and is not fixed at construction.
    node->RenderGeometry(
        AutoPtr<zyl::CallbackInstancedMesh>(new zyl::CallbackInstancedMesh(4, Triangles(1), nullptr, instances, {}))
            .get());
    EXPECT_TRUE(node->isInstancedShape());

    AutoPtr<zyl::CullingGroupNode> group(new zyl::CullingGroupNode(L"."));
    EXPECT_TRUE(group->IsCell());
    EXPECT_EQ(group->name(), L".");
}

TEST(MemQuery, VideoMemoryIsTheDriversAnswerOrUnknown)
{
    GRAFO_REQUIRE_DEVICE();
    const int64_t fromDriver = Device()->Caps().DedicatedVideoMemory();
    if (Device()->Caps().GLRenderer().find("llvmpipe") != std::string::npos) {
        EXPECT_EQ(fromDriver, -1) << "a software renderer has no video memory of its own";
    }
    // A positive driver value must come through unchanged. Otherwise another source may supply a
    // positive number, or -1 stands for unknown; an answer of 0 fails either way.
    const int64_t answer = zyl::MemQuery::GetDedicatedVideoMemory();
    if (fromDriver > 0) {
        EXPECT_EQ(answer, fromDriver);
    } else {
        EXPECT_TRUE(answer == -1 || answer > 0) << answer;
    }
}

TEST(GrafoUtil, FragmentWiringAndInputs)
{
    using Grafo::Graphics::ScriptFragment;
    // Two outputs here against one in oneOut below: the count decides whether the output name may
    // be left empty.
    AutoPtr<AFragment> twoOut(new ScriptFragment(Grafo::Objects::Intern(L"TwoOut")));
    twoOut->OutParameter(L"Colour", AParameter::TYPE_TARGET);
    twoOut->OutParameter(L"Depth", AParameter::TYPE_TARGET);
    AutoPtr<AFragment> oneOut(new ScriptFragment(Grafo::Objects::Intern(L"OneOut")));
    oneOut->OutParameter(L"Colour", AParameter::TYPE_TARGET);
    AutoPtr<AFragment> receiver(new ScriptFragment(Grafo::Objects::Intern(L"Receiver")));
    const int input = receiver->InParameter(L"Source", AParameter::TYPE_TARGET);
    receiver->InParameter(L"Strength", AParameter::TYPE_FLOAT);

    zyltest::LogCapture log;
    // Each of these three calls fails for a different reason: an empty name with two outputs to
    // choose from, an input that does not exist, and an output that does not exist.
    GrafoUtil::ConnectFragments(twoOut, L"", receiver, L"Source");
    GrafoUtil::ConnectFragments(oneOut, L"Colour", receiver, L"Missing");
    GrafoUtil::ConnectFragments(oneOut, L"Nope", receiver, L"Source");
    // Accepts a missing link as well as a link without a source; both mean that the failed calls
    // connected nothing.
    EXPECT_EQ(receiver->InputLink(input) ? receiver->InputLink(input)->from.get() : nullptr, nullptr);
    auto messages = Messages(log);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].rfind("Leaving output name empty is only allowed", 0), 0u);
    EXPECT_EQ(messages[1], "Fragment doesn't contain an input of nameMissing");
    EXPECT_NE(messages[2].find("Nope"), std::string::npos);

    // With a single output the empty name is clear, and the link goes to output 0.
    GrafoUtil::ConnectFragments(oneOut, L"", receiver, L"Source");
    ASSERT_NE(receiver->InputLink(input), nullptr);
    EXPECT_EQ(receiver->InputLink(input)->from.get(), oneOut.get());
    EXPECT_EQ(receiver->InputLink(input)->output, 0);

    GrafoUtil::setFragmentInputValue(receiver, L"Strength", 0.5f);
    EXPECT_EQ(receiver->Inputs()->Find(L"Strength")->AsFloat(), 0.5f);
    // An unknown input name is reported in the log and does not throw.
    GrafoUtil::setFragmentInput(receiver, L"Absent", nullptr);
    messages = Messages(log);
    EXPECT_EQ(messages.back(), "Cannot set fragment input. Input name does not exist: Absent");

    AutoPtr<Grafo::Graphics::TraversalStateList> list;
    // Strength exists but is a float, so asking for a counted object fails on the type. The second
    // lookup fails on the name; both return false, and the message tells them apart.
    EXPECT_FALSE(GrafoUtil::getParameterObject(*receiver->Inputs(), L"Strength", list, AParameter::TYPE_COUNTEDOBJECT));
    EXPECT_EQ(Messages(log).back(), "Parameter found, but has unexpected type");
    EXPECT_FALSE(GrafoUtil::getParameterObject(*receiver->Inputs(), L"None", list, AParameter::TYPE_COUNTEDOBJECT));
    EXPECT_EQ(Messages(log).back(), "Parameter not found: None");
}

TEST(GrafoUtil, EffectParametersByName)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<BasicMaterialEffect> effect(new BasicMaterialEffect(Device(), false));
    AutoPtr<EffectInstance> instance(effect->NewInstance());
    ASSERT_TRUE(instance);
    GrafoUtil::SetEffectParameter(*instance, L"Opacity", 0.25f);
    GrafoUtil::SetEffectParameter(*instance, L"Diffuse Color", vec3<float>(0.1f, 0.2f, 0.3f));
    // The index comes from the effect and the value from the instance, so both must agree on the
    // parameter order.
    const int opacity = effect->IndexOf(Grafo::Objects::Intern(L"Opacity"));
    const int diffuse = effect->IndexOf(Grafo::Objects::Intern(L"Diffuse Color"));
    ASSERT_GE(opacity, 0);
    // Exact comparison is fine here: the float is stored and read back without arithmetic.
    EXPECT_EQ(instance->Values().AsFloat(opacity), 0.25f);
    EXPECT_EQ(instance->Values().AsFloat3(diffuse).y, 0.2f);
    zyltest::LogCapture log;
    // An unknown name gives one log line, so a caller gets no other sign that the value went
    // nowhere.
    GrafoUtil::SetEffectParameter(*instance, L"No Such", 1);
    EXPECT_EQ(Messages(log), (std::vector<std::string>{"Effect parameter does not exist: No Such"}));
}
