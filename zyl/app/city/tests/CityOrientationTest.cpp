// Where plenvia-city draws things, checked against GDAL: a GeoTIFF with a
// different colour in each quarter, draped over a flat DEM and drawn
// straight down, must look like GDAL's own picture of it (not its mirror);
// a building's pick pixel is the one the raster's geotransform gives; the
// automatic view shows the whole model with east on the right.
#include <gtest/gtest.h>

#include <cmath>

#include "CityChainSupport.h"
#include "CityRealDataSupport.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;
using realdata::Rgb;

// The raster covers the grid kLeft, kTop, kCell, kCells of CityChainSupport.h;
// the height of its flat ground:
constexpr double kGround = 100;

// North-west red, north-east green, south-west magenta, south-east yellow
// (no blue: the sky is dark blue).
const Rgb kQuarter[2][2] = {{{220, 40, 40}, {40, 200, 40}}, {{200, 40, 200}, {220, 200, 40}}};

Rgb QuarterColour(int col, int row)
{
    return kQuarter[row < kCells / 2 ? 0 : 1][col < kCells / 2 ? 0 : 1];
}

// Which quarter colour a pixel shows (lighting scales it), or -1 for none:
// the index row * 2 + column of kQuarter.
int QuarterOf(QRgb pixel)
{
    const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const double sum = r + g + b;
    if (sum < 150)
        return -1;
    int best = -1;
    double bestDistance = 0.05;
    for (int q = 0; q < 4; ++q) {
        const Rgb& c = kQuarter[q / 2][q % 2];
        const double cs = double(c.r) + c.g + c.b;
        const double d =
            std::pow(r / sum - c.r / cs, 2) + std::pow(g / sum - c.g / cs, 2) + std::pow(b / sum - c.b / cs, 2);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

struct PixelBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive
    bool valid() const { return right >= left && bottom >= top; }
};

// The box of the pixels that show the raster's colours.
PixelBox RasterFootprint(const QImage& image)
{
    PixelBox f;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QuarterOf(image.pixel(x, y)) >= 0) {
                f.left = std::min(f.left, x);
                f.right = std::max(f.right, x);
                f.top = std::min(f.top, y);
                f.bottom = std::max(f.bottom, y);
            }
    return f;
}

// Pearson correlation of the three channels of the snapshot's footprint,
// resampled to the reference's size, with the reference (mirrored east to
// west when mirror).
double Correlation(const QImage& shot, const PixelBox& f, const QImage& reference, bool mirror)
{
    std::vector<double> a, b;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const int sx = f.left + int((x + 0.5) * (f.right - f.left + 1) / reference.width());
            const int sy = f.top + int((y + 0.5) * (f.bottom - f.top + 1) / reference.height());
            const QRgb s = shot.pixel(sx, sy);
            const QRgb r = reference.pixel(mirror ? reference.width() - 1 - x : x, y);
            for (auto [u, v] :
                 {std::pair{qRed(s), qRed(r)}, std::pair{qGreen(s), qGreen(r)}, std::pair{qBlue(s), qBlue(r)}}) {
                a.push_back(u);
                b.push_back(v);
            }
        }
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(a.size());
    mb /= double(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// A small building in the north-east quarter (its centre 3/4 of the way
// east and north), low enough that looking straight down from far above
// puts its roof over its footprint.
constexpr double kHouseX = kLeft + kSide * 0.75, kHouseY = kTop - kSide * 0.25, kHouseHalf = 15;

class CityOrientationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveDisplay())
            GTEST_SKIP() << "no X display";
        model = folder.fsPath() / "city.sqlite";
        ASSERT_TRUE(realdata::WriteGeoTiff(
            folder.file("dem.tif"), "EPSG:32632", kLeft, kTop, kCell, kCells, kCells, 1,
            [](int, int) { return kGround; }, nullptr));
        ASSERT_TRUE(realdata::WriteGeoTiff(folder.file("imagery.tif"), "EPSG:32632", kLeft, kTop, kCell, kCells, kCells,
                                           3, nullptr, QuarterColour));
        realdata::Polygon house;
        house.outer = {{kHouseX - kHouseHalf, kHouseY - kHouseHalf},
                       {kHouseX + kHouseHalf, kHouseY - kHouseHalf},
                       {kHouseX + kHouseHalf, kHouseY + kHouseHalf},
                       {kHouseX - kHouseHalf, kHouseY + kHouseHalf}};
        house.height = 3;
        ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
        for (const std::vector<std::string>& step :
             {std::vector<std::string>{"create", model.string(), "--crs", "EPSG:32632"},
              std::vector<std::string>{"import", model.string(), folder.file("dem.tif"), folder.file("imagery.tif"),
                                       folder.file("houses.gpkg")},
              std::vector<std::string>{"generate", model.string(), "--threads", "2"}}) {
            const Outcome o = City(step);
            ASSERT_EQ(0, o.status) << step[0] << ":\n" << o.out << o.err;
        }
    }

    // Straight down over the raster's centre, from high enough that all of
    // it is in the picture.
    static std::string TopCamera()
    {
        const double cx = kLeft + kSide / 2, cy = kTop - kSide / 2;
        char text[200];
        std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", cx, cy, kGround + 1400, cx, cy, kGround);
        return text;
    }

    plenviatest::ScratchFolder folder{"city-orientation"};
    fs::path model;
};

TEST_F(CityOrientationTest, StraightDownTheViewIsGdalsPictureAndNotItsMirror)
{
    const Outcome o = City(
        {"snapshot", model.string(), "--out", folder.file("top.png"), "--camera", TopCamera(), "--size", "320x320"});
    ASSERT_EQ(0, o.status) << o.err;
    const QImage shot(QString::fromStdString(folder.file("top.png")));
    const QImage reference = realdata::GdalPng(folder.file("imagery.tif"), folder.file("gdal.png"));
    ASSERT_FALSE(shot.isNull());
    ASSERT_FALSE(reference.isNull());
    const PixelBox f = RasterFootprint(shot);
    ASSERT_TRUE(f.valid());
    // Square on the ground, square in the picture, and wholly inside it.
    EXPECT_NEAR(f.right - f.left, f.bottom - f.top, 3);
    EXPECT_GT(f.left, 0);
    EXPECT_LT(f.right, shot.width() - 1);
    const double straight = Correlation(shot, f, reference, false);
    const double mirrored = Correlation(shot, f, reference, true);
    EXPECT_GT(straight, 0.8) << "mirrored: " << mirrored;
    EXPECT_LT(mirrored, 0.3) << "straight: " << straight;
    // Each quarter where the map has it: north-east is top right.
    const int midX = (f.left + f.right) / 2, midY = (f.top + f.bottom) / 2;
    const int dx = (f.right - f.left) / 4, dy = (f.bottom - f.top) / 4;
    EXPECT_EQ(0, QuarterOf(shot.pixel(midX - dx, midY - dy)));
    EXPECT_EQ(2, QuarterOf(shot.pixel(midX - dx, midY + dy)));
    EXPECT_EQ(3, QuarterOf(shot.pixel(midX + dx, midY + dy)));
}

TEST_F(CityOrientationTest, PickFindsTheBuildingAtThePixelTheGeotransformGives)
{
    const Outcome shotRun = City(
        {"snapshot", model.string(), "--out", folder.file("top.png"), "--camera", TopCamera(), "--size", "320x320"});
    ASSERT_EQ(0, shotRun.status) << shotRun.err;
    const QImage shot(QString::fromStdString(folder.file("top.png")));
    const PixelBox f = RasterFootprint(shot);
    ASSERT_TRUE(f.valid());
    // The geotransform's column and row of the house's centre, scaled onto
    // the raster's place in the picture.
    const double col = (kHouseX - kLeft) / kCell, row = (kTop - kHouseY) / kCell;
    const int px = f.left + int(col / kCells * (f.right - f.left + 1));
    const int py = f.top + int(row / kCells * (f.bottom - f.top + 1));
    const Outcome at = City(
        {"pick", model.string(), std::to_string(px), std::to_string(py), "--camera", TopCamera(), "--size", "320x320"});
    ASSERT_EQ(0, at.status) << at.err;
    EXPECT_EQ(0u, at.out.rfind("Buildings ", 0)) << at.out;
    // The mirror pixel (north-west) has no building.
    const int mirrorX = f.left + (f.right - px);
    const Outcome mirrored = City({"pick", model.string(), std::to_string(mirrorX), std::to_string(py), "--camera",
                                   TopCamera(), "--size", "320x320"});
    ASSERT_EQ(0, mirrored.status) << mirrored.err;
    EXPECT_EQ(std::string::npos, mirrored.out.find("Buildings")) << mirrored.out;
}

TEST_F(CityOrientationTest, TheAutomaticViewShowsTheWholeModelWithEastOnTheRight)
{
    const Outcome o = City({"snapshot", model.string(), "--out", folder.file("auto.png"), "--size", "400x300"});
    ASSERT_EQ(0, o.status) << o.err;
    const QImage shot(QString::fromStdString(folder.file("auto.png")));
    ASSERT_FALSE(shot.isNull());
    // Seen from the south-west, the north-west quarter lies left of the
    // south-east one; every quarter is in the picture, and none touches its
    // border (nothing of the model is cut off).
    double sumX[4] = {0, 0, 0, 0}, sumY[4] = {0, 0, 0, 0};
    int count[4] = {0, 0, 0, 0};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int q = QuarterOf(shot.pixel(x, y));
            if (q < 0)
                continue;
            sumX[q] += x;
            sumY[q] += y;
            ++count[q];
            const bool border = x == 0 || y == 0 || x == shot.width() - 1 || y == shot.height() - 1;
            EXPECT_FALSE(border) << "the model reaches the picture's border at " << x << "," << y;
            if (border)
                return;
        }
    for (int q = 0; q < 4; ++q)
        ASSERT_GT(count[q], 50) << "quarter " << q;
    EXPECT_LT(sumX[0] / count[0], sumX[3] / count[3]);
    // The south-west quarter is the near one: below the north-east one.
    EXPECT_GT(sumY[2] / count[2], sumY[1] / count[1]);
}

// A small model's ground seen by the automatic view at any height above
// the sea: the camera is placed by the ground it finds in the middle, not
// by a guess of 0 that puts it below ground that lies higher. A grid in
// degrees (its edges curved in the model's metres) is drawn to the edges of
// the model's extent, without dropping to 0 along them.
TEST(CityAutomaticViewTest, ASmallModelIsInViewWhateverTheHeightOfItsGround)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    struct Case {
        double height;
        const char* srs;
        double left, top, cell;
        int cells; // a side
    };
    // About 100 m square: in metres; in degrees on the zone's central
    // meridian, and 2.5 degrees east of it, where the grid is turned by 1.8
    // degrees in the model's metres (corners of the extent's box then lie
    // some cells beside it).
    for (const Case& c :
         {Case{0.0, "EPSG:32632", kLeft, kTop, kCell, 10}, Case{120.0, "EPSG:32632", kLeft, kTop, kCell, 10},
          Case{2000.0, "EPSG:32632", kLeft, kTop, kCell, 10}, Case{500.0, "EPSG:4326", 9.0, 45.001, 1e-4, 10},
          Case{500.0, "EPSG:4326", 11.5, 45.001, 1e-5, 100}}) {
        SCOPED_TRACE(std::string("ground at ") + std::to_string(c.height) + " m in " + c.srs + " at " +
                     std::to_string(c.left));
        plenviatest::ScratchFolder folder{"city-auto-view"};
        const std::string model = folder.file("m.sqlite");
        ASSERT_TRUE(realdata::WriteGeoTiff(
            folder.file("dem.tif"), c.srs, c.left, c.top, c.cell, c.cells, c.cells, 1,
            [&](int, int) { return c.height; }, nullptr));
        for (const std::vector<std::string>& step :
             {std::vector<std::string>{"create", model, "--crs", "EPSG:32632"},
              std::vector<std::string>{"import", model, folder.file("dem.tif")},
              std::vector<std::string>{"generate", model, "--threads", "2"},
              std::vector<std::string>{"snapshot", model, "--out", folder.file("auto.png"), "--size", "400x300"}}) {
            const Outcome o = City(step);
            ASSERT_EQ(0, o.status) << step[0] << ":\n" << o.out << o.err;
        }
        const QImage shot(QString::fromStdString(folder.file("auto.png")));
        ASSERT_FALSE(shot.isNull());
        // The ground is grey-brown (more red than blue), the sky dark blue.
        int ground = 0;
        bool border = false;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qRed(p) < qBlue(p) + 10 || qRed(p) < 60)
                    continue;
                ++ground;
                border = border || x == 0 || y == 0 || x == shot.width() - 1 || y == shot.height() - 1;
            }
        // The whole square, framed: a good part of the picture, none of it cut off.
        EXPECT_GT(ground, shot.width() * shot.height() / 5);
        EXPECT_FALSE(border);
    }
}

} // namespace
