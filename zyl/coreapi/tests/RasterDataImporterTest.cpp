/*
 * Imports small generated rasters into city models and checks the tile files on disk against the
 * features in the database, one feature for each tile. Elevation becomes `.tif` tiles with
 * TerrainSurface features, images become `.dds` tiles with TerrainTexture features. The fixture
 * creates the model and a folder for sources; `config` prepares an import, and `features` and
 * `tileNames` read the results back. The tests cover tiling, clipping, colours, failed and
 * repeated imports and thread counts. Some run GDAL's command line tools, to prepare a source or
 * as the reference for placement and pixels.
 */
#include "CoreApiFixture.h"
#include "RasterSourceFiles.h"

#include "DDSFileUtil.h"
#include "City.h"
#include "CityDatabase.h"
#include "DbVersions.h"
#include "GitInterface.h"
#include "IRasterData.h"
#include "ImageUtil.h"
#include "RasterDataImportConfig.h"
#include "RasterDataImporter.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

using namespace coreapitest;
using rastersource::Colours;
using rastersource::Heights;
using rastersource::NorthUp;
using rastersource::SaveGrid;
using zyl::Color4B;
using zyl::api::RasterDataImportConfig;

// What `features` reads of one stored tile. `triangles` stays 0 for textures, where the count
// isn't asked for.
struct RasterFeature {
    std::wstring uri;
    int64_t triangles = 0;
    zyl::BBox<2, double> extent;
};

class RasterDataImporterTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // No extent is given, so the model takes its extent from what is imported; the test of the
        // padded tiles compares it with the sources' own corners.
        m_model = makeModel("rasters.sqlite", zyl::BBox<2, double>());
        ASSERT_TRUE(m_model);
        m_sources = m_folder.fsPath() / "sources";
        fs::create_directories(m_sources);
    }
    void TearDown() override
    {
        // The OpenMP thread count outlives the test object, and one test changes it. `m_threads`
        // was read when the fixture was constructed, before a test body could do so.
        omp_set_num_threads(m_threads);
        CoreFixture::TearDown();
    }

    std::shared_ptr<zyl::api::CoreCityModel> makeModel(const std::string& name, const zyl::BBox<2, double>& extent)
    {
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Rasterville";
        config.m_coordSys = L"EPSG:32632";
        config.m_extent = extent;
        return m_app->newCityModel(config, modelPath(name).c_str(), L"");
    }

    std::string source(const std::string& name) const { return (m_sources / name).string(); }

    // Builds an import from a file in the sources folder, into `m_model` unless another model is
    // passed. The configuration is given a plain pointer, so the caller has to keep the model
    // alive while using it.
    std::shared_ptr<RasterDataImportConfig> config(const std::string& file, bool texture,
                                                   const std::shared_ptr<zyl::api::CoreCityModel>& model = nullptr)
    {
        auto c = std::make_shared<RasterDataImportConfig>((model ? model : m_model).get());
        c->m_name = W(file);
        c->m_connectionString = W(source(file));
        c->m_targetClassName = texture ? zyl::TerrainTexture::ClassName() : zyl::TerrainSurface::ClassName();
        c->m_clipToModelExtent = false;
        c->m_srcCoordSys = L"EPSG:32632";
        // Textures are imported with the colour mode left undefined, whether the file has three or
        // four bands; just the test of the band numbers sets a mode. Elevation is read as one gray
        // band.
        c->m_colorMode = texture ? RasterDataImportConfig::UndefinedColorMode : RasterDataImportConfig::GrayColorMode;
        return c;
    }

    // One cursor type serves both kinds, because it is told which class to query. The records keep
    // the order of the query, and the clipping test relies on that order being the same in two
    // calls.
    std::vector<RasterFeature> features(const wchar_t* className,
                                        const std::shared_ptr<zyl::api::CoreCityModel>& model = nullptr)
    {
        std::vector<RasterFeature> out;
        zyl::TerrainSurface cursor((model ? model : m_model)->Db(), className);
        cursor.querySequential(nullptr, nullptr, true);
        while (cursor.readNext()) {
            RasterFeature f;
            f.uri = cursor.getUri();
            if (std::wstring(className) == zyl::TerrainSurface::ClassName())
                f.triangles = cursor.getNumberOfTriangles();
            f.extent = cursor.getExtentOfGeometry();
            out.push_back(f);
        }
        return out;
    }

    // Tile file names in the configuration's raster folder, sorted.
    static std::vector<std::string> tileNames(const RasterDataImportConfig& c)
    {
        std::vector<std::string> names;
        const fs::path folder = N(c.rasterFolder(true));
        // A missing folder looks like an empty one to the caller. Where the difference matters, a
        // test checks for the folder itself.
        if (!fs::is_directory(folder))
            return names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order. The names are sorted as text, which puts
        // `0_2048.tif` before `2048_0.tif`.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads in binary mode, so no line ends are translated before the comparison. A file that
    // can't be opened gives an empty string.
    static std::string bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::shared_ptr<zyl::api::CoreCityModel> m_model;
    fs::path m_sources;
    const int m_threads = omp_get_max_threads();
};

TEST_F(RasterDataImporterTest, LargeElevationGridIsCutIntoSixTiles)
{
    // The heights repeat every 97 columns and 89 rows. Neither number divides the tile side of
    // 2048, so a tile cut at the wrong place shows other heights.
    SaveGrid(source("dem.tif"), Heights(5000, 3000, [](uint64_t x, uint64_t y) { return float(x % 97 + y % 89); }),
             NorthUp(500000.0, 5600000.0, 1.0));
    auto c = config("dem.tif", false);
    uint64_t inserted = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, nullptr, nullptr));
    EXPECT_EQ(6u, inserted);

    const std::vector<std::string> expectedNames = {"0_0.tif",       "0_2048.tif", "2048_0.tif",
                                                    "2048_2048.tif", "4096_0.tif", "4096_2048.tif"};
    EXPECT_EQ(expectedNames, tileNames(*c));
    // Tiles are at most 2048 cells wide and high and are named by the column and row they start
    // at. 5000 columns are cut into 2048 + 2048 + 904 and 3000 rows into 2048 + 952, which makes 3
    // * 2 = 6 tiles.
    const std::map<std::string, std::pair<int64_t, int64_t>> sizes = {
        {"0_0.tif", {2048, 2048}},   {"2048_0.tif", {2048, 2048}},   {"4096_0.tif", {904, 2048}},
        {"0_2048.tif", {2048, 952}}, {"2048_2048.tif", {2048, 952}}, {"4096_2048.tif", {904, 952}}};
    const fs::path folder = N(c->rasterFolder(true));
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.first);
        auto tile = zyl::IRasterData::Open(W((folder / s.first).string()));
        ASSERT_TRUE(tile);
        EXPECT_EQ(s.second.first, tile->getSize().x);
        EXPECT_EQ(s.second.second, tile->getSize().y);
    }
    // A tile's cells are the source's cells at its place.
    auto tile = zyl::IRasterData::Open(W((folder / "2048_2048.tif").string()));
    const zyl::IImagePtr cells =
        tile->read(zyl::RasterCellBox(zyl::Vec<2, int64_t>(10, 20), zyl::Vec<2, int64_t>(11, 21)), zyl::IImage::Float32,
                   {}, {}, Color4B(), nullptr);
    ASSERT_TRUE(cells);
    float v;
    std::memcpy(&v, cells->lineData(0, 0), 4);
    // Cell (10, 20) of this tile is cell (2058, 2068) of the source: 2058 % 97 = 21 and 2068 % 89
    // = 21, so 42. The source's own cell (10, 20) would give 30.
    EXPECT_EQ(float((2048 + 10) % 97 + (2048 + 20) % 89), v);
    // The third entry of the orientation holds the position of the tile's corner. With cells of 1
    // m it lies 2048 m east of the source's corner and 2048 m south, since rows run southwards.
    EXPECT_EQ(2048.0 + 500000.0, tile->getCellOrientation()[2][0]);
    EXPECT_EQ(5600000.0 - 2048.0, tile->getCellOrientation()[2][1]);

    const std::vector<RasterFeature> stored = features(zyl::TerrainSurface::ClassName());
    ASSERT_EQ(6u, stored.size());
    for (const RasterFeature& f : stored) {
        SCOPED_TRACE(N(f.uri));
        const std::string name = fs::path(N(f.uri)).filename().string();
        // Fatal, since `at` below would throw for an unknown name. It also ties each feature to
        // one of the expected files.
        ASSERT_EQ(1u, sizes.count(name));
        EXPECT_EQ(L"Rasters/Surfaces/" + std::wstring(c->guid()) + L"/" + W(name), f.uri);
        const auto& size = sizes.at(name);
        // Two triangles for each cell: a full tile has 2048 * 2048 * 2 = 8388608.
        EXPECT_EQ(size.first * size.second * 2, f.triangles);
        EXPECT_NEAR(double(size.first), f.extent.max.x - f.extent.min.x, 1e-6);
        EXPECT_NEAR(double(size.second), f.extent.max.y - f.extent.min.y, 1e-6);
    }
}

TEST_F(RasterDataImporterTest, ElevationTilesRoundUpToTheirGranularityAndImagesEndWithTheirOwn)
{
    SaveGrid(source("small.tif"), Heights(3, 3, [](uint64_t, uint64_t) { return 1.0f; }),
             NorthUp(500000.0, 5600000.0, 1.0));
    auto dem = config("small.tif", false);
    ASSERT_TRUE(dem->import(nullptr, nullptr, nullptr, nullptr));
    auto tile = zyl::IRasterData::Open(W((fs::path(N(dem->rasterFolder(true))) / "0_0.tif").string()));
    ASSERT_TRUE(tile);
    EXPECT_EQ(4, tile->getSize().x);
    EXPECT_EQ(4, tile->getSize().y);
    // The padding holds no heights: the footprint and the model's extent
    // end with the source's cells, as gdalinfo gives its corners.
    const std::vector<RasterFeature> surfaces = features(zyl::TerrainSurface::ClassName());
    ASSERT_EQ(1u, surfaces.size());
    // Three cells of 1 m end at 500003 in the east and 5599997 in the south. The padded tile of 4
    // by 4 cells would end at 500004 and 5599996.
    const zyl::BBox<2, double> own(zyl::Vec<2, double>(500000.0, 5599997.0), zyl::Vec<2, double>(500003.0, 5600000.0));
    zyl::City city(m_model->Db());
    ASSERT_TRUE(city.read());
    for (const zyl::BBox<2, double>& extent : {surfaces[0].extent, city.getExtent()})
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(own.min[i], extent.min[i], 1e-6) << i;
            EXPECT_NEAR(own.max[i], extent.max[i], 1e-6) << i;
        }

    SaveGrid(source("ortho.tif"),
             Colours(1001, 1001, [](uint64_t x, uint64_t y) { return Color4B(uint8_t(x), uint8_t(y), 7, 255); }),
             NorthUp(500000.0, 5600000.0, 0.5));
    auto texture = config("ortho.tif", true);
    ASSERT_TRUE(texture->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"0_0.dds"}, tileNames(*texture));
    // The ground draws a texture tile's whole image over its footprint: the
    // tile ends with the image (1001 cells of 0.5 m), nothing beyond it is
    // drawn, and the model's extent is the image's own.
    const std::vector<RasterFeature> stored = features(zyl::TerrainTexture::ClassName());
    ASSERT_EQ(1u, stored.size());
    const zyl::BBox<2, double> image(zyl::Vec<2, double>(500000.0, 5599499.5),
                                     zyl::Vec<2, double>(500500.5, 5600000.0));
    // The city object holds what its last `read` found, so it is read again after the second
    // import. The image covers the 3 m of the earlier surface, and therefore the model's extent is
    // now the image's box alone.
    ASSERT_TRUE(city.read());
    for (const zyl::BBox<2, double>& extent : {stored[0].extent, city.getExtent()})
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(image.min[i], extent.min[i], 1e-6) << i;
            EXPECT_NEAR(image.max[i], extent.max[i], 1e-6) << i;
        }
    const zyl::IImagePtr dds = zyl::DDSFileUtil::LoadTexture(texture->rasterFolder(true) + L"0_0.dds");
    ASSERT_TRUE(dds);
    EXPECT_EQ(zyl::IImage::DXT1, dds->format()) << "no transparent cells beyond the image";
    EXPECT_GT(dds->mipLevels(), 1u);
    // Its last column and row are the image's, not black padding.
    const zyl::IImagePtr pixels = zyl::ImageUtil::DecompressImage(dds, zyl::IImage::RGBA);
    ASSERT_TRUE(pixels);
    // RGBA takes four bytes a pixel, so this points at the last pixel of the last row on the first
    // mip level.
    const uint8_t* corner = pixels->lineData(pixels->height() - 1, 0) + 4 * (pixels->width() - 1);
    // The source's last cell, (1000, 1000), has uint8_t(1000) = 232 in red and in green, 464
    // together. Black padding would give 0; the limit of 100 leaves ample room for the loss of
    // compression.
    EXPECT_GT(int(corner[0]) + int(corner[1]), 100) << int(corner[0]) << " " << int(corner[1]);
}

TEST_F(RasterDataImporterTest, ClassificationChoosesTheTextureFormat)
{
    SaveGrid(source("opaque.tif"),
             Colours(64, 64, [](uint64_t x, uint64_t y) { return Color4B(uint8_t(4 * x), uint8_t(4 * y), 100, 255); }),
             NorthUp(500000.0, 5600000.0, 1.0));
    // The image differs from the opaque one in a single pixel, at (5, 9). That one is enough to
    // turn DXT1 into DXT5, which stores alpha values for each block.
    SaveGrid(source("holes.tif"),
             Colours(64, 64,
                     [](uint64_t x, uint64_t y) {
                         return Color4B(uint8_t(4 * x), uint8_t(4 * y), 100, x == 5 && y == 9 ? 0 : 255);
                     }),
             NorthUp(500000.0, 5600000.0, 1.0));
    struct Case {
        const char* file;
        int classification;
        zyl::IImage::Format format;
    };
    // Classifications 0 and 1 give a compressed tile here, and 3 and 4 keep plain RGBA whether or
    // not the image has holes.
    const Case cases[] = {{"opaque.tif", 1, zyl::IImage::DXT1},
                          {"holes.tif", 1, zyl::IImage::DXT5},
                          {"opaque.tif", 0, zyl::IImage::DXT1},
                          {"opaque.tif", 4, zyl::IImage::RGBA},
                          {"holes.tif", 3, zyl::IImage::RGBA}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " " + std::to_string(k.classification));
        auto c = config(k.file, true);
        c->m_imageClassification = k.classification;
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        const zyl::IImagePtr dds = zyl::DDSFileUtil::LoadTexture(c->rasterFolder(true) + L"0_0.dds");
        ASSERT_TRUE(dds);
        EXPECT_EQ(k.format, dds->format());
        EXPECT_EQ(64u, dds->width());
        // A full chain for 64 pixels has seven levels, from 64 down to 1; more than four are asked
        // for.
        EXPECT_GT(dds->mipLevels(), 4u);
    }
}

TEST_F(RasterDataImporterTest, HeightsAreScaledAndBiasedButNoDataStays)
{
    // Columns 0 to 2 have the height 5 and column 3 has none. The value does not depend on the
    // row, so it doesn't matter which row is read back.
    SaveGrid(source("dem.tif"), Heights(4, 4, [](uint64_t x, uint64_t) { return x == 3 ? -9999.0f : 5.0f; }),
             NorthUp(500000.0, 5600000.0, 1.0), -9999.0);
    auto c = config("dem.tif", false);
    // Heights are scaled first and moved afterwards: 5 * 2 + 10 = 20. The other order would give
    // (5 + 10) * 2 = 30.
    c->m_scaling = zyl::Vec<3, double>(1.0, 1.0, 2.0);
    c->m_offset = zyl::Vec<3, double>(100.0, 50.0, 10.0);
    c->m_noHeightValues = -9999.0f;
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    auto tile = zyl::IRasterData::Open(c->rasterFolder(true) + L"0_0.tif");
    ASSERT_TRUE(tile);
    const float noData = -9999.0f;
    const zyl::IImagePtr cells =
        tile->read(zyl::RasterCellBox(zyl::Vec<2, int64_t>(0, 0), zyl::Vec<2, int64_t>(4, 4)), zyl::IImage::Float32, {},
                   zyl::IDataArray<const float>(&noData, 1), Color4B(), nullptr);
    ASSERT_TRUE(cells);
    const float* row = reinterpret_cast<const float*>(cells->lineData(2, 0));
    EXPECT_EQ(20.0f, row[0]);
    EXPECT_EQ(20.0f, row[2]);
    // Treated as a height, the mark would become -9999 * 2 + 10 = -19988 and no longer be
    // recognised as "no height".
    EXPECT_EQ(-9999.0f, row[3]);
    // The stored tile is moved by the offset; so is the feature, through the
    // run's transform.
    EXPECT_EQ(500100.0, tile->getCellOrientation()[2][0]);
    EXPECT_EQ(5600050.0, tile->getCellOrientation()[2][1]);
    const std::vector<RasterFeature> stored = features(zyl::TerrainSurface::ClassName());
    ASSERT_EQ(1u, stored.size());
    // A raster is placed by its north-west corner, hence the smallest x and the largest y: 500000
    // + 100 and 5600000 + 50.
    EXPECT_NEAR(500100.0, stored[0].extent.min.x, 1e-6);
    EXPECT_NEAR(5600050.0, stored[0].extent.max.y, 1e-6);
}

TEST_F(RasterDataImporterTest, TransparentPixelsOfATextureTakeTheColourBesideThem)
{
    // Red on the west, transparent (black) on the east: on every mip level
    // the transparent pixels are red too, so that the ground's filtering
    // draws no dark seam along the picture's edge.
    SaveGrid(
        source("half.tif"),
        Colours(16, 16, [](uint64_t x, uint64_t) { return x < 8 ? Color4B(200, 30, 30, 255) : Color4B(0, 0, 0, 0); }),
        NorthUp(500000.0, 5600000.0, 1.0));
    // Kept as it is, and block-compressed (colours within the codec's error).
    for (const int classification : {4, 1}) {
        SCOPED_TRACE("classification " + std::to_string(classification));
        auto c = config("half.tif", true);
        c->m_imageClassification = classification;
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        zyl::IImageConstPtr dds = zyl::DDSFileUtil::LoadTexture(c->rasterFolder(true) + L"0_0.dds");
        ASSERT_TRUE(dds);
        ASSERT_GT(dds->mipLevels(), 2u);
        // (A compressed texture is looked at on its first level.)
        const int error = dds->isCompressed() ? 8 : 0;
        if (dds->isCompressed())
            dds = zyl::ImageUtil::DecompressImage(dds, zyl::IImage::RGBA);
        ASSERT_TRUE(dds);
        // The levels looked at are 16, 8 and 4 pixels wide. The border between the halves falls
        // between two pixels on each of them (after column 8, 4 and 2), so the alpha values are
        // not blended and can be compared exactly.
        for (uint64_t level = 0; level < std::min<uint64_t>(3, dds->mipLevels()); ++level) {
            const uint64_t side = 16 >> level;
            for (uint64_t x = 0; x < side; ++x) {
                SCOPED_TRACE("level " + std::to_string(level) + ", column " + std::to_string(x));
                const unsigned char* p = dds->lineData(side / 2, level) + 4 * x;
                EXPECT_NEAR(200, p[0], error);
                EXPECT_NEAR(30, p[1], error);
                EXPECT_NEAR(30, p[2], error);
                // Only the colour is carried over the border. Alpha must stay 0 in the eastern
                // half, or the filled pixels would become visible.
                EXPECT_EQ(x < side / 2 ? 255 : 0, p[3]);
            }
        }
    }
}

TEST_F(RasterDataImporterTest, BandOutOfRangeFailsWithWarnAndEmptyFolder)
{
    rastersource::CreateImage(source("rgb.tif"), 8, 8, 3, "Byte", {"PHOTOMETRIC=RGB"});
    auto c = config("rgb.tif", true);
    c->m_colorMode = RasterDataImportConfig::RgbColorMode;
    // Bands count from 0, so 3 is the first number past the end of a file with three bands. The
    // message gives the requested number and then the count, "3 / 3".
    c->m_redBand = 3;
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("invalid band number #0: 3 / 3"));
    // `tileNames` gives an empty list for a missing folder too, so this check proves that the
    // folder is there and really holds no tile.
    EXPECT_TRUE(fs::is_directory(N(c->rasterFolder(true))));
    EXPECT_TRUE(tileNames(*c).empty());
    EXPECT_TRUE(features(zyl::TerrainTexture::ClassName()).empty());
}

// A raster imported again unchanged makes no version; the same raster with
// other heights makes one, though its tiles' records are the same.
TEST_F(RasterDataImporterTest, AReimportMakesAVersionOnlyWhenTheRasterChanged)
{
    // Gives the id of the newest commit in the model's version history, or an empty string when
    // there is no history or no repository behind it. In the latter case the check of the first
    // import fails, as two empty ids are equal.
    auto head = [&] {
        std::wstring id;
        std::shared_ptr<zyl::DbVersions> versions = m_model->Db()->Versions();
        if (versions && versions->RawGit())
            versions->RawGit()->RevParse(L"HEAD", id);
        return id;
    };
    struct Run {
        const char* what;
        float height;
        bool newVersion;
    };
    // The last run repeats the second set of heights, not the first. It would fail if a raster
    // were compared with its first import instead of its latest.
    const Run runs[] = {{"first import", 10.0f, true},
                        {"the same heights", 10.0f, false},
                        {"other heights", 12.5f, true},
                        {"those again", 12.5f, false}};
    // One configuration serves the four runs, so that they share its guid and its raster folder
    // and a later run can find the earlier tiles.
    auto c = config("grid.tif", false);
    std::wstring before = head();
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        // The file is written anew in each run, even with the same heights. A newer file alone
        // must not count as a change.
        SaveGrid(source("grid.tif"), Heights(64, 64, [&](uint64_t x, uint64_t) { return run.height + float(x); }),
                 NorthUp(500000, 5500000, 2.0));
        // A later second: the date of import would differ.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        uint64_t inserted = 0, updated = 0, removed = 0, unchanged = 0;
        ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
        // `run` is a reference into the array, so the address tells the first run, which has no
        // earlier tiles to compare with.
        if (&run != &runs[0]) {
            // Each tile is kept in place, never replaced: updated when its
            // heights changed, else unchanged.
            EXPECT_EQ(0u, inserted);
            EXPECT_EQ(0u, removed);
            // A grid of 64 by 64 cells makes a single tile, so a run either updates it or finds it
            // unchanged, never some of each.
            EXPECT_EQ(run.newVersion, updated > 0) << updated;
            EXPECT_EQ(run.newVersion, unchanged == 0) << unchanged;
        }
        const std::wstring now = head();
        if (run.newVersion)
            EXPECT_NE(before, now);
        else
            EXPECT_EQ(before, now);
        // The next run is compared with the state this one left, whether or not a version was
        // made.
        before = now;
    }
}

TEST_F(RasterDataImporterTest, FailedReimportKeepsTheEarlierTilesOfTheRestoredFeatures)
{
    SaveGrid(source("dem.tif"), Heights(3000, 10, [](uint64_t, uint64_t) { return 1.0f; }),
             NorthUp(500000.0, 5600000.0, 1.0));
    auto c = config("dem.tif", false);
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    // 3000 columns are cut at 2048, and 10 rows need no cut, so there are two tiles.
    const std::vector<std::string> names = {"0_0.tif", "2048_0.tif"};
    ASSERT_EQ(names, tileNames(*c));

    // The run rolls the database back, so the earlier features stay; their
    // tiles must stay too.
    c->m_heightBand = 4;
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    // The source has one band and band 4 is asked for. The same configuration is used again, so
    // this failing run works on the folder that holds the earlier tiles.
    EXPECT_TRUE(log.contains("invalid band number #0: 4 / 1"));
    EXPECT_EQ(names, tileNames(*c));
    const std::vector<RasterFeature> stored = features(zyl::TerrainSurface::ClassName());
    ASSERT_EQ(2u, stored.size());
    for (const RasterFeature& f : stored)
        EXPECT_TRUE(fs::exists(fs::path(N(c->rasterFolder(true))) / fs::path(N(f.uri)).filename())) << N(f.uri);
    // The folder's path ends with a separator, which is cut off before the suffix is added. No
    // folder of that name may be left beside the tiles after the failure.
    EXPECT_FALSE(fs::exists(N(c->rasterFolder(true)).substr(0, N(c->rasterFolder(true)).size() - 1) + ".previous"));
}

// A texture larger than the model's extent is clipped to it with a margin
// of cells. Imported again, it is clipped to the same box: the same tiles,
// found as they were, no new version, and the extent as before.
TEST_F(RasterDataImporterTest, ATextureClippedToTheModelsExtentImportsAgainUnchanged)
{
    // A box of 300 by 200 m inside an image that covers 1000 by 600 m.
    const zyl::BBox<2, double> extent(zyl::Vec<2, double>(500200.0, 5599600.0),
                                      zyl::Vec<2, double>(500500.0, 5599800.0));
    SaveGrid(source("ortho.tif"),
             Colours(1000, 600, [](uint64_t x, uint64_t y) { return Color4B(uint8_t(x), uint8_t(y), 7, 255); }),
             NorthUp(500000.0, 5600000.0, 1.0));
    // The same image in the neighbouring zone is warped into the model's
    // system and clipped there.
    rastersource::RunGdal("gdalwarp", {"-t_srs", "EPSG:32633", source("ortho.tif"), source("ortho33.tif")});
    for (const auto& [file, system] :
         {std::make_pair("ortho.tif", L"EPSG:32632"), std::make_pair("ortho33.tif", L"EPSG:32633")}) {
        SCOPED_TRACE(file);
        auto model = makeModel(std::string("clipped-") + file + ".sqlite", extent);
        ASSERT_TRUE(model);
        auto c = config(file, true, model);
        c->m_srcCoordSys = system;
        c->m_clipToModelExtent = true;
        std::vector<std::string> firstTiles;
        std::vector<RasterFeature> firstFeatures;
        // The first run records the tiles and features, and the two after it must reproduce them.
        // A box that crept outwards a little with each import would show up here.
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            uint64_t inserted = 0, updated = 0, removed = 0, unchanged = 0;
            ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
            // The extent must not grow by the margin of the tiles: the next import clips to it,
            // would get a larger box, and would cut other tiles.
            EXPECT_EQ(extent, model->getExtent(true));
            const std::vector<RasterFeature> stored = features(zyl::TerrainTexture::ClassName(), model);
            ASSERT_FALSE(stored.empty());
            if (run == 0) {
                EXPECT_EQ(stored.size(), inserted);
                // The tiles reach past the extent by their margin, not across
                // the whole image.
                for (const RasterFeature& f : stored) {
                    // The limits lie 100 m outside the extent on each side: 500200 - 100, 500500 +
                    // 100, 5599600 - 100 and 5599800 + 100. The full image goes well past them in
                    // the west and east and to the north.
                    EXPECT_GT(f.extent.min.x, 500100.0);
                    EXPECT_LT(f.extent.max.x, 500600.0);
                    EXPECT_GT(f.extent.min.y, 5599500.0);
                    EXPECT_LT(f.extent.max.y, 5599900.0);
                }
                firstTiles = tileNames(*c);
                firstFeatures = stored;
                continue;
            }
            EXPECT_EQ(0u, inserted);
            EXPECT_EQ(0u, updated);
            EXPECT_EQ(0u, removed);
            // Each tile of the first run is counted as unchanged, so none was skipped without
            // being counted.
            EXPECT_EQ(firstFeatures.size(), unchanged);
            EXPECT_EQ(firstTiles, tileNames(*c));
            ASSERT_EQ(firstFeatures.size(), stored.size());
            for (size_t i = 0; i < stored.size(); ++i) {
                EXPECT_EQ(firstFeatures[i].uri, stored[i].uri);
                // Compared without a tolerance: an unchanged feature keeps its stored extent to
                // the last bit.
                EXPECT_EQ(firstFeatures[i].extent, stored[i].extent);
            }
        }
    }
}

TEST_F(RasterDataImporterTest, ClipBoxMissingTheRasterGivesNothing)
{
    auto far = makeModel("far.sqlite",
                         zyl::BBox<2, double>(zyl::Vec<2, double>(100.0, 100.0), zyl::Vec<2, double>(200.0, 200.0)));
    ASSERT_TRUE(far);
    rastersource::CreateImage(source("rgb.tif"), 8, 8, 3, "Byte", {"PHOTOMETRIC=RGB"});
    auto c = config("rgb.tif", true, far);
    c->m_clipToModelExtent = true;
    // When the clip box leaves nothing of the raster, the import reports failure, not success with
    // zero tiles.
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(tileNames(*c).empty());
    EXPECT_TRUE(features(zyl::TerrainTexture::ClassName(), far).empty());
}

// A download cut short: the raster opens, its first tiles read, the last
// ones do not. The import fails and says so; the model gets no feature and
// no tile of it (not a raster with holes reported as imported).
TEST_F(RasterDataImporterTest, ARasterCutShortFailsWithoutAnyOfItsTiles)
{
    const std::string whole = source("whole.tif");
    // 4200 columns make three tiles, 2048 + 2048 + 104 wide, with cells of 8400 / 4200 = 2 m. The
    // file is stored in blocks of 256 by 64 cells, so cutting its end off loses some blocks and
    // leaves others whole.
    rastersource::RunGdal(
        "gdal_create",
        {"-of",        "GTiff",          "-outsize", "4200",          "64",     "-bands",  "3",   "-ot",
         "Byte",       "-burn",          "10",       "-burn",         "20",     "-burn",   "30",  "-a_srs",
         "EPSG:32632", "-a_ullr",        "500000",   "5600128",       "508400", "5600000", "-co", "TILED=YES",
         "-co",        "BLOCKXSIZE=256", "-co",      "BLOCKYSIZE=64", whole});
    fs::copy_file(whole, source("cut.tif"));
    fs::resize_file(source("cut.tif"), fs::file_size(whole) * 5 / 6);
    auto c = config("cut.tif", true);
    LogCapture log;
    EXPECT_FALSE(c->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.contains("Reading the raster " + source("cut.tif") + " failed"));
    EXPECT_TRUE(log.contains("could not be read (see the warnings above)"));
    EXPECT_TRUE(features(zyl::TerrainTexture::ClassName()).empty());
    // Tiles made from the readable part must be gone as well. Otherwise files would remain that no
    // feature refers to.
    EXPECT_TRUE(tileNames(*c).empty());

    // The whole file imports in its three tiles.
    auto full = config("whole.tif", true);
    // The same settings import the untouched file, which shows that the failure above came from
    // the cut and not from the format.
    ASSERT_TRUE(full->import(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(3u, features(zyl::TerrainTexture::ClassName()).size());
}

TEST_F(RasterDataImporterTest, TextureTileThatCannotBeSavedIsReportedAndRefused)
{
    const zyl::IImagePtr image = Colours(8, 8, [](uint64_t, uint64_t) { return Color4B(1, 2, 3, 255); });
    LogCapture log;
    // The folder `missing` is never created. Saving must not create it silently but fail, return
    // false and log the reason.
    const std::wstring nowhere = W((m_folder.fsPath() / "missing" / "0_0.dds").string());
    EXPECT_FALSE(zyl::api::RasterDataImporter::SaveTextureTile(image, 1, nowhere));
    EXPECT_TRUE(log.contains("Cannot save the texture tile"));
    const std::wstring here = W((m_folder.fsPath() / "0_0.dds").string());
    // Same image and same classification: the folder is the one thing that differs from the
    // refused call.
    EXPECT_TRUE(zyl::api::RasterDataImporter::SaveTextureTile(image, 1, here));
    EXPECT_TRUE(fs::exists(N(here)));
}

TEST_F(RasterDataImporterTest, EightThreadsWriteTheSameBytesAsOne)
{
    // The height depends on both the column and the row, so rows or tiles mixed up between threads
    // would change the bytes.
    SaveGrid(source("dem.tif"), Heights(4500, 2100, [](uint64_t x, uint64_t y) { return std::sin(x * 0.01f) * y; }),
             NorthUp(500000.0, 5600000.0, 1.0));
    SaveGrid(
        source("ortho.tif"),
        Colours(2100, 300, [](uint64_t x, uint64_t y) { return Color4B(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255); }),
        NorthUp(500000.0, 5600000.0, 1.0));
    for (const char* file : {"dem.tif", "ortho.tif"}) {
        SCOPED_TRACE(file);
        const bool texture = std::string(file) == "ortho.tif";
        // Sets the team size for the parallel regions that this thread starts from here on;
        // TearDown restores the former value.
        omp_set_num_threads(1);
        auto one = config(file, texture);
        ASSERT_TRUE(one->import(nullptr, nullptr, nullptr, nullptr));
        omp_set_num_threads(8);
        auto eight = config(file, texture);
        ASSERT_TRUE(eight->import(nullptr, nullptr, nullptr, nullptr));
        const std::vector<std::string> names = tileNames(*one);
        // The image of 2100 by 300 is cut once, at column 2048, into two tiles. The grid of 4500
        // by 2100 gives three columns of tiles and two rows, so six.
        EXPECT_EQ(texture ? 2u : 6u, names.size());
        // Fatal, so that the loop below compares files which both runs have written.
        ASSERT_EQ(names, tileNames(*eight));
        for (const std::string& name : names) {
            EXPECT_EQ(bytes(fs::path(N(one->rasterFolder(true))) / name),
                      bytes(fs::path(N(eight->rasterFolder(true))) / name))
                << name;
        }
    }
}

// Cells of 10 m from (500100, 5200400), the grid turned by 30 degrees (as
// a scanned map or a drone's picture comes).
zyl::Mat3d TurnedGrid()
{
    const double angle = 30.0 * 3.14159265358979323846 / 180.0;
    zyl::Mat3d turned;
    // The first entry is the step from one column to the next, about (8.66, 5), the second the
    // step from row to row, about (5, -8.66), and the third the corner. Both steps are 10 m long
    // and at right angles. The minus sign keeps the rows running southwards, as in an unturned
    // grid.
    turned[0][0] = 10.0 * std::cos(angle);
    turned[0][1] = 10.0 * std::sin(angle);
    turned[1][0] = 10.0 * std::sin(angle);
    turned[1][1] = -10.0 * std::cos(angle);
    turned[2][0] = 500100.0;
    turned[2][1] = 5200400.0;
    return turned;
}

} // namespace

// A grid turned by 30 degrees (as a scanned map or a drone's picture
// comes), and one in the neighbouring UTM zone: their tiles hold the cells
// gdalwarp puts into the model's system, where gdalwarp puts them, and
// their footprints are gdalwarp's extent.
TEST_F(RasterDataImporterTest, TurnedAndForeignImagesLandWhereGdalwarpPutsThem)
{
    const zyl::Mat3d turned = TurnedGrid();
    // Red rises by 6 for each column up to 6 * 39 = 234, and green falls by 12 for each row down
    // to 255 - 12 * 19 = 27, so neither overflows a byte. A pixel's colour thus tells where it
    // came from, and the chequered blue adds hard edges for the interpolation.
    const auto colour = [](uint64_t x, uint64_t y) {
        return Color4B(uint8_t(6 * x), uint8_t(255 - 12 * y), (x / 4 + y / 4) % 2 ? 200 : 40, 255);
    };
    SaveGrid(source("turned-rgba.tif"), Colours(40, 20, colour), turned);
    // Drops the alpha band, so that one case begins with an image that has no transparency of its
    // own.
    rastersource::RunGdal("gdal_translate", {"-b", "1", "-b", "2", "-b", "3", "-co", "PHOTOMETRIC=RGB",
                                             source("turned-rgba.tif"), source("turned-rgb.tif")});
    ASSERT_TRUE(zyl::GDALRasterData::Save(W(source("utm33.tif")), Colours(40, 20, colour),
                                          NorthUp(272000.0, 5210000.0, 10.0), zyl::SRSCoordSys::Create(L"EPSG:32633")));
    // The import's offset moves the grid in its own system before the warp.
    ASSERT_TRUE(zyl::GDALRasterData::Save(W(source("utm33-moved.tif")), Colours(40, 20, colour),
                                          NorthUp(272100.0, 5210050.0, 10.0), zyl::SRSCoordSys::Create(L"EPSG:32633")));

    struct Case {
        const char* file;
        const wchar_t* system;
        double offsetX, offsetY;
        // What gdalwarp is given (the file itself when empty).
        const char* warped;
    };
    // In the last case the import gets the unmoved file with an offset of (100, 50), while
    // gdalwarp gets a file already moved by it: 272000 + 100 = 272100 and 5210000 + 50 = 5210050.
    // Both must end in the same place.
    const Case cases[] = {{"turned-rgb.tif", L"EPSG:32632", 0.0, 0.0, ""},
                          {"turned-rgba.tif", L"EPSG:32632", 0.0, 0.0, ""},
                          {"utm33.tif", L"EPSG:32633", 0.0, 0.0, ""},
                          {"utm33.tif", L"EPSG:32633", 100.0, 50.0, "utm33-moved.tif"}};
    int index = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file + std::string(" moved by ") + std::to_string(k.offsetX));
        const std::string input = *k.warped ? k.warped : k.file;
        const std::string oracle = source("gdalwarp-" + input);
        // `-dstalpha` adds an alpha band that is 0 where the source has no cells; the comparison
        // below needs it to tell the empty parts. Bilinear resampling has to match the import's
        // own, or the colours would differ by more than rounding.
        rastersource::RunGdal(
            "gdalwarp", {"-overwrite", "-t_srs", "EPSG:32632", "-r", "bilinear", "-dstalpha", source(input), oracle});
        const std::shared_ptr<zyl::IRasterData> expected = zyl::IRasterData::Open(W(oracle));
        ASSERT_TRUE(expected);
        const zyl::Vec<2, int64_t> size = expected->getSize();
        const zyl::RasterCellBox all(zyl::Vec<2, int64_t>(0, 0), size);

        // A model for each case, so that the single feature expected below can't be one of an
        // earlier import.
        const auto model = makeModel("case" + std::to_string(index++) + ".sqlite", zyl::BBox<2, double>());
        ASSERT_TRUE(model);
        auto c = config(k.file, true, model);
        c->m_srcCoordSys = k.system;
        c->m_offset = zyl::Vec<3, double>(k.offsetX, k.offsetY, 0.0);
        c->m_imageClassification = 4; // kept uncompressed: pixels compare exactly
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        const std::vector<RasterFeature> stored = features(zyl::TerrainTexture::ClassName(), model);
        ASSERT_EQ(1u, stored.size());
        const zyl::BBox<2, double> extent = zyl::RasterUtils::BBox(*expected);
        EXPECT_NEAR(extent.min.x, stored[0].extent.min.x, 1e-6);
        EXPECT_NEAR(extent.min.y, stored[0].extent.min.y, 1e-6);
        EXPECT_NEAR(extent.max.x, stored[0].extent.max.x, 1e-6);
        EXPECT_NEAR(extent.max.y, stored[0].extent.max.y, 1e-6);

        int compared = 0, missing = 0;
        const zyl::IImagePtr want = expected->read(all, zyl::IImage::RGBA, {}, {}, Color4B::None(), nullptr);
        const zyl::IImagePtr got = zyl::DDSFileUtil::LoadTexture(c->rasterFolder(true) + L"0_0.dds");
        ASSERT_TRUE(want && got);
        // The tile must have just as many pixels as gdalwarp's image: a padded one would fail here
        // before the rows are walked.
        ASSERT_EQ(uint64_t(size.x), got->width());
        ASSERT_EQ(uint64_t(size.y), got->height());
        for (int64_t y = 0; y < size.y; ++y) {
            for (int64_t x = 0; x < size.x; ++x) {
                const unsigned char* w = want->lineData(uint64_t(y), 0) + 4 * x;
                const unsigned char* g = got->lineData(uint64_t(y), 0) + 4 * x;
                ASSERT_EQ(int(w[3]), int(g[3])) << x << ", " << y;
                // Where nothing is drawn the colours may differ: the import fills transparent
                // pixels with the colour beside them, which gdalwarp's output need not do.
                if (w[3] == 0) {
                    ++missing;
                    continue;
                }
                // One step of tolerance for each channel allows for the rounding of interpolated
                // values.
                for (int i = 0; i < 3; ++i)
                    ASSERT_NEAR(int(w[i]), int(g[i]), 1) << x << ", " << y << " channel " << i;
                ++compared;
            }
        }
        // The grid covers part of its box only: the rest holds nothing.
        EXPECT_GT(compared, 400);
        // These are the turned grids. 400 by 200 m turned by 30 degrees needs a box of about 446
        // by 373 m, of which the grid fills a little less than half, so many pixels have to be
        // empty.
        if (k.system == std::wstring(L"EPSG:32632")) {
            EXPECT_GT(missing, 200);
        }
    }
}

// Elevation keeps its own grid and system, however it lies: the generator
// reads each height through the tile's placement and system (and gives the
// corners of a turned grid's box the heights of its edges), where a warp
// would only leave cells without height round the grid.
TEST_F(RasterDataImporterTest, TurnedAndForeignElevationKeepsItsOwnGrid)
{
    const zyl::Mat3d turned = TurnedGrid();
    // Whole numbers from 100 to 197, which a float holds exactly, so the heights can be compared
    // without a tolerance.
    const auto height = [](uint64_t x, uint64_t y) { return float(100 + 2 * x + y); };
    SaveGrid(source("turned-dem.tif"), Heights(40, 20, height), turned);
    ASSERT_TRUE(zyl::GDALRasterData::Save(W(source("utm33-dem.tif")), Heights(40, 20, height),
                                          NorthUp(272000.0, 5210000.0, 10.0), zyl::SRSCoordSys::Create(L"EPSG:32633"),
                                          -9999.0));
    int index = 0;
    for (const auto& [file, system] :
         {std::make_pair("turned-dem.tif", L"EPSG:32632"), std::make_pair("utm33-dem.tif", L"EPSG:32633")}) {
        SCOPED_TRACE(file);
        const std::shared_ptr<zyl::IRasterData> input = zyl::IRasterData::Open(W(source(file)));
        ASSERT_TRUE(input);
        const auto model = makeModel("dem" + std::to_string(index++) + ".sqlite", zyl::BBox<2, double>());
        ASSERT_TRUE(model);
        auto c = config(file, false, model);
        c->m_srcCoordSys = system;
        ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(1u, features(zyl::TerrainSurface::ClassName(), model).size());
        const std::shared_ptr<zyl::IRasterData> tile = zyl::IRasterData::Open(c->rasterFolder(true) + L"0_0.tif");
        ASSERT_TRUE(tile);
        // The steps of the columns and rows and the corner must all be the source's. A warped tile
        // would have lost the turn, or moved to the model's zone.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(input->getCellOrientation()[i][j], tile->getCellOrientation()[i][j], 1e-6);
        // The box is taken from the source's size, so cells that a tile may have been padded with
        // are not read.
        const zyl::RasterCellBox all(zyl::Vec<2, int64_t>(0, 0), input->getSize());
        const zyl::IImagePtr got = tile->read(all, zyl::IImage::Float32, {}, {}, Color4B::None(), nullptr);
        ASSERT_TRUE(got);
        for (uint64_t y = 0; y < 20; ++y) {
            const float* g = reinterpret_cast<const float*>(got->lineData(y, 0));
            for (uint64_t x = 0; x < 40; ++x)
                ASSERT_EQ(height(x, y), g[x]) << x << ", " << y;
        }
    }
}
