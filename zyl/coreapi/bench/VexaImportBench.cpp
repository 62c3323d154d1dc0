// The vector import of 100,000 polygons (with four attributes) from a
// GeoPackage into a new city model, version commit included, against GDAL's
// ogr2ogr converting the same file into a SQLite file, both timed in the
// same run on the same file. The source is in the model's coordinate
// system, so neither side reprojects. Reported: both times and their ratio
// (import / ogr2ogr), and the time of a re-import of the unchanged source
// (every feature updated in place). The source is written once by ogr2ogr
// from GeoJSON.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DbPool.h"
#include "NewCityModelConfig.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "VexaDataImportConfig.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPolygons = 100000;

class BenchApplication : public zyl::api::CoreApplication {
public:
    std::shared_ptr<zyl::api::CoreCityModel> getActiveCityModel() const override { return nullptr; }
};

std::string Num(double v)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(12);
    s << v;
    return s.str();
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct Setup {
    plenviatest::ScratchFolder folder{"vexaimport-bench"};
    std::string gpkg;
    std::unique_ptr<BenchApplication> app;
    bool ok = false;

    Setup()
    {
        const fs::path resources = folder.fsPath() / "resources";
        fs::create_directories(resources / "styles");
        fs::create_directories(resources / "assets");
        fs::copy_file(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema",
                      resources / "CityModelSchema.pvschema");
        app = std::make_unique<BenchApplication>();
        if (!app->setResourceDataFolder(zyl::A2W_SLOW(resources.string()).c_str()))
            return;
        // 10 m squares on a 20 m grid in UTM 17N.
        const std::string geojson = folder.file("houses.geojson");
        {
            std::ofstream out(geojson);
            out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
            for (int i = 0; i < kPolygons; ++i) {
                const double x = 500000 + (i % 300) * 20.0, y = 3870000 + (i / 300) * 20.0;
                const std::string x0 = Num(x), y0 = Num(y), x1 = Num(x + 10), y1 = Num(y + 10);
                out << (i ? ",\n" : "") << "{\"type\":\"Feature\",\"properties\":{\"code\":\"B" << i
                    << "\",\"height\":" << Num(3 + i % 40) << ",\"floors\":" << (1 + i % 9) << ",\"label\":\"house "
                    << i << "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[" << x0 << "," << y0 << "],["
                    << x1 << "," << y0 << "],[" << x1 << "," << y1 << "],[" << x0 << "," << y1 << "],[" << x0 << ","
                    << y0 << "]]]}}";
            }
            out << "\n]}\n";
        }
        gpkg = folder.file("houses.gpkg");
        ok = Shell("ogr2ogr -f GPKG '" + gpkg + "' '" + geojson + "' -nln houses -a_srs EPSG:26917");
    }
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void BM_VectorImportVsOgr2Ogr(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("ogr2ogr could not write the source");
        return;
    }
    double ogrSeconds = 0, importSeconds = 0, reimportSeconds = 0;
    int run = 0;
    for (auto _ : state) {
        ++run;
        const std::string sqlite = s.folder.file("ogr" + std::to_string(run) + ".sqlite");
        auto t0 = std::chrono::steady_clock::now();
        const bool converted = Shell("ogr2ogr -f SQLite '" + sqlite + "' '" + s.gpkg + "'");
        auto t1 = std::chrono::steady_clock::now();
        if (!converted) {
            state.SkipWithError("ogr2ogr failed");
            return;
        }
        ogrSeconds += std::chrono::duration<double>(t1 - t0).count();

        zyl::api::NewCityModelConfig config;
        config.m_name = L"Bench";
        config.m_coordSys = L"EPSG:26917";
        const std::wstring path = zyl::A2W_SLOW(s.folder.file("model" + std::to_string(run) + ".sqlite"));
        std::shared_ptr<zyl::api::CoreCityModel> model = s.app->newCityModel(config, path.c_str(), L"");
        if (!model) {
            state.SkipWithError("no model");
            return;
        }
        auto c = std::make_shared<zyl::api::VexaDataImportConfig>(model.get());
        c->m_name = L"houses";
        c->m_connectionString = L"File=\"" + zyl::A2W_SLOW(s.gpkg) + L"\"";
        c->m_srcProviderName = L"Tesmo.OGR";
        c->m_srcFeatureClassName = L"houses";
        c->m_srcCoordSys = L"EPSG:26917";
        c->m_targetClassName = L"Buildings";
        c->m_propertyMappings[L"ExternalID"].m_expression = L"code";
        c->m_propertyMappings[L"RoofHeight"].m_expression = L"height";
        c->m_propertyMappings[L"Name"].m_expression = L"label";
        c->m_propertyMappings[L"Description"].m_expression = L"floors";
        uint64_t inserted = 0;
        t0 = std::chrono::steady_clock::now();
        const bool imported = c->import(nullptr, &inserted, nullptr, nullptr);
        t1 = std::chrono::steady_clock::now();
        if (!imported || inserted != kPolygons) {
            state.SkipWithError("the import failed");
            return;
        }
        importSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // The same source again: every feature is updated in place.
        uint64_t updated = 0;
        t0 = std::chrono::steady_clock::now();
        const bool reimported = c->import(nullptr, nullptr, &updated, nullptr);
        t1 = std::chrono::steady_clock::now();
        if (!reimported || updated != kPolygons) {
            state.SkipWithError("the re-import failed");
            return;
        }
        reimportSeconds += std::chrono::duration<double>(t1 - t0).count();
        c.reset();
        model.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }
    state.counters["ogr2ogr_s"] = ogrSeconds / run;
    state.counters["import_s"] = importSeconds / run;
    state.counters["ratio"] = importSeconds / ogrSeconds;
    state.counters["reimport_s"] = reimportSeconds / run;
}

BENCHMARK(BM_VectorImportVsOgr2Ogr)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
