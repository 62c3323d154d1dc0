// The sampler's elevation grids stay open from one sampler to the next
// (every tile makes its own sampler): a grid written anew under the same
// name, removed or put back must be read as it is now, and samplers made on
// many threads at once must all read it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GDALRasterData.h"
#include "GroundHeightSampler.h"
#include "ImageUtil.h"
#include "LimitedChild.h"
#include "LogCapture.h"
#include "Mat.h"
#include "ScratchFolder.h"
#include "SmartCityTestModel.h"
#include "StringConvert.h"

namespace {

using smartcitytest::Box2;
using smartcitytest::Region;
using smartcitytest::Vec2;

constexpr int Side = 64;

// A flat grid of Side x Side cells of one metre at the given height, its
// west edge at x = west.
void WriteGrid(const std::string& path, float height, double west = 0.0)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(Side, Side, zyl::IImage::Float32, 1);
    for (int r = 0; r < Side; ++r) {
        float* line = reinterpret_cast<float*>(image->lineData(uint64_t(r), 0));
        for (int c = 0; c < Side; ++c)
            line[c] = height;
    }
    zyl::Mat3d orientation;
    orientation[1][1] = -1.0;
    orientation[2][0] = west;
    orientation[2][1] = double(Side);
    ASSERT_TRUE(zyl::GDALRasterData::Save(zyl::A2W_SLOW(path), image, orientation, nullptr));
}

// The height a new sampler over the grid gives in the middle of the region,
// or NaN when the grid is not loaded.
double HeightNow(const plenviatest::ScratchFolder& folder)
{
    SmartCity::GroundHeightSampler sampler(Region, 1.0, nullptr);
    SmartCity::GroundHeightSampler::SurfaceSource source;
    source.featureID = 1;
    source.uri = L"dem.tif";
    double z = std::nan("");
    if (sampler.addSurface(source, zyl::A2W_SLOW(folder.path() + "/")) && !sampler.heightAt(32, 32, z))
        z = std::nan("");
    return z;
}

TEST(GroundHeightSampler, AGridIsReadAsItsFileIsNow)
{
    plenviatest::ScratchFolder folder("pvsmartcity-sampler");
    const std::string dem = folder.file("dem.tif");
    WriteGrid(dem, 5.0f);
    EXPECT_DOUBLE_EQ(5.0, HeightNow(folder));
    EXPECT_DOUBLE_EQ(5.0, HeightNow(folder));

    // Written anew under the same name (a new file renamed into place).
    WriteGrid(dem, 9.0f);
    EXPECT_DOUBLE_EQ(9.0, HeightNow(folder));

    // Removed: refused with the reason; put back: read again.
    std::filesystem::remove(dem);
    {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        EXPECT_TRUE(std::isnan(HeightNow(folder)));
        EXPECT_TRUE(log.contains("dem.tif: the file does not exist")) << ::testing::PrintToString(log.messages());
    }
    WriteGrid(dem, 2.0f);
    EXPECT_DOUBLE_EQ(2.0, HeightNow(folder));
}

// A surface is read only from the model's files folder and as a regular
// file: a name that steps out, an absolute path elsewhere, a link out of
// the folder and a FIFO (which waited for ever) are refused with a warning
// that names them, each in a child process with a time limit.
TEST(GroundHeightSampler, ASurfaceIsReadOnlyAsARegularFileOfTheModel)
{
    plenviatest::ScratchFolder model("pvsmartcity-sampler-model");
    plenviatest::ScratchFolder elsewhere("pvsmartcity-sampler-elsewhere");
    WriteGrid(model.file("dem.tif"), 3.0f);
    WriteGrid(elsewhere.file("dem.tif"), 7.0f);
    std::filesystem::create_symlink(elsewhere.path(), model.file("out"));
    ASSERT_EQ(0, ::mkfifo(model.file("fifo.tif").c_str(), 0600));
    const std::string up = "../" + std::filesystem::path(elsewhere.path()).filename().string() + "/dem.tif";
    const struct {
        std::string uri;
        bool read;
        const char* says;
    } cases[] = {
        {"dem.tif", true, ""},
        {up, false, "lies outside the model's folder"},
        {elsewhere.file("dem.tif"), false, "lies outside the model's folder"},
        {"out/dem.tif", false, "leads outside the model's folder through a link"},
        {"fifo.tif", false, "is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        const plenviatest::ChildEnd end = plenviatest::RunLimited(
            [&] {
                zyltest::LogCapture log(zyl::LogLevel::Warn);
                SmartCity::GroundHeightSampler sampler(Region, 1.0, nullptr);
                SmartCity::GroundHeightSampler::SurfaceSource source;
                source.featureID = 1;
                source.uri = zyl::A2W_SLOW(c.uri);
                if (sampler.addSurface(source, zyl::A2W_SLOW(model.path() + "/")) != c.read)
                    return 1;
                double z = 0;
                if (c.read)
                    return sampler.heightAt(32, 32, z) && z == 3.0 ? 0 : 2;
                return log.contains(c.says) && log.contains(c.uri) ? 0 : 3;
            },
            10.0);
        EXPECT_TRUE(end.ok()) << c.uri << ": " << end.describe();
    }
}

// A tile's border reaches the grid's edge only up to a rounding error (its
// coordinates come from the tiling's origin and size), and a grid in another
// system misses slivers of its own extent there: points less than a cell
// beyond the grid have the height at its edge, where a point farther out
// has none.
TEST(GroundHeightSampler, PointsJustBeyondTheGridsEdgesHaveItsHeight)
{
    plenviatest::ScratchFolder folder("pvsmartcity-sampler-edges");
    WriteGrid(folder.file("dem.tif"), 4.0f);
    const double side = Side, hair = 1e-9; // a border at 500100.00000000006 m for 500100 m was seen
    struct Point {
        double x, y;
        bool on;
    };
    for (const Point& p :
         {Point{side + hair, side / 2, true}, Point{side / 2, side + hair, true}, Point{-hair, side / 2, true},
          Point{side / 2, -hair, true}, Point{side, side, true}, Point{side + 0.4, side / 2, true},
          Point{side / 2, -0.9, true}, Point{side + 1.5, side / 2, false}, Point{side / 2, -1.5, false}}) {
        SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.y);
        // The grid and its surroundings as the region.
        SmartCity::GroundHeightSampler sampler(Box2(Vec2(-4, -4), Vec2(side + 4, side + 4)), 1.0, nullptr);
        SmartCity::GroundHeightSampler::SurfaceSource source;
        source.featureID = 1;
        source.uri = L"dem.tif";
        ASSERT_TRUE(sampler.addSurface(source, zyl::A2W_SLOW(folder.path() + "/")));
        double z = -1;
        EXPECT_EQ(p.on, sampler.heightAt(p.x, p.y, z));
        if (p.on)
            EXPECT_DOUBLE_EQ(4.0, z);
    }
}

// A grid turned against the axes leaves out corners of its footprint box,
// which a model's extent takes in: there its height is that of the
// nearest edge, and beyond the box there is none.
TEST(GroundHeightSampler, TheCornersOfATurnedGridsBoxHaveTheHeightOfItsEdge)
{
    plenviatest::ScratchFolder folder("pvsmartcity-sampler-turned");
    // Side x Side cells of one metre at 6 m, turned by 10 degrees about
    // its north-west corner at (0, Side).
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(Side, Side, zyl::IImage::Float32, 1);
    for (int r = 0; r < Side; ++r) {
        float* line = reinterpret_cast<float*>(image->lineData(uint64_t(r), 0));
        std::fill(line, line + Side, 6.0f);
    }
    const double a = 10.0 * M_PI / 180.0;
    zyl::Mat3d orientation;
    orientation[0][0] = std::cos(a);
    orientation[0][1] = std::sin(a);
    orientation[1][0] = std::sin(a);
    orientation[1][1] = -std::cos(a);
    orientation[2][0] = 0.0;
    orientation[2][1] = double(Side);
    ASSERT_TRUE(zyl::GDALRasterData::Save(zyl::A2W_SLOW(folder.file("dem.tif")), image, orientation, nullptr));
    // The footprint's box: x from 0 to Side (cos a + sin a), y from
    // Side (1 - cos a) to Side (1 + sin a).
    const double c = std::cos(a), sn = std::sin(a);
    const Box2 footprint(Vec2(0, Side * (1 - c)), Vec2(Side * (c + sn), Side * (1 + sn)));
    struct Point {
        double x, y;
        bool on;
    };
    for (const Point& p :
         {Point{footprint.min.x + 0.5, footprint.min.y + 0.5, true}, // outside the grid, in the box
          Point{footprint.max.x - 0.5, footprint.max.y - 0.5, true}, Point{Side * 0.5, Side * 0.5, true}, // in the grid
          Point{footprint.max.x + 3, footprint.max.y + 3, false}}) {
        SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.y);
        // Regions round the point, so that its tile's window is read there.
        SmartCity::GroundHeightSampler sampler(Box2(Vec2(p.x - 1, p.y - 1), Vec2(p.x + 1, p.y + 1)), 1.0, nullptr);
        SmartCity::GroundHeightSampler::SurfaceSource source;
        source.featureID = 1;
        source.uri = L"dem.tif";
        const bool added = sampler.addSurface(source, zyl::A2W_SLOW(folder.path() + "/"));
        double z = -1;
        EXPECT_EQ(p.on, added && sampler.heightAt(p.x, p.y, z));
        if (p.on)
            EXPECT_DOUBLE_EQ(6.0, z);
    }
}

// Next to a grid that covers a point, one that only nearly does is not
// asked, whichever of them was added first.
TEST(GroundHeightSampler, AGridThatCoversAPointAnswersBeforeOneItIsJustBeyond)
{
    plenviatest::ScratchFolder folder("pvsmartcity-sampler-neighbours");
    WriteGrid(folder.file("west.tif"), 4.0f);
    WriteGrid(folder.file("east.tif"), 9.0f, double(Side));
    SmartCity::GroundHeightSampler sampler(Box2(Vec2(0, 0), Vec2(2 * Side, Side)), 1.0, nullptr);
    for (const wchar_t* name : {L"west.tif", L"east.tif"}) {
        SmartCity::GroundHeightSampler::SurfaceSource source;
        source.featureID = 1;
        source.uri = name;
        ASSERT_TRUE(sampler.addSurface(source, zyl::A2W_SLOW(folder.path() + "/")));
    }
    double z = -1;
    size_t surface = 9;
    ASSERT_TRUE(sampler.heightAt(Side + 0.5, Side / 2, z, surface));
    EXPECT_DOUBLE_EQ(9.0, z);
    EXPECT_EQ(1u, surface);
    ASSERT_TRUE(sampler.heightAt(Side - 0.5, Side / 2, z, surface));
    EXPECT_DOUBLE_EQ(4.0, z);
    EXPECT_EQ(0u, surface);
}

TEST(GroundHeightSampler, SamplersOnManyThreadsAtOnceAllReadTheGrid)
{
    plenviatest::ScratchFolder folder("pvsmartcity-sampler");
    WriteGrid(folder.file("dem.tif"), 7.0f);
    std::vector<double> heights(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < heights.size(); ++i)
        threads.emplace_back([&, i] { heights[i] = HeightNow(folder); });
    for (std::thread& t : threads)
        t.join();
    for (double z : heights)
        EXPECT_DOUBLE_EQ(7.0, z);
}

// The files this process holds open, by their paths.
std::vector<std::string> OpenFiles()
{
    std::vector<std::string> paths;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
        if (!error)
            paths.push_back(target.string());
    }
    return paths;
}

bool IsOpen(const std::string& path)
{
    const std::vector<std::string> open = OpenFiles();
    return std::find(open.begin(), open.end(), std::filesystem::weakly_canonical(path).string()) != open.end();
}

TEST(GroundHeightSampler, AModelsGridsAreOpenedAheadButNotItsTinsOrFilesOutside)
{
    smartcitytest::GridModel model(
        "pvsmartcity-grids-ahead", [](double, double) { return 3.0; }, 32);
    const std::string files = zyl::W2A_SLOW(model.db->FilesPath());
    WriteGrid(files + "Rasters/Surfaces/tin.tif", 1.0f);
    WriteGrid(files + "../outside.tif", 1.0f);
    const std::wstring square = L"POLYGON ((0 0, 32 0, 32 32, 0 32, 0 0))";
    model.insert(L"TerrainSurfaces", square, [](zyl::CityObject& o) {
        o.setValue(zyl::TerrainSurface::_Uri(), L"Rasters/Surfaces/tin.tif");
        o.setValue(zyl::TerrainSurface::_SurfaceType(), L"1");
    });
    model.insert(L"TerrainSurfaces", square, [](zyl::CityObject& o) {
        o.setValue(zyl::TerrainSurface::_Uri(), L"../outside.tif");
        o.setValue(zyl::TerrainSurface::_SurfaceType(), L"0");
    });
    ASSERT_FALSE(IsOpen(files + "Rasters/Surfaces/dem.tif"));

    SmartCity::GroundHeightSampler::OpenModelGrids(model.db);
    EXPECT_TRUE(IsOpen(files + "Rasters/Surfaces/dem.tif"));
    EXPECT_FALSE(IsOpen(files + "Rasters/Surfaces/tin.tif"));
    EXPECT_FALSE(IsOpen(files + "../outside.tif"));
    // Nothing to do without a model.
    SmartCity::GroundHeightSampler::OpenModelGrids(nullptr);
}

} // namespace
