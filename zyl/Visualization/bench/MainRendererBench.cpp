// One frame of 1,000,000 triangles through MainRenderer (sky, scene pass
// with the program's unlit effect, no multisampling, no post-processing)
// against the same triangles drawn by a minimal program of the graphics
// layer (one GLSL program, one draw call) in the same run. Each frame ends
// with a read-back of the 512 x 512 target, on both sides, so that the
// driver has finished. Counters: the anchor's time per frame, the ratio to
// it, and for the optional passes (post-processing, highlight mask, 4x
// multisampling, both, a sky dome) their extra time over the plain frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ACreationParameters.h"
#include "ADrawContext.h"
#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "BlendRenderer.h"
#include "ContextLock.h"
#include "DepthStencilStates.h"
#include "EffectInstance.h"
#include "FileHandler.h"
#include "GLProgram.h"
#include "GeometryNode.h"
#include "IHighlighting.h"
#include "IndexBufferBuilder.h"
#include "MainRenderer.h"
#include "ObjectInfoManager.h"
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

constexpr int kView = 512;
constexpr int kColumns = 500, kRows = 1000; // 2 triangles a cell: 1,000,000

std::wstring ShaderFolder()
{
    // The build copies the effect files into "shaders" beside the programs.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = program.substr(0, program.rfind('/')) + "/shaders";
    return std::wstring(folder.begin(), folder.end());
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
    bool ok = false;
};

// A grid of cells over the view in the plane z = 0, seen from above.
Bench& TheBench()
{
    static Bench* b = [] {
        auto* s = new Bench;
        s->device = Sys::CreateVirtualDevice(ACreationParameters());
        if (!s->device)
            return s;
        Sys::FileHandler().AddShaderPath(ShaderFolder());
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
                indices.insert(indices.end(), {i, i + kColumns + 1, i + 1, i + 1, i + kColumns + 1, i + kColumns + 2});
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
        s->target = s->device->CreateOffscreenTarget(kView, kView, FORMAT_RGBA8);
        s->depth = s->device->CreateDepthStencilTarget(kView, kView);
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
        s->ok = bool(s->target && s->depth);
        return s;
    }();
    return *b;
}

void Finish(Bench& b)
{
    std::vector<uint8_t> pixels;
    uint32_t pitch = 0;
    b.target->ReadBack(pixels, pitch);
    benchmark::DoNotOptimize(pixels.data());
}

// The anchor: the same triangles, one program, one draw.
void BM_MinimalProgram(benchmark::State& state)
{
    Bench& b = TheBench();
    if (!b.ok) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    std::string error;
    AutoPtr<GLProgram> program = GLProgram::Create(R"(
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
uniform mat4 uWVP;
void main() { gl_Position = grafoClip(uWVP * vec4(aPosition, 1.0)); }
)", R"(
uniform vec4 uColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = uColor; }
)", error);
    if (!program) {
        state.SkipWithError(error.c_str());
        return;
    }
    const ADevMatrix wvp = ADevMatrix::Multiply(b.camera->ViewMatrix(), b.camera->ProjectionMatrix());
    ContextLock lock;
    AutoPtr<FillCullBack> raster(new FillCullBack(b.device.get()));
    AutoPtr<ZLessEqual> depth(new ZLessEqual);
    auto frame = [&] {
        b.device->SetRenderTarget(b.target.get(), b.depth.get());
        b.device->Clear(CLEAR_TARGET | CLEAR_DEPTH | CLEAR_STENCIL, vec4<float>(0.04f, 0.04f, 0.2f, 1), 1.0f, 0);
        b.device->SetRasterizerState(raster.get());
        b.device->SetDepthStencilState(depth.get());
        program->Use();
        program->SetMatrix("uWVP", wvp);
        program->SetVec4("uColor", vec4<float>(0.8f, 0.3f, 0.1f, 1));
        b.mesh->Draw(nullptr);
        Finish(b);
    };
    frame(); // uploads the buffers
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    b.seconds["anchor"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(std::max<int64_t>(1, frames));
    state.counters["anchor_ms"] = b.seconds["anchor"] * 1000;
    state.counters["triangles"] = double(b.mesh->PrimitiveCount());
}

// The same triangles drawn with the program's unlit effect (the effect the
// scene node carries) but without the renderer: separates the effect's
// shader cost from the renderer's own work.
void BM_SolidEffectDirect(benchmark::State& state)
{
    Bench& b = TheBench();
    if (!b.ok) {
        state.SkipWithError("no OpenGL 3.3 core context");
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
    frame();
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            double(std::max<int64_t>(1, frames));
    state.counters["frame_ms"] = perFrame * 1000;
    if (b.seconds.count("anchor"))
        state.counters["ratio_to_anchor"] = perFrame / b.seconds["anchor"];
}

// A frame through the main renderer with the switches of the variant.
void RunMain(benchmark::State& state, const std::string& name, bool post, bool highlight, int samples, bool sky)
{
    Bench& b = TheBench();
    if (!b.ok) {
        state.SkipWithError("no OpenGL 3.3 core context");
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
    frame(); // compiles variants, makes the kept targets
    const auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double perFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(std::max<int64_t>(1, frames));
    b.seconds[name] = perFrame;
    state.counters["frame_ms"] = perFrame * 1000;
    if (b.seconds.count("anchor"))
        state.counters["ratio_to_anchor"] = perFrame / b.seconds["anchor"];
    if (name != "plain" && b.seconds.count("plain"))
        state.counters["extra_ms_over_plain"] = (perFrame - b.seconds["plain"]) * 1000;
}

void BM_MainRendererPlain(benchmark::State& s) { RunMain(s, "plain", false, false, 1, false); }
void BM_MainRendererPostProcessing(benchmark::State& s) { RunMain(s, "post", true, false, 1, false); }
void BM_MainRendererHighlightMask(benchmark::State& s) { RunMain(s, "highlight", false, true, 1, false); }
void BM_MainRendererMSAA4(benchmark::State& s) { RunMain(s, "msaa", false, false, 4, false); }
void BM_MainRendererMSAA4PostProcessing(benchmark::State& s) { RunMain(s, "msaa+post", true, false, 4, false); }
void BM_MainRendererSkyDome(benchmark::State& s) { RunMain(s, "sky", false, false, 1, true); }

} // namespace

BENCHMARK(BM_MinimalProgram)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SolidEffectDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainRendererPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainRendererPostProcessing)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MainRendererHighlightMask)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MainRendererMSAA4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MainRendererMSAA4PostProcessing)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MainRendererSkyDome)->Unit(benchmark::kMillisecond)->MinTime(1.0);
