// Render targets: clearing, drawing and reading back exact pixels, byte
// orders, depth, multisampling and resolve, copies.

#include "GrafoTestSupport.h"

#include "ADrawContext.h"
#include "DepthStencilStates.h"
#include "IndexBufferBuilder.h"
#include "RasterizerStates.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"

using namespace grafotest;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::SBox3;

namespace {

// A triangle in clip space (identity matrices): the top-left half of the
// view, corners listed clockwise on screen.
AutoPtr<SimpleMesh> TopLeftTriangle(uint32_t colour = 0, bool withColour = false)
{
    const float p[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f};
    // The vertex layout is fixed when the builder is made, so colour has to be requested here
    // before SetColors can fill it. The casts give both branches the same type.
    VertexBufferBuilder b(3, withColour ? uint32_t(VF_POSITION | VF_COLOR) : uint32_t(VF_POSITION));
    b.SetPositions(0, 3, p);
    if (withColour) {
        // One colour at all three corners: interpolation cannot change it, and any inside pixel
        // can be compared exactly.
        const uint32_t c[] = {colour, colour, colour};
        b.SetColors(0, 3, c);
    }
    return AutoPtr<SimpleMesh>(new SimpleMesh(PRIMITIVE_TRIANGLELIST, b.ToVertexBuffer(), nullptr, SBox3()));
}

// Draws into whatever target is bound, so the caller must set and clear it first. Only the
// rasterizer state is chosen here; blend and depth states stay as earlier code left them.
void DrawSolid(SimpleMesh& mesh, const vec4<float>& colour)
{
    AutoPtr<GLProgram> program = SolidProgram();
    // In a helper this leaves only the helper, not the test, so the caller goes on to its own
    // pixel checks.
    ASSERT_TRUE(program);
    ContextLock lock;
    program->Use();
    program->SetMatrix("uWVP", ADevMatrix());
    program->SetVec4("uColor", colour);
    // The AutoPtr drops its reference at the end of this statement; for the draw, the state lives
    // on only through what the device holds.
    Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull(Device())).get());
    ADrawContext context(Device());
    mesh.Draw(&context);
}

} // namespace

TEST(GrafoTarget, ClearGivesExactBytes)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(16, 8, FORMAT_RGBA8);
    ASSERT_TRUE(target);
    Device()->SetRenderTarget(target.get(), nullptr);
    // 0.04 x 255 = 10.2 is stored as 10, 0.2 x 255 gives exactly 51 and 1.0 gives 255. The depth
    // and stencil values play no part, as only CLEAR_TARGET is set.
    Device()->Clear(CLEAR_TARGET, vec4<float>(0.04f, 0.04f, 0.2f, 1.0f), 1, 0);
    const Frame f = ReadFrame(target.get());
    // The frame has no padding between rows: 16 x 8 pixels of 4 bytes are 512 bytes.
    ASSERT_EQ(f.rgba.size(), 16u * 8 * 4);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t* p = f.at(x, y);
            ASSERT_EQ(p[0], 10);
            ASSERT_EQ(p[1], 10);
            ASSERT_EQ(p[2], 51);
            ASSERT_EQ(p[3], 255);
        }
}

TEST(GrafoTarget, TriangleReadsBackExactPixelsWithRowZeroAtTheTop)
{
    GRAFO_REQUIRE_DEVICE();
    const uint32_t size = 32;
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(size, size, FORMAT_RGBA8);
    ASSERT_TRUE(target);
    Device()->SetRenderTarget(target.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
    AutoPtr<SimpleMesh> mesh = TopLeftTriangle();
    // The green of 0.5 is 127.5 in bytes, and the check below expects it rounded up to 128.
    DrawSolid(*mesh, vec4<float>(1.0f, 0.5f, 0.0f, 1.0f));
    const Frame f = ReadFrame(target.get());
    // Pixel centres strictly inside the triangle (x + y < size - 1) are
    // coloured, those strictly outside are not; the diagonal is left alone.
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint8_t* p = f.at(x, y);
            // The slanted edge is x + y = 32 in pixel units and centres add 0.5 to each
            // coordinate, so inside means x + y < 31. In row 30, pixel 0 is inside, pixel 1 is on
            // the edge and pixel 2 is outside. Rows returned bottom first would fail too: pixel
            // (20, 0) would then hold the black of (20, 31).
            if (x + y < size - 1) {
                EXPECT_EQ(p[0], 255) << x << "," << y;
                EXPECT_EQ(p[1], 128) << x << "," << y;
                EXPECT_EQ(p[2], 0) << x << "," << y;
            } else if (x + y > size - 1) {
                EXPECT_EQ(p[0], 0) << x << "," << y;
                EXPECT_EQ(p[1], 0) << x << "," << y;
            }
        }
    SaveFrameIfFailed(f);
}

TEST(GrafoTarget, BgraTargetReadsBackBlueGreenRedAlpha)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(4, 4, FORMAT_BGRA8);
    ASSERT_TRUE(target);
    Device()->SetRenderTarget(target.get(), nullptr);
    // Four different values, so that any two channels exchanged would show in the bytes.
    Device()->Clear(CLEAR_TARGET, vec4<float>(1.0f, 0.0f, 0.2f, 0.4f), 1, 0);
    std::vector<uint8_t> raw;
    uint32_t pitch = 0;
    // Reads the target's raw bytes instead of going through ReadFrame, because the byte order in
    // memory is what is tested.
    ASSERT_TRUE(target->ReadBack(raw, pitch));
    // Four pixels of four bytes, without padding at the end of a row.
    EXPECT_EQ(pitch, 16u);
    EXPECT_EQ(raw[0], 51);
    EXPECT_EQ(raw[1], 0);
    EXPECT_EQ(raw[2], 255);
    EXPECT_EQ(raw[3], 102);
}

TEST(GrafoTarget, VertexColourArrivesAsDirect3DColour)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    ASSERT_TRUE(target);
    Device()->SetRenderTarget(target.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 0), 1, 0);
    std::string error;
    // The location macros and grafoClip are not defined in these strings; GLProgram::Create has to
    // supply them before the source compiles.
    AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_COLOR) in vec4 aColor;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = grafoClip(vec4(aPosition, 1.0)); }
)",
                                                   R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)",
                                                   error);
    ASSERT_TRUE(program) << error;
    // 0xAARRGGBB
    AutoPtr<SimpleMesh> mesh = TopLeftTriangle(0x80402010u, true);
    {
        ContextLock lock;
        program->Use();
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        mesh->Draw(nullptr);
    }
    const Frame f = ReadFrame(target.get());
    const uint8_t* p = f.at(1, 1);
    // On a little-endian machine 0x80402010 lies in memory as 10 20 40 80, which is blue, green,
    // red, alpha. Fed to the shader as plain RGBA it would give a red of 0x10, so 0x40 shows that
    // the order is converted on the way.
    EXPECT_EQ(p[0], 0x40);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x10);
    EXPECT_EQ(p[3], 0x80);
    SaveFrameIfFailed(f);
}

TEST(GrafoTarget, DepthTargetReadsBackClipDepth)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> colour = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(8, 8);
    ASSERT_TRUE(colour && depth);
    EXPECT_TRUE(depth->IsDepthStencil());
    Device()->SetRenderTarget(colour.get(), depth.get());
    Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH | CLEAR_STENCIL, vec4<float>(0, 0, 0, 1), 1.0f, 0);
    AutoPtr<SimpleMesh> mesh = TopLeftTriangle();
    // Earlier tests of the process may leave depth writes off.
    Device()->SetDepthStencilState(AutoPtr<ZLess>(new ZLess).get());
    DrawSolid(*mesh, vec4<float>(1, 1, 1, 1));
    std::vector<uint8_t> raw;
    uint32_t pitch = 0;
    ASSERT_TRUE(depth->ReadBack(raw, pitch));
    // Depth comes back as one 32-bit float per pixel, so a row of 8 takes 32 bytes.
    ASSERT_EQ(pitch, 8u * 4);
    float inside = 0, outside = 0;
    // The offset is (row x 8 + column) x 4: pixel (1, 1) starts at byte 36 and pixel (7, 7) at
    // byte 252. Copying the bytes avoids reading a float through a byte pointer.
    std::memcpy(&inside, raw.data() + (1 * 8 + 1) * 4, 4);
    std::memcpy(&outside, raw.data() + (7 * 8 + 7) * 4, 4);
    // Direct3D depth: z / w of the vertices (0.5), not OpenGL's 0.75.
    EXPECT_NEAR(inside, 0.5f, 1e-5f);
    // The last pixel is outside the triangle and keeps the cleared depth.
    EXPECT_FLOAT_EQ(outside, 1.0f);
}

TEST(GrafoTarget, InvalidDescriptionsGiveNoTarget)
{
    GRAFO_REQUIRE_DEVICE();
    // Each call has one thing wrong: no width, a compressed format, an unknown format number, and
    // three samples. A refusal is an empty pointer, so callers must test the result before using
    // it.
    EXPECT_FALSE(Device()->CreateOffscreenTarget(0, 8, FORMAT_RGBA8));
    EXPECT_FALSE(Device()->CreateOffscreenTarget(8, 8, FORMAT_DXT1));
    EXPECT_FALSE(Device()->CreateOffscreenTarget(8, 8, 12345));
    EXPECT_FALSE(Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8, 3));
}

TEST(GrafoTarget, MultisampledTargetResolvesEdgesBetweenBackgroundAndColour)
{
    GRAFO_REQUIRE_DEVICE();
    const auto& modes = Device()->Caps().MultiSampleDescriptions();
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front().count, 1);
    if (!Device()->Caps().SupportsSampleCount(4))
        GTEST_SKIP() << "no 4x multisampling";
    const uint32_t size = 32;
    AutoPtr<ATarget> ms = Device()->CreateOffscreenTarget(size, size, FORMAT_RGBA8, 4, 0);
    AutoPtr<ATarget> resolved = Device()->CreateOffscreenTarget(size, size, FORMAT_RGBA8);
    ASSERT_TRUE(ms && resolved);
    EXPECT_EQ(ms->MultiSampleType(), 4);
    Device()->SetRenderTarget(ms.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
    Device()->SetRasterizerState(AutoPtr<MSAAFillNoCull>(new MSAAFillNoCull).get());
    // A triangle with a shallow edge, so that many pixels are partly covered.
    const float p[] = {-1, 1, 0.5f, 1, 0.3f, 0.5f, -1, -1, 0.5f};
    VertexBufferBuilder b(3, VF_POSITION);
    b.SetPositions(0, 3, p);
    AutoPtr<SimpleMesh> mesh(new SimpleMesh(PRIMITIVE_TRIANGLELIST, b.ToVertexBuffer(), nullptr, SBox3()));
    AutoPtr<GLProgram> program = SolidProgram();
    ASSERT_TRUE(program);
    {
        ContextLock lock;
        program->Use();
        program->SetMatrix("uWVP", ADevMatrix());
        program->SetVec4("uColor", vec4<float>(1, 1, 1, 1));
        mesh->Draw(nullptr);
    }
    // Copying from four samples to one averages them. A pixel with one of its four samples covered
    // by white comes out near a quarter of 255, which is counted as "between".
    ASSERT_TRUE(Device()->CopyTarget(ms.get(), resolved.get()));
    const Frame f = ReadFrame(resolved.get());
    int full = 0, empty = 0, between = 0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        const uint8_t r = f.rgba[i];
        if (r == 255)
            ++full;
        else if (r == 0)
            ++empty;
        else
            ++between;
        // White over black can only mix to grey, so a difference between red and green would mean
        // that the channels were resolved unequally.
        EXPECT_EQ(f.rgba[i], f.rgba[i + 1]);
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(empty, 0);
    EXPECT_GE(between, int(size / 2)) << "edge pixels should mix background and colour";
    // Reading the multisampled target directly resolves it the same way.
    const Frame direct = ReadFrame(ms.get());
    EXPECT_EQ(direct.rgba, f.rgba);
    SaveFrameIfFailed(f);
}

TEST(GrafoTarget, CopyNeedsTargetsOfTheSameSizeAndKind)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> a = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    AutoPtr<ATarget> b = Device()->CreateOffscreenTarget(8, 4, FORMAT_RGBA8);
    AutoPtr<ATarget> c = Device()->CreateOffscreenTarget(8, 8, FORMAT_RGBA8);
    AutoPtr<ATarget> d = Device()->CreateDepthStencilTarget(8, 8);
    // Refused for the different height, and the next one because colour cannot be copied into
    // depth.
    EXPECT_FALSE(Device()->CopyTarget(a.get(), b.get()));
    EXPECT_FALSE(Device()->CopyTarget(a.get(), d.get()));
    EXPECT_FALSE(Device()->CopyTarget(nullptr, c.get()));
    Device()->SetRenderTarget(a.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 1, 0, 1), 1, 0);
    ASSERT_TRUE(Device()->CopyTarget(a.get(), c.get()));
    // The second target was never cleared or drawn to, so its green can only have come through the
    // copy.
    const Frame f = ReadFrame(c.get());
    EXPECT_EQ(f.at(3, 3)[1], 255);
    EXPECT_EQ(f.at(3, 3)[0], 0);
}

TEST(GrafoTarget, SecondColourTargetGetsItsOwnOutput)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> a = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    AutoPtr<ATarget> b = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    // The position in this array decides which shader output a target receives: the first gets
    // location 0, the second location 1.
    ATarget* both[] = {a.get(), b.get()};
    Device()->SetRenderTargets(2, both, nullptr);
    EXPECT_EQ(Device()->RenderTargetCount(), 2);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 0), 1, 0);
    std::string error;
    AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(vec4(aPosition, 1.0)); }
)",
                                                   R"(
layout(location = 0) out vec4 oFirst;
layout(location = 1) out vec4 oSecond;
void main() { oFirst = vec4(1, 0, 0, 1); oSecond = vec4(0, 0, 1, 1); }
)",
                                                   error);
    ASSERT_TRUE(program) << error;
    AutoPtr<SimpleMesh> mesh = TopLeftTriangle();
    {
        ContextLock lock;
        program->Use();
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        mesh->Draw(nullptr);
    }
    EXPECT_EQ(ReadFrame(a.get()).at(0, 0)[0], 255);
    EXPECT_EQ(ReadFrame(b.get()).at(0, 0)[2], 255);
    // Red at 0 shows that the second target did not receive the first output as well.
    EXPECT_EQ(ReadFrame(b.get()).at(0, 0)[0], 0);
}
