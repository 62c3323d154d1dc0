#pragma once

#include <cstdint>
#include <memory>

#include "AutoPtr.h"
#include "BBox.h"
#include "CityClasses.h"
#include "Vec.h"
#include "pvgenerator_export.h"

namespace Grafo::Graphics {
class GroupNode;
}

namespace SmartCity {
class GenerationContext;
struct MarkupStyle;
} // namespace SmartCity

namespace tezora {
class LineBuffer;
}

namespace zyl {

class Database;
class GeometryBuffer;
class GrafoGraphicsContext;
class GrafoModelProcessor;
class SRSCoordSys;

// What the drawing and editing tools of the 3D view ask while the user
// sketches or edits a feature that is not stored yet:
//   - the preview of a sketched polygon in a markup style, as a group node
//     (the markup generator run into a GrafoModelProcessor);
//   - snapping of a point to the vertices or edges of stored features of one
//     class, or else to a grid along the sketch's first segment;
//   - insertion of a vertex on the edge nearest to a point, and removal of
//     the vertex nearest to a point.
//
// Sketches and edited geometries are in the system of the model's tile sets
// (the first layer's; the database's own when the model has no layer), the
// "target" system; stored features are read in the database's system and
// moved into it. Geometries keep their parts: a polygon's rings and the
// parts of a multi-geometry stay apart, and a vertex is inserted or removed
// within its own ring.
//
// Used on the thread of its tool (the GUI thread): it asks the graphics
// context for terrain heights and uses that thread's pooled connection.
class PVGENERATOR_EXPORT PlaygroundGenerator {
public:
    // What a snap found: the position, the index of the vertex or of the
    // first vertex of the edge (-1: nothing), what it is (SnapFlag value, 0
    // for nothing) and its distance. A search takes only candidates nearer
    // than distance, so it starts at the tolerance.
    struct SnapPoint {
        Vec<2, double> point = Vec<2, double>(0.0, 0.0);
        int32_t index = -1;
        int32_t kind = 0;
        double distance = 0.0;
    };
    // The snap types of the drawing tool settings (a bit mask), and the kind
    // of a found snap.
    enum SnapFlag : int { SnapFlagEdge = 2, SnapFlagVertex = 4, SnapFlagGrid = 8 };
    // The distance within which RemovePoint finds a vertex, in metres.
    static constexpr double RemoveDistanceMetres = 5.0;

    // gc: the view's graphics context (may be null: no terrain heights, no
    // placed models); databaseSrs: the model database's coordinate system.
    PlaygroundGenerator(const std::shared_ptr<Database>& db, GrafoGraphicsContext* gc,
                        const std::shared_ptr<SRSCoordSys>& databaseSrs);
    virtual ~PlaygroundGenerator();
    PlaygroundGenerator(const PlaygroundGenerator&) = delete;
    PlaygroundGenerator& operator=(const PlaygroundGenerator&) = delete;

    const std::shared_ptr<Database>& GetDb() const { return m_db; }

    // A new group node with the preview of the polygon drawn as a markup in
    // the style (its fill image left out: outline and colour only); the
    // caller holds it. Null without polygon or style.
    Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode> StylizeTemporaryPolygon2D(GeometryBuffer* polygon,
                                                                                  const SmartCity::MarkupStyle* style);

    // Snaps point (x and y; z then from the rendered surface) to the nearest
    // vertex or edge within tolerance (in the sketch's units) of the stored
    // features of the classes of that type, else, with SnapFlagGrid, to the grid
    // of the sketch with the tolerance as its spacing. True when the point
    // was moved; false (point unchanged) without flags, without a positive
    // tolerance or when nothing is in reach.
    bool SnapGeom(Vec<3, double>& point, tezora::LineBuffer* sketch, ClassType classType, int snapFlags,
                  double tolerance);
    // Offers the vertices (SnapFlagVertex) or, when no vertex is nearer than
    // snap.distance, the edges (SnapFlagEdge) of line to snap, in x and y. A
    // vertex in reach wins over a nearer edge; among equals the earlier.
    static void SnapPolyline(SnapPoint& snap, const Vec<2, double>& point, const tezora::LineBuffer& line,
                             int snapFlags);
    // Snaps to the grid of spacing whose x axis runs along the sketch's
    // first segment through its first point; always replaces snap. Nothing
    // happens for a sketch of fewer than two points or a spacing that is not
    // positive.
    static void SnapGrid(SnapPoint& snap, const Vec<2, double>& point, const tezora::LineBuffer& sketch,
                         double spacing);

    // output (empty) = input with a vertex inserted at the foot of point on
    // the nearest edge whose inside the foot lies in; its z from the
    // rendered surface when input is 3D, else 0. False for a point
    // geometry or when no edge has the foot inside it.
    bool AddPoint(const Vec<3, double>& point, const GeometryBuffer& input, GeometryBuffer& output);
    // output (empty) = input without its vertex nearest to point, found
    // within RemoveDistanceMetres (converted into the geometry's units).
    // False when none is that near or the removal would leave a degenerate
    // geometry (a point geometry's only point, a line of two points, a ring
    // of three corners).
    bool RemovePoint(const Vec<3, double>& point, const GeometryBuffer& input, GeometryBuffer& output);

    // Read by the preview's model processor.
    GrafoGraphicsContext* GC() const { return m_gc; }
    // The first layer's region; empty when the model has no layer.
    const BBox<2, double>& Extent() const { return m_extent; }
    // The first layer's origin; (0, 0, 0) when the model has no layer.
    const Vec<3, double>& Origin() const { return m_origin; }
    // Metres per unit of the sketches' system (1 when it is not known).
    double MetresPerUnit() const { return m_metresPerUnit; }
    // The preview's generation context (tests and diagnostics).
    const SmartCity::GenerationContext& PreviewContext() const { return *m_previewContext; }

private:
    std::unique_ptr<SmartCity::GenerationContext> m_previewContext;
    std::unique_ptr<GrafoModelProcessor> m_modelProcessor;
    GrafoGraphicsContext* m_gc = nullptr;
    std::shared_ptr<Database> m_db;
    BBox<2, double> m_extent;
    Vec<3, double> m_origin = Vec<3, double>(0.0, 0.0, 0.0);
    double m_metresPerUnit = 1.0;
};

} // namespace zyl
