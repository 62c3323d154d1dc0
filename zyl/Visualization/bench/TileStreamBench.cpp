// Streaming tiles from disk through the main-memory cache's loader thread,
// against a plain loop on one thread that reads and parses the same files
// and does the same per-tile work (spatial indexes, workload) in the same
// run. The tiles: PLENVIA_BENCH_STREAM_TILES files (default 10,000) of 200
// triangles each, written by the on-disk tile source into a temporary cache
// folder. The loader gets all of them as one frame's request list; its time
// runs from the start of the loader (the state waiting in the pipe) to the
// last tile in the cache. Counters: tiles/s of both and their ratio (loader
// / plain loop), and the processor seconds of each side (all threads,
// freeing the tiles included). The two sides alternate which runs first, and
// the files are read once before, so that the page cache favours neither.
//
// On one thread the cache's load and add of every tile cost what the plain
// loop costs. Much of what the loader side loses is where its memory comes
// from: glibc gives the loader thread a malloc arena of its own, which grows
// heap by heap (and is trimmed again when the tiles are freed); with
// GLIBC_TUNABLES=glibc.malloc.arena_max=1 both sides allocate from one
// arena.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <time.h>

#include "EffectDefinition.h"
#include "MainCache.h"
#include "SFFTileSource.h"
#include "StringUtils.h"
#include "ThreadManagement/ThreadMessenger.h"
#include "TileData.h"
#include "TileDataBuilder.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "TileWorkloadTracker.h"
#include "TriangleMesh.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t Layer = 1;

struct StreamTiles {
    std::filesystem::path folder;
    std::shared_ptr<zyl::TileSetInfo> info = std::make_shared<zyl::TileSetInfo>();
    std::shared_ptr<zyl::SFFTileSource> source;
    std::shared_ptr<zyl::TileSourceManager> sources = std::make_shared<zyl::TileSourceManager>();
    std::vector<zyl::TileID> tiles;

    StreamTiles()
    {
        const char* count = std::getenv("PLENVIA_BENCH_STREAM_TILES");
        const int n = count ? std::atoi(count) : 10000;
        folder = std::filesystem::temp_directory_path() / ("plenvia-streambench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "cache");
        info->m_layerID = Layer;
        info->m_cacheFolder = zyl::StringUtils::Utf8String2WString((folder / "cache").string());
        info->m_namePrefix = L"stream";
        info->m_tile0Size = 1024.0;
        const std::wstring root = zyl::StringUtils::Utf8String2WString(folder.string());
        source = std::make_shared<zyl::SFFTileSource>(
            info, root, root, std::vector<zyl::TileCoords>{zyl::TileCoords(0, 0, 0)}, nullptr, false);
        sources->registerTileSource(source, info);
        const std::shared_ptr<zyl::TileData> tile = MakeTile();
        for (int i = 0; i < n; ++i) {
            const zyl::TileCoords key(7, i / 128, i % 128);
            source->saveTileData(key, tile);
            tiles.push_back(zyl::TileID(key, Layer));
        }
    }
    ~StreamTiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A 10 x 10 grid of quads (200 triangles) in one object.
    static std::shared_ptr<zyl::TileData> MakeTile()
    {
        zyl::TileDataBuilder builder(zyl::TileDataBuilder::Tile, zyl::Vec<3, double>(0, 0, 0));
        zyl::EffectDefinition material;
        material.diffuseColor = zyl::Color4B(120, 140, 160, 255);
        zyl::TriangleMesh grid;
        for (int r = 0; r <= 10; ++r)
            for (int c = 0; c <= 10; ++c) {
                grid.positions.push_back(zyl::Vec<3, double>(c, r, 0.1 * ((c * 3 + r * 5) % 7)));
                grid.normals.push_back(zyl::Vec<3, float>(0.f, 0.f, 1.f));
            }
        for (unsigned r = 0; r < 10; ++r)
            for (unsigned c = 0; c < 10; ++c) {
                const unsigned a = r * 11 + c, b = a + 1, d = a + 11, e = a + 12;
                for (unsigned i : {a, b, e, a, e, d})
                    grid.indices.push_back(i);
            }
        builder.beginObject(5);
        builder.beginObject(77);
        builder.addMesh(grid, material);
        builder.endObject();
        builder.endObject();
        return builder.finishTileCreation();
    }
};

StreamTiles& StreamFixture()
{
    static StreamTiles tiles;
    return tiles;
}

// Seconds of processor time of the whole process (all threads).
double ProcessorSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

struct Timing {
    double wall = 0;
    // Includes freeing the tiles afterwards.
    double processor = 0;
    size_t loaded = 0;
};

// What the loader does with a tile, on this thread: read and parse the file,
// build the spatial indexes, measure the workload, and keep the tile in a
// map as the cache does (the tiles are freed after the timing, as the
// cache's are).
Timing PlainLoop(const StreamTiles& tiles)
{
    Timing timing;
    const double processor = ProcessorSeconds();
    {
        std::map<zyl::TileID, std::shared_ptr<const zyl::TileData>> kept;
        const auto t0 = Clock::now();
        for (const zyl::TileID& tile : tiles.tiles) {
            std::shared_ptr<zyl::TileData> data = tiles.source->loadTileData(tile.coords, true);
            if (!data)
                continue;
            for (zyl::ModelData& mesh : data->meshes)
                mesh.createSpatialIndex();
            data->workload = zyl::TileWorkloadTracker::ComputeWorkload(*data);
            kept[tile] = data;
        }
        timing.wall = std::chrono::duration<double>(Clock::now() - t0).count();
        timing.loaded = kept.size();
    }
    timing.processor = ProcessorSeconds() - processor;
    return timing;
}

// One frame's request list through the pipe to a fresh cache's loader.
Timing ThroughLoader(const StreamTiles& tiles)
{
    Timing timing;
    const double processor = ProcessorSeconds();
    {
        auto messenger = std::make_shared<zyl::ThreadMessenger>();
        zyl::MainCache cache(int64_t(1) << 40, tiles.sources, messenger, nullptr);
        zyl::MainCache::StateInfo state;
        state.frame = 1;
        state.requestedTiles = std::make_shared<std::vector<zyl::TileID>>(tiles.tiles);
        state.activeTiles = std::make_shared<std::vector<zyl::TileID>>();
        // The state waits in the pipe while the loader is held, so that the
        // timing starts with the loader's first pass instead of inside its
        // idle pause.
        cache.stopThread();
        cache.lock();
        cache.getLatestStatePipe()->setState(state);
        messenger->syncRenderThread();
        cache.unlock();
        const auto t0 = Clock::now();
        cache.startThread();
        while (cache.tileCount() < tiles.tiles.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        timing.wall = std::chrono::duration<double>(Clock::now() - t0).count();
        timing.loaded = cache.tileCount();
    }
    timing.processor = ProcessorSeconds() - processor;
    return timing;
}

void BM_LoaderThreadVsPlainLoop(benchmark::State& state)
{
    StreamTiles& tiles = StreamFixture();
    PlainLoop(tiles);
    Timing plain, loader;
    bool loaderFirst = false;
    for (auto _ : state) {
        Timing p, l;
        if (loaderFirst) {
            l = ThroughLoader(tiles);
            p = PlainLoop(tiles);
        } else {
            p = PlainLoop(tiles);
            l = ThroughLoader(tiles);
        }
        loaderFirst = !loaderFirst;
        for (auto [sum, one] : {std::make_pair(&plain, &p), std::make_pair(&loader, &l)}) {
            sum->wall += one->wall;
            sum->processor += one->processor;
            sum->loaded += one->loaded;
        }
        state.SetIterationTime(l.wall);
    }
    if (plain.loaded != loader.loaded) {
        state.SkipWithError("the two sides loaded different tile counts");
        return;
    }
    state.counters["tiles"] = double(tiles.tiles.size());
    state.counters["plain_tiles_per_s"] = double(plain.loaded) / plain.wall;
    state.counters["loader_tiles_per_s"] = double(loader.loaded) / loader.wall;
    state.counters["ratio_loader_to_plain"] = plain.wall / loader.wall;
    state.counters["processor_s_plain"] = plain.processor / double(state.iterations());
    state.counters["processor_s_loader"] = loader.processor / double(state.iterations());
}

} // namespace

BENCHMARK(BM_LoaderThreadVsPlainLoop)->Iterations(4)->UseManualTime()->Unit(benchmark::kSecond);
