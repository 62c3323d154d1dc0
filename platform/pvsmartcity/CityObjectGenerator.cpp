/*
 * Turns the vegetation, furniture, barrier, pipe, connector and markup records of one region into
 * meshes or model placements and reports them to a model processor. emit() decides whether there
 * is anything to draw, prepares the ground heights that the builders share, and then walks the
 * records class by class. For each record, build() fills a Content, and the processor sees the
 * feature only when the result is Made. Missed passes silently and Degenerate gives a warning.
 * Materials and the verdicts on asset names are cached in the generator, so features with the same
 * key share one entry.
 */
#include "CityObjectGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "APIStyles.h"
#include "AssetName.h"
#include "BuiltInStyles.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityGroundGenerator.h"
#include "EffectDefinition.h"
#include "FeatureStyles.h"
#include "FeatureWalk.h"
#include "GeometryBuffer.h"
#include "GroundProbe.h"
#include "IModelProcessor.h"
#include "LeftOutFeatures.h"
#include "Log.h"
#include "Mat.h"
#include "MarkupColumns.h"
#include "MarkupGenerator.h"
#include "MarkupMaterials.h"
#include "MarkupStyle.h"
#include "ModelPlacement.h"
#include "ObjectMeshes.h"
#include "PipeConnector.h"
#include "Pipeline.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "TriangleMesh.h"
#include "WordColor.h"

namespace SmartCity {

namespace {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Vec3f = zyl::Vec<3, float>;
using Box2 = zyl::BBox<2, double>;

// Columns a record may carry; the model's schema may lack them.
const wchar_t* const HeightColumn = L"Height";
const wchar_t* const ThicknessColumn = L"Thickness";
const wchar_t* const OrientationColumn = L"Orientation";

constexpr double Pi = 3.14159265358979323846;

// A style's size when it is a number above zero, else the fallback.
double PositiveOr(double value, double fallback)
{
    // The finite test is there for infinity, which would pass the comparison alone; NaN fails
    // both.
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

// A size column's value when it is set and positive.
double SizeOr(const zyl::DatabaseObject& record, const wchar_t* column, double fallback)
{
    // Zero and negative values in the record count as not given. A height of 0 yields the fallback
    // instead of a flat object, and callers may halve or divide by the result as long as their
    // fallback is positive.
    const double value = ModelPlacement::ValueOr(record, column, fallback);
    return value > 0.0 ? value : fallback;
}

// Right-handed, so x cross y gives z. The triangle windings and the pipe's side and upward
// directions depend on this order of the operands.
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Norm(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The fallback covers zero-length input, such as the difference of two coincident points, and NaN
// or infinite input. Callers pass a direction that makes sense in their place, so that no NaN
// reaches a normal or a frame.
Vec3 Unit(const Vec3& v, const Vec3& fallback)
{
    const double n = Norm(v);
    return n > 1e-12 && std::isfinite(n) ? v * (1.0 / n) : fallback;
}

// Used for normals only. Positions stay in double up to the mesh builder, because absolute map
// coordinates are too large for float to keep small details.
Vec3f ToFloat(const Vec3& v)
{
    return Vec3f(float(v.x), float(v.y), float(v.z));
}

// v turned by the least rotation that takes the unit direction from to the
// unit direction to (Rodrigues' formula); a reversal turns about the
// vertical (or, for vertical directions, about x).
Vec3 Rotated(const Vec3& v, const Vec3& from, const Vec3& to)
{
    // For unit vectors the length of the cross product is the sine of the angle between them and
    // the dot product is its cosine, so no angle has to be computed. Both directions must have
    // unit length.
    Vec3 axis = Cross(from, to);
    const double sine = Norm(axis);
    const double cosine = from.x * to.x + from.y * to.y + from.z * to.z;
    // Parallel directions leave no usable axis, and the division by the sine below would fail. The
    // same direction returns v unchanged; the opposite one needs an axis chosen by hand.
    if (sine < 1e-12) {
        if (cosine > 0.0)
            return v;
        // The double cross product is the part of the vertical that is perpendicular to from. For
        // from along x it is z itself. For a vertical from it is zero, and Unit falls back to x.
        axis = Unit(Cross(from, Cross(Vec3(0.0, 0.0, 1.0), from)), Vec3(1.0, 0.0, 0.0));
        // A half turn about a unit axis a is 2(a.v)a - v. With the axis z, v = (0, 1, 0) becomes
        // (0, -1, 0), while a vertical v stays as it is.
        return axis * (2.0 * (axis.x * v.x + axis.y * v.y + axis.z * v.z)) - v;
    }
    axis = axis * (1.0 / sine);
    const double along = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    return v * cosine + Cross(axis, v) * sine + axis * (along * (1.0 - cosine));
}

// The points a point object stands at: each point of a point geometry, the
// box centre of anything else.
std::vector<Vec3> StandPoints(const zyl::GeometryBuffer& g)
{
    // Empty when the geometry has no finite point, which the callers report as Degenerate. A line
    // or polygon gives exactly one point, so a footprint with the corners (0, 0), (10, 0) and (10,
    // 4) stands at (5, 2), even though that may lie on or outside its outline.
    std::vector<Vec3> points;
    const bool pointType =
        g.geom_type() == tezora::GeometryType_Point || g.geom_type() == tezora::GeometryType_MultiPoint;
    Box2 box;
    double zSum = 0.0;
    int count = 0;
    for (int i = 0; i < g.point_count(); ++i) {
        const Vec3 p(g.x_coord(i), g.y_coord(i), g.hasZ() ? g.z_coord(i) : 0.0);
        // A single NaN or infinite coordinate would spoil the box and the mean height, so such a
        // point is dropped and the rest of the geometry still counts.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        if (pointType)
            points.push_back(p);
        box.grow(Vec2(p.x, p.y));
        zSum += p.z;
        ++count;
    }
    // The height is the mean over the finite points, not the middle of the lowest and the highest.
    if (!pointType && count > 0)
        points.emplace_back(0.5 * (box.min.x + box.max.x), 0.5 * (box.min.y + box.max.y), zSum / count);
    return points;
}

// The lines of a geometry: its line contours, and its rings closed.
std::vector<std::vector<Vec3>> Lines(const zyl::GeometryBuffer& g)
{
    // An empty result means that no contour had enough points, and the callers turn it into
    // Degenerate.
    std::vector<std::vector<Vec3>> lines;
    for (int c = 0; c < g.cntr_count(); ++c) {
        const ObjectMeshes::ContourKind kind = ObjectMeshes::KindOf(g, c);
        if (kind == ObjectMeshes::PointContour)
            continue;
        std::vector<Vec3> points = ObjectMeshes::ContourPoints3(g, c, kind == ObjectMeshes::RingContour);
        if (kind == ObjectMeshes::RingContour) {
            if (points.size() < 3)
                continue;
            // Repeats the first point exactly. The barrier and pipe code recognise a ring by
            // comparing the first and last x and y for equality, so the copy must stay bit for bit
            // the same.
            points.push_back(points.front());
        }
        if (points.size() >= 2)
            lines.push_back(std::move(points));
    }
    return lines;
}

// A piece densified, with the distance along the whole line of each point.
// clearance (one value per point of the piece, or none): how near to each
// point no points are added, so that a tube's turn there has room for its
// mitre.
void DensifyPiece(ObjectMeshes::Piece& piece, double step, const std::vector<double>& clearance = {})
{
    // Segment lengths are measured in plan, while the added points also interpolate z. Original
    // points are all kept, so the turns of the line stay where they were. The piece must hold at
    // least one point.
    const std::vector<Vec3>& p = piece.points;
    std::vector<Vec3> points{p.front()};
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const Vec3& a = p[i];
        const Vec3& b = p[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double from = clearance.empty() ? 0.0 : clearance[i];
        const double to = length - (clearance.empty() ? 0.0 : clearance[i + 1]);
        // When the clearances of both ends use up the segment, nothing is added and it stays one
        // straight stretch. A step that is not positive also adds nothing.
        if (step > 0.0 && to > from) {
            // The cap is applied before the cast, so a huge ratio cannot overflow the int. With
            // length 10, step 4 and clearances 1 and 0, the span of 9 is cut into 3 parts, with
            // points at 1, 4 and 7.
            const int pieces = int(std::min(10000.0, std::ceil((to - from) / step)));
            for (int k = 0; k <= pieces; ++k) {
                const double d = from + (to - from) * k / pieces;
                // The segment's own ends are left out here, since they are added separately;
                // otherwise a segment without clearance would get duplicate points.
                if (d > 0.0 && d < length)
                    points.push_back(a + (b - a) * (d / length));
            }
        }
        points.push_back(b);
    }
    piece.points.swap(points);
    // The distances are rebuilt because there are now more points than entries. The start value is
    // kept: it is where the clipped piece begins on the whole line, and pipe() needs it to
    // interpolate its end offsets.
    std::vector<double> along{piece.along.front()};
    for (size_t i = 1; i < piece.points.size(); ++i)
        along.push_back(along.back() + std::hypot(piece.points[i].x - piece.points[i - 1].x,
                                                  piece.points[i].y - piece.points[i - 1].y));
    piece.along.swap(along);
}

// The room a tube of that radius needs on either side of each turn of a
// piece for its mitre (twice how far the mitre reaches along the segments),
// at most half of each segment; 0 at the piece's ends, unless it is a whole
// closed ring.
std::vector<double> MitreClearance(const std::vector<Vec3>& p, double radius, bool closed)
{
    // One entry per original point, so this must be computed before the piece is densified;
    // DensifyPiece indexes it by the original points.
    std::vector<double> clearance(p.size(), 0.0);
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const bool end = i == 0 || i + 1 == n;
        if (end && !closed)
            continue;
        // On a closed ring the last point repeats the first, so the neighbour before the start is
        // n - 2 and the neighbour after the end is 1. Using n - 1 or 0 would give a segment of
        // length zero.
        const Vec3& a = p[end ? n - 2 : i - 1];
        const Vec3& c = p[end ? 1 : i + 1];
        const Vec3 u = Unit(p[i] - a, Vec3(1.0, 0.0, 0.0));
        const Vec3 v = Unit(c - p[i], u);
        const double cosine = std::clamp(u.x * v.x + u.y * v.y + u.z * v.z, -1.0, 1.0);
        // tan of half the turn.
        const double reach = radius * std::sqrt((1.0 - cosine) / (1.0 + cosine + 1e-12));
        // pipe() accepts a mitre only if its reach is at most half of each adjoining segment,
        // hence the factor 2, with 1.1 as slack. For a radius of 0.5 and a right-angled turn the
        // reach is 0.5 and the clearance 1.1. Limiting it to half a segment keeps the clearances
        // of two neighbouring turns from overlapping.
        clearance[i] = std::min(2.0 * reach * 1.1, 0.5 * std::min(Norm(p[i] - a), Norm(c - p[i])));
    }
    return clearance;
}

} // namespace

// A null date becomes an empty string. The step is taken from the same function as the terrain
// mesh's lattice, so walls and pipes get extra points at about the spacing at which the drawn
// ground can bend.
CityObjectGenerator::CityObjectGenerator(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                                         const zyl::BBox<2, double>& region, const wchar_t* dateText,
                                         const std::vector<short>& classIDs)
    : m_processor(processor)
    , m_settings(settings)
    , m_region(region)
    , m_date(dateText ? dateText : L"")
    , m_classes(FeatureWalk::Classes(settings, classIDs, IsObjectType))
    , m_step(CityGroundGenerator::LatticeStep(region, settings.lod))
    , m_markupMaterials(std::make_unique<MarkupMaterials>())
    , m_styles(std::make_unique<FeatureStyles>(settings))
{
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
CityObjectGenerator::~CityObjectGenerator() = default;

bool CityObjectGenerator::IsObjectType(int type)
{
    return zyl::IsObjectClassType(type);
}

// An empty type gets a plain grey before the word table is consulted. Some words share a colour on
// purpose of the table: sewer with waste, and electric with power.
zyl::Color4B CityObjectGenerator::PipeColor(const std::wstring& pipeType)
{
    static const WordColor::Word known[] = {
        {L"water", zyl::Color4B(40, 110, 200, 255)}, {L"sewer", zyl::Color4B(120, 84, 50, 255)},
        {L"waste", zyl::Color4B(120, 84, 50, 255)},  {L"gas", zyl::Color4B(230, 200, 40, 255)},
        {L"heat", zyl::Color4B(210, 70, 50, 255)},   {L"electric", zyl::Color4B(200, 40, 40, 255)},
        {L"power", zyl::Color4B(200, 40, 40, 255)},  {L"tele", zyl::Color4B(60, 160, 80, 255)},
        {L"storm", zyl::Color4B(90, 150, 170, 255)},
    };
    if (pipeType.empty())
        return zyl::Color4B(140, 140, 150, 255);
    return WordColor::Of(pipeType, known, 80);
}

// The key alone identifies a material: on a repeated key the colour and effect passed in are
// ignored. Callers therefore put everything that decides the look into the key, with a prefix for
// each kind. The returned pointer stays valid while the generator lives, since the map holds the
// definition through a unique_ptr.
const zyl::EffectDefinition* CityObjectGenerator::material(const std::wstring& key, const zyl::Color4B& diffuse,
                                                           const std::wstring& effect)
{
    std::unique_ptr<zyl::EffectDefinition>& slot = m_materials[key];
    if (!slot) {
        slot = std::make_unique<zyl::EffectDefinition>();
        slot->effectName = effect;
        slot->diffuseColor = diffuse;
        // Half the diffuse colour by integer division and fully opaque, so (200, 100, 50) gives
        // (100, 50, 25) whatever the diffuse alpha is.
        slot->ambientColor = zyl::Color4B(diffuse.r / 2, diffuse.g / 2, diffuse.b / 2, 255);
    }
    return slot.get();
}

void CityObjectGenerator::emit()
{
    const std::shared_ptr<zyl::Database>& db = m_settings.featureDb;
    if (!db) {
        if (!m_classes.empty())
            ZYL_LOG_WARN(L"City object generation without a model database: the region stays empty.");
        return;
    }
    // Composed tiles stand for many leaves seen from afar: trees, furniture,
    // barriers and pipes are too small to show there. Sketches are drawn to
    // be seen, from wherever the view shows them.
    const bool composed = m_settings.lod >= 3;
    const auto drawn = [composed](const ClassRef& cls) { return !composed || cls.type == zyl::ClassTypeMarkups; };
    // Also returns for an empty class list, since none_of is true for an empty range. This comes
    // before the walk and the ground probe are made, so a region with nothing to draw does not pay
    // for them.
    if (std::none_of(m_classes.begin(), m_classes.end(), drawn))
        return;
    const FeatureWalk walk(m_settings, m_region, m_date.c_str());
    walk.dbRegion(); // throws when the region cannot be moved into the model's system
    // Must exist before the first emitClass, which dereferences it for the markups, and before the
    // builders ask it for heights. One probe serves all classes of the run.
    m_ground = std::make_unique<GroundProbe>(m_settings, m_region, m_date.c_str());
    for (const ClassRef& cls : m_classes) {
        // Checked between classes, where no object is open, so an early return leaves BeginObject
        // and EndObject balanced.
        if (m_settings.cancelled())
            return;
        if (drawn(cls))
            emitClass(cls, walk);
    }
}

void CityObjectGenerator::emitClass(const ClassRef& cls, const FeatureWalk& walk)
{
    // Objects are nested as class, then feature, then its meshes or instances. A feature is built
    // completely before anything about it is reported, so one that is missed or degenerate leaves
    // no trace in the model.
    zyl::CityFeature records(m_settings.featureDb, cls.name);
    walk.start(records);
    const MarkupGenerator markups(m_region, *m_ground);
    bool classOpen = false;
    while (walk.next(records)) {
        const int64_t id = records.getID();
        zyl::GeometryBuffer geometry;
        if (!walk.readGeometry(records, geometry))
            continue;
        Content content;
        const Shape shape = build(cls, records, geometry, markups, content);
        if (shape == Degenerate)
            LeftOutFeatures::Warn(cls.name, id, L"has a degenerate geometry; it is left out.");
        if (shape != Made)
            continue;
        // The class object is opened by the first feature that has content. A class with nothing
        // in the region therefore produces no empty object, and the flag tells the end of the loop
        // whether there is one to close.
        if (!classOpen) {
            m_processor.BeginObject(cls.id);
            classOpen = true;
        }
        m_processor.BeginObject(id);
        // The meshes belong to content, which ends with this pass of the loop, whereas barrier,
        // pipe and connector materials stay in the generator's cache.
        for (const auto& mesh : content.meshes)
            m_processor.AddMesh(IModelProcessor::LODAny, mesh.first.get(), mesh.second);
        for (const zyl::Mat<4, double>& placement : content.placements)
            m_processor.AddInstanceMesh(IModelProcessor::LODAny, placement, content.model.c_str());
        m_processor.EndObject();
    }
    if (classOpen)
        m_processor.EndObject();
}

CityObjectGenerator::Shape CityObjectGenerator::build(const ClassRef& cls, const zyl::CityFeature& record,
                                                      const zyl::GeometryBuffer& geometry,
                                                      const MarkupGenerator& markups, Content& content)
{
    // These two classes become placements of a model and need no mesh of their own, so they leave
    // before one is allocated.
    if (cls.type == zyl::ClassTypeVegetation || cls.type == zyl::ClassTypeCityFurniture)
        return placeModel(cls, record, geometry, content.placements, content.model);
    // Barriers, pipes and connectors fill this one mesh and set the effect. It is handed to
    // content only when the shape is Made; otherwise it is dropped here.
    auto mesh = std::make_unique<zyl::TriangleMesh>();
    Shape shape = Degenerate;
    const zyl::EffectDefinition* effect = nullptr;
    switch (cls.type) {
    case zyl::ClassTypeMarkups: {
        const MarkupStyle style = MarkupStyleOf(record);
        // Markups can give two meshes with different materials, a fill and an outline, so they add
        // them to content themselves and skip the common ending below.
        auto outline = std::make_unique<zyl::TriangleMesh>();
        const double lift = ModelPlacement::ValueOr(record, zyl::CityObject::_ElevationOffset(), 0.0);
        const MarkupGenerator::Shape made = markups.build(style, geometry, lift, *mesh, *outline);
        if (made != MarkupGenerator::Made)
            return made == MarkupGenerator::Missed ? Missed : Degenerate;
        if (!mesh->indices.empty())
            content.meshes.emplace_back(std::move(mesh), m_markupMaterials->fill(style));
        if (!outline->indices.empty())
            content.meshes.emplace_back(std::move(outline), m_markupMaterials->outline(style));
        return Made;
    }
    case zyl::ClassTypeBarriers: shape = barrier(record, geometry, *mesh, effect); break;
    case zyl::ClassTypePipelines: shape = pipe(record, geometry, *mesh, effect); break;
    case zyl::ClassTypePipeConnectors: shape = connector(record, geometry, *mesh, effect); break;
    default: return Missed;
    }
    if (shape == Made)
        content.meshes.emplace_back(std::move(mesh), effect);
    return shape;
}

MarkupStyle CityObjectGenerator::MarkupStyleOf(const zyl::CityFeature& record)
{
    // Starts from the defaults of MarkupStyle and passes each of them as the fallback, so a record
    // that sets a few columns changes only those.
    MarkupStyle style;
    auto text = [&](const wchar_t* column) {
        return record.hasColumn(column) && !record.isNull(column) ? record.getStringValue(column) : std::wstring();
    };
    style.strokeFile = text(StrokeFileColumn);
    style.fillFile = text(FillFileColumn);
    style.scaleX = ModelPlacement::ValueOr(record, ScaleXColumn, style.scaleX);
    style.scaleY = ModelPlacement::ValueOr(record, ScaleYColumn, style.scaleY);
    style.fillScale = ModelPlacement::ValueOr(record, FillScaleColumn, style.fillScale);
    style.smoothParam = ModelPlacement::ValueOr(record, SmoothParamColumn, style.smoothParam);
    style.heightOffset = ModelPlacement::ValueOr(record, HeightOffsetColumn, style.heightOffset);
    zyl::Color4B color;
    // The default colour stays unless the text parses. The channels are widened to 32 bits before
    // the shift, as an alpha of 255 shifted by 24 would not fit a signed int. Alpha 255 with (16,
    // 32, 48) packs to 0xFF102030.
    if (zyl::StringUtils::String2Color(color, text(ColorColumn)))
        style.argb = uint32_t(color.a) << 24 | uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b;
    return style;
}

// Returns the record's model name if it can be used, and an empty string if it is not set,
// switched off by the visible column or rejected. placeModel answers an empty string with the
// built-in model.
std::wstring CityObjectGenerator::assetOf(const zyl::CityFeature& record)
{
    if (!record.hasColumn(zyl::CityFeature::_ModelUri()) || record.isModelUriNull())
        return std::wstring();
    if (record.hasColumn(zyl::CityFeature::_ModelVisible()) && !record.isModelVisibleNull() &&
        !record.getModelVisible())
        return std::wstring();
    const std::wstring name = record.getModelUri();
    if (name.empty())
        return name;
    // The verdict is remembered by name, good or bad, so the disk is asked once per name and a bad
    // name is logged for its first feature only. A file added during the run is not noticed.
    const auto known = m_assets.find(name);
    if (known != m_assets.end())
        return known->second ? name : std::wstring();
    // The name is tested before it is joined to a path, because an absolute name would replace the
    // folder in front of it. Without a resource path the name test alone decides.
    bool usable = AssetName::IsSafe(name) && AssetName::IsModelFile(name);
    if (!usable) {
        ZYL_LOG_WARN(L"Feature " << record.getID() << L" of " << record.className() << L" names the model \"" << name
                                 << L"\", which is no plain .sff file name of the assets folder; the built-in model "
                                    L"stands in for it.");
    } else if (!m_settings.resourcePath().empty()) {
        std::filesystem::path file(zyl::W2A_SLOW(m_settings.resourcePath()));
        file /= "assets";
        file /= zyl::W2A_SLOW(name);
        // With an error code the query does not throw: a file that cannot be examined counts as
        // absent.
        std::error_code error;
        usable = std::filesystem::is_regular_file(file, error);
        if (!usable)
            ZYL_LOG_WARN(L"The model \"" << name << L"\" of feature " << record.getID() << L" of " << record.className()
                                         << L" is not in the assets folder; the built-in model stands in for it.");
    }
    m_assets.emplace(name, usable);
    return usable ? name : std::wstring();
}

CityObjectGenerator::Shape CityObjectGenerator::placeModel(const ClassRef& cls, const zyl::CityFeature& record,
                                                           const zyl::GeometryBuffer& geometry,
                                                           std::vector<zyl::Mat<4, double>>& placements,
                                                           std::wstring& model)
{
    const std::vector<Vec3> points = StandPoints(geometry);
    if (points.empty())
        return Degenerate;
    std::vector<Vec3> owned;
    // Each point is tested on its own, so a multipoint feature can have some of its points in this
    // region and others elsewhere. Points that exist but are not owned give Missed, not
    // Degenerate, and cause no warning.
    for (const Vec3& p : points) {
        if (ObjectMeshes::Owns(m_region, Vec2(p.x, p.y)))
            owned.push_back(p);
    }
    if (owned.empty())
        return Missed;
    double lift = ModelPlacement::ValueOr(record, zyl::CityObject::_ElevationOffset(), 0.0);
    // The style's model, else the record's own, else the built-in model
    // (one unit tall) at the class's size; files come in their own size.
    double scale = cls.type == zyl::ClassTypeVegetation ? TreeHeight : FurnitureHeight;
    const auto style = m_styles->as<APIStyles::InstancedModelStyle>(record, cls.type);
    if (!style || !ModelPlacement::FromStyle(*style, *m_styles, model, scale)) {
        const std::wstring asset = assetOf(record);
        if (!asset.empty()) {
            // The built-in model is one unit tall and is scaled to the class's height, but a file
            // already has its real size. The record's vertical shift is added only here, as it
            // belongs to that file and not to a style's model or the built-in one.
            scale = 1.0;
            lift += ModelPlacement::ValueOr(record, zyl::CityFeature::_ModelTranslateZ(), 0.0);
        }
        model = asset.empty() ? zyl::BuiltInStyles::InstanceModelID() : asset;
    }
    // The stand point's own z is not used: the model stands on the sampled ground plus the lift.
    // With ground at 12 and a lift of 0.5 its origin is at 12.5.
    for (const Vec3& p : owned)
        placements.push_back(
            ModelPlacement::Matrix(record, scale, 0.0, Vec3(p.x, p.y, m_ground->heightAt(p.x, p.y) + lift)));
    return Made;
}

CityObjectGenerator::Shape CityObjectGenerator::barrier(const zyl::CityFeature& record,
                                                        const zyl::GeometryBuffer& geometry, zyl::TriangleMesh& mesh,
                                                        const zyl::EffectDefinition*& effect)
{
    const std::vector<std::vector<Vec3>> lines = Lines(geometry);
    if (lines.empty())
        return Degenerate;
    const auto style = m_styles->as<APIStyles::BarrierStyle>(record, zyl::ClassTypeBarriers);
    const APIStyles::BarrierStyle look = style ? *style : APIStyles::BarrierStyle();
    // A size is looked up in the record first, then in the style, then in the class's constant.
    // Values that are not positive are passed over at each stage, so a style with height 0 still
    // gives a wall of the default height.
    const double height = SizeOr(record, HeightColumn, PositiveOr(look.height, BarrierHeight));
    const double half = 0.5 * SizeOr(record, ThicknessColumn, PositiveOr(look.thickness, BarrierThickness));
    // The three kinds of key keep unstyled walls, walls with a named material and walls with only
    // a style colour apart in the cache. A style whose material cannot be found falls through to
    // its own colour.
    if (!style) {
        effect = material(L"barrier", look.color);
    } else if (const auto named = m_styles->find<APIStyles::Material>(look.material)) {
        effect = material(L"barrier-material:" + named->getRefID(), named->color, named->effect);
    } else {
        effect = material(L"barrier:" + style->getRefID(), look.color);
    }
    const double lift = ModelPlacement::ValueOr(record, zyl::CityObject::_ElevationOffset(), 0.0);
    ObjectMeshBuilder builder(mesh, true);
    for (const std::vector<Vec3>& line : lines) {
        for (ObjectMeshes::Piece& piece : ObjectMeshes::ClipLine(line, m_region)) {
            // Without the added points a long straight wall would span hills and hollows in one
            // stretch. No clearance is passed, since the wall's turns are mitred in plan by
            // MitreOffsets.
            DensifyPiece(piece, m_step);
            const std::vector<Vec3>& p = piece.points;
            const size_t n = p.size();
            // Horizontal on purpose: the side faces stay vertical even where the line has heights.
            // Coincident points fall back to the x direction.
            auto direction = [&](size_t a, size_t b) {
                return Unit(Vec3(p[b].x - p[a].x, p[b].y - p[a].y, 0.0), Vec3(1.0, 0.0, 0.0));
            };
            // Both faces half the thickness away from the line, mitred at
            // the turns (limited at sharp ones), also where a ring closes;
            // the wall stands on the ground under the line.
            // A ring's closing point is no end: no cap there, and when the
            // whole ring is in the region, a mitre.
            const bool ring = line.front().x == line.back().x && line.front().y == line.back().y;
            const bool closed = ring && piece.startsLine && piece.endsLine && n > 2;
            std::vector<Vec2> plan;
            for (const Vec3& q : p)
                plan.emplace_back(q.x, q.y);
            // One offset per point serves both faces, added on the left and subtracted on the
            // right, so the line stays in the middle of the wall.
            const std::vector<Vec2> offsets = ObjectMeshes::MitreOffsets(plan, half, closed);
            std::vector<Vec3> left, right;
            std::vector<double> base;
            for (size_t i = 0; i < n; ++i) {
                const Vec3 offset(offsets[i].x, offsets[i].y, 0.0);
                left.push_back(p[i] + offset);
                right.push_back(p[i] - offset);
                // The ground is sampled under the line, not under each face, so the top is level
                // across the wall. With ground at 5, a lift of 0.5 and a height of 2, the wall
                // runs from 5.5 to 7.5 at this point.
                base.push_back(m_ground->heightAt(p[i].x, p[i].y) + lift);
            }
            auto at = [](const Vec3& q, double z) { return Vec3(q.x, q.y, z); };
            for (size_t i = 0; i + 1 < n; ++i) {
                const Vec3 d = direction(i, i + 1);
                // The left of a direction (x, y) is (-y, x): for a wall running along x it is +y.
                // The corners are requested again for every face with that face's normal, which
                // keeps the edges of the wall sharp.
                const Vec3f outLeft = ToFloat(Vec3(-d.y, d.x, 0.0));
                const Vec3f outRight = ToFloat(Vec3(d.y, -d.x, 0.0));
                const double b0 = base[i], b1 = base[i + 1], t0 = b0 + height, t1 = b1 + height;
                // The top follows the ground's slope along the wall.
                const Vec3 run(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y, t1 - t0);
                const Vec3f up = ToFloat(Unit(Cross(run, Vec3(-d.y, d.x, 0.0)), Vec3(0.0, 0.0, 1.0)));
                // Left face, seen from the left.
                unsigned a = builder.vertex(at(left[i], b0), outLeft), b = builder.vertex(at(left[i + 1], b1), outLeft);
                unsigned c = builder.vertex(at(left[i + 1], t1), outLeft), e = builder.vertex(at(left[i], t0), outLeft);
                // The order is counter-clockwise as seen from outside. For a wall along x, a (0,
                // 0), c (1, 1) and b (1, 0) in x and z give a normal of +y, the left. The right
                // face is seen from the other side, so it takes its corners in the opposite order.
                builder.triangle(a, c, b);
                builder.triangle(a, e, c);
                // Right face, seen from the right.
                a = builder.vertex(at(right[i], b0), outRight);
                b = builder.vertex(at(right[i + 1], b1), outRight);
                c = builder.vertex(at(right[i + 1], t1), outRight);
                e = builder.vertex(at(right[i], t0), outRight);
                builder.triangle(a, b, c);
                builder.triangle(a, c, e);
                // The top, seen from above.
                a = builder.vertex(at(right[i], t0), up);
                b = builder.vertex(at(right[i + 1], t1), up);
                c = builder.vertex(at(left[i + 1], t1), up);
                e = builder.vertex(at(left[i], t0), up);
                builder.triangle(a, b, c);
                builder.triangle(a, c, e);
            }
            // Ends of the line (not cuts at the region's border) are closed.
            auto cap = [&](size_t i, const Vec3& outward, bool start) {
                const Vec3f nrm = ToFloat(outward);
                const unsigned rb = builder.vertex(at(right[i], base[i]), nrm);
                const unsigned lb = builder.vertex(at(left[i], base[i]), nrm);
                const unsigned lt = builder.vertex(at(left[i], base[i] + height), nrm);
                const unsigned rt = builder.vertex(at(right[i], base[i] + height), nrm);
                // Both ends use the same four corners, but they face opposite ways, so the winding
                // has to be reversed for the start.
                if (start) {
                    builder.triangle(rb, lt, lb);
                    builder.triangle(rb, rt, lt);
                } else {
                    builder.triangle(rb, lb, lt);
                    builder.triangle(rb, lt, rt);
                }
            };
            if (piece.startsLine && !ring)
                cap(0, direction(0, 1) * -1.0, true);
            if (piece.endsLine && !ring)
                cap(n - 1, direction(n - 2, n - 1), false);
        }
    }
    // The line itself was usable at this point, so an empty mesh means that nothing of it lies in
    // the region, and no warning is due.
    return mesh.indices.empty() ? Missed : Made;
}

CityObjectGenerator::Shape CityObjectGenerator::pipe(const zyl::CityFeature& record,
                                                     const zyl::GeometryBuffer& geometry, zyl::TriangleMesh& mesh,
                                                     const zyl::EffectDefinition*& effect)
{
    const std::vector<std::vector<Vec3>> lines = Lines(geometry);
    if (lines.empty())
        return Degenerate;
    const auto style = m_styles->as<APIStyles::PipelineStyle>(record, zyl::ClassTypePipelines);
    // Unstyled pipes are cached by type and styled ones by the style's identifier. The two
    // prefixes keep a type and a style of the same name from sharing a material.
    if (style) {
        effect = material(L"pipe-style:" + style->getRefID(), style->color);
    } else {
        const std::wstring type =
            record.hasColumn(zyl::Pipeline::_PipeType()) && !record.isNull(zyl::Pipeline::_PipeType())
                ? record.getStringValue(zyl::Pipeline::_PipeType())
                : std::wstring();
        effect = material(L"pipe:" + type, PipeColor(type));
    }
    // The number divides the full circle and wraps the corner index below, so the lower limit must
    // stay above zero; a closed tube needs at least three.
    const int sideCount = style ? std::clamp(style->sides, MinimumSides, MaximumSides) : TubeSides;
    // Width and height of the cross section: an ellipse (a circle when
    // they agree).
    const double rx =
        0.5 * SizeOr(record, zyl::Pipeline::_SizeX(), style ? PositiveOr(style->sizeX, PipeSize) : PipeSize);
    const double ry =
        0.5 * SizeOr(record, zyl::Pipeline::_SizeY(), style ? PositiveOr(style->sizeY, PipeSize) : PipeSize);
    const double lift = ModelPlacement::ValueOr(record, zyl::CityObject::_ElevationOffset(), 0.0);
    const double from = ModelPlacement::ValueOr(record, zyl::Pipeline::_ElevationOffsetFrom(), 0.0);
    const double to = ModelPlacement::ValueOr(record, zyl::Pipeline::_ElevationOffsetTo(), 0.0);
    // A 3D line gives the pipe's heights itself; a 2D one runs on the ground.
    const bool absolute = geometry.Is3D();
    ObjectMeshBuilder builder(mesh, true);
    for (const std::vector<Vec3>& line : lines) {
        const double total = ObjectMeshes::Length(line);
        // Written as a negation so that NaN is skipped too. The length is the divisor for the
        // position along the line further down.
        if (!(total > 0.0))
            continue;
        const bool ring = line.front().x == line.back().x && line.front().y == line.back().y;
        for (ObjectMeshes::Piece& piece : ObjectMeshes::ClipLine(line, m_region)) {
            // The clearance is taken from the original turns with the larger radius, the worst
            // case for an ellipse. Without it, a point added close to a turn would leave too short
            // a segment, and the mitre test below would fail.
            DensifyPiece(piece, m_step,
                         MitreClearance(piece.points, std::max(rx, ry), ring && piece.startsLine && piece.endsLine));
            std::vector<Vec3> centre;
            for (size_t i = 0; i < piece.points.size(); ++i) {
                const Vec3& q = piece.points[i];
                // The position is a share of the whole line and not of the clipped piece, so the
                // offsets run on evenly across a region border. With offsets 1 and 3, a point at
                // 25 of 100 gets 1 + 2 * 0.25 = 1.5. The clamp absorbs small differences between
                // the two lengths.
                const double t = std::clamp(piece.along[i] / total, 0.0, 1.0);
                const double z = (absolute ? q.z : m_ground->heightAt(q.x, q.y)) + lift + from + (to - from) * t;
                centre.emplace_back(q.x, q.y, z);
            }
            const size_t n = centre.size();
            if (n < 2)
                continue;
            // The frame of each segment's cross section (its side; up is
            // side x direction), carried from segment to segment by the
            // least rotation between their directions, so the tube does not
            // twist and the k-th corner of every ring lies on one line along
            // each segment.
            std::vector<Vec3> directions, sides;
            for (size_t i = 0; i + 1 < n; ++i) {
                // A segment of length zero repeats the direction before it, so the carried frame
                // does not jump.
                directions.push_back(Unit(centre[i + 1] - centre[i], i ? directions.back() : Vec3(1.0, 0.0, 0.0)));
                // The first side is horizontal and to the right: a pipe along x starts with (0,
                // -1, 0). A vertical pipe has no such side and takes the fallback. Later sides
                // depend on the one before, so the segments must be handled in order.
                sides.push_back(i ? Rotated(sides.back(), directions[i - 1], directions[i])
                                  : Unit(Cross(directions[0], Vec3(0.0, 0.0, 1.0)), Vec3(0.0, -1.0, 0.0)));
            }
            auto section = [&](const Vec3& direction, const Vec3& side, int k, Vec3& offset, Vec3& normal) {
                const Vec3 upward = Cross(side, direction);
                const double a = 2.0 * Pi * k / sideCount;
                offset = side * (std::cos(a) * rx) + upward * (std::sin(a) * ry);
                // The normal of an ellipse is not the direction of the offset: its parts are
                // divided by the radii instead of multiplied. For rx = 2 and ry = 1 at 45 degrees,
                // the offset is about (1.41, 0.71) but the normal points along (0.35, 0.71).
                normal = Unit(side * (std::cos(a) / rx) + upward * (std::sin(a) / ry), side);
            };
            // One ring at each point, in the plane halfway between its two
            // segments, shared by both, so the tube is continuous. At a turn
            // it is the incoming cross section carried along the segment
            // into that plane (the mitre, where both segments' tubes meet),
            // unless the mitre would reach over half a segment and fold the
            // tube: then the plain cross section across the mean direction
            // stands in. Each ring has its vertices as the segments before
            // and after it use them: the same but at sharp mitred turns,
            // where each side keeps its own normals (a crease).
            std::vector<std::vector<unsigned>> ringsIn(n), ringsOut(n);
            std::vector<std::vector<Vec3>> ringPoints(n);
            std::vector<Vec3> tangents(n);
            // A ring's closing point is no end: no cap there, and when the
            // whole ring is in the region, its turn is made like any other.
            const bool closed = ring && piece.startsLine && piece.endsLine && n > 2 && centre.front() == centre.back();
            for (size_t i = 0; i < n; ++i) {
                // In a closed ring the first and last points are one place, and both must be
                // computed from the last and the first segment, or the seam would open. With n =
                // 5, points 0 and 4 both use segments 3 and 0. At the ends of an open line both
                // indices name the one segment there is.
                const bool wraps = closed && (i == 0 || i + 1 == n);
                const bool turns = wraps || (i > 0 && i + 1 < n);
                // The segments before and after the point.
                const size_t before = wraps ? n - 2 : i == 0 ? 0 : i - 1;
                const size_t after = wraps ? 0 : i + 1 < n ? i : n - 2;
                const Vec3& in = directions[before];
                const Vec3& out = directions[after];
                // The mean direction is the normal of the plane in which the two tubes meet. An
                // exact reversal has no mean and falls back to the incoming direction, so its
                // cosine becomes 1 and the point gets a plain section.
                const Vec3 t = Unit(in + out, in);
                tangents[i] = t;
                const double cosine = in.x * t.x + in.y * t.y + in.z * t.z;
                bool mitred = false;
                if (turns && cosine > 0.0 && cosine < 1.0 - 1e-12) {
                    // The cosine is that of half the turn, so this is the radius times the tangent
                    // of half the turn. At a right angle the tangent is 1: a radius of 0.5 reaches
                    // 0.5 along the pipe, and both segments must be at least 1 long.
                    const double reach = std::max(rx, ry) * std::sqrt(1.0 - cosine * cosine) / cosine;
                    mitred = reach <= 0.5 * std::min(Norm(centre[i] - centre[wraps ? n - 2 : i - 1]),
                                                     Norm(centre[wraps ? 1 : i + 1] - centre[i]));
                }
                const bool crease = mitred && cosine < CreaseCosine;
                // Used when the ring is not mitred. The side is turned with the direction, so
                // corner k stays in line with corner k of the neighbouring rings.
                const Vec3 plainSide = turns ? Rotated(sides[before], in, t) : sides[before];
                for (int k = 0; k < sideCount; ++k) {
                    Vec3 offset, normalIn, normalOut;
                    if (mitred) {
                        Vec3 offsetOut;
                        section(in, sides[before], k, offset, normalIn);
                        section(out, sides[after], k, offsetOut, normalOut);
                        // Slides the corner along the incoming segment until it lies in the mitre
                        // plane, where its dot product with t is zero. Turning left from x to y
                        // with radius r, the right corner (0, -r) moves to (r, -r), the outer
                        // corner of the bend. The outgoing section is needed for its normal only.
                        offset = offset - in * ((offset.x * t.x + offset.y * t.y + offset.z * t.z) / cosine);
                        // At a gentle bend both sides share the averaged normal, so the shading
                        // runs smoothly through it. At a crease each segment keeps its own.
                        if (!crease)
                            normalIn = normalOut = Unit(normalIn + normalOut, normalIn);
                    } else {
                        section(t, plainSide, k, offset, normalIn);
                        normalOut = normalIn;
                    }
                    // Kept for the caps, which need the same positions with another normal.
                    ringPoints[i].push_back(centre[i] + offset);
                    ringsIn[i].push_back(builder.vertex(ringPoints[i].back(), ToFloat(normalIn)));
                    ringsOut[i].push_back(builder.vertex(ringPoints[i].back(), ToFloat(normalOut)));
                }
            }
            // Each segment joins the outgoing vertices of its first ring to the incoming vertices
            // of its second. A closed ring needs no extra segment, since its last point repeats
            // its first.
            for (size_t i = 0; i + 1 < n; ++i) {
                const std::vector<unsigned>& a = ringsOut[i];
                const std::vector<unsigned>& b = ringsIn[i + 1];
                for (int k = 0; k < sideCount; ++k) {
                    const int k1 = (k + 1) % sideCount;
                    builder.triangle(a[k], b[k], b[k1]);
                    builder.triangle(a[k], b[k1], a[k1]);
                }
            }
            // Ends of the line (not cuts at the region's border) are closed.
            auto cap = [&](size_t i, bool start) {
                // The cap is a fan around the centre and points away from the pipe: against the
                // direction at the start, along it at the end. The order of the corners is swapped
                // to match.
                const Vec3 t = tangents[i];
                const Vec3f nrm = ToFloat(start ? t * -1.0 : t);
                const unsigned c = builder.vertex(centre[i], nrm);
                // The ring's own positions, so the cap closes the tube
                // exactly.
                std::vector<unsigned> around;
                for (const Vec3& q : ringPoints[i])
                    around.push_back(builder.vertex(q, nrm));
                for (int k = 0; k < sideCount; ++k) {
                    const int k1 = (k + 1) % sideCount;
                    if (start)
                        builder.triangle(c, around[k], around[k1]);
                    else
                        builder.triangle(c, around[k1], around[k]);
                }
            };
            if (piece.startsLine && !ring)
                cap(0, true);
            if (piece.endsLine && !ring)
                cap(n - 1, false);
        }
    }
    return mesh.indices.empty() ? Missed : Made;
}

CityObjectGenerator::Shape CityObjectGenerator::connector(const zyl::CityFeature& record,
                                                          const zyl::GeometryBuffer& geometry, zyl::TriangleMesh& mesh,
                                                          const zyl::EffectDefinition*& effect)
{
    // A connector on a line or polygon stands once, at the centre of the box; a multipoint gets
    // one box for each point.
    const std::vector<Vec3> points = StandPoints(geometry);
    if (points.empty())
        return Degenerate;
    const auto style = m_styles->as<APIStyles::PipeConnectorStyle>(record, zyl::ClassTypePipeConnectors);
    const APIStyles::PipeConnectorStyle look = style ? *style : APIStyles::PipeConnectorStyle();
    effect = material(style ? L"connector:" + style->getRefID() : std::wstring(L"connector"), look.color);
    // Half sizes, because the corners are placed at plus and minus this distance from the point.
    // The order of sources is the same as for barriers: record, style, constant.
    const double hx = 0.5 * SizeOr(record, zyl::PipeConnector::_SizeX(), PositiveOr(look.sizeX, ConnectorSize));
    const double hy = 0.5 * SizeOr(record, zyl::PipeConnector::_SizeY(), PositiveOr(look.sizeY, ConnectorSize));
    const double height = SizeOr(record, zyl::PipeConnector::_Height(), PositiveOr(look.height, ConnectorHeight));
    const double lift = ModelPlacement::ValueOr(record, zyl::CityObject::_ElevationOffset(), 0.0);
    // Degrees, counter-clockwise from the x axis.
    const double angle = ModelPlacement::ValueOr(record, OrientationColumn, 0.0) * Pi / 180.0;
    // The two horizontal axes of the box after the turn. At 90 degrees the box's x axis points
    // along world y and its y axis along negative world x.
    const Vec3 ax(std::cos(angle), std::sin(angle), 0.0);
    const Vec3 ay(-std::sin(angle), std::cos(angle), 0.0);
    // A height from the geometry is used only where it was given for that very point. For other
    // shapes StandPoints returns a mean height, so the box is put on the ground instead.
    const bool absolute = geometry.Is3D() && (geometry.geom_type() == tezora::GeometryType_Point ||
                                              geometry.geom_type() == tezora::GeometryType_MultiPoint);
    ObjectMeshBuilder builder(mesh, true);
    for (const Vec3& p : points) {
        // The region that owns the point gets the whole box, even where the box reaches over the
        // border; it is not clipped like walls and pipes.
        if (!ObjectMeshes::Owns(m_region, Vec2(p.x, p.y)))
            continue;
        const double z0 = (absolute ? p.z : m_ground->heightAt(p.x, p.y)) + lift;
        const Vec3 up(0.0, 0.0, height);
        // sx and sy are -1 or 1 and choose the side of the point; sz is 0 for the bottom and 1 for
        // the top. The point is therefore at the middle of the box's base, not at its centre.
        auto corner = [&](int sx, int sy, int sz) {
            return Vec3(p.x, p.y, z0) + ax * (sx * hx) + ay * (sy * hy) + up * double(sz);
        };
        // Six faces, each with its own normal, corners counter-clockwise
        // seen from outside.
        const struct {
            Vec3 normal;
            int c[4][3];
        } faces[] = {
            {ax, {{1, -1, 0}, {1, 1, 0}, {1, 1, 1}, {1, -1, 1}}},
            {ax * -1.0, {{-1, 1, 0}, {-1, -1, 0}, {-1, -1, 1}, {-1, 1, 1}}},
            {ay, {{1, 1, 0}, {-1, 1, 0}, {-1, 1, 1}, {1, 1, 1}}},
            {ay * -1.0, {{-1, -1, 0}, {1, -1, 0}, {1, -1, 1}, {-1, -1, 1}}},
            {Vec3(0.0, 0.0, 1.0), {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
            {Vec3(0.0, 0.0, -1.0), {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}},
        };
        // The corners are requested anew for every face with its own normal, which keeps the edges
        // sharp. The order within a face decides which way it looks, so the table must stay
        // counter-clockwise from outside.
        for (const auto& face : faces) {
            std::vector<unsigned> ids;
            for (const auto& c : face.c)
                ids.push_back(builder.vertex(corner(c[0], c[1], c[2]), ToFloat(face.normal)));
            builder.fan(ids);
        }
    }
    // At least one stand point existed, so an empty mesh means that none of them belongs to this
    // region.
    return mesh.indices.empty() ? Missed : Made;
}

} // namespace SmartCity
