#pragma once

#include <string>

namespace zyl::city {

// The demonstration dataset of plenvia-city: a small city written through
// GDAL/OGR, the same every time (fixed seed, no clock, no machine state).
//
// Files in the target folder:
// - "dem.tif": Float32 elevation GeoTIFF, 2 m cells, a gentle slope with a
//   hill and the valley of a river winding west to east;
// - "imagery.tif": RGB GeoTIFF at 1 m, grass with fields, the hill's rock
//   and the river;
// - "city.gpkg": the GeoPackage layers "buildings" (footprints with
//   "height" in metres and "name"; some L-shaped, some courtyards with
//   holes), "roads" (street lines with "name") and "water" (the river as
//   one polygon).
// Everything is in EPSG:32632 (WGS 84 / UTM 32N) from the corner Origin.
// Scale N makes the area N times larger (side times sqrt(N)); features
// grow with it.
struct DemoData {
    static constexpr double OriginX = 500000.0;
    static constexpr double OriginY = 5500000.0;
    static constexpr int Epsg = 32632;

    // The side of the square area at a scale, in metres (a multiple of 20).
    static double Side(int scale);
    // The river's centre line: its y at x (both in metres from the origin).
    static double RiverY(double x, double side);
    static constexpr double RiverHalfWidth = 12.0;

    // Writes the three files into folder (made when missing; files there are
    // replaced). False with the reason in error.
    static bool Write(const std::string& folder, int scale, std::string& error);
};

} // namespace zyl::city
