// Areas draped on uneven terrain cover all of their outline: drawn straight
// down, no pixel inside a coverage shows the terrain under it.
#include <gtest/gtest.h>

#include <cmath>

#include "CityChainSupport.h"
#include "CityRealDataSupport.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

// Rough ground: waves and steps of several metres from cell to cell.
double Rough(int c, int r)
{
    return 100 + 12 * std::sin(c * 0.9) * std::cos(r * 0.7) + 3.0 * ((c * 7 + r * 13) % 5);
}

// The terrain: bright blue (the sky behind it is a dark one).
bool IsBlue(QRgb p)
{
    return qBlue(p) >= 100 && qBlue(p) > qGreen(p) + 50 && qBlue(p) > qRed(p) + 50;
}
bool IsGreen(QRgb p)
{
    return qGreen(p) > qBlue(p) + 20 && qGreen(p) > qRed(p) + 20;
}

TEST(CityDrapeTest, ACoverageOnRoughTerrainCoversEveryPixelOfItsOutline)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    plenviatest::ScratchFolder folder("city-drape");
    const fs::path model = folder.fsPath() / "city.sqlite";
    // The terrain blue, the coverage (a park) green.
    ASSERT_TRUE(realdata::WriteGeoTiff(folder.file("dem.tif"), "EPSG:32632", kLeft, kTop, kCell, kCells, kCells, 1,
                                       Rough, nullptr));
    ASSERT_TRUE(realdata::WriteGeoTiff(folder.file("imagery.tif"), "EPSG:32632", kLeft, kTop, kCell, kCells, kCells, 3,
                                       nullptr, [](int, int) {
                                           return realdata::Rgb{30, 40, 230};
                                       }));
    // An L-shaped park over the middle, its corners off the lattice.
    const double a = kLeft + 0.2 * kSide + 3.3, b = kLeft + 0.8 * kSide - 2.7, m = kLeft + 0.5 * kSide + 1.9;
    const double s = kTop - 0.8 * kSide + 4.1, n = kTop - 0.2 * kSide - 3.7, k = kTop - 0.5 * kSide - 0.6;
    realdata::Polygon park;
    park.outer = {{a, s}, {b, s}, {b, k}, {m, k}, {m, n}, {a, n}};
    park.landuse = "park";
    ASSERT_TRUE(realdata::WritePolygons(folder.file("landuse.gpkg"), "GPKG", "landuse", "EPSG:32632", {park}));
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"create", model.string(), "--crs", "EPSG:32632"},
          std::vector<std::string>{"import", model.string(), folder.file("dem.tif"), folder.file("imagery.tif"),
                                   folder.file("landuse.gpkg")},
          std::vector<std::string>{"generate", model.string(), "--threads", "2"}}) {
        const Outcome o = City(step);
        ASSERT_EQ(0, o.status) << step[0] << ":\n" << o.out << o.err;
    }
    const double cx = kLeft + kSide / 2, cy = kTop - kSide / 2;
    char camera[200];
    std::snprintf(camera, sizeof camera, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", cx, cy, 2000.0, cx, cy, 100.0);
    const Outcome o =
        City({"snapshot", model.string(), "--out", folder.file("top.png"), "--camera", camera, "--size", "400x400"});
    ASSERT_EQ(0, o.status) << o.err;
    const QImage shot(QString::fromStdString(folder.file("top.png")));
    ASSERT_FALSE(shot.isNull());
    // The raster's place in the picture: the box of its colours.
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (IsBlue(shot.pixel(x, y)) || IsGreen(shot.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, 100);
    auto px = [&](double wx) { return left + (wx - kLeft) / kSide * (right - left + 1); };
    auto py = [&](double wy) { return top + (kTop - wy) / kSide * (bottom - top + 1); };
    // No pixel of the park's two rectangles, 4 pixels in from their edges
    // (heights shift the picture a little), shows the blue terrain; most
    // are plainly green (the slopes' shading darkens the others).
    int inside = 0, terrain = 0, green = 0;
    auto check = [&](double x0, double y0, double x1, double y1) {
        for (int y = int(py(y1)) + 4; y <= int(py(y0)) - 4; ++y)
            for (int x = int(px(x0)) + 4; x <= int(px(x1)) - 4; ++x) {
                ++inside;
                terrain += IsBlue(shot.pixel(x, y)) ? 1 : 0;
                green += IsGreen(shot.pixel(x, y)) ? 1 : 0;
            }
    };
    check(a, s, b, k); // the southern bar
    check(a, k, m, n); // the western bar above it
    ASSERT_GT(inside, 3000);
    EXPECT_EQ(0, terrain) << "of " << inside << " pixels inside the park";
    EXPECT_GT(green, inside / 2);
}

} // namespace
