#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BBox.h"
#include "CityClasses.h"
#include "TileCoords.h"
#include "TileSetInfo.h"
#include "pvgenerator_export.h"

class VexaFilter;

namespace zyl {

class Database;
class GenerationContext;
class SRSCoordSys;
class SRSTransform;

// Decides whether a tile of one tile set holds too much city content to be
// generated as one leaf, so that the quadtree must be split below it. The
// answer comes from cheap estimates made against the model database: object
// counts per kind of class, terrain triangles and texture cells, road and
// railway lengths, building facades. Every count stops one past its limit,
// so a crowded tile costs no more than a tile just over the limit.
//
// Made once per tile set when the tile sets are registered; it keeps no
// state between calls (every call reads the database anew, so edits are
// seen at once). needsSubdivision may run on several threads at once (the
// tile updater asks it on free workers): it changes no member, the
// transforms serve any number of threads, and its cursors use the calling
// thread's pooled connection and live only for the call. Copies share
// everything.
class PVGENERATOR_EXPORT SplitCriterion {
public:
    // Limits of the object test.
    static constexpr int MarkupLimit = 100;
    static constexpr int VegetationLimit = 300;
    static constexpr int BarrierLimit = 100;
    static constexpr int BuildingLimitLow = 1000;
    static constexpr int BuildingLimitMedium = 100;
    static constexpr int BuildingComplexityCount = 100;
    static constexpr int BuildingComplexityBudget = 250000;
    // Pipes and pipe connectors count twice against this limit.
    static constexpr int PipeLimit = 250;
    // Limits of the ground test.
    static constexpr int MaxTextureCells = 2048;
    static constexpr int64_t MaxTerrainTriangles = 100000;
    static constexpr double ObjectCountMinWidth = 500.0;
    static constexpr int GroundObjectBudget = 40;
    static constexpr double MaxRoadLength = 20000.0;
    static constexpr double MaxRailwayLength = 5000.0;
    // Below this level tiles are never split.
    static constexpr int MaxLevel = 40;

    SplitCriterion(const std::shared_ptr<const TileSetInfo>& tileSet, std::shared_ptr<GenerationContext> context);
    SplitCriterion(const SplitCriterion&);
    SplitCriterion& operator=(const SplitCriterion&);
    ~SplitCriterion();

    // True when the tile must be split. empty is set only by the object
    // test (tile sets without ground): true when some kind of class was
    // counted and none found an object; the caller sets it to false before
    // the call. Throws wexception "Coordinate transformation failed." when
    // the tile's region cannot be taken into the database's system.
    bool needsSubdivision(const TileCoords& tile, bool& empty, TileSetInfo::GeneratorLOD lod);

    const std::map<ClassType, std::vector<short>>& classesByType() const { return m_classesByType; }
    bool containsGround() const { return m_containsGround; }

private:
    bool objectTest(VexaFilter* filter, const BBox<2, double>& region, const BBox<2, double>& dbRegion, bool& empty,
                    TileSetInfo::GeneratorLOD lod) const;
    bool groundTest(VexaFilter* filter, const BBox<2, double>& region, double width) const;
    int countObjects(const std::vector<short>& classIDs, VexaFilter* filter, int limit,
                     const BBox<2, double>* centreBox) const;
    int countMarkups(VexaFilter* filter, int stopAt) const;
    bool buildingComplexity(const std::vector<short>& classIDs, VexaFilter* filter, const BBox<2, double>& region,
                            int& counted) const;
    bool lineLength(const std::vector<short>& classIDs, VexaFilter* filter, int maxObjects, double maxLength,
                    const BBox<2, double>& region, int& counted) const;
    bool textureTooFine(VexaFilter* filter, const BBox<2, double>& region) const;
    bool tooManyTriangles(VexaFilter* filter, const BBox<2, double>& region) const;
    double maxTileSize() const;

    std::shared_ptr<SRSCoordSys> m_srs;
    std::shared_ptr<SRSTransform> m_toDatabase;
    std::shared_ptr<SRSTransform> m_fromDatabase;
    std::shared_ptr<const TileSetInfo> m_tileSet;
    std::shared_ptr<GenerationContext> m_context;
    std::map<ClassType, std::vector<short>> m_classesByType;
    bool m_containsGround = false;
};

} // namespace zyl
