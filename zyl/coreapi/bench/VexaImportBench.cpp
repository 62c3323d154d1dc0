// The vector import of polygons (building footprints of 5 to 16 corners with
// four attributes) from a GeoPackage into a new city model, version commit
// included, against GDAL's ogr2ogr converting the same file into a SQLite
// file, at 25,000, 100,000 and 400,000 polygons. Both sides run in this
// process: ogr2ogr as its library form (GDALVectorTranslate with the
// program's arguments, which is all the program does after parsing them),
// so neither side pays for starting a process. The two sides run in
// alternated rounds on the same file; after each, ogr2ogr's file is opened
// and must hold every polygon with the source's extent. The report gives
// min and median of both, their ratio (import / ogr2ogr; goal: at most 1.5)
// and the min and median of a re-import of the unchanged source (every
// feature found as it was, none written), which should cost about the read.
//
// The source is in the model's coordinate system, so neither side
// reprojects. It is written once per size by ogr2ogr from GeoJSON; with
// PLENVIA_BENCH_SOURCES=FOLDER the GeoPackages are kept there (for timing
// "plenvia-city import" of the same file by hand). PLENVIA_BENCH_ROUNDS sets
// the rounds (default 5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "BenchRounds.h"
#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DbPool.h"
#include "NewCityModelConfig.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestPaths.h"
#include "VexaDataImportConfig.h"
#include "VexaGdal.h"

#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_api.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class VexaBenchApplication : public zyl::api::CoreApplication {
public:
    std::shared_ptr<zyl::api::CoreCityModel> getActiveCityModel() const override { return nullptr; }
};

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A footprint: a ring of 5 to 16 corners round the centre of its 20 m cell,
// radius 4 to 8 m, closed.
void WriteFootprint(std::ostream& out, int i)
{
    const double cx = 500000 + (i % 1000) * 20.0 + 10, cy = 3870000 + (i / 1000) * 20.0 + 10;
    const int corners = 5 + (i * 7) % 12;
    out << "[[";
    for (int k = 0; k <= corners; ++k) {
        const int c = k % corners;
        const double a = 6.283185307179586 * c / corners;
        const double r = 4.0 + ((i * 31 + c * 17) % 40) / 10.0;
        out << (k ? ",[" : "[") << cx + r * std::cos(a) << "," << cy + r * std::sin(a) << "]";
    }
    out << "]]";
}

// The GeoPackage of the given number of polygons, written once.
std::string Source(const plenviatest::ScratchFolder& scratch, int polygons)
{
    static std::map<int, std::string> made;
    auto found = made.find(polygons);
    if (found != made.end())
        return found->second;
    const char* keep = std::getenv("PLENVIA_BENCH_SOURCES");
    const fs::path folder = keep && *keep ? fs::path(keep) : scratch.fsPath();
    fs::create_directories(folder);
    const std::string name = "houses-" + std::to_string(polygons);
    const std::string geojson = (folder / (name + ".geojson")).string();
    const std::string gpkg = (folder / (name + ".gpkg")).string();
    if (!fs::exists(gpkg)) {
        {
            std::ofstream out(geojson);
            out.imbue(std::locale::classic());
            out.precision(10);
            out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
            for (int i = 0; i < polygons; ++i) {
                out << (i ? ",\n" : "") << "{\"type\":\"Feature\",\"properties\":{\"code\":\"B" << i
                    << "\",\"height\":" << (3 + i % 40) << ".5,\"floors\":" << (1 + i % 9) << ",\"label\":\"house " << i
                    << "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":";
                WriteFootprint(out, i);
                out << "}}";
            }
            out << "\n]}\n";
        }
        const bool ok = Shell("ogr2ogr -f GPKG '" + gpkg + "' '" + geojson + "' -nln houses -a_srs EPSG:26917");
        fs::remove(geojson);
        if (!ok)
            return std::string();
    }
    made[polygons] = gpkg;
    return gpkg;
}

// The extent and feature count of the layer "houses" of a vector file;
// count -1 when it does not open.
struct LayerSummary {
    int64_t count = -1;
    OGREnvelope extent;
};

LayerSummary Summary(const std::string& file)
{
    LayerSummary s;
    GDALDatasetH ds = GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    OGRLayerH layer = ds ? GDALDatasetGetLayerByName(ds, "houses") : nullptr;
    if (layer && OGR_L_GetExtent(layer, &s.extent, TRUE) == OGRERR_NONE)
        s.count = OGR_L_GetFeatureCount(layer, TRUE);
    GDALClose(ds);
    return s;
}

// "ogr2ogr -f SQLite target source" in this process; false when it failed.
bool Ogr2Ogr(const std::string& target, const std::string& source)
{
    char* arguments[] = {const_cast<char*>("-f"), const_cast<char*>("SQLite"), nullptr};
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(arguments, nullptr);
    GDALDatasetH input = GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    int usageError = 0;
    GDALDatasetH output =
        input && options ? GDALVectorTranslate(target.c_str(), nullptr, 1, &input, options, &usageError) : nullptr;
    const bool ok = output && !usageError;
    GDALClose(output); // writes and closes the file: part of the work
    GDALClose(input);
    GDALVectorTranslateOptionsFree(options);
    return ok;
}

struct VexaSetup {
    plenviatest::ScratchFolder folder{"vexaimport-bench"};
    std::unique_ptr<VexaBenchApplication> app;
    bool ok = false;

    VexaSetup()
    {
        const fs::path resources = folder.fsPath() / "resources";
        fs::create_directories(resources / "styles");
        fs::create_directories(resources / "assets");
        fs::copy_file(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema",
                      resources / "CityModelSchema.pvschema");
        app = std::make_unique<VexaBenchApplication>();
        ok = app->setResourceDataFolder(zyl::A2W_SLOW(resources.string()).c_str());
    }
};

VexaSetup& TheVexaSetup()
{
    static VexaSetup setup;
    return setup;
}

std::shared_ptr<zyl::api::VexaDataImportConfig> ImportConfig(zyl::api::CoreCityModel* model, const std::string& gpkg)
{
    auto c = std::make_shared<zyl::api::VexaDataImportConfig>(model);
    c->m_name = L"houses";
    c->m_connectionString = L"File=\"" + zyl::A2W_SLOW(gpkg) + L"\"";
    c->m_srcProviderName = L"Tesmo.OGR";
    c->m_srcFeatureClassName = L"houses";
    c->m_srcCoordSys = L"EPSG:26917";
    c->m_targetClassName = L"Buildings";
    c->m_propertyMappings[L"ExternalID"].m_expression = L"code";
    c->m_propertyMappings[L"RoofHeight"].m_expression = L"height";
    c->m_propertyMappings[L"Name"].m_expression = L"label";
    c->m_propertyMappings[L"Description"].m_expression = L"floors";
    return c;
}

void BM_VectorImportVsOgr2Ogr(benchmark::State& state)
{
    const int polygons = static_cast<int>(state.range(0));
    VexaSetup& s = TheVexaSetup();
    const std::string gpkg = s.ok ? Source(s.folder, polygons) : std::string();
    if (gpkg.empty()) {
        state.SkipWithError("the source could not be written");
        return;
    }
    vexa::RegisterGdalDrivers();
    const LayerSummary source = Summary(gpkg);
    if (source.count != polygons) {
        state.SkipWithError("the source does not hold its polygons");
        return;
    }
    plenviatest::BenchRounds rounds("vector import " + std::to_string(polygons), "ogr2ogr -f SQLite (in process)",
                                    plenviatest::BenchRounds::Goal::AtMost, 1.5);
    int run = 0;
    std::string failure;
    for (auto _ : state) {
        ++run;
        auto ogr = [&]() -> double {
            const std::string sqlite = s.folder.file("ogr" + std::to_string(run) + ".sqlite");
            const auto t0 = Clock::now();
            const bool converted = Ogr2Ogr(sqlite, gpkg);
            const double seconds = Seconds(t0);
            const LayerSummary written = converted ? Summary(sqlite) : LayerSummary();
            fs::remove(sqlite);
            if (!converted) {
                failure = "ogr2ogr failed";
                return -1;
            }
            if (written.count != polygons || written.extent.MinX != source.extent.MinX ||
                written.extent.MaxX != source.extent.MaxX || written.extent.MinY != source.extent.MinY ||
                written.extent.MaxY != source.extent.MaxY) {
                failure = "ogr2ogr's file does not hold the source's polygons";
                return -1;
            }
            return seconds;
        };
        auto ours = [&]() -> double {
            zyl::api::NewCityModelConfig config;
            config.m_name = L"Bench";
            config.m_coordSys = L"EPSG:26917";
            const std::string file = s.folder.file("model" + std::to_string(run) + ".sqlite");
            std::shared_ptr<zyl::api::CoreCityModel> model =
                s.app->newCityModel(config, zyl::A2W_SLOW(file).c_str(), L"");
            if (!model) {
                failure = "no model";
                return -1;
            }
            auto c = ImportConfig(model.get(), gpkg);
            uint64_t inserted = 0;
            auto t0 = Clock::now();
            const bool imported = c->import(nullptr, &inserted, nullptr, nullptr);
            const double seconds = Seconds(t0);
            if (!imported || inserted != static_cast<uint64_t>(polygons)) {
                failure = "the import failed";
                return -1;
            }
            // The same source again: every feature is found as it was.
            uint64_t unchanged = 0;
            t0 = Clock::now();
            const bool reimported = c->import(nullptr, nullptr, nullptr, nullptr, &unchanged);
            rounds.note("reimport", Seconds(t0));
            if (!reimported || unchanged != static_cast<uint64_t>(polygons)) {
                failure = "the re-import failed";
                return -1;
            }
            c.reset();
            model.reset();
            vexa::DbPool::CloseAllFreeConnections();
            std::error_code ec;
            fs::remove(file, ec);
            fs::remove_all(s.folder.file("model" + std::to_string(run) + ".files"), ec);
            return seconds;
        };
        if (!rounds.round(ours, ogr)) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(rounds.ours().back());
    }
    rounds.report(state);
}

BENCHMARK(BM_VectorImportVsOgr2Ogr)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(400000)
    ->Iterations(plenviatest::BenchRounds::Count(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
