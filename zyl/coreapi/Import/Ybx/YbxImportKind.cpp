/*
 * Completes the import configuration of a 3D model file, where a given position replaces the
 * configured offset, and reports a model that still has no place to stand.
 */
#include "YbxImportKind.h"

#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "SRSCoordSys.h"

#include <cmath>

namespace zyl {
namespace api {

void YbxImportKind::prepare(DataImportConfig& config, const ImportOptions& options) const
{
    const Database* db = config.db();
    // A placed model stands for a building unless told otherwise.
    if (config.m_targetClassName.empty() && db)
        config.m_targetClassName = VexaDataImportConfig::FindFeatureClass(*db, L"Buildings");
    // Runs after the class is chosen and before a given position is applied, so the defaults
    // cannot overwrite that position.
    config.setupDefaults();
    if (options.hasPosition) {
        const std::shared_ptr<SRSCoordSys> system = db ? db->GetCoordinateSystem() : nullptr;
        config.m_srcCoordSys = system ? system->GetWkt() : std::wstring();
        config.m_offset = options.position;
    }
}

std::wstring YbxImportKind::problem(const DataImportConfig& config, const std::wstring& label) const
{
    const std::shared_ptr<SRSCoordSys>& system = config.srcCS();
    // NaN marks a coordinate as not given; z is not needed.
    const bool placed = !std::isnan(config.m_position[0]) && !std::isnan(config.m_position[1]);
    if (system && system->IsArbitrary() && !placed)
        return L"the 3D model " + label + L" has no \".pos\" file beside it and no position: give its place";
    return std::wstring();
}

} // namespace api
} // namespace zyl
