// One frame of 10,000, 100,000 and 1,000,000 triangles through
// MainRenderer (sky, scene pass with the program's unlit effect, no
// multisampling, no post-processing) against the same triangles drawn by a
// plain OpenGL program on a context of its own (one program, one draw call,
// none of the graphics layer). Each frame ends with a read-back of the
// 512 x 512 target, on both sides, so that the driver has finished. The two
// sides run in alternated rounds (PLENVIA_BENCH_ROUNDS, default 7) of
// enough frames for about 8 million triangles; reported: min and median of
// both sides' time per frame and ours / plain (goal for the plain frame: at
// most 1.2; at 10,000 triangles judged only on one core, see below), and
// that both frames are the same picture: the grid in the same pixels and,
// where neither side changes it on purpose (colour filter, sky), in the
// same colour; a frame that differs fails its row. For the optional passes
// (post-processing, highlight mask, 4x multisampling, both, a sky dome),
// at 1,000,000 triangles, also their extra time over the plain frame; the
// unlit effect drawn without the renderer separates the effect's cost from
// the renderer's own.
//
// Mesa's software rasterizer spreads a frame over threads of its own; on a
// machine shared with other work their scheduling shows in both sides'
// times more than either side's work does, most at 10,000 triangles,
// whose goal is therefore judged only on one core with the rasterizer on
// the drawing thread (elsewhere its ratio is reported without a goal):
//   LP_NUM_THREADS=0 taskset -c 11 scripts/xvfb.sh build/bin/pvvisualization_bench --benchmark_filter=MainRenderer

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>

#include "ACreationParameters.h"
#include "ADrawContext.h"
#include "ADevMatrix.h"
#include "BenchRounds.h"
#include "BenchShaders.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BlendRenderer.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "EffectInstance.h"
#include "FileHandler.h"
#include "GeometryNode.h"
#include "IHighlighting.h"
#include "IndexBufferBuilder.h"
#include "MainRenderer.h"
#include "ObjectInfoManager.h"
#include "PlainGL.h"
#include "RasterizerStates.h"
#include "RenderItem.h"
#include "RastixImageHandler.h"
#include "SelectionShaders.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "SkyRenderer.h"
#include "GraphicScheme.h"
#include "Sys.h"
#include "VertexBufferBuilder.h"
#include "ZYLSolidEffect.h"
#include "ZYLSolidEffectInstance.h"

using namespace Grafo::Devices;
using Grafo::vec3;
using Grafo::vec4;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SharedMatrix;

namespace {

constexpr int kRenderView = 512;

// Columns and rows of the grid of a frame of the given triangles (two a
// cell).
void TriangleGridOf(int triangles, int& columns, int& rows)
{
    switch (triangles) {
    case 10000: columns = 50, rows = 100; return;
    case 100000: columns = 200, rows = 250; return;
    default: columns = 500, rows = 1000; return;
    }
}

// Highlighting counts as active; nothing in the scene is highlighted, so
// the mask pass runs and draws nothing.
class ActiveHighlighting : public zyl::IHighlighting {
public:
    bool getColors(std::map<zyl::ObjectInfo, zyl::Color4B>&) override { return false; }
    bool isEmpty() const override { return false; }
};

struct Bench {
    AutoPtr<AVirtualDevice> device;
    AutoPtr<SimpleMesh> mesh;
    AutoPtr<Grafo::Graphics::ARenderList> world;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> target, depth;
    std::shared_ptr<zyl::SelectionShaders> shaders;
    std::shared_ptr<zyl::ObjectInfoManager> manager;
    std::string skyImage;
    std::map<std::string, double> seconds; // per frame, by benchmark
    // The anchor: the same positions and indices on a context of its own.
    PlainGLContext plain;
    GLuint plainFramebuffer = 0, plainProgram = 0, plainVertexArray = 0;
    GLint plainMatrix = -1, plainColor = -1;
    GLsizei plainIndexCount = 0;
    std::vector<uint8_t> pixels, plainPixels; // the last frame of each side
    std::string error;
    bool ok = false;
};

const char* const kPlainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uWVP;
void main() { gl_Position = uWVP * vec4(aPosition, 1.0); }
)";

const char* const kPlainFragment = R"(#version 330 core
uniform vec4 uColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = uColor; }
)";

// The anchor's buffers and program; its camera is the bench's (eye 100
// above the grid's centre looking down, 60 degrees, near 1, far 1000) in
// OpenGL's own conventions.
bool StartPlain(Bench& b, const std::vector<float>& positions, const std::vector<uint32_t>& indices)
{
    if (!b.plain.start(b.error))
        return false;
    const PlainGLContext::Current current(b.plain);
    const PlainGLFunctions& gl = b.plain.gl();
    b.plainFramebuffer = b.plain.framebuffer(kRenderView, kRenderView, 1, b.error);
    b.plainProgram = b.plainFramebuffer ? b.plain.program(kPlainVertex, kPlainFragment, b.error) : 0;
    if (!b.plainProgram)
        return false;
    gl.GenVertexArrays(1, &b.plainVertexArray);
    gl.BindVertexArray(b.plainVertexArray);
    GLuint buffers[2];
    gl.GenBuffers(2, buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(), GL_STATIC_DRAW);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.EnableVertexAttribArray(0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    b.plainIndexCount = GLsizei(indices.size());
    b.plainMatrix = gl.GetUniformLocation(b.plainProgram, "uWVP");
    b.plainColor = gl.GetUniformLocation(b.plainProgram, "uColor");
    return true;
}

// One frame of the anchor, read back as the renderer's frames are.
void PlainFrame(Bench& b)
{
    const PlainGLContext::Current current(b.plain);
    const PlainGLFunctions& gl = b.plain.gl();
    const float f = 1.0f / std::tan(30 * 0.017453292f), n = 1, far = 1000;
    // Column-major: the perspective projection times a move of 100 down.
    const float wvp[16] = {f,
                           0,
                           0,
                           0,
                           0,
                           f,
                           0,
                           0,
                           0,
                           0,
                           (far + n) / (n - far),
                           -1,
                           0,
                           0,
                           -100 * (far + n) / (n - far) + 2 * far * n / (n - far),
                           100};
    const float background[4] = {0.04f, 0.04f, 0.2f, 1};
    b.plain.beginFrame(b.plainFramebuffer, kRenderView, kRenderView, background, GL_LEQUAL);
    gl.UseProgram(b.plainProgram);
    gl.UniformMatrix4fv(b.plainMatrix, 1, GL_FALSE, wvp);
    gl.Uniform4f(b.plainColor, 0.8f, 0.3f, 0.1f, 1);
    gl.BindVertexArray(b.plainVertexArray);
    gl.DrawElements(GL_TRIANGLES, b.plainIndexCount, GL_UNSIGNED_INT, nullptr);
    b.plainPixels.resize(size_t(kRenderView) * kRenderView * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.ReadPixels(0, 0, kRenderView, kRenderView, GL_RGBA, GL_UNSIGNED_BYTE, b.plainPixels.data());
    benchmark::DoNotOptimize(b.plainPixels.data());
}

// A grid of cells over the view in the plane z = 0, seen from above.
Bench& TheBench(int triangles)
{
    static std::map<int, Bench*> benches;
    Bench*& b = benches[triangles];
    if (b)
        return *b;
    int kColumns = 0, kRows = 0;
    TriangleGridOf(triangles, kColumns, kRows);
    b = [kColumns, kRows] {
        auto* s = new Bench;
        s->device = Sys::CreateVirtualDevice(ACreationParameters());
        if (!s->device)
            return s;
        Sys::FileHandler().AddShaderPath(vizbench::ShaderFolder());
        Sys::ImageHandler(new RastixImageHandler(false));
        std::vector<float> p;
        p.reserve(size_t(kColumns + 1) * (kRows + 1) * 3);
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c)
                p.insert(p.end(), {-50.f + 100.f * c / kColumns, -50.f + 100.f * r / kRows, 0.f});
        std::vector<uint32_t> indices;
        indices.reserve(size_t(kColumns) * kRows * 6);
        for (uint32_t r = 0; r < uint32_t(kRows); ++r)
            for (uint32_t c = 0; c < uint32_t(kColumns); ++c) {
                const uint32_t i = r * (kColumns + 1) + c;
                // Front faces towards the camera above: the renderer culls
                // back faces, and a grid turned away draws nothing.
                indices.insert(indices.end(), {i, i + 1, i + kColumns + 1, i + 1, i + kColumns + 2, i + kColumns + 1});
            }
        const uint32_t count = uint32_t(p.size() / 3);
        VertexBufferBuilder vb(count, VF_POSITION);
        vb.SetPositions(0, count, p.data());
        IndexBufferBuilder ib(uint32_t(indices.size()));
        ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
        s->mesh = new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb.ToVertexBuffer(), ib.ToIndexBuffer(nullptr, false),
                                 Grafo::Objects::SBox3(vec3<float>(-50, -50, 0), vec3<float>(50, 50, 0)));
        AutoPtr<zyl::ZYLSolidEffect> effect(new zyl::ZYLSolidEffect(*s->device, false));
        AutoPtr<EffectInstance> instance(effect->NewInstance());
        dynamic_cast<zyl::ZYLSolidEffectInstance*>(instance.get())->Color(vec3<float>(0.8f, 0.3f, 0.1f));
        AutoPtr<Grafo::Graphics::GeometryNode> node(new Grafo::Graphics::GeometryNode(s->mesh.get(), instance.get()));
        s->world = new Grafo::Graphics::ARenderList;
        s->world->Add(node.get());
        ADevMatrix view;
        ADevMatrix::ComputeViewMatrix(vec3<float>(0, 0, 100), vec3<float>(0, 0, -1), vec3<float>(0, 1, 0), view);
        const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(60 * 0.017453292f, 1.0f, 1.0f, 1000.0f, false);
        s->camera = new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection));
        s->target = s->device->CreateOffscreenTarget(kRenderView, kRenderView, FORMAT_RGBA8);
        s->depth = s->device->CreateDepthStencilTarget(kRenderView, kRenderView);
        s->shaders = std::make_shared<zyl::SelectionShaders>(*s->device);
        s->manager = std::make_shared<zyl::ObjectInfoManager>(s->device.get(), s->shaders);
        s->manager->setHighlighting(std::make_shared<ActiveHighlighting>());
        // A small sky image for the dome.
        ImageData sky;
        sky.width = sky.height = 64;
        sky.format = FORMAT_RGBA8;
        sky.bytes.assign(64 * 64 * 4, 200);
        s->skyImage = (std::filesystem::temp_directory_path() / "pv-mainrenderer-bench-sky.png").string();
        std::wstring error;
        Sys::ImageHandler().SaveImage(sky, std::wstring(s->skyImage.begin(), s->skyImage.end()), error);
        s->ok = s->target && s->depth && StartPlain(*s, p, indices);
        return s;
    }();
    return *b;
}

void Finish(Bench& b)
{
    uint32_t pitch = 0;
    b.target->ReadBack(b.pixels, pitch);
    benchmark::DoNotOptimize(b.pixels.data());
}

// Whether pixel i of a frame shows the grid: unlike the corner's colour
// (background or sky; the grid covers the middle of the view).
bool ShowsGrid(const std::vector<uint8_t>& rgba, size_t i)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(rgba[4 * i + c]) - int(rgba[c])) > 8)
            return true;
    return false;
}

// Our last frame against the anchor's, pixel by pixel: how many pixels
// show the grid in each, in how many the two disagree whether the grid is
// there (its edges may fall a pixel apart), and in how many inside the
// grid (not on its edge, where multisampling blends) the colours differ by
// more than 8 in a channel (where both sides draw the same colour; a
// colour filter or the sky changes it on purpose).
struct PictureComparison {
    size_t grid = 0, anchorGrid = 0, coverageDiffers = 0, colourDiffers = 0;
};

PictureComparison ComparePictures(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& anchor)
{
    PictureComparison r;
    const size_t n = std::min(ours.size(), anchor.size()) / 4;
    for (size_t i = 0; i < n; ++i) {
        const bool a = ShowsGrid(ours, i), b = ShowsGrid(anchor, i);
        r.grid += a;
        r.anchorGrid += b;
        r.coverageDiffers += a != b;
        // Colours inside the grid only: its edge pixels are blends where
        // a side multisamples.
        const size_t x = i % kRenderView, y = i / kRenderView;
        const bool inside = a && b && x > 0 && y > 0 && x + 1 < size_t(kRenderView) && y + 1 < n / kRenderView &&
                            ShowsGrid(anchor, i - 1) && ShowsGrid(anchor, i + 1) &&
                            ShowsGrid(anchor, i - kRenderView) && ShowsGrid(anchor, i + kRenderView);
        if (inside)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(ours[4 * i + c]) - int(anchor[4 * i + c])) > 8) {
                    ++r.colourDiffers;
                    break;
                }
    }
    return r;
}

// The processors this process may run on.
int AllowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The frame of 10,000 triangles takes a few milliseconds, of which the
// rasterizer's threads and their scheduling on a shared machine take a
// share that varies from run to run; its goal is judged only on one core
// with the rasterizer on the drawing thread (the header's command).
bool OnOneCore()
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    return AllowedCores() == 1 && threads && std::atoi(threads) == 0;
}

// Our frames and the anchor's in alternated rounds, once each untimed first
// (uploads, compiled variants, kept targets); both sides' time per frame.
void Alternate(benchmark::State& state, Bench& b, const std::function<void()>& ours, double& oursSeconds,
               const std::string& what, double goal, bool sameColours)
{
    ours();
    PlainFrame(b);
    const int triangles = int(b.mesh->PrimitiveCount());
    const int frames = std::max(1, 8000000 / triangles);
    auto run = [frames](const std::function<void()>& frame) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < frames; ++k)
            frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
    };
    const bool judged = goal > 0 && (triangles > 10000 || OnOneCore());
    plenviatest::BenchRounds rounds(what + ", " + std::to_string(triangles) + " triangles" +
                                        (goal > 0 && !judged ? " (goal judged on one core only)" : ""),
                                    "plain GL frame", plenviatest::BenchRounds::Goal::AtMost, judged ? goal : 0);
    for (auto _ : state)
        rounds.round([&] { return run(ours); }, [&] { return run([&b] { PlainFrame(b); }); });
    // Both sides drew the same picture (a frame that draws nothing is no
    // measure of drawing): the grid in the same pixels, within a pixel's
    // width along its edges, and in the same colour where both draw it so.
    const PictureComparison cmp = ComparePictures(b.pixels, b.plainPixels);
    const double pixels = double(kRenderView) * kRenderView;
    state.counters["grid_pixels"] = double(cmp.grid);
    state.counters["anchor_grid_pixels"] = double(cmp.anchorGrid);
    state.counters["coverage_differs_px"] = double(cmp.coverageDiffers);
    state.counters["colour_differs_px"] = double(cmp.colourDiffers);
    state.counters["judged_on_one_core"] = OnOneCore() ? 1 : 0;
    if (cmp.anchorGrid == 0 || double(cmp.coverageDiffers) > 0.005 * pixels ||
        (sameColours && double(cmp.colourDiffers) > 0.005 * pixels)) {
        std::fprintf(stderr,
                     "MainRendererBench: %s: %zu grid pixels against the anchor's %zu, %zu pixels differ in "
                     "coverage, %zu in colour\n",
                     what.c_str(), cmp.grid, cmp.anchorGrid, cmp.coverageDiffers, cmp.colourDiffers);
        state.SkipWithError("the frame does not show the grid as the anchor's does");
        return;
    }
    rounds.report(state);
    oursSeconds = plenviatest::BenchRounds::Median(rounds.ours());
    state.counters["triangles"] = double(triangles);
    state.counters["frames_per_round"] = double(frames);
}

// The same triangles drawn with the program's unlit effect (the effect the
// scene node carries) but without the renderer: separates the effect's
// shader cost from the renderer's own work.
void BM_SolidEffectDirect(benchmark::State& state)
{
    Bench& b = TheBench(int(state.range(0)));
    if (!b.ok) {
        state.SkipWithError(b.error.empty() ? "no OpenGL 3.3 core context" : b.error.c_str());
        return;
    }
    ContextLock lock;
    AutoPtr<FillCullBack> raster(new FillCullBack(b.device.get()));
    AutoPtr<ZLessEqual> depth(new ZLessEqual);
    AutoPtr<ADrawContext> context(new ADrawContext(b.device.get()));
    b.camera->ApplyToDrawContext(*context);
    auto* node = dynamic_cast<Grafo::Graphics::GeometryNode*>((*b.world->Items())[0].get());
    auto frame = [&] {
        b.device->SetRenderTarget(b.target.get(), b.depth.get());
        b.device->Clear(CLEAR_TARGET | CLEAR_DEPTH | CLEAR_STENCIL, vec4<float>(0.04f, 0.04f, 0.2f, 1), 1.0f, 0);
        b.device->SetRasterizerState(raster.get());
        b.device->SetDepthStencilState(depth.get());
        RenderItem::DrawWith(*context, node->EffectInst(), b.mesh.get());
        Finish(b);
    };
    double perFrame = 0;
    Alternate(state, b, frame, perFrame, "unlit effect without the renderer", 0, true);
}

// A frame through the main renderer with the switches of the variant.
void RunMain(benchmark::State& state, const std::string& name, bool post, bool highlight, int samples, bool sky)
{
    const int triangles = int(state.range(0));
    Bench& b = TheBench(triangles);
    if (!b.ok) {
        state.SkipWithError(b.error.empty() ? "no OpenGL 3.3 core context" : b.error.c_str());
        return;
    }
    zyl::MainRenderer renderer(b.device, vec4<float>(0.04f, 0.04f, 0.2f, 1.0f));
    if (post)
        renderer.getBlendRenderer()->setColorFilter(zyl::VisOptions::Greyscale);
    if (highlight)
        renderer.activateHighlighting(b.manager);
    renderer.setMultiSampling(samples, 0);
    if (sky && !renderer.getSkyRenderer()->initialize(zyl::SkyType::Sphere,
                                                      std::wstring(b.skyImage.begin(), b.skyImage.end()))) {
        state.SkipWithError("the sky image did not load");
        return;
    }
    ContextLock lock;
    auto frame = [&] {
        renderer.render(b.target, b.depth, AutoPtr<IRenderCamera>(b.camera.get()), AutoPtr<GraphicScheme>(),
                        AutoPtr<Grafo::Objects::IWorld>(b.world.get()), false, false);
        Finish(b);
    };
    double perFrame = 0;
    // The plain frame has the goal; the optional passes add their own work.
    Alternate(state, b, frame, perFrame, "MainRenderer " + name, name == "plain" ? 1.2 : 0, !post && !sky);
    b.seconds[name] = perFrame;
    if (name != "plain" && b.seconds.count("plain"))
        state.counters["extra_ms_over_plain"] = (perFrame - b.seconds["plain"]) * 1000;
}

void BM_MainRendererPlain(benchmark::State& s)
{
    RunMain(s, "plain", false, false, 1, false);
}
void BM_MainRendererPostProcessing(benchmark::State& s)
{
    RunMain(s, "post", true, false, 1, false);
}
void BM_MainRendererHighlightMask(benchmark::State& s)
{
    RunMain(s, "highlight", false, true, 1, false);
}
void BM_MainRendererMSAA4(benchmark::State& s)
{
    RunMain(s, "msaa", false, false, 4, false);
}
void BM_MainRendererMSAA4PostProcessing(benchmark::State& s)
{
    RunMain(s, "msaa+post", true, false, 4, false);
}
void BM_MainRendererSkyDome(benchmark::State& s)
{
    RunMain(s, "sky", false, false, 1, true);
}

} // namespace

BENCHMARK(BM_SolidEffectDirect)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_MainRendererPlain)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_MainRendererPostProcessing)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_MainRendererHighlightMask)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_MainRendererMSAA4)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_MainRendererMSAA4PostProcessing)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_MainRendererSkyDome)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
