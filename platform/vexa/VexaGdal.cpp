#include "VexaGdal.h"

#include <cpl_conv.h>
#include <gdal.h>

#include <mutex>

namespace vexa {

void RegisterGdalDrivers()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        GDALAllRegister();
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr))
            GDALSetCacheMax64(GdalBlockCacheBytes);
    });
}

} // namespace vexa
