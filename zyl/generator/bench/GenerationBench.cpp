// Generation of a 4096-leaf city by the tile cache updater on 1, 2, 4 and 8
// workers, with the one-box test engine: what the update thread and the
// tile writer cost, and how the work spreads over the workers.
//
// The city is one terrain texture of 1 unit cells over 131072 by 131072
// units: the ground tile set splits while a tile is more than 2048 cells
// across, so down to level 6 (64 by 64 leaves), and composes 1365 parents.
// Variants: "box" writes only the box; "work" adds 2 ms of computation per
// tile, standing in for real generation.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "CityTestSupport.h"
#include "TerrainTexture.h"
#include "TileCacheUpdater.h"
#include "TileCacheFileUtil.h"

using namespace zyl;

namespace {

constexpr double CitySide = 131072.0;

class WorkingEngine : public citytest::OneBoxEngine {
public:
    std::chrono::microseconds work{0};
    void generate(SmartCity::IModelProcessor& processor, const SmartCity::SmartCityGenerator::Settings& settings,
                  const BBox<2, double>& region, const wchar_t* date, const std::vector<short>& classIDs) override
    {
        const auto until = std::chrono::steady_clock::now() + work;
        volatile double sink = 0;
        while (std::chrono::steady_clock::now() < until)
            for (int i = 0; i < 1000; ++i)
                sink = sink + double(i) * 0.5;
        OneBoxEngine::generate(processor, settings, region, date, classIDs);
    }
};

void GenerateCity(benchmark::State& state, std::chrono::microseconds work)
{
    const int workers = int(state.range(0));
    citytest::CityModel model(L"XY-M", "generator-bench");
    model.setExtent(BBox<2, double>(Vec<2, double>(0, 0), Vec<2, double>(CitySide, CitySide)));
    {
        CityObject texture(model.db(), L"TerrainTextures");
        texture.clear();
        texture.setGeometryText(citytest::SquareText(0, 0, CitySide).c_str());
        texture.setValue(TerrainTexture::_CSCode(), L"XY-M");
        texture.setValue(TerrainTexture::_CellOrientation(), 1.0);
        texture.insert(nullptr);
    }
    auto engine = std::make_shared<WorkingEngine>();
    engine->work = work;
    citytest::EngineInstall install(engine);

    auto tileSet = std::make_shared<TileSetInfo>();
    tileSet->m_type = TileSetInfo::TileSetType(LayerTypeGround);
    tileSet->m_classIDs = {model.classID(L"TerrainTextures")};
    tileSet->m_layerID = 1;
    tileSet->m_origin = Vec<3, double>(0, 0, 0);
    // Just inside the last tile border, so that no row or column beyond is
    // part of the tile set.
    tileSet->m_region = BBox<3, double>(Vec<3, double>(0, 0, 0), Vec<3, double>(CitySide - 1, CitySide - 1, 0));
    tileSet->m_tile0Size = CitySide;
    tileSet->m_namePrefix = L"Ground";
    tileSet->m_cacheFolder = model.context()->CityDataPath() + L"TileCache/";
    tileSet->m_coordSys = SRSCoordSys::Create(L"XY-M");

    TileCacheUpdater::ShutDown();
    TileCacheUpdater::SetMaxGenerationThreadCount(workers);
    TileCacheUpdater& updater = TileCacheUpdater::Instance();
    size_t leaves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        updater.unregisterAllTileSets();
        std::filesystem::remove_all(W2A_SLOW(tileSet->m_cacheFolder));
        engine->clearRuns();
        state.ResumeTiming();

        updater.registerTileSets({tileSet}, {TileUpdater::NoTileSet}, model.context(), nullptr, nullptr);
        if (!updater.waitForCompletePass(std::chrono::minutes(10))) {
            state.SkipWithError("generation did not complete");
            break;
        }
        leaves = 0;
        for (const auto& run : engine->runs())
            leaves += run.lod < 3 ? 1 : 0;
    }
    TileCacheUpdater::ShutDown();
    state.counters["leaves"] = double(leaves);
    state.counters["tiles"] = double(engine->runCount());
}

void BM_GenerateCityBox(benchmark::State& state)
{
    GenerateCity(state, std::chrono::microseconds(0));
}
void BM_GenerateCityWork(benchmark::State& state)
{
    GenerateCity(state, std::chrono::microseconds(2000));
}

BENCHMARK(BM_GenerateCityBox)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GenerateCityWork)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
