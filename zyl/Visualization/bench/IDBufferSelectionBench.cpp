// Picking a 512 x 512 region of a 100,000-object scene through
// IDBufferSelection: the first pick (drawing the ID buffer and reading it
// back) and the cached re-pick (same rectangle, camera and scene), each
// against a bare read of a 512 x 512 RGBA8 target (glReadPixels) measured in
// the same run. Counters: the bare read's time, the ratio to it, and for the
// first pick its split between drawing, reading back and finding the
// distinct pairs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "ATarget.h"
#include "AVirtualDevice.h"
#include "ACreationParameters.h"
#include "FileHandler.h"
#include "GrafoNodes.h"
#include "HighlightingAgent.h"
#include "IDBufferSelection.h"
#include "IndexBufferBuilder.h"
#include "ObjectInfoManager.h"
#include "SelectionShaders.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "Sys.h"
#include "TileIDDataBuilder.h"
#include "VertexBufferBuilder.h"
#include "VertexFormat.h"

using namespace Grafo::Devices;
using Grafo::vec3;
using Grafo::Objects::ADevMatrix;
using Grafo::Objects::AutoPtr;
using Grafo::Objects::SharedMatrix;

namespace {

constexpr int kView = 512;
constexpr int kColumns = 400, kRows = 250; // 100,000 objects

std::wstring ShaderFolder()
{
    // The build copies the effect files into "shaders" beside the programs.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = program.substr(0, program.rfind('/')) + "/shaders";
    return std::wstring(folder.begin(), folder.end());
}

struct Scene {
    AutoPtr<AVirtualDevice> device;
    std::shared_ptr<zyl::SelectionShaders> shaders;
    std::shared_ptr<zyl::ObjectInfoManager> manager;
    AutoPtr<Grafo::Graphics::ARenderList> world;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> view;
    std::unique_ptr<zyl::IDBufferSelection> picker;
    double bareReadSeconds = 0;
    bool ok = false;
};

// One tile of kColumns x kRows quads in the plane z = 0, each its own
// feature, seen from above by an orthographic camera that fits the grid.
Scene& TheScene()
{
    static Scene* scene = [] {
        auto* s = new Scene;
        s->device = Sys::CreateVirtualDevice(ACreationParameters());
        if (!s->device)
            return s;
        Sys::FileHandler().AddShaderPath(ShaderFolder());
        s->shaders = std::make_shared<zyl::SelectionShaders>(*s->device);
        s->manager = std::make_shared<zyl::ObjectInfoManager>(s->device.get(), s->shaders);

        zyl::TileIDDataBuilder builder;
        builder.beginObject(1);
        std::vector<float> positions;
        std::vector<uint32_t> indices;
        zyl::DynamicBuffer<unsigned int> ids;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                builder.beginObject(uint64_t(r * kColumns + c + 1));
                const uint32_t id = builder.currentLocalID();
                builder.endObject();
                const float x0 = float(c), x1 = float(c) + 0.9f, y0 = float(r), y1 = float(r) + 0.9f;
                const float q[] = {x1, y1, 0, x0, y1, 0, x0, y0, 0, x1, y0, 0};
                const uint32_t b = uint32_t(positions.size() / 3);
                positions.insert(positions.end(), q, q + 12);
                indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
                for (int k = 0; k < 4; ++k)
                    ids.push_back(id);
            }
        builder.endObject();
        const auto table = builder.tileIDData();
        AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
        zyl::ObjectInfoManager::AddVertexIDField(*format);
        const uint32_t count = uint32_t(positions.size() / 3);
        VertexBufferBuilder vb(count, format);
        vb.SetPositions(0, count, positions.data());
        AutoPtr<AVertexBuffer> vertices = vb.ToVertexBuffer();
        zyl::ObjectInfoManager::SetIDColors(*vertices, ids, table->highlightingTableSize(), false);
        IndexBufferBuilder ib(uint32_t(indices.size()));
        ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
        AutoPtr<SimpleMesh> mesh(new SimpleMesh(PRIMITIVE_TRIANGLELIST, vertices, ib.ToIndexBuffer(nullptr, false),
                                                Grafo::Objects::SBox3(vec3<float>(0, 0, 0),
                                                                      vec3<float>(kColumns, kRows, 0))));
        const zyl::TileID tile(zyl::TileCoords(0, 0, 0), 1);
        AutoPtr<zyl::TileGeometryNode> node(new zyl::TileGeometryNode(tile, 0));
        node->RenderGeometry(mesh.get());
        s->world = new Grafo::Graphics::ARenderList;
        s->world->Add(node.get());
        s->manager->registerTile(tile, table);

        ADevMatrix view;
        const vec3<float> centre(kColumns / 2.f, kRows / 2.f, 0);
        ADevMatrix::ComputeViewMatrix(centre + vec3<float>(0, 0, 100), vec3<float>(0, 0, -1), vec3<float>(0, 1, 0),
                                      view);
        const ADevMatrix projection = ADevMatrix::ComputeOrthoProjection(float(kColumns), float(kRows), 1, 1000, true);
        s->camera = new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection));
        s->view = s->device->CreateOffscreenTarget(kView, kView, FORMAT_RGBA8);
        s->picker.reset(new zyl::IDBufferSelection(s->device.get(), *s->shaders, true));
        s->picker->registerGroupIDAgent(
            AutoPtr<zyl::HighlightingAgent>(new zyl::HighlightingAgent(s->manager, zyl::HighlightingAgent::IDBuffer))
                .get());

        // The anchor: a bare read of a 512 x 512 RGBA8 target.
        std::vector<uint8_t> pixels;
        uint32_t pitch = 0;
        s->view->ReadBack(pixels, pitch);
        const int reps = 50;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i)
            s->view->ReadBack(pixels, pitch);
        s->bareReadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
        s->ok = true;
        return s;
    }();
    return *scene;
}

void Pick(Scene& s, std::set<zyl::IDBufferSelection::IDColor>& out)
{
    out.clear();
    s.picker->getIDBufferRegion(zyl::Vec<2, int>(0, 0), zyl::Vec<2, int>(kView - 1, kView - 1), s.camera.get(),
                                s.view.get(), nullptr, s.world.get(), out);
}

void BM_BareReadPixels512(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    std::vector<uint8_t> pixels;
    uint32_t pitch = 0;
    for (auto _ : state) {
        s.view->ReadBack(pixels, pitch);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_FirstPick512(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    std::set<zyl::IDBufferSelection::IDColor> result;
    double render = 0, read = 0, pairs = 0, total = 0;
    for (auto _ : state) {
        s.picker->invalidateIDBuffer();
        const auto t0 = std::chrono::steady_clock::now();
        Pick(s, result);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        render += s.picker->lastRenderSeconds();
        read += s.picker->lastReadBackSeconds();
        pairs += s.picker->lastPairSeconds();
    }
    const double n = double(state.iterations());
    state.counters["objects_seen"] = double(result.size());
    state.counters["render_ms"] = render / n * 1e3;
    state.counters["readback_ms"] = read / n * 1e3;
    state.counters["pairs_ms"] = pairs / n * 1e3;
    state.counters["bare_read_ms"] = s.bareReadSeconds * 1e3;
    state.counters["ratio_vs_bare_read"] = total / n / s.bareReadSeconds;
}

void BM_CachedRePick512(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ok) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    std::set<zyl::IDBufferSelection::IDColor> result;
    Pick(s, result); // renders once
    const uint64_t rendered = s.picker->renderCount();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Pick(s, result);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (s.picker->renderCount() != rendered)
        state.SkipWithError("the cached re-pick rendered again");
    state.counters["objects_seen"] = double(result.size());
    state.counters["bare_read_ms"] = s.bareReadSeconds * 1e3;
    state.counters["ratio_vs_bare_read"] = total / double(state.iterations()) / s.bareReadSeconds;
}

} // namespace

BENCHMARK(BM_BareReadPixels512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPick512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedRePick512)->Unit(benchmark::kMillisecond);
