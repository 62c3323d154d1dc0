// Named render states, their push and pop, what they do to drawing, and
// occlusion queries.

#include "GrafoTestSupport.h"

#include "ADevMatrix.h"
#include "BlendStates.h"
#include "DepthStencilStates.h"
#include "OcclusionQuery.h"
#include "RasterizerStates.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"

using namespace grafotest;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::Intern;
using Grafo::Objects::SBox3;

namespace {

// Fetches render states by name from the device and checks their kind, their push and pop, and
// their effect on what lands in an 8x8 target. One table drives the name test. The other tests
// share a fixture that binds a colour and a depth target and sets one plain state of each kind. A
// test then sets the state it is about, draws a triangle over half the view and reads pixels back.
// The device and its current states outlive a test, so the set-up must run before each one, and a
// test clears the target before it judges any pixel.
struct NamedState {
    const wchar_t* name;
    ARenderState::Kind kind;
};

// The length of this table is compared with the device's own list of names, so a state added to
// the device needs an entry here as well.
const NamedState AllNamedStates[] = {
    {L"BlendOff", ARenderState::Blend},
    {L"BlendMultOver", ARenderState::Blend},
    {L"FillNoCull", ARenderState::Rasterizer},
    {L"FillCullBack", ARenderState::Rasterizer},
    {L"FillZNoBlendNoCull", ARenderState::Rasterizer},
    {L"FillCullFront", ARenderState::Rasterizer},
    {L"WireNoCull", ARenderState::Rasterizer},
    {L"WireCullBack", ARenderState::Rasterizer},
    {L"MSAAFillNoCull", ARenderState::Rasterizer},
    {L"MSAAFillCullBack", ARenderState::Rasterizer},
    {L"MSAAWireNoCull", ARenderState::Rasterizer},
    {L"MSAAWireCullBack", ARenderState::Rasterizer},
    {L"ZOff", ARenderState::DepthStencil},
    {L"ZLess", ARenderState::DepthStencil},
    {L"ZLessEqual", ARenderState::DepthStencil},
    {L"ZLessNoW", ARenderState::DepthStencil},
};

// A triangle over the top-left half of the view at a clip depth, clockwise
// on screen.
AutoPtr<SimpleMesh> Triangle(float z)
{
    // With an identity matrix and w = 1 the z given here is also the depth. Pixel centres lie at x
    // + 0.5, y + 0.5, so in the 8x8 target the pixels with x + y < 7 are covered, those with x + y
    // = 7 lie on the diagonal edge and the rest stay untouched.
    const float p[] = {-1, 1, z, 1, 1, z, -1, -1, z};
    VertexBufferBuilder b(3, VF_POSITION);
    b.SetPositions(0, 3, p);
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, b.ToVertexBuffer(), nullptr, SBox3()));
}

template <class S>
S* Named(const wchar_t* name)
{
    // An unknown name, or a name whose state is of another kind than S, gives null. The pointer
    // holds no reference, so callers rely on the device keeping its named states alive.
    return dynamic_cast<S*>(Device()->AcquireRenderState(Intern(name)).get());
}

class GrafoStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        GRAFO_REQUIRE_DEVICE();
        m_colour = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
        m_depth = Device()->CreateDepthStencilTarget(8, 8);
        m_program = SolidProgram();
        // A fatal failure in SetUp keeps googletest from running the test body, which is why the
        // tests use these three members without checking them.
        ASSERT_TRUE(m_colour && m_depth && m_program);
        Device()->SetRenderTarget(m_colour.get(), m_depth.get());
        // No blending, no culling and no depth test: a pixel then depends only on the state that
        // the test itself changes.
        Device()->SetBlendState(Named<ABlendState>(L"BlendOff"));
        Device()->SetRasterizerState(Named<ARasterizerState>(L"FillNoCull"));
        Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZOff"));
    }

    // Draws with whatever states the device has at that moment and clears nothing, so several
    // calls in one test pile up in the same colour and depth targets.
    void Draw(float z, const vec4<float>& colour)
    {
        ContextLock lock;
        m_program->Use();
        m_program->SetMatrix("uWVP", ADevMatrix());
        m_program->SetVec4("uColor", colour);
        // The temporary mesh lives to the end of this statement, long enough for its own Draw.
        Triangle(z)->Draw(nullptr);
    }

    // The result points into m_frame and the next call replaces that frame, so read the bytes
    // before calling again. Pixel (1, 1) is well inside the triangle, as 1 + 1 < 7.
    const uint8_t* Pixel()
    {
        m_frame = ReadFrame(m_colour.get());
        return m_frame.at(1, 1);
    }

    AutoPtr<ATarget> m_colour, m_depth;
    AutoPtr<GLProgram> m_program;
    // Kept as a member so that the pointer from Pixel outlives the call and a failing test can
    // still save the last picture it read.
    Frame m_frame;
};

} // namespace

TEST(GrafoStateNames, EveryNamedStateExistsWithItsKind)
{
    GRAFO_REQUIRE_DEVICE();
    for (const NamedState& s : AllNamedStates) {
        AutoPtr<ARenderState> state = AcquireRenderState(Device(), Intern(s.name));
        // The wide name is narrowed character by character for the message, which is enough
        // because the names in the table are plain ASCII.
        ASSERT_TRUE(state) << std::string(s.name, s.name + wcslen(s.name));
        EXPECT_EQ(state->StateKind(), s.kind);
        EXPECT_EQ(state->StateName(), Intern(s.name));
        EXPECT_TRUE(state->Answers(Intern(s.name)));
        // A temporary object of the class gives the same name.
        EXPECT_EQ(AcquireRenderState(Device(), state->StateName()), state);
    }
    // Together with the loop this shows that the two lists match: each table name was found, and
    // the device knows no further ones.
    EXPECT_EQ(Device()->RenderStateNames().size(), std::size(AllNamedStates));
    // An unknown name and a missing device both give an empty pointer.
    EXPECT_FALSE(AcquireRenderState(Device(), Intern(L"BlendSomething")));
    EXPECT_FALSE(AcquireRenderState(nullptr, Intern(L"BlendOff")));
    // States built directly, without going through the device's names, report the same name as the
    // shared ones.
    EXPECT_EQ(AutoPtr<ARenderState>(new BlendMultOver)->StateName(), Intern(L"BlendMultOver"));
    EXPECT_EQ(AutoPtr<ARenderState>(new MSAAWireCullBack(Device()))->StateName(), Intern(L"MSAAWireCullBack"));
}

TEST_F(GrafoStates, PopRestoresTheStatePushedEvenAfterSeveralSets)
{
    ARasterizerState* cullBack = Named<ARasterizerState>(L"FillCullBack");
    Device()->SetRasterizerState(cullBack);
    Device()->PushRasterizerState();
    Device()->PushBlendState();
    Device()->PushDepthStencilState();
    // Two sets follow a single push. Code that merely remembered the state before the last set
    // would bring back WireNoCull instead of FillCullBack.
    Device()->SetRasterizerState(Named<ARasterizerState>(L"WireNoCull"));
    Device()->SetRasterizerState(Named<ARasterizerState>(L"FillNoCull"));
    Device()->SetBlendState(Named<ABlendState>(L"BlendMultOver"));
    Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZLess"));
    // The pops come in the same order as the pushes, not in reverse. This works only because each
    // kind has its own stack; on a shared one the first pop would meet the depth state.
    Device()->PopRasterizerState();
    Device()->PopBlendState();
    Device()->PopDepthStencilState();
    EXPECT_EQ(Device()->RasterizerState(), cullBack);
    EXPECT_EQ(Device()->BlendState(), Named<ABlendState>(L"BlendOff"));
    EXPECT_EQ(Device()->DepthStencilState(), Named<ADepthStencilState>(L"ZOff"));
    // ... and the context draws with it: a counter-clockwise triangle is
    // culled again.
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
    {
        // The same triangle as in Triangle, with its last two corners swapped to reverse the
        // winding.
        const float p[] = {-1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f};
        VertexBufferBuilder b(3, VF_POSITION);
        b.SetPositions(0, 3, p);
        AutoPtr<SimpleMesh> ccw(new SimpleMesh(PRIMITIVE_TRIANGLELIST, b.ToVertexBuffer(), nullptr, SBox3()));
        ContextLock lock;
        m_program->Use();
        m_program->SetMatrix("uWVP", ADevMatrix());
        m_program->SetVec4("uColor", vec4<float>(1, 1, 1, 1));
        ccw->Draw(nullptr);
    }
    // Black is the cleared colour. Had FillNoCull stayed in force in the context, the white
    // triangle would give 255 here, even if the device reported the right state.
    EXPECT_EQ(Pixel()[0], 0);
    // A pop without a push changes nothing.
    Device()->PopRasterizerState();
    EXPECT_EQ(Device()->RasterizerState(), cullBack);
}

TEST_F(GrafoStates, FillZNoBlendNoCullDrawsBothWindingsSolid)
{
    auto* state = Named<ARasterizerState>(L"FillZNoBlendNoCull");
    // Stops here on a missing state, since the next lines dereference the pointer.
    ASSERT_TRUE(state);
    EXPECT_EQ(state->FillMode(), FILL_SOLID);
    EXPECT_EQ(state->CullMode(), CULL_NONE);
    Device()->SetRasterizerState(state);
    const float clockwise[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f};
    const float counter[] = {-1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f};
    for (const float* p : {clockwise, counter}) {
        // Cleared on each pass, otherwise the pixels of the first winding would let the second one
        // pass without drawing.
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
        VertexBufferBuilder b(3, VF_POSITION);
        b.SetPositions(0, 3, p);
        AutoPtr<SimpleMesh> mesh(new SimpleMesh(PRIMITIVE_TRIANGLELIST, b.ToVertexBuffer(), nullptr, SBox3()));
        {
            ContextLock lock;
            m_program->Use();
            m_program->SetMatrix("uWVP", ADevMatrix());
            m_program->SetVec4("uColor", vec4<float>(1, 1, 1, 1));
            mesh->Draw(nullptr);
        }
        // Both arrays decay to pointers in the loop, so comparing addresses tells which winding
        // failed.
        EXPECT_EQ(Pixel()[0], 255) << (p == clockwise ? "clockwise" : "counter-clockwise");
    }
}

TEST_F(GrafoStates, TwoBlendStatesInARowLeaveTheSecond)
{
    Device()->SetBlendState(Named<ABlendState>(L"BlendOff"));
    Device()->SetBlendState(Named<ABlendState>(L"BlendMultOver"));
    EXPECT_EQ(Device()->BlendState()->StateName(), Intern(L"BlendMultOver"));
}

TEST_F(GrafoStates, BlendMultOverCompositesPremultipliedColour)
{
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 1, 1), 1, 0);
    Device()->SetBlendState(Named<ABlendState>(L"BlendMultOver"));
    // The red is already multiplied by its alpha. Red gives 0.4 x 255 = 102, blue keeps 0.6 x 255
    // = 153 and alpha adds up to 255. A blend that multiplied by the source alpha again would
    // leave red near 0.16 x 255 = 41.
    Draw(0.5f, vec4<float>(0.4f, 0, 0, 0.4f));
    const uint8_t* p = Pixel();
    // source + (1 - source alpha) x destination
    EXPECT_NEAR(p[0], 0.4 * 255, 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 0.6 * 255, 1);
    EXPECT_NEAR(p[3], (0.4 + 0.6) * 255, 1);
}

TEST_F(GrafoStates, DepthStatesTestAndWriteAsNamed)
{
    const vec4<float> red(1, 0, 0, 1), green(0, 1, 0, 1);
    // Depth starts at 1, the far end, so the first draw at 0.5 passes "less" and stores 0.5 for
    // the comparisons that follow.
    Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 1), 1, 0);
    Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZLess"));
    Draw(0.5f, red);
    Draw(0.7f, green); // behind
    // Red still at 255 means that the green draw was rejected, because green would have set it to
    // 0.
    EXPECT_EQ(Pixel()[0], 255);
    Draw(0.5f, green); // equal depth fails "less"
    EXPECT_EQ(Pixel()[0], 255);
    Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZLessEqual"));
    // The same draw that has just failed now passes, so the equal case is the only difference
    // between the two states.
    Draw(0.5f, green);
    EXPECT_EQ(Pixel()[1], 255);
    // ZLessNoW tests but does not write: a nearer draw passes, and a second
    // one at a depth between the two still passes.
    Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZLessNoW"));
    Draw(0.2f, red);
    // The stored depth is still 0.5, so 0.3 passes. Had the draw at 0.2 written its depth, 0.3
    // would fail and green would read 0.
    Draw(0.3f, green);
    EXPECT_EQ(Pixel()[1], 255);
    Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZOff"));
    // 0.9 lies behind the stored 0.5 and would fail each of the earlier states, so red here shows
    // that no depth test takes place.
    Draw(0.9f, red);
    EXPECT_EQ(Pixel()[0], 255);
    SaveFrameIfFailed(m_frame);
}

TEST_F(GrafoStates, WireframeDrawsOnlyEdges)
{
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
    Device()->SetRasterizerState(Named<ARasterizerState>(L"WireNoCull"));
    Draw(0.5f, vec4<float>(1, 1, 1, 1));
    m_frame = ReadFrame(m_colour.get());
    EXPECT_EQ(m_frame.at(2, 2)[0], 0) << "the inside stays empty";
    // Counts fully bright pixels wherever they lie along the permitted edges.
    int lit = 0;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            if (m_frame.at(x, y)[0] == 255) {
                ++lit;
                // The permitted places are the top row, the left column and the diagonal x + y =
                // 7. Accepting 6 as well leaves one pixel of play towards the inside, since the
                // exact pixels of a line may differ between drivers.
                EXPECT_TRUE(x + y >= 6 || x == 0 || y == 0) << "lit inside at " << x << "," << y;
            }
    EXPECT_GE(lit, 6) << "the diagonal edge is drawn";
    SaveFrameIfFailed(m_frame);
}

TEST_F(GrafoStates, OcclusionQueryCountsVisibleSamples)
{
    Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 1), 1, 0);
    Device()->SetDepthStencilState(Named<ADepthStencilState>(L"ZLess"));
    AutoPtr<OcclusionQuery> query(new OcclusionQuery);
    EXPECT_EQ(query->Result(), 0u) << "no result before the first query";
    query->Begin();
    Draw(0.5f, vec4<float>(1, 1, 1, 1));
    query->End();
    // Read straight after End without polling, so Result itself has to deliver the finished count.
    const uint64_t visible = query->Result();
    m_frame = ReadFrame(m_colour.get());
    // The expected count comes from the picture instead of a constant. 28 pixels lie strictly
    // inside the triangle, but whether the 8 on the diagonal count depends on the fill rule. With
    // one sample per pixel, samples passed and pixels lit must agree.
    uint64_t covered = 0;
    for (size_t i = 0; i < m_frame.rgba.size(); i += 4)
        covered += m_frame.rgba[i] == 255;
    EXPECT_EQ(visible, covered);
    EXPECT_GT(visible, 0u);
    EXPECT_TRUE(query->IsResultAvailable());

    // The same query object is used again. The first draw stored 0.5 over the same shape, so
    // nothing at 0.8 passes, and a result of 0 also shows that counts do not add up across runs.
    query->Begin();
    Draw(0.8f, vec4<float>(0, 1, 0, 1)); // entirely behind the first
    query->End();
    EXPECT_EQ(query->Result(), 0u);
}
