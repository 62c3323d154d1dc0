/*
 * Answers a sketching tool from one generation context that is set up once and used again. The
 * constructor takes extent, origin and coordinate system from the first layer and puts one markup
 * record into the context; a preview overwrites that record, runs the markup generator into the
 * model processor and takes the finished group from it. Snapping and vertex editing share
 * SnapPolyline, which improves a SnapPoint that the caller has first set to the wanted reach.
 * AddPoint and RemovePoint then copy the input through CopyParts, while a callback decides about
 * the points one by one.
 */
#include "PlaygroundGenerator.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "DatabaseDef.h"
#include "GeometryBuffer.h"
#include "GrafoGraphicsContext.h"
#include "GrafoModelProcessor.h"
#include "GroupNode.h"
#include "Layer.h"
#include "LayerTiling.h"
#include "Log.h"
#include "MarkupGenerator.h"
#include "MarkupStyle.h"
#include "SmartCityGenerationContext.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "StringConvert.h"
#include "VexaFilter.h"
#include "VexaFilterBuilders.h"
#include "VexaPtr.h"

namespace zyl {

using tezora::LineBuffer;

namespace {

// Geometry type codes of the buffers edited here.
bool IsPointType(int type)
{
    return type == tezora::GeometryType_Point || type == tezora::GeometryType_MultiPoint;
}

bool IsLineType(int type)
{
    return type == tezora::GeometryType_LineString || type == tezora::GeometryType_MultiLineString;
}

bool IsPolygonType(int type)
{
    return type == tezora::GeometryType_Polygon || type == tezora::GeometryType_MultiPolygon;
}

double Distance(const Vec<2, double>& a, const Vec<2, double>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The contour that holds point i.
int ContourOf(const LineBuffer& line, int i)
{
    // Both ends are inclusive and count over the whole buffer, not within a geometry; -1 means
    // that no contour holds the index.
    for (int c = 0; c < line.cntr_count(); ++c)
        if (i >= line.contour_start_point(c) && i <= line.contour_end_point(c))
            return c;
    return -1;
}

// Copies input's geometries and contours into output (empty), point by
// point through emit(i), which appends point i or leaves it out (and may
// append more). Polygon rings are closed again afterwards.
template <class Emit>
void CopyParts(const LineBuffer& input, GeometryBuffer& output, Emit emit)
{
    output.SetGeometryType(input.geom_type());
    int contour = 0;
    for (int g = 0; g < input.geom_count(); ++g) {
        output.NewGeometry();
        // The contour number runs on across the geometries: with sizes 2 and 1 the first geometry
        // takes contours 0 and 1, the second takes contour 2. The test against cntr_count stops
        // sizes that add up to more.
        for (int k = 0; k < input.geom_size(g) && contour < input.cntr_count(); ++k, ++contour) {
            // Starts anew with the contour, so the first point that emit really appends opens the
            // part with MoveTo, even when emit leaves out the contour's own first point.
            bool started = false;
            const int first = input.contour_start_point(contour);
            const int last = input.contour_end_point(contour);
            for (int i = first; i <= last; ++i)
                emit(i, started, last);
            if (started && IsPolygonType(input.geom_type()))
                output.Close();
        }
    }
}

void Append(GeometryBuffer& output, bool& started, double x, double y, double z)
{
    if (started) {
        output.LineTo(x, y, z);
    } else {
        output.MoveTo(x, y, z);
        started = true;
    }
}

} // namespace

PlaygroundGenerator::PlaygroundGenerator(const std::shared_ptr<Database>& db, GrafoGraphicsContext* gc,
                                         const std::shared_ptr<SRSCoordSys>& databaseSrs)
    : m_db(db)
{
    // Stays null without a database, without a layer or with an empty WKT; sketches are then taken
    // to be in databaseSrs.
    std::shared_ptr<SRSCoordSys> layerSrs;
    if (m_db) {
        try {
            Layer layer(m_db);
            layer.querySequential(nullptr, DatabaseObject::_ID(), true);
            if (layer.readNext()) {
                double rootTileSize = 0.0;
                LayerTiling::Parse(layer.getTile(), rootTileSize, m_extent);
                layer.getOrigin(m_origin.x, m_origin.y, m_origin.z);
                const std::wstring wkt = layer.getSrsWkt();
                if (!wkt.empty())
                    layerSrs = SRSCoordSys::Create(wkt);
            }
            layer.endQuery();
        } catch (const std::exception& e) {
            // A model whose first layer cannot be read previews without
            // extent: no placed model is shown.
            ZYL_LOG_WARN(L"Sketch preview without the first layer: " << A2W_SLOW(e.what()));
            // LayerTiling::Parse assigns the extent before it checks it, and a later call may fail
            // when extent and origin are already set. All three go back to their defaults
            // together, so that no half-read layer remains.
            m_extent = BBox<2, double>();
            m_origin = Vec<3, double>(0.0, 0.0, 0.0);
            layerSrs.reset();
        }
    }
    // Sketches are in the layers' system, else in the database's.
    const std::shared_ptr<SRSCoordSys>& sketchSrs = layerSrs ? layerSrs : databaseSrs;
    // The scale stays 1 unless a positive one is known, because RemovePoint divides by it.
    if (sketchSrs && sketchSrs->GetUnitScale() > 0.0)
        m_metresPerUnit = sketchSrs->GetUnitScale();

    m_previewContext = std::make_unique<SmartCity::GenerationContext>();
    const std::wstring resourcePath = gc ? std::wstring(gc->ResourcePath()) : std::wstring();
    m_modelProcessor = std::make_unique<GrafoModelProcessor>(this, L"", resourcePath.c_str());

    SmartCity::GenerationContext& context = *m_previewContext;
    context.setModelProcessor(m_modelProcessor.get());
    context.setRegion(m_extent);
    context.setGroundRegion(m_extent);
    context.setFeatureDb(m_db);
    context.setResourcePath(resourcePath);
    context.setSrs(databaseSrs, layerSrs);
    context.setCityPath(m_db ? m_db->FilesPath() : std::wstring());
    // StylizeTemporaryPolygon2D takes the front record without looking whether there is one, so it
    // has to exist from here on.
    SmartCity::GenerationContext::MarkupRecord record;
    record.geometry = std::make_shared<GeometryBuffer>(8, VexaDimensionality_Z, false);
    context.markups().push_back(record);

    // Set last: GC() still returns null while the processor and the context are being set up.
    m_gc = gc;
}

PlaygroundGenerator::~PlaygroundGenerator()
{
    // The context refers to the processor: it goes first.
    m_previewContext.reset();
    m_modelProcessor.reset();
}

Grafo::Objects::AutoPtr<Grafo::Graphics::GroupNode>
PlaygroundGenerator::StylizeTemporaryPolygon2D(GeometryBuffer* polygon, const SmartCity::MarkupStyle* style)
{
    if (!polygon || !style)
        return nullptr;
    SmartCity::GenerationContext::MarkupRecord& record = m_previewContext->markups().front();
    record.style = *style;
    // The preview shows the outline and the colour, not the fill image.
    record.style.fillFile.clear();
    // The record outlives this call, so it gets a geometry object of its own and does not hold on
    // to the caller's polygon.
    record.geometry = std::make_shared<GeometryBuffer>(*polygon);

    m_modelProcessor->BeginModel();
    try {
        SmartCity::MarkupGenerator::CreateMarkups(m_previewContext.get());
    } catch (const std::exception& e) {
        // What was made before the failure is still shown.
        ZYL_LOG_WARN(L"Sketch preview incomplete: " << A2W_SLOW(e.what()));
    }
    m_modelProcessor->EndModel();
    return m_modelProcessor->DetachNode();
}

bool PlaygroundGenerator::SnapGeom(Vec<3, double>& point, LineBuffer* sketch, ClassType classType, int snapFlags,
                                   double tolerance)
{
    // The negated comparison turns away a NaN tolerance too; an infinite one would give a box
    // without bounds.
    if (snapFlags == 0 || !(tolerance > 0.0) || !std::isfinite(tolerance))
        return false;
    const Vec<2, double> p(point.x, point.y);
    // The box is built in sketch units and then moved into the database's system, where the filter
    // works: a tolerance of 2 around (10, 20) gives (8, 18) to (12, 22) before the move. Without a
    // transform it is used as it stands.
    BBox<2, double> box(Vec<2, double>(p.x - tolerance, p.y - tolerance),
                        Vec<2, double>(p.x + tolerance, p.y + tolerance));
    const std::shared_ptr<SRSTransform>& target2db = m_previewContext->target2db();
    const std::shared_ptr<SRSTransform>& db2target = m_previewContext->db2target();
    if (target2db && !target2db->Transform(box))
        return false;

    SnapPoint snap;
    // A hit lowers this distance, so later features have to be nearer still. The comparison is
    // strict: a candidate exactly at the tolerance is not taken.
    snap.distance = tolerance;
    if (m_db) {
        // Every feature of the classes of that type is offered to the same
        // snap, so the nearest candidate of all of them wins.
        const vexa::DatabaseDef& schema = m_db->Schema();
        const VexaPtr<VexaFilter> filter(
            CreateVexaSpatialExtentFilter(CityObject::_Geometry(), box, VexaSpatialOperations_Intersects));
        GeometryBuffer work(8, VexaDimensionality_Z, false);
        for (int t = 0; t < schema.Count(); ++t) {
            if (schema[t].Tag() != int(classType) || !schema[t].HasGeom())
                continue;
            CityFeature features(m_db, schema[t].Name());
            if (!features.isValid())
                continue;
            features.querySequential(filter.get(), nullptr, true);
            while (features.readNext()) {
                const std::vector<unsigned char> vgf = features.getGeometry();
                work.Reset(VexaDimensionality_Z, false);
                if (vgf.empty() || !work.LoadFromVgf(vgf.data(), vgf.size()))
                    continue;
                // Distances are measured in the sketch's system, so the feature is moved there
                // first; one that cannot be moved is passed over.
                if (db2target && !db2target->Transform(work))
                    continue;
                // The preference for vertices holds within one call: a vertex found in one feature
                // can still give way to a nearer edge of a later feature.
                SnapPolyline(snap, p, work, snapFlags);
            }
            features.endQuery();
        }
    }
    // SnapGrid knows no reach, but the nearest grid point is at most half a cell's diagonal away:
    // about 1.41 for a tolerance of 2.
    if (snap.kind == 0 && (snapFlags & SnapFlagGrid) && sketch)
        SnapGrid(snap, p, *sketch, tolerance);
    // Still 0 after the grid when the sketch has fewer than two points, as there is no first
    // segment to align to.
    if (snap.kind == 0)
        return false;
    point.x = snap.point.x;
    point.y = snap.point.y;
    // Without a graphics context the point keeps the z it came with.
    if (m_gc)
        m_gc->FindElevation(point);
    return true;
}

void PlaygroundGenerator::SnapPolyline(SnapPoint& snap, const Vec<2, double>& point, const LineBuffer& line,
                                       int snapFlags)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The best vertex and the best edge are sought separately and without a limit; the reach in
    // snap.distance is applied at the end, where the flags count too.
    double vertexDistance = inf, edgeDistance = inf;
    int vertex = -1, edge = -1;
    Vec<2, double> foot;
    for (int c = 0; c < line.cntr_count(); ++c) {
        const int first = line.contour_start_point(c);
        const int last = line.contour_end_point(c);
        for (int i = first; i <= last; ++i) {
            const Vec<2, double> b(line.x_coord(i), line.y_coord(i));
            const double d = Distance(point, b);
            if (d < vertexDistance) {
                vertexDistance = d;
                vertex = i;
            }
            // A contour's first point ends no edge; without this test an edge would join two rings
            // or parts.
            if (i == first)
                continue;
            // The edge from the previous point of the same contour: its
            // foot must lie inside it, the end point excluded.
            const Vec<2, double> a(line.x_coord(i - 1), line.y_coord(i - 1));
            const Vec<2, double> u(b.x - a.x, b.y - a.y), w(point.x - a.x, point.y - a.y);
            const double uu = u.x * u.x + u.y * u.y;
            // Coinciding points have no direction, and the division by uu would give NaN.
            if (!(uu > 0.0))
                continue;
            // The position of the foot along the edge, 0 at a and 1 at b. For the point (3, 1) and
            // the edge (0, 0) to (10, 0), uu is 100 and t is 30 / 100 = 0.3, so the foot is (3,
            // 0).
            const double t = (u.x * w.x + u.y * w.y) / uu;
            if (!(t >= 0.0 && t < 1.0))
                continue;
            // Pythagoras: the squared length of w less the part along the edge, in the example
            // above 10 - 100 * 0.09 = 1. For a point on the edge rounding can bring the difference
            // just below zero, which the square root would turn into NaN.
            const double footDistance = std::sqrt(std::max(0.0, w.x * w.x + w.y * w.y - uu * t * t));
            if (footDistance < edgeDistance) {
                edgeDistance = footDistance;
                edge = i - 1;
                foot = Vec<2, double>(a.x + t * u.x, a.y + t * u.y);
            }
        }
    }
    // With a reach of 5, a vertex at distance 4 wins over an edge at distance 1. The edge has its
    // turn when vertices are not asked for or none of this line is in reach.
    if ((snapFlags & SnapFlagVertex) && vertex >= 0 && vertexDistance < snap.distance) {
        snap.point = Vec<2, double>(line.x_coord(vertex), line.y_coord(vertex));
        snap.index = vertex;
        snap.kind = SnapFlagVertex;
        snap.distance = vertexDistance;
    } else if ((snapFlags & SnapFlagEdge) && edge >= 0 && edgeDistance < snap.distance) {
        snap.point = foot;
        snap.index = edge;
        snap.kind = SnapFlagEdge;
        snap.distance = edgeDistance;
    }
}

void PlaygroundGenerator::SnapGrid(SnapPoint& snap, const Vec<2, double>& point, const LineBuffer& sketch,
                                   double spacing)
{
    if (sketch.point_count() < 2 || !(spacing > 0.0) || !std::isfinite(spacing))
        return;
    const Vec<2, double> o(sketch.x_coord(0), sketch.y_coord(0));
    // The offset from the first point is turned by -angle into axes along the first segment,
    // rounded there and turned back. When the first two points coincide, atan2(0, 0) gives 0 and
    // the grid lies along the coordinate axes.
    const double angle = std::atan2(sketch.y_coord(1) - o.y, sketch.x_coord(1) - o.x);
    const double dx = point.x - o.x, dy = point.y - o.y;
    const double lx = std::cos(-angle) * dx - std::sin(-angle) * dy;
    const double ly = std::sin(-angle) * dx + std::cos(-angle) * dy;
    // Half a spacing before floor rounds to the nearest line, on the negative side too: with
    // spacing 2, 3.2 becomes floor(2.1) * 2 = 4 and -3.2 becomes floor(-1.1) * 2 = -4.
    const double gx = std::floor((lx + spacing * 0.5) * (1.0 / spacing)) * spacing;
    const double gy = std::floor((ly + spacing * 0.5) * (1.0 / spacing)) * spacing;
    snap.point = Vec<2, double>(o.x + std::cos(angle) * gx - std::sin(angle) * gy,
                                o.y + std::sin(angle) * gx + std::cos(angle) * gy);
    // The index is left alone, since a grid point belongs to no vertex or edge.
    snap.kind = SnapFlagGrid;
    snap.distance = Distance(point, snap.point);
}

bool PlaygroundGenerator::AddPoint(const Vec<3, double>& point, const GeometryBuffer& input, GeometryBuffer& output)
{
    if (IsPointType(input.geom_type()))
        return false;
    SnapPoint snap;
    // No limit on the reach: the nearest edge is wanted however far away it is.
    snap.distance = std::numeric_limits<double>::max();
    SnapPolyline(snap, Vec<2, double>(point.x, point.y), input, SnapFlagEdge);
    // The index stays -1 when the foot falls outside the edges, as for (12, 1) beside a line from
    // (0, 0) to (10, 0), where t is 1.2.
    if (snap.index < 0)
        return false;
    Vec<3, double> newPoint(snap.point.x, snap.point.y, 0.0);
    if (input.Is3D() && m_gc)
        m_gc->FindElevation(newPoint);

    // The new vertex follows the first point of its edge: points 0 1 2 3 with edge 1 become 0 1
    // new 2 3. Both i and snap.index count over the whole buffer, so one ring or part gets it and
    // the others are copied unchanged.
    CopyParts(input, output, [&](int i, bool& started, int) {
        Append(output, started, input.x_coord(i), input.y_coord(i), input.z_coord(i));
        if (i == snap.index)
            Append(output, started, newPoint.x, newPoint.y, newPoint.z);
    });
    return true;
}

bool PlaygroundGenerator::RemovePoint(const Vec<3, double>& point, const GeometryBuffer& input, GeometryBuffer& output)
{
    const int type = input.geom_type();
    const int n = input.point_count();
    if (n == 0 || (IsPointType(type) && n <= 1))
        return false;
    SnapPoint snap;
    // From metres to the geometry's units: at 0.3048 metres per unit the reach is about 16.4
    // units.
    snap.distance = RemoveDistanceMetres / m_metresPerUnit;
    SnapPolyline(snap, Vec<2, double>(point.x, point.y), input, SnapFlagVertex);
    if (snap.index < 0)
        return false;

    // The part that loses the vertex must keep its shape: a line at least
    // two points, a ring at least three corners.
    const int contour = ContourOf(input, snap.index);
    if (contour < 0)
        return false;
    const int first = input.contour_start_point(contour);
    const int last = input.contour_end_point(contour);
    // The closing point repeats the first and is no corner of its own: a square kept as five
    // points has four corners and may lose one, a triangle kept as four points has three and may
    // not.
    const bool closed = IsPolygonType(type) && last > first && input.contour_closed(contour);
    const int corners = last - first + 1 - (closed ? 1 : 0);
    if (IsLineType(type) && corners <= 2)
        return false;
    if (IsPolygonType(type) && corners <= 3)
        return false;
    // A closed ring's closing point stands for its first corner.
    const int removed = closed && snap.index == last ? first : snap.index;

    // When the first corner goes, its repetition at the end goes too, and Close joins the ring at
    // its new start: A B C D A without A becomes B C D, closed to B. A ring that is not closed has
    // no such repetition, so its last point is copied.
    CopyParts(input, output, [&](int i, bool& started, int end) {
        if (i == removed)
            return;
        // A closed ring is closed again after the copy.
        if (IsPolygonType(type) && i == end && input.contour_closed(ContourOf(input, i)) &&
            end > input.contour_start_point(ContourOf(input, i)))
            return;
        Append(output, started, input.x_coord(i), input.y_coord(i), input.z_coord(i));
    });
    return true;
}

} // namespace zyl
