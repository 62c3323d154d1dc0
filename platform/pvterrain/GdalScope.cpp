#include "GdalScope.h"

#include "StringConvert.h"

#include <cpl_error.h>
#include <gdal.h>

#include <mutex>

namespace zyl {

GdalScope::GdalScope()
{
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

GdalScope::~GdalScope() { CPLPopErrorHandler(); }

std::wstring GdalScope::message() const
{
    return said() ? A2W_SLOW(CPLGetLastErrorMsg()) : std::wstring(L"unknown reason");
}

bool GdalScope::said() const
{
    const char* text = CPLGetLastErrorMsg();
    return text && *text;
}

} // namespace zyl
