// The vector import of 100,000 polygons (building footprints of 5 to 16
// corners with four attributes) from a GeoPackage into a new city model,
// mapped by the script property mapping (the mapping script generated from
// the configuration's four property mappings, set as its own script and run
// per row in the import's sandboxed engine) against the same import mapped by NativePropertyMapping,
// the anchor. The two sides run in alternated rounds on the same file; the
// report gives min and median of both and their ratio (script / native).
// The goal of 3 is a budget for the script engine's cost per row, not a
// promise of the mapping's design.
//
// PLENVIA_BENCH_ROUNDS sets the rounds (default 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "BenchRounds.h"
#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DbPool.h"
#include "NewCityModelConfig.h"
#include "PropertyMappingRegistry.h"
#include "ScratchFolder.h"
#include "ScriptApi.h"
#include "StringConvert.h"
#include "TestPaths.h"
#include "VexaDataImportConfig.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Polygons = 100000;

class BenchApplication : public zyl::api::CoreApplication {
public:
    std::shared_ptr<zyl::api::CoreCityModel> getActiveCityModel() const override { return nullptr; }
};

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

int Rounds()
{
    const char* text = std::getenv("PLENVIA_BENCH_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 3;
}

bool Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A ring of 5 to 16 corners round the centre of the polygon's 20 m cell.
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

struct Setup {
    plenviatest::ScratchFolder folder{"mappingimport-bench"};
    int argc = 1;
    char name[16] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> qt;
    std::unique_ptr<BenchApplication> app;
    std::string gpkg;
    bool ok = false;

    Setup()
    {
        qt = std::make_unique<QCoreApplication>(argc, argv);
        const fs::path resources = folder.fsPath() / "resources";
        fs::create_directories(resources / "styles");
        fs::create_directories(resources / "assets");
        fs::copy_file(fs::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema",
                      resources / "CityModelSchema.pvschema");
        app = std::make_unique<BenchApplication>();
        ok = app->setResourceDataFolder(zyl::A2W_SLOW(resources.string()).c_str()) && writeSource();
    }

    bool writeSource()
    {
        const std::string geojson = folder.file("houses.geojson");
        gpkg = folder.file("houses.gpkg");
        {
            std::ofstream out(geojson);
            out.imbue(std::locale::classic());
            out.precision(10);
            out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
            for (int i = 0; i < Polygons; ++i) {
                out << (i ? ",\n" : "") << "{\"type\":\"Feature\",\"properties\":{\"code\":\"B" << i
                    << "\",\"height\":" << (3 + i % 40) << ".5,\"floors\":" << (1 + i % 9) << ",\"label\":\"house " << i
                    << "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":";
                WriteFootprint(out, i);
                out << "}}";
            }
            out << "\n]}\n";
        }
        const bool written = Shell("ogr2ogr -f GPKG '" + gpkg + "' '" + geojson + "' -nln houses -a_srs EPSG:26917");
        fs::remove(geojson);
        return written;
    }
};

Setup& TheSetup()
{
    static Setup setup;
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

void BM_ScriptMappingVsNative(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the source or the resources could not be written");
        return;
    }
    plenviatest::BenchRounds rounds("import with the script mapping", "NativePropertyMapping",
                                    plenviatest::BenchRounds::Goal::AtMost, 3.0);
    int run = 0;
    std::string failure;
    // One import into a new model with the mapping the registry gives.
    auto import = [&](bool script) -> double {
        ++run;
        if (script)
            vlmr::js::Initialize();
        else
            zyl::api::PropertyMappingRegistry::RegisterMapper(nullptr);
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Bench";
        config.m_coordSys = L"EPSG:26917";
        const std::string file = s.folder.file("model" + std::to_string(run) + ".sqlite");
        std::shared_ptr<zyl::api::CoreCityModel> model = s.app->newCityModel(config, zyl::A2W_SLOW(file).c_str(), L"");
        if (!model) {
            failure = "no model";
            return -1;
        }
        auto c = ImportConfig(model.get(), s.gpkg);
        // The script side runs the script generated from the mappings as
        // the configuration's own: without one every program maps natively.
        if (script) {
            std::wstring generated;
            c->getScript(generated);
            c->m_script = generated;
        }
        uint64_t inserted = 0;
        const auto t0 = Clock::now();
        const bool imported = c->import(nullptr, &inserted, nullptr, nullptr);
        const double seconds = Seconds(t0);
        zyl::api::PropertyMappingRegistry::RegisterMapper(nullptr);
        if (!imported || inserted != static_cast<uint64_t>(Polygons)) {
            failure = script ? "the import with the script mapping failed" : "the native import failed";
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
    for (auto _ : state) {
        if (!rounds.round([&] { return import(true); }, [&] { return import(false); })) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(rounds.ours().back());
    }
    rounds.report(state);
}

BENCHMARK(BM_ScriptMappingVsNative)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
