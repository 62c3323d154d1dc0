#pragma once

#include "vexa_export.h"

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

} // namespace vexa
