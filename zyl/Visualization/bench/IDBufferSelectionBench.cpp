// Picking a 512 x 512 region of a scene of 10,000, 100,000 and 1,000,000
// objects (one tile of small quads, each its own feature, seen from above)
// through IDBufferSelection, against the least a program has to do for the
// same answer (PlainGLIDPick: a plain OpenGL program on a context of its
// own that draws the same triangles with the same ID codes into two
// targets, reads them back and sorts and de-duplicates the pairs). The two
// sides run in alternated rounds (PLENVIA_BENCH_ROUNDS, default 7). The
// first pick (ID buffer drawn and read back) has the goal of at most 1.5
// times the anchor; the cached re-pick (same rectangle, camera and scene)
// at most 2 times a sort and de-duplication of the pixels the anchor
// holds. Both sides must find the same set of (group, local) pairs, the
// anchor's empty background pair aside, and that set must be the objects
// whose quads hold a pixel centre (worked out here exactly); otherwise the
// benchmark fails. Reported: min and median of both, the ratio, the
// objects found and, for the first pick, its split between drawing,
// reading back and finding the distinct pairs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchShaders.h"
#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "ATarget.h"
#include "BenchRounds.h"
#include "AVirtualDevice.h"
#include "ACreationParameters.h"
#include "FileHandler.h"
#include "GrafoNodes.h"
#include "HighlightingAgent.h"
#include "IDBufferSelection.h"
#include "IndexBufferBuilder.h"
#include "ObjectInfoManager.h"
#include "PlainGLIDPick.h"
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
constexpr double kFirstPickGoal = 1.5, kRePickGoal = 2.0;

struct Scene {
    AutoPtr<AVirtualDevice> device;
    std::shared_ptr<zyl::SelectionShaders> shaders;
    std::shared_ptr<zyl::ObjectInfoManager> manager;
    AutoPtr<Grafo::Graphics::ARenderList> world;
    AutoPtr<ARenderCamera> camera;
    AutoPtr<ATarget> view;
    std::unique_ptr<zyl::IDBufferSelection> picker;
    PlainGLIDPick anchor;
    std::string error;
    bool ok = false;
};

// Columns and rows of the quads of a scene of about `objects` objects.
void GridOf(int objects, int& columns, int& rows)
{
    switch (objects) {
    case 10000: columns = 125, rows = 80; return;
    case 100000: columns = 400, rows = 250; return;
    default: columns = 1250, rows = 800; return;
    }
}

// One tile of columns x rows quads in the plane z = 0, each its own
// feature, seen from above by an orthographic camera that fits the grid;
// the anchor gets the same triangles and codes.
Scene& TheScene(int objects)
{
    static std::map<int, Scene*> scenes;
    Scene*& scene = scenes[objects];
    if (scene)
        return *scene;
    int columns = 0, rows = 0;
    GridOf(objects, columns, rows);
    scene = [columns, rows] {
        auto* s = new Scene;
        s->device = Sys::CreateVirtualDevice(ACreationParameters());
        if (!s->device)
            return s;
        Sys::FileHandler().AddShaderPath(vizbench::ShaderFolder());
        s->shaders = std::make_shared<zyl::SelectionShaders>(*s->device);
        s->manager = std::make_shared<zyl::ObjectInfoManager>(s->device.get(), s->shaders);

        zyl::TileIDDataBuilder builder;
        builder.beginObject(1);
        std::vector<float> positions;
        std::vector<uint32_t> indices;
        zyl::DynamicBuffer<unsigned int> ids;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                builder.beginObject(uint64_t(r * columns + c + 1));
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
        std::vector<uint32_t> codes(ids.size());
        for (size_t i = 0; i < codes.size(); ++i)
            codes[i] = zyl::ObjectInfoManager::LocalID2ColorCode(ids[i], table->highlightingTableSize());
        AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
        zyl::ObjectInfoManager::AddVertexIDField(*format);
        const uint32_t count = uint32_t(positions.size() / 3);
        VertexBufferBuilder vb(count, format);
        vb.SetPositions(0, count, positions.data());
        AutoPtr<AVertexBuffer> vertices = vb.ToVertexBuffer();
        zyl::ObjectInfoManager::SetIDColors(*vertices, ids, table->highlightingTableSize(), false);
        IndexBufferBuilder ib(uint32_t(indices.size()));
        ib.SetIndices(0, 0, uint32_t(indices.size()), indices.data());
        AutoPtr<SimpleMesh> mesh(
            new SimpleMesh(PRIMITIVE_TRIANGLELIST, vertices, ib.ToIndexBuffer(nullptr, false),
                           Grafo::Objects::SBox3(vec3<float>(0, 0, 0), vec3<float>(columns, rows, 0))));
        const zyl::TileID tile(zyl::TileCoords(0, 0, 0), 1);
        AutoPtr<zyl::TileGeometryNode> node(new zyl::TileGeometryNode(tile, 0));
        node->RenderGeometry(mesh.get());
        s->world = new Grafo::Graphics::ARenderList;
        s->world->Add(node.get());
        s->manager->registerTile(tile, table);

        ADevMatrix view;
        const vec3<float> centre(columns / 2.f, rows / 2.f, 0);
        ADevMatrix::ComputeViewMatrix(centre + vec3<float>(0, 0, 100), vec3<float>(0, 0, -1), vec3<float>(0, 1, 0),
                                      view);
        const ADevMatrix projection = ADevMatrix::ComputeOrthoProjection(float(columns), float(rows), 1, 1000, true);
        s->camera = new ARenderCamera(new SharedMatrix(view), new SharedMatrix(projection));
        s->view = s->device->CreateOffscreenTarget(kView, kView, FORMAT_RGBA8);
        s->picker.reset(new zyl::IDBufferSelection(s->device.get(), *s->shaders, true));
        s->picker->registerGroupIDAgent(
            AutoPtr<zyl::HighlightingAgent>(new zyl::HighlightingAgent(s->manager, zyl::HighlightingAgent::IDBuffer))
                .get());

        // The anchor maps the grid onto clip space as the camera does: the
        // left-handed view from above shows +x to the left. (Mapped the
        // other way round, the pixel centres that lie within the
        // rasterizer's snapping of an edge fall on its other side, and the
        // two sets differ by a few columns.)
        if (!s->anchor.start(kView, kView, s->error))
            return s;
        const float scale[2] = {-2.f / float(columns), 2.f / float(rows)}, offset[2] = {1.f, -1.f};
        s->anchor.setScene(positions, codes, indices, 1, scale, offset);
        s->ok = true;
        return s;
    }();
    return *scene;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Pick(Scene& s, std::set<zyl::IDBufferSelection::IDColor>& out)
{
    out.clear();
    s.picker->getIDBufferRegion(zyl::Vec<2, int>(0, 0), zyl::Vec<2, int>(kView - 1, kView - 1), s.camera.get(),
                                s.view.get(), nullptr, s.world.get(), out);
}

// Cells of a grid of n cells over kView pixels whose quad ([c, c + 0.9))
// holds the centre of a pixel, by exact arithmetic (the centres
// (i + 0.5) n / kView are exact in binary). A rasterizer snaps vertices to
// a fraction of a pixel (llvmpipe: 1/256), and some centres of the 1M grid
// lie closer than that to an edge, so a drawing may differ from this by a
// few columns; it is a check of scale, not of each pixel.
int CellsHit(int n)
{
    int hit = 0, last = -1;
    for (int i = 0; i < kView; ++i) {
        const double x = (i + 0.5) * n / kView;
        const int c = int(x);
        if (x - c < 0.9 && c != last) {
            ++hit;
            last = c;
        }
    }
    return hit;
}

// Both answers against each other: the same local codes, each side with
// one group code (one tile; the anchor's is its own constant), the
// anchor's empty background (0, 0) aside; and their number near the one
// worked out from the grid.
bool SameObjects(benchmark::State& state, int objects, const std::set<zyl::IDBufferSelection::IDColor>& ours,
                 const std::vector<uint64_t>& anchor)
{
    std::vector<uint32_t> mine, theirs;
    std::set<uint32_t> myGroups, theirGroups;
    for (const auto& c : ours)
        if (c.groupIDColor || c.localIDColor) {
            mine.push_back(c.localIDColor);
            myGroups.insert(c.groupIDColor);
        }
    for (const uint64_t key : anchor)
        if (key) {
            theirs.push_back(uint32_t(key));
            theirGroups.insert(uint32_t(key >> 32));
        }
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    int columns = 0, rows = 0;
    GridOf(objects, columns, rows);
    const double expected = double(CellsHit(columns)) * double(CellsHit(rows));
    state.counters["objects_seen"] = double(mine.size());
    state.counters["anchor_objects_seen"] = double(theirs.size());
    state.counters["objects_worked_out"] = expected;
    if (mine != theirs || myGroups.size() != 1 || theirGroups.size() != 1 ||
        std::fabs(double(mine.size()) - expected) > 0.01 * expected) {
        std::fprintf(stderr, "IDBufferSelectionBench: %d objects: ours found %zu, the anchor %zu, worked out %.0f\n",
                     objects, mine.size(), theirs.size(), expected);
        state.SkipWithError("the two sides found different objects");
        return false;
    }
    return true;
}

void BM_FirstPick512(benchmark::State& state)
{
    const int objects = int(state.range(0));
    Scene& s = TheScene(objects);
    if (!s.ok) {
        state.SkipWithError(s.error.empty() ? "no OpenGL 3.3 core context" : s.error.c_str());
        return;
    }
    std::set<zyl::IDBufferSelection::IDColor> result;
    std::vector<uint64_t> theirs;
    plenviatest::BenchRounds rounds("first pick, " + std::to_string(objects) + " objects", "plain GL pick",
                                    plenviatest::BenchRounds::Goal::AtMost, kFirstPickGoal);
    for (auto _ : state) {
        rounds.round(
            [&] {
                s.picker->invalidateIDBuffer();
                const auto t0 = std::chrono::steady_clock::now();
                Pick(s, result);
                const double seconds = Seconds(t0);
                rounds.note("render", s.picker->lastRenderSeconds());
                rounds.note("readback", s.picker->lastReadBackSeconds());
                rounds.note("pairs", s.picker->lastPairSeconds());
                return seconds;
            },
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                s.anchor.pick(theirs);
                return Seconds(t0);
            });
    }
    if (SameObjects(state, objects, result, theirs))
        rounds.report(state);
}

void BM_CachedRePick512(benchmark::State& state)
{
    const int objects = int(state.range(0));
    Scene& s = TheScene(objects);
    if (!s.ok) {
        state.SkipWithError(s.error.empty() ? "no OpenGL 3.3 core context" : s.error.c_str());
        return;
    }
    std::set<zyl::IDBufferSelection::IDColor> result;
    std::vector<uint64_t> theirs;
    Pick(s, result); // renders once
    s.anchor.pick(theirs);
    const uint64_t rendered = s.picker->renderCount();
    plenviatest::BenchRounds rounds("cached re-pick, " + std::to_string(objects) + " objects",
                                    "sort and de-duplication of the anchor's pixels",
                                    plenviatest::BenchRounds::Goal::AtMost, kRePickGoal);
    for (auto _ : state) {
        rounds.round(
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                Pick(s, result);
                return Seconds(t0);
            },
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                s.anchor.dedupKept(theirs);
                benchmark::DoNotOptimize(theirs.data());
                return Seconds(t0);
            });
    }
    if (s.picker->renderCount() != rendered) {
        state.SkipWithError("the cached re-pick rendered again");
        return;
    }
    if (SameObjects(state, objects, result, theirs))
        rounds.report(state);
}

} // namespace

BENCHMARK(BM_FirstPick512)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
BENCHMARK(BM_CachedRePick512)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(plenviatest::BenchRounds::Count(7));
