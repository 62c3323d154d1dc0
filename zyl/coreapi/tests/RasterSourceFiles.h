#pragma once

// Raster sources for the raster provider and import tests: grids written
// with pvterrain's GeoTIFF writer, other band layouts with GDAL's command
// line tools, all in the test's scratch folder.

#include <gtest/gtest.h>

#include "GDALRasterData.h"
#include "ImageUtil.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "StringConvert.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace rastersource {

// The system every test raster lies in.
inline std::shared_ptr<zyl::SRSCoordSys> Utm32()
{
    return zyl::SRSCoordSys::Create(L"EPSG:32632");
}

// North-up cells of the given size with the upper left corner at (x, y).
inline zyl::Mat3d NorthUp(double x, double y, double cell)
{
    zyl::Mat3d m;
    m[0][0] = cell;
    m[1][1] = -cell;
    m[2][0] = x;
    m[2][1] = y;
    return m;
}

inline zyl::IImagePtr Heights(uint64_t width, uint64_t height, const std::function<float(uint64_t, uint64_t)>& value)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(width, height, zyl::IImage::Float32, 1);
    for (uint64_t y = 0; y < height; ++y) {
        float* row = reinterpret_cast<float*>(image->lineData(y, 0));
        for (uint64_t x = 0; x < width; ++x)
            row[x] = value(x, y);
    }
    return image;
}

inline zyl::IImagePtr Colours(uint64_t width, uint64_t height,
                              const std::function<zyl::Color4B(uint64_t, uint64_t)>& value)
{
    zyl::IImagePtr image = zyl::ImageUtil::CreateImage(width, height, zyl::IImage::RGBA, 1);
    for (uint64_t y = 0; y < height; ++y) {
        unsigned char* row = image->lineData(y, 0);
        for (uint64_t x = 0; x < width; ++x) {
            const zyl::Color4B c = value(x, y);
            std::memcpy(row + 4 * x, &c, 4);
        }
    }
    return image;
}

inline void SaveGrid(const std::string& path, const zyl::IImagePtr& image, const zyl::Mat3d& placement,
                     double noData = std::numeric_limits<double>::quiet_NaN())
{
    ASSERT_TRUE(zyl::GDALRasterData::Save(zyl::A2W_SLOW(path), image, placement, Utm32(), noData)) << path;
}

// Runs a GDAL tool; arguments are quoted for the shell (tests pass scratch
// paths and fixed words only).
inline void RunGdal(const std::string& tool, const std::vector<std::string>& arguments)
{
    std::string line = tool;
    for (const std::string& a : arguments)
        line += " '" + a + "'";
    line += " > /dev/null 2>&1";
    ASSERT_EQ(0, std::system(line.c_str())) << line;
}

// A constant image of bands bands of the type, 2 m cells from (500000,
// 5600000), with the creation options.
inline void CreateImage(const std::string& path, int width, int height, int bands, const std::string& type,
                        const std::vector<std::string>& options = {}, bool geoReferenced = true)
{
    std::vector<std::string> args = {
        "-of", "GTiff", "-outsize", std::to_string(width), std::to_string(height), "-bands", std::to_string(bands),
        "-ot", type};
    for (int b = 0; b < bands; ++b) {
        args.push_back("-burn");
        args.push_back(std::to_string(10 * (b + 1)));
    }
    if (geoReferenced) {
        const std::vector<std::string> place = {"-a_srs",
                                                "EPSG:32632",
                                                "-a_ullr",
                                                "500000",
                                                "5600000",
                                                std::to_string(500000 + 2 * width),
                                                std::to_string(5600000 - 2 * height)};
        args.insert(args.end(), place.begin(), place.end());
    }
    for (const std::string& o : options) {
        args.push_back("-co");
        args.push_back(o);
    }
    args.push_back(path);
    RunGdal("gdal_create", args);
}

} // namespace rastersource
