// The 3D model export of CoreCityModel: its checks, then the hand-over of
// the region to the city generator with the model exporter as processor.

#include "CoreCityModel.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "CityDatabase.h"
#include "CityGenerator.h"
#include "ClassType.h"
#include "DatabaseDef.h"
#include "File.h"
#include "IModelProcessor.h"
#include "Layer.h"
#include "Log.h"
#include "ModelExportConfig.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "SchemaInfo.h"
#include "SmartCityGenerator.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "TableDef.h"
#include "TerrainTexture.h"

namespace zyl {
namespace api {

namespace {

// Valid (maximum at least minimum on both axes) and inside area, bounds
// included.
bool RegionInside(const BBox<2, double>& region, const BBox<2, double>& area)
{
    // Both tests are written as negated comparisons so that a NaN coordinate, which compares
    // false, is rejected too. Equal bounds pass: a point or a line is a valid region here and gets
    // its area later in TargetRegion.
    if (!(region.max.x >= region.min.x) || !(region.max.y >= region.min.y))
        return false;
    return region.min.x >= area.min.x && region.min.y >= area.min.y && region.max.x <= area.max.x &&
           region.max.y <= area.max.y;
}

// Receives the pieces of a split string and copies each one, so the parts don't depend on the
// splitter's own buffers. A null piece is kept as an empty string, and the true answer asks for
// the next piece.
struct Collect : IEnumerate<const wchar_t*> {
    std::vector<std::wstring> parts;
    bool operator()(const wchar_t* const& item) override
    {
        parts.emplace_back(item ? item : L"");
        return true;
    }
};

// The region moved from the model system into the target system and
// widened by 0.1 on every side when it has no area; false, with the ERROR,
// when no transformation between the two can be made.
bool TargetRegion(const std::shared_ptr<SRSCoordSys>& modelSystem, const std::shared_ptr<SRSCoordSys>& targetSystem,
                  const BBox<2, double>& region, BBox<2, double>& target)
{
    // When both systems are the same this plain copy is already the result; otherwise the
    // transformation below works on it in place.
    target = region;
    if (!modelSystem->IsSameAs(targetSystem.get())) {
        const std::shared_ptr<SRSTransform> transform = SRSTransform::Create(modelSystem, targetSystem);
        if (!transform) {
            ZYL_LOG_ERROR(L"3D model export: Could not create cs transformation.");
            return false;
        }
        transform->Transform(target);
    }
    // One zero side is enough to widen both axes. The point (5, 5) becomes (4.9, 4.9) to (5.1,
    // 5.1), and a line from (0, 5) to (10, 5) becomes (-0.1, 4.9) to (10.1, 5.1), so width and
    // height are above zero afterwards.
    if (target.max.x - target.min.x == 0.0 || target.max.y - target.min.y == 0.0) {
        target.min = target.min - Vec<2, double>(0.1, 0.1);
        target.max = target.max + Vec<2, double>(0.1, 0.1);
    }
    return true;
}

} // namespace

// Fills every setting the exporter is created from. The class names are keyed by the position of
// the class in the schema, the same numbers that runExport receives as class ids.
void CoreCityModel::setupYbxExport(ModelExportConfig& config, const wchar_t* targetFile, bool option,
                                   const std::shared_ptr<SRSCoordSys>& targetSystem, const Vec<3, double>& offset) const
{
    config.targetPath = targetFile ? targetFile : L"";
    config.option = option;
    // Derived from targetPath, which therefore has to be set first.
    config.targetFolder = File::PathName(config.targetPath);
    config.targetSystem = targetSystem;
    config.offset = offset;
    config.searchFolders = {m_resourceDataFolder, m_assetsDataFolder, m_cityDataFolder};
    // Cleared before the database test, so a config without a database ends with no names instead
    // of those of an earlier use.
    config.classNames.clear();
    if (!m_db)
        return;
    const vexa::DatabaseDef& schema = m_db->Schema();
    for (int i = 0; i < schema.Count(); ++i)
        config.classNames[int16_t(i)] = W2A_SLOW(m_db->GetSchemaInfo().displayName(schema[i].Name()));
}

// Exports whole classes, namely those generated by the given layers. The region is in the
// coordinates of the model's system, while offset is passed on unchanged. Each failed check logs
// its own reason, so the caller only gets false.
bool CoreCityModel::exportModel(const wchar_t* targetFile, IEnumeration<uint64_t>& layerIds,
                                const BBox<2, double>& region, const std::shared_ptr<SRSCoordSys>& targetSystem,
                                const Vec<3, double>& offset, bool option)
{
    if (!targetFile || !*targetFile) {
        ZYL_LOG_ERROR(L"3D model export: Missing target file.");
        return false;
    }
    // The later steps treat coordinates as planar lengths (the widening by 0.1, the diagonal in
    // runExport), which angles in degrees or a system without a place on the earth can't provide.
    if (!targetSystem || targetSystem->IsGeographic() || targetSystem->IsArbitrary()) {
        ZYL_LOG_ERROR(L"3D model export: Invalid coordinate system.");
        return false;
    }
    const std::shared_ptr<SRSCoordSys> modelSystem = exportModelSystem(region);
    BBox<2, double> target;
    // The order matters: TargetRegion dereferences modelSystem, so the null test has to come
    // first. Both helpers have already logged when they fail.
    if (!modelSystem || !TargetRegion(modelSystem, targetSystem, region, target))
        return false;

    // The enumeration is read through once into a set, which drops duplicate ids and makes the
    // lookup per layer cheap.
    std::set<uint64_t> wanted;
    uint64_t id = 0;
    while (layerIds.next(id))
        wanted.insert(id);
    std::vector<short> classIDs;
    {
        Layer layer(m_db);
        // No filter is passed; the layers are picked by id in the loop, so a wanted id that no
        // layer has is simply never met.
        layer.querySequential(nullptr, DatabaseObject::_ID(), true);
        while (layer.readNext()) {
            if (wanted.count(uint64_t(layer.getID())) == 0)
                continue;
            Collect names;
            StringUtils::Split(layer.getClassNames(), L";", names);
            // A layer that lists several classes also brings in the terrain texture class: "A;B"
            // adds three entries, "A" adds one.
            if (names.parts.size() > 1)
                classIDs.push_back(short(m_db->GetClassID(TerrainTexture::ClassName())));
            for (const std::wstring& name : names.parts)
                classIDs.push_back(short(m_db->GetClassID(name)));
        }
    }
    // With no class collected, for example because layerIds was empty, the export takes every
    // feature class of the schema except markups. The schema position serves as the class id.
    if (classIDs.empty()) {
        const vexa::DatabaseDef& schema = m_db->Schema();
        for (int i = 0; i < schema.Count(); ++i) {
            const int type = m_db->GetClassType(schema[i].Name());
            if (IsFeatureClassType(type) && type != ClassTypeMarkups)
                classIDs.push_back(short(i));
        }
    }
    return runExport(targetFile, option, modelSystem, targetSystem, target, offset, classIDs, nullptr);
}

// Exports the listed features, grouped by class id. The caller names neither a system nor an
// offset; both are derived from the region.
bool CoreCityModel::exportModel(const wchar_t* targetFile, const std::map<short, std::vector<int64_t>>& featureIDs,
                                const BBox<2, double>& region, bool option)
{
    if (!targetFile || !*targetFile) {
        ZYL_LOG_ERROR(L"3D model export: Missing target file.");
        return false;
    }
    const std::shared_ptr<SRSCoordSys> modelSystem = exportModelSystem(region);
    if (!modelSystem)
        return false;
    // The projection is picked from the region still in model coordinates, so this has to follow
    // the extent check and precede TargetRegion.
    const std::shared_ptr<SRSCoordSys> targetSystem = modelSystem->GetBestFittingUTM84Projection(region);
    if (!targetSystem || targetSystem->IsGeographic() || targetSystem->IsArbitrary()) {
        ZYL_LOG_ERROR(L"3D model export: Invalid coordinate system.");
        return false;
    }
    BBox<2, double> target;
    if (!TargetRegion(modelSystem, targetSystem, region, target))
        return false;
    // The offset is the centre of the region in target coordinates with height 0: x from 500000 to
    // 500200 and y from 100 to 300 give (500100, 200, 0). Widening in TargetRegion is symmetric
    // and doesn't move it.
    const Vec<3, double> offset((target.min.x + target.max.x) / 2, (target.min.y + target.max.y) / 2, 0.0);
    return runExport(targetFile, option, modelSystem, targetSystem, target, offset, {}, &featureIDs);
}

// Gives the database's coordinate system, or null with one shared message when there is no
// database, no system, or a region that is invalid or leaves the system's boundary.
std::shared_ptr<SRSCoordSys> CoreCityModel::exportModelSystem(const BBox<2, double>& region) const
{
    const std::shared_ptr<SRSCoordSys> modelSystem = m_db ? m_db->GetCoordinateSystem() : nullptr;
    if (!modelSystem || !RegionInside(region, modelSystem->GetBoundary())) {
        ZYL_LOG_ERROR(L"3D model export: Invalid extent.");
        return nullptr;
    }
    return modelSystem;
}

// Common end of both exports. target must already be in targetSystem's coordinates. A non-null
// featureIDs decides the export and classIDs is then not read.
bool CoreCityModel::runExport(const wchar_t* targetFile, bool option, const std::shared_ptr<SRSCoordSys>& modelSystem,
                              const std::shared_ptr<SRSCoordSys>& targetSystem, const BBox<2, double>& target,
                              const Vec<3, double>& offset, const std::vector<short>& classIDs,
                              const std::map<short, std::vector<int64_t>>* featureIDs) const
{
    SmartCity::SmartCityGenerator::Settings settings;
    settings.featureDb = m_db;
    settings.setResourcePath(m_resourceDataFolder);
    settings.setCityPath(m_cityDataFolder);
    settings.setSrs(modelSystem, targetSystem);
    settings.lod = int(CityGenerator::GetGeneratorLOD());
    const double w = target.max.x - target.min.x, h = target.max.y - target.min.y;
    // The length of the region's diagonal: 300 by 400 gives 500.
    settings.sizeHint = std::sqrt(w * w + h * h);

    // Declared before the exporter, so it is destroyed after it.
    ModelExportConfig config;
    setupYbxExport(config, targetFile, option, targetSystem, offset);
    const std::unique_ptr<SmartCity::IModelProcessor> exporter = ModelExportConfig::CreateExporter(config);
    if (!exporter) {
        ZYL_LOG_ERROR(L"3D model export: No model exporter is installed.");
        return false;
    }
    // A generator or exporter that fails (nothing in the region, a file that
    // cannot be written) ends the export with its reason instead of leaving
    // the caller's thread with an exception or reporting success.
    try {
        if (featureIDs)
            SmartCity::SmartCityGenerator::generate(*exporter, settings, target, L"", *featureIDs);
        else
            SmartCity::SmartCityGenerator::generate(*exporter, settings, target, L"", classIDs);
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"3D model export: " << A2W_SLOW(e.what()));
        return false;
    }
    return true;
}

} // namespace api
} // namespace zyl
