// Raster import. A 10,000 x 10,000 float elevation grid is imported into a
// model (25 GeoTIFF tiles of at most 2048 x 2048 cells and their features)
// and, as the anchor, the same 25 tiles are cut by gdal_translate with
// -srcwin, one call per tile from a shell script; the ratio of the two times
// is reported (goal: within 1.5). Imagery: an 8192 x 8192 RGBA image is
// imported as 16 DXT1 texture tiles with mip levels, and its rate in
// megapixels per second is set against the DXT codec's own rate
// (ImageUtil::CompressImage of level 0 on one thread) over the same pixels.

#include <benchmark/benchmark.h>

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "GDALRasterData.h"
#include "ImageUtil.h"
#include "NewCityModelConfig.h"
#include "RasterDataImportConfig.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include "TestPaths.h"

namespace {

using namespace zyl;
namespace fs = std::filesystem;

// Not a multiple of TileSide: each axis takes four full tiles and a fifth of 10000 - 4 * 2048 =
// 1808 cells.
constexpr int DemSide = 10000;
constexpr int ImageSide = 8192;
constexpr int TileSide = 2048;

// Reports no active model; the import config gets the model of Setup by pointer instead.
class BenchApplication : public api::CoreApplication {
public:
    std::shared_ptr<api::CoreCityModel> getActiveCityModel() const override { return nullptr; }
};

// Pixel to map transform without rotation: m[2] carries the map position of the top left corner.
// The y scale is negative because rows run south while northing grows north; with cell 0.25, row 8
// lies 2 m below y.
Mat3d NorthUp(double x, double y, double cell)
{
    Mat3d m;
    m[0][0] = cell;
    m[1][1] = -cell;
    m[2][0] = x;
    m[2][1] = y;
    return m;
}

// Opaque colours that vary like imagery does (not one flat block).
void FillPattern(const IImagePtr& image)
{
    for (uint64_t y = 0; y < image->height(); ++y) {
        // The row pointer is fetched anew for each line, so the loop does not depend on rows lying
        // back to back in memory.
        unsigned char* p = image->lineData(y, 0);
        for (uint64_t x = 0; x < image->width(); ++x, p += 4) {
            // The cast keeps the low 8 bits, so the ramps repeat: x = 100, y = 10 gives 310,
            // stored as 54.
            p[0] = uint8_t(x * 3 + y);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t((x ^ y) & 0xff);
            p[3] = 255;
        }
    }
}

// The sources and a model, made once.
struct Setup {
    plenviatest::ScratchFolder folder{"raster-bench"};
    BenchApplication app;
    std::shared_ptr<api::CoreCityModel> model;
    std::string dem;
    std::string image;

    Setup()
    {
        const fs::path resources = folder.fsPath() / "resources";
        // Laid out as the program installs it.
        fs::create_directories(resources / "assets");
        fs::create_directories(resources / "styles");
        fs::copy_file(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema",
                      resources / "CityModelSchema.pvschema");
        // The folder is filled first, so the application finds the schema in place when the model
        // is created below.
        app.setResourceDataFolder(A2W_SLOW(resources.string()).c_str());
        api::NewCityModelConfig config;
        config.m_name = L"Bench";
        config.m_coordSys = L"EPSG:32632";
        model = app.newCityModel(config, A2W_SLOW((folder.fsPath() / "city.sqlite").string()).c_str(), L"");
        if (!model) {
            std::fprintf(stderr, "RasterImportBench: cannot create a model\n");
            std::abort();
        }
        const auto utm = SRSCoordSys::Create(L"EPSG:32632");
        dem = (folder.fsPath() / "dem.tif").string();
        {
            // This grid takes 10,000 x 10,000 x 4 bytes = 400 MB. The block gives up its handle
            // before the RGBA image of another 268 MB is made.
            IImagePtr heights = ImageUtil::CreateImage(DemSide, DemSide, IImage::Float32, 1);
            for (uint64_t y = 0; y < DemSide; ++y) {
                float* row = reinterpret_cast<float*>(heights->lineData(y, 0));
                // Heights run from 0 to 249.75 in steps of 0.25: x = 100, y = 50 gives 1350 % 1000
                // = 350, stored as 87.5.
                for (uint64_t x = 0; x < DemSide; ++x)
                    row[x] = float((x * 7 + y * 13) % 1000) * 0.25f;
            }
            GDALRasterData::Save(A2W_SLOW(dem), heights, NorthUp(500000.0, 5600000.0, 1.0), utm);
        }
        image = (folder.fsPath() / "ortho.tif").string();
        IImagePtr colours = ImageUtil::CreateImage(ImageSide, ImageSide, IImage::RGBA, 1);
        FillPattern(colours);
        // The same corner as the grid but 0.25 m pixels, so the image covers 2048 m a side against
        // the grid's 10,000 m.
        GDALRasterData::Save(A2W_SLOW(image), colours, NorthUp(500000.0, 5600000.0, 0.25), utm);
    }
};

// The first caller pays for writing both rasters and creating the model; the benchmarks call this
// before they start a clock.
Setup& TheSetup()
{
    static Setup* setup = new Setup();
    return *setup;
}

// Results by key, written by the benchmarks and read by Summary. The map is never deleted, because
// Summary reads it from a static destructor, when a plain static map might already be gone.
std::map<std::string, double>& Seconds()
{
    static auto* seconds = new std::map<std::string, double>;
    return *seconds;
}

// Imports one raster into the shared model and returns the seconds of the import call alone. A
// failure aborts the whole run, so a time that comes back belongs to an import that reported
// success.
double Import(const std::string& file, bool texture)
{
    Setup& s = TheSetup();
    auto config = std::make_shared<api::RasterDataImportConfig>(s.model.get());
    config->m_name = A2W_SLOW(file);
    config->m_connectionString = A2W_SLOW(file);
    config->m_targetClassName = texture ? TerrainTexture::ClassName() : TerrainSurface::ClassName();
    config->m_clipToModelExtent = false;
    config->m_srcCoordSys = L"EPSG:32632";
    config->m_colorMode =
        texture ? api::RasterDataImportConfig::UndefinedColorMode : api::RasterDataImportConfig::GrayColorMode;
    config->m_imageClassification = 1;
    const auto start = std::chrono::steady_clock::now();
    if (!config->import(nullptr, nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "RasterImportBench: the import of %s failed\n", file.c_str());
        std::abort();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    BBox<2, double> affected;
    uint64_t removed = 0;
    // Called after the clock was read, so taking the import out of the shared model again does not
    // count.
    config->remove(&affected, &removed);
    return seconds;
}

void BM_ImportElevationGrid(benchmark::State& state)
{
    const std::string dem = TheSetup().dem;
    for (auto _ : state) {
        const double s = Import(dem, false);
        state.SetIterationTime(s);
        Seconds()["import"] = s;
    }
}

void BM_GdalTranslateTiles(benchmark::State& state)
{
    Setup& s = TheSetup();
    const fs::path out = s.folder.fsPath() / "gdal-tiles";
    const fs::path script = s.folder.fsPath() / "tiles.sh";
    {
        // The inner block closes the stream, so the whole script is on disk before sh reads it.
        std::ofstream sh(script);
        // With set -e the first failing gdal_translate ends the script with a non-zero status,
        // which the check of std::system relies on; otherwise the last call's status alone would
        // count.
        sh << "#!/bin/sh\nset -e\n";
        for (int y = 0; y < DemSide; y += TileSide)
            for (int x = 0; x < DemSide; x += TileSide) {
                // Cuts the last column and row to the grid: at x = 8192 the width is min(2048,
                // 1808) = 1808.
                const int w = std::min(TileSide, DemSide - x), h = std::min(TileSide, DemSide - y);
                sh << "gdal_translate -q -of GTiff -srcwin " << x << ' ' << y << ' ' << w << ' ' << h << " '" << s.dem
                   << "' '" << (out / (std::to_string(x) + "_" + std::to_string(y) + ".tif")).string() << "'\n";
            }
    }
    const std::string command = "sh '" + script.string() + "'";
    for (auto _ : state) {
        // Emptied before the clock starts, so each run writes new files and the deletion is not
        // timed.
        fs::remove_all(out);
        fs::create_directories(out);
        const auto start = std::chrono::steady_clock::now();
        // The measured time includes starting the shell and one gdal_translate process per tile.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gdal_translate failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        Seconds()["gdal"] = seconds;
    }
    fs::remove_all(out);
}

void BM_ImportImagery(benchmark::State& state)
{
    const std::string image = TheSetup().image;
    for (auto _ : state) {
        const double s = Import(image, true);
        state.SetIterationTime(s);
        Seconds()["imagery"] = s;
    }
    // 8192 x 8192 is about 67.1 megapixels, so an import of 2 s would give 33.6 Mpix/s. The time
    // is that of the last iteration.
    state.counters["Mpix/s"] = double(ImageSide) * ImageSide / 1e6 / Seconds()["imagery"];
}

void BM_DxtCodecSameTiles(benchmark::State& state)
{
    IImagePtr tile = ImageUtil::CreateImage(TileSide, TileSide, IImage::RGBA, 1);
    FillPattern(tile);
    // 4 x 4 = 16 tiles. One tile is compressed 16 times, which adds up to the pixel count of the
    // full image without holding it in memory.
    const int tiles = (ImageSide / TileSide) * (ImageSide / TileSide);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < tiles; ++i)
            benchmark::DoNotOptimize(ImageUtil::CompressImage(tile, IImage::DXT1));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        Seconds()["codec"] = seconds;
    }
    state.counters["Mpix/s"] = double(ImageSide) * ImageSide / 1e6 / Seconds()["codec"];
}

// Prints the comparisons from its destructor at program exit, after the benchmarks have stored
// their times.
struct Summary {
    ~Summary()
    {
        auto& s = Seconds();
        // A benchmark filter may leave one side out, so a pair is printed when both keys exist;
        // count, unlike operator[], adds no zero entry.
        if (s.count("import") && s.count("gdal"))
            std::printf(
                "\nElevation grid %dx%d: import %.2f s, gdal_translate tiles %.2f s, ratio %.2f (goal <= 1.5)\n",
                DemSide, DemSide, s["import"], s["gdal"], s["import"] / s["gdal"]);
        // Both sides cover the same number of pixels, so the ratio of times equals codec rate over
        // import rate: 3 s against 2 s gives 1.50.
        if (s.count("imagery") && s.count("codec"))
            std::printf("Imagery %dx%d: import %.1f Mpix/s, DXT1 codec alone (one thread, level 0) %.1f Mpix/s, "
                        "ratio %.2f\n",
                        ImageSide, ImageSide, double(ImageSide) * ImageSide / 1e6 / s["imagery"],
                        double(ImageSide) * ImageSide / 1e6 / s["codec"], s["imagery"] / s["codec"]);
    }
} s_summary;

// UseManualTime reports what SetIterationTime was given, which keeps setup and cleanup out of the
// results; one iteration is enough for runs this long.
BENCHMARK(BM_ImportElevationGrid)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalTranslateTiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportImagery)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxtCodecSameTiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
