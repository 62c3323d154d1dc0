// The conventions of the layer's API against what a Direct3D renderer does
// with the same numbers: the graphics context's start camera looks straight
// down on two boxes, and each box must appear where Direct3D's viewport
// mapping of its centre says.

#include "GrafoTestSupport.h"

#include "ADrawContext.h"
#include "ARenderCamera.h"
#include "DepthStencilStates.h"
#include "IndexBufferBuilder.h"
#include "RasterizerStates.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"

using namespace grafotest;
using Grafo::vec3;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::SBox3;
using Grafo::Objects::SharedMatrix;

namespace {

// A box whose triangles run clockwise when seen from outside, Direct3D's
// front faces.
AutoPtr<SimpleMesh> Box(const vec3<float>& centre, float half)
{
    SBox3 box(centre - vec3<float>(half, half, half), centre + vec3<float>(half, half, half));
    float corners[24];
    for (int i = 0; i < 8; ++i) {
        corners[i * 3 + 0] = box[i].x;
        corners[i * 3 + 1] = box[i].y;
        corners[i * 3 + 2] = box[i].z;
    }
    // Faces as corner quads (bit 0 x, bit 1 y, bit 2 z).
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    std::vector<uint32_t> indices;
    for (const auto& q : faces) {
        const int triangles[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
        for (const auto& t : triangles) {
            uint32_t a = t[0], b = t[1], c = t[2];
            const vec3<float> n = Grafo::Cross(box[b] - box[a], box[c] - box[a]);
            const vec3<float> out = (box[a] + box[b] + box[c]) / 3.0f - centre;
            // Clockwise on screen (front) when the cross product points to
            // the viewer, that is outwards.
            if (Grafo::Dot(n, out) < 0)
                std::swap(b, c);
            indices.insert(indices.end(), {a, b, c});
        }
    }
    VertexBufferBuilder vb(8, VF_POSITION);
    vb.SetPositions(0, 8, corners);
    IndexBufferBuilder ib(uint32_t(indices.size()));
    ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
    return AutoPtr<SimpleMesh>(
        new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, true), box));
}

// Direct3D's viewport mapping of a scene point (x right, y down).
void ToFractionalPixel(const vec3<float>& p, const ADevMatrix& viewProjection, float width, float height, float& x,
                       float& y)
{
    const vec3<float> n = ADevMatrix::TransformCoord(p, viewProjection);
    x = (n.x + 1) * width * 0.5f;
    y = (1 - (n.y + 1) * 0.5f) * height;
}

} // namespace

TEST(GrafoOrientation, BoxesAppearWhereDirect3DPutsThem)
{
    GRAFO_REQUIRE_DEVICE();
    const uint32_t size = 128;
    AutoPtr<ATarget> colour = Device()->CreateOffscreenTarget(size, size, FORMAT_RGBA8);
    AutoPtr<ATarget> depth = Device()->CreateDepthStencilTarget(size, size);
    ASSERT_TRUE(colour && depth);

    // The start view of a graphics context: eye above the default world box
    // looking straight down, up along +y.
    const vec3<float> eye(500, 500, 550), target(500, 500, -450), up(0, 1e6f, 0);
    ADevMatrix view;
    ASSERT_TRUE(ADevMatrix::ComputeViewMatrix(eye, Grafo::Normalize(target - eye), up, view));
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(45 * 0.017453292f, 1.0f, 1.0f, 2000.0f, false);
    AutoPtr<ARenderCamera> camera(new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection)));
    ADrawContext context(Device());
    camera->ApplyToDrawContext(context);

    const vec3<float> redCentre(650, 500, 0), greenCentre(500, 650, 0);
    AutoPtr<SimpleMesh> red = Box(redCentre, 30), green = Box(greenCentre, 30);
    AutoPtr<GLProgram> program = SolidProgram();
    ASSERT_TRUE(program);
    {
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), depth.get());
        Device()->Clear(CLEAR_TARGET | CLEAR_DEPTH, vec4<float>(0, 0, 0, 1), 1, 0);
        Device()->SetRasterizerState(AutoPtr<FillCullBack>(new FillCullBack).get());
        Device()->SetDepthStencilState(AutoPtr<ZLess>(new ZLess).get());
        program->Use();
        program->SetMatrix("uWVP", context.WorldViewProjection());
        program->SetVec4("uColor", vec4<float>(1, 0, 0, 1));
        red->Draw(&context);
        program->SetVec4("uColor", vec4<float>(0, 1, 0, 1));
        green->Draw(&context);
    }
    const Frame f = ReadFrame(colour.get());

    float rx, ry, gx, gy;
    ToFractionalPixel(redCentre, context.ViewProjection(), float(size), float(size), rx, ry);
    ToFractionalPixel(greenCentre, context.ViewProjection(), float(size), float(size), gx, gy);
    // What Direct3D does with these matrices: its left-handed look-at down
    // -z turns world +x to the left of the screen; +y stays up.
    EXPECT_LT(rx, size / 2.0f - 10);
    EXPECT_NEAR(ry, size / 2.0f, 1.0f);
    EXPECT_NEAR(gx, size / 2.0f, 1.0f);
    EXPECT_LT(gy, size / 2.0f - 10);

    const uint8_t* r = f.at(uint32_t(rx), uint32_t(ry));
    EXPECT_EQ(r[0], 255);
    EXPECT_EQ(r[1], 0);
    const uint8_t* g = f.at(uint32_t(gx), uint32_t(gy));
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[1], 255);
    // Nothing at the mirrored places, so a flip in either axis would fail.
    EXPECT_EQ(f.at(uint32_t(size - rx), uint32_t(ry))[0], 0);
    EXPECT_EQ(f.at(uint32_t(gx), uint32_t(size - gy))[1], 0);
    // The boxes' front faces survived back-face culling: each box covers a
    // solid patch around its centre.
    int redPixels = 0;
    for (size_t i = 0; i < f.rgba.size(); i += 4)
        redPixels += f.rgba[i] == 255 && f.rgba[i + 1] == 0;
    EXPECT_GT(redPixels, 100);
    SaveFrameIfFailed(f);
}

TEST(GrafoOrientation, ClockwiseOnScreenIsTheFrontFace)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> colour = Device()->CreateOffscreenTarget(16, 16, FORMAT_RGBA8);
    ASSERT_TRUE(colour);
    // Top-left half of the view; first clockwise on screen, then reversed.
    const float clockwise[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f};
    const float counter[] = {-1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f};
    auto draw = [&](const float* p, ARasterizerState* state) {
        VertexBufferBuilder b(3, VF_POSITION);
        b.SetPositions(0, 3, p);
        AutoPtr<SimpleMesh> mesh(new SimpleMesh(PRIMITIVE_TRIANGLELIST, b.ToVertexBuffer(), nullptr, SBox3()));
        AutoPtr<GLProgram> program = SolidProgram();
        ContextLock lock;
        Device()->SetRenderTarget(colour.get(), nullptr);
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        Device()->SetRasterizerState(state);
        program->Use();
        program->SetMatrix("uWVP", ADevMatrix());
        program->SetVec4("uColor", vec4<float>(1, 1, 1, 1));
        mesh->Draw(nullptr);
        return ReadFrame(colour.get()).at(2, 2)[0];
    };
    AutoPtr<ARasterizerState> back(new FillCullBack), front(new FillCullFront);
    EXPECT_EQ(draw(clockwise, back.get()), 255);
    EXPECT_EQ(draw(counter, back.get()), 0);
    EXPECT_EQ(draw(clockwise, front.get()), 0);
    EXPECT_EQ(draw(counter, front.get()), 255);
}
