/*
 * Clears GDAL's last error after pushing a quiet handler, so text found later stems from this
 * scope; a nested scope also wipes what the outer one had gathered.
 */
#include "GdalScope.h"

#include "StringConvert.h"
#include "VexaGdal.h"

#include <cpl_error.h>
#include <gdal.h>

namespace zyl {

GdalScope::GdalScope()
{
    vexa::RegisterGdalDrivers();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

GdalScope::~GdalScope()
{
    CPLPopErrorHandler();
}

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
