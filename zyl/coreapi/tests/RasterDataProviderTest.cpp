/*
 * Runs RasterDataProvider against small rasters that the tests write themselves, partly through
 * GDAL's command-line tools. The fixture opens a city model in EPSG:32632 and makes a folder for
 * the sources. Most tests write files there, pass their names to connect(), and compare the import
 * configs the provider hands back through a sink with what the pixels, name or georeference call
 * for. The probe tests connect little or nothing and look at the priority the provider claims for
 * a path.
 */
#include "CoreApiFixture.h"
#include "RasterSourceFiles.h"

#include "Enumerators.h"
#include "IRasterData.h"
#include "RasterDataImportConfig.h"
#include "RasterDataProvider.h"
#include "SRSCoordSys.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace coreapitest;
using zyl::api::DataImportConfig;
using zyl::api::RasterDataImportConfig;
using zyl::api::RasterDataProvider;

struct ConfigSink : zyl::IEnumerate<std::shared_ptr<DataImportConfig>> {
    std::vector<std::shared_ptr<RasterDataImportConfig>> configs;
    bool operator()(const std::shared_ptr<DataImportConfig>& c) override
    {
        // The cast gives null for a config of another type, and that null is stored too. The
        // tests' size checks would still count it, and reading its fields would then crash.
        configs.push_back(std::dynamic_pointer_cast<RasterDataImportConfig>(c));
        return true;
    }
};

// Copies each string into a std::wstring, so the items stay valid after the enumerated pointers
// are gone. The value of answer is returned for each item, which lets a test see whether false
// ends the enumeration.
struct TextSink : zyl::IEnumerate<const wchar_t*> {
    std::vector<std::wstring> items;
    bool answer = true;
    bool operator()(const wchar_t* const& item) override
    {
        items.push_back(item);
        return answer;
    }
};

class RasterDataProviderTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already use the inherited m_app and
        // m_folder.
        CoreFixture::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Rasterville";
        config.m_coordSys = L"EPSG:32632";
        m_model = m_app->newCityModel(config, modelPath("rasters.sqlite").c_str(), L"");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_model without checking it again.
        ASSERT_TRUE(m_model);
        m_sources = m_folder.fsPath() / "sources";
        fs::create_directories(m_sources);
    }

    std::string source(const std::string& name) const { return (m_sources / name).string(); }

    // Takes names relative to the sources folder and connects them in one filesConnect call,
    // because grouping depends on which files arrive together. The paths vector lives until that
    // call has returned, as the array is built on its data pointer.
    std::vector<std::shared_ptr<RasterDataImportConfig>> connect(const std::vector<std::string>& names)
    {
        std::vector<std::wstring> paths;
        for (const std::string& n : names)
            paths.push_back(W(source(n)));
        ConfigSink sink;
        m_provider.filesConnect(m_model.get(), sink, zyl::IDataArray<std::wstring const>(paths.data(), paths.size()));
        return sink.configs;
    }

    // GoogleTest builds a new fixture object for each test, so no provider or model state carries
    // over from one test to the next.
    RasterDataProvider m_provider;
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
    fs::path m_sources;
};

TEST_F(RasterDataProviderTest, ExtensionTablesImagesFirstThenGrids)
{
    TextSink all;
    // All 21 extensions are expected although the sink answers false, so the answer must not cut
    // the list short.
    all.answer = false;
    m_provider.getExtensions(all);
    // The list is ten image extensions, indices 0 to 9, followed by eleven grid extensions,
    // indices 10 to 20. The grid-only call below must therefore give 11.
    ASSERT_EQ(21u, all.items.size());
    EXPECT_EQ(L".doq", all.items.front());
    EXPECT_EQ(L".tiff", all.items[9]);
    EXPECT_EQ(L".adf", all.items[10]);
    EXPECT_EQ(L".xml", all.items.back());

    TextSink grids;
    grids.answer = false;
    RasterDataProvider::GetExtensions(grids, true);
    EXPECT_EQ(11u, grids.items.size());

    // The match is exact: the leading dot is required and case counts, so .hgt is a grid extension
    // while .HGT and hgt are not.
    const std::pair<const wchar_t*, bool> cases[] = {{L".hgt", true},  {L".HGT", false}, {L"hgt", false},
                                                     {L".tif", false}, {L".asc", true},  {L"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, RasterDataProvider::IsGridExtension(c.first)) << zyl::W2A_SLOW(c.first);
    EXPECT_EQ(1, m_provider.getType());
    EXPECT_EQ(std::wstring(L"Raster"), m_provider.getName());
}

TEST_F(RasterDataProviderTest, BandsDecideTheKindAndColourMode)
{
    using rastersource::CreateImage;
    // One raster to create, then the config expected from it. The alphaBand index counts from
    // zero: 3 for the fourth band of rgba.tif, 1 for the second of grayalpha.tif. Files without an
    // alpha band expect 3 as well, so the index alone does not show that there is one.
    struct Case {
        const char* file;
        int bands;
        const char* type;
        std::vector<std::string> options;
        bool elevation;
        int colorMode;
        int alphaBand;
        std::vector<std::wstring> descriptions;
    };
    // The three single-band files differ in sample type only: Byte gives a texture, Int16 and
    // Float32 give elevation.
    const Case cases[] = {
        {"ortho.tif", 3, "Byte", {"PHOTOMETRIC=RGB"}, false, 3, 3, {L"Red", L"Green", L"Blue"}},
        {"rgba.tif", 4, "Byte", {"PHOTOMETRIC=RGB", "ALPHA=YES"}, false, 0, 3, {L"Red", L"Green", L"Blue", L"Alpha"}},
        {"five.tif",
         5,
         "Byte",
         {"PHOTOMETRIC=MINISBLACK"},
         false,
         4,
         3,
         {L"Gray", L"Band 2", L"Band 3", L"Band 4", L"Band 5"}},
        {"gray.tif", 1, "Byte", {}, false, 1, 3, {L"Gray"}},
        {"grayalpha.tif", 2, "Byte", {"ALPHA=YES"}, false, 2, 1, {L"Gray", L"Alpha"}},
        {"dem16.tif", 1, "Int16", {}, true, 1, 3, {L"Gray"}},
        {"demf.tif", 1, "Float32", {}, true, 1, 3, {L"Gray"}},
    };
    // The expected code is read from a probe raster instead of being spelled out, so the test does
    // not depend on how the system is written. The lambda creates the file before Open receives
    // its path.
    const std::wstring utm = zyl::IRasterData::Open(W([&] {
                                 CreateImage(source("probe.tif"), 2, 2, 1, "Byte");
                                 return source("probe.tif");
                             }()))
                                 ->getCoordinateSystem()
                                 ->GetCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CreateImage(source(c.file), 8, 6, c.bands, c.type, c.options);
        const auto configs = connect({c.file});
        ASSERT_EQ(1u, configs.size());
        const RasterDataImportConfig& config = *configs[0];
        EXPECT_EQ(W(c.file), config.m_name);
        EXPECT_EQ(W(source(c.file)), config.m_connectionString);
        EXPECT_EQ(c.elevation ? zyl::TerrainSurface::ClassName() : zyl::TerrainTexture::ClassName(),
                  config.m_targetClassName);
        EXPECT_EQ(!c.elevation, config.m_clipToModelExtent);
        EXPECT_EQ(c.colorMode, config.m_colorMode);
        EXPECT_EQ(c.alphaBand, config.m_alphaBand);
        EXPECT_EQ(c.descriptions, config.m_bandDescriptions);
        EXPECT_EQ(utm, config.m_srcCoordSys);
        // Without this check, two empty codes would compare equal above and a lost coordinate
        // system would go unnoticed.
        EXPECT_FALSE(utm.empty());
    }
    // A grid extension makes elevation whatever the bands hold.
    rastersource::RunGdal("gdal_translate", {"-q", "-of", "AAIGrid", source("gray.tif"), source("grid.asc")});
    // The grid was converted from gray.tif, which the loop above wrote and saw connected as a
    // texture. The change of class thus comes from the extension, not from the values.
    const auto grid = connect({"grid.asc"});
    ASSERT_EQ(1u, grid.size());
    EXPECT_EQ(zyl::TerrainSurface::ClassName(), grid[0]->m_targetClassName);
    EXPECT_FALSE(grid[0]->m_clipToModelExtent);
}

TEST_F(RasterDataProviderTest, GroupsOfAFolderAreNamedAfterItAndNumbered)
{
    // Six tiles in tiles.2011: three of 2 m cells side by side, three of 4 m.
    fs::create_directories(m_sources / "tiles.2011");
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        // With 10 cells per side, the first three tiles are 20 m wide and start at x = 500000,
        // 500020 and 500040. The others are 40 m wide and start at 500000, 500040 and 500080. Both
        // rows cover common ground, so the cell size has to separate them.
        const double cell = i < 3 ? 2.0 : 4.0;
        const std::string name = "tiles.2011/t" + std::to_string(i) + ".tif";
        rastersource::SaveGrid(source(name), rastersource::Heights(10, 10, [](uint64_t, uint64_t) { return 1.0f; }),
                               rastersource::NorthUp(500000.0 + 10 * cell * (i % 3), 5600000.0, cell));
        names.push_back(name);
    }
    const auto configs = connect(names);
    ASSERT_EQ(2u, configs.size());
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        // The group name drops the folder's part from the dot on, so tiles.2011 becomes tiles, and
        // numbering starts at 1.
        EXPECT_EQ(L"tiles (" + std::to_wstring(g + 1) + L")", configs[size_t(g)]->m_name);
        std::wstring joined;
        // A group's connection string holds its paths in the order given, joined by semicolons.
        // For g = 1 these are names[3] to names[5].
        for (int i = 0; i < 3; ++i)
            joined += (i ? L";" : L"") + W(source(names[size_t(3 * g + i)]));
        EXPECT_EQ(joined, configs[size_t(g)]->m_connectionString);
        EXPECT_EQ(zyl::TerrainSurface::ClassName(), configs[size_t(g)]->m_targetClassName);
    }
    // One group alone gets no number.
    const auto one = connect({names[0], names[1]});
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(L"tiles", one[0]->m_name);
}

TEST_F(RasterDataProviderTest, UnreadableAndUnplacedFilesAreReported)
{
    std::ofstream(source("scan.ecw"), std::ios::binary) << "ECW data this GDAL has no reader for";
    std::ofstream(source("scan.sid"), std::ios::binary) << "MrSID data this GDAL has no reader for";
    rastersource::CreateImage(source("loose.tif"), 4, 4, 3, "Byte", {"PHOTOMETRIC=RGB"}, false);
    // The capture has to exist before connect() runs, since the messages are logged during that
    // call.
    LogCapture log;
    // The unreadable files stand before and after the good one, so a failure must neither end the
    // run nor discard loose.tif.
    const auto configs = connect({"scan.ecw", "loose.tif", "scan.sid"});
    EXPECT_TRUE(log.contains("Generic error loading file: " + source("scan.ecw") + "."));
    EXPECT_TRUE(log.contains("Generic error loading file: " + source("scan.sid") + "."));
    EXPECT_TRUE(log.contains("Error loading file: " + source("loose.tif") + ". Raster is not geo-referenced."));
    // A raster without georeference is reported but still gives a config, with its source system
    // left empty.
    ASSERT_EQ(1u, configs.size());
    EXPECT_EQ(L"loose.tif", configs[0]->m_name);
    EXPECT_TRUE(configs[0]->m_srcCoordSys.empty());

    ConfigSink none;
    // An empty list of paths must not reach the sink at all.
    m_provider.filesConnect(m_model.get(), none, zyl::IDataArray<std::wstring const>());
    EXPECT_TRUE(none.configs.empty());
}

// Files whose name does not say whether they are rasters, as GDAL's tools
// make them: the provider reads those GDAL opens as rasters, ahead of the
// vector files' provider unless they hold features too.
TEST_F(RasterDataProviderTest, ProbeReadsRastersByContentWhereTheNameDoesNotTell)
{
    using rastersource::RunGdal;
    using zyl::api::IDataProvider;
    rastersource::SaveGrid(source("dem.tif"), rastersource::Heights(8, 8, [](uint64_t x, uint64_t) { return x; }),
                           rastersource::NorthUp(500000.0, 5600000.0, 2.0));
    rastersource::CreateImage(source("ortho.tif"), 8, 8, 3, "Byte", {"PHOTOMETRIC=RGB"});
    RunGdal("gdal_translate", {"-of", "VRT", source("dem.tif"), source("dem.vrt")});
    RunGdal("gdal_translate", {"-of", "GPKG", source("ortho.tif"), source("ortho.gpkg")});
    RunGdal("gdal_translate", {"-of", "EHdr", source("dem.tif"), source("dem.bil")});
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when ogr2ogr reads it below.
    std::ofstream(source("roofs.geojson"))
        << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
        << R"("geometry":{"type":"Point","coordinates":[500001,5599999]}}]})";
    RunGdal("ogr2ogr", {"-f", "GPKG", "-a_srs", "EPSG:32632", source("roofs.gpkg"), source("roofs.geojson")});
    // Shares its extension with dem.vrt but describes a vector layer, so only the content can tell
    // the two apart.
    std::ofstream(source("roofs.vrt")) << "<OGRVRTDataSource><OGRVRTLayer name=\"roofs\"><SrcDataSource>"
                                       << source("roofs.geojson")
                                       << "</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>";
    RunGdal("gdal_translate", {"-of", "GPKG", source("ortho.tif"), source("both.gpkg")});
    // With -update, ogr2ogr adds the features to the package that already holds the raster. The
    // raster has to be written first for both.gpkg to contain both.
    RunGdal("ogr2ogr", {"-update", "-a_srs", "EPSG:32632", source("both.gpkg"), source("roofs.geojson")});
    // missing.tif gets the normal priority though no such file exists, so a .tif name settles the
    // answer without opening anything. missing.vrt needs its content looked at and therefore ends
    // as CannotRead.
    const std::pair<const char*, int> cases[] = {
        {"dem.vrt", IDataProvider::PriorityPreferred}, {"ortho.gpkg", IDataProvider::PriorityPreferred},
        {"dem.bil", IDataProvider::PriorityPreferred}, {"both.gpkg", IDataProvider::PriorityFallback},
        {"roofs.vrt", IDataProvider::CannotRead},      {"roofs.gpkg", IDataProvider::CannotRead},
        {"roofs.geojson", IDataProvider::CannotRead},  {"missing.vrt", IDataProvider::CannotRead},
        {"dem.tif", m_provider.getPriority()},         {"missing.tif", m_provider.getPriority()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, m_provider.probe(W(source(c.first)).c_str())) << c.first;

    // What the probe accepts, the provider connects as the raster it is.
    const std::pair<const char*, std::wstring> kinds[] = {{"dem.vrt", zyl::TerrainSurface::ClassName()},
                                                          {"ortho.gpkg", zyl::TerrainTexture::ClassName()},
                                                          {"dem.bil", zyl::TerrainSurface::ClassName()}};
    for (const auto& k : kinds) {
        const auto configs = connect({k.first});
        ASSERT_EQ(1u, configs.size()) << k.first;
        EXPECT_EQ(k.second, configs[0]->m_targetClassName) << k.first;
    }
}

// A FIFO (or a device) whose name does not tell is not looked into: reading
// it would wait for a writer, and the probe runs on every drag of a file
// over the main window. A writer unblocks a probe that reads it after all,
// so that the test fails in place of hanging.
TEST_F(RasterDataProviderTest, ProbeDoesNotReadAFifo)
{
    using zyl::api::IDataProvider;
    // One name has no extension, the other has one that the probe normally settles by opening the
    // file.
    for (const char* name : {"pipe", "pipe.vrt"}) {
        const std::string fifo = source(name);
        ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600)) << name;
        std::atomic<bool> probed{false};
        // Waits up to 30 times 100 ms, about 3 s, and leaves early once the probe has returned.
        // O_NONBLOCK makes the open fail at once when nobody is reading, so this thread cannot
        // hang either.
        std::thread writer([&] {
            for (int waited = 0; waited < 30 && !probed; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (probed)
                return;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        // This must stay an EXPECT: an ASSERT would leave the function before join(), and
        // destroying a joinable std::thread terminates the program.
        EXPECT_EQ(IDataProvider::CannotRead, m_provider.probe(W(fifo).c_str())) << name;
        probed = true;
        writer.join();
        // The time is taken after join(), so it includes up to about 100 ms of the writer's last
        // sleep. A probe that blocks is released only after some 3000 ms, well beyond the 2000 ms
        // limit.
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 2000) << name;
    }
}

TEST_F(RasterDataProviderTest, IncompatibleSystemIsWarnedAndLeftEmpty)
{
    zyl::api::NewCityModelConfig config;
    config.m_name = L"Local";
    config.m_coordSys = L"XY-M";
    // A second model in a local system stands in for m_model, whose EPSG:32632 accepts the system
    // of such rasters.
    auto local = m_app->newCityModel(config, modelPath("local.sqlite").c_str(), L"");
    ASSERT_TRUE(local);
    rastersource::CreateImage(source("ortho.tif"), 4, 4, 3, "Byte", {"PHOTOMETRIC=RGB"});
    LogCapture log;
    ConfigSink sink;
    const std::wstring path = W(source("ortho.tif"));
    m_provider.fileConnect(local.get(), sink, path.c_str());
    // The mismatch does not reject the file: the config still arrives, without a source system,
    // and the log carries the warning.
    ASSERT_EQ(1u, sink.configs.size());
    EXPECT_TRUE(sink.configs[0]->m_srcCoordSys.empty());
    EXPECT_TRUE(log.contains("Incompatible source CS found: "));
}

} // namespace
