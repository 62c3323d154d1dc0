/*
 * Checks raster reading, saving, mosaics and warping on small files. A test describes a raster by
 * a RasterSpec, the fixture writes and opens it, and the cells read back are compared with the
 * formula that filled them. Many formulas encode the cell's own position, such as 100 * y + x, so
 * a shifted or swapped read shows in the value. GDAL is called directly where a file has to be
 * prepared or inspected without the reader under test. The later tests turn, move and reproject
 * such rasters through WarpedRasterData and also watch the virtual files it keeps.
 */
#include <gtest/gtest.h>

#include "GDALRasterData.h"
#include "IRasterData.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "MultiSourceRasterData.h"
#include "RasterTestFiles.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "WarpedRasterData.h"

#include <cpl_string.h>
#include <cpl_vsi.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace zyl;
using rastertest::RasterSpec;
using rastertest::WriteRaster;

std::wstring W(const std::string& s)
{
    return A2W_SLOW(s);
}

// The upper corner is exclusive, and corners may lie outside the raster: Cells(-1, -1, 3, 3) asks
// for 4 x 4 cells, beginning one column and one row before the first.
RasterCellBox Cells(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    return RasterCellBox(Vec<2, int64_t>(x0, y0), Vec<2, int64_t>(x1, y1));
}

// Expects a Float32 image. The position counts from the corner of the box that was read, not from
// the raster's: after a read of Cells(-1, -1, 3, 3), position (1, 1) is raster cell (0, 0).
float HeightAt(const IImage& image, uint64_t x, uint64_t y)
{
    float v;
    std::memcpy(&v, image.lineData(y, 0) + 4 * x, 4);
    return v;
}

// Takes the four bytes in the order they lie in memory. For a BGRA image the blue level therefore
// arrives in r and the red one in b, which the "bgra" case below counts on.
Color4B ColourAt(const IImage& image, uint64_t x, uint64_t y)
{
    const unsigned char* p = image.lineData(y, 0) + 4 * x;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Compares alpha along with the three colours.
bool Same(const Color4B& a, const Color4B& b)
{
    return a.packed() == b.packed();
}

// An empty band list leaves the choice of bands to the reader.
const IDataArray<const uint64_t> NoBands;
// Without a value for them, missing cells of a height read come back as NaN.
const IDataArray<const float> NoValues;

// Gives each test a scratch folder and a short way to turn a description into an opened raster.
// gtest constructs the fixture anew for each test, so no members are shared between tests.
class RasterDataTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (m_folder.fsPath() / name).string(); }

    // The check inside does not end the calling test, so a caller that goes on to use the raster
    // asserts the returned pointer itself.
    std::shared_ptr<IRasterData> make(const std::string& name, const RasterSpec& spec)
    {
        WriteRaster(path(name), spec);
        std::shared_ptr<IRasterData> raster = IRasterData::Open(W(path(name)));
        EXPECT_TRUE(raster) << name;
        return raster;
    }

    plenviatest::ScratchFolder m_folder{"rasterdata"};
};

TEST_F(RasterDataTest, RotatedGeoTransformBecomesTheCellMatrixAndIsSavedBack)
{
    RasterSpec spec;
    spec.width = 6;
    spec.height = 5;
    // GDAL's order is origin x, x per column, x per row, origin y, y per column, y per row. The
    // matrix stores the column step (2, 0.25) in row 0, the row step (0.5, -2) in row 1 and the
    // origin in row 2. All six numbers differ, so a mix-up of any two is noticed.
    spec.geoTransform = {1000.0, 2.0, 0.5, 5000.0, 0.25, -2.0};
    spec.epsg = 32632;
    auto raster = make("rotated.tif", spec);
    ASSERT_TRUE(raster);
    EXPECT_TRUE(raster->isGeoReferenced());
    const Mat3d m = raster->getCellOrientation();
    const double expected[3][3] = {{2.0, 0.25, 0.0}, {0.5, -2.0, 0.0}, {1000.0, 5000.0, 1.0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(expected[r][c], m[r][c]) << r << "," << c;
    // Cell (3, 4) lies where GDAL's formula puts it.
    const Vec<2, double> p = RasterUtils::Apply(m, 3.0, 4.0);
    // That is 1000 + 6 + 2 = 1008 for x and 5000 + 0.75 - 8 = 4992.75 for y.
    EXPECT_DOUBLE_EQ(1000.0 + 3 * 2.0 + 4 * 0.5, p.x);
    EXPECT_DOUBLE_EQ(5000.0 + 3 * 0.25 + 4 * -2.0, p.y);
    ASSERT_TRUE(raster->getCoordinateSystem());

    // A tile cut at (2, 1) and saved keeps the rotation and moves the origin.
    const IImagePtr tile = raster->read(Cells(2, 1, 6, 5), IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(tile);
    // The translation stands first because a tile cell is first turned into a raster cell and then
    // placed in the world. Tile cell (0, 0) is raster cell (2, 1), so the saved origin is (1004.5,
    // 4998.5).
    const Mat3d tileMatrix = RasterUtils::Multiply(RasterUtils::Translation(2.0, 1.0), m);
    const std::string saved = path("tile.tif");
    ASSERT_TRUE(GDALRasterData::Save(W(saved), tile, tileMatrix, raster->getCoordinateSystem()));
    // The file is opened by GDAL itself, so that an error made alike by Save and by the reader
    // cannot cancel out.
    GDALDatasetH ds = GDALOpen(saved.c_str(), GA_ReadOnly);
    ASSERT_TRUE(ds);
    double gt[6];
    ASSERT_EQ(CE_None, GDALGetGeoTransform(ds, gt));
    const double expectedGt[6] = {1000.0 + 2 * 2.0 + 1 * 0.5, 2.0, 0.5, 5000.0 + 2 * 0.25 + 1 * -2.0, 0.25, -2.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(expectedGt[i], gt[i]) << i;
    EXPECT_NE(nullptr, GDALGetSpatialRef(ds));
    float v = 0.0f;
    ASSERT_EQ(CE_None, GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 1, 2, 1, 1, &v, 1, 1, GDT_Float32, 0, 0));
    // Tile cell (1, 2) is raster cell (3, 3), whose value is 303.
    EXPECT_EQ(100.0f * 3 + 3, v);
    GDALClose(ds);
}

TEST_F(RasterDataTest, FloatReadsFillMissingCellsWithTheNoDataValue)
{
    RasterSpec spec;
    spec.hasNoData = true;
    spec.noData = -32768.0;
    // The hole sits at raster cell (1, 1); the other cells hold 100 * y + x.
    spec.value = [](int, int x, int y) { return x == 1 && y == 1 ? -32768.0 : 100.0 * y + x; };
    auto raster = make("dem.tif", spec);
    ASSERT_TRUE(raster);
    EXPECT_EQ(32u, raster->getBandBits(0));

    struct Case {
        const char* name;
        std::vector<float> noData;
        float expectedMissing;
    };
    // The same cells have to come back under the caller's marker or, without one, as NaN, although
    // the file itself marks its hole with -32768.
    const Case cases[] = {{"given value", {-9999.0f}, -9999.0f},
                          {"none given", {}, std::numeric_limits<float>::quiet_NaN()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IImagePtr image =
            raster->read(Cells(-1, -1, 3, 3), IImage::Float32, NoBands,
                         IDataArray<const float>(c.noData.data(), c.noData.size()), Color4B(), nullptr);
        ASSERT_TRUE(image);
        ASSERT_EQ(4u, image->width());
        ASSERT_EQ(4u, image->height());
        for (uint64_t y = 0; y < 4; ++y) {
            for (uint64_t x = 0; x < 4; ++x) {
                const float v = HeightAt(*image, x, y);
                // The box begins at -1, so image column 0 and row 0 lie outside the raster, and
                // image cell (2, 2) is the hole at raster cell (1, 1).
                const bool missing = x == 0 || y == 0 || (x == 2 && y == 2);
                if (!missing) {
                    EXPECT_EQ(100.0f * (y - 1) + (x - 1), v) << x << "," << y;
                } else if (std::isnan(c.expectedMissing)) {
                    // NaN equals nothing, itself included, so this case cannot use the comparison
                    // below.
                    EXPECT_TRUE(std::isnan(v)) << x << "," << y;
                } else {
                    EXPECT_EQ(c.expectedMissing, v) << x << "," << y;
                }
            }
        }
    }
    // A box wholly outside is all no-data.
    const float value = 7.0f;
    // Such a box is no error: an image still comes back, filled with the given value.
    const IImagePtr outside = raster->read(Cells(10, 10, 12, 11), IImage::Float32, NoBands,
                                           IDataArray<const float>(&value, 1), Color4B(), nullptr);
    ASSERT_TRUE(outside);
    EXPECT_EQ(7.0f, HeightAt(*outside, 1, 0));
}

// A float DEM that names no no-data value but leaves the float type's
// lowest value in its empty cells (as ArcGIS writes them), or infinities:
// those cells are missing, not ground 3.4e38 m below the sea.
TEST_F(RasterDataTest, FloatExtremesAreMissingWithoutANoDataValue)
{
    const float lowest = -std::numeric_limits<float>::max();
    // The first three cells are expected to be missing. The second, -3.4e38, is close to the
    // lowest float but not equal to it, so a plain test for equality would not do. The last, 1e30,
    // is huge but still an ordinary value.
    const double cells[] = {lowest, -3.4e38, std::numeric_limits<double>::infinity(), 8848.0, -430.0, 1e30};
    RasterSpec spec;
    spec.width = 6;
    spec.height = 1;
    spec.value = [&](int, int x, int) { return cells[x]; };
    auto raster = make("extremes.tif", spec);
    ASSERT_TRUE(raster);
    for (const float marker : {std::numeric_limits<float>::quiet_NaN(), -9999.0f}) {
        SCOPED_TRACE(marker);
        const IImagePtr image = raster->read(Cells(0, 0, 6, 1), IImage::Float32, NoBands,
                                             IDataArray<const float>(&marker, 1), Color4B(), nullptr);
        ASSERT_TRUE(image);
        for (uint64_t x = 0; x < 3; ++x) {
            const float v = HeightAt(*image, x, 0);
            // The marker decides the comparison, since a NaN marker can only be recognised with
            // isnan.
            EXPECT_TRUE(std::isnan(marker) ? std::isnan(v) : v == marker) << x << ": " << v;
        }
        // Heights of the earth, and a large value short of the extremes,
        // stay.
        for (uint64_t x = 3; x < 6; ++x)
            EXPECT_EQ(float(cells[x]), HeightAt(*image, x, 0)) << x;
    }
}

// A DEM stored as integers with a scale and an offset (centimetres above a
// datum) reads as the heights its values stand for; its no-data value is a
// stored value and stays missing.
TEST_F(RasterDataTest, HeightReadsApplyTheBandsScaleAndOffset)
{
    RasterSpec spec;
    spec.type = GDT_Int32;
    spec.hasNoData = true;
    spec.noData = -9999.0;
    spec.scale = 0.01;
    spec.offset = 5.0;
    // Cell (2, 1) stores 10102 and stands for 10102 * 0.01 + 5 = 106.02. The hole has to be
    // recognised by its stored value: once scaled, -9999 would pass for a height of -94.99.
    spec.value = [](int, int x, int y) { return x == 2 && y == 3 ? -9999.0 : 10000.0 + 100.0 * y + x; };
    auto raster = make("cm.tif", spec);
    ASSERT_TRUE(raster);
    const IImagePtr image = raster->read(Cells(0, 0, 4, 4), IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(image);
    for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 4; ++x) {
            const float v = HeightAt(*image, x, y);
            if (x == 2 && y == 3)
                EXPECT_TRUE(std::isnan(v)) << v;
            else
                EXPECT_NEAR(105.0 + y + 0.01 * x, v, 1e-4) << x << "," << y;
        }
}

TEST_F(RasterDataTest, ColourReadsFollowTheBandsAndMakeMaskedCellsTransparent)
{
    RasterSpec rgb;
    rgb.bands = 3;
    rgb.type = GDT_Byte;
    rgb.options = {"PHOTOMETRIC=RGB"};
    // Each band begins ten levels above the one before it, so at one cell the three levels differ
    // and a changed band order is visible.
    rgb.value = [](int b, int x, int y) { return 10.0 * (b + 1) + x + 4 * y; };
    auto raster = make("rgb.tif", rgb);
    ASSERT_TRUE(raster);
    EXPECT_EQ(8u, raster->getBandBits(0));

    struct Case {
        const char* name;
        IImage::Format format;
        std::vector<uint64_t> bands;
        Color4B mask;
        Color4B atOneTwo; // cell (1, 2): band values 19, 29, 39
    };
    // One band is drawn as gray, two as gray with alpha, three as red, green and blue in the order
    // given. A masked cell keeps its colour and only loses its alpha.
    const Case cases[] = {
        {"library's choice", IImage::RGBA, {}, Color4B(), Color4B(19, 29, 39, 255)},
        {"bgra", IImage::BGRA, {}, Color4B(), Color4B(39, 29, 19, 255)},
        {"gray from blue", IImage::RGBA, {2}, Color4B(), Color4B(39, 39, 39, 255)},
        {"swapped", IImage::RGBA, {2, 1, 0}, Color4B(), Color4B(39, 29, 19, 255)},
        {"gray with alpha", IImage::RGBA, {0, 1}, Color4B(), Color4B(19, 19, 19, 29)},
        {"colour mask", IImage::RGBA, {}, Color4B(19, 29, 39, 255), Color4B(19, 29, 39, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IImagePtr image =
            raster->read(Cells(0, 0, 4, 4), c.format, IDataArray<const uint64_t>(c.bands.data(), c.bands.size()),
                         NoValues, c.mask, nullptr);
        ASSERT_TRUE(image);
        EXPECT_EQ(c.format, image->format());
        EXPECT_TRUE(Same(c.atOneTwo, ColourAt(*image, 1, 2)));
    }
    // Cells beyond the raster are transparent.
    const IImagePtr edge = raster->read(Cells(2, 2, 6, 6), IImage::RGBA, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(edge);
    EXPECT_EQ(255, ColourAt(*edge, 1, 1).a);
    EXPECT_EQ(0, ColourAt(*edge, 2, 1).a);
    EXPECT_EQ(0, ColourAt(*edge, 1, 3).a);
}

// Imagery kept in 16 bits (or more) is stretched over the range its colour
// bands share, not cut at 255: a byte read of such a file was white.
TEST_F(RasterDataTest, WideColourBandsAreStretchedOverTheirCommonRange)
{
    const struct Case {
        const char* name;
        GDALDataType type;
    } cases[] = {{"UInt16", GDT_UInt16}, {"Int16", GDT_Int16}, {"Float32", GDT_Float32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterSpec rgb;
        rgb.bands = 3;
        // Three types run through the same numbers, so signed and floating-point bands have to be
        // stretched just like unsigned ones.
        rgb.type = c.type;
        rgb.options = {"PHOTOMETRIC=RGB"};
        // 1000 to 4500 over the three bands: 12-bit satellite values.
        rgb.value = [](int b, int x, int y) { return 1000.0 + 1000.0 * b + 100.0 * (x + 4 * y); };
        auto raster = make(std::string("wide-") + c.name + ".tif", rgb);
        ASSERT_TRUE(raster);
        const IImagePtr image = raster->read(Cells(0, 0, 4, 4), IImage::RGBA, NoBands, NoValues, Color4B(), nullptr);
        ASSERT_TRUE(image);
        // (v - 1000) * 255 / 3500 for 1900, 2900 and 3900.
        EXPECT_TRUE(Same(Color4B(66, 138, 211, 255), ColourAt(*image, 1, 2)));
        // The lowest level of all bands, 1000, is red at the first cell, and the highest, 4500, is
        // blue at the last. A stretch of each band by itself would give red 153 instead of 66 at
        // cell (1, 2), as red alone ends at 2500.
        EXPECT_EQ(0, ColourAt(*image, 0, 0).r);
        EXPECT_EQ(255, ColourAt(*image, 3, 3).b);
    }
}

TEST_F(RasterDataTest, BandDescriptionsNameTheColourRoles)
{
    struct Case {
        const char* name;
        int bands;
        GDALDataType type;
        std::vector<std::string> options;
        std::vector<std::string> descriptions;
        std::vector<std::wstring> expected;
    };
    // A description stored in the file wins over the colour role: the single band with its own
    // text is "Height", not "Gray".
    const Case cases[] = {
        {"rgb", 3, GDT_Byte, {"PHOTOMETRIC=RGB"}, {}, {L"Red", L"Green", L"Blue"}},
        {"rgba", 4, GDT_Byte, {"PHOTOMETRIC=RGB", "ALPHA=YES"}, {}, {L"Red", L"Green", L"Blue", L"Alpha"}},
        {"gray", 1, GDT_Byte, {}, {}, {L"Gray"}},
        {"own text", 1, GDT_Int16, {}, {"Height"}, {L"Height"}},
        {"plain bands", 2, GDT_UInt16, {"PHOTOMETRIC=MINISBLACK"}, {}, {L"Gray", L"Undefined"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterSpec spec;
        spec.bands = c.bands;
        spec.type = c.type;
        spec.options = c.options;
        spec.descriptions = c.descriptions;
        auto raster = make(std::string(c.name) + ".tif", spec);
        ASSERT_TRUE(raster);
        ASSERT_EQ(c.expected.size(), raster->getBandCount());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const std::wstring d = raster->getBandDescription(i);
            // "Undefined" in the table stands for a band without a role, which is described by its
            // number counted from one: the second plain band is "Band 2".
            if (c.expected[i] == L"Undefined")
                EXPECT_EQ(L"Band " + std::to_wstring(i + 1), d);
            else
                EXPECT_EQ(c.expected[i], d);
        }
    }
}

TEST_F(RasterDataTest, BandOutOfRangeGivesWarnAndNoImage)
{
    auto raster = make("one.tif", RasterSpec());
    ASSERT_TRUE(raster);
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    // Bands count from zero, so 1 is the first index past the end of a raster with one band.
    const uint64_t band = 1;
    EXPECT_FALSE(raster->read(Cells(0, 0, 2, 2), IImage::Float32, IDataArray<const uint64_t>(&band, 1), NoValues,
                              Color4B(), nullptr));
    EXPECT_TRUE(log.contains("Raster band 1 is out of range"));
    // A block-compressed target format is refused as well, and so is a box whose left edge, 2,
    // lies beyond its right edge, 0.
    EXPECT_FALSE(raster->read(Cells(0, 0, 2, 2), IImage::DXT1, NoBands, NoValues, Color4B(), nullptr));
    EXPECT_FALSE(raster->read(Cells(2, 0, 0, 2), IImage::Float32, NoBands, NoValues, Color4B(), nullptr));
}

TEST_F(RasterDataTest, FilesWithoutAReaderHereAreRefusedWithAWarn)
{
    // ECW and MrSID have no reader in this platform's GDAL.
    for (const char* name : {"scan.ecw", "scan.sid", "missing.tif"}) {
        // The two scans exist but hold text that is no raster; the third file is never written.
        // Both kinds of failure have to end in the same warning.
        if (std::string(name) != "missing.tif")
            std::ofstream(path(name), std::ios::binary) << "not a raster this GDAL knows";
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        EXPECT_FALSE(IRasterData::Open(W(path(name)))) << name;
        EXPECT_TRUE(log.contains("Cannot read the raster")) << name;
    }
}

TEST_F(RasterDataTest, AFileCutShortReadsWhatItHoldsAndSaysWhyTheRestFails)
{
    // Uncompressed GeoTIFFs, heights and colours, whose last strips were cut
    // off after they were opened: the cells before the cut read as written,
    // a read past it fails with GDAL's reason.
    RasterSpec heights;
    heights.width = heights.height = 64;
    RasterSpec colours = heights;
    colours.bands = 3;
    colours.type = GDT_Byte;
    colours.options = {"PHOTOMETRIC=RGB"};
    colours.value = [](int band, int x, int y) { return double((band * 50 + x + y) % 256); };
    const struct {
        const char* name;
        RasterSpec spec;
        IImage::Format format;
    } cases[] = {{"heights.tif", heights, IImage::Float32}, {"colours.tif", colours, IImage::RGBA}};
    for (const auto& c : cases) {
        auto raster = make(c.name, c.spec);
        ASSERT_TRUE(raster) << c.name;
        // The cut comes after the opening, so the raster still reports 64 rows. Half the file is
        // far more than the first read needs: four rows of heights take 64 * 4 * 4 = 1024 of 16384
        // data bytes.
        std::filesystem::resize_file(path(c.name), std::filesystem::file_size(path(c.name)) / 2);
        const IImagePtr top = raster->read(Cells(0, 0, 64, 4), c.format, NoBands, NoValues, Color4B(), nullptr);
        ASSERT_TRUE(top) << c.name;
        // Cell (5, 3) holds the height 305, or the colour levels 8, 58 and 108, since each band
        // adds 50 to x + y.
        if (c.format == IImage::Float32)
            EXPECT_EQ(HeightAt(*top, 5, 3), 305.0f);
        else
            EXPECT_TRUE(Same(ColourAt(*top, 5, 3), Color4B(8, 58, 108, 255))) << c.name;
        // The capture begins after the good read, so the single warning counted below belongs to
        // the read that fails.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        EXPECT_FALSE(raster->read(Cells(0, 0, 64, 64), c.format, NoBands, NoValues, Color4B(), nullptr)) << c.name;
        ASSERT_EQ(log.count("Reading the raster"), 1) << c.name;
        EXPECT_FALSE(log.contains("unknown reason")) << c.name << ": " << log.messages().back();
    }
}

TEST_F(RasterDataTest, NeighbouringRastersFormOneMosaic)
{
    // Four 4 x 4 tiles of one 8 x 8 grid of 2 m cells, and one raster of
    // another cell size.
    std::vector<std::shared_ptr<IRasterData>> rasters;
    std::vector<std::wstring> files;
    for (int t = 0; t < 4; ++t) {
        // Tile 3, for example, gets ox = oy = 4: its origin is (1008, 4992), and its values
        // continue the formula of the whole 8 x 8 grid.
        const int ox = (t % 2) * 4;
        const int oy = (t / 2) * 4;
        RasterSpec spec;
        spec.geoTransform = {1000.0 + 2.0 * ox, 2.0, 0.0, 5000.0 - 2.0 * oy, 0.0, -2.0};
        spec.value = [ox, oy](int, int x, int y) { return 100.0 * (y + oy) + (x + ox); };
        const std::string name = "tile" + std::to_string(t) + ".tif";
        rasters.push_back(make(name, spec));
        files.push_back(W(path(name)));
        // The coarse raster and an empty pointer go in after the second tile. The tiles therefore
        // sit at indexes 0, 1, 4 and 5, which shows that a group need not be contiguous and gives
        // indexes into the list as passed.
        if (t == 1) {
            RasterSpec coarse;
            coarse.geoTransform = {1000.0, 3.0, 0.0, 5000.0, 0.0, -3.0};
            rasters.push_back(make("coarse.tif", coarse));
            rasters.push_back(nullptr);
        }
    }
    std::vector<std::vector<unsigned>> groups;
    MultiSourceRasterData::CreateGroupsFromRasters(groups, rasters);
    // The coarse raster at index 2 forms a group of its own, and the empty pointer at index 3
    // appears in none.
    const std::vector<std::vector<unsigned>> expected = {{0, 1, 4, 5}, {2}};
    EXPECT_EQ(expected, groups);

    auto mosaic = MultiSourceRasterData::OpenFromFiles(IDataArray<const std::wstring>(files.data(), files.size()));
    ASSERT_TRUE(mosaic);
    EXPECT_EQ(4, mosaic->getSourceCount());
    EXPECT_EQ(8, mosaic->getSize().x);
    EXPECT_EQ(8, mosaic->getSize().y);
    EXPECT_EQ(1000.0, mosaic->getCellOrientation()[2][0]);
    EXPECT_EQ(5000.0, mosaic->getCellOrientation()[2][1]);
    // This box takes a 2 x 2 corner from each of the four tiles, so both seams run through its
    // middle.
    const IImagePtr seam = mosaic->read(Cells(2, 2, 6, 6), IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(seam);
    for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 4; ++x)
            EXPECT_EQ(100.0f * (y + 2) + (x + 2), HeightAt(*seam, x, y)) << x << "," << y;

    // Rasters of different grids do not combine.
    const std::shared_ptr<IRasterData> pair[] = {rasters[0], rasters[2]};
    EXPECT_FALSE(MultiSourceRasterData::OpenFromRasters(IDataArray<const std::shared_ptr<IRasterData>>(pair, 2)));
    // One raster is its own group.
    EXPECT_EQ(rasters[2],
              MultiSourceRasterData::OpenFromRasters(IDataArray<const std::shared_ptr<IRasterData>>(&rasters[2], 1)));
}

TEST_F(RasterDataTest, ConcurrentReadsGiveTheSameCellsAsOneThread)
{
    RasterSpec spec;
    spec.width = 300;
    spec.height = 200;
    spec.options = {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64"};
    spec.epsg = 32632;
    spec.value = [](int, int x, int y) { return std::sin(x * 0.1) * 50.0 + y; };
    auto raster = make("big.tif", spec);
    ASSERT_TRUE(raster);
    EXPECT_EQ(64, raster->getBlockWidth());
    std::vector<RasterCellBox> boxes;
    // Boxes of 50 x 40 cells are scattered so that many share 64 x 64 blocks, and some reach past
    // the raster's edges: the first one runs from (-10, -10) to (40, 30).
    for (int i = 0; i < 64; ++i)
        boxes.push_back(Cells((i * 37) % 280 - 10, (i * 23) % 180 - 10, (i * 37) % 280 + 40, (i * 23) % 180 + 30));
    std::vector<IImagePtr> single;
    for (const RasterCellBox& b : boxes)
        single.push_back(raster->read(b, IImage::Float32, NoBands, NoValues, Color4B(), nullptr));

    // The coordinate system is first asked for by the reading threads, all
    // at once: each gets the one system, read once.
    std::vector<IImagePtr> parallel(boxes.size());
    std::vector<std::shared_ptr<SRSCoordSys>> systems(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            systems[size_t(t)] = raster->getCoordinateSystem();
            // Thread t takes every eighth box from t on, so thread 3 reads 3, 11, 19 and so forth.
            // No two threads write the same element, and the vector needs no lock.
            for (size_t i = size_t(t); i < boxes.size(); i += 8)
                parallel[i] = raster->read(boxes[i], IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
        });
    }
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(systems[0]);
    // Compares the pointers, not the contents: the threads have to share one object.
    for (const std::shared_ptr<SRSCoordSys>& cs : systems)
        EXPECT_EQ(systems[0], cs);
    for (size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_TRUE(single[i] && parallel[i]) << i;
        ASSERT_EQ(single[i]->sizeInBytes(), parallel[i]->sizeInBytes());
        // The bytes are compared because cells outside the raster are NaN, which would not compare
        // equal as floats.
        EXPECT_EQ(0, std::memcmp(single[i]->lineData(0, 0), parallel[i]->lineData(0, 0), single[i]->sizeInBytes()))
            << i;
    }
}

TEST_F(RasterDataTest, CellRegionCoversTheBoxWithItsMargin)
{
    RasterSpec spec;
    spec.width = 100;
    spec.height = 50;
    auto raster = make("region.tif", spec);
    ASSERT_TRUE(raster);
    // Cells are 2 m; x from 1000, y down from 5000.
    struct Case {
        const char* name;
        BBox<2, double> box;
        int64_t margin;
        int64_t granularity;
        bool allowOutside;
        RasterCellBox expected;
    };
    // In "inside", x from 1021 to 1041 covers cells 10.5 to 20.5, widened to whole cells 10 to 21
    // and by the margin to 9 to 22. The granularity then moves the lower bound down to 8 and
    // leaves the upper one. In "allowed outside", -5 goes down to -8, not towards zero to -4. In
    // "cut to the raster", the upper row bound stops at 50 although the margin asks for 54.
    const Case cases[] = {
        {"inside", BBox<2, double>(Vec<2, double>(1021.0, 4961.0), Vec<2, double>(1041.0, 4981.0)), 1, 2, false,
         Cells(8, 8, 22, 21)},
        {"cut to the raster", BBox<2, double>(Vec<2, double>(900.0, 4900.0), Vec<2, double>(1010.0, 5100.0)), 4, 4,
         false, Cells(0, 0, 9, 50)},
        {"allowed outside", BBox<2, double>(Vec<2, double>(990.0, 4990.0), Vec<2, double>(1004.0, 5002.0)), 0, 4, true,
         Cells(-8, -4, 2, 5)},
        {"missing the raster", BBox<2, double>(Vec<2, double>(0.0, 0.0), Vec<2, double>(10.0, 10.0)), 1, 2, false,
         Cells(0, 0, 0, 0)},
        {"empty box", BBox<2, double>(), 1, 2, false, Cells(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterCellBox r =
            RasterUtils::CalculateCellRegion(c.box, *raster, c.margin, c.granularity, c.allowOutside, nullptr);
        EXPECT_EQ(c.expected.min.x, r.min.x);
        EXPECT_EQ(c.expected.min.y, r.min.y);
        EXPECT_EQ(c.expected.max.x, r.max.x);
        EXPECT_EQ(c.expected.max.y, r.max.y);
    }
    // The extent is 100 * 2 m wide and 50 * 2 m high, measured down from the origin at the top.
    const BBox<2, double> world = RasterUtils::BBox(*raster);
    EXPECT_EQ(1000.0, world.min.x);
    EXPECT_EQ(1200.0, world.max.x);
    EXPECT_EQ(4900.0, world.min.y);
    EXPECT_EQ(5000.0, world.max.y);
    // Sizes are lengths, so the row step of -2 also gives 2.
    const Vec<2, double> cell = RasterUtils::CellSize(raster->getCellOrientation());
    EXPECT_EQ(2.0, cell.x);
    EXPECT_EQ(2.0, cell.y);
}

TEST_F(RasterDataTest, SaveWritesGridsAndFailsWithoutLeavingFiles)
{
    IImagePtr heights = ImageUtil::CreateImage(3, 2, IImage::Float32, 1);
    ImageUtil::Clear(heights, 1.5f);
    Mat3d m;
    m[0][0] = 5.0;
    m[1][1] = -5.0;
    m[2][0] = 100.0;
    m[2][1] = 200.0;
    const std::string grid = path("grid.tif");
    ASSERT_TRUE(GDALRasterData::Save(W(grid), heights, m, nullptr, -1.0));
    auto back = IRasterData::Open(W(grid));
    ASSERT_TRUE(back);
    EXPECT_EQ(3, back->getSize().x);
    // Saved without a coordinate system, the file must not come back with an invented one.
    EXPECT_FALSE(back->getCoordinateSystem());
    const IImagePtr read = back->read(Cells(0, 0, 3, 2), IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(1.5f, HeightAt(*read, 2, 1));

    IImagePtr colours = ImageUtil::CreateImage(2, 2, IImage::BGRA, 1);
    // In a BGRA image the bytes 1, 2, 3, 4 mean blue 1, green 2, red 3 and alpha 4, so the RGBA
    // read expects 3, 2, 1, 4.
    ImageUtil::Clear(colours, Color4B(1, 2, 3, 4).packed());
    ASSERT_TRUE(GDALRasterData::Save(W(path("colour.tif")), colours, m, nullptr));
    auto colourBack = IRasterData::Open(W(path("colour.tif")));
    ASSERT_TRUE(colourBack);
    const IImagePtr rgba = colourBack->read(Cells(0, 0, 2, 2), IImage::RGBA, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(rgba);
    EXPECT_TRUE(Same(Color4B(3, 2, 1, 4), ColourAt(*rgba, 1, 1)));

    zyltest::LogCapture log(zyl::LogLevel::Warn);
    // Two saves that have to fail: one into a folder that does not exist, one of a
    // block-compressed image. Each is expected to log one line.
    const std::string nowhere = path("no-such-folder/grid.tif");
    EXPECT_FALSE(GDALRasterData::Save(W(nowhere), heights, m, nullptr));
    const IImagePtr compressed = ImageUtil::CompressImage(colours, IImage::DXT1);
    EXPECT_FALSE(GDALRasterData::Save(W(path("dxt.tif")), compressed, m, nullptr));
    EXPECT_EQ(2, log.count("Cannot"));
    EXPECT_FALSE(std::filesystem::exists(path("dxt.tif")));
    // Looks for files with ".partial" in their name, which an interrupted save would leave in the
    // folder.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.fsPath()))
        files += entry.path().string().find(".partial") != std::string::npos;
    EXPECT_EQ(0u, files);
}

} // namespace

namespace {

// A grid turned by a quarter: columns run north, rows east.
const std::vector<double> QuarterTurn = {1000.0, 0.0, 2.0, 5000.0, 2.0, 0.0};

} // namespace

TEST_F(RasterDataTest, WarpsATurnedGridOntoANorthUpOneWithItsHeightsAndColours)
{
    // Heights stored as centimetres with a hole: on the north-up grid cell
    // (X, Y) is the source's (3 - Y, X), standing for what it did.
    RasterSpec heights;
    heights.width = 4;
    heights.height = 3;
    heights.type = GDT_Int32;
    heights.geoTransform = QuarterTurn;
    heights.epsg = 32632;
    heights.hasNoData = true;
    heights.noData = -9999.0;
    heights.scale = 0.01;
    heights.offset = 5.0;
    // The hole at source column 1, row 2 comes out at column 2, row 2 of the north-up grid.
    heights.value = [](int, int x, int y) { return x == 1 && y == 2 ? -9999.0 : 10000.0 + 100.0 * y + x; };
    auto source = make("turned-cm.tif", heights);
    ASSERT_TRUE(source);
    EXPECT_FALSE(WarpedRasterData::IsNorthUp(source->getCellOrientation()));
    WarpedRasterData::Options options;
    options.heights = true;
    auto warped = WarpedRasterData::Open(source, options);
    ASSERT_TRUE(warped);
    EXPECT_TRUE(WarpedRasterData::IsNorthUp(warped->getCellOrientation()));
    // The turn swaps the sides: three source rows become three columns and four source columns
    // become four rows. The source columns run north from 5000 in steps of 2 m, so the top edge
    // lies at 5008.
    ASSERT_EQ(3, warped->getSize().x);
    ASSERT_EQ(4, warped->getSize().y);
    EXPECT_NEAR(1000.0, warped->getCellOrientation()[2][0], 1e-9);
    EXPECT_NEAR(5008.0, warped->getCellOrientation()[2][1], 1e-9);
    ASSERT_TRUE(warped->getCoordinateSystem());
    EXPECT_TRUE(warped->getCoordinateSystem()->IsSameAs(source->getCoordinateSystem().get()));
    const IImagePtr image = warped->read(Cells(0, 0, 3, 4), IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(image);
    for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 3; ++x) {
            const uint64_t column = 3 - y, row = x;
            const float v = HeightAt(*image, x, y);
            if (column == 1 && row == 2)
                EXPECT_TRUE(std::isnan(v)) << v;
            else
                // Within a quarter of a column's step (GDAL's resampling
                // position is approximate to an eighth of a cell).
                EXPECT_NEAR(105.0 + row + 0.01 * column, v, 0.0025) << x << "," << y;
        }

    // Turned by 45 degrees: the corners of the north-up grid lie beside the
    // source and hold no height, and no colour.
    const double c = std::sqrt(0.5) * 2.0;
    RasterSpec diagonal;
    diagonal.width = 20;
    diagonal.height = 20;
    diagonal.geoTransform = {1000.0, c, c, 5000.0, c, -c};
    // With one height everywhere, any blend of neighbours is again 7, so the check in the middle
    // depends on placement and not on resampling weights.
    diagonal.value = [](int, int, int) { return 7.0; };
    auto tilted = WarpedRasterData::Open(make("tilted.tif", diagonal), options);
    ASSERT_TRUE(tilted);
    const Vec<2, int64_t> size = tilted->getSize();
    const IImagePtr tiltedCells =
        tilted->read(Cells(0, 0, size.x, size.y), IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
    ASSERT_TRUE(tiltedCells);
    // The source stands on its tip inside the north-up rectangle, so opposite corners are empty
    // while the middle is covered.
    EXPECT_TRUE(std::isnan(HeightAt(*tiltedCells, 0, 0)));
    EXPECT_TRUE(std::isnan(HeightAt(*tiltedCells, uint64_t(size.x - 1), uint64_t(size.y - 1))));
    EXPECT_NEAR(7.0f, HeightAt(*tiltedCells, uint64_t(size.x / 2), uint64_t(size.y / 2)), 1e-5);

    // A palette keeps its colours (the nearest cell, never a blend of
    // indexes) and the corners are transparent.
    diagonal.type = GDT_Byte;
    diagonal.value = [](int, int x, int) { return x < 10 ? 1.0 : 2.0; };
    WriteRaster(path("palette.tif"), diagonal);
    {
        // The colour table is added to the finished file through GDAL. The dataset has to be
        // closed before the raster is opened below, as closing writes the changes out.
        GDALDatasetH ds = GDALOpen(path("palette.tif").c_str(), GA_Update);
        ASSERT_TRUE(ds);
        GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
        const GDALColorEntry entries[3] = {{0, 0, 0, 255}, {200, 10, 10, 255}, {10, 10, 200, 255}};
        for (int i = 0; i < 3; ++i)
            GDALSetColorEntry(table, i, &entries[i]);
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        GDALSetRasterColorInterpretation(band, GCI_PaletteIndex);
        GDALSetRasterColorTable(band, table);
        // The band has taken a copy, so the table made here is still this code's to destroy.
        GDALDestroyColorTable(table);
        GDALClose(ds);
    }
    auto palette = IRasterData::Open(W(path("palette.tif")));
    ASSERT_TRUE(palette);
    auto drawn = WarpedRasterData::Open(palette, WarpedRasterData::Options());
    ASSERT_TRUE(drawn);
    // The size found for the heights serves again, as both sources have the same placement and
    // cell count and so yield the same grid.
    const IImagePtr colours =
        drawn->read(Cells(0, 0, size.x, size.y), IImage::RGBA, NoBands, NoValues, Color4B::None(), nullptr);
    ASSERT_TRUE(colours);
    EXPECT_EQ(0, ColourAt(*colours, 0, 0).a);
    int red = 0, blue = 0;
    for (uint64_t y = 0; y < uint64_t(size.y); ++y)
        for (uint64_t x = 0; x < uint64_t(size.x); ++x) {
            // Both table colours are far apart, so an interpolated colour would match neither.
            // Half the source's 400 cells carry each index, and the counts below make sure that
            // both were really drawn.
            const Color4B p = ColourAt(*colours, x, y);
            if (p.a == 0)
                continue;
            EXPECT_EQ(255, p.a);
            EXPECT_TRUE(Same(p, Color4B(200, 10, 10, 255)) || Same(p, Color4B(10, 10, 200, 255)))
                << int(p.r) << " " << int(p.g) << " " << int(p.b) << " at " << x << "," << y;
            red += p.r == 200;
            blue += p.b == 200;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

TEST_F(RasterDataTest, WarpsIntoAnotherSystemAndSaysWhyItCannot)
{
    RasterSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.geoTransform = {272000.0, 10.0, 0.0, 5210000.0, 0.0, -10.0};
    spec.epsg = 32633;
    // The file is already north-up, so the change of coordinate system is the reason for
    // resampling here.
    auto source = make("utm33.tif", spec);
    ASSERT_TRUE(source);
    WarpedRasterData::Options options;
    options.heights = true;
    options.targetCS = SRSCoordSys::Create(L"EPSG:32632");
    auto warped = WarpedRasterData::Open(source, options);
    ASSERT_TRUE(warped);
    EXPECT_TRUE(warped->getCoordinateSystem()->IsSameAs(options.targetCS.get()));
    // 272000 in zone 33 lies about 727 km east in zone 32.
    const BBox<2, double> box = RasterUtils::BBox(*warped);
    EXPECT_GT(box.min.x, 720000.0);
    EXPECT_LT(box.max.x, 735000.0);

    // A raster without placement cannot be warped.
    spec.geoTransform.clear();
    zyltest::LogCapture log;
    // The missing placement is found before GDAL is asked to do anything, hence a message of its
    // own instead of GDAL's reason.
    EXPECT_FALSE(WarpedRasterData::Open(make("unplaced.tif", spec), options));
    EXPECT_TRUE(log.contains("geo-referenced"));
}

// The names in GDAL's memory file system of the warps and mosaics.
std::vector<std::string> MemoryFiles()
{
    std::vector<std::string> names;
    // GDAL returns null for a folder that does not exist; the loop then adds nothing, and
    // CSLDestroy accepts null too.
    char** list = VSIReadDir("/vsimem/pvterrain");
    for (char** n = list; n && *n; ++n)
        names.push_back(*n);
    CSLDestroy(list);
    return names;
}

// Reads of a warped raster on several threads at once, its source moved
// (a virtual copy in between) and a mosaic of two: each thread's reads
// give the cells one thread reads, also when the readers' handles pass
// from thread to thread. The virtual rasters go with the warp, also with
// one that fails.
TEST_F(RasterDataTest, WarpedReadsOnSeveralThreadsGiveTheCellsOfOne)
{
    // Compared by name at the end, so files that were there before this test do not disturb it.
    const std::vector<std::string> before = MemoryFiles();
    const double c = std::sqrt(0.5) * 2.0;
    RasterSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.options = {"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64"};
    spec.epsg = 32632;
    spec.geoTransform = {1000.0, c, c, 5000.0, c, -c};
    spec.value = [](int, int x, int y) { return std::sin(x * 0.1) * 50.0 + y; };
    WarpedRasterData::Options moved;
    moved.heights = true;
    moved.shiftX = 10.0;
    moved.shiftY = -4.0;
    RasterSpec west = spec, east = spec;
    // The western half is 400 * 2 m = 800 m wide, so the eastern one begins exactly where it ends,
    // at 272800.
    west.geoTransform = {272000.0, 2.0, 0.0, 5210000.0, 0.0, -2.0};
    west.epsg = 32633;
    east.geoTransform = {272800.0, 2.0, 0.0, 5210000.0, 0.0, -2.0};
    east.epsg = 32633;
    const std::shared_ptr<IRasterData> halves[] = {make("west.tif", west), make("east.tif", east)};
    WarpedRasterData::Options foreign;
    foreign.heights = true;
    foreign.targetCS = SRSCoordSys::Create(L"EPSG:32632");
    std::vector<std::shared_ptr<IRasterData>> warps = {
        WarpedRasterData::Open(make("turned.tif", spec), moved),
        WarpedRasterData::Open(
            MultiSourceRasterData::OpenFromRasters(IDataArray<const std::shared_ptr<IRasterData>>(halves, 2)),
            foreign)};
    // Two files for each warp: the moved copy and its warp for the first, the mosaic and its warp
    // for the second.
    EXPECT_EQ(before.size() + 4, MemoryFiles().size());
    for (const std::shared_ptr<IRasterData>& warped : warps) {
        ASSERT_TRUE(warped);
        const Vec<2, int64_t> size = warped->getSize();
        std::vector<RasterCellBox> boxes;
        for (int64_t i = 0; i < 96; ++i) {
            // The start leaves room for 40 x 30 cells while the box takes 48 x 40, so some boxes
            // may reach up to 7 columns and 9 rows past the grid.
            const int64_t x = (i * 37) % (size.x - 40), y = (i * 23) % (size.y - 30);
            boxes.push_back(Cells(x, y, x + 48, y + 40));
        }
        std::vector<IImagePtr> single;
        for (const RasterCellBox& b : boxes)
            single.push_back(warped->read(b, IImage::Float32, NoBands, NoValues, Color4B(), nullptr));
        // Each thread fills a row of results of its own, so the threads share the raster but no
        // element they write.
        std::vector<std::vector<IImagePtr>> parallel(8, std::vector<IImagePtr>(boxes.size()));
        std::vector<std::thread> threads;
        for (size_t t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (size_t k = 0; k < boxes.size(); ++k) {
                    // 5 and 96 have no common factor, so each thread visits every box once. The
                    // start differs by thread: thread 2 begins with boxes 22, 27 and 32, so
                    // different boxes are read at the same moment.
                    const size_t i = (k * 5 + t * 11) % boxes.size();
                    parallel[t][i] = warped->read(boxes[i], IImage::Float32, NoBands, NoValues, Color4B(), nullptr);
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (size_t t = 0; t < 8; ++t)
            for (size_t i = 0; i < boxes.size(); ++i) {
                ASSERT_TRUE(single[i] && parallel[t][i]) << t << " " << i;
                ASSERT_EQ(single[i]->sizeInBytes(), parallel[t][i]->sizeInBytes());
                EXPECT_EQ(
                    0, std::memcmp(single[i]->lineData(0, 0), parallel[t][i]->lineData(0, 0), single[i]->sizeInBytes()))
                    << t << " " << i;
            }
    }
    // The mosaic was handed over as a temporary and is held by its warp alone, so dropping the
    // warps has to remove its virtual raster as well.
    warps.clear();
    EXPECT_EQ(before, MemoryFiles());

    // A moved source that GDAL cannot warp into the model's system (its
    // coordinates are no degrees): nothing is left behind.
    WarpedRasterData::Options impossible = moved;
    // The given system overrides the file's own, so 272010 and 5209996, the moved origin, would
    // have to be degrees. The move itself succeeds, which means that a virtual copy already exists
    // when the warp fails and has to be cleaned up.
    impossible.sourceCS = SRSCoordSys::Create(L"EPSG:4326");
    impossible.targetCS = foreign.targetCS;
    zyltest::LogCapture log;
    EXPECT_FALSE(WarpedRasterData::Open(halves[0], impossible));
    EXPECT_TRUE(log.contains("Cannot warp"));
    EXPECT_EQ(before, MemoryFiles());
}

// A colour made transparent (a scanned map's black collar) stays out of a
// warp's resampling: the turned picture's cells beside the collar carry the
// picture's colour, never a blend with the collar's.
TEST_F(RasterDataTest, WarpLeavesTheMaskedColourOutOfItsResampling)
{
    const double c = std::sqrt(0.5) * 2.0;
    RasterSpec spec;
    spec.width = 20;
    spec.height = 20;
    spec.bands = 3;
    spec.type = GDT_Byte;
    spec.options = {"PHOTOMETRIC=RGB"};
    spec.epsg = 32632;
    spec.geoTransform = {1000.0, c, c, 5000.0, c, -c};
    const double colour[3] = {200.0, 100.0, 50.0};
    // The collar fills the 6 leftmost of 20 columns; the rest is one flat colour, so blending
    // picture cells with each other changes nothing, while an equal mix with the collar would give
    // (100, 50, 25).
    spec.value = [&](int band, int x, int) { return x < 6 ? 0.0 : colour[band]; };
    auto source = make("collar.tif", spec);
    ASSERT_TRUE(source);
    const Color4B black(0, 0, 0, 255);
    WarpedRasterData::Options options;
    // The colour is needed twice: here it keeps the collar out of the resampling, and in the read
    // below it makes any cell of exactly that colour transparent.
    options.mask = black;
    auto warped = WarpedRasterData::Open(source, options);
    ASSERT_TRUE(warped);
    const Vec<2, int64_t> size = warped->getSize();
    const IImagePtr image = warped->read(Cells(0, 0, size.x, size.y), IImage::RGBA, NoBands, NoValues, black, nullptr);
    ASSERT_TRUE(image);
    int drawn = 0;
    for (uint64_t y = 0; y < uint64_t(size.y); ++y)
        for (uint64_t x = 0; x < uint64_t(size.x); ++x) {
            const Color4B p = ColourAt(*image, x, y);
            // Transparent cells are the grid's empty corners and the collar; they say nothing
            // about blending.
            if (p.a == 0)
                continue;
            ++drawn;
            EXPECT_TRUE(p.r == 200 && p.g == 100 && p.b == 50)
                << int(p.r) << " " << int(p.g) << " " << int(p.b) << " " << int(p.a) << " at " << x << "," << y;
        }
    // The picture covers 14 * 20 = 280 source cells, so a warp that came out mostly empty would
    // not pass.
    EXPECT_GT(drawn, 100);
}
