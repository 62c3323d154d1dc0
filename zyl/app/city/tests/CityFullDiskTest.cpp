// A full disk: a raster import whose tiles cannot all be written fails and
// leaves the model as it was (no version, no feature, no tile), and a
// generation stops at its first failed write with the reason and removes
// its unfinished cache. The model lies on a small tmpfs mounted in a mount
// namespace of the program's own (unshare), so no test needs root. Grids
// are stored compressed and sparse: a sparse raster stays small.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <random>

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "VexaGdal.h"

namespace {

using namespace citychain;

// Whether this process may make a mount namespace with a tmpfs in it.
bool CanMountSmallDisks(const fs::path& probe)
{
    fs::create_directories(probe);
    return RunTool({"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=1m tmpfs '" + probe.string() + "'"}).status ==
           0;
}

// Runs the script in a mount namespace of its own in which disk is a tmpfs
// of that size, holding a copy of the folder seed; afterwards (the tmpfs
// goes with the namespace) what the script left on it is copied to kept.
Outcome OnSmallDisk(const fs::path& disk, const std::string& size, const fs::path& seed, const fs::path& kept,
                    const std::string& script)
{
    fs::create_directories(disk);
    fs::create_directories(kept);
    const std::string d = disk.string();
    return RunTool({"unshare", "-rm", "sh", "-c",
                    "mount -t tmpfs -o size=" + size + " tmpfs '" + d + "' && cp -a '" + seed.string() + "/.' '" + d +
                        "/' && { " + script + "; }; rc=$?; cp -a '" + d + "/.' '" + kept.string() + "/'; exit $rc"});
}

// A grid of heights in UTM 32N that compresses badly (noise), side cells
// at 1 m.
bool WriteNoisyGrid(const std::string& path, int side)
{
    vexa::RegisterGdalDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    GDALDatasetH ds = driver ? GDALCreate(driver, path.c_str(), side, side, 1, GDT_Float32, nullptr) : nullptr;
    if (!ds)
        return false;
    double gt[6] = {500000, 1, 0, 5500000 + double(side), 0, -1};
    GDALSetGeoTransform(ds, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 32632);
    GDALSetSpatialRef(ds, srs);
    OSRDestroySpatialReference(srs);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> height(0.0f, 500.0f);
    std::vector<float> row(static_cast<size_t>(side));
    bool ok = true;
    for (int y = 0; y < side && ok; ++y) {
        for (float& v : row)
            v = height(random);
        ok = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, y, side, 1, row.data(), side, 1, GDT_Float32, 0, 0) ==
             CE_None;
    }
    GDALClose(ds);
    return ok;
}

// 20000 x 20000 cells of 1 m in UTM 32N, no data (-9999) but for one
// block of 256 x 256 heights in the north-west corner, stored sparse.
bool WriteSparseGrid(const std::string& path)
{
    vexa::RegisterGdalDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    char** options = nullptr;
    options = CSLSetNameValue(options, "SPARSE_OK", "TRUE");
    options = CSLSetNameValue(options, "TILED", "YES");
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    GDALDatasetH ds = driver ? GDALCreate(driver, path.c_str(), 20000, 20000, 1, GDT_Float32, options) : nullptr;
    CSLDestroy(options);
    if (!ds)
        return false;
    double gt[6] = {500000, 1, 0, 5520000, 0, -1};
    GDALSetGeoTransform(ds, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 32632);
    GDALSetSpatialRef(ds, srs);
    OSRDestroySpatialReference(srs);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    GDALSetRasterNoDataValue(band, -9999);
    std::vector<float> block(256 * 256, 120.0f);
    const bool ok = GDALRasterIO(band, GF_Write, 0, 0, 256, 256, block.data(), 256, 256, GDT_Float32, 0, 0) == CE_None;
    GDALClose(ds);
    return ok;
}

int64_t BytesBelow(const fs::path& folder, const std::string& extension = "")
{
    int64_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && (extension.empty() || it->path().extension() == extension))
            n += int64_t(it->file_size(ec));
    return n;
}

int64_t FilesBelow(const fs::path& folder, const std::string& extension)
{
    int64_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            ++n;
    return n;
}

std::string Versions(const fs::path& model)
{
    return RunTool({"git", "-C", (model.parent_path() / "city.files" / "git").string(), "log", "--format=%H"}).out;
}

class CityFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CanMountSmallDisks(folder.fsPath() / "probe"))
            GTEST_SKIP() << "no mount namespace with a tmpfs can be made here (unshare -rm)";
        seed = folder.fsPath() / "seed";
        fs::create_directories(seed);
        model = seed / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
    }
    std::string Program() const { return PLENVIA_CITY_PROGRAM; }

    plenviatest::ScratchFolder folder{"city-full-disk"};
    fs::path seed, model;
};

TEST_F(CityFullDiskTest, ARasterImportOnAFullDiskFailsAndTheModelIsAsBefore)
{
    // A first raster the model holds, and a second whose tiles cannot all
    // be written on the disk that is left.
    std::string error;
    ASSERT_TRUE(zyl::city::DemoData::Write(folder.file("data"), 1, error)) << error;
    ASSERT_EQ(0, City({"import", model.string(), folder.file("data/dem.tif")}).status);
    ASSERT_TRUE(WriteNoisyGrid(folder.file("noise.tif"), 5000));
    const std::string versions = Versions(model);
    const int64_t tilesBefore = FilesBelow(seed / "city.files" / "Rasters", ".tif");
    ASSERT_EQ(1, tilesBefore);

    const fs::path disk = folder.fsPath() / "disk", kept = folder.fsPath() / "kept";
    const Outcome o = OnSmallDisk(disk, "24m", seed, kept,
                                  "'" + Program() + "' import '" + (disk / "city.sqlite").string() + "' '" +
                                      folder.file("noise.tif") + "'");
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_FALSE(o.signalled);
    EXPECT_NE(std::string::npos, o.err.find("could not be written")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("No space left on device")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("the import of " + folder.file("noise.tif") + " failed (")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("); the model is unchanged")) << o.err;
    EXPECT_EQ(std::string::npos, o.err.find("Imported ")) << o.err;
    const fs::path after = kept / "city.sqlite";
    EXPECT_EQ(versions, Versions(after)) << "no version";
    EXPECT_EQ(1u, FeatureCount(after, L"TerrainSurfaces"));
    EXPECT_EQ(tilesBefore, FilesBelow(kept / "city.files" / "Rasters", ".tif"));
}

// A vector import on a disk that keeps room for its features but not for
// their version (the feature files): it says what it stored and that the
// version is still to be made, ends with status 1, and the next import,
// while there is still no room, stores nothing; with room again the next
// open makes the version under the import's own source. With less room it
// stores nothing, with more it makes its version: on no disk does the
// model hold features that no version holds unsaid.
TEST_F(CityFullDiskTest, AVectorImportWhoseVersionCannotBeMadeSaysSoAndTheVersionIsMadeNext)
{
    std::string features;
    for (int i = 0; i < 1000; ++i) {
        const int x = 500000 + (i % 40) * 30, y = 5500000 + (i / 40) * 30;
        const auto at = [](int a, int b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; };
        features += std::string(i ? "," : "") + "{\"type\":\"Feature\",\"properties\":{\"id\":\"b" + std::to_string(i) +
                    "\",\"height\":10,\"name\":\"Building number " + std::to_string(i) +
                    "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[" + at(x, y) + "," + at(x + 20, y) + "," +
                    at(x + 20, y + 20) + "," + at(x, y + 20) + "," + at(x, y) + "]]}}";
    }
    std::ofstream(folder.file("Buildings.geojson"))
        << "{\"type\":\"FeatureCollection\",\"name\":\"Buildings\",\"crs\":{\"type\":\"name\",\"properties\":"
           "{\"name\":\"urn:ogc:def:crs:EPSG::32632\"}},\"features\":["
        << features << "]}";
    std::ofstream(folder.file("Trees.geojson"))
        << "{\"type\":\"FeatureCollection\",\"name\":\"Trees\",\"crs\":{\"type\":\"name\",\"properties\":"
           "{\"name\":\"urn:ogc:def:crs:EPSG::32632\"}},\"features\":[{\"type\":\"Feature\",\"properties\":"
           "{\"id\":\"t\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[500010,5500010]}}]}";
    ASSERT_EQ(0, City({"import", model.string(), folder.file("Trees.geojson")}).status);
    const std::string versions = Versions(model);

    bool storedWithoutVersion = false;
    for (const int free : {200, 600, 4000}) {
        SCOPED_TRACE("KB free: " + std::to_string(free));
        const fs::path disk = folder.fsPath() / ("disk" + std::to_string(free));
        const fs::path kept = folder.fsPath() / ("kept" + std::to_string(free));
        const std::string d = disk.string(), program = "'" + Program() + "' import '" + d + "/city.sqlite' '";
        // The rest of the disk filled, as a user's disk is; the second
        // import runs on the same disk.
        const Outcome o = OnSmallDisk(
            disk, "16m", seed, kept,
            "avail=$(df --output=avail -k '" + d + "' | tail -1) && dd if=/dev/zero of='" + d +
                "/fill' bs=1k count=$((avail - " + std::to_string(free) + ")) 2>/dev/null; " + program +
                folder.file("Buildings.geojson") + "'; rc=$?; echo \"first=$rc\" >&2; " + program +
                folder.file("Trees.geojson") + "'; echo \"second=$?\" >&2; rm -f '" + d + "/fill'; (exit $rc)");
        fs::remove(kept / "fill");
        const fs::path after = kept / "city.sqlite";
        const size_t buildings = FeatureCount(after, L"Buildings");
        if (o.status == 0) {
            EXPECT_EQ(1000u, buildings);
            EXPECT_NE(std::string::npos, o.err.find(": 1000 inserted (")) << o.err;
            EXPECT_NE(versions, Versions(after));
            continue;
        }
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("Imported " + folder.file("Buildings.geojson"))) << o.err;
        if (buildings == 0) {
            EXPECT_NE(std::string::npos, o.err.find("; the model is unchanged")) << o.err;
            EXPECT_EQ(versions, Versions(after));
            continue;
        }
        // Stored without its version: said, and made later.
        storedWithoutVersion = true;
        EXPECT_EQ(600, free) << "stored without its version at another size: " << o.err;
        EXPECT_EQ(1000u, buildings);
        EXPECT_NE(std::string::npos, o.err.find("are stored in the model (1000 inserted), but their version could "
                                                "not be made"))
            << o.err;
        EXPECT_NE(std::string::npos, o.err.find("No space left on device")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("it is made before the next import into the model")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("second=1")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("waits for the version of changes stored earlier")) << o.err;
        EXPECT_EQ(versions, Versions(after)) << "no version yet, and none of the second import";
        const Outcome next = City({"versions", after.string()});
        EXPECT_EQ(0, next.status) << next.err;
        EXPECT_NE(std::string::npos, next.err.find("it is made now")) << next.err;
        const std::string log =
            RunTool({"git", "-C", (kept / "city.files" / "git").string(), "log", "-1", "--format=%B"}).out;
        EXPECT_NE(std::string::npos, log.find("Source: Buildings (")) << log;
        EXPECT_NE(std::string::npos, log.find("Features: 1000 inserted")) << log;
        EXPECT_EQ("", RunTool({"git", "-C", (kept / "city.files" / "git").string(), "status", "--porcelain"}).out);
    }
    EXPECT_TRUE(storedWithoutVersion) << "with 600 KB free the features fit and their version does not";
}

// 20000 x 20000 cells of no data but for a corner, 50 KB as a sparse
// GeoTIFF: 100 tiles, stored small instead of as 1.6 GB of plain floats. On
// a disk of 64 MB the import must succeed.
TEST_F(CityFullDiskTest, ASparseRasterStaysSmallInTheModel)
{
    const std::string sparse = folder.file("sparse.tif");
    ASSERT_TRUE(WriteSparseGrid(sparse));
    ASSERT_LT(fs::file_size(sparse), 200000u);
    const fs::path disk = folder.fsPath() / "disk", kept = folder.fsPath() / "kept";
    const Outcome o =
        OnSmallDisk(disk, "64m", seed, kept,
                    "'" + Program() + "' import '" + (disk / "city.sqlite").string() + "' '" + sparse + "'");
    EXPECT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("100 inserted")) << o.err;
    EXPECT_EQ(100, FilesBelow(kept / "city.files" / "Rasters", ".tif"));
    EXPECT_LT(BytesBelow(kept / "city.files" / "Rasters"), 8 * 1024 * 1024);
}

TEST_F(CityFullDiskTest, AGenerationOnAFullDiskStopsAtTheFirstFailedWriteAndRemovesItsTiles)
{
    REQUIRE_CHAIN();
    fs::remove(model);
    fs::remove_all(seed / "city.files");
    CopyModel(chain, seed);
    fs::remove_all(seed / "city.files" / "TileCache");
    const int64_t modelBytes = BytesBelow(seed);
    // Room for the model and a little more: the tiles need several MB.
    const std::string size = std::to_string(modelBytes / 1024 + 1536) + "k";
    const fs::path disk = folder.fsPath() / "disk", kept = folder.fsPath() / "kept";
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = OnSmallDisk(disk, size, seed, kept,
                                  "timeout -s KILL 120 '" + Program() + "' generate '" +
                                      (disk / "city.sqlite").string() + "' --threads 4");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_LT(seconds, 60.0) << "the generation kept running on the full disk";
    EXPECT_NE(std::string::npos, o.err.find("the generation stopped: ")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("cannot be written (No space left on device)")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("the unfinished tiles were removed")) << o.err;
    EXPECT_EQ(1u,
              [&] {
                  size_t n = 0;
                  for (size_t at = o.err.find("The generation stops: "); at != std::string::npos;
                       at = o.err.find("The generation stops: ", at + 1))
                      ++n;
                  return n;
              }())
        << "one error, for the first failed write\n"
        << o.err;
    EXPECT_FALSE(fs::exists(kept / "city.files" / "TileCache.new"));
    EXPECT_FALSE(fs::exists(kept / "city.files" / "TileCache"));
}

} // namespace
