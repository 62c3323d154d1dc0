#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BBox.h"
#include "ClassType.h"
#include "FeatureWalk.h"
#include "SmartCityGenerator.h"
#include "Vec.h"
#include "pvsmartcity_export.h"

namespace zyl {
class DatabaseObject;
class EffectDefinition;
class GeometryBuffer;
class TriangleMesh;
} // namespace zyl

namespace SmartCity {

class FeatureStyles;
class GroundProbe;

namespace APIStyles {
class FacadeStyle;
} // namespace APIStyles

// The buildings of one region, reported to a model processor in the
// output's system (absolute): each footprint (polygons with holes, several
// polygons, 2D or 3D) extruded from its base to
// a flat roof, or, where the feature has a visible model, a placement of
// that model instead.
//
// A building belongs to the region that holds the centre of its
// footprint's box in the half-open box [min, max): of a grid of regions
// exactly one reports it. Its rings are normalised (outer rings
// counter-clockwise, holes clockwise, by how deep each lies inside the
// others), so walls face out and courtyards stay open. The base lies at
// the lowest ground under the footprint (GroundProbe) plus the record's
// elevation offset (where there is no ground under it: the lowest height of
// a 3D footprint, else 0); the roof at base plus the roof height, or at the roof
// height itself when the record marks it absolute. Walls have the normals
// of their faces, roofs point up; the roof is cut into triangles by ear
// clipping, or with PolygonTriangulator where it has holes or several
// parts or ear clipping fails.
//
// A building whose style (FeatureStyles) is a facade, or a facade theme
// (which gives each building one of its facades by the building's id),
// gets the facade's wall and roof colours, or the materials the facade
// names for them (colour, effect and texture; textures repeat every
// TextureRepeat metres along the walls and across the roof).
//
// Identity: class object, feature object, meshes (walls and roof, two
// materials per look, shared by the buildings of the run) or the placement.
//
// Composed levels (3 and 4) are decimated: buildings smaller than a share
// of the region are left out, the largest ones (by footprint area) come
// first up to a cap per region, and their footprints are thinned together
// to a vertex budget (PolygonSimplifier), which also drops small holes and
// the smallest buildings that remain.
//
// Threads: a generator belongs to the thread of its run; several runs may
// go on at once.
class PVSMARTCITY_EXPORT BuildingGenerator {
public:
    // The height of a building whose record names none, in metres.
    static constexpr double DefaultRoofHeight = 10.0;
    // The height given to a building whose absolute roof lies below its
    // base, in metres.
    static constexpr double MinimumHeight = 1.0;
    // The most a roof may stand over its base, in metres (the tallest
    // buildings stand below it); a record above it holds a wrong number
    // (1e30, a height in millimetres), which would stretch the tile's box
    // past anything a view can frame: it gets the default height.
    static constexpr double MaximumHeight = 1000.0;
    // Composed levels: the most buildings one region holds, the least size
    // of a kept building's footprint box (its longer side) as a share of
    // the region's longer side, and the vertices the kept footprints have
    // on average after thinning; index 0 for level 3, 1 for level 4.
    static constexpr size_t ComposedCap[2] = {2000, 800};
    static constexpr double ComposedMinimumShare[2] = {1.0 / 100.0, 1.0 / 50.0};
    static constexpr int ComposedVertexBudget[2] = {10, 6};
    // The size in metres that a facade's texture covers once.
    static constexpr double TextureRepeat = 4.0;

    BuildingGenerator(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                      const zyl::BBox<2, double>& region, const wchar_t* dateText, const std::vector<short>& classIDs);
    ~BuildingGenerator();
    BuildingGenerator(const BuildingGenerator&) = delete;
    BuildingGenerator& operator=(const BuildingGenerator&) = delete;

    // Reports the buildings of the region (no BeginModel or EndModel).
    // Returns early, with what was reported so far, when the run's cancel
    // flag is raised. Throws std::runtime_error when the region cannot be
    // moved into the model's system.
    void emit();

    // Whether a footprint's box belongs to the region: its centre lies in
    // [min, max) on both axes.
    static bool Owns(const zyl::BBox<2, double>& region, const zyl::BBox<2, double>& footprintBox);

private:
    using Ring = std::vector<zyl::Vec<2, double>>;
    struct Footprint;

    // Reads the buildings of one class that the region owns.
    void read(short classID, const std::wstring& className, std::vector<Footprint>& out) const;
    // The model file a record places, relative to the search folders of
    // tiles; empty (with a WARN) when it cannot be used.
    std::wstring modelPath(int64_t id, const std::wstring& className, const std::wstring& uri) const;
    // Composed levels: keeps the largest buildings and thins them.
    void decimate(std::vector<Footprint>& footprints) const;
    // Walls and roof of one building into the two meshes.
    // textured: with texture coordinates for the walls and the roof.
    void extrude(const Footprint& footprint, double base, double roof, zyl::TriangleMesh& walls, zyl::TriangleMesh& top,
                 bool texturedWalls, bool texturedRoof) const;
    // Heights of base and roof of a building.
    void heights(const Footprint& footprint, const GroundProbe& ground, double& base, double& roof) const;
    // The wall or roof material of a facade (none: the default look).
    const zyl::EffectDefinition* material(bool roof, const APIStyles::FacadeStyle* facade);
    // The facade a building is drawn with, or null.
    std::shared_ptr<const APIStyles::FacadeStyle> facadeOf(const zyl::DatabaseObject& record) const;

    IModelProcessor& m_processor;
    const SmartCityGenerator::Settings& m_settings;
    zyl::BBox<2, double> m_region;
    std::wstring m_date;
    FeatureWalk m_walk;
    std::vector<FeatureWalk::ClassRef> m_classes;
    std::unique_ptr<FeatureStyles> m_styles;
    // By roof or wall and facade reference id (empty: the default look).
    std::map<std::pair<bool, std::wstring>, std::unique_ptr<zyl::EffectDefinition>> m_materials;
};

} // namespace SmartCity
