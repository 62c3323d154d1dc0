#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
class CityFeature;
class EffectDefinition;
class GeometryBuffer;
class TriangleMesh;
} // namespace zyl

namespace SmartCity {

class FeatureStyles;
class FeatureWalk;
class GroundProbe;
class MarkupGenerator;
class MarkupMaterials;
struct MarkupStyle;

// The city objects of one run besides ground and buildings, reported to a
// model processor in the output's system (absolute), each feature as class
// object, feature object and its content:
// - vegetation and city furniture: a placed model at each point (an area or
//   line: at its box's centre) on the ground, raised by the elevation
//   offset: the record's model file from the resources' "assets" folder
//   when the record names a visible one by a plain file name, else the
//   built-in instance model scaled to the class's size;
// - barriers: thin walls along their lines (an area's rings alike), both
//   faces lit, standing on the ground;
// - pipelines: tubes along their lines, at the heights of a 3D line or else
//   on the ground, plus the elevation offsets (the start and end offsets
//   run along the line);
// - pipe connectors: boxes of their size and height at their points (at a
//   3D point's height, else on the ground, plus the elevation offset),
//   turned by their orientation (degrees counter-clockwise);
// - markups: draped as MarkupGenerator draws them, in the default style
//   unless the record carries style columns.
// Point objects belong to the run whose half-open region [min, max) holds
// their point, so neighbouring regions neither lose nor double one; lines
// and areas are clipped to the region (a line running along the upper
// border is left to the neighbour beyond, which holds that border).
// Composed levels (3 and 4) get none of these classes: they are small
// details.
//
// Columns the model's schema has for a class are read (SizeX, SizeY,
// Height, Orientation, ElevationOffset, ElevationOffsetFrom and To, the
// model columns); where a record has no value, its style (FeatureStyles)
// gives it: a model and its height (vegetation, furniture), height,
// thickness and colour or material (barriers), cross section, sides and
// colour (pipelines), size, height and colour (connectors). Without either
// the defaults below hold. Features with empty, unreadable or degenerate
// geometry are left out with a WARN.
//
// One generator serves one run and owns the materials it hands to the
// processor, so it must live until the processor's model has ended.
// Threads: a generator belongs to the thread of its run.
class PVSMARTCITY_EXPORT CityObjectGenerator {
public:
    // Heights of the built-in instance model (one unit tall) as placed.
    static constexpr double TreeHeight = 6.0;
    static constexpr double FurnitureHeight = 1.0;
    // Barriers without a Height or Thickness column.
    static constexpr double BarrierHeight = 2.0;
    static constexpr double BarrierThickness = 0.2;
    // Pipes: the cross section (width SizeX, height SizeY) without sizes,
    // and the sides of the tube.
    static constexpr double PipeSize = 0.5;
    static constexpr int TubeSides = 8;
    // The sides a pipeline style may give a tube.
    static constexpr int MinimumSides = 3;
    static constexpr int MaximumSides = 64;
    // A tube's turns sharper than about 30 degrees (the cosine between a
    // segment and the mean direction below this) are creased; gentler ones
    // are shaded smooth.
    static constexpr double CreaseCosine = 0.966;
    // Connectors without sizes or height.
    static constexpr double ConnectorSize = 1.0;
    static constexpr double ConnectorHeight = 1.0;

    CityObjectGenerator(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                        const zyl::BBox<2, double>& region, const wchar_t* dateText,
                        const std::vector<short>& classIDs);
    ~CityObjectGenerator();
    CityObjectGenerator(const CityObjectGenerator&) = delete;
    CityObjectGenerator& operator=(const CityObjectGenerator&) = delete;

    // Reports the objects of the region (no BeginModel or EndModel: the
    // caller brackets the model). Returns early, with what was reported so
    // far, when the run's cancel flag is raised. Throws std::runtime_error
    // when the region cannot be moved into the model's system.
    void emit();

    // Whether this generator makes the class type (zyl::IsObjectClassType).
    static bool IsObjectType(int classType);
    // The colour of a pipe type (fixed for known words, else made from the
    // text, so one type always has one colour).
    static zyl::Color4B PipeColor(const std::wstring& pipeType);

private:
    using ClassRef = FeatureWalk::ClassRef;
    // What became of a feature's shape: meshes in the region, none in it, or
    // none at all (empty or degenerate geometry).
    enum Shape { Made, Missed, Degenerate };

    // What one feature gives: meshes with their materials, or placements
    // of one model.
    struct Content {
        std::vector<std::pair<std::unique_ptr<zyl::TriangleMesh>, const zyl::EffectDefinition*>> meshes;
        std::vector<zyl::Mat<4, double>> placements;
        std::wstring model;
    };

    void emitClass(const ClassRef& cls, const FeatureWalk& walk);
    Shape build(const ClassRef& cls, const zyl::CityFeature& record, const zyl::GeometryBuffer& geometry,
                const MarkupGenerator& markups, Content& content);
    // A markup record's style: the default style, with what the record's
    // style columns (when the schema has them) say.
    static MarkupStyle MarkupStyleOf(const zyl::CityFeature& record);
    // The placements (row-major, translation in 12 to 14) of the model a
    // vegetation or furniture record puts at its points in the region.
    Shape placeModel(const ClassRef& cls, const zyl::CityFeature& record, const zyl::GeometryBuffer& geometry,
                     std::vector<zyl::Mat<4, double>>& placements, std::wstring& model);
    Shape barrier(const zyl::CityFeature& record, const zyl::GeometryBuffer& geometry, zyl::TriangleMesh& mesh,
                  const zyl::EffectDefinition*& effect);
    Shape pipe(const zyl::CityFeature& record, const zyl::GeometryBuffer& geometry, zyl::TriangleMesh& mesh,
               const zyl::EffectDefinition*& effect);
    Shape connector(const zyl::CityFeature& record, const zyl::GeometryBuffer& geometry, zyl::TriangleMesh& mesh,
                    const zyl::EffectDefinition*& effect);
    // The model a vegetation or furniture record places: a plain ".sff" name
    // of the assets folder, or empty for the built-in model.
    std::wstring assetOf(const zyl::CityFeature& record);
    const zyl::EffectDefinition* material(const std::wstring& key, const zyl::Color4B& diffuse,
                                          const std::wstring& effect = std::wstring());

    IModelProcessor& m_processor;
    const SmartCityGenerator::Settings& m_settings;
    zyl::BBox<2, double> m_region;
    std::wstring m_date;
    std::vector<ClassRef> m_classes;
    double m_step;
    std::unique_ptr<GroundProbe> m_ground;
    std::unique_ptr<MarkupMaterials> m_markupMaterials;
    std::unique_ptr<FeatureStyles> m_styles;
    std::map<std::wstring, std::unique_ptr<zyl::EffectDefinition>> m_materials;
    // Whether each asset file asked for exists (looked up once per run).
    std::map<std::wstring, bool> m_assets;
};

} // namespace SmartCity
