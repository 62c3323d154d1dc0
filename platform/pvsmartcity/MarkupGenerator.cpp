#include "MarkupGenerator.h"

#include <algorithm>
#include <cmath>

#include "CityDatabase.h"
#include "ClassType.h"
#include "EffectDefinition.h"
#include "GeometryBuffer.h"
#include "GroundProbe.h"
#include "IModelProcessor.h"
#include "Log.h"
#include "MarkupMaterials.h"
#include "MarkupStyle.h"
#include "ObjectMeshes.h"
#include "PolygonTriangulator.h"
#include "SmartCityGenerationContext.h"
#include "TriangleMesh.h"

namespace SmartCity {

namespace {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Box2 = zyl::BBox<2, double>;

// Draped shapes get a vertex at least this often, so that they follow the
// ground; larger markups take a coarser step (at most this many per side).
constexpr double FinestStep = 0.5;
constexpr double StepsPerSide = 64.0;

Box2 Intersection(const Box2& a, const Box2& b)
{
    return Box2(zyl::vmax(a.min, b.min), zyl::vmin(a.max, b.max));
}

double Positive(double value, double fallback)
{
    return value > 0.0 && std::isfinite(value) ? value : fallback;
}

// The 2D box of a geometry's finite points.
Box2 PlanBox(const zyl::GeometryBuffer& g)
{
    Box2 box;
    for (int i = 0; i < g.point_count(); ++i) {
        if (std::isfinite(g.x_coord(i)) && std::isfinite(g.y_coord(i)))
            box.grow(Vec2(g.x_coord(i), g.y_coord(i)));
    }
    return box;
}

// Clips a convex polygon to the region and drapes it z above the ground
// into the mesh. With texture coordinates every polygon has corners of its
// own (a ring's closing corner has two u values); else corners are shared
// through the builder.
void Drape(const std::vector<ObjectMeshes::TexturedPoint>& corners, const Box2& region, const GroundProbe& ground,
           double z, bool textured, ObjectMeshBuilder& builder, zyl::TriangleMesh& mesh)
{
    const std::vector<ObjectMeshes::TexturedPoint> polygon = ObjectMeshes::ClipConvex(corners, region);
    if (polygon.size() < 3)
        return;
    std::vector<unsigned int> ids;
    for (const ObjectMeshes::TexturedPoint& q : polygon) {
        const Vec3 position(q.p.x, q.p.y, ground.heightAt(q.p.x, q.p.y) + z);
        if (textured) {
            ids.push_back(unsigned(mesh.positions.size()));
            mesh.positions.push_back(position);
            mesh.texCoords[0].push_back(q.uv);
        } else {
            ids.push_back(builder.vertex(position));
        }
    }
    builder.fan(ids);
}

// The id of the model's markup class; 0 without one.
int64_t MarkupClassID(const std::shared_ptr<zyl::Database>& db)
{
    if (!db)
        return 0;
    for (int id = 0;; ++id) {
        const std::wstring name = db->GetDBClassName(id);
        if (name.empty())
            return 0;
        if (db->GetClassType(name) == zyl::ClassTypeMarkups)
            return id;
    }
}

} // namespace

MarkupGenerator::MarkupGenerator(const zyl::BBox<2, double>& region, const GroundProbe& ground)
    : m_region(region)
    , m_ground(ground)
{
}

bool MarkupGenerator::CreateMarkups(GenerationContext* context)
{
    if (!context) {
        ZYL_LOG_WARN(L"Markups are drawn without a generation context: nothing is drawn.");
        return false;
    }
    return CreateMarkups(*context);
}

bool MarkupGenerator::CreateMarkups(GenerationContext& context)
{
    IModelProcessor* processor = context.modelProcessor();
    if (!processor) {
        ZYL_LOG_WARN(L"Markups are drawn without a model processor: nothing is drawn.");
        return false;
    }
    // The ground is read only under the markups (a sketch is small, the
    // context's region may be the whole model).
    Box2 reach;
    for (const GenerationContext::MarkupRecord& record : context.markups()) {
        if (record.geometry)
            reach.grow(PlanBox(*record.geometry));
    }
    if (!context.region().isEmpty())
        reach = Intersection(reach, context.region());
    if (!context.groundRegion().isEmpty())
        reach =
            ObjectMeshes::Meets(reach, context.groundRegion()) ? Intersection(reach, context.groundRegion()) : Box2();
    const GroundProbe ground(context.settings(), reach);

    const MarkupGenerator generator(context.region(), ground);
    const int64_t classID = MarkupClassID(context.featureDb());
    bool classOpen = false;
    int64_t place = 0;
    for (const GenerationContext::MarkupRecord& record : context.markups()) {
        ++place;
        if (!record.geometry || record.geometry->point_count() == 0)
            continue;
        zyl::TriangleMesh fill, outline;
        const Shape shape = generator.build(record.style, *record.geometry, 0.0, fill, outline);
        if (shape == Degenerate) {
            ZYL_LOG_WARN(L"Markup " << place << L" of the preview has a degenerate geometry; it is left out.");
            continue;
        }
        if (shape == Missed)
            continue;
        if (!classOpen) {
            processor->BeginObject(classID);
            classOpen = true;
        }
        processor->BeginObject(record.featureID > 0 ? record.featureID : place);
        if (!fill.indices.empty())
            processor->AddMesh(IModelProcessor::LODAny, &fill, context.materials().fill(record.style));
        if (!outline.indices.empty())
            processor->AddMesh(IModelProcessor::LODAny, &outline, context.materials().outline(record.style));
        processor->EndObject();
    }
    if (classOpen)
        processor->EndObject();
    return true;
}

MarkupGenerator::Shape MarkupGenerator::build(const MarkupStyle& style, const zyl::GeometryBuffer& geometry,
                                              double lift, zyl::TriangleMesh& fill, zyl::TriangleMesh& outline) const
{
    // A smoothed sketch is drawn as the drawing tools smooth it when they
    // measure it: corners cut at the smoothing ratio of each side.
    zyl::GeometryBuffer smoothed(16, VexaDimensionality_Z, false);
    const bool smooth = style.smoothParam > 0.0 && std::isfinite(style.smoothParam);
    if (smooth) {
        zyl::GeometryBuffer::SmoothPolygon(smoothed, geometry, std::min(style.smoothParam, MaxSmoothing),
                                           SmoothingTolerance);
        smoothed.SetGeometryType(geometry.geom_type());
    }
    const zyl::GeometryBuffer& g = smooth && smoothed.point_count() > 0 ? smoothed : geometry;
    const Box2 box = PlanBox(g);
    if (box.isEmpty())
        return Degenerate;
    const double z = lift + (std::isfinite(style.heightOffset) ? style.heightOffset : MarkupStyle().heightOffset);
    double side = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
    if (!m_region.isEmpty())
        side = std::min(side, std::max(m_region.max.x - m_region.min.x, m_region.max.y - m_region.min.y));
    const double step = std::max(FinestStep, side / StepsPerSide);
    const double width = OutlineWidth * Positive(style.scaleX, 1.0);
    // One repeat of the stroke image: as long as the outline is wide, times
    // the style's scale y; 0 without a stroke image.
    const double strokeRepeat = MarkupMaterials::StrokeImage(style).empty() ? 0.0 : width * Positive(style.scaleY, 1.0);

    bool usable = false;
    std::vector<int> rings;
    for (int c = 0; c < g.cntr_count(); ++c) {
        switch (ObjectMeshes::KindOf(g, c)) {
        case ObjectMeshes::RingContour: {
            const std::vector<Vec3> ring = ObjectMeshes::ContourPoints3(g, c, true);
            if (ring.size() < 3)
                break;
            rings.push_back(c);
            ribbon(ring, true, width, z + OutlineLift, step, strokeRepeat, outline);
            break;
        }
        case ObjectMeshes::LineContour: {
            const std::vector<Vec3> line = ObjectMeshes::ContourPoints3(g, c, false);
            if (line.size() < 2)
                break;
            usable = true;
            ribbon(line, false, width, z + OutlineLift, step, strokeRepeat, outline);
            break;
        }
        case ObjectMeshes::PointContour:
            for (const Vec3& p : ObjectMeshes::ContourPoints3(g, c, false)) {
                usable = true;
                const double h = 0.5 * MarkerSize * Positive(style.scaleX, 1.0);
                // The stroke image, if any, once over the square.
                const std::vector<ObjectMeshes::TexturedPoint> square = {{{p.x - h, p.y - h}, {0.0, 0.0}},
                                                                         {{p.x + h, p.y - h}, {1.0, 0.0}},
                                                                         {{p.x + h, p.y + h}, {1.0, 1.0}},
                                                                         {{p.x - h, p.y + h}, {0.0, 1.0}}};
                ObjectMeshBuilder builder(outline, false);
                Drape(square, m_region, m_ground, z, strokeRepeat > 0.0, builder, outline);
            }
            break;
        }
    }
    if (!rings.empty())
        drapeArea(style, g, rings, z, step, fill, usable);
    if (!usable)
        return Degenerate;
    return fill.indices.empty() && outline.indices.empty() ? Missed : Made;
}

void MarkupGenerator::drapeArea(const MarkupStyle& style, const zyl::GeometryBuffer& g, const std::vector<int>& rings,
                                double z, double step, zyl::TriangleMesh& fill, bool& usable) const
{
    std::vector<PolygonTriangulator::Ring> plan;
    Box2 box;
    for (int c : rings) {
        std::vector<Vec3> ring = ObjectMeshes::Densify(ObjectMeshes::ContourPoints3(g, c, true), step, true);
        PolygonTriangulator::Ring points;
        for (const Vec3& p : ring) {
            points.emplace_back(p.x, p.y);
            box.grow(points.back());
        }
        plan.push_back(std::move(points));
    }
    // Inner points on the step's lattice, so the fill follows the ground;
    // only where it can be seen (in the region, one step around it).
    Box2 reach = box;
    if (!m_region.isEmpty())
        reach = Intersection(box, Box2(m_region.min - Vec2(step, step), m_region.max + Vec2(step, step)));
    const std::vector<Vec2> extra = ObjectMeshes::LatticePoints(reach, step);
    std::vector<Vec2> vertices;
    std::vector<uint32_t> triangles;
    if (!PolygonTriangulator::Triangulate(plan, extra, vertices, triangles))
        return; // no area: the outlines alone remain
    usable = true;
    const std::wstring image = MarkupMaterials::FillImage(style);
    const double repeat = Positive(style.fillScale, 1.0);
    ObjectMeshBuilder builder(fill, false);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::vector<Vec3> polygon;
        for (int k = 0; k < 3; ++k)
            polygon.emplace_back(vertices[triangles[t + k]].x, vertices[triangles[t + k]].y, 0.0);
        polygon = ObjectMeshes::ClipConvex(polygon, m_region);
        if (polygon.size() < 3)
            continue;
        std::vector<unsigned int> ids;
        for (const Vec3& p : polygon) {
            const size_t before = size_t(fill.positions.size());
            ids.push_back(builder.vertex(Vec3(p.x, p.y, m_ground.heightAt(p.x, p.y) + z)));
            if (!image.empty() && size_t(fill.positions.size()) > before)
                fill.texCoords[0].push_back(Vec2(p.x / repeat, -p.y / repeat));
        }
        builder.fan(ids);
    }
}

void MarkupGenerator::ribbon(const std::vector<Vec3>& input, bool ring, double width, double z, double step,
                             double repeat, zyl::TriangleMesh& outline) const
{
    std::vector<Vec3> points = ObjectMeshes::Densify(input, step, ring);
    if (ring)
        points.push_back(points.front());
    const size_t n = points.size();
    if (n < 2)
        return;
    std::vector<Vec2> plan;
    plan.reserve(n);
    for (const Vec3& p : points)
        plan.emplace_back(p.x, p.y);
    const std::vector<Vec2> offsets = ObjectMeshes::MitreOffsets(plan, 0.5 * width, ring);
    // Each point's corners on the left and right, and its distance along
    // the line (the stroke image's u, one repeat per `repeat` metres; v runs
    // from 0 on the right to 1 on the left).
    std::vector<ObjectMeshes::TexturedPoint> left, right;
    double along = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            along += std::hypot(plan[i].x - plan[i - 1].x, plan[i].y - plan[i - 1].y);
        const double u = repeat > 0.0 ? along / repeat : 0.0;
        left.push_back({plan[i] + offsets[i], Vec2(u, 1.0)});
        right.push_back({plan[i] - offsets[i], Vec2(u, 0.0)});
    }
    ObjectMeshBuilder builder(outline, false);
    for (size_t i = 0; i + 1 < n; ++i) {
        Drape({right[i], right[i + 1], left[i + 1]}, m_region, m_ground, z, repeat > 0.0, builder, outline);
        Drape({right[i], left[i + 1], left[i]}, m_region, m_ground, z, repeat > 0.0, builder, outline);
    }
}

} // namespace SmartCity
