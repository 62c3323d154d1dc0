#include "VexaGdal.h"

#include <gdal.h>

#include <mutex>

namespace vexa {

void RegisterGdalDrivers()
{
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
}

} // namespace vexa
