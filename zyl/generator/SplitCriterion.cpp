/*
 * Decides whether one tile of a tile set should be split into smaller tiles, by estimating from
 * the model database how much content it would hold. needsSubdivision takes the tile's region into
 * the database's system, lets narrow or very deep tiles through unsplit, and builds one spatial
 * filter that the later queries share. Tile sets without ground go to objectTest, which holds each
 * class type to its own limit; those with ground go to groundTest, which looks at terrain first
 * and then charges the objects to one common budget. The counting helpers stop as soon as a limit
 * is passed, so their results are exact only up to that limit. Box tests work in either the
 * database's or the tile set's system, and both boxes of a test must be in the same one.
 */
#include "SplitCriterion.h"

#include <cmath>

#include "Building.h"
#include "City.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "GenerationContext.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaPtr.h"
#include "wexception.h"

namespace zyl {

namespace {

// The class of all markups, counted whatever classes the tile set holds.
const wchar_t* const MarkupClassName = L"Markups";
// Facade estimate of a building: 120 per 3.5 x 3.5 wall panel.
constexpr double FacadePanel = 3.5;
constexpr double FacadePanelWeight = 120.0;
// The terrain extents kept for the building test: four, then one box for
// all further surfaces.
constexpr size_t SeparateTerrainExtents = 4;

// Touching edges count as overlap: [0, 10] and [10, 20] meet at 10.
bool Overlap(const BBox<2, double>& a, const BBox<2, double>& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// All four edges belong to the box, so a centre lying exactly on the border between two tiles is
// inside both of them.
bool Contains(const BBox<2, double>& box, double x, double y)
{
    return x >= box.min.x && x <= box.max.x && y >= box.min.y && y <= box.max.y;
}

// The current record's geometry in the transform's target system (as read
// without one); empty when it has none or it cannot be read.
std::shared_ptr<GeometryBuffer> TransformedGeometry(const CityObject& object, const SRSTransform* transform)
{
    // Null stands for a missing geometry, a failed load and a buffer without points alike; callers
    // skip such a record.
    const std::vector<unsigned char> vgf = object.getGeometry();
    if (vgf.empty())
        return nullptr;
    auto geometry = std::make_shared<GeometryBuffer>();
    if (!geometry->LoadFromVgf(vgf.data(), vgf.size()) || geometry->point_count() == 0)
        return nullptr;
    if (transform)
        transform->Transform(*geometry);
    // The points may just have moved to another system, and callers go on to read GetBBox2d, so
    // the box has to be rebuilt after the transform and not before it.
    geometry->RecomputeBBox();
    return geometry;
}

// Calls f(x0, y0, x1, y1) for every segment of every contour.
template <class F>
void ForEachSegment(const tezora::LineBuffer& lines, F&& f)
{
    // Point indices run through the whole buffer, so each contour is offset by its start: start 4
    // with 3 points gives the segments 4-5 and 5-6. A contour of one point gives none, and no
    // segment is added from the last point back to the first.
    for (int c = 0; c < lines.cntr_count(); ++c) {
        const int start = lines.contour_start_point(c);
        for (int i = start; i + 1 < start + lines.cntr_size(c); ++i)
            f(lines.x_coord(i), lines.y_coord(i), lines.x_coord(i + 1), lines.y_coord(i + 1));
    }
}

} // namespace

SplitCriterion::SplitCriterion(const std::shared_ptr<const TileSetInfo>& tileSet,
                               std::shared_ptr<GenerationContext> context)
    : m_srs(tileSet ? tileSet->m_coordSys : nullptr)
    , m_tileSet(tileSet)
    , m_context(std::move(context))
{
    // Read through m_context because the context parameter has already been moved from.
    const std::shared_ptr<SRSCoordSys> databaseSRS = m_context ? m_context->DatabaseSRS() : nullptr;
    // Both directions are kept: the tile's region goes to the database for queries, and geometry
    // read from there comes back to be measured in the tile set's system. A null transform means
    // that coordinates are used as they are.
    m_toDatabase = SRSTransform::Create(m_srs, databaseSRS);
    m_fromDatabase = SRSTransform::Create(databaseSRS, m_srs);
    const std::shared_ptr<Database> database = m_context ? m_context->FeatureDb() : nullptr;
    if (!database || !m_tileSet)
        return;
    m_containsGround = CityClasses::ContainsGround(*database, m_tileSet->m_classIDs);
    for (int16_t id : m_tileSet->m_classIDs) {
        const ClassType type = CityClasses::GetClassType(*database, id);
        // Classes without a type are dropped here, so they count toward no limit. A type gets an
        // entry only together with its first class, which keeps the stored lists non-empty.
        if (type != ClassTypeNone)
            m_classesByType[type].push_back(id);
    }
}

SplitCriterion::SplitCriterion(const SplitCriterion&) = default;
SplitCriterion& SplitCriterion::operator=(const SplitCriterion&) = default;
SplitCriterion::~SplitCriterion() = default;

// Takes the value from the first city record and falls back to 1.0 when there is no record or its
// value is null. The context is used unchecked, so callers must have tested it; each call queries
// the database anew.
double SplitCriterion::maxTileSize() const
{
    City city(m_context->FeatureDb());
    city.querySequential(nullptr, nullptr, true);
    if (city.readNext() && !city.isMaxTileSizeNull())
        return city.getDoubleValue(City::_MaxTileSize());
    return 1.0;
}

// The reference parameter empty is written only on the path through objectTest, and not on every
// return there, so the caller has to give it a value beforehand.
bool SplitCriterion::needsSubdivision(const TileCoords& tile, bool& empty, TileSetInfo::GeneratorLOD lod)
{
    if (!m_tileSet || !m_context || !m_context->FeatureDb()) {
        ZYL_LOG_WARN(L"Split criterion without tile set or model database: the tile is not split.");
        return false;
    }
    const BBox<2, double> region = m_tileSet->getTileRegion(tile);
    const double width = region.max.x - region.min.x;
    // A copy is transformed because both versions are needed later: dbRegion for the filter and
    // database extents, region for geometry brought into the tile set's system.
    BBox<2, double> dbRegion = region;
    if (m_toDatabase && !m_toDatabase->Transform(dbRegion))
        throw wexception(L"Coordinate transformation failed.");

    if (width < maxTileSize())
        return false;
    // Tested after the width, so the warning appears only for tiles that are still wide enough to
    // be examined for a split.
    if (tile.level >= MaxLevel) {
        ZYL_LOG_WARN(L"Subdivision stopped at level " << MaxLevel);
        return false;
    }

    // Every query selects the objects whose extent meets the tile.
    const VexaPtr<VexaFilter> filter(
        CreateVexaSpatialExtentFilter(CityObject::_Geometry(), dbRegion, VexaSpatialOperations_EnvelopeIntersects));
    if (!m_containsGround)
        return objectTest(filter.get(), region, dbRegion, empty, lod);
    return groundTest(filter.get(), region, width);
}

// Counts over all the given classes together and gives up one past the limit: with limit 5 and
// classes of 4 and 3 objects it returns 6 at the second object of the second class. A result above
// limit therefore means "too many", not a total. With centreBox, which must be in database
// coordinates, an object counts only where the middle of its extent lies, so one that straddles
// tiles is not charged to every tile it touches.
int SplitCriterion::countObjects(const std::vector<short>& classIDs, VexaFilter* filter, int limit,
                                 const BBox<2, double>* centreBox) const
{
    const std::shared_ptr<Database>& database = m_context->FeatureDb();
    int total = 0;
    for (short id : classIDs) {
        CityObject cursor(database, database->GetDBClassName(id));
        cursor.querySequential(filter, nullptr, true);
        while (cursor.readNext()) {
            if (centreBox) {
                const BBox<2, double> extent = cursor.getExtentOfGeometry();
                if (extent.isEmpty())
                    continue;
                if (!Contains(*centreBox, (extent.min.x + extent.max.x) / 2, (extent.min.y + extent.max.y) / 2))
                    continue;
            }
            if (++total > limit)
                return total;
        }
    }
    return total;
}

int SplitCriterion::countMarkups(VexaFilter* filter, int stopAt) const
{
    CityFeature cursor(m_context->FeatureDb(), MarkupClassName);
    cursor.querySequential(filter, nullptr, true);
    int count = 0;
    // stopAt is the highest result possible, unlike the limit of countObjects, which can be
    // exceeded by one; hence the caller passes MarkupLimit + 1. The bound is tested first so that
    // no further record is fetched once it is reached.
    while (count < stopAt && cursor.readNext())
        ++count;
    return count;
}

// Types are judged one by one and never added up: a tile just under several limits stays whole.
// When a limit is passed the method returns at once, without passing that type's count on to
// empty.
bool SplitCriterion::objectTest(VexaFilter* filter, const BBox<2, double>& region, const BBox<2, double>& dbRegion,
                                bool& empty, TileSetInfo::GeneratorLOD lod) const
{
    bool found = false;
    // A counted kind of class: empty stays true only while no kind found
    // anything.
    auto counted = [&](int count) {
        if (count > 0) {
            found = true;
            empty = false;
        } else if (!found) {
            empty = true;
        }
    };
    for (const auto& entry : m_classesByType) {
        const std::vector<short>& ids = entry.second;
        if (ids.empty())
            continue;
        switch (entry.first) {
        case ClassTypeMarkups: {
            const int count = countMarkups(filter, MarkupLimit + 1);
            if (count > MarkupLimit)
                return true;
            counted(count);
            break;
        }
        case ClassTypeVegetation:
        case ClassTypeCityFurniture: {
            const int count = countObjects(ids, filter, VegetationLimit, nullptr);
            if (count > VegetationLimit)
                return true;
            counted(count);
            break;
        }
        case ClassTypeBarriers: {
            const int count = countObjects(ids, filter, BarrierLimit, nullptr);
            if (count > BarrierLimit)
                return true;
            counted(count);
            break;
        }
        case ClassTypeBuildings: {
            // This level of detail weighs wall area instead of counting buildings. It gets region,
            // not dbRegion, because footprints are compared after their transform into the tile
            // set's system; the plain count below compares database extents and so takes dbRegion.
            if (lod == TileSetInfo::GeneratorLOD2) {
                int number = 0;
                if (buildingComplexity(ids, filter, region, number))
                    return true;
                counted(number);
                break;
            }
            if (lod != TileSetInfo::GeneratorLOD0 && lod != TileSetInfo::GeneratorLOD1)
                ZYL_LOG_WARN(L"unexpected generator LOD");
            // An unexpected level of detail is only warned about and then uses the low limit.
            const int limit = lod == TileSetInfo::GeneratorLOD1 ? BuildingLimitMedium : BuildingLimitLow;
            const int count = countObjects(ids, filter, limit, &dbRegion);
            if (count > limit)
                return true;
            counted(count);
            break;
        }
        case ClassTypePipelines:
        case ClassTypePipeConnectors: {
            // Each pipe weighs two: the same count twice.
            const int count =
                countObjects(ids, filter, PipeLimit, nullptr) + countObjects(ids, filter, PipeLimit, nullptr);
            if (count > PipeLimit)
                return true;
            counted(count);
            break;
        }
        default: ZYL_LOG_WARN(L"unexpected classType. Subdivision might be insufficient."); break;
        }
    }
    return false;
}

// Splits on either of two grounds: more than BuildingComplexityCount buildings, or an estimated
// facade weight beyond BuildingComplexityBudget. The count covers buildings centred in region that
// pass the terrain check, and it is handed back through counted for the caller's emptiness
// decision.
bool SplitCriterion::buildingComplexity(const std::vector<short>& classIDs, VexaFilter* filter,
                                        const BBox<2, double>& region, int& counted) const
{
    const std::shared_ptr<Database>& database = m_context->FeatureDb();
    std::vector<BBox<2, double>> terrain;
    {
        TerrainSurface surfaces(database);
        // Read without the tile's filter, so the extents of all surfaces are gathered, in database
        // coordinates like the building extents they are tested against.
        surfaces.querySequential(nullptr, nullptr, true);
        BBox<2, double> rest;
        bool hasRest = false;
        while (surfaces.readNext()) {
            const BBox<2, double> extent = surfaces.getExtentOfGeometry();
            if (terrain.size() < SeparateTerrainExtents) {
                terrain.push_back(extent);
            } else {
                // With six surfaces the first four keep their own boxes and the last two share
                // one. That bounds the work at five box tests per building, at the price of a
                // shared box that also covers the gaps between its surfaces.
                rest.grow(extent);
                hasRest = true;
            }
        }
        if (hasRest)
            terrain.push_back(rest);
    }

    counted = 0;
    int sum = 0;
    for (short id : classIDs) {
        Building cursor(database, database->GetDBClassName(id));
        cursor.querySequential(filter, nullptr, true);
        while (cursor.readNext()) {
            const std::shared_ptr<GeometryBuffer> footprint = TransformedGeometry(cursor, m_fromDatabase.get());
            if (!footprint)
                continue;
            const BBox<2, double> box = footprint->GetBBox2d();
            if (!Contains(region, (box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2))
                continue;
            const bool visibleModel = !cursor.isModelUriNull() && cursor.getModelVisible();
            // Only a flat footprint without a visible model has to lie on terrain. Buildings with
            // 3D geometry or a visible model count anywhere, and so does every building when no
            // terrain exists.
            if (!footprint->Is3D() && !terrain.empty() && !visibleModel) {
                const BBox<2, double> extent = cursor.getExtentOfGeometry();
                bool onTerrain = false;
                for (const BBox<2, double>& t : terrain)
                    onTerrain = onTerrain || Overlap(extent, t);
                if (!onTerrain)
                    continue;
            }
            if (++counted > BuildingComplexityCount)
                return true;
            const double height = cursor.getRoofHeight();
            bool over = false;
            ForEachSegment(*footprint, [&](double x0, double y0, double x1, double y1) {
                // ForEachSegment cannot be stopped early, so the remaining segments are skipped
                // through this flag.
                if (over)
                    return;
                const double length = std::hypot(x1 - x0, y1 - y0);
                // A wall 7 long and 7 high makes 2 x 2 panels and weighs 480.
                const double panels = (length / FacadePanel) * (height / FacadePanel) * FacadePanelWeight;
                // NaN would fail the budget comparison below and reach the conversion to int,
                // which is undefined for it.
                if (std::isnan(panels))
                    return;
                // The whole part of panels would take the sum past the
                // budget: decided without converting a number that may not
                // fit an int.
                if (panels >= double(BuildingComplexityBudget - sum) + 1.0) {
                    over = true;
                    return;
                }
                // The lower bound keeps a hugely negative product, from a negative height, within
                // what an int can hold; the upper side is already covered by the budget test.
                sum += int(std::max(panels, -double(BuildingComplexityBudget)));
            });
            if (over) {
                if (counted > 1)
                    return true;
                // One huge building alone does not split its tile.
                return cursor.readNext();
            }
        }
    }
    return false;
}

// Splits when more than maxObjects lines meet the tile or when their length inside it exceeds
// maxLength. The length is summed across all objects and classes of the call, while counted gives
// the caller the number of objects to charge to its budget.
bool SplitCriterion::lineLength(const std::vector<short>& classIDs, VexaFilter* filter, int maxObjects,
                                double maxLength, const BBox<2, double>& region, int& counted) const
{
    const std::shared_ptr<Database>& database = m_context->FeatureDb();
    counted = 0;
    double sum = 0.0;
    for (short id : classIDs) {
        CityObject cursor(database, database->GetDBClassName(id));
        cursor.querySequential(filter, nullptr, true);
        while (cursor.readNext()) {
            const std::shared_ptr<GeometryBuffer> line = TransformedGeometry(cursor, m_fromDatabase.get());
            // The filter worked with a box in database coordinates, which can take in lines beside
            // the tile once systems differ; this repeats the test in the tile set's system.
            if (!line || !Overlap(line->GetBBox2d(), region))
                continue;
            if (++counted > maxObjects)
                return true;
            GeometryBuffer clipped(8, line->Is3D() ? VexaDimensionality_Z : VexaDimensionality_XY);
            // Only the part inside the tile is measured: a road 1000 long with 200 inside adds
            // 200. An object whose clipping yields nothing has still been counted above.
            if (!line->ClipPolyline(clipped, region))
                continue;
            bool over = false;
            ForEachSegment(clipped, [&](double x0, double y0, double x1, double y1) {
                // Length is measured in plan; heights are ignored even for 3D lines.
                sum += std::hypot(x1 - x0, y1 - y0);
                over = over || sum > maxLength;
            });
            if (over)
                return true;
        }
    }
    return false;
}

bool SplitCriterion::textureTooFine(VexaFilter* filter, const BBox<2, double>& region) const
{
    TerrainTexture textures(m_context->FeatureDb());
    textures.querySequential(filter, nullptr, true);
    while (textures.readNext()) {
        const std::shared_ptr<SRSCoordSys> textureSRS = SRSCoordSys::Create(textures.getCSCode());
        if (!textureSRS)
            continue;
        // A texture in the tile set's own system needs no transform (and
        // the engine makes none between a system and itself).
        const bool sameSystem = m_srs && textureSRS->IsSameAs(m_srs.get());
        const std::shared_ptr<SRSTransform> toTexture = sameSystem ? nullptr : SRSTransform::Create(m_srs, textureSRS);
        // A null transform has two meanings here: not needed for the same system, or not available
        // between different ones. Only the second makes the texture unusable for the test.
        if (!sameSystem && !toTexture)
            continue;
        BBox<2, double> box = region;
        if (toTexture)
            toTexture->Transform(box);
        if (textures.isCellOrientationNull())
            return false;
        // The model stores a texture's cell orientation as one number, the
        // side of its square cells.
        const double side = textures.getCellOrientation();
        Mat3d orientation;
        orientation[0][0] = side;
        orientation[1][1] = side;
        const Vec<2, double> cell = RasterUtils::CellSize(orientation);
        // A tile 300 wide over cells of 0.5 spans 600 columns. A cell size that is not positive
        // yields 0, which avoids the division and never causes a split.
        const double columns = cell.x > 0 ? std::floor((box.max.x - box.min.x) / cell.x) : 0.0;
        const double rows = cell.y > 0 ? std::floor((box.max.y - box.min.y) / cell.y) : 0.0;
        // The longer side decides, not the product of columns and rows.
        if (std::max(columns, rows) > MaxTextureCells)
            return true;
    }
    return false;
}

// Estimates the triangles inside the tile from each surface's total, as if they were spread evenly
// over its extent, and adds up the surfaces the filter selects.
bool SplitCriterion::tooManyTriangles(VexaFilter* filter, const BBox<2, double>& region) const
{
    TerrainSurface surfaces(m_context->FeatureDb());
    surfaces.querySequential(filter, nullptr, true);
    int64_t estimate = 0;
    while (surfaces.readNext()) {
        BBox<2, double> extent = surfaces.getExtentOfGeometry();
        if (m_fromDatabase)
            m_fromDatabase->Transform(extent);
        if (extent.isEmpty())
            continue;
        const BBox<2, double> overlap(vmax(extent.min, region.min), vmin(extent.max, region.max));
        if (overlap.isEmpty())
            continue;
        const double area = (extent.max.x - extent.min.x) * (extent.max.y - extent.min.y);
        // Written as a negation so that a NaN area is rejected along with zero, before the
        // division by it.
        if (!(area > 0))
            continue;
        const double shared = (overlap.max.x - overlap.min.x) * (overlap.max.y - overlap.min.y);
        // A surface of 1000 x 1000 with 8000 triangles that shares 250 x 500 with the tile
        // contributes an eighth, 1000. The fraction is cut off per surface.
        estimate += int64_t(double(surfaces.getNumberOfTriangles()) * shared / area);
        if (estimate > MaxTerrainTriangles)
            return true;
    }
    return false;
}

// Terrain is tested first and at any width that reaches this point; objects can split only tiles
// at least ObjectCountMinWidth wide.
bool SplitCriterion::groundTest(VexaFilter* filter, const BBox<2, double>& region, double width) const
{
    if (textureTooFine(filter, region))
        return true;
    if (tooManyTriangles(filter, region))
        return true;
    if (width < ObjectCountMinWidth)
        return false;
    int used = 0;
    for (const auto& entry : m_classesByType) {
        // Each type may use only what the earlier ones left. The budget check at the end of the
        // loop keeps this from going negative, and since countObjects stops at one more than
        // remaining, an overrun shows up in that same check.
        const int remaining = GroundObjectBudget - used;
        int counted = 0;
        switch (entry.first) {
        case ClassTypeRoads:
            if (lineLength(entry.second, filter, remaining, MaxRoadLength, region, counted))
                return true;
            used += counted;
            break;
        case ClassTypeRailways:
            if (lineLength(entry.second, filter, remaining, MaxRailwayLength, region, counted))
                return true;
            used += counted;
            break;
        // Types other than roads and railways are charged by number alone, one per object whose
        // extent meets the tile.
        default: used += countObjects(entry.second, filter, remaining, nullptr); break;
        }
        if (used > GroundObjectBudget)
            return true;
    }
    return false;
}

} // namespace zyl
