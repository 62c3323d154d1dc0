// The import service over files written by GDAL's tools and by hand: the
// configurations a table of files gets (kind, class, mapping), the same
// whether the service chooses the provider or the caller gives the file's
// own; why a file gives nothing; why a configuration cannot be imported;
// the run with its warning of data far from the model; and a kind of import
// registered with one line, reached by every part of the pipeline.

#include "VexaImportFixture.h"

#include "DataProviderRegistry.h"
#include "IDataProvider.h"
#include "ImportKind.h"
#include "CoreApplication.h"
#include "ImportKinds.h"
#include "ImportService.h"
#include "VexaDataImportConfig.h"
#include "YbxDataImportConfig.h"

#include "CityDatabase.h"
#include "CityObject.h"
#include "Enumerators.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <utility>

using namespace coreapitest;
using namespace vexaimporttest;
using zyl::api::DataImportConfig;
using zyl::api::ImportOptions;
using zyl::api::ImportService;

namespace {

class ImportServiceTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (!HasTool("ogr2ogr") || !HasTool("gdal_translate"))
            GTEST_SKIP() << "GDAL's tools (gdal-bin) are needed to write the sources";
        model = newModel("service.sqlite");
        ASSERT_TRUE(model);
        src = m_folder.fsPath() / "src";
        fs::create_directories(src);
    }
    void TearDown() override
    {
        model.reset();
        CoreFixture::TearDown();
    }

    std::string file(const std::string& name) const { return (src / name).string(); }

    // A vector file of polygons with a name and a height, by ogr2ogr.
    std::string vector(const std::string& name, const std::string& format, const std::string& layer, double x, double y,
                       const std::string& srs = "EPSG:32632", std::vector<std::string> extra = {})
    {
        const std::string geojson = file(layer + ".in.geojson");
        WriteGeoJson(geojson, {{SquareJson(x, y, 10), {{"name", Json(layer + " 1")}, {"height", Number(7.5)}}},
                               {SquareJson(x + 20, y, 10), {{"name", Json(layer + " 2")}, {"height", Number(9)}}}});
        EXPECT_TRUE(Ogr2Ogr(file(name), geojson, format, layer, srs, extra)) << name;
        std::remove(geojson.c_str());
        return file(name);
    }

    // The table of files: a shapefile, a GeoPackage with two layers,
    // GeoJSON, an elevation raster, LandXML, an OBJ model placed by its
    // ".pos" file, an exchange file.
    std::map<std::string, std::string> table()
    {
        std::map<std::string, std::string> files;
        files["shapefile"] = vector("roads.shp", "ESRI Shapefile", "roads", 500000, 5200000);
        files["geopackage"] = vector("city.gpkg", "GPKG", "buildings", 500000, 5200100);
        EXPECT_TRUE(Ogr2Ogr(file("city.gpkg"), vector("water.geojson", "GeoJSON", "water", 500200, 5200100), "GPKG",
                            "water", "EPSG:32632", {"-update"}));
        files["geojson"] = vector("trees.geojson", "GeoJSON", "trees", 500000, 5200200);
        {
            std::ofstream asc(file("dem.asc"));
            asc << "ncols 4\nnrows 4\nxllcorner 500000\nyllcorner 5200000\ncellsize 25\n";
            for (int r = 0; r < 4; ++r)
                asc << "100 101 102 103\n";
        }
        EXPECT_EQ(0, vexaimporttest::Run({"gdal_translate", "-q", "-ot", "Float32", "-a_srs", "EPSG:32632",
                                          file("dem.asc"), file("dem.tif")}));
        files["raster"] = file("dem.tif");
        std::ofstream(file("ground.xml"))
            << "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
               "version=\"1.2\">\n<Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" "
               "volumeUnit=\"cubicMeter\"/></Units>\n<CoordinateSystem epsgCode=\"32632\"/>\n<Surfaces><Surface "
               "name=\"Ground\"><Definition surfType=\"TIN\"><Pnts><P id=\"1\">5200000 500000 100</P><P "
               "id=\"2\">5200100 500000 101</P><P id=\"3\">5200100 500100 102</P></Pnts><Faces><F>1 2 "
               "3</F></Faces></Definition></Surface></Surfaces>\n</LandXML>\n";
        files["landxml"] = file("ground.xml");
        std::ofstream(file("tower.obj")) << "v 0 0 0\nv 5 0 0\nv 5 5 0\nv 0 5 0\nv 0 0 9\nv 5 0 9\nv 5 5 9\nv 0 5 "
                                            "9\nf 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";
        std::ofstream(file("tower.pos")) << "#VPV_ModelSettings_V1.0\nSRS = UTM84-32N\nOffset = 500300, 5200300, 0\n";
        files["model"] = file("tower.obj");
        const std::string pipes = file("pipes.geojson");
        WriteGeoJson(pipes, {{"{\"type\":\"LineString\",\"coordinates\":[[500000,5200300],[500100,5200300]]}",
                              {{"NAME", Json("Main")}, {"EXTERNAL_ID", Json("p1")}}}});
        EXPECT_TRUE(Ogr2Ogr(file("pipes.pvx"), pipes, "SQLite", "PIPELINES", "EPSG:32632", {"-lco", "LAUNDER=NO"}));
        EXPECT_EQ(
            0, vexaimporttest::Run({"sqlite3", file("pipes.pvx"),
                                    "CREATE TABLE PVX_VERSION (FeatId INTEGER PRIMARY KEY, VERSION TEXT); INSERT INTO "
                                    "PVX_VERSION VALUES (1, '1.1');"}));
        files["exchange"] = file("pipes.pvx");
        return files;
    }

    const ImportService& service() const { return m_app->getImportService(); }

    // Key, name, target class and mapped attributes of each configuration.
    static std::vector<std::string> Describe(const ImportService::Connected& connected)
    {
        std::vector<std::string> lines;
        for (const auto& config : connected.configs()) {
            std::string line =
                N(config->providerGuid()) + " " + N(config->m_name) + " -> " + N(config->m_targetClassName);
            if (auto* vector = dynamic_cast<const zyl::api::VexaDataImportConfig*>(config.get()))
                for (const auto& [target, source] : vector->m_propertyMappings)
                    line += " " + N(target) + "=" + N(source.m_expression);
            lines.push_back(line);
        }
        return lines;
    }

    std::shared_ptr<zyl::api::CoreCityModel> model;
    fs::path src;
};

TEST_F(ImportServiceTest, ATableOfFilesGetsTheSameKindClassAndMappingByAnyProvider)
{
    struct Row {
        const char* kind;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"shapefile", {"ZYL_VEXA_CFG roads -> Transportation ExternalID=FID Name=name"}},
        {"geopackage",
         {"ZYL_VEXA_CFG buildings -> Buildings ExternalID=fid Name=name RoofHeight=height",
          "ZYL_VEXA_CFG water -> WaterCovers ExternalID=fid Name=name"}},
        {"geojson", {"ZYL_VEXA_CFG trees -> Trees ExternalID=OGR_FID Name=name"}},
        {"raster", {"ZYL_RASTER_CFG dem.tif -> TerrainSurfaces"}},
        {"landxml", {"ZYL_LANDXML_CFG ground - Surfaces -> TerrainSurfaces"}},
        // A model stands for a building unless told otherwise.
        {"model", {"ZYL_YBX_CFG tower -> Buildings"}},
    };
    const std::map<std::string, std::string> files = table();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const std::string& path = files.at(row.kind);
        // The service's choice (a drop, plenvia-city) ...
        const ImportService::Connected chosen = service().connect(*model, {W(path)}, nullptr, ImportOptions());
        EXPECT_TRUE(chosen.errors.empty()) << (chosen.errors.empty() ? "" : N(chosen.errors.front()));
        EXPECT_EQ(row.expected, Describe(chosen));
        EXPECT_EQ(chosen.needsChoice, row.expected.size() > 1);
        // ... and the file's own provider (Add File, a script's provider).
        const std::vector<ImportService::ProviderPtr> providers = service().providersFor(W(path));
        ASSERT_FALSE(providers.empty());
        const ImportService::Connected given = service().connect(*model, {W(path)}, providers.front(), ImportOptions());
        EXPECT_EQ(row.expected, Describe(given));
        ASSERT_EQ(given.sources.size(), 1u);
        EXPECT_EQ(N(given.sources[0].name), fs::path(path).filename().string());
    }
    // The exchange file: its table's class and the format's mappings.
    const ImportService::Connected pvx = service().connect(*model, {W(files.at("exchange"))}, nullptr, ImportOptions());
    ASSERT_EQ(pvx.configs().size(), 1u) << (pvx.errors.empty() ? "" : N(pvx.errors.front()));
    EXPECT_EQ(N(pvx.configs()[0]->m_targetClassName), "Pipelines");
    // A class given by the caller goes first (plenvia-city --class).
    ImportOptions options;
    options.targetClass = L"barriers";
    const ImportService::Connected told = service().connect(*model, {W(files.at("geojson"))}, nullptr, options);
    ASSERT_EQ(told.configs().size(), 1u);
    EXPECT_EQ(N(told.configs()[0]->m_targetClassName), "Barriers");
}

// Elevation tiles of one area given together, among other files, become one
// mosaic as a drop on the window makes it, and the sources come in the order
// of their files: the mosaic in the place of its first tile.
TEST_F(ImportServiceTest, TilesGivenTogetherBecomeOneMosaicInTheirPlace)
{
    for (const auto& [name, x] : {std::pair<const char*, int>{"west", 500000}, {"east", 500100}}) {
        std::ofstream asc(file(std::string(name) + ".asc"));
        asc << "ncols 5\nnrows 5\nxllcorner " << x << "\nyllcorner 5200000\ncellsize 20\n";
        for (int r = 0; r < 5; ++r)
            asc << "100 101 102 103 104\n";
        asc.close();
        ASSERT_EQ(0, vexaimporttest::Run({"gdal_translate", "-q", "-ot", "Float32", "-a_srs", "EPSG:32632",
                                          file(std::string(name) + ".asc"), file(std::string(name) + ".tif")}));
    }
    const std::string roads = vector("roads.geojson", "GeoJSON", "roads", 500000, 5200000);
    const ImportService::Connected connected =
        service().connect(*model, {W(file("west.tif")), W(roads), W(file("east.tif"))}, nullptr, ImportOptions());
    EXPECT_TRUE(connected.errors.empty()) << (connected.errors.empty() ? "" : N(connected.errors.front()));
    ASSERT_EQ(connected.sources.size(), 2u);
    ASSERT_EQ(connected.sources[0].configs.size(), 1u);
    const DataImportConfig& mosaic = *connected.sources[0].configs[0];
    EXPECT_EQ(N(mosaic.m_targetClassName), "TerrainSurfaces");
    EXPECT_EQ(N(mosaic.m_connectionString), file("west.tif") + ";" + file("east.tif"));
    EXPECT_EQ(N(connected.sources[1].name), "roads.geojson");
}

// A shapefile holds names of 10 characters: GDAL cuts the longer names of
// a source written into one. A cut name still maps to the one column (or
// alias of one) it begins; one that begins several maps to none.
TEST_F(ImportServiceTest, AShapefilesCutNamesMapToTheColumnsTheyBegin)
{
    const std::string geojson = file("houses.in.geojson");
    WriteGeoJson(geojson, {{SquareJson(500000, 5200000, 10),
                            {{"name", Json("Hall")},
                             {"description", Json("old")},
                             {"building_height", Number(12.5)},
                             {"roofmaterial", Json("slate")},
                             {"modelscale", Number(2)}}}});
    ASSERT_TRUE(Ogr2Ogr(file("buildings.shp"), geojson, "ESRI Shapefile", "buildings", "EPSG:32632"));
    const ImportService::Connected connected =
        service().connect(*model, {W(file("buildings.shp"))}, nullptr, ImportOptions());
    ASSERT_TRUE(connected.errors.empty()) << N(connected.errors.front());
    EXPECT_EQ(std::vector<std::string>{"ZYL_VEXA_CFG buildings -> Buildings Description=descriptio ExternalID=FID "
                                       "Name=name RoofHeight=building_h RoofMaterial=roofmateri"},
              Describe(connected));
}

// What a script's provider list and a file dialog's filter ask of the
// service before there is a file: a zip is offered by the providers that
// read the source inside it, the one for every vector format first.
TEST_F(ImportServiceTest, ZipFilesAreOfferedByTheProvidersThatReadTheirSource)
{
    const auto names = [](const std::vector<ImportService::ProviderPtr>& providers) {
        std::vector<std::string> out;
        for (const ImportService::ProviderPtr& provider : providers)
            out.push_back(N(provider->getName()));
        return out;
    };
    // The vector files' provider first; the others of one priority in the
    // registry's order.
    const auto sorted = [&](const std::wstring& extension) {
        std::vector<std::string> found = names(service().providersForExtension(extension));
        if (!found.empty())
            std::sort(found.begin() + 1, found.end());
        return found;
    };
    const std::vector<std::string> zipReaders = {"Tesmo.OGR", "Raster", "Tesmo.SHP"};
    EXPECT_EQ(sorted(L".zip"), zipReaders);
    EXPECT_EQ(sorted(L".ZIP"), zipReaders);
    // Other extensions as the registry lists them.
    EXPECT_EQ(names(service().providersForExtension(L".shp")), std::vector<std::string>{"Tesmo.SHP"});
    EXPECT_EQ(names(service().providersForExtension(L".gpkg")), std::vector<std::string>{"Tesmo.OGR"});
    EXPECT_TRUE(service().providersForExtension(L"zip").empty());
    for (const ImportService::ProviderPtr& provider : service().providersForExtension(L".shp")) {
        const std::vector<std::wstring> extensions = ImportService::extensionsOf(*provider);
        EXPECT_EQ(extensions, (std::vector<std::wstring>{L".shp", L".zip"}));
    }
    for (const ImportService::ProviderPtr& provider : service().providersForExtension(L".sqlite")) {
        const std::vector<std::wstring> extensions = ImportService::extensionsOf(*provider);
        EXPECT_EQ(std::count(extensions.begin(), extensions.end(), L".zip"), 0) << N(provider->getName());
    }
}

TEST_F(ImportServiceTest, AFileThatGivesNothingIsToldWithTheFileAndTheCause)
{
    std::ofstream(file("b.sqlite")) << "not a database";
    std::ofstream(file("notes.unknown")) << "text";
    const std::string bare = vector("bare.gpkg", "GPKG", "table_only", 500000, 5200000, "EPSG:32632", {"-nlt", "NONE"});
    struct Case {
        std::string path;
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {file("missing.gpkg"), {"no such file: " + file("missing.gpkg")}},
        {file("missing.obj"), {"no such file: " + file("missing.obj")}},
        {file("b.sqlite"), {"nothing to import from " + file("b.sqlite"), "not a database"}},
        {file("notes.unknown"), {"nothing to import from " + file("notes.unknown")}},
        {bare, {"nothing to import from " + bare, "No geometry found for feature class table_only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ImportService::Connected connected = service().connect(*model, {W(c.path)}, nullptr, ImportOptions());
        EXPECT_TRUE(connected.configs().empty());
        ASSERT_EQ(connected.errors.size(), 1u);
        for (const std::string& part : c.says)
            EXPECT_NE(N(connected.errors[0]).find(part), std::string::npos) << N(connected.errors[0]);
    }
    // Files that work and files that do not, in one call: each told apart.
    const std::string roads = vector("roads.shp", "ESRI Shapefile", "roads", 500000, 5200000);
    const ImportService::Connected mixed =
        service().connect(*model, {W(roads), W(file("missing.gpkg"))}, nullptr, ImportOptions());
    EXPECT_EQ(mixed.configs().size(), 1u);
    EXPECT_EQ(mixed.errors.size(), 1u);
}

TEST_F(ImportServiceTest, AConfigurationThatCannotBeImportedSaysWhyNamingItsSource)
{
    const std::string noprj = vector("noprj.shp", "ESRI Shapefile", "buildings", 500000, 5200000, "");
    fs::remove(file("noprj.prj"));
    std::ofstream(file("lost.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(file("free.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string trees = vector("trees.geojson", "GeoJSON", "trees", 500000, 5200000);
    auto only = [&](const std::string& path, const ImportOptions& options = ImportOptions()) {
        const ImportService::Connected connected = service().connect(*model, {W(path)}, nullptr, options);
        EXPECT_EQ(connected.configs().size(), 1u) << path;
        return connected.configs().empty() ? nullptr : connected.configs()[0];
    };
    ImportOptions buildings;
    buildings.targetClass = L"Buildings";
    const auto shp = only(noprj, buildings);
    const auto lost = only(file("lost.obj"));
    const auto free = only(file("free.obj"));
    const auto unknownClass = only(trees);
    {
        std::ofstream asc(file("dem.asc"));
        asc << "ncols 2\nnrows 2\nxllcorner 500000\nyllcorner 5200000\ncellsize 25\n100 101\n102 103\n";
    }
    ASSERT_EQ(0, vexaimporttest::Run({"gdal_translate", "-q", "-ot", "Float32", "-a_srs", "EPSG:32632", file("dem.asc"),
                                      file("dem.tif")}));
    // A class of the model that the kind of source does not go into.
    const auto demAsBuildings = only(file("dem.tif"), buildings);
    std::ofstream(file("placed.obj")) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ImportOptions at;
    at.hasPosition = true;
    at.position = zyl::Vec<3, double>(500000, 5200000, 0);
    at.targetClass = L"TerrainSurfaces";
    const auto modelAsTerrain = only(file("placed.obj"), at);
    ASSERT_TRUE(shp && lost && free && unknownClass && demAsBuildings && modelAsTerrain);
    fs::remove(file("lost.obj"));
    unknownClass->m_targetClassName = L"Castles";
    struct Case {
        std::shared_ptr<DataImportConfig> config;
        std::string says;
    };
    const std::vector<Case> cases = {
        {shp, "the source " + noprj + " has no coordinate system"},
        {lost, "no such file: " + file("lost.obj")},
        {free, "the 3D model " + file("free.obj") + " has no \".pos\" file beside it"},
        // The classes it can go to are named.
        {unknownClass, "the model has no feature class \"Castles\" (its classes: "},
        {unknownClass, "Buildings, "},
        {unknownClass, ") for " + trees},
        // The classes it goes into are named instead.
        {demAsBuildings, file("dem.tif") + " cannot be imported into Buildings: it goes into TerrainSurfaces"},
        {modelAsTerrain, file("placed.obj") + " cannot be imported into TerrainSurfaces: it goes into "},
        {modelAsTerrain, "Buildings"},
    };
    for (const Case& c : cases) {
        const std::string problem = N(service().problem(*c.config));
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        const ImportService::Outcome outcome = service().run(*c.config);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(N(outcome.error), problem);
        EXPECT_EQ(c.config->id(), 0) << "nothing is stored for a refused import";
    }
    // A class the model lacks never makes a configuration complete, also
    // once imported (when it offers only its own class).
    unknownClass->m_targetClassName = L"Trees";
    ASSERT_TRUE(service().run(*unknownClass).ok);
    ASSERT_TRUE(unknownClass->hasBeenImported());
    unknownClass->m_targetClassName = L"Castles";
    EXPECT_FALSE(unknownClass->isComplete());
}

TEST_F(ImportServiceTest, AnImportFarFromTheModelWorksWithAWarningAndAnUnchangedOneSaysSo)
{
    const std::string near = vector("near.gpkg", "GPKG", "buildings", 500000, 5200000);
    const std::string far = vector("far.gpkg", "GPKG", "buildings", 500000, 1200000);
    const auto first = service().connect(*model, {W(near)}, nullptr, ImportOptions()).configs();
    ASSERT_EQ(first.size(), 1u);
    const ImportService::Outcome made = service().run(*first[0]);
    ASSERT_TRUE(made.ok) << N(made.error);
    EXPECT_EQ(made.inserted, 2u);
    EXPECT_TRUE(made.warnings.empty());
    EXPECT_FALSE(made.unchanged);
    const ImportService::Outcome again = service().run(*first[0]);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.updated, 0u);
    EXPECT_EQ(again.unchangedFeatures, 2u);
    EXPECT_TRUE(again.unchanged);

    const auto second = service().connect(*model, {W(far)}, nullptr, ImportOptions()).configs();
    ASSERT_EQ(second.size(), 1u);
    const ImportService::Outcome outcome = service().run(*second[0]);
    ASSERT_TRUE(outcome.ok) << N(outcome.error);
    ASSERT_EQ(outcome.warnings.size(), 1u);
    // About 4000 km away.
    const std::string warning = N(outcome.warnings[0]);
    EXPECT_EQ(warning.find("the data of " + far + " (buildings) lies 40"), 0u) << warning;
    EXPECT_NE(warning.find(" km outside the model's extent"), std::string::npos) << warning;
}

// What the import says as it runs (rows left out, a value that does not
// fit) comes with the outcome, once each, marked as logged already; the
// service's own warning of data far away follows, not logged yet.
TEST_F(ImportServiceTest, TheRunsWarningsComeWithItsOutcome)
{
    const std::string mixed = file("mixed.geojson");
    std::ofstream(mixed)
        << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
           "\"features\":["
           "{\"type\":\"Feature\",\"properties\":{\"height\":\"tall\"},\"geometry\":{\"type\":\"Polygon\","
           "\"coordinates\":[[[500000,5200000],[500010,5200000],[500010,5200010],[500000,5200000]]]}},"
           "{\"type\":\"Feature\",\"properties\":{\"height\":\"7\"},\"geometry\":null},"
           "{\"type\":\"Feature\",\"properties\":{\"height\":\"8\"},\"geometry\":null},"
           "{\"type\":\"Feature\",\"properties\":{\"height\":\"9\"},\"geometry\":{\"type\":\"Point\","
           "\"coordinates\":[500000,5200000]}}]}";
    ImportOptions buildings;
    buildings.targetClass = L"Buildings";
    const auto configs = service().connect(*model, {W(mixed)}, nullptr, buildings).configs();
    ASSERT_EQ(configs.size(), 1u);
    const ImportService::Outcome outcome = service().run(*configs[0]);
    ASSERT_TRUE(outcome.ok) << N(outcome.error);
    EXPECT_EQ(outcome.inserted, 1u);
    std::string all;
    for (const std::wstring& warning : outcome.warnings)
        all += N(warning) + "\n";
    EXPECT_EQ(outcome.warnings.size(), 3u) << all;
    EXPECT_EQ(outcome.logged, outcome.warnings.size());
    for (const char* says : {"The value 'tall' of height does not fit RoofHeight",
                             "2 rows of mixed have no geometry (null or empty) and were left out.",
                             "1 row of mixed is a point or a line, and Buildings takes areas only; it was left out."})
        EXPECT_NE(all.find(says), std::string::npos) << says << " in\n" << all;

    const std::string far = vector("far.gpkg", "GPKG", "buildings", 500000, 1200000);
    const auto distant = service().connect(*model, {W(far)}, nullptr, ImportOptions()).configs();
    ASSERT_EQ(distant.size(), 1u);
    const ImportService::Outcome away = service().run(*distant[0]);
    ASSERT_TRUE(away.ok) << N(away.error);
    ASSERT_EQ(away.warnings.size(), 1u);
    EXPECT_EQ(away.logged, 0u);
}

// A file connected and imported again (as a script connects it twice) is
// the source stored for it: its features are compared and updated in
// place, not imported a second time under a second source.
TEST_F(ImportServiceTest, AFileConnectedAgainUpdatesItsStoredSource)
{
    const std::string houses = vector("houses.gpkg", "GPKG", "buildings", 500000, 5200000);
    const auto connectAndRun = [&] {
        const auto configs = service().connect(*model, {W(houses)}, nullptr, ImportOptions()).configs();
        EXPECT_EQ(configs.size(), 1u);
        return configs.empty() ? ImportService::Outcome() : service().run(*configs[0]);
    };
    const ImportService::Outcome first = connectAndRun();
    ASSERT_TRUE(first.ok) << N(first.error);
    EXPECT_EQ(N(ImportService::countsText(first)), "2 inserted");
    const ImportService::Outcome again = connectAndRun();
    ASSERT_TRUE(again.ok) << N(again.error);
    EXPECT_EQ(again.inserted, 0u);
    EXPECT_EQ(again.unchangedFeatures, 2u);
    EXPECT_TRUE(again.unchanged);
    EXPECT_EQ(N(ImportService::countsText(again)), "2 compared, 0 changed");
    std::vector<std::shared_ptr<DataImportConfig>> stored;
    zyl::EnumerateIntoPushBackContainer<std::shared_ptr<DataImportConfig>, decltype(stored)> sink(stored);
    model->getDataImportConfigs(sink);
    EXPECT_EQ(stored.size(), 1u);
    zyl::CityObject buildings(model->Db(), L"Buildings");
    EXPECT_EQ(buildings.queryCount(nullptr), 2);
}

TEST(ImportServiceCounts, TheLineSaysWhatWasComparedAndWhatChanged)
{
    struct Case {
        uint64_t inserted, updated, unchanged, removed;
        const char* says;
    };
    const Case cases[] = {
        {20, 0, 0, 0, "20 inserted"},
        {0, 0, 0, 0, "0 inserted"},
        {0, 0, 20, 0, "20 compared, 0 changed"},
        {0, 2, 17, 1, "20 compared, 3 changed (2 updated, 1 removed)"},
        {4, 1, 19, 0, "20 compared, 1 changed (1 updated, 0 removed), 4 inserted"},
        {0, 0, 0, 5, "5 compared, 5 changed (0 updated, 5 removed)"},
    };
    for (const Case& c : cases) {
        ImportService::Outcome outcome;
        outcome.inserted = c.inserted;
        outcome.updated = c.updated;
        outcome.unchangedFeatures = c.unchanged;
        outcome.removed = c.removed;
        EXPECT_EQ(N(ImportService::countsText(outcome)), c.says);
    }
}

// A kind of import from outside the built-in ones: its provider reads
// ".kind" files, each a source for the Trees class.
struct PlanterConfig : TestImportConfig {
    using TestImportConfig::TestImportConfig;
    static const wchar_t* KEY() { return L"TEST_PLANTER_CFG"; }
    const wchar_t* providerGuid() const override { return KEY(); }
};

struct PlanterProvider : zyl::api::IDataProvider {
    int getType() const override { return FileType; }
    const wchar_t* getName() const override { return L"Planter"; }
    void getExtensions(zyl::IEnumerate<const wchar_t*>& sink) const override { sink(L".kind"); }
    void fileConnect(zyl::api::CoreCityModel* model, zyl::IEnumerate<std::shared_ptr<DataImportConfig>>& sink,
                     const wchar_t* path) override
    {
        auto config = std::make_shared<PlanterConfig>(model);
        config->m_connectionString = path;
        config->m_name = L"planted";
        config->m_srcCoordSys = L"UTM84-32N";
        // The test importer stores its rows as they stand, in the model's
        // system: longitude and latitude.
        config->m_rows = {{L"t1", L"POINT (9.0001 46.95)"}};
        sink(config);
    }
};

struct PlanterKind : zyl::api::ImportKind {
    const wchar_t* key() const override { return PlanterConfig::KEY(); }
    std::shared_ptr<DataImportConfig> createConfig(const zyl::api::CoreCityModel* model) const override
    {
        return std::make_shared<PlanterConfig>(model);
    }
    std::vector<std::shared_ptr<zyl::api::IDataProvider>> createProviders() const override
    {
        return {std::make_shared<PlanterProvider>()};
    }
    void prepare(DataImportConfig& config, const ImportOptions&) const override
    {
        if (config.m_targetClassName.empty())
            config.m_targetClassName = L"WaterCovers";
    }
};

TEST_F(ImportServiceTest, AKindRegisteredOnceIsReachedByEveryPartOfThePipeline)
{
    zyl::api::ImportKinds& kinds = zyl::api::CoreApplication::Instance()->importKinds();
    ASSERT_TRUE(kinds.Register(std::make_shared<PlanterKind>()));
    struct Unregister {
        zyl::api::ImportKinds& kinds;
        ~Unregister() { kinds.Unregister(PlanterConfig::KEY()); }
    } unregister{kinds};
    EXPECT_FALSE(kinds.Register(std::make_shared<PlanterKind>())) << "one kind per key";
    // The provider registry a core application makes lists its provider; a
    // stored record of its key makes its configuration.
    const zyl::api::DataProviderRegistry registry;
    const ImportService own(registry);
    std::ofstream(file("garden.kind")) << "x";
    const ImportService::Connected connected = own.connect(*model, {W(file("garden.kind"))}, nullptr, ImportOptions());
    ASSERT_EQ(connected.configs().size(), 1u);
    const auto config = connected.configs()[0];
    EXPECT_EQ(N(config->m_targetClassName), "WaterCovers") << "set up by the kind";
    const ImportService::Outcome outcome = own.run(*config);
    ASSERT_TRUE(outcome.ok) << N(outcome.error);
    EXPECT_EQ(outcome.inserted, 1u);
    const auto stored = DataImportConfig::Create(model.get(), PlanterConfig::KEY());
    ASSERT_TRUE(stored);
    stored->read(config->id());
    EXPECT_EQ(N(stored->m_name), "planted");
}

} // namespace
