/*
 * Checks TiffHeightRaster against GDALRasterData, which serves as the reference: both open the
 * same GeoTIFF, read the same cells and must return the same bits. Hill makes the heights that
 * GDALRasterData::Save writes to disk, and SameBits compares the two images row by row. Other
 * tests present files the reader has to refuse, damage one tile on disk, or read from eight
 * threads through a small store of decoded tiles. The last test needs a process in which GDAL has
 * not run, so it makes its file with gdal_translate and does its checks in a child process.
 */
#include <gtest/gtest.h>

#include "GDALRasterData.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "RasterTestFiles.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TiffHeightRaster.h"

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace zyl;
using rastertest::RasterSpec;
using rastertest::WriteRaster;

// The upper corner is exclusive: (300, 10, 301, 11) is the single cell in column 300 of row 10.
// Corners may lie outside the grid, and the tests use that on purpose.
RasterCellBox GridCells(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    return RasterCellBox(Vec<2, int64_t>(x0, y0), Vec<2, int64_t>(x1, y1));
}

const IDataArray<const uint64_t> NoBandsGiven;

// Heights of a smooth hill with some cells of the no-data value and, when
// emptyBlock, the second 256 x 256 block of the first row all no-data (the
// writer leaves such a block out of the file).
IImagePtr Hill(uint64_t width, uint64_t height, float noData, bool emptyBlock)
{
    IImagePtr image = ImageUtil::CreateImage(width, height, IImage::Float32, 1);
    for (uint64_t y = 0; y < height; ++y) {
        float* row = reinterpret_cast<float*>(image->lineData(y, 0));
        for (uint64_t x = 0; x < width; ++x) {
            // The hill stays between -40 and 42.5. The quarter steps on top make neighbouring
            // cells differ, so a read shifted by one cell shows up in the comparison.
            row[x] = float(40.0 * std::sin(x * 0.013) * std::cos(y * 0.021) + 0.25 * double((x * 7 + y * 3) % 11));
            // The remainder scatters one no-data cell per 97 columns and moves it from row to row:
            // columns 0, 97, 194 in row 0, but 37, 134, 231 in row 1. Blocks that hold heights
            // therefore hold no-data cells as well.
            if ((x * 31 + y * 17) % 97 == 0 || (emptyBlock && x >= 256 && x < 512 && y < 256))
                row[x] = noData;
        }
    }
    return image;
}

// Compares bits and not values, because a NaN is unequal to itself and a grid with NaN as no-data
// could not match otherwise. The factor 4 is the size of a cell, which holds both for one Float32
// band and for RGBA. Going row by row leaves out any padding at the end of a line.
bool SameBits(const IImage& a, const IImage& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (uint64_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.lineData(y, 0), b.lineData(y, 0), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

// A tile left out of a sparse TIFF has a byte count of 0 in the tile table. A file that does not
// open also gives 0, so callers ask for at least one empty tile.
uint64_t EmptyTiles(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    uint64_t empty = 0;
    for (uint32_t t = 0; tif && t < TIFFNumberOfTiles(tif); ++t)
        empty += TIFFGetStrileByteCount(tif, t) == 0;
    if (tif)
        TIFFClose(tif);
    return empty;
}

class TiffHeightRasterTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (m_folder.fsPath() / name).string(); }

    plenviatest::ScratchFolder m_folder{"tiffheights"};
};

TEST_F(TiffHeightRasterTest, GridsAsAModelKeepsThemReadCellForCellAsGdalReadsThem)
{
    Mat3d northUp;
    // Row 0 is the step per column, row 1 the step per row and row 2 the corner of the grid. With
    // these numbers the corner of column 10, row 5 lies at 500020, 5503990.
    northUp[0][0] = 2.0;
    northUp[1][1] = -2.0;
    northUp[2][0] = 500000.0;
    northUp[2][1] = 5504000.0;
    Mat3d turned;
    // The two steps are at right angles (1.8 * 0.6 - 0.6 * 1.8 = 0) but not along the axes, so the
    // off-diagonal terms have to come through too.
    turned[0][0] = 1.8;
    turned[0][1] = 0.6;
    turned[1][0] = 0.6;
    turned[1][1] = -1.8;
    turned[2][0] = 1000.0;
    turned[2][1] = 9000.0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With 256 x 256 blocks none of these sizes divides evenly. 517 x 263, for example, leaves a
    // last block column of 5 cells and a last block row of 7, so the padding inside edge blocks
    // must not leak into an image.
    const struct {
        const char* name;
        uint64_t width, height;
        Mat3d placement;
        float noData;
    } grids[] = {
        {"no-data NaN, a block left out", 600, 300, northUp, nan},
        {"no-data -9999, edge blocks cut", 517, 263, northUp, -9999.0f},
        {"turned placement", 300, 280, turned, -32768.0f},
    };
    const float marker = 7.5f, extra[2] = {-1.0f, 0.25f};
    // The reads get no value, one value, or three. Both readers have to treat the list alike,
    // whatever its length.
    const std::vector<std::vector<float>> noDataArgs = {{}, {marker}, {marker, extra[0], extra[1]}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.name);
        // The difference of the addresses is the index in the array, giving grid0.tif, grid1.tif
        // and grid2.tif. It works because g is a reference into grids; a copy would have an
        // unrelated address.
        const std::string file = path("grid" + std::to_string(&g - grids) + ".tif");
        ASSERT_TRUE(GDALRasterData::Save(A2W_SLOW(file), Hill(g.width, g.height, g.noData, true), g.placement, nullptr,
                                         g.noData));
        // At a width of 300 the second block has just 44 columns inside the grid, so an empty tile
        // is asked for where the block lies wholly inside.
        if (g.width >= 512) {
            EXPECT_GE(EmptyTiles(file), 1u); // the sparse block is there to read
        }
        const std::shared_ptr<TiffHeightRaster> ours = TiffHeightRaster::Open(file);
        const std::shared_ptr<GDALRasterData> gdal = GDALRasterData::OpenDataset(file);
        ASSERT_TRUE(ours && gdal);
        EXPECT_EQ(gdal->getSize(), ours->getSize());
        EXPECT_EQ(gdal->getBlockWidth(), ours->getBlockWidth());
        EXPECT_EQ(gdal->getBlockHeight(), ours->getBlockHeight());
        EXPECT_EQ(gdal->getBandDescription(0), ours->getBandDescription(0));
        EXPECT_EQ(gdal->getBandBits(0), ours->getBandBits(0));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(gdal->getCellOrientation()[r][c], ours->getCellOrientation()[r][c]) << r << "," << c;
        const int64_t w = int64_t(g.width), h = int64_t(g.height);
        // The boxes are the whole grid, one that starts left of and above it, one over the corner
        // where four blocks meet at (256, 256), one past the right edge, one wholly outside, and a
        // single cell. That cell lies in the empty block of the two wide grids and just outside
        // the grid of width 300.
        const RasterCellBox boxes[] = {GridCells(0, 0, w, h),         GridCells(-5, -3, 40, 30),
                                       GridCells(250, 250, 270, 262), GridCells(w - 10, 0, w + 6, h),
                                       GridCells(w + 1, 2, w + 9, 4), GridCells(300, 10, 301, 11)};
        for (const RasterCellBox& box : boxes) {
            for (const std::vector<float>& values : noDataArgs) {
                const IDataArray<const float> noData(values.data(), values.size());
                const IImagePtr a = gdal->read(box, IImage::Float32, NoBandsGiven, noData, Color4B(), nullptr);
                const IImagePtr b = ours->read(box, IImage::Float32, NoBandsGiven, noData, Color4B(), nullptr);
                ASSERT_TRUE(a && b);
                EXPECT_TRUE(SameBits(*a, *b)) << box.min.x << "," << box.min.y << " " << values.size() << " values";
            }
        }
        // What this reader leaves to GDAL answers as GDAL does.
        const IImagePtr grey = ours->read(GridCells(0, 0, 8, 8), IImage::RGBA, NoBandsGiven, IDataArray<const float>(),
                                          Color4B::None(), nullptr);
        const IImagePtr greyGdal = gdal->read(GridCells(0, 0, 8, 8), IImage::RGBA, NoBandsGiven,
                                              IDataArray<const float>(), Color4B::None(), nullptr);
        ASSERT_TRUE(grey && greyGdal);
        // RGBA also takes 4 bytes per cell, so SameBits fits here.
        EXPECT_TRUE(SameBits(*grey, *greyGdal));
    }
}

TEST_F(TiffHeightRasterTest, ThreadsReadTheSameCellsWhileTilesComeAndGo)
{
    const std::string file = path("dem.tif");
    Mat3d m;
    m[0][0] = 1.0;
    m[1][1] = -1.0;
    m[2][1] = 1000.0;
    ASSERT_TRUE(GDALRasterData::Save(A2W_SLOW(file), Hill(900, 700, -9999.0f, false), m, nullptr, -9999.0));
    const std::shared_ptr<GDALRasterData> gdal = GDALRasterData::OpenDataset(file);
    // Room for two decoded tiles of the twelve: reads evict each other's.
    const std::shared_ptr<TiffHeightRaster> ours = TiffHeightRaster::Open(file, 2 * 256 * 256 * 4);
    ASSERT_TRUE(ours && gdal);
    std::vector<RasterCellBox> boxes;
    // Boxes of 110 x 320 cells, taller than a tile, spread over the grid and in part beyond it.
    // For i = 1 the box runs from (117, 51) to (227, 371) and needs two tiles; for i = 7 it ends
    // at row 797, below the 700 rows.
    for (int i = 0; i < 96; ++i)
        boxes.push_back(
            GridCells((i * 137) % 860 - 20, (i * 71) % 660 - 20, (i * 137) % 860 + 90, (i * 71) % 660 + 300));
    std::vector<IImagePtr> expected;
    for (const RasterCellBox& b : boxes)
        expected.push_back(gdal->read(b, IImage::Float32, NoBandsGiven, IDataArray<const float>(), Color4B(), nullptr));
    // Sized before the threads start, so that no element moves. Thread t writes the elements t, t
    // + 8, t + 16 and so on, 12 of the 96, and since no two threads share an element the vector
    // needs no lock.
    std::vector<IImagePtr> got(boxes.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = size_t(t); i < boxes.size(); i += 8)
                got[i] =
                    ours->read(boxes[i], IImage::Float32, NoBandsGiven, IDataArray<const float>(), Color4B(), nullptr);
        });
    // The joins come before any assertion looks at got. An ASSERT that returned earlier would
    // destroy threads still joinable, which ends the process.
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_TRUE(expected[i] && got[i]) << i;
        EXPECT_TRUE(SameBits(*expected[i], *got[i])) << i;
    }
}

// Each written variant changes one property of a file that does open, so a refusal can be put down
// to that property.
TEST_F(TiffHeightRasterTest, FilesItDoesNotReadAsGdalDoesAreLeftToGdal)
{
    RasterSpec tiledFloat;
    tiledFloat.width = tiledFloat.height = 64;
    tiledFloat.options = {"TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=32", "COMPRESS=DEFLATE"};
    const std::string plain = path("plain.tif");
    WriteRaster(plain, tiledFloat);
    ASSERT_TRUE(TiffHeightRaster::Open(plain)); // the baseline the others differ from

    RasterSpec stripped = tiledFloat;
    // Replaces the whole option list, so TILED=YES goes as well and GDAL writes strips.
    stripped.options = {"COMPRESS=DEFLATE"};
    RasterSpec shorts = tiledFloat;
    shorts.type = GDT_Int16;
    RasterSpec twoBands = tiledFloat;
    twoBands.bands = 2;
    RasterSpec unplaced = tiledFloat;
    unplaced.geoTransform.clear();
    const struct {
        const char* name;
        RasterSpec spec;
    } written[] = {
        {"stripped.tif", stripped}, {"shorts.tif", shorts}, {"bands.tif", twoBands}, {"unplaced.tif", unplaced}};
    for (const auto& c : written) {
        WriteRaster(path(c.name), c.spec);
        EXPECT_FALSE(TiffHeightRaster::Open(path(c.name))) << c.name;
    }
    // Cells as points: GDAL moves them by half a cell.
    const std::string points = path("points.tif");
    std::filesystem::copy_file(plain, points);
    {
        GDALDatasetH ds = GDALOpen(points.c_str(), GA_Update);
        ASSERT_TRUE(ds);
        GDALSetMetadataItem(ds, "AREA_OR_POINT", "Point", nullptr);
        // Closing writes the changed metadata to the file, so it has to come before the file is
        // opened again below.
        GDALClose(ds);
    }
    EXPECT_FALSE(TiffHeightRaster::Open(points));
    // A side file of GDAL's own comes first for GDAL.
    const std::string sided = path("sided.tif");
    std::filesystem::copy_file(plain, sided);
    // The unnamed stream closes at the end of the statement, so the side file is complete when
    // Open looks for it.
    std::ofstream(sided + ".aux.xml") << "<PAMDataset></PAMDataset>\n";
    EXPECT_FALSE(TiffHeightRaster::Open(sided));
    std::ofstream(path("text.tif")) << "not a TIFF";
    EXPECT_FALSE(TiffHeightRaster::Open(path("text.tif")));
    EXPECT_FALSE(TiffHeightRaster::Open(path("missing.tif")));

    // Those GDAL reads open as before.
    EXPECT_TRUE(IRasterData::OpenHeights(A2W_SLOW(path("shorts.tif"))));
    EXPECT_TRUE(IRasterData::OpenHeights(A2W_SLOW(points)));
    // The cast shows which reader OpenHeights picked. For the two files above it is enough that
    // some reader opens them.
    EXPECT_TRUE(std::dynamic_pointer_cast<TiffHeightRaster>(IRasterData::OpenHeights(A2W_SLOW(plain))));
}

TEST_F(TiffHeightRasterTest, ADamagedTileFailsItsReadWithTheReasonAndLeavesTheOthers)
{
    const std::string file = path("damaged.tif");
    Mat3d m;
    m[0][0] = 1.0;
    m[1][1] = -1.0;
    ASSERT_TRUE(GDALRasterData::Save(A2W_SLOW(file), Hill(512, 256, -9999.0f, false), m, nullptr, -9999.0));
    // The bytes of the second tile become noise.
    uint64_t offset = 0, bytes = 0;
    {
        TIFF* tif = TIFFOpen(file.c_str(), "r");
        ASSERT_TRUE(tif);
        offset = TIFFGetStrileOffset(tif, 1);
        bytes = TIFFGetStrileByteCount(tif, 1);
        TIFFClose(tif);
    }
    // The noise covers bytes 2 to 49 of the tile, so a tile of more than 64 bytes contains all of
    // it and the neighbouring data stays whole.
    ASSERT_GT(bytes, 64u);
    {
        // Opening for both in and out keeps the contents; out alone would empty the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(offset + 2));
        for (int i = 0; i < 48; ++i)
            f.put(char(0xFF ^ (i * 37)));
    }
    const std::shared_ptr<TiffHeightRaster> ours = TiffHeightRaster::Open(file);
    ASSERT_TRUE(ours);
    EXPECT_TRUE(ours->read(GridCells(0, 0, 256, 256), IImage::Float32, NoBandsGiven, IDataArray<const float>(),
                           Color4B(), nullptr));
    // The box covers columns 200 to 299 and so needs both tiles; one bad tile fails the whole
    // read. The second attempt shows that the failure is not remembered as a decoded tile: it
    // fails again and logs again. The capture is made anew per attempt, so the count is 1 both
    // times.
    for (int attempt = 0; attempt < 2; ++attempt) {
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        EXPECT_FALSE(ours->read(GridCells(200, 0, 300, 10), IImage::Float32, NoBandsGiven, IDataArray<const float>(),
                                Color4B(), nullptr));
        ASSERT_EQ(1, log.count("Reading the raster")) << attempt;
        EXPECT_FALSE(log.contains("could not be decoded")) << log.messages().back(); // libtiff's own reason
    }
}

TEST_F(TiffHeightRasterTest, AProcessThatNeverRegisteredGdalReadsTheTagsAsWell)
{
    // The generator reads its grids in a process where GDAL never
    // registered GeoTIFF's tags with libtiff, which then reads them as tags
    // it does not know. The grid is written by GDAL's own program, and each
    // round of the check is a new run of this test (the death test's
    // child), so that nothing of GDAL's has run in it.
    const int width = 300, height = 3;
    std::ostringstream grid;
    grid << "ncols " << width << "\nnrows " << height << "\nxllcorner 1000\nyllcorner 2000\ncellsize 2\n"
         << "NODATA_value -9999\n";
    // Columns 256 to 299 are all no-data, which makes the second tile empty, and SPARSE_OK leaves
    // it out of the file. Other cells hold x + 100 * y, for example 210 at x = 10, y = 2, which a
    // float holds exactly.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            grid << (x >= 256 || (x + y) % 7 == 0 ? -9999 : x + 100 * y) << ' ';
        grid << '\n';
    }
    const std::string asc = path("dem.asc"), tif = path("dem.tif");
    std::ofstream(asc) << grid.str();
    const std::string command = "gdal_translate -q -ot Float32 -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 "
                                "-co COMPRESS=DEFLATE -co PREDICTOR=3 -co SPARSE_OK=TRUE '" +
                                asc + "' '" + tif + "'";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    // In this style the child starts the program afresh and runs this test from its top, writing
    // its own grid on the way. A plain fork would inherit whatever earlier tests had registered
    // with libtiff.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Assertions made in the child would not reach the parent, so the outcome travels as the exit
    // code, with the details on stderr. The name starting with "Tag " is the one libtiff makes up
    // for a tag it does not know; without that check the test could pass in a process where the
    // tags were registered after all.
    EXPECT_EXIT(
        {
            TIFF* tif0 = TIFFOpen(tif.c_str(), "r");
            const TIFFField* field = tif0 ? TIFFFindField(tif0, 42113, TIFF_ANY) : nullptr;
            const bool unknown = field && std::strncmp(TIFFFieldName(field), "Tag ", 4) == 0;
            const bool sparse = tif0 && TIFFGetStrileByteCount(tif0, 1) == 0;
            if (tif0)
                TIFFClose(tif0);
            const std::shared_ptr<TiffHeightRaster> raster = TiffHeightRaster::Open(tif);
            const float marker = 7.5f;
            const IImagePtr image = raster
                                        ? raster->read(GridCells(-1, 0, width, height), IImage::Float32, NoBandsGiven,
                                                       IDataArray<const float>(&marker, 1), Color4B(), nullptr)
                                        : nullptr;
            int wrong = 0;
            for (int y = 0; image && y < height; ++y) {
                // Starts at -1 because the box does, so grid column x is image column x + 1 and
                // the image is 301 cells wide. Column -1 lies outside the grid and must hold the
                // marker.
                for (int x = -1; x < width; ++x) {
                    float v;
                    std::memcpy(&v, image->lineData(uint64_t(y), 0) + 4 * (x + 1), 4);
                    const bool missing = x < 0 || x >= 256 || (x + y) % 7 == 0;
                    wrong += v != (missing ? marker : float(x + 100 * y));
                }
            }
            const Mat3d m = raster ? raster->getCellOrientation() : Mat3d();
            const bool placed = m[0][0] == 2.0 && m[1][1] == -2.0 && m[2][0] == 1000.0 && m[2][1] == 2006.0;
            std::fprintf(stderr, "unknown tags %d, sparse %d, opened %d, wrong cells %d, placed %d\n", unknown, sparse,
                         raster != nullptr, wrong, placed);
            std::exit(unknown && sparse && image && wrong == 0 && placed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "wrong cells");
}

} // namespace
