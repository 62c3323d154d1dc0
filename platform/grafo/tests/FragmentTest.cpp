// Script fragments run by the interpreter: drawing into two targets at once
// through a fragment graph (built in code and read from a fragment library),
// If/EndIf, and the errors of bad scripts and bad library files.

#include "SceneTestSupport.h"

#include "ARenderList.h"
#include "EffectCache.h"
#include "FragmentGraph.h"
#include "FragmentManager.h"
#include "GeometryNode.h"
#include "RasterizerStates.h"
#include "ScriptFragment.h"
#include "ScriptInterpreter.h"

using namespace grafotest;
using Grafo::Devices::AFragment;
using Grafo::Devices::AParameter;
using Grafo::Devices::EffectInstance;
using Grafo::Devices::FragmentGraph;
using Grafo::Devices::IRenderEffect;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::FragmentManager;
using Grafo::Graphics::GeometryNode;
using Grafo::Graphics::ScriptFragment;
using Grafo::Graphics::ScriptInterpreter;
using Grafo::Objects::Intern;

namespace {

// Writes a different constant to each output: location 0 goes to render target 0 in red, location
// 1 to target 1 in blue. Swapped or missing targets therefore show in the colours.
const char* kTwoOutputs = R"(
[parameters]
coloralpha gFirst = 1 0 0 1
coloralpha gSecond = 0 0 1 1
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(grafoViewProjection * (grafoWorld * vec4(aPosition, 1.0))); }
[pass 0 fragment]
uniform vec4 gFirst;
uniform vec4 gSecond;
layout(location = 0) out vec4 oFirst;
layout(location = 1) out vec4 oSecond;
void main() { oFirst = gFirst; oSecond = gSecond; }
)";

// The text form of the fragment that TwoTargetFragment builds in code; keep the parameters and
// commands of the two in step. Each command line is a word followed by quoted arguments, and an
// argument starting with @ stands for the parameter of that name.
const char* kLibrary = R"(# The two-target fragment of the tests.
fragment TwoTargets
description Draws the world into one or two targets.
level 20
type 13
in world 27
in camera 25
in first 31
in second 31
in depth 31
out output 31
command SetRenderer "ScriptPipeRenderer" "RealizeBoxAgent,FrustumAgent,DrawAgent"
command SetTarget "0" "@first"
command If "@second"
command SetTarget "1" "@second"
command EndIf
command SetDepthStencil "@depth"
command SetCamera "@camera"
command Clear "0.0,0.0,0.0,0.0" "1.0" ""
command SetViewport "0.0,0.0,0.0,0.0"
command SetState "RenderState" "FillZNoBlendNoCull"
command SetState "DepthStencilState" "ZLessEqual"
command Render "@world"
command SetParameter "@output" "@first"
end
)";

// Builds the two-target fragment without a library file, so the interpreter can be tested apart
// from the library parser.
AutoPtr<ScriptFragment> TwoTargetFragment()
{
    // 20 is the feature level and 13 the fragment type, the same numbers the library text gives as
    // level and type.
    AutoPtr<ScriptFragment> f(new ScriptFragment(Intern(L"TwoTargets"), 20, 13, L"two targets"));
    f->InParameter(L"world", 27);
    f->InParameter(L"camera", 25);
    f->InParameter(L"first", 31);
    f->InParameter(L"second", 31);
    f->InParameter(L"depth", 31);
    f->OutParameter(L"output", 31);
    f->AddCommand(L"SetRenderer", L"ScriptPipeRenderer", L"RealizeBoxAgent,FrustumAgent,DrawAgent");
    f->AddCommand(L"SetTarget", L"0", L"@first");
    // The commands up to EndIf run only if the parameter second holds an object. With null, target
    // 1 is not set and the effect's second output is not drawn into that target.
    f->AddCommand(L"If", L"@second");
    f->AddCommand(L"SetTarget", L"1", L"@second");
    f->AddCommand(L"EndIf");
    f->AddCommand(L"SetDepthStencil", L"@depth");
    f->AddCommand(L"SetCamera", L"@camera");
    // Comes after the targets and the depth buffer are set, because a clear works on what is bound
    // at that moment.
    f->AddCommand(L"Clear", L"0.0,0.0,0.0,0.0", L"1.0", L"");
    f->AddCommand(L"SetViewport", L"0.0,0.0,0.0,0.0");
    f->AddCommand(L"SetState", L"RenderState", L"FillZNoBlendNoCull");
    f->AddCommand(L"SetState", L"DepthStencilState", L"ZLessEqual");
    f->AddCommand(L"Render", L"@world");
    // Hands the first target on as the fragment's result; it passes the object itself, not a copy
    // of the picture.
    f->AddCommand(L"SetParameter", L"@output", L"@first");
    return f;
}

// Supplies what the scripts draw with: a world list holding one box, two colour targets, a depth
// buffer and a draw context. Each test gets fresh ones.
class GrafoFragments : public ::testing::Test {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override
    {
        if (!Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        WriteText(dir.file("TwoOutputs10.fx"), kTwoOutputs);
        effect = AcquireEffect(Device(), dir.wfile("TwoOutputs10.fx"), nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // effect and the targets.
        ASSERT_TRUE(effect);
        world = new ARenderList;
        AutoPtr<EffectInstance> instance(effect->NewInstance());
        world->Add(
            AutoPtr<GeometryNode>(new GeometryNode(BoxMesh(vec3<float>(0, 0, 0), 10).get(), instance.get())).get());
        // Both colour targets and the depth buffer share one size, as they are bound together.
        first = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
        second = Device()->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
        depth = Device()->CreateDepthStencilTarget(kSize, kSize);
        ASSERT_TRUE(first && second && depth);
        context = new Grafo::Devices::ADrawContext(Device());
    }

    // Fills the graph's inputs by name. The results of Find are used unchecked, so the fragment
    // that declares these five names must already have been added to the graph.
    void SetInputs(FragmentGraph& graph, bool withSecond)
    {
        graph.Inputs()->Find(L"world")->SetObject(world.get());
        graph.Inputs()->Find(L"camera")->SetObject(CameraLookingDown().get());
        graph.Inputs()->Find(L"first")->SetObject(first.get());
        // A null object, rather than a missing parameter, is what makes the script's If skip
        // target 1.
        graph.Inputs()->Find(L"second")->SetObject(withSecond ? second.get() : nullptr);
        graph.Inputs()->Find(L"depth")->SetObject(depth.get());
    }

    TempDir dir;
    AutoPtr<IRenderEffect> effect;
    AutoPtr<ARenderList> world;
    AutoPtr<ATarget> first, second, depth;
    AutoPtr<Grafo::Devices::ADrawContext> context;
};

// Compares one pixel channel by channel, so a failure names the channel. The ASSERT leaves only
// this helper and not the calling test; it stops before pixels are read from a frame of unexpected
// width.
void ExpectPixel(const Frame& f, uint32_t x, uint32_t y, const std::array<int, 4>& rgba, const char* what)
{
    ASSERT_EQ(f.width, 64u);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(f.at(x, y)[c], rgba[size_t(c)]) << what << " channel " << c;
}

// The basic path: fragment into graph, inputs set, graph run by the interpreter, then both targets
// read back.
TEST_F(GrafoFragments, ScriptDrawsIntoTwoTargetsAtOnce)
{
    AutoPtr<ScriptFragment> fragment = TwoTargetFragment();
    AutoPtr<FragmentGraph> graph(new FragmentGraph);
    ASSERT_TRUE(graph->AddGraph(fragment.get(), false));
    ASSERT_EQ(graph->Count(), 1);
    // The graph offers the fragment's inputs as its own: world, camera, first, second and depth.
    EXPECT_EQ(graph->Inputs()->Count(), 5);
    SetInputs(*graph, true);
    ScriptInterpreter interpreter(context.get());
    ASSERT_TRUE(graph->Interpret(interpreter))
        << std::string(interpreter.LastError().begin(), interpreter.LastError().end());
    const Frame a = ReadFrame(first.get()), b = ReadFrame(second.get());
    // Pixel (32, 32) lies on the box, which sits at the origin under the camera; pixel (0, 0) lies
    // outside it and must keep the clear colour in both targets.
    ExpectPixel(a, kSize / 2, kSize / 2, {255, 0, 0, 255}, "first target, box");
    ExpectPixel(b, kSize / 2, kSize / 2, {0, 0, 255, 255}, "second target, box");
    ExpectPixel(a, 0, 0, {0, 0, 0, 0}, "first target, cleared");
    ExpectPixel(b, 0, 0, {0, 0, 0, 0}, "second target, cleared");
    // The value is looked up on the fragment that was added, so the graph has run that very
    // object, and the output is the same target pointer that went in as first.
    EXPECT_EQ(fragment->Outputs()->Find(L"output")->AsObject(), first.get());
    if (HasFailure()) {
        SaveFrameIfFailed(a, "first");
        SaveFrameIfFailed(b, "second");
    }
}

// Loads the fragment from text, then runs it without a second target to take the other branch of
// If.
TEST_F(GrafoFragments, LibraryFragmentSkipsTheSecondTargetWhenItIsNotGiven)
{
    WriteText(dir.file("fragments.txt"), kLibrary);
    FragmentManager manager(2, dir.wfile("fragments.txt"));
    AutoPtr<AFragment> fragment = manager.LoadFragment(L"TwoTargets");
    ASSERT_TRUE(fragment) << std::string(manager.LastError().begin(), manager.LastError().end());
    // Level, type and description must come back from the library just as the text states them.
    EXPECT_EQ(fragment->FeatureLevel(), 20);
    EXPECT_EQ(fragment->FragmentType(), 13);
    EXPECT_EQ(fragment->Description(), L"Draws the world into one or two targets.");
    {
        // Paints the second target green beforehand. Had the script wrongly bound it, its clear or
        // the blue output would have replaced the green.
        ContextLock lock;
        Device()->SetRenderTarget(second.get(), nullptr);
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 1, 0, 1), 1, 0);
    }
    AutoPtr<FragmentGraph> graph(new FragmentGraph);
    graph->AddGraph(fragment.get());
    SetInputs(*graph, false);
    ScriptInterpreter interpreter(context.get());
    ASSERT_TRUE(graph->Interpret(interpreter))
        << std::string(interpreter.LastError().begin(), interpreter.LastError().end());
    ExpectPixel(ReadFrame(first.get()), kSize / 2, kSize / 2, {255, 0, 0, 255}, "first target");
    ExpectPixel(ReadFrame(second.get()), kSize / 2, kSize / 2, {0, 255, 0, 255}, "second target untouched");
    {
        CollectErrors errors;
        EXPECT_FALSE(manager.LoadFragment(L"NoSuchFragment"));
    }
}

// Copies a texture, scaled by gTint and SCALE / 2. It compiles only if the macro SCALE is given; 2
// makes the factor 1. gTint defaults to zero, so a copy that comes out right also proves that the
// script set the parameter.
const char* kCopyEffect = R"(
[parameters]
coloralpha gTint = 0 0 0 0
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aUV;
out vec2 vUV;
void main() { vUV = aUV; gl_Position = grafoClip(vec4(aPosition, 1.0)); }
[pass 0 fragment]
uniform sampler2D gSourceTex;
uniform vec4 gTint;
in vec2 vUV;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(gSourceTex, vUV) * gTint * (float(SCALE) / 2.0); }
)";

// One script goes through effect loading with a macro, texture and parameter binding, a state
// setter and a quad. It clears the source target, then copies it to the destination through the
// effect.
TEST_F(GrafoFragments, EffectsTexturesQuadsAndStateSettersInAScript)
{
    WriteText(dir.file("Copy10.fx"), kCopyEffect);
    const std::wstring file = dir.wfile("Copy10.fx");
    AutoPtr<ScriptFragment> f(new ScriptFragment(Intern(L"CopyThrough")));
    f->InParameter(L"source", 31);
    f->InParameter(L"destination", 31);
    f->InParameter(L"scale", 3);
    f->AddCommand(L"SetDepthStencil", L"");
    f->AddCommand(L"SetTarget", L"0", L"@source");
    f->AddCommand(L"Clear", L"0.2,0.4,0.6,1.0", L"", L"");
    // The @scale inside the macro text is replaced by the parameter's value, so the effect is
    // compiled with SCALE=2.
    f->AddCommand(L"SetEffect", L"Copy", file.c_str(), L"", L"SCALE=@scale");
    f->AddCommand(L"SetTexture", L"Copy", L"gSourceTex", L"PointClamp", L"@source");
    f->AddCommand(L"SetEffectParameter", L"Copy", L"gTint", L"1.0, 1.0, 1.0, 1.0");
    // Declares the variable that the following state commands work on. They gather settings under
    // this name, CommitNewState applies them, and RestorePreviousState puts the earlier states
    // back.
    f->AddCommand(L"Declare", L"local", L"stateSetter");
    f->AddCommand(L"SetStateCommand", L"SetStateParameter", L"local", L"SetBlendEnable", L"false", L"0");
    f->AddCommand(L"SetStateCommand", L"SetStateParameter", L"local", L"CullMode", L"ECullNone");
    f->AddCommand(L"SetStateCommand", L"SetStateParameter", L"local", L"DepthEnable", L"false");
    f->AddCommand(L"SetStateCommand", L"CommitNewState", L"local");
    // The source is still target 0 up to here. It has to be replaced before the quad is drawn,
    // since in OpenGL sampling a texture that is also being drawn to gives undefined results.
    f->AddCommand(L"SetTarget", L"0", L"@destination");
    f->AddCommand(L"Render", L"Quad");
    f->AddCommand(L"SetTexture", L"Copy", L"gSourceTex", L"PointClamp", L"");
    f->AddCommand(L"SetStateCommand", L"RestorePreviousState", L"local");
    f->AddCommand(L"RestoreOverrideEffect");
    // There is no graph here: the inputs are set on the fragment itself and the interpreter runs
    // it directly.
    f->Inputs()->Find(L"source")->SetObject(second.get());
    f->Inputs()->Find(L"destination")->SetObject(first.get());
    f->Inputs()->Find(L"scale")->SetInt(2);

    // A known state set beforehand. It is held until the end so that the final pointer comparison
    // shows that this same object is active again.
    AutoPtr<Grafo::Devices::ARasterizerState> before(new FillCullBack(Device()));
    Device()->SetRasterizerState(before.get());
    ScriptInterpreter interpreter(context.get());
    ASSERT_TRUE(interpreter.Execute(*f)) << std::string(interpreter.LastError().begin(), interpreter.LastError().end());
    // The clear colour (0.2, 0.4, 0.6) is (51, 102, 153) in 8 bits, and a copy with tint 1 and
    // factor 2 / 2 must not change it.
    ExpectPixel(ReadFrame(second.get()), 5, 7, {51, 102, 153, 255}, "cleared source");
    ExpectPixel(ReadFrame(first.get()), 5, 7, {51, 102, 153, 255}, "copied through the effect");
    EXPECT_EQ(Device()->RasterizerState(), before.get()) << "the state setter restored the states";
    // A Quad after RestoreOverrideEffect has no effect to draw with.
    AutoPtr<ScriptFragment> g(new ScriptFragment(Intern(L"NoEffect")));
    g->AddCommand(L"Render", L"Quad");
    CollectErrors errors;
    // Uses the same interpreter as before, so an override effect left over from the first script
    // would let this quad succeed.
    EXPECT_FALSE(interpreter.Execute(*g));
    EXPECT_NE(interpreter.LastError().find(L"command 1 (Render)"), std::wstring::npos);
}

// Checks that an error names the fragment, the position and word of the command, and the cause.
// Positions count from 1.
TEST_F(GrafoFragments, BadScriptsGiveErrorsWithFragmentAndPosition)
{
    // Every bad command is added second, hence "command 2". The exception is the unclosed If,
    // whose expected text gives no position.
    const struct {
        const wchar_t* word;
        std::vector<std::wstring> args;
        const wchar_t* expected;
    } cases[] = {
        {L"Frobnicate", {}, L"command 2 (Frobnicate): unknown command"},
        {L"Render", {L"@nothing"}, L"command 2 (Render): missing parameter \"nothing\""},
        {L"SetTarget", {L"0"}, L"command 2 (SetTarget): bad argument count 1"},
        {L"SetStateCommand",
         {L"a", L"b", L"c", L"d", L"e", L"f", L"g"},
         L"command 2 (SetStateCommand): bad argument count 7"},
        {L"If", {L"@world"}, L"If without EndIf"},
        {L"EndIf", {}, L"command 2 (EndIf): EndIf without If"},
        {L"SetState", {L"RenderState", L"NoSuchState"}, L"command 2 (SetState): unknown state \"NoSuchState\""},
        {L"Clear", {L"1,2"}, L"command 2 (Clear): bad colour"},
    };
    for (const auto& c : cases) {
        AutoPtr<ScriptFragment> f(new ScriptFragment(Intern(L"Broken")));
        f->InParameter(L"world", 27);
        // A valid command ahead of the bad one, which shows that the position is counted and not
        // fixed at 1.
        f->AddCommand(L"RestoreOverrideEffect");
        f->AddCommand(c.word, c.args);
        CollectErrors errors;
        ScriptInterpreter interpreter(context.get());
        EXPECT_FALSE(interpreter.Execute(*f));
        const std::wstring& e = interpreter.LastError();
        EXPECT_NE(e.find(L"\"Broken\""), std::wstring::npos) << std::string(e.begin(), e.end());
        EXPECT_NE(e.find(c.expected), std::wstring::npos) << std::string(e.begin(), e.end());
        // The error must reach the error handler as well as LastError.
        EXPECT_FALSE(errors.handler->reports.empty());
    }
    // A run-time failure names its position too: no camera in "world".
    AutoPtr<ScriptFragment> f(new ScriptFragment(Intern(L"Broken")));
    // The parameter is declared but never given an object, so the command is well formed and fails
    // only when it looks for a camera.
    f->InParameter(L"world", 27);
    f->AddCommand(L"SetCamera", L"@world");
    CollectErrors errors;
    ScriptInterpreter interpreter(context.get());
    EXPECT_FALSE(interpreter.Execute(*f));
    EXPECT_NE(interpreter.LastError().find(L"command 1 (SetCamera): \"@world\" is not a camera"), std::wstring::npos);
}

// The parser must refuse the library and name the offending line, counting from 1.
TEST_F(GrafoFragments, MalformedLibrariesAreReportedWithTheLine)
{
    // In order: a quote left open, a statement before any fragment, a type code that is not a
    // number, seven arguments where six are the limit, and a file that ends inside a fragment. The
    // last has no single line to blame, so none is expected.
    const struct {
        const char* text;
        const wchar_t* expected;
    } cases[] = {
        {"fragment A\ncommand Clear \"0,0,0,0\n end\n", L"line 2: bad command"},
        {"in world 27\n", L"line 1: statement outside a fragment"},
        {"fragment A\nin world x\nend\n", L"line 2: expected a name and a type code"},
        {"fragment A\ncommand SetStateCommand \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\"\nend\n",
         L"line 2: more than six"},
        {"fragment A\n", L"fragment without end"},
    };
    for (const auto& c : cases) {
        WriteText(dir.file("bad.txt"), c.text);
        // The same file name is rewritten for each case, so each case also gets its own manager
        // and nothing read earlier can answer for it.
        FragmentManager manager(2, dir.wfile("bad.txt"));
        CollectErrors errors;
        EXPECT_FALSE(manager.LoadFragment(L"A"));
        // A null result alone would prove little, as the second text contains no fragment A at
        // all; the message shows that the intended error was found.
        EXPECT_NE(manager.LastError().find(c.expected), std::wstring::npos)
            << std::string(manager.LastError().begin(), manager.LastError().end());
    }
}

} // namespace
