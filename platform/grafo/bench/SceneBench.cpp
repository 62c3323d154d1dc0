// A world of 10,000 boxes drawn through a BaseStage against a minimal
// OpenGL program in the same process that draws the same triangles with the
// same shader: one VAO per mesh and, per node, one uniform upload and one
// draw call (the stage's number of draw calls). Two worlds: one box mesh
// under 10,000 nodes, and 100 meshes of 100 boxes under 100 nodes. Each
// iteration draws a frame both ways and finishes it; the counters give the
// frame times and the ratio stage / minimal.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GL/glcorearb.h>

#include <chrono>
#include <string>
#include <vector>

#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "AVirtualDevice.h"
#include "BaseStage.h"
#include "BlendStates.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "DeviceCaches.h"
#include "GLProgram.h"
#include "GeometryNode.h"
#include "IndexBufferBuilder.h"
#include "ProgramEffect.h"
#include "RasterizerStates.h"
#include "SimpleMesh.h"
#include "Sys.h"
#include "VertexBufferBuilder.h"

using namespace Grafo;
using namespace Grafo::Devices;
using Grafo::Graphics::ARenderList;
using Grafo::Graphics::BaseStage;
using Grafo::Graphics::GeometryNode;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SBox3;
using Grafo::Objects::SharedMatrix;

namespace {

// The three grafo names in this text are not declared in it. For the minimal program MakeScene
// puts ProgramEffect::Prelude(true) in front, and for the stage the same string goes into the
// effect text, so both ways of drawing compile the same shader body.
const char* kVertex = R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
void main() { gl_Position = grafoClip(grafoWorldViewProjection * vec4(aPosition, 1.0)); }
)";
const char* kFragment = R"(
uniform vec4 gColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = gColor; }
)";

// The few entry points the minimal program calls, straight from the driver.
struct RawGL {
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv;
    PFNGLUNIFORM4FPROC Uniform4f;
    PFNGLDRAWELEMENTSPROC DrawElements;
    PFNGLFINISHPROC Finish;

    // Runs while Scene is being constructed, so the pointers are fetched before MakeScene creates
    // the device. That order works because EGL entry points do not depend on a current context.
    // The calls through them do need one.
    RawGL()
    {
        // The parameter is a reference to a field, so decay strips the reference to get the plain
        // function pointer type. Each cast therefore follows the field's declaration, and a new
        // entry point needs only its field and one load line with the exact GL name.
        auto load = [](auto& f, const char* name) {
            f = reinterpret_cast<std::decay_t<decltype(f)>>(eglGetProcAddress(name));
        };
        load(GenVertexArrays, "glGenVertexArrays");
        load(BindVertexArray, "glBindVertexArray");
        load(GenBuffers, "glGenBuffers");
        load(BindBuffer, "glBindBuffer");
        load(BufferData, "glBufferData");
        load(EnableVertexAttribArray, "glEnableVertexAttribArray");
        load(VertexAttribPointer, "glVertexAttribPointer");
        load(UseProgram, "glUseProgram");
        load(GetUniformLocation, "glGetUniformLocation");
        load(UniformMatrix4fv, "glUniformMatrix4fv");
        load(Uniform4f, "glUniform4f");
        load(DrawElements, "glDrawElements");
        load(Finish, "glFinish");
    }
};

struct MeshData {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    SBox3 box;
};

// boxesPerSide^2 boxes of edge 1 on a grid of pitch 2, clockwise outside.
MeshData Boxes(int boxesPerSide)
{
    MeshData m;
    // Corner numbers of one box. Each row goes round the edge of a face, so cutting it from its
    // first to its third corner gives two triangles that cover it. The rows do not share a
    // winding; the test on the normal below evens that out.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (int by = 0; by < boxesPerSide; ++by)
        for (int bx = 0; bx < boxesPerSide; ++bx) {
            const vec3<float> lo(float(bx) * 2, float(by) * 2, 0);
            const SBox3 b(lo, lo + vec3<float>(1, 1, 1));
            // Index of this box's first vertex. Each box adds 8 vertices, so the third box starts
            // at 16, and the 10 x 10 mesh ends with 800 vertices and 3,600 indices.
            const uint32_t base = uint32_t(m.positions.size() / 3);
            for (int i = 0; i < 8; ++i)
                m.positions.insert(m.positions.end(), {b[i].x, b[i].y, b[i].z});
            for (const auto& q : faces) {
                const int tris[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
                for (const auto& t : tris) {
                    int a = t[0], c1 = t[1], c2 = t[2];
                    const vec3<float> n = Cross(b[c1] - b[a], b[c2] - b[a]);
                    // The vector from the box centre to the triangle's centroid points outwards. A
                    // negative dot product means the edge cross product points inwards, and
                    // swapping two corners turns it round. Without this, some faces would be lost
                    // to back-face culling.
                    if (Dot(n, (b[a] + b[c1] + b[c2]) / 3.0f - b.Center()) < 0)
                        std::swap(c1, c2);
                    m.indices.insert(m.indices.end(), {base + uint32_t(a), base + uint32_t(c1), base + uint32_t(c2)});
                }
            }
            m.box.IncludeBox(b);
        }
    return m;
}

// Everything both ways of drawing need. Members are destroyed in reverse order of declaration, so
// the device, declared first, is the last reference this struct drops, after the targets, stage,
// world and program.
struct Scene {
    AutoPtr<AVirtualDevice> device;
    AutoPtr<ATarget> colour, depth;
    AutoPtr<BaseStage> stage;
    AutoPtr<ARenderList> world;
    ADevMatrix viewProjection;
    // The minimal program's share.
    AutoPtr<GLProgram> program;
    // Runs parallel to indexCounts: entry m of both belongs to mesh m, and Draw::mesh indexes the
    // two.
    std::vector<GLuint> vaos;
    std::vector<GLsizei> indexCounts;
    struct Draw {
        size_t mesh;
        ADevMatrix world;
    };
    std::vector<Draw> draws;
    RawGL gl;
    // -1 is what GL returns for a uniform it does not find, and GL ignores uniform writes to
    // location -1.
    int wvp = -1, colourLocation = -1;
};

constexpr uint32_t kSize = 256;

// meshes meshes of boxesPerMesh^2 boxes, nodesPerMesh nodes each; the nodes
// spread on a grid that the camera sees whole.
std::unique_ptr<Scene> MakeScene(int meshes, int boxesPerSide, int nodesPerMesh)
{
    auto s = std::make_unique<Scene>();
    s->device = Sys::CreateVirtualDevice(ACreationParameters());
    if (!s->device)
        return nullptr;
    // Held for the rest of the function, because the raw GL calls below need the context current
    // on this thread.
    ContextLock lock;
    s->colour = s->device->CreateOffscreenTarget(kSize, kSize, FORMAT_RGBA8);
    s->depth = s->device->CreateDepthStencilTarget(kSize, kSize);
    // Builds a technique with a single pass 0, whose vertex and fragment sections hold the two
    // shader texts unchanged.
    const std::string effectText =
        std::string("[technique Main]\n[pass 0 vertex]\n") + kVertex + "[pass 0 fragment]\n" + kFragment;
    AutoPtr<IRenderEffect> effect =
        s->device->Caches().Effects().AcquireFromText(L":SceneBench", effectText, nullptr, nullptr, 0);
    if (!effect)
        return nullptr;
    AutoPtr<EffectInstance> instance(effect->NewInstance());
    // One instance is shared by all nodes, so the colour is set once here. MinimalFrame writes the
    // same four numbers, and the two have to stay equal for the pictures to match.
    instance->Values().AsFloat4(instance->IndexOf(Objects::Intern(L"gColor")), vec4<float>(0.8f, 0.5f, 0.2f, 1));

    std::string error;
    s->program =
        GLProgram::Create(ProgramEffect::Prelude(true) + kVertex, ProgramEffect::Prelude(false) + kFragment, error);
    if (!s->program)
        return nullptr;
    s->wvp = s->gl.GetUniformLocation(s->program->GLName(), "grafoWorldViewProjection");
    s->colourLocation = s->gl.GetUniformLocation(s->program->GLName(), "gColor");

    s->world = new ARenderList;
    const int nodes = meshes * nodesPerMesh;
    // Rounded up so that every node gets a cell: 10,000 nodes give a side of 100, 100 nodes a side
    // of 10, and 10 nodes would give 4 with some cells empty.
    const int side = int(std::ceil(std::sqrt(double(nodes))));
    // A mesh of k boxes a side spans less than 2k, so the extra 1 keeps neighbours apart. The
    // pitch is 3 for single boxes and 21 for the 10 x 10 meshes.
    const float pitch = float(boxesPerSide) * 2.0f + 1.0f;
    // Counts nodes across all meshes and is not reset per mesh, so no two nodes share a grid cell.
    int n = 0;
    for (int m = 0; m < meshes; ++m) {
        // The geometry is the same for each mesh, but each gets its own buffers and vertex array,
        // so changing mesh costs a real rebind in both programs.
        const MeshData data = Boxes(boxesPerSide);
        const uint32_t vertexCount = uint32_t(data.positions.size() / 3);
        VertexBufferBuilder vb(vertexCount, VF_POSITION);
        vb.SetPositions(0, vertexCount, data.positions.data());
        IndexBufferBuilder ib(uint32_t(data.indices.size()));
        ib.SetIndices(0, 0, uint32_t(data.indices.size()), data.indices.data());
        AutoPtr<SimpleMesh> mesh(
            new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, false), data.box));
        // The minimal program's copy of the mesh.
        GLuint vao = 0, buffers[2] = {0, 0};
        s->gl.GenVertexArrays(1, &vao);
        // Has to come before the buffer work: the attribute setup and the element buffer binding
        // below are recorded in the vertex array that is bound at that moment.
        s->gl.BindVertexArray(vao);
        s->gl.GenBuffers(2, buffers);
        s->gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        s->gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.positions.size() * sizeof(float)), data.positions.data(),
                         GL_STATIC_DRAW);
        s->gl.EnableVertexAttribArray(0);
        // Takes its data from the buffer now bound to GL_ARRAY_BUFFER, with 12 bytes from vertex
        // to vertex for three packed floats. Location 0 must be the one GRAFO_LOC_POSITION stands
        // for in the shader.
        s->gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        s->gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        s->gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
        // Unbound so that later element buffer bindings by the device's own code cannot change
        // this vertex array.
        s->gl.BindVertexArray(0);
        s->vaos.push_back(vao);
        s->indexCounts.push_back(GLsizei(data.indices.size()));
        for (int k = 0; k < nodesPerMesh; ++k, ++n) {
            // With a side of 100 and a pitch of 3, node 205 lands in column 5 of row 2 and moves
            // by (15, 6, 0).
            const ADevMatrix placement = ADevMatrix::Translation(float(n % side) * pitch, float(n / side) * pitch, 0);
            AutoPtr<GeometryNode> node(new GeometryNode(mesh.get(), instance.get()));
            node->WorldMatrix(new SharedMatrix(placement));
            s->world->Add(node.get());
            // Records the matrix the scene node just received, in the same order, so both frames
            // place the same meshes in the same spots.
            s->draws.push_back({size_t(m), placement});
        }
    }
    // Looking straight down on the whole grid.
    const float extent = float(side) * pitch;
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(vec3<float>(extent / 2, extent / 2, extent), vec3<float>(0, 0, -1),
                                  vec3<float>(0, 1, 0), view);
    // The first world has an extent of 300, so the view is 315 wide and leaves a margin of 5
    // percent. The camera stands at height 300 and the far plane lies at 600, so boxes between z 0
    // and 1 fall well inside the depth range.
    const ADevMatrix projection =
        ADevMatrix::ComputeOrthoProjection(extent * 1.05f, extent * 1.05f, 1.0f, extent * 2.0f, false);
    s->viewProjection = ADevMatrix::Multiply(view, projection);
    AutoPtr<ARenderCamera> camera(new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection)));
    s->stage = new BaseStage(s->device.get());
    // Arguments are found by name and the result is used unchecked, so these four names must match
    // the stage's own exactly.
    s->stage->Arguments()->Find(L"World")->SetObject(s->world.get());
    s->stage->Arguments()->Find(L"Camera")->SetObject(camera.get());
    s->stage->Arguments()->Find(L"Target")->SetObject(s->colour.get());
    s->stage->Arguments()->Find(L"DepthStencil")->SetObject(s->depth.get());
    // MinimalFrame sets no states itself and draws with what the device holds at that time. Each
    // temporary AutoPtr keeps its state object alive until the call has returned.
    s->device->SetRasterizerState(AutoPtr<FillCullBack>(new FillCullBack(s->device.get())).get());
    s->device->SetDepthStencilState(AutoPtr<ZLessEqual>(new ZLessEqual).get());
    s->device->SetBlendState(AutoPtr<BlendOff>(new BlendOff).get());
    return s;
}

void StageFrame(Scene& s)
{
    ContextLock lock;
    s.stage->Run(0.0, nullptr);
    // Waits until the GL has completed the frame. Without it the timer would mostly measure the
    // queueing of commands, and leftover work would be charged to the other program.
    s.gl.Finish();
}

void MinimalFrame(Scene& s)
{
    ContextLock lock;
    s.device->SetRenderTarget(s.colour.get(), s.depth.get());
    s.device->Clear(CLEAR_TARGET | CLEAR_DEPTH | CLEAR_STENCIL, vec4<float>(0, 0, 0, 0), 1.0f, 0);
    s.gl.UseProgram(s.program->GLName());
    s.gl.Uniform4f(s.colourLocation, 0.8f, 0.5f, 0.2f, 1);
    // Matches no mesh number, so the first draw always binds. The draws are grouped by mesh, which
    // makes one bind a frame for the first world and 100 for the second.
    size_t bound = size_t(-1);
    for (const Scene::Draw& d : s.draws) {
        if (d.mesh != bound) {
            s.gl.BindVertexArray(s.vaos[d.mesh]);
            bound = d.mesh;
        }
        const ADevMatrix wvp = ADevMatrix::Multiply(d.world, s.viewProjection);
        // No transpose is asked for: a row-major matrix meant for row vectors has the same memory
        // layout as the column-major matrix GLSL multiplies with a column vector.
        s.gl.UniformMatrix4fv(s.wvp, 1, GL_FALSE, wvp.Data());
        // With an element buffer in the bound vertex array, the null pointer is a byte offset of 0
        // into that buffer.
        s.gl.DrawElements(GL_TRIANGLES, s.indexCounts[d.mesh], GL_UNSIGNED_INT, nullptr);
    }
    s.gl.BindVertexArray(0);
    s.gl.Finish();
}

void Compare(benchmark::State& state, int meshes, int boxesPerSide, int nodesPerMesh)
{
    std::unique_ptr<Scene> scene = MakeScene(meshes, boxesPerSide, nodesPerMesh);
    if (!scene) {
        state.SkipWithError("no OpenGL 3.3 core context or effect");
        return;
    }
    // One untimed frame each way, so that the cost of first use stays out of the averages.
    StageFrame(*scene);
    MinimalFrame(*scene);
    using Clock = std::chrono::steady_clock;
    double stage = 0, minimal = 0;
    int64_t frames = 0;
    // The two frames alternate within an iteration, so slow drifts in machine speed touch both
    // sums alike. The reading t1 closes the stage's span and opens the minimal one.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        StageFrame(*scene);
        const auto t1 = Clock::now();
        MinimalFrame(*scene);
        const auto t2 = Clock::now();
        stage += std::chrono::duration<double, std::milli>(t1 - t0).count();
        minimal += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++frames;
    }
    state.counters["stage_ms"] = stage / double(frames);
    state.counters["minimal_ms"] = minimal / double(frames);
    // The frame count cancels out, so totals of 30 ms and 20 ms give 1.5, and a value above 1
    // means the stage is slower.
    state.counters["ratio"] = stage / minimal;
    state.counters["draws"] = double(scene->draws.size());
    state.counters["items_drawn"] = double(scene->stage->DrawContext().ItemsDrawn());
}

void BM_OneMeshTenThousandNodes(benchmark::State& state)
{
    // 12 triangles a draw over 10,000 draws, 120,000 in all, so the cost per node dominates.
    Compare(state, 1, 1, 10000);
}

void BM_HundredMeshesOfHundredBoxes(benchmark::State& state)
{
    // 1,200 triangles a draw over 100 draws. The total is again 120,000, so only the way they are
    // split into draws differs from the other world.
    Compare(state, 100, 10, 1);
}

} // namespace

BENCHMARK(BM_OneMeshTenThousandNodes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HundredMeshesOfHundredBoxes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
