// A fly-over of the synthetic test tile source through a graphics context
// with the tile cache runtime: 600 frames along a fixed camera path, low
// over a 4096-unit tile set along its diagonal, drawn off-screen at 640 x
// 480 with the loader thread streaming. Counters: frames per second, tiles
// loaded (read by the loader) and uploaded (completed on the GPU) per
// second, and the share of the frame time spent in the level-of-detail
// update (its split, collapse and show walks with the existence and render
// data questions they ask) and in the runtime's whole frame step (level of
// detail, requests, upload slices, scene synchronisation); the rest is
// drawing.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "DDSFileUtil.h"
#include "File.h"
#include "GPUCache.h"
#include "GrafoGraphicsContext.h"
#include "ICamera.h"
#include "Image.h"
#include "TestTileSource.h"
#include "TileCacheRenderer.h"
#include "TileSetInfo.h"
#include "TimingTool.h"
#include "ViewPoint.h"
#include "wexception.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kRootSize = 4096.f;
constexpr int kFrames = 600;

// The test source, counting the tiles read from it.
class CountingSource : public zyl::TestTileSource {
public:
    using TestTileSource::TestTileSource;
    std::shared_ptr<zyl::TileData> loadTileData(const zyl::TileCoords& tile, bool quiet) const override
    {
        ++loads;
        return TestTileSource::loadTileData(tile, quiet);
    }
    mutable std::atomic<uint64_t> loads{0};
};

// Position t (0 to 1) of the path: low along the diagonal, looking ahead and
// down (the developer tool tileview flies the same path).
zyl::ViewPoint<float> PathAt(double t)
{
    const float x = float(300.0 + 1800.0 * t), y = float(400.0 + 1600.0 * t + 300.0 * std::sin(3.14159 * t));
    const float z = float(120.0 + 200.0 * t);
    return zyl::ViewPoint<float>(zyl::Vec<3, float>(x, y, z), zyl::Vec<3, float>(x + 500.f, y + 500.f, 0.f),
                                 zyl::Vec<3, float>(0, 0, 1));
}

void BM_TileFlyOver(benchmark::State& state)
{
    if (zyl::TimingTool::Frequency() <= 0)
        zyl::TimingTool::Initialize();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tileflybench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::wstring picture = (folder / "tile.dds").wstring();
    {
        auto image = std::make_shared<zyl::Image>(64, 64, zyl::IImage::RGBA, 1);
        for (uint64_t y = 0; y < 64; ++y) {
            unsigned char* row = image->lineData(y, 0);
            for (uint64_t x = 0; x < 64; ++x) {
                const bool edge = x < 3 || y < 3 || x > 60 || y > 60;
                row[4 * x] = edge ? 60 : 200;
                row[4 * x + 1] = edge ? 70 : 190;
                row[4 * x + 2] = edge ? 90 : 150;
                row[4 * x + 3] = 255;
            }
        }
        zyl::DDSFileUtil::SaveTexture(image, picture);
    }

    for (auto _ : state) {
        std::unique_ptr<zyl::GrafoGraphicsContext> context;
        try {
            context = std::make_unique<zyl::GrafoGraphicsContext>();
            context->Initialize(nullptr, zyl::File::ApplicationFolder().c_str(), 1.0, true);
        } catch (const zyl::wexception&) {
            state.SkipWithError("no graphics device");
            break;
        }
        context->Resize(640, 480);
        auto tileSet = std::make_shared<zyl::TileSetInfo>();
        tileSet->m_layerID = 1;
        tileSet->m_type = zyl::TileSetInfo::TileSetType(0x80);
        tileSet->m_tile0Size = kRootSize;
        tileSet->m_origin = zyl::Vec<3, double>(0, 0, 0);
        tileSet->m_region =
            zyl::BBox<3, double>(zyl::Vec<3, double>(0, 0, -100), zyl::Vec<3, double>(kRootSize, kRootSize, 1000));
        tileSet->m_cacheFolder = folder.wstring();
        tileSet->m_namePrefix = L"fly";
        auto source = std::make_shared<CountingSource>(Grafo::vec3<float>(0, 0, 0), kRootSize, picture);
        context->LoadTileCache(tileSet, L"", nullptr, source);
        const std::shared_ptr<zyl::TileCacheRenderer> runtime = context->tileCacheRuntime();

        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            context->Camera()->SetViewPoint(PathAt(double(frame) / double(kFrames - 1)));
            context->Render(false, true, nullptr);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["frames_per_s"] = double(kFrames) / seconds;
        state.counters["tiles_loaded_per_s"] = double(source->loads.load()) / seconds;
        state.counters["tiles_uploaded_per_s"] = double(runtime->gpuCache()->uploadsCompleted()) / seconds;
        state.counters["lod_share"] = runtime->lodSeconds() / seconds;
        state.counters["tile_step_share"] = runtime->frameStepSeconds() / seconds;
        state.counters["tiles_loaded"] = double(source->loads.load());
        state.counters["tiles_uploaded"] = double(runtime->gpuCache()->uploadsCompleted());
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_TileFlyOver)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
