#pragma once

#include "vexa_export.h"

#include <string>

namespace vexa {

// Registers GDAL's drivers, once for the whole process. GDALAllRegister
// itself must not run on two threads at once (two registrations side by
// side corrupt the driver list), so every caller in the program, its
// libraries and its tests goes through this one guard; the first caller
// registers, callers on other threads meanwhile wait until it is done, and
// later calls return at once.
//
// The registration also sets GDAL's raster block cache to
// GdalBlockCacheBytes unless the user set GDAL_CACHEMAX (an environment
// variable or configuration option). GDAL's own default is a twentieth of
// the machine's memory, and each thread of a tile generation reads through
// a dataset of its own, which keeps its own copies of the blocks: the
// cache grew by some 30 MB per thread without making anything faster.
VEXA_EXPORT void RegisterGdalDrivers();
constexpr long long GdalBlockCacheBytes = 64LL << 20;

// Whether the path names a zip file (".zip" in any letter case).
VEXA_EXPORT bool IsZipFile(const std::string& path);

// The source GDAL reads inside a zip file: a zipped shapefile ("x.shp.zip",
// or "x.zip" with its ".shp" and side files), a GeoPackage or another
// vector file GDAL reads from a file of its own, or a raster with a place
// on the earth (a GeoTIFF with its side files). `path` is the one to open
// ("/vsizip//data/x.zip/roads.shp"; a folder of the zip when all it holds
// is shapefiles of that folder, each a layer), `member` the file that says
// its kind ("roads.shp") and `raster` whether it is a raster. Empty paths
// and the reason in `problem` when the zip cannot be read or holds no such
// source (saying what it holds instead: other files, or zips, which are not
// read inside a zip), or more than one.
struct ZipSource {
    std::string path;
    std::string member;
    bool raster = false;
    std::string problem;
};
VEXA_EXPORT ZipSource ZipSourceOf(const std::string& zip);

// The path GDAL opens for file: the source inside a zip file, or file
// itself. Empty, with what to tell the user in problem, when a zip file
// holds no source that can be read.
VEXA_EXPORT std::string PathToOpen(const std::string& file, std::string& problem);

} // namespace vexa
