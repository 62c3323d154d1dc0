/*
 * Gives the export settings their starting values: no offset, one file, materials kept, and an
 * extent whose minimum lies above its maximum, so that it holds no point.
 */
#include "YBXExportConfig.h"

#include "SRSCoordSys.h"

#include <limits>

namespace zyl {

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
} // namespace

YBXExportConfig::YBXExportConfig()
    : offset(0.0, 0.0, 0.0)
    , extent(Vec<2, double>(Inf, Inf), Vec<2, double>(-Inf, -Inf))
    , singleFile(true)
    , excludeMaterials(false)
{
}

YBXExportConfig::YBXExportConfig(const YBXExportConfig& other) = default;
YBXExportConfig& YBXExportConfig::operator=(const YBXExportConfig& other) = default;
YBXExportConfig::~YBXExportConfig() = default;

} // namespace zyl
