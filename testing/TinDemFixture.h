#pragma once

// An elevation grid that the test writes (an ESRI ASCII grid, which GDAL
// reads), its contour lines made by GDAL's own gdal_contour into a
// GeoPackage, and the heights the grid gives between its cell centres.

#include "ITinSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace tintest {

struct DemGrid {
    double x0 = 1000.0; // lower left corner
    double y0 = 2000.0;
    double cell = 10.0;
    int columns = 100;
    int rows = 80;

    // A hill on a slope: heights from about 100 to 230.
    static double Height(double x, double y)
    {
        const double dx = x - 1500.0, dy = y - 2400.0;
        return 100.0 + 80.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * 200.0 * 200.0)) + 0.05 * (x - 1000.0);
    }
    double centreX(int c) const { return x0 + (c + 0.5) * cell; }
    // Rows run from the top.
    double centreY(int r) const { return y0 + (rows - r - 0.5) * cell; }
    double value(int c, int r) const { return Height(centreX(c), centreY(r)); }

    // The grid interpolated bilinearly between cell centres (how contour
    // lines see it); NaN outside the centres.
    double At(double x, double y) const
    {
        const double fc = (x - x0) / cell - 0.5;
        const double fr = rows - 0.5 - (y - y0) / cell;
        if (fc < 0.0 || fr < 0.0 || fc > columns - 1 || fr > rows - 1)
            return std::nan("");
        const int c = std::min(static_cast<int>(fc), columns - 2);
        const int r = std::min(static_cast<int>(fr), rows - 2);
        const double u = fc - c, v = fr - r;
        return (1 - u) * (1 - v) * value(c, r) + u * (1 - v) * value(c + 1, r) + (1 - u) * v * value(c, r + 1) +
               u * v * value(c + 1, r + 1);
    }

    void write(const std::string& path) const
    {
        std::ofstream out(path);
        out.imbue(std::locale::classic());
        out.precision(17);
        out << "ncols " << columns << "\nnrows " << rows << "\nxllcorner " << x0 << "\nyllcorner " << y0
            << "\ncellsize " << cell << "\nNODATA_value -9999\n";
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                out << value(c, r) << (c + 1 < columns ? " " : "\n");
        }
        ASSERT_TRUE(out.good());
    }
};

// Runs gdal_contour over the grid file: 3D lines with the height in the
// attribute "elev", every interval metres, into a GeoPackage (layer
// "contour").
inline void MakeContours(const std::string& dem, const std::string& target, double interval)
{
    std::ostringstream command;
    command.imbue(std::locale::classic());
    command << "gdal_contour -q -3d -a elev -i " << interval << " -f GPKG '" << dem << "' '" << target << "'";
    ASSERT_EQ(0, std::system(command.str().c_str())) << command.str();
}

// Samples the surface at random points at least 50 m inside the grid and
// expects each height the surface has there within tolerance of the grid's;
// the number of points where the surface had a height.
inline int ExpectHeightsNear(zyl::ITinSurface& surface, const DemGrid& dem, double tolerance, int samples,
                             unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> xs(dem.x0 + 50.0, dem.x0 + dem.columns * dem.cell - 50.0);
    std::uniform_real_distribution<double> ys(dem.y0 + 50.0, dem.y0 + dem.rows * dem.cell - 50.0);
    int sampled = 0;
    for (int i = 0; i < samples; ++i) {
        const double x = xs(random), y = ys(random);
        double z = 0.0;
        if (!surface.HeightAt(x, y, z))
            continue;
        ++sampled;
        EXPECT_NEAR(dem.At(x, y), z, tolerance) << "at " << x << ", " << y;
    }
    return sampled;
}

} // namespace tintest
