#pragma once

#include <cstdint>
#include <vector>

#include "BBox.h"
#include "Vec.h"
#include "pvsmartcity_export.h"

namespace zyl {
class GeometryBuffer;
class TriangleMesh;
} // namespace zyl

namespace SmartCity {

class GenerationContext;
class GroundProbe;
class IModelProcessor;
struct MarkupStyle;

// Markups (sketches) draped on the ground: an area's fill and the outlines
// of its rings, a line's outline, a small square at a point; each lies its
// style's height offset above the ground, clipped to a region. The tile run
// (CityObjectGenerator) draws the model's markups with it, and the sketch
// preview the markups of a GenerationContext.
//
// Threads: a generator belongs to the thread of its run.
class PVSMARTCITY_EXPORT MarkupGenerator {
public:
    // The width of an outline at the style's scale x of 1, in metres.
    static constexpr double OutlineWidth = 0.5;
    // How far an outline lies above its area, against z-fighting.
    static constexpr double OutlineLift = 0.02;
    // The side of the square drawn at a point markup, in metres (times the
    // style's scale x).
    static constexpr double MarkerSize = 1.0;
    // Smoothing of a sketch (GeometryBuffer::SmoothPolygon): the cut ratio
    // is the style's smoothing parameter, at most half a side, and the
    // curves are flattened with the drawing tools' tolerance.
    static constexpr double MaxSmoothing = 0.5;
    static constexpr double SmoothingTolerance = 3.0;

    // Reports every markup record of the context to its processor: the
    // markup class's object (the model's first class of type 104; 0 without
    // one), in it one object per record (its feature id, or its place in
    // the list counted from 1), in that its meshes. No BeginModel or
    // EndModel: the caller brackets the model. Records without geometry,
    // and with a geometry that leaves nothing in the region, are passed
    // over; degenerate ones with a WARN. False without a context or a
    // processor.
    static bool CreateMarkups(GenerationContext* context);
    static bool CreateMarkups(GenerationContext& context);

    // region: markups are clipped to it (an empty box clips nothing);
    // ground: the heights they are draped on.
    MarkupGenerator(const zyl::BBox<2, double>& region, const GroundProbe& ground);

    // What became of a markup: meshes in the region, none in it, or none at
    // all (empty or degenerate geometry).
    enum Shape { Made, Missed, Degenerate };

    // The meshes of one markup (geometry in the output's system) draped
    // lift metres above the ground (the style's height offset comes on
    // top): the area's fill, and the outlines of its rings, lines and
    // points. Their materials: MarkupMaterials' fill and outline of the style.
    Shape build(const MarkupStyle& style, const zyl::GeometryBuffer& geometry, double lift, zyl::TriangleMesh& fill,
                zyl::TriangleMesh& outline) const;

private:
    void drapeArea(const MarkupStyle& style, const zyl::GeometryBuffer& geometry, const std::vector<int>& rings,
                   double z, double step, zyl::TriangleMesh& fill, bool& usable) const;
    void ribbon(const std::vector<zyl::Vec<3, double>>& points, bool ring, double width, double z, double step,
                double repeat, zyl::TriangleMesh& outline) const;

    zyl::BBox<2, double> m_region;
    const GroundProbe& m_ground;
};

} // namespace SmartCity
