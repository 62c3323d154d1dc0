#pragma once

#include "vexa_export.h"

namespace vexa {

// Registers GDAL's drivers, once for the whole process. GDALAllRegister
// itself must not run on two threads at once (two registrations side by
// side corrupt the driver list), so every caller in the program, its
// libraries and its tests goes through this one guard; the first caller
// registers, callers on other threads meanwhile wait until it is done, and
// later calls return at once.
VEXA_EXPORT void RegisterGdalDrivers();

} // namespace vexa
