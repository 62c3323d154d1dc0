// Picking 1,000 pixels over a 1,000,000-triangle mesh through the selection
// stage, against a plain loop over the same triangles (Moeller-Trumbore,
// nearest hit) for the same rays in the same run. Reports both times and
// their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ADevMatrix.h"
#include "ARenderCamera.h"
#include "ARenderList.h"
#include "AVirtualDevice.h"
#include "GeometryNode.h"
#include "IIntersectionList.h"
#include "PointRegion.h"
#include "SelectionContext.h"
#include "SelectionStage.h"
#include "SharedMatrix.h"
#include "SimpleMesh.h"
#include "Sys.h"

using namespace Grafo;
using namespace Grafo::Devices;
using Objects::ADevMatrix;
using Objects::AutoPtr;

namespace {

constexpr int kColumns = 1000, kRows = 500; // 2 triangles a cell: 1,000,000
constexpr int kPicks = 1000;
// Used both for the range of the random pixels and for the window size given to each region. The
// two must agree, or the pixel numbers would map to the wrong rays.
constexpr float kWindow = 256;

struct SelectionScene {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    AutoPtr<SimpleMesh> mesh;
    AutoPtr<Graphics::ARenderList> world;
    AutoPtr<ARenderCamera> camera;
    std::vector<std::pair<int, int>> pixels;
};

SelectionScene MakeScene()
{
    SelectionScene s;
    // A gently waved surface over [-50, 50] x [-25, 25].
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            // Column 0 gives -50, column 500 gives 0 and column 1000 gives 50. Both loops include
            // their upper bound, because 1,000 cells need 1,001 vertices in a row.
            const float x = -50.0f + 100.0f * float(c) / kColumns, y = -25.0f + 50.0f * float(r) / kRows;
            // The height is a product of a sine and a cosine and so stays within [-1, 1], which
            // the mesh's bounding box below relies on.
            s.positions.insert(s.positions.end(), {x, y, std::sin(x * 0.3f) * std::cos(y * 0.2f)});
        }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Corners of a cell: a and b on the lower row, d and e above them. Row 1, column 0
            // gives 1001, 1002, 2002 and 2003. Both triangles share the diagonal from a to e, so
            // the surface has no gap.
            const uint32_t a = uint32_t(r * (kColumns + 1) + c), b = a + 1, d = a + kColumns + 1, e = d + 1;
            s.indices.insert(s.indices.end(), {a, b, e, a, e, d});
        }
    AutoPtr<VertexFormat> format(new VertexFormat(VF_POSITION));
    AutoPtr<AVertexBuffer> vb = AVertexBuffer::Create(format, uint32_t(s.positions.size() / 3), s.positions.data());
    AutoPtr<AIndexBuffer> ib = AIndexBuffer::Create(uint32_t(s.indices.size()), false, s.indices.data());
    s.mesh = new SimpleMesh(PRIMITIVE_TRIANGLELIST, vb, ib,
                            Objects::SBox3(vec3<float>(-50, -25, -1), vec3<float>(50, 25, 1)));
    s.world = new Graphics::ARenderList;
    // No effect instance is passed, since the node is only picked here and not drawn.
    s.world->Add(AutoPtr<Graphics::GeometryNode>(new Graphics::GeometryNode(s.mesh.get(), nullptr)).get());
    ADevMatrix view;
    ADevMatrix::ComputeViewMatrix(vec3<float>(0, 0, 100), vec3<float>(0, 0, -1), vec3<float>(0, 1, 0), view);
    // 60 degrees in radians. At distance 100 the view reaches about 57.7 to each side, while the
    // surface reaches 50 by 25, so the picks include both hits and misses.
    const ADevMatrix projection = ADevMatrix::ComputeFOVProjection(60 * 0.017453292f, 1.0f, 1.0f, 1000.0f, false);
    s.camera = new ARenderCamera(new Objects::SharedMatrix(view), new Objects::SharedMatrix(projection));
    // The fixed seed makes each run pick the same pixels, so results can be compared between runs.
    std::mt19937 random(1000);
    std::uniform_int_distribution<int> pixel(0, int(kWindow) - 1);
    for (int i = 0; i < kPicks; ++i)
        s.pixels.emplace_back(pixel(random), pixel(random));
    return s;
}

// The nearest hit along the ray by walking every triangle.
float BruteForce(const SelectionScene& s, const vec3<float>& o, const vec3<float>& d)
{
    // The largest float doubles as the result for a ray that hits nothing, and the caller tests
    // for it.
    float best = std::numeric_limits<float>::max();
    const float* p = s.positions.data();
    // Writing the bound as i + 2 avoids a subtraction that would wrap round for an empty index
    // list.
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        const float* a = p + 3 * s.indices[i];
        const float* b = p + 3 * s.indices[i + 1];
        const float* c = p + 3 * s.indices[i + 2];
        const vec3<float> p0(a[0], a[1], a[2]);
        const vec3<float> e1 = vec3<float>(b[0], b[1], b[2]) - p0, e2 = vec3<float>(c[0], c[1], c[2]) - p0;
        const vec3<float> h = Cross(d, e2);
        const float det = Dot(e1, h);
        // A determinant near zero means the ray runs parallel to the triangle's plane, and
        // dividing by it would give useless values. Both signs pass, so triangles count from
        // either side.
        if (det > -1e-10f && det < 1e-10f)
            continue;
        const float inv = 1.0f / det;
        const vec3<float> sv = o - p0;
        const float u = Dot(sv, h) * inv;
        // u and v are the hit's weights for the second and third corner. A point lies inside when
        // neither is negative and their sum is at most 1; testing u first saves the second cross
        // product for most triangles.
        if (u < 0 || u > 1)
            continue;
        const vec3<float> q = Cross(sv, e1);
        const float v = Dot(d, q) * inv;
        if (v < 0 || u + v > 1)
            continue;
        const float t = Dot(e2, q) * inv;
        // Hits behind the origin have a negative t and are dropped. The caller passes a direction
        // of unit length, so t is a distance.
        if (t >= 0 && t < best)
            best = t;
    }
    return best;
}

void BM_PickThousandPixels(benchmark::State& state)
{
    AutoPtr<AVirtualDevice> device = Sys::CreateVirtualDevice(ACreationParameters());
    if (!device) {
        state.SkipWithError("no device");
        return;
    }
    SelectionScene s = MakeScene();
    AutoPtr<Graphics::SelectionStage> stage(new Graphics::SelectionStage);
    stage->Initialize(true);
    AutoPtr<SelectionContext> selection(new SelectionContext(3, 2, 2));
    // Back faces must count here, because BruteForce accepts triangles from both sides.
    selection->IsCullBackFace(false);
    selection->SelectionHint(1);
    AutoPtr<IIntersectionList> list(new IIntersectionList);
    stage->Arguments()->Find(L"World")->SetObject(s.world.get());
    stage->Arguments()->Find(L"Camera")->SetObject(s.camera.get());
    stage->Arguments()->Find(L"Selection Context")->SetObject(selection.get());
    stage->Arguments()->Find(L"Intersection List")->SetObject(list.get());
    const ADevMatrix viewProjection = ADevMatrix::Multiply(s.camera->ViewMatrix(), s.camera->ProjectionMatrix());
    mat4<float> inverse;
    // The camera does not move, so one inverse serves all the picks.
    ADevMatrix::Invert(viewProjection, inverse);

    double stageSeconds = 0, bruteSeconds = 0;
    int hits = 0, agree = 0;
    for (auto _ : state) {
        for (const auto& [x, y] : s.pixels) {
            AutoPtr<PointRegion> region(new PointRegion(float(x), float(y), 3));
            region->WindowSize(kWindow, kWindow);
            // Only the region changes from pick to pick; the other four arguments stay as set
            // above. This happens before t0, so building the region is not timed.
            stage->Arguments()->Find(L"Selection Region")->SetObject(region.get());
            auto t0 = std::chrono::steady_clock::now();
            stage->Run(0.0, nullptr);
            auto t1 = std::chrono::steady_clock::now();
            float nx = 0, ny = 0;
            region->DeviceCoordinates(nx, ny);
            // Takes the pixel's device coordinates back to world space at depth 0, and the next
            // line does so at depth 1. The ray starts at the first point and heads for the second.
            const vec3<float> o = ADevMatrix::TransformCoord(vec3<float>(nx, ny, 0), inverse);
            const vec3<float> d = Normalize(ADevMatrix::TransformCoord(vec3<float>(nx, ny, 1), inverse) - o);
            // The span from t1 to t2 also contains the making of the ray, which is tiny beside a
            // million triangle tests.
            const float t = BruteForce(s, o, d);
            auto t2 = std::chrono::steady_clock::now();
            stageSeconds += std::chrono::duration<double>(t1 - t0).count();
            bruteSeconds += std::chrono::duration<double>(t2 - t1).count();
            const bool stageHit = list->Count() > 0, bruteHit = t < std::numeric_limits<float>::max();
            hits += stageHit;
            // A pick agrees when both methods miss, or when both hit and the distances differ by
            // less than 0.001. A hit on one side only does not count, whatever the distance.
            agree += stageHit == bruteHit && (!stageHit || std::fabs(list->At(0).distance - t) < 1e-3f);
        }
    }
    // Time for one whole pass over the 1,000 pixels, not for a single pick.
    state.counters["stage_ms"] = stageSeconds * 1000.0 / double(state.iterations());
    state.counters["brute_ms"] = bruteSeconds * 1000.0 / double(state.iterations());
    state.counters["ratio"] = bruteSeconds > 0 ? stageSeconds / bruteSeconds : 0;
    state.counters["hits"] = double(hits) / double(state.iterations());
    state.counters["agree"] = double(agree) / double(state.iterations());
}

} // namespace

// A single iteration already tests 1,000 rays against 1,000,000 triangles in the plain loop, a
// billion tests, so repeating it would only lengthen the run.
BENCHMARK(BM_PickThousandPixels)->Iterations(1)->Unit(benchmark::kMillisecond);
