#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "ClassType.h"
#include "Color4B.h"
#include "FeatureWalk.h"
#include "Mat.h"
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
class GroundHeightSampler;

// The ground of one region: terrain surfaces as a grid mesh with their
// textures, water areas, coverages, roads and railways, reported to a model
// processor in the output's system (absolute). One generator serves one run:
// it owns the materials it hands to the processor, so it must live until
// the processor's model has ended.
//
// The terrain mesh lies on a lattice of the region's size divided by a
// power of two (by level of detail), at absolute multiples of the step, with
// heights from the surfaces at each lattice point: neighbouring regions of
// one size share their border vertices and heights exactly. A lowered skirt
// runs round the region against cracks towards neighbours of another level.
// Where no surface has a height, the ground is flat at 0.
//
// Areas and lines are clipped to the region; areas are triangulated with
// the lattice points inside them and draped on the terrain mesh, lines
// become ribbons of their lanes' width, draped alike. Every feature is reported as class object, feature
// object (and part object for water) around its mesh. Features with empty,
// unreadable or degenerate geometry are left out with a WARN.
//
// A feature's style (FeatureStyles) gives its look: water its colour and
// effect; a coverage the colour, effect and texture of its material (the
// texture repeating every TextureRepeat metres, at absolute multiples, so
// neighbouring regions meet); a road or railway its colour and the width of
// a lane or track, and the number of them where the record names none. A
// road or railway styled with a model of the instanced-model catalogue
// stands as that model, at its box's centre on the ground, turned along
// it, in the region that holds the centre.
//
// Threads: a generator belongs to the thread of its run; several runs may
// go on at once (each reads through its thread's pooled connection).
class PVSMARTCITY_EXPORT CityGroundGenerator {
public:
    // Heights above the terrain of draped content, in metres.
    static constexpr double AreaLift = 0.1;
    static constexpr double LineLift = 0.15;
    // Width of one lane of a road and of one railway track, in metres.
    static constexpr double LaneWidth = 3.5;
    static constexpr double TrackWidth = 3.0;
    // Lanes of a road and tracks of a railway whose record names none.
    static constexpr int DefaultLanes = 2;
    static constexpr int DefaultTracks = 1;
    // Textures one terrain mesh carries at most: the terrain is split into
    // meshes by the textures over its cells; over one cell, further ones
    // are left out.
    static constexpr int MaxTerrainTextures = 8;
    // Texture records one region takes at most; further ones are left out.
    static constexpr int MaxRegionTextures = 64;
    // The part value of water (material hint 1 in bits 32 to 47).
    static constexpr int64_t WaterPart = int64_t(1) << 32;
    // The size in metres that a coverage material's texture covers once.
    static constexpr double TextureRepeat = 10.0;

    CityGroundGenerator(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                        const zyl::BBox<2, double>& region, const wchar_t* dateText,
                        const std::vector<short>& classIDs);
    ~CityGroundGenerator();
    CityGroundGenerator(const CityGroundGenerator&) = delete;
    CityGroundGenerator& operator=(const CityGroundGenerator&) = delete;

    // Reports the ground of the region (no BeginModel or EndModel: the
    // caller brackets the model). Returns early, with what was reported so
    // far, when the run's cancel flag is raised. Throws std::runtime_error
    // when the region cannot be moved into the model's system.
    void emit();

    // The lattice step of the terrain mesh for a region and level of detail.
    static double LatticeStep(const zyl::BBox<2, double>& region, int lod);
    // Whether the class type belongs to the ground (zyl::IsGroundClassType).
    static bool IsGroundType(int classType);
    // The colour of a coverage category (fixed for known words, else made
    // from the text, so one category always has one colour).
    static zyl::Color4B CategoryColor(const std::wstring& category);

private:
    using ClassRef = FeatureWalk::ClassRef;
    struct TextureRef {
        std::wstring uri;
        zyl::BBox<2, double> footprint; // in the model's system
    };

    // The height of the terrain mesh (the lattice's triangles) at a point of
    // the region, so that draped content lies on the ground as drawn.
    double terrainHeightAt(double x, double y) const;
    // The region with a margin on every side.
    zyl::BBox<2, double> grown(double margin) const;
    void loadSurfaces();
    void loadTextures(const ClassRef& cls);
    void emitTerrain(const ClassRef& cls);
    void emitAreas(const ClassRef& cls);
    void emitLines(const ClassRef& cls);
    // What became of a feature's shape: triangles in the region, none in
    // it, or none at all (empty or degenerate geometry).
    enum Shape { Made, Missed, Degenerate };

    Shape drapeArea(const zyl::GeometryBuffer& geometry, double lift, bool flat, double level,
                    zyl::TriangleMesh& mesh) const;
    // The pieces of a convex polygon of the region (z unused) that each lie
    // within one triangle of the terrain mesh, appended to pieces.
    void onTerrainTriangles(std::vector<zyl::Vec<3, double>> polygon,
                            std::vector<std::vector<zyl::Vec<3, double>>>& pieces) const;
    Shape lineRibbon(const zyl::GeometryBuffer& geometry, double width, double offsetFrom, double offsetTo,
                     zyl::TriangleMesh& mesh) const;
    // The terrain's material for a set of textures (bits of m_textures).
    const zyl::EffectDefinition* terrainMaterial(uint64_t textureSet);
    const zyl::EffectDefinition* material(const std::wstring& key, const zyl::Color4B& diffuse,
                                          const std::wstring& effect, const std::wstring& texture = std::wstring());
    // The look of an area feature (water or coverage) by its style.
    const zyl::EffectDefinition* areaMaterial(const ClassRef& cls, const zyl::DatabaseObject& record);
    // A road or railway that stands for a model: its placement, when the
    // region holds it. False when its style is no model or its file cannot
    // be used.
    bool placeLineModel(const ClassRef& cls, const zyl::DatabaseObject& record, const zyl::GeometryBuffer& geometry,
                        double lift, bool& inRegion, zyl::Mat<4, double>& placement, std::wstring& model);

    IModelProcessor& m_processor;
    const SmartCityGenerator::Settings& m_settings;
    zyl::BBox<2, double> m_region;
    FeatureWalk m_walk;
    std::vector<ClassRef> m_classes;
    double m_step;
    std::unique_ptr<GroundHeightSampler> m_sampler;
    // The class of each of the sampler's surfaces.
    std::vector<short> m_surfaceClass;
    // The terrain lattice of the region: its lines and heights (row-major,
    // x fastest; 0 where no surface has a height).
    std::vector<double> m_xs;
    std::vector<double> m_ys;
    std::vector<double> m_heights;
    std::vector<TextureRef> m_textures;
    std::map<std::wstring, std::unique_ptr<zyl::EffectDefinition>> m_materials;
    std::unique_ptr<FeatureStyles> m_styles;
};

} // namespace SmartCity
