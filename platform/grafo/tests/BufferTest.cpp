// Vertex formats, builders, buffers made and edited on other threads,
// instanced meshes and the context lock.

#include <atomic>
#include <chrono>
#include <thread>

#include "GrafoTestSupport.h"

#include "ADevMatrix.h"
#include "DepthStencilStates.h"
#include "IndexBufferBuilder.h"
#include "InstancedMesh.h"
#include "RasterizerStates.h"
#include "SimpleMesh.h"
#include "VertexBufferBuilder.h"

using namespace grafotest;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::SBox3;

TEST(GrafoVertexFormat, CodeGivesTheStandardLayout)
{
    // Positions and texture sets 0 and 3: 0x1 + 0x10000 + 0x80000.
    AutoPtr<VertexFormat> f(new VertexFormat(0x1 | 0x10000 | 0x80000));
    // The bits turn into fields in a fixed order. The position takes 12 bytes and each texture set
    // 8, which gives offsets 0, 12 and 20 and a stride of 28. The unused sets 1 and 2 take no
    // room.
    ASSERT_EQ(f->Fields().size(), 3u);
    EXPECT_EQ(f->Find(USAGE_POSITION)->offset, 0u);
    EXPECT_EQ(f->Find(USAGE_TEXCOORD, 0)->offset, 12u);
    EXPECT_EQ(f->Find(USAGE_TEXCOORD, 3)->offset, 20u);
    // A field's shader location depends on its usage and index, not on its place in the vertex:
    // set 3 is at 6 here and set 7 at 10 below, so set n sits at 3 + n.
    EXPECT_EQ(f->Find(USAGE_TEXCOORD, 3)->Location(), 6);
    EXPECT_EQ(f->Stride(), 28u);
    EXPECT_FALSE(f->Contains(USAGE_NORMAL));

    AutoPtr<VertexFormat> full(new VertexFormat(VF_POSITION | VF_NORMAL | VF_COLOR | VF_TEXCOORD(0)));
    EXPECT_EQ(full->Find(USAGE_NORMAL)->offset, 12u);
    EXPECT_EQ(full->Find(USAGE_COLOR)->offset, 24u);
    EXPECT_EQ(full->Find(USAGE_COLOR)->Location(), 2);
    // 12 bytes of position, 12 of normal, 4 of packed colour and 8 of texture coordinates.
    EXPECT_EQ(full->Stride(), 36u);

    // The object ID field: D3DCOLOR, usage 0x0705 (texture set 7), index 7.
    full->AddField(DECLTYPE_D3DCOLOR, 0x0705, 7);
    const VertexField* id = full->Find(USAGE_TEXCOORD, 7);
    ASSERT_TRUE(id);
    // The added field starts where the old stride ended, and its 4 bytes take the stride from 36
    // to 40.
    EXPECT_EQ(id->offset, 36u);
    EXPECT_EQ(id->Location(), 10);
    EXPECT_EQ(full->Stride(), 40u);
}

TEST(GrafoBuilders, RangesOutsideTheBufferChangeNothing)
{
    VertexBufferBuilder b(2, VF_POSITION);
    const float p[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Starting at vertex 1, two vertices would reach past the end of a buffer that holds two. The
    // call is refused whole instead of being cut short.
    EXPECT_FALSE(b.SetPositions(1, 2, p));
    EXPECT_FALSE(b.SetNormals(0, 1, p)) << "the format has no normals";
    EXPECT_FALSE(b.SetTexCoord2D(0, 0, 1, p));
    EXPECT_TRUE(b.SetPositions(0, 2, p));
    AutoPtr<AVertexBuffer> vb = b.ToVertexBuffer();
    ASSERT_TRUE(vb);
    const float* data = static_cast<const float*>(vb->Lock(0, 0, LOCK_READONLY));
    // Element 3 is the x of vertex 1, since positions alone make a vertex of three floats.
    EXPECT_EQ(data[3], 4);
    vb->Unlock();
    // The buffer has only 24 bytes, so a lock at byte 100 gives null.
    EXPECT_FALSE(vb->Lock(100, 4));

    IndexBufferBuilder ib(3);
    const uint32_t big[] = {0, 1, 70000};
    EXPECT_TRUE(ib.SetIndices(0, 0, 3, big));
    // 16 bits end at 65535. The conversion fails as a whole and leaves the builder intact, as the
    // 32-bit conversion below shows.
    EXPECT_FALSE(ib.ToIndexBuffer(nullptr, true)) << "70000 does not fit in 16 bits";
    AutoPtr<AIndexBuffer> wide = ib.ToIndexBuffer(nullptr, false);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Index(2), 70000u);
    // Two indices from position 2 would need a fourth slot.
    EXPECT_FALSE(ib.SetIndices(0, 2, 2, big));
    const uint32_t small[] = {5};
    // The last argument is added to each index: 5 - 6 gives -1, which is refused, and 5 + 32762
    // gives the 32767 read back below.
    EXPECT_FALSE(ib.SetIndices(0, 0, 1, small, -6)) << "negative after the base";
    EXPECT_TRUE(ib.SetIndices(0, 0, 1, small, 32762));
    EXPECT_EQ(ib.ToIndexBuffer(nullptr, false)->Index(0), 32767u);
}

TEST(GrafoBuffers, BuiltAndEditedOnAnotherThreadThenDrawn)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<SimpleMesh> mesh;
    // The loader thread's part: no device, no lock.
    std::thread loader([&mesh] {
        // Four corners that span all of clip space. With the indices below they form two triangles
        // sharing the edge from vertex 1 to vertex 2.
        const float p[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, -1, 0.5f};
        const uint32_t c[] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
        VertexBufferBuilder vb(4, VF_POSITION | VF_COLOR);
        vb.SetPositions(0, 4, p);
        vb.SetColors(0, 4, c);
        const uint32_t i[] = {0, 1, 2, 2, 1, 3};
        IndexBufferBuilder ib(6);
        ib.SetIndices(0, 0, 6, i);
        mesh = new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, true), SBox3());
    });
    // The join makes the loader's write to mesh visible here. Reading the pointer earlier would be
    // a data race.
    loader.join();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->PrimitiveCount(), 2u);

    std::string error;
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
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    // Sets target, states and program anew each time, so both draws start alike. No clear is
    // needed, because the quad covers every pixel and depth testing is off.
    auto draw = [&] {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        program->Use();
        mesh->Draw(nullptr);
        return ReadFrame(target.get());
    };
    // The packed colour reads alpha, red, green, blue from its top byte down, while the frame's
    // channels are indexed red, green, blue, alpha. Blue is therefore channel 2.
    EXPECT_EQ(draw().at(2, 2)[2], 255) << "blue from 0xFF0000FF";

    // Another thread rewrites the colours in place; the next draw shows them.
    std::thread editor([&mesh] {
        uint32_t* colours = static_cast<uint32_t*>(mesh->VertexBuffer()->Lock());
        // Stride in 32-bit words: 12 bytes of position and 4 of colour make 4 words, so the colour
        // of vertex 1 is word 7.
        const uint32_t stride = mesh->VertexBuffer()->Stride() / 4;
        for (uint32_t v = 0; v < 4; ++v)
            colours[v * stride + 3] = 0xFF00FF00u; // colour after the float3 position
        mesh->VertexBuffer()->Unlock();
    });
    editor.join();
    const Frame f = draw();
    EXPECT_EQ(f.at(2, 2)[1], 255);
    // The old blue must be gone, or the draw would still be using the data from before the edit.
    EXPECT_EQ(f.at(2, 2)[2], 0);
}

TEST(GrafoBuffers, InstancedMeshDrawsEveryInstance)
{
    GRAFO_REQUIRE_DEVICE();
    // One small triangle in the top-left corner of clip space, moved by a
    // per-instance offset (texture set 9, stream 1).
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    format->AddField(DECLTYPE_FLOAT2, USAGE_TEXCOORD, 9, 1, 1);
    // The triangle spans 0.5 in clip space, which is 4 pixels of the 16-pixel target.
    const float p[] = {-1, 1, 0.5f, -0.5f, 1, 0.5f, -1, 0.5f, 0.5f};
    AutoPtr<AVertexBuffer> vertices = AVertexBuffer::Create(format, 3, p, 0);
    // A shift of 1.5 in clip space is 12 pixels, so the instances start at pixels (0, 0), (12, 0)
    // and (0, 12).
    const float offsets[] = {0, 0, 1.5f, 0, 0, -1.5f};
    AutoPtr<AVertexBuffer> instances = AVertexBuffer::Create(format, 3, offsets, 1);
    ASSERT_TRUE(vertices && instances);
    // One format describes both streams, but a buffer's stride counts only the fields of its own
    // stream: 8 bytes for the one float2. The 24 bytes of offsets therefore make 3 instances.
    EXPECT_EQ(instances->Stride(), 8u);
    AutoPtr<InstancedMesh> mesh(new InstancedMesh(PRIMITIVE_TRIANGLELIST, vertices, nullptr, instances, SBox3()));
    EXPECT_EQ(mesh->InstanceCount(), 3u);
    std::string error;
    AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD9) in vec2 aOffset;
void main() { gl_Position = grafoClip(vec4(aPosition.xy + aOffset, aPosition.z, 1.0)); }
)",
                                                   SolidFragmentShader(), error);
    ASSERT_TRUE(program) << error;
    AutoPtr<ATarget> target = Device()->CreateOffscreenTarget(16, 16, FORMAT_RGBA8);
    {
        ContextLock lock;
        Device()->SetRenderTarget(target.get(), nullptr);
        Device()->Clear(CLEAR_TARGET, vec4<float>(0, 0, 0, 1), 1, 0);
        Device()->SetRasterizerState(AutoPtr<FillNoCull>(new FillNoCull).get());
        Device()->SetDepthStencilState(AutoPtr<ZOff>(new ZOff).get());
        program->Use();
        program->SetVec4("uColor", vec4<float>(1, 1, 1, 1));
        mesh->Draw(nullptr);
    }
    const Frame f = ReadFrame(target.get());
    EXPECT_EQ(f.at(0, 0)[0], 255) << "instance at the top-left";
    EXPECT_EQ(f.at(12, 0)[0], 255) << "instance moved right";
    EXPECT_EQ(f.at(0, 12)[0], 255) << "instance moved down";
    // No instance has both shifts. A lit pixel here would mean that offsets were mixed between
    // instances.
    EXPECT_EQ(f.at(12, 12)[0], 0);
    SaveFrameIfFailed(f);
}

TEST(GrafoContextLock, NestsOnOneThreadAndExcludesOthers)
{
    GRAFO_REQUIRE_DEVICE();
    std::atomic<bool> entered{false};
    // Declared outside the block so that the join can come after the lock is released. Joining
    // while holding the lock would hang, as the other thread waits for it.
    std::thread other;
    {
        ContextLock a;
        {
            ContextLock b;
            ContextLock c;
            EXPECT_TRUE(ContextLock::HeldByCurrentThread());
        }
        EXPECT_TRUE(ContextLock::HeldByCurrentThread()) << "held until the outermost release";
        other = std::thread([&entered] {
            EXPECT_FALSE(ContextLock::HeldByCurrentThread());
            ContextLock lock;
            entered = true;
            // The context is current here: a target can be made and read.
            AutoPtr<ATarget> t = Device()->CreateOffscreenTarget(2, 2, FORMAT_RGBA8);
            Device()->SetRenderTarget(t.get(), nullptr);
            Device()->Clear(CLEAR_TARGET, vec4<float>(1, 0, 0, 1), 1, 0);
            EXPECT_EQ(ReadFrame(t.get()).at(1, 1)[0], 255);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Only a lock that lets the second thread in can make this check fail; a thread that
        // starts late still leaves the flag false.
        EXPECT_FALSE(entered) << "the other thread waits";
    }
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_FALSE(ContextLock::HeldByCurrentThread());
}

TEST(GrafoContextLock, ObjectsReleasedOnAnotherThreadAreFreedLater)
{
    GRAFO_REQUIRE_DEVICE();
    AutoPtr<ATarget> t = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    ASSERT_TRUE(t);
    // Drops the reference on a thread that does not hold the context lock, where no GL call could
    // delete the texture. The join ends that thread before the test goes on.
    std::thread([&t] { t.reset(); }).join();
    // The next acquisition deletes the queued texture; drawing goes on.
    AutoPtr<ATarget> u = Device()->CreateOffscreenTarget(4, 4, FORMAT_RGBA8);
    ASSERT_TRUE(u);
    Device()->SetRenderTarget(u.get(), nullptr);
    Device()->Clear(CLEAR_TARGET, vec4<float>(0, 1, 0, 1), 1, 0);
    EXPECT_EQ(ReadFrame(u.get()).at(0, 0)[1], 255);
}
