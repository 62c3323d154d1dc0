/*
 * Turns the ground classes of a run into meshes that share one lattice of terrain heights over the
 * region. emit() first reads the model's surfaces into a sampler, then fixes the lattice lines and
 * heights, then collects the textures, and reports the classes last, because terrain, areas and
 * line ribbons all rest on that prepared state. The terrain mesh is the lattice itself; areas and
 * ribbons are clipped to the region and lifted above it, with their heights read from the same
 * cells. Materials are cached by key and owned by the generator, since the processor holds their
 * pointers until the model ends. A record whose style names a model is placed as an instance
 * instead of being meshed.
 */
#include "CityGroundGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>

#include "APIStyles.h"
#include "BuiltInStyles.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "CityObject.h"
#include "Coverage.h"
#include "EffectDefinition.h"
#include "FeatureStyles.h"
#include "FeatureWalk.h"
#include "GeometryBuffer.h"
#include "GroundHeightSampler.h"
#include "IModelProcessor.h"
#include "LeftOutFeatures.h"
#include "Log.h"
#include "ModelPlacement.h"
#include "ObjectMeshes.h"
#include "PolygonTriangulator.h"
#include "SRSTransform.h"
#include "TerrainTexture.h"
#include "TransportationBase.h"
#include "TriangleMesh.h"
#include "VexaFilter.h"
#include "WaterArea.h"
#include "VexaFilterBuilders.h"
#include "VexaPtr.h"
#include "WordColor.h"

namespace SmartCity {

namespace {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;

// Columns a record may carry to name its width; the schema may lack them.
const wchar_t* const LanesColumn = L"Lanes";
// The two directions are added up, and when their sum is not zero it wins over the Lanes column.
const wchar_t* const LanesForwardColumn = L"LanesForward";
const wchar_t* const LanesBackwardColumn = L"LanesBackward";

// The lattice values k * step strictly between lo and hi, with lo and hi
// themselves at the ends.
std::vector<double> LatticeLine(double lo, double hi, double step)
{
    // Inner values are absolute multiples of step, so neighbouring regions with the same step lie
    // on one common grid. From 5 to 35 with step 10, k starts at floor(0.5) + 1 = 1 and the result
    // is 5, 10, 20, 30, 35: the end cells may be narrower than the others.
    std::vector<double> values{lo};
    for (double k = std::floor(lo / step) + 1.0; k * step < hi; k += 1.0) {
        // The division above can round down when lo is itself a multiple; without this test lo
        // could then appear twice and make a cell of no width.
        if (k * step > lo)
            values.push_back(k * step);
    }
    // Added without a test, so the result holds at least two values even when lo equals hi.
    values.push_back(hi);
    return values;
}

// Cuts a convex polygon along the line nx * x + ny * y = d into the part on
// the low side and the part on the high side; a side that keeps less than a
// triangle comes back empty.
void CutConvex(const std::vector<Vec3>& polygon, double nx, double ny, double d, std::vector<Vec3>& low,
               std::vector<Vec3>& high)
{
    // Both results are emptied before the polygon is read, so polygon must not be the same vector
    // as low or high.
    low.clear();
    high.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec3& a = polygon[i];
        const Vec3& b = polygon[(i + 1) % polygon.size()];
        const double da = nx * a.x + ny * a.y - d;
        const double db = nx * b.x + ny * b.y - d;
        // A corner exactly on the line goes to both sides. The crossing test below is strict, so
        // that corner is not added a second time as a crossing.
        if (da <= 0)
            low.push_back(a);
        if (da >= 0)
            high.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // The signed distances give the place of the crossing: with da = -1 and db = 3 it is
            // -1 / -4 = 0.25 of the way from a to b. Both sides get the identical point, z
            // included, so no gap opens between them.
            const Vec3 p = a + (b - a) * (da / (da - db));
            low.push_back(p);
            high.push_back(p);
        }
    }
    // A polygon that merely touches the line leaves one or two points on the far side, which
    // enclose nothing.
    if (low.size() < 3)
        low.clear();
    if (high.size() < 3)
        high.clear();
}

bool IsAreaGeometry(int type)
{
    // The curved kinds count too; from here on their contour points are joined by straight edges.
    return type == tezora::GeometryType_Polygon || type == tezora::GeometryType_MultiPolygon ||
           type == tezora::GeometryType_CurvePolygon || type == tezora::GeometryType_MultiCurvePolygon;
}

bool IsLineType(int type)
{
    return type == tezora::GeometryType_LineString || type == tezora::GeometryType_MultiLineString ||
           type == tezora::GeometryType_CurveString || type == tezora::GeometryType_MultiCurveString;
}

// Points further out than this on either axis are left out, as points
// that are not finite are: no coordinate system reaches them, and the
// differences of such coordinates (directions, lengths, crossings) would
// overflow.
constexpr double MaxCoordinate = 1e15;

// The points of contour c, without repeated neighbours and, for a ring, the
// closing repeat of its first point.
std::vector<Vec2> ContourPoints(const zyl::GeometryBuffer& g, int c, bool ring)
{
    std::vector<Vec2> points;
    // The end index belongs to the contour, hence the <=.
    for (int i = g.contour_start_point(c); i <= g.contour_end_point(c); ++i) {
        const Vec2 p(g.x_coord(i), g.y_coord(i));
        // Written as a negated "within" test so that NaN, for which each comparison is false, is
        // left out as well.
        if (!(std::abs(p.x) <= MaxCoordinate && std::abs(p.y) <= MaxCoordinate))
            continue;
        // Compared with the last point kept, not the last one read, so equal points on both sides
        // of a dropped one also become one.
        if (points.empty() || !(points.back() == p))
            points.push_back(p);
    }
    if (ring) {
        // Rings leave here open: the edge from the last point back to the first is implied, and
        // Densify supplies it through its modulo.
        while (points.size() > 1 && points.front() == points.back())
            points.pop_back();
    }
    return points;
}

// The part [t0, t1] of the segment a + (b - a) t, 0 <= t <= 1, that lies in
// the box; false when none does.
bool SegmentInBox(const Vec2& a, const Vec2& b, const zyl::BBox<2, double>& box, double& t0, double& t1)
{
    // The range starts as the whole segment and is narrowed by one axis after the other. For a
    // segment from x = 0 to x = 10 and a box from x = 2 to x = 6, the x axis leaves t0 = 0.2 and
    // t1 = 0.6.
    t0 = 0.0;
    t1 = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        const double d = b[axis] - a[axis];
        // A segment parallel to the axis's borders is wholly between them or wholly outside;
        // dividing by d would give infinities or NaN here.
        if (d == 0.0) {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis])
                return false;
            continue;
        }
        double enter = (box.min[axis] - a[axis]) / d;
        double leave = (box.max[axis] - a[axis]) / d;
        // A segment running towards smaller coordinates meets the max side first.
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    // Equality counts: a segment that just touches the box yields a single point.
    return t0 <= t1;
}

// Inserts points along the parts of segments that lie in the box, no
// further apart than step; the rest is clipped away, so a long outline of
// a large area (or a long straight road) costs in every region it crosses
// only what lies there.
std::vector<Vec2> Densify(const std::vector<Vec2>& points, double step, bool ring, const zyl::BBox<2, double>& box)
{
    std::vector<Vec2> out;
    // Far from the origin, points a step apart may round to one: the
    // result keeps no repeated neighbours, as the input has none.
    auto add = [&out](const Vec2& p) {
        if (out.empty() || !(out.back() == p))
            out.push_back(p);
    };
    // An open line has one segment fewer than points, a ring as many. An empty open line would
    // wrap the unsigned subtraction round, so callers pass at least two points.
    const size_t segments = ring ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        // The corners of the input stay even where they lie outside the box, so the outline keeps
        // its shape; just the points between them are limited to the box.
        add(a);
        double t0, t1;
        if (!SegmentInBox(a, b, box, t0, t1))
            continue;
        // Only the stretch within the box is measured, so the number of pieces does not grow with
        // the part outside.
        const double length = std::hypot(b.x - a.x, b.y - a.y) * (t1 - t0);
        // A stretch of 25 with step 10 gives 3 pieces of about 8.3. The cap of 10000 is applied
        // before the conversion, which keeps the value in the range of int; a longer stretch gets
        // wider spacing.
        const int pieces = int(std::min(10000.0, std::ceil(length / step)));
        if (pieces < 1)
            continue;
        // Both ends are included so that the points where the segment enters and leaves the box
        // are inserted too. The test on t skips the segment's own ends, which are added as
        // corners.
        for (int k = 0; k <= pieces; ++k) {
            const double t = t0 + (t1 - t0) * (double(k) / pieces);
            if (t > 0.0 && t < 1.0)
                add(a + (b - a) * t);
        }
    }
    if (!ring)
        add(points.back());
    return out;
}

} // namespace

// The lattice step follows from the region and the level alone, so it is settled here, before
// surfaces are loaded; the sampler and the lattice itself are made in emit().
CityGroundGenerator::CityGroundGenerator(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                                         const zyl::BBox<2, double>& region, const wchar_t* dateText,
                                         const std::vector<short>& classIDs)
    : m_processor(processor)
    , m_settings(settings)
    , m_region(region)
    , m_walk(settings, region, dateText)
    , m_classes(FeatureWalk::Classes(settings, classIDs, IsGroundType))
    , m_step(LatticeStep(region, settings.lod))
    , m_styles(std::make_unique<FeatureStyles>(settings))
{
}

// Defined here because the full types held by the unique_ptr members are included here, and
// destroying them needs those types.
CityGroundGenerator::~CityGroundGenerator() = default;

double CityGroundGenerator::LatticeStep(const zyl::BBox<2, double>& region, int lod)
{
    // Cells along the longer side, by level; a level outside 0 to 4 takes the nearest one. A
    // region of 1000 by 500 at level 1 has a step of 1000 / 64 = 15.625, and so about 32 cells
    // across its shorter side.
    static const int cellsPerSide[5] = {32, 64, 128, 32, 16};
    const int cells = cellsPerSide[std::clamp(lod, 0, 4)];
    // Neighbouring tiles of one level must get the same step, but their
    // sides, computed from their corners, can differ in the last bits (and
    // do when the tiling's root size is not a round number): the side is
    // rounded to single precision first.
    const double side = double(float(std::max(region.max.x - region.min.x, region.max.y - region.min.y)));
    // The step is used as a divisor in several places, so a side that is zero, negative or not
    // finite falls back to 1 rather than passing the problem on.
    return side > 0.0 && std::isfinite(side) ? side / cells : 1.0;
}

bool CityGroundGenerator::IsGroundType(int type)
{
    return zyl::IsGroundClassType(type);
}

// Colours coverages that have no material style. The category may be empty, which is what
// areaMaterial passes for a record without the column.
zyl::Color4B CityGroundGenerator::CategoryColor(const std::wstring& category)
{
    static const WordColor::Word known[] = {
        {L"grass", zyl::Color4B(118, 168, 82, 255)},  {L"forest", zyl::Color4B(58, 110, 56, 255)},
        {L"park", zyl::Color4B(104, 158, 90, 255)},   {L"field", zyl::Color4B(196, 184, 120, 255)},
        {L"sand", zyl::Color4B(222, 204, 150, 255)},  {L"rock", zyl::Color4B(140, 136, 128, 255)},
        {L"paved", zyl::Color4B(150, 150, 150, 255)}, {L"residential", zyl::Color4B(205, 190, 170, 255)},
    };
    return WordColor::Of(category, known, 96);
}

// Reads the heights of the drawn lattice rather than the sampler, so draped content follows the
// mesh as it is shown, including where the mesh is coarser than the surface below it. It gives
// useful heights once emit() has filled m_heights.
double CityGroundGenerator::terrainHeightAt(double x, double y) const
{
    const size_t nx = m_xs.size();
    const size_t ny = m_ys.size();
    // Without a lattice there is no cell to interpolate in; the sampler is asked directly and must
    // exist by then.
    if (nx < 2 || ny < 2)
        return m_sampler->heightOr(x, y, 0.0);
    auto cell = [](const std::vector<double>& line, double v) {
        const size_t k = size_t(std::upper_bound(line.begin(), line.end(), v) - line.begin());
        return std::min(line.size() - 2, k == 0 ? 0 : k - 1);
    };
    const size_t i = cell(m_xs, x);
    const size_t j = cell(m_ys, y);
    // The clamp gives points beyond the lattice the height of its border instead of extending the
    // slope.
    const double fx = std::clamp((x - m_xs[i]) / (m_xs[i + 1] - m_xs[i]), 0.0, 1.0);
    const double fy = std::clamp((y - m_ys[j]) / (m_ys[j + 1] - m_ys[j]), 0.0, 1.0);
    // Heights are stored row by row with x running fastest; a, b, c, d go counterclockwise from
    // the cell's low corner. With a = 10, b = 14, c = 20, d = 12, fx = 0.5 and fy = 0.25 the first
    // triangle applies: 10 + 0.5 * 4 + 0.25 * 6 = 13.5. Where fx equals fy, both formulas give a +
    // fx * (c - a), so the height does not jump at the diagonal.
    const double a = m_heights[j * nx + i];
    const double b = m_heights[j * nx + i + 1];
    const double c = m_heights[(j + 1) * nx + i + 1];
    const double d = m_heights[(j + 1) * nx + i];
    // The cell's two triangles as the terrain mesh splits it (a, b, c and
    // a, c, d).
    return fx >= fy ? a + fx * (b - a) + fy * (c - b) : a + fy * (d - a) + fx * (c - d);
}

zyl::BBox<2, double> CityGroundGenerator::grown(double margin) const
{
    return zyl::BBox<2, double>(m_region.min - Vec2(margin, margin), m_region.max + Vec2(margin, margin));
}

void CityGroundGenerator::emit()
{
    const std::shared_ptr<zyl::Database>& db = m_settings.featureDb;
    if (!db) {
        ZYL_LOG_WARN(L"Ground generation without a model database: the region stays empty.");
        return;
    }
    // Tested before the region is transformed, so a run without ground classes cannot fail on a
    // coordinate system it does not need.
    if (m_classes.empty())
        return;
    m_walk.dbRegion(); // throws when the region cannot be moved into the model's system

    // Must come before the heights are filled: this call creates m_sampler.
    loadSurfaces();
    m_xs = LatticeLine(m_region.min.x, m_region.max.x, m_step);
    m_ys = LatticeLine(m_region.min.y, m_region.max.y, m_step);
    // One height per crossing of the lattice lines; where no surface gives one, the ground lies at
    // 0.
    m_heights.resize(m_xs.size() * m_ys.size());
    for (size_t j = 0; j < m_ys.size(); ++j) {
        for (size_t i = 0; i < m_xs.size(); ++i)
            m_heights[j * m_xs.size() + i] = m_sampler->heightOr(m_xs[i], m_ys[j], 0.0);
    }
    // The textures of all classes are gathered before any class is emitted, because emitTerrain
    // splits its mesh by them and the texture class may stand after the terrain class in the list.
    for (const ClassRef& cls : m_classes) {
        if (cls.type == zyl::ClassTypeTerrainTextures)
            loadTextures(cls);
    }
    for (const ClassRef& cls : m_classes) {
        // Stopping between classes is harmless to the nesting of objects, as each emit method
        // closes what it opened before it returns.
        if (m_settings.cancelled())
            return;
        switch (cls.type) {
        case zyl::ClassTypeTerrainSurfaces: emitTerrain(cls); break;
        case zyl::ClassTypeWaterAreas:
        case zyl::ClassTypeCoverages: emitAreas(cls); break;
        case zyl::ClassTypeRoads:
        case zyl::ClassTypeRailways: emitLines(cls); break;
        default: break; // textures go onto the terrain mesh
        }
    }
}

void CityGroundGenerator::loadSurfaces()
{
    // Draped content needs the terrain even when the run does not draw it,
    // so every surface class of the model is read.
    m_sampler =
        std::make_unique<GroundHeightSampler>(m_region, 2.0 * m_step, m_settings.targetSrs(), m_settings.sourceSrs());
    // Gives the class id for each surface, indexed by the sampler's surface number; emitTerrain
    // uses it to hand every surface to its own class.
    m_surfaceClass = m_sampler->addModelSurfaces(m_walk);
}

void CityGroundGenerator::loadTextures(const ClassRef& cls)
{
    zyl::TerrainTexture textures(m_settings.featureDb, cls.name);
    m_walk.start(textures);
    while (m_walk.next(textures)) {
        const std::wstring uri = textures.getUri();
        const zyl::BBox<2, double> footprint = textures.getExtentOfGeometry();
        // A uri containing two dots in a row is refused wherever they stand, even inside a file
        // name. The footprint needs a width and a height above zero because the texture
        // coordinates are divided by them.
        if (uri.empty() || uri.find(L"..") != std::wstring::npos || footprint.isEmpty() ||
            !(footprint.max.x > footprint.min.x && footprint.max.y > footprint.min.y)) {
            ZYL_LOG_WARN(L"Terrain texture " << textures.getID() << L" has no usable file or extent; it is left out.");
            continue;
        }
        // The limit covers all texture classes of the run together, since they share m_textures. A
        // texture's index is a bit in a 64-bit set, so MaxRegionTextures must not exceed 64.
        if (int(m_textures.size()) == MaxRegionTextures) {
            ZYL_LOG_WARN(L"More than " << MaxRegionTextures << L" terrain textures meet the region; texture "
                                       << textures.getID() << L" and later ones are left out.");
            return;
        }
        // The position in this list is both the texture's bit number and its rank: where too many
        // overlap in a cell, the ones loaded first win.
        m_textures.push_back({uri, footprint});
    }
}

const zyl::EffectDefinition* CityGroundGenerator::material(const std::wstring& key, const zyl::Color4B& diffuse,
                                                           const std::wstring& effect, const std::wstring& texture)
{
    // The other arguments count just when the key is new; a later call with the same key gets the
    // first definition unchanged. So whatever changes the look has to be part of the key. The
    // definition sits behind a pointer, and its address holds while further materials are added.
    std::unique_ptr<zyl::EffectDefinition>& slot = m_materials[key];
    if (!slot) {
        slot = std::make_unique<zyl::EffectDefinition>();
        slot->effectName = effect;
        slot->diffuseColor = diffuse;
        // Ambient is half the diffuse colour in whole numbers: 176, 168, 140 becomes 88, 84, 70.
        // Alpha is set to opaque whatever the diffuse alpha is.
        slot->ambientColor = zyl::Color4B(diffuse.r / 2, diffuse.g / 2, diffuse.b / 2, 255);
        // Without a file name the texture list stays empty, which emitAreas takes as the sign that
        // the mesh needs no texture coordinates.
        if (!texture.empty()) {
            zyl::EffectDefinition::Texture image;
            image.fileName = texture;
            slot->textures.push_back(image);
        }
    }
    return slot.get();
}

const zyl::EffectDefinition* CityGroundGenerator::areaMaterial(const ClassRef& cls, const zyl::DatabaseObject& record)
{
    // Both ways through this branch return, so water does not fall through to the coverage rules.
    // The key prefixes keep a water style and a coverage material with the same reference ID
    // apart.
    if (cls.type == zyl::ClassTypeWaterAreas) {
        if (const auto style = m_styles->as<APIStyles::WaterAreaStyle>(record, cls.type))
            return material(L"water:" + style->getRefID(), style->color, style->effect);
        const APIStyles::WaterAreaStyle plain;
        return material(L"water", plain.color, zyl::BuiltInStyles::WaterEffectID());
    }
    // A style whose texture file is not there still gives its colour and effect, just without a
    // texture.
    if (const auto style = m_styles->as<APIStyles::Material>(record, cls.type))
        return material(L"coverage-material:" + style->getRefID(), style->color, style->effect,
                        m_styles->hasFile(style->texture) ? style->texture : std::wstring());
    // The schema may lack the column; those records share the one material of the empty category.
    const std::wstring category = record.hasColumn(zyl::Coverage::_Category())
                                      ? record.getStringValue(zyl::Coverage::_Category())
                                      : std::wstring();
    return material(L"coverage:" + category, CategoryColor(category), L"");
}

// Returns true when the record is shown by a model, so that the caller must not mesh it; inRegion
// then says whether this region places it. The placement is filled in only when both are true.
// False means that there is no usable model and the caller goes on with a ribbon or area.
bool CityGroundGenerator::placeLineModel(const ClassRef& cls, const zyl::DatabaseObject& record,
                                         const zyl::GeometryBuffer& g, double lift, bool& inRegion,
                                         zyl::Mat<4, double>& placement, std::wstring& model)
{
    inRegion = false;
    const auto style = m_styles->as<APIStyles::InstancedModelStyle>(record, cls.type);
    double scale = 1.0;
    if (!style || !ModelPlacement::FromStyle(*style, *m_styles, model, scale))
        return false;
    zyl::BBox<2, double> box;
    Vec2 first, last;
    int count = 0;
    for (int i = 0; i < g.point_count(); ++i) {
        const Vec2 p(g.x_coord(i), g.y_coord(i));
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        // Bad points are skipped without being counted, so first and last are the outermost finite
        // points of the whole geometry, across its contours.
        if (count++ == 0)
            first = p;
        last = p;
        box.grow(p);
    }
    // Nothing to place, yet the record still counts as handled: true with inRegion false makes the
    // caller pass it over.
    if (count == 0)
        return true;
    // The middle of the bounding box, which for a bent line need not lie on the line.
    const Vec2 centre((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
    // A model is placed whole and not clipped as a ribbon is, so the region is picked by this one
    // point instead of by whatever the line crosses.
    if (!ObjectMeshes::Owns(m_region, centre))
        return true;
    inRegion = true;
    // Along the line from its first point to its last.
    const double turn = count > 1 && !(first == last) ? std::atan2(last.y - first.y, last.x - first.x) : 0.0;
    // The height is taken at the centre alone; the model does not follow the terrain along the
    // line. A line from (0, 0) to (10, 10) is turned by a quarter of pi, while a closed line or a
    // single point has no direction and gets 0.
    placement = ModelPlacement::Matrix(record, scale, turn,
                                       Vec3(centre.x, centre.y, terrainHeightAt(centre.x, centre.y) + lift));
    return true;
}

const zyl::EffectDefinition* CityGroundGenerator::terrainMaterial(uint64_t textureSet)
{
    // No textures over the cell: the plain terrain colour is used, for the flat ground as well as
    // for surfaces.
    if (textureSet == 0)
        return material(L"terrain", zyl::Color4B(176, 168, 140, 255), L"");
    // Made once per run and set: the processor keeps the first pointer.
    std::unique_ptr<zyl::EffectDefinition>& slot = m_materials[L"terrain-textured:" + std::to_wstring(textureSet)];
    if (!slot) {
        slot = std::make_unique<zyl::EffectDefinition>();
        slot->effectName = zyl::BuiltInStyles::TerrainEffectID();
        slot->diffuseColor = zyl::Color4B(255, 255, 255, 255);
        slot->ambientColor = zyl::Color4B(128, 128, 128, 255);
        // Goes through the bits from low to high. emitTerrain numbers its texture channels in the
        // same order, and both must agree or a texture would be drawn with another one's
        // coordinates. Textures 0 and 2 make the set 1 + 4 = 5, with texture 2 in channel 1.
        for (size_t t = 0; t < m_textures.size(); ++t) {
            if (!(textureSet & (uint64_t(1) << t)))
                continue;
            zyl::EffectDefinition::Texture texture;
            texture.fileName = m_textures[t].uri;
            // A cell joins the set as soon as it overlaps a footprint, so its coordinates can run
            // outside 0 to 1. The transparent border keeps the image from repeating there.
            texture.sampler.addressModeU = zyl::EffectDefinition::Border;
            texture.sampler.addressModeV = zyl::EffectDefinition::Border;
            texture.sampler.borderColor = zyl::Color4B(0, 0, 0, 0);
            slot->textures.push_back(texture);
        }
    }
    return slot.get();
}

void CityGroundGenerator::emitTerrain(const ClassRef& cls)
{
    // A region without a width or height would give cells of zero size and divisions by zero
    // below.
    if (!(m_region.max.x > m_region.min.x && m_region.max.y > m_region.min.y))
        return;
    const std::vector<double>& xs = m_xs;
    const std::vector<double>& ys = m_ys;
    const std::vector<double>& heights = m_heights;
    const size_t nx = xs.size();
    const size_t ny = ys.size();
    // Normals from the lattice's own heights inside; on the border from
    // fresh samples one step around, as the neighbour computes them.
    std::vector<zyl::Vec<3, float>> normals(nx * ny);
    for (size_t j = 0; j < ny; ++j) {
        for (size_t i = 0; i < nx; ++i) {
            if (i == 0 || j == 0 || i + 1 == nx || j + 1 == ny) {
                normals[j * nx + i] = m_sampler->normalAt(xs[i], ys[j], m_step);
                continue;
            }
            // The slope is taken across both neighbours and divided by their true distance, as the
            // cells at the border can be narrower. Heights 10 and 14 at a distance of 20 give gx =
            // 0.2, and with gy = 0 a normal of about (-0.196, 0, 0.981).
            const double gx = (heights[j * nx + i + 1] - heights[j * nx + i - 1]) / (xs[i + 1] - xs[i - 1]);
            const double gy = (heights[(j + 1) * nx + i] - heights[(j - 1) * nx + i]) / (ys[j + 1] - ys[j - 1]);
            const double length = std::sqrt(gx * gx + gy * gy + 1.0);
            normals[j * nx + i] = zyl::Vec<3, float>(float(-gx / length), float(-gy / length), float(1.0 / length));
        }
    }
    // Each cell belongs to the surface that has a height at its centre
    // (picking names that surface); -1: none, the flat ground.
    const size_t surfaces = m_sampler->surfaceCount();
    // Cells are numbered with a row length of nx - 1, lattice points with nx; the two kinds of
    // index must not be mixed.
    std::vector<int> owner((nx - 1) * (ny - 1), -1);
    for (size_t j = 0; j + 1 < ny; ++j) {
        for (size_t i = 0; i + 1 < nx; ++i) {
            double z;
            size_t s;
            if (m_sampler->heightAt(0.5 * (xs[i] + xs[i + 1]), 0.5 * (ys[j] + ys[j + 1]), z, s))
                owner[j * (nx - 1) + i] = int(s);
        }
    }

    // The textures over each cell: the mesh is split by them, so that no
    // part carries more than a mesh can (the first ones win beyond that).
    std::vector<uint64_t> textureSet((nx - 1) * (ny - 1), 0);
    bool crowded = false;
    if (!m_textures.empty()) {
        for (size_t j = 0; j + 1 < ny; ++j) {
            for (size_t i = 0; i + 1 < nx; ++i) {
                // Footprints are in the database's system and the lattice in the target's, so the
                // cell's box is moved before the two are compared. If that fails, the cell keeps
                // the empty set and is drawn plain.
                zyl::BBox<2, double> box(Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1]));
                if (m_settings.target2db() && !m_settings.target2db()->Transform(box))
                    continue;
                uint64_t set = 0;
                int count = 0;
                for (size_t t = 0; t < m_textures.size(); ++t) {
                    const zyl::BBox<2, double>& f = m_textures[t].footprint;
                    // Strict comparisons: a footprint that just shares an edge with the cell does
                    // not cover it.
                    if (!(box.max.x > f.min.x && box.min.x < f.max.x && box.max.y > f.min.y && box.min.y < f.max.y))
                        continue;
                    if (count == MaxTerrainTextures) {
                        crowded = true;
                        break;
                    }
                    // Textures are tried in loading order, so the set holds the first ones that
                    // overlap.
                    set |= uint64_t(1) << t;
                    ++count;
                }
                textureSet[j * (nx - 1) + i] = set;
            }
        }
    }
    if (crowded)
        ZYL_LOG_WARN(
            L"More than " << MaxTerrainTextures
                          << L" terrain textures lie over one terrain cell; the later ones are left out there.");
    // The distinct pairs of surface and texture set that really occur, each of which becomes one
    // mesh. The sorting puts all sets of one surface next to each other, which the lower_bound
    // loop below relies on.
    std::set<std::pair<int, uint64_t>> parts;
    for (size_t c = 0; c < owner.size(); ++c)
        parts.insert({owner[c], textureSet[c]});
    // The border is drawn downwards by this depth, so that a small difference in height to a
    // neighbour does not show as a gap. It grows with the step, because coarser cells can differ
    // more: step 15.625 gives 15.625, step 0.2 gives 1.
    const double skirt = std::max(1.0, m_step);

    // Opened even if no mesh follows, unlike in emitAreas and emitLines, which wait for their
    // first feature.
    m_processor.BeginObject(cls.id);
    // Cells of a surface belong to its class; the flat ground to the first
    // terrain class of the run.
    const bool firstTerrainClass = &cls == &*std::find_if(m_classes.begin(), m_classes.end(), [](const ClassRef& c) {
        // The addresses are compared, so cls has to be the element of m_classes itself and not a
        // copy. The search finds at least cls, so its result can be dereferenced.
        return c.type == zyl::ClassTypeTerrainSurfaces;
    });
    for (int group = -1; group < int(surfaces); ++group) {
        // Leaves the loop rather than the method, so that the class object is still closed at the
        // end.
        if (m_settings.cancelled())
            break;
        // Group -1, the flat ground, goes to the first terrain class and would otherwise be drawn
        // once per class. Every other group goes to the class its surface came from.
        if (group < 0 ? !firstTerrainClass : m_surfaceClass[size_t(group)] != cls.id)
            continue;
        // The meshes are collected first, so that a surface without cells opens no object; their
        // owners live here until they have been handed over.
        std::vector<std::pair<std::unique_ptr<zyl::TriangleMesh>, const zyl::EffectDefinition*>> meshes;
        for (auto part = parts.lower_bound({group, 0}); part != parts.end() && part->first == group; ++part) {
            const uint64_t set = part->second;
            // Maps a channel of this mesh to a texture: the set 5 gives channel 0 for texture 0
            // and channel 1 for texture 2.
            std::vector<size_t> channels;
            for (size_t t = 0; t < m_textures.size(); ++t) {
                if (set & (uint64_t(1) << t))
                    channels.push_back(t);
            }
            auto owned = std::make_unique<zyl::TriangleMesh>();
            zyl::TriangleMesh& mesh = *owned;
            // Per lattice point, the vertex already made for it in this mesh, or UINT_MAX for
            // none. Neighbouring cells thereby share vertices, while each part still has its own.
            std::vector<unsigned int> index(nx * ny, UINT_MAX);
            std::vector<unsigned int> dropped(nx * ny, UINT_MAX);
            auto vertex = [&](size_t i, size_t j, double drop) -> unsigned int {
                const Vec3 p(xs[i], ys[j], heights[j * nx + i] - drop);
                const unsigned int v = unsigned(mesh.positions.size());
                mesh.positions.push_back(p);
                mesh.normals.push_back(normals[j * nx + i]);
                // Positions stay in the target system, but the texture place is worked out in the
                // database's, where the footprints are.
                Vec2 q(p.x, p.y);
                if (!channels.empty() && m_settings.target2db())
                    m_settings.target2db()->Transform(q);
                for (size_t k = 0; k < channels.size(); ++k) {
                    const zyl::BBox<2, double>& f = m_textures[channels[k]].footprint;
                    // v runs downwards, from 0 at the footprint's upper edge. With a footprint of
                    // x 100 to 300 and y 0 to 200, the point (150, 50) gets (0.25, 0.75).
                    mesh.texCoords[k].push_back(
                        Vec2((q.x - f.min.x) / (f.max.x - f.min.x), (f.max.y - q.y) / (f.max.y - f.min.y)));
                }
                return v;
            };
            auto top = [&](size_t i, size_t j) {
                unsigned int& v = index[j * nx + i];
                if (v == UINT_MAX)
                    v = vertex(i, j, 0.0);
                return v;
            };
            auto bottom = [&](size_t i, size_t j) {
                // Skirt vertices take the terrain normal of the point above them, so the skirt is
                // shaded like the edge it hangs from.
                unsigned int& v = dropped[j * nx + i];
                if (v == UINT_MAX)
                    v = vertex(i, j, skirt);
                return v;
            };
            auto tri = [&](unsigned a, unsigned b, unsigned c) {
                mesh.indices.push_back(a);
                mesh.indices.push_back(b);
                mesh.indices.push_back(c);
            };
            // A skirt below the edge p -> q, which has the region inside on its left.
            auto skirtEdge = [&](size_t pi, size_t pj, size_t qi, size_t qj) {
                const unsigned p = top(pi, pj);
                const unsigned q = top(qi, qj);
                const unsigned pd = bottom(pi, pj);
                const unsigned qd = bottom(qi, qj);
                // This order turns the faces outwards: for the edge at low y, running towards
                // higher x, the normal points to lower y.
                tri(p, pd, qd);
                tri(p, qd, q);
            };
            for (size_t j = 0; j + 1 < ny; ++j) {
                for (size_t i = 0; i + 1 < nx; ++i) {
                    if (owner[j * (nx - 1) + i] != group || textureSet[j * (nx - 1) + i] != set)
                        continue;
                    // Counterclockwise from above, split along the diagonal a to c.
                    // terrainHeightAt and onTerrainTriangles assume this same split; changing it
                    // in one place would make draped content cut into the ground.
                    const unsigned a = top(i, j), b = top(i + 1, j), c = top(i + 1, j + 1), d = top(i, j + 1);
                    tri(a, b, c);
                    tri(a, c, d);
                    // The four tests walk the region's border counterclockwise, as skirtEdge needs
                    // it. They are independent, so a cell in a corner gets two skirts.
                    if (j == 0)
                        skirtEdge(i, j, i + 1, j);
                    if (i + 2 == nx)
                        skirtEdge(i + 1, j, i + 1, j + 1);
                    if (j + 2 == ny)
                        skirtEdge(i + 1, j + 1, i, j + 1);
                    if (i == 0)
                        skirtEdge(i, j + 1, i, j);
                }
            }
            if (!mesh.indices.empty())
                meshes.emplace_back(std::move(owned), terrainMaterial(set));
        }
        if (meshes.empty())
            continue;
        // The flat ground belongs to no surface: it is reported in the class
        // object only.
        if (group >= 0)
            m_processor.BeginObject(m_sampler->surfaceFeatureID(size_t(group)));
        for (const auto& m : meshes)
            m_processor.AddMesh(IModelProcessor::LODAny, m.first.get(), m.second);
        if (group >= 0)
            m_processor.EndObject();
    }
    m_processor.EndObject();
}

// Cuts a convex polygon until each piece lies in one triangle of the terrain mesh, and appends the
// pieces. Plan coordinates decide the cuts; z is just carried along.
void CityGroundGenerator::onTerrainTriangles(std::vector<Vec3> polygon, std::vector<std::vector<Vec3>>& pieces) const
{
    const size_t nx = m_xs.size();
    const size_t ny = m_ys.size();
    if (nx < 2 || ny < 2) {
        pieces.push_back(std::move(polygon));
        return;
    }
    // The first lattice line strictly inside the polygon's span along an
    // axis; the span's own ends do not count.
    auto lineInside = [](const std::vector<double>& lines, double lo, double hi, double& at) {
        // An edge lying on a lattice line may be off by rounding. Without the tolerance such a
        // polygon would be cut again and again into slivers; at coordinates near 500000 it is
        // 0.0005.
        const double tolerance = 1e-9 * std::max(1.0, std::max(std::abs(lo), std::abs(hi)));
        // The first and last line are left out of the search: they are the region's own borders,
        // to which the callers have already clipped.
        auto it = std::upper_bound(lines.begin() + 1, lines.end() - 1, lo + tolerance);
        if (it == lines.end() - 1 || *it >= hi - tolerance)
            return false;
        at = *it;
        return true;
    };
    // A stack of pieces still to be cut. The line used for a cut becomes an end of both halves,
    // where it no longer counts, so each cut leaves fewer lines inside and the loop ends.
    std::vector<std::vector<Vec3>> work{std::move(polygon)};
    std::vector<Vec3> low, high;
    while (!work.empty()) {
        std::vector<Vec3> p = std::move(work.back());
        work.pop_back();
        Vec2 lo(HUGE_VAL, HUGE_VAL), hi(-HUGE_VAL, -HUGE_VAL);
        for (const Vec3& v : p) {
            lo = zyl::vmin(lo, Vec2(v.x, v.y));
            hi = zyl::vmax(hi, Vec2(v.x, v.y));
        }
        double at = 0;
        if (lineInside(m_xs, lo.x, hi.x, at))
            CutConvex(p, 1.0, 0.0, at, low, high);
        else if (lineInside(m_ys, lo.y, hi.y, at))
            CutConvex(p, 0.0, 1.0, at, low, high);
        else {
            // Within one cell: cut along the diagonal that splits it into
            // the mesh's two triangles (a, b, c and a, c, d).
            const Vec2 c = (lo + hi) * 0.5;
            // The centre of the piece picks the cell. A corner may lie right on a lattice line and
            // would then name the neighbour.
            auto cell = [](const std::vector<double>& line, double v) {
                const size_t k = size_t(std::upper_bound(line.begin(), line.end(), v) - line.begin());
                return std::min(line.size() - 2, k == 0 ? 0 : k - 1);
            };
            const size_t i = cell(m_xs, c.x), j = cell(m_ys, c.y);
            const double dx = m_xs[i + 1] - m_xs[i], dy = m_ys[j + 1] - m_ys[j];
            // The diagonal written as nx * x + ny * y = d. For a cell at (10, 20) that is 10 wide
            // and 5 high, it is 5x - 10y = -150, which the far corner (20, 25) meets as well: 100
            // - 250. The low side is the triangle a, c, d.
            CutConvex(p, dy, -dx, dy * m_xs[i] - dx * m_ys[j], low, high);
            for (std::vector<Vec3>* part : {&low, &high})
                if (!part->empty())
                    pieces.push_back(std::move(*part));
            continue;
        }
        for (std::vector<Vec3>* part : {&low, &high})
            if (!part->empty())
                work.push_back(std::move(*part));
    }
}

// Builds the mesh of an area, either level at an absolute height or draped on the terrain plus
// lift. Missed means that nothing of it lies in the region and is no cause for a warning;
// Degenerate means that the geometry makes no area.
CityGroundGenerator::Shape CityGroundGenerator::drapeArea(const zyl::GeometryBuffer& g, double lift, bool flat,
                                                          double level, zyl::TriangleMesh& mesh) const
{
    std::vector<PolygonTriangulator::Ring> rings;
    zyl::BBox<2, double> box(Vec2(HUGE_VAL, HUGE_VAL), Vec2(-HUGE_VAL, -HUGE_VAL));
    for (int c = 0; c < g.cntr_count(); ++c) {
        std::vector<Vec2> ring = ContourPoints(g, c, true);
        // Drops just this contour; the area is still built from the others.
        if (ring.size() < 3)
            continue;
        for (const Vec2& p : ring) {
            box.min = zyl::vmin(box.min, p);
            box.max = zyl::vmax(box.max, p);
        }
        // The box reaches one step beyond the region, as the lattice points below do, so triangles
        // that cross the border are as small as those inside.
        rings.push_back(Densify(ring, m_step, true, grown(m_step)));
    }
    if (rings.empty())
        return Degenerate;
    if (!ObjectMeshes::Meets(box, m_region))
        return Missed;
    // Lattice points of the region (and one step around it, so that
    // triangles reaching over the border stay small) inside the area's box.
    const zyl::BBox<2, double> reach(zyl::vmax(box.min, m_region.min - Vec2(m_step, m_step)),
                                     zyl::vmin(box.max, m_region.max + Vec2(m_step, m_step)));
    const std::vector<Vec2> extra = ObjectMeshes::LatticePoints(reach, m_step);
    std::vector<Vec2> vertices;
    std::vector<uint32_t> triangles;
    if (!PolygonTriangulator::Triangulate(rings, extra, vertices, triangles))
        return Degenerate;
    ObjectMeshBuilder builder(mesh, true);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::vector<Vec3> polygon;
        for (int k = 0; k < 3; ++k) {
            const Vec2& p = vertices[triangles[t + k]];
            // z stays 0 until the piece is clipped and cut: both steps create new corners, and
            // heights are taken at the final ones.
            polygon.emplace_back(p.x, p.y, 0.0);
        }
        polygon = ObjectMeshes::ClipConvex(polygon, m_region);
        if (polygon.size() < 3)
            continue;
        // Draped, a piece must lie within one triangle of the terrain mesh:
        // a triangle spanning a fold of the terrain would pass below it
        // there, and the terrain would show through.
        std::vector<std::vector<Vec3>> pieces;
        if (flat)
            pieces.push_back(std::move(polygon));
        else
            onTerrainTriangles(std::move(polygon), pieces);
        for (const std::vector<Vec3>& piece : pieces) {
            std::vector<unsigned int> ids;
            for (const Vec3& p : piece) {
                // A level area uses the given height as it is, without the lift, and is not cut
                // along the terrain.
                const double z = flat ? level : terrainHeightAt(p.x, p.y) + lift;
                ids.push_back(builder.vertex(Vec3(p.x, p.y, z), flat ? zyl::Vec<3, float>(0.f, 0.f, 1.f)
                                                                     : m_sampler->normalAt(p.x, p.y, m_step)));
            }
            builder.fan(ids);
        }
    }
    // The area was sound but all its triangles were clipped away, for instance when just its
    // bounding box reached into the region.
    return mesh.indices.empty() ? Missed : Made;
}

void CityGroundGenerator::emitAreas(const ClassRef& cls)
{
    const bool water = cls.type == zyl::ClassTypeWaterAreas;
    zyl::CityFeature features(m_settings.featureDb, cls.name);
    m_walk.start(features);
    // The class object is opened with the first feature that has a mesh, so a class with nothing
    // here reports nothing.
    bool classOpen = false;
    while (m_walk.next(features)) {
        const int64_t id = features.getID();
        zyl::GeometryBuffer geometry;
        if (!m_walk.readGeometry(features, geometry))
            continue;
        if (!IsAreaGeometry(geometry.geom_type())) {
            LeftOutFeatures::Warn(cls.name, id, L"is no area; it is left out.");
            continue;
        }
        const wchar_t* const levelColumn = zyl::WaterArea::_WaterLevel();
        // The level is optional: a schema without the column, or a null value, means that the
        // water is draped like a coverage.
        bool flat = water && features.hasColumn(levelColumn) && !features.isNull(levelColumn);
        const double level = flat ? features.getDoubleValue(levelColumn) : 0.0;
        if (flat && !std::isfinite(level)) {
            ZYL_LOG_WARN(L"Feature " << id << L" of " << cls.name
                                     << L" has a water level that is no number; it is draped on the terrain.");
            flat = false;
        }
        // Lives for this one feature, so its pointer holds just until the end of the iteration;
        // the effect, in contrast, stays in m_materials.
        zyl::TriangleMesh mesh;
        const Shape shape = drapeArea(geometry, AreaLift, flat, level, mesh);
        if (shape == Missed)
            continue; // only its box met the region
        if (shape == Degenerate) {
            LeftOutFeatures::Warn(cls.name, id, L"has a degenerate area; it is left out.");
            continue;
        }
        const zyl::EffectDefinition* effect = areaMaterial(cls, features);
        if (!effect->textures.empty()) {
            // At absolute multiples of the repeat, so that the texture runs
            // on across the region's borders.
            const double u0 = std::floor(m_region.min.x / TextureRepeat);
            // Taking off a whole number of repeats leaves the pattern where it is and keeps the
            // coordinates small. With a repeat of 10 and a region starting at 1234, the offset is
            // 123 and x = 1237 gets 123.7 - 123 = 0.7.
            const double v0 = std::floor(m_region.min.y / TextureRepeat);
            for (uint64_t i = 0; i < mesh.positions.size(); ++i)
                mesh.texCoords[0].push_back(
                    Vec2(mesh.positions[i].x / TextureRepeat - u0, mesh.positions[i].y / TextureRepeat - v0));
        }
        if (!classOpen) {
            m_processor.BeginObject(cls.id);
            classOpen = true;
        }
        m_processor.BeginObject(id);
        // The water mesh sits in an object of its own inside the feature's, which is why water
        // closes two objects below.
        if (water)
            m_processor.BeginObject(WaterPart);
        m_processor.AddMesh(IModelProcessor::LODAny, &mesh, effect);
        if (water)
            m_processor.EndObject();
        m_processor.EndObject();
    }
    if (classOpen)
        m_processor.EndObject();
}

// Builds a strip of the given width along each contour, following the terrain. The extra height
// runs from offsetFrom at a contour's start to offsetTo at its end, anew for every contour.
CityGroundGenerator::Shape CityGroundGenerator::lineRibbon(const zyl::GeometryBuffer& g, double width,
                                                           double offsetFrom, double offsetTo,
                                                           zyl::TriangleMesh& mesh) const
{
    ObjectMeshBuilder builder(mesh, true);
    const double half = 0.5 * width;
    // Tells a geometry without any line of two points, which is reported, from a sound one that
    // has nothing in the region.
    bool usable = false;
    for (int c = 0; c < g.cntr_count(); ++c) {
        const std::vector<Vec2> raw = ContourPoints(g, c, false);
        if (raw.size() < 2)
            continue;
        usable = true;
        // The margin takes in the width because a centre line outside the region can still have an
        // edge of its ribbon inside.
        const std::vector<Vec2> points = Densify(raw, m_step, false, grown(m_step + 2.0 * width));
        if (points.size() < 2)
            continue;
        // Densify keeps the corners outside the box, so this is the length of the whole contour.
        // The share of the way at a given place therefore does not depend on which region is being
        // made.
        double total = 0.0;
        std::vector<double> along{0.0};
        for (size_t i = 1; i < points.size(); ++i) {
            total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
            along.push_back(total);
        }
        // z carries the place along the line until the heights are taken,
        // after clipping, at the final vertices.
        const std::vector<Vec2> offsets = ObjectMeshes::MitreOffsets(points, half, false);
        std::vector<Vec3> left, right;
        for (size_t i = 0; i < points.size(); ++i) {
            // With points at 0, 30 and 100 along the line, t is 0, 0.3 and 1.
            const double t = total > 0.0 ? along[i] / total : 0.0;
            const Vec2 l = points[i] + offsets[i];
            const Vec2 r = points[i] - offsets[i];
            left.emplace_back(l.x, l.y, t);
            right.emplace_back(r.x, r.y, t);
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            // Two triangles per segment, both counterclockwise from above when the left offset
            // lies to the left of the direction of travel.
            const Vec3 quads[2][3] = {{right[i], right[i + 1], left[i + 1]}, {right[i], left[i + 1], left[i]}};
            for (const auto& corners : quads) {
                const std::vector<Vec3> polygon =
                    ObjectMeshes::ClipConvex(std::vector<Vec3>(corners, corners + 3), m_region);
                if (polygon.size() < 3)
                    continue;
                std::vector<unsigned int> ids;
                for (const Vec3& p : polygon) {
                    // p.z is still the share of the way, interpolated at corners made by clipping.
                    // With offsets 0 and 4, a corner at 0.25 lies 1 above LineLift.
                    const double lift = LineLift + offsetFrom + (offsetTo - offsetFrom) * p.z;
                    const Vec3 q(p.x, p.y, terrainHeightAt(p.x, p.y) + lift);
                    ids.push_back(builder.vertex(q, m_sampler->normalAt(p.x, p.y, m_step)));
                }
                builder.fan(ids);
            }
        }
    }
    // The negated test also catches a width that is NaN.
    if (!usable || !(width > 0.0))
        return Degenerate;
    return mesh.indices.empty() ? Missed : Made;
}

// Reports roads or railways, each record as a placed model, a ribbon or a draped area, in that
// order of preference. Width and colour come from the style where there is one and from the class
// defaults otherwise.
void CityGroundGenerator::emitLines(const ClassRef& cls)
{
    const bool rail = cls.type == zyl::ClassTypeRailways;
    zyl::TransportationBase features(m_settings.featureDb, cls.name);
    m_walk.start(features);
    const zyl::EffectDefinition* plainEffect = rail ? material(L"railway", APIStyles::RailwayStyle().color, L"")
                                                    : material(L"road", APIStyles::StreetStyle().color, L"");
    bool classOpen = false;
    while (m_walk.next(features)) {
        const int64_t id = features.getID();
        zyl::GeometryBuffer geometry;
        if (!m_walk.readGeometry(features, geometry))
            continue;
        // A missing column, a null and a negative number all count as 0, which below means that
        // the record names no number.
        auto count = [&](const wchar_t* column) {
            return features.hasColumn(column) && !features.isNull(column)
                       ? std::max<int64_t>(0, features.getInt(column))
                       : int64_t(0);
        };
        // The style gives the width of a lane or track, and their number
        // where the record names none.
        int styleLanes = rail ? DefaultTracks : DefaultLanes;
        double laneWidth = rail ? TrackWidth : LaneWidth;
        const zyl::EffectDefinition* effect = plainEffect;
        if (rail) {
            if (const auto style = m_styles->as<APIStyles::RailwayStyle>(features, cls.type)) {
                styleLanes = style->tracks;
                laneWidth = style->trackWidth;
                effect = material(L"railway:" + style->getRefID(), style->color, L"");
            }
        } else if (const auto style = m_styles->as<APIStyles::StreetStyle>(features, cls.type)) {
            styleLanes = style->lanes;
            laneWidth = style->laneWidth;
            effect = material(L"road:" + style->getRefID(), style->color, L"");
        }
        // A style may carry a width or number that cannot be used; the defaults then step in, so
        // width below comes out above zero.
        if (!std::isfinite(laneWidth) || !(laneWidth > 0.0))
            laneWidth = rail ? TrackWidth : LaneWidth;
        if (styleLanes < 1)
            styleLanes = rail ? DefaultTracks : DefaultLanes;
        // With 2 forward, 1 backward and 4 in Lanes the result is 3; with both directions at 0 it
        // is 4; with none of them the style's number counts. Railways read the same columns for
        // their tracks.
        int64_t lanes = count(LanesForwardColumn) + count(LanesBackwardColumn);
        if (lanes == 0)
            lanes = count(LanesColumn);
        if (lanes == 0)
            lanes = styleLanes;
        const double width = double(lanes) * laneWidth;
        const double base = features.isNull(zyl::CityObject::_ElevationOffset()) ? 0.0 : features.getElevationOffset();
        // The offsets of both ends are added to the record's general offset, so a bad general
        // offset spoils both and is caught by the test below.
        double from = base + (features.isElevationOffsetFromNull() ? 0.0 : features.getElevationOffsetFrom());
        double to = base + (features.isElevationOffsetToNull() ? 0.0 : features.getElevationOffsetTo());
        // The heights along the line run from one to the other: both and
        // their difference must be numbers.
        if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(to - from)) {
            ZYL_LOG_WARN(L"Feature " << id << L" of " << cls.name
                                     << L" has elevation offsets that are no usable numbers; it lies on the ground.");
            // The general offset is dropped along with the others, so the whole line falls back to
            // the plain lift.
            from = to = 0.0;
        }

        zyl::Mat<4, double> placement;
        std::wstring model;
        bool inRegion = false;
        // Tried before the kind of geometry is looked at, so a model can stand for a record that
        // is neither line nor area. It is raised by the general offset alone; the offsets of the
        // two ends do not apply.
        if (placeLineModel(cls, features, geometry, std::isfinite(base) ? base : 0.0, inRegion, placement, model)) {
            // Another region may place this model; going on from here would draw a ribbon beneath
            // it.
            if (!inRegion)
                continue;
            if (!classOpen) {
                m_processor.BeginObject(cls.id);
                classOpen = true;
            }
            m_processor.BeginObject(id);
            m_processor.AddInstanceMesh(IModelProcessor::LODAny, placement, model.c_str());
            m_processor.EndObject();
            continue;
        }

        zyl::TriangleMesh mesh;
        Shape shape;
        // A road or railway drawn as an area has no direction, so it is draped at the starting
        // offset, and the width and the end offset go unused.
        if (IsLineType(geometry.geom_type()))
            shape = lineRibbon(geometry, width, from, to, mesh);
        else if (IsAreaGeometry(geometry.geom_type()))
            shape = drapeArea(geometry, LineLift + from, false, 0.0, mesh);
        else {
            LeftOutFeatures::Warn(cls.name, id, L"is neither line nor area; it is left out.");
            continue;
        }
        if (shape == Missed)
            continue;
        if (shape == Degenerate) {
            LeftOutFeatures::Warn(cls.name, id, L"has a degenerate geometry; it is left out.");
            continue;
        }
        if (!classOpen) {
            m_processor.BeginObject(cls.id);
            classOpen = true;
        }
        m_processor.BeginObject(id);
        m_processor.AddMesh(IModelProcessor::LODAny, &mesh, effect);
        m_processor.EndObject();
    }
    // Still false when no record reached the region; then no object was opened and none may be
    // closed.
    if (classOpen)
        m_processor.EndObject();
}

} // namespace SmartCity
