/*
 * Turns the building records of a region into meshes or placed models for an IModelProcessor. The
 * work is driven by emit, one feature class at a time: read collects footprints, decimate thins
 * them from level 3 up, heights finds base and roof, and then a model is placed or extrude builds
 * walls and roof. Ring directions set by NormalisedRings carry through all of this: area, walls
 * and ground lookup depend on them. Effects are cached in m_materials, so buildings of the same
 * look share one pointer.
 */
#include "BuildingGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "APIStyles.h"
#include "Building.h"
#include "CityDatabase.h"
#include "EarClipper.h"
#include "EffectDefinition.h"
#include "FeatureStyles.h"
#include "File.h"
#include "GeometryBuffer.h"
#include "GroundProbe.h"
#include "IModelProcessor.h"
#include "LeftOutFeatures.h"
#include "Log.h"
#include "ModelFile.h"
#include "ObjectMeshes.h"
#include "PolygonSimplifier.h"
#include "PolygonTriangulator.h"
#include "StringConvert.h"
#include "TriangleMesh.h"

namespace SmartCity {

namespace {

using Vec2 = zyl::Vec<2, double>;
using Vec3 = zyl::Vec<3, double>;
using Ring = std::vector<Vec2>;

// Rings longer than this go to PolygonTriangulator: ear clipping takes
// time cubic in the worst case.
constexpr size_t EarClippingLimit = 64;

// Curved polygons count as areas too; their rings are read point by point like those of straight
// ones.
bool IsAreaType(int type)
{
    return type == tezora::GeometryType_Polygon || type == tezora::GeometryType_MultiPolygon ||
           type == tezora::GeometryType_CurvePolygon || type == tezora::GeometryType_MultiCurvePolygon;
}

// Positive for a counter-clockwise ring, negative for a clockwise one. The ring must not be empty,
// as its first point is read at once. The square (0,0), (1,0), (1,1), (0,1) sums 1 + 1 and gives
// 0.5 * 2 = 1.
double SignedArea(const Ring& ring)
{
    // About the first point, so that large coordinates do not cancel.
    double sum = 0.0;
    const Vec2& o = ring[0];
    for (size_t i = 1; i + 1 < ring.size(); ++i)
        sum += (ring[i].x - o.x) * (ring[i + 1].y - o.y) - (ring[i + 1].x - o.x) * (ring[i].y - o.y);
    return 0.5 * sum;
}

// The rings of an area, normalised: plan positions only, finite, without
// repeated neighbours or the closing repeat, of a non-zero area; a ring
// inside an even number of others runs counter-clockwise (an outer
// boundary), inside an odd number clockwise (a hole), as the even-odd rule
// of the roof's triangulation reads them.
std::vector<Ring> NormalisedRings(const zyl::GeometryBuffer& g)
{
    std::vector<Ring> rings;
    for (int c = 0; c < g.cntr_count(); ++c) {
        Ring ring;
        for (int i = g.contour_start_point(c); i <= g.contour_end_point(c); ++i) {
            const Vec2 p(g.x_coord(i), g.y_coord(i));
            // A point without a finite position is dropped and its neighbours are joined; one such
            // value would spoil the area, the box and the depth test below.
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            if (ring.empty() || !(ring.back() == p))
                ring.push_back(p);
        }
        // Rings are kept open, because the wall loop joins the last point to the first itself. A
        // loop rather than a single test, since the closing point may be repeated.
        while (ring.size() > 1 && ring.front() == ring.back())
            ring.pop_back();
        // The size is tested first, so SignedArea does not see an empty ring. A flat ring has no
        // inside and no direction, so it is left out.
        if (ring.size() < 3 || SignedArea(ring) == 0.0)
            continue;
        rings.push_back(std::move(ring));
    }
    // The depth of a ring is the number of other rings that hold its first point. For a block with
    // a courtyard and a small house in the yard the depths are 0, 1 and 2, so the rings run
    // counter-clockwise, clockwise and counter-clockwise.
    for (size_t i = 0; i < rings.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < rings.size(); ++j) {
            if (j != i && ObjectMeshes::Inside(rings[j], rings[i][0]))
                ++depth;
        }
        const bool outer = depth % 2 == 0;
        // Reversing flips the sign of the area and nothing else, so a ring that already runs the
        // right way stays as it was.
        if ((SignedArea(rings[i]) > 0.0) != outer)
            std::reverse(rings[i].begin(), rings[i].end());
    }
    return rings;
}

// The box starts inside out, so the first point sets both corners. Without any ring it would stay
// inside out; callers pass at least one.
zyl::BBox<2, double> BoxOf(const std::vector<Ring>& rings)
{
    zyl::BBox<2, double> box(Vec2(HUGE_VAL, HUGE_VAL), Vec2(-HUGE_VAL, -HUGE_VAL));
    for (const Ring& ring : rings) {
        for (const Vec2& p : ring) {
            box.min = zyl::vmin(box.min, p);
            box.max = zyl::vmax(box.max, p);
        }
    }
    return box;
}

// Holes run clockwise and count as negative, so the plain sum is the built-up area: a 10 by 10
// square with a 2 by 2 hole gives 100 - 4 = 96.
double AreaOf(const std::vector<Ring>& rings)
{
    double area = 0.0;
    for (const Ring& ring : rings)
        area += SignedArea(ring);
    return area;
}

} // namespace

// What one building record comes down to once it is read, so that the later steps need no database
// access. The rings are normalised and not empty for every footprint that read or decimate keeps.
struct BuildingGenerator::Footprint {
    int64_t id = 0;
    std::vector<Ring> rings;
    // Box and area are those of the footprint as read; thinning replaces the rings but leaves
    // both, so the centre used for ownership and model placement does not move.
    zyl::BBox<2, double> box;
    double area = 0.0;
    // Tells a missing roof height from a stored 0: the first quietly gets the default height, the
    // second is reported.
    bool hasRoofHeight = false;
    double roofHeight = 0.0;
    // True when roofHeight is an elevation rather than a height above the base.
    bool roofAbsolute = false;
    double elevationOffset = 0.0;
    // The lowest height of a 3D footprint: its base where no ground lies
    // under it. NaN for a 2D one.
    double footprintLow = std::numeric_limits<double>::quiet_NaN();
    // The placed model (relative) and its lift; empty: extruded.
    std::wstring model;
    double modelLift = 0.0;
    // The facade it is drawn with; null: the default look.
    std::shared_ptr<const APIStyles::FacadeStyle> facade;
};

// A null date becomes an empty text in m_date, which is kept because emit needs it again for the
// ground probes. Only classes of the building type are taken from classIDs.
BuildingGenerator::BuildingGenerator(IModelProcessor& processor, const SmartCityGenerator::Settings& settings,
                                     const zyl::BBox<2, double>& region, const wchar_t* dateText,
                                     const std::vector<short>& classIDs)
    : m_processor(processor)
    , m_settings(settings)
    , m_region(region)
    , m_date(dateText ? dateText : L"")
    , m_walk(settings, region, dateText)
    , m_classes(FeatureWalk::Classes(settings, classIDs, [](int type) { return type == zyl::ClassTypeBuildings; }))
    , m_styles(std::make_unique<FeatureStyles>(settings))
{
}

BuildingGenerator::~BuildingGenerator() = default;

// The centre of the box decides, and the upper edges are excluded, so regions that share an edge
// do not both claim a building. With regions 0 to 100 and 100 to 200, a centre at x = 100 belongs
// to the second only.
bool BuildingGenerator::Owns(const zyl::BBox<2, double>& region, const zyl::BBox<2, double>& footprintBox)
{
    const double x = 0.5 * (footprintBox.min.x + footprintBox.max.x);
    const double y = 0.5 * (footprintBox.min.y + footprintBox.max.y);
    return region.min.x <= x && x < region.max.x && region.min.y <= y && y < region.max.y;
}

// Gives the effect for the walls or the roof of a facade, building it on first use. The map owns
// it, so the pointer must not be used after the generator is gone.
const zyl::EffectDefinition* BuildingGenerator::material(bool roof, const APIStyles::FacadeStyle* facade)
{
    // One material of each kind and look per run: the processor merges the
    // meshes that share a material pointer.
    std::unique_ptr<zyl::EffectDefinition>& slot = m_materials[{roof, facade ? facade->getRefID() : std::wstring()}];
    if (slot)
        return slot.get();
    slot = std::make_unique<zyl::EffectDefinition>();
    // A default style supplies the colours for buildings without a facade, which keeps them equal
    // to the defaults of FacadeStyle.
    const APIStyles::FacadeStyle plain;
    zyl::Color4B diffuse = roof ? plain.roofColor : plain.wallColor;
    if (facade) {
        diffuse = roof ? facade->roofColor : facade->wallColor;
        const std::shared_ptr<const APIStyles::Material> named =
            m_styles->find<APIStyles::Material>(roof ? facade->roofMaterial : facade->wallMaterial);
        // A named material takes the place of the facade's colour. When the reference leads
        // nowhere, the facade's own colour stays.
        if (named) {
            diffuse = named->color;
            slot->effectName = named->effect;
            // Only a texture whose file is found is added. This also decides about texture
            // coordinates, since emit asks for them only when the effect has a texture.
            if (m_styles->hasFile(named->texture)) {
                zyl::EffectDefinition::Texture texture;
                texture.fileName = named->texture;
                slot->textures.push_back(texture);
            }
        }
    }
    slot->diffuseColor = diffuse;
    // The ambient colour is half the diffuse one: the default wall 214, 208, 196 gives 107, 104,
    // 98.
    slot->ambientColor = zyl::Color4B(diffuse.r / 2, diffuse.g / 2, diffuse.b / 2, 255);
    return slot.get();
}

// Returns the building's own facade style, or one picked from its theme, or null for the default
// look.
std::shared_ptr<const APIStyles::FacadeStyle> BuildingGenerator::facadeOf(const zyl::DatabaseObject& record) const
{
    const std::shared_ptr<const APIStyles::StyleBase> style = m_styles->of(record, zyl::ClassTypeBuildings);
    if (const auto facade = std::dynamic_pointer_cast<const APIStyles::FacadeStyle>(style))
        return facade;
    // A theme spreads its facades over the buildings, each building keeping
    // its own from run to run.
    const auto theme = std::dynamic_pointer_cast<const APIStyles::FacadeTheme>(style);
    if (!theme || theme->facades.empty())
        return nullptr;
    // The pick depends on the id alone: with three facades, id 7 takes number 1. The unsigned
    // conversion keeps a negative id from giving a negative index.
    const uint64_t pick = uint64_t(record.getID()) % theme->facades.size();
    return m_styles->find<APIStyles::FacadeStyle>(theme->facades[size_t(pick)]);
}

// Turns a record's model address into a path relative to one of the search folders. An empty
// result means that the building is extruded, and a warning has then been logged.
std::wstring BuildingGenerator::modelPath(int64_t id, const std::wstring& className, const std::wstring& uri) const
{
    std::wstring path = uri;
    // Both kinds of separator are made one, so the search for ".." below sees every part of the
    // path.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    auto refuse = [&](const wchar_t* why) {
        ZYL_LOG_WARN(L"The model \"" << uri << L"\" of feature " << id << L" of " << className << L" " << why
                                     << L"; the building is extruded instead.");
        return std::wstring();
    };
    // Compares whole path parts, so "a/../b.sff" is refused while "a..b.sff" gets past this step.
    // When no slash is left, to is the path's length and from moves beyond it, which ends the
    // loop.
    for (size_t from = 0; from <= path.size();) {
        const size_t to = std::min(path.find(L'/', from), path.size());
        if (path.compare(from, to - from, L"..") == 0)
            return refuse(L"leaves its folder");
        from = to + 1;
    }
    if (zyl::File::GetExtensionName(path, true) != L".sff")
        return refuse(L"is no .sff file");

    // Tiles name models relative to the search folders of their reader:
    // the model's files folder first (imports store "/Resources/<source>/
    // <name>.sff" there), then the city data folder and the assets.
    std::vector<std::wstring> folders;
    if (m_settings.featureDb)
        folders.push_back(m_settings.featureDb->FilesPath());
    if (!m_settings.cityPath().empty())
        folders.push_back(m_settings.cityPath());
    if (!m_settings.resourcePath().empty())
        folders.push_back(zyl::File::ConcatPaths(m_settings.resourcePath(), L"assets"));
    auto exists = [](const std::wstring& file) {
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::path(zyl::W2A_SLOW(file)), error);
    };
    // A full path that already lies under a search folder is cut down to the rest of it. Folders
    // are tried in the order listed above, so the first match decides.
    for (const std::wstring& folder : folders) {
        if (zyl::File::IsRootFolderOf(folder, path)) {
            const std::wstring relative = zyl::File::RelativeFilePath(folder, path);
            if (!relative.empty() && !zyl::File::IsAbsolute(relative) && relative.find(L"..") == std::wstring::npos)
                return relative;
        }
    }
    // Stored addresses may start with a slash although they are meant relative to a folder:
    // "/Resources/a/b.sff" becomes "Resources/a/b.sff".
    size_t skip = 0;
    while (skip < path.size() && path[skip] == L'/')
        ++skip;
    const std::wstring relative = path.substr(skip);
    if (relative.empty())
        return refuse(L"names no file");
    // Found in a folder only when it stays in it (no link out of it) and is
    // a regular file: the tile's reader opens it there.
    for (const std::wstring& folder : folders) {
        const std::string inside = zyl::ModelFile::Inside(zyl::W2A_SLOW(folder), zyl::W2A_SLOW(relative));
        if (!inside.empty() && zyl::ModelFile::Look(inside) == zyl::ModelFile::Status::Read)
            return relative;
    }
    // Both cases end in extrusion; the look at the disk only chooses the message that helps more.
    if (zyl::File::IsAbsolute(path) && exists(path))
        return refuse(L"lies outside the model's folders");
    return refuse(L"cannot be found");
}

// Appends the usable buildings of one class to out. Records without a readable area are left out,
// and those whose centre lies in another region are skipped without a message.
void BuildingGenerator::read(short classID, const std::wstring& className, std::vector<Footprint>& out) const
{
    (void)classID;
    zyl::Building records(m_settings.featureDb, className);
    // Columns are looked up once per class, as a model may lack them. A getter below is called
    // only when its column exists and its value is not null.
    const bool hasRoof = records.hasColumn(zyl::Building::_RoofHeight());
    const bool hasAbsolute = records.hasColumn(zyl::Building::_RoofHeightAbsolute());
    const bool hasOffset = records.hasColumn(zyl::CityObject::_ElevationOffset());
    const bool hasModel =
        records.hasColumn(zyl::CityFeature::_ModelUri()) && records.hasColumn(zyl::CityFeature::_ModelVisible());
    const bool hasModelLift = records.hasColumn(zyl::CityFeature::_ModelTranslateZ());
    m_walk.start(records);
    while (m_walk.next(records)) {
        const int64_t id = records.getID();
        zyl::GeometryBuffer geometry;
        if (!m_walk.readGeometry(records, geometry))
            continue;
        if (!IsAreaType(geometry.geom_type())) {
            LeftOutFeatures::Warn(className, id, L"has no footprint area; it is left out.");
            continue;
        }
        Footprint f;
        f.id = id;
        f.rings = NormalisedRings(geometry);
        if (f.rings.empty()) {
            LeftOutFeatures::Warn(className, id, L"has a degenerate footprint; it is left out.");
            continue;
        }
        f.box = BoxOf(f.rings);
        // Tested before the styles and model files are looked up, so that work is spent only on
        // buildings this region owns.
        if (!Owns(m_region, f.box))
            continue;
        f.area = AreaOf(f.rings);
        if (geometry.Is3D()) {
            for (int i = 0; i < geometry.point_count(); ++i) {
                const double z = geometry.z_coord(i);
                // Written as a negated comparison because footprintLow starts as NaN: every
                // comparison with NaN is false, so the first finite height is taken, and later
                // only lower ones.
                if (std::isfinite(z) && !(z >= f.footprintLow))
                    f.footprintLow = z;
            }
        }
        f.hasRoofHeight = hasRoof && !records.isRoofHeightNull();
        f.roofHeight = f.hasRoofHeight ? records.getRoofHeight() : 0.0;
        f.roofAbsolute = hasAbsolute && !records.isRoofHeightAbsoluteNull() && records.getRoofHeightAbsolute();
        f.elevationOffset =
            hasOffset && !records.isNull(zyl::CityObject::_ElevationOffset()) ? records.getElevationOffset() : 0.0;
        // An offset that is no finite number counts as none, so heights can add it up without
        // testing for NaN.
        if (!std::isfinite(f.elevationOffset))
            f.elevationOffset = 0.0;
        f.facade = facadeOf(records);
        // The record must name a model and also mark it visible; otherwise the building is
        // extruded.
        if (hasModel && !records.isModelUriNull() && !records.isModelVisibleNull() && records.getModelVisible()) {
            const std::wstring uri = records.getModelUri();
            if (!uri.empty()) {
                f.model = modelPath(id, className, uri);
                f.modelLift = hasModelLift && !records.isModelTranslateZNull() ? records.getModelTranslateZ() : 0.0;
                if (!std::isfinite(f.modelLift))
                    f.modelLift = 0.0;
            }
        }
        out.push_back(std::move(f));
    }
}

// Cuts the footprints down for the composed levels in three steps: small ones go, the largest are
// kept up to a cap, and the outlines of the rest are simplified. Leaves the list sorted by area.
void BuildingGenerator::decimate(std::vector<Footprint>& footprints) const
{
    // Index into the limits for the composed levels: 0 for level 3, 1 for level 4 and above.
    const int k = m_settings.lod >= 4 ? 1 : 0;
    const double side = std::max(m_region.max.x - m_region.min.x, m_region.max.y - m_region.min.y);
    const double least = side * ComposedMinimumShare[k];
    footprints.erase(std::remove_if(footprints.begin(), footprints.end(),
                                    [&](const Footprint& f) {
                                        // The longer side of the box counts, so a long narrow
                                        // building stays although its area is small.
                                        return std::max(f.box.max.x - f.box.min.x, f.box.max.y - f.box.min.y) < least;
                                    }),
                     footprints.end());
    // Largest first; equal ones by id, so every run keeps the same ones.
    std::sort(footprints.begin(), footprints.end(),
              [](const Footprint& a, const Footprint& b) { return a.area != b.area ? a.area > b.area : a.id < b.id; });
    if (footprints.size() > ComposedCap[k])
        footprints.resize(ComposedCap[k]);

    // Extruded footprints are thinned together to the budget; placed
    // models keep theirs (only the box centre counts for them).
    std::vector<std::shared_ptr<zyl::GeometryBuffer>> input;
    // Maps each simplifier input back to its footprint, since placed models are not passed on and
    // the two numberings drift apart. With a model at 1, inputs 0 and 1 are footprints 0 and 2.
    std::vector<size_t> which;
    for (size_t i = 0; i < footprints.size(); ++i) {
        if (!footprints[i].model.empty())
            continue;
        auto g = std::make_shared<zyl::GeometryBuffer>(8, VexaDimensionality_XY, true);
        for (const Ring& ring : footprints[i].rings) {
            g->MoveTo(ring[0].x, ring[0].y, 0.0);
            for (size_t p = 1; p < ring.size(); ++p)
                g->LineTo(ring[p].x, ring[p].y, 0.0);
            g->Close();
        }
        g->SetGeometryType(tezora::GeometryType_Polygon);
        input.push_back(std::move(g));
        which.push_back(i);
    }
    std::vector<std::shared_ptr<zyl::GeometryBuffer>> output;
    const std::vector<double> weights(input.size(), 1.0);
    // The budget is one total for all inputs, so simple outlines leave points for complex ones.
    // When simplifying fails, the footprints stay as they are.
    if (!zyl::PolygonSimplifier::Simplify(output, input, weights, int(input.size()) * ComposedVertexBudget[k]))
        return;
    std::vector<bool> dropped(footprints.size(), false);
    for (size_t n = 0; n < which.size(); ++n) {
        Footprint& f = footprints[which[n]];
        // The same pointer coming back means an unchanged outline, whose rings are still
        // normalised.
        if (output[n] == input[n])
            continue;
        // New outlines are normalised again, because walls and area depend on ring directions. A
        // null result stands for an outline that was thinned away.
        f.rings = output[n] ? NormalisedRings(*output[n]) : std::vector<Ring>();
        // A building whose outer ring was thinned away is too small to show.
        if (f.rings.empty() || !(AreaOf(f.rings) > 0.0))
            dropped[which[n]] = true;
    }
    // Closes the gaps in place and keeps the order: if number 1 of four is dropped, 2 and 3 move
    // down and three are left. The test against i avoids moving an element onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < footprints.size(); ++i) {
        if (dropped[i])
            continue;
        if (kept != i)
            footprints[kept] = std::move(footprints[i]);
        ++kept;
    }
    footprints.resize(kept);
}

// Finds the elevations of a building's foot and roof. Both are finite on return, and unusable
// heights are replaced with a warning. With a base of 10, a relative height of 15 and an absolute
// one of 25 both put the roof at 25.
void BuildingGenerator::heights(const Footprint& f, const GroundProbe& ground, double& base, double& roof) const
{
    double lowest = HUGE_VAL;
    for (const Ring& ring : f.rings) {
        double z;
        // Only outer rings are probed, as the ground in a courtyard carries no wall of its own.
        // The lowest ground wins, so on a slope no side of the building floats.
        if (SignedArea(ring) > 0.0 && ground.lowestUnder(ring, z))
            lowest = std::min(lowest, z);
    }
    // Without ground under it a 3D footprint stands on its own heights,
    // a 2D one at 0.
    if (!std::isfinite(lowest))
        lowest = std::isfinite(f.footprintLow) ? f.footprintLow : 0.0;
    base = lowest + f.elevationOffset;
    // Heights and offsets near the largest doubles add up to infinity: the
    // building then stands without its offset.
    if (!std::isfinite(base)) {
        ZYL_LOG_WARN(L"Building " << f.id << L" has an elevation offset of " << f.elevationOffset
                                  << L" m, which lifts it out of range; it stands at " << lowest << L" m.");
        base = lowest;
    }
    double height = f.roofHeight;
    if (f.hasRoofHeight && !std::isfinite(height)) {
        ZYL_LOG_WARN(L"Building " << f.id << L" has a roof height that is no number; it gets " << DefaultRoofHeight
                                  << L" m.");
        height = DefaultRoofHeight;
    } else if (!f.hasRoofHeight) {
        height = DefaultRoofHeight;
    }
    // An absolute roof is used as it stands and only compared with the base, which is why the base
    // has to be settled first. An unusable one falls through to the relative rule with the default
    // height.
    if (f.hasRoofHeight && f.roofAbsolute && std::isfinite(f.roofHeight)) {
        roof = f.roofHeight;
        if (roof - base > MaximumHeight) {
            ZYL_LOG_WARN(L"Building " << f.id << L" has its absolute roof at " << roof << L", more than "
                                      << MaximumHeight << L" m above its base; it gets " << DefaultRoofHeight
                                      << L" m.");
            roof = base + DefaultRoofHeight;
        } else if (!(roof > base)) {
            ZYL_LOG_WARN(L"Building " << f.id << L" has its absolute roof at " << roof << L", not above its base at "
                                      << base << L"; it gets " << MinimumHeight << L" m.");
            roof = base + MinimumHeight;
        }
        return;
    }
    // The negated comparison refuses zero and negative heights alike.
    if (!(height > 0.0) || height > MaximumHeight) {
        ZYL_LOG_WARN(L"Building " << f.id << L" has a roof height of " << height << L"; it gets " << DefaultRoofHeight
                                  << L" m.");
        height = DefaultRoofHeight;
    }
    roof = base + height;
}

// Appends the walls and the flat roof of one building to two meshes, kept apart because they are
// drawn with different effects. Texture coordinates are added only on request, and then for every
// vertex, so they stay in step with the positions.
void BuildingGenerator::extrude(const Footprint& f, double base, double roof, zyl::TriangleMesh& walls,
                                zyl::TriangleMesh& top, bool texturedWalls, bool texturedRoof) const
{
    // Walls: one quad per edge with the edge's own outward normal; the
    // solid lies left of every normalised ring, so outward is right. A
    // texture runs along each ring from its first point, its top at the
    // roof.
    const double rise = (roof - base) / TextureRepeat;
    for (const Ring& ring : f.rings) {
        double along = 0.0;
        for (size_t i = 0; i < ring.size(); ++i) {
            const Vec2& a = ring[i];
            const Vec2& b = ring[(i + 1) % ring.size()];
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double length = std::hypot(dx, dy);
            if (!(length > 0.0))
                continue;
            // Turning the edge direction to the right gives the outward side: an edge running
            // along +x gets the normal (0, -1). Holes run clockwise, so the same formula points
            // their walls into the courtyard.
            const zyl::Vec<3, float> normal(float(dy / length), float(-dx / length), 0.f);
            // Each quad has four vertices of its own. Neighbouring walls could not share them,
            // since their normals differ at the corner.
            const unsigned int v = unsigned(walls.positions.size());
            walls.positions.push_back(Vec3(a.x, a.y, base));
            walls.positions.push_back(Vec3(b.x, b.y, base));
            walls.positions.push_back(Vec3(b.x, b.y, roof));
            walls.positions.push_back(Vec3(a.x, a.y, roof));
            for (int k = 0; k < 4; ++k)
                walls.normals.push_back(normal);
            if (texturedWalls) {
                const double u0 = along / TextureRepeat, u1 = (along + length) / TextureRepeat;
                // The second coordinate is 0 at the roof and grows downwards, so a wall two
                // repeats high runs from 0 to 2 at its foot.
                const zyl::Vec<2, double> uv[4] = {{u0, rise}, {u1, rise}, {u1, 0.0}, {u0, 0.0}};
                for (const auto& t : uv)
                    walls.texCoords[0].push_back(t);
            }
            along += length;
            // Two triangles that run counter-clockwise seen from outside.
            const unsigned int quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            for (unsigned int index : quad)
                walls.indices.push_back(index);
        }
    }

    // Roof: ear clipping for a single ring, the constrained triangulation
    // where there are holes or parts, or ear clipping gives up.
    std::vector<Vec2> vertices;
    std::vector<uint32_t> triangles;
    if (f.rings.size() == 1 && f.rings[0].size() <= EarClippingLimit) {
        EarClipper::Triangulate(f.rings[0], f.box.min, triangles);
        // A full triangulation of n points has n - 2 triangles, so a square must give 6 indices.
        // Any other count means that ear clipping stopped early, and the partial result is cleared
        // so the other method takes over.
        if (triangles.size() == 3 * (f.rings[0].size() - 2))
            vertices = f.rings[0];
        else
            triangles.clear();
    }
    // When this fails too, the building keeps its walls and goes without a roof.
    if (triangles.empty() && !PolygonTriangulator::Triangulate(f.rings, {}, vertices, triangles))
        return;
    // The triangles count from 0 within this roof, so they are moved behind the vertices the mesh
    // already holds.
    const unsigned int first = unsigned(top.positions.size());
    for (const Vec2& p : vertices) {
        top.positions.push_back(Vec3(p.x, p.y, roof));
        top.normals.push_back(zyl::Vec<3, float>(0.f, 0.f, 1.f));
        if (texturedRoof)
            top.texCoords[0].push_back(
                zyl::Vec<2, double>((p.x - f.box.min.x) / TextureRepeat, (p.y - f.box.min.y) / TextureRepeat));
    }
    for (uint32_t index : triangles)
        top.indices.push_back(first + index);
}

// Runs the whole generation. Building objects are nested in an object for their class, and every
// BeginObject must meet its EndObject, also after a cancel.
void BuildingGenerator::emit()
{
    if (m_classes.empty())
        return;
    m_walk.dbRegion(); // throws when the region cannot be moved into the model's system
    const bool composed = m_settings.lod >= 3;
    const IModelProcessor::ObjectLOD lod = composed ? IModelProcessor::LODComposed : IModelProcessor::LODAny;
    for (const auto& cls : m_classes) {
        if (m_settings.cancelled())
            return;
        std::vector<Footprint> footprints;
        read(cls.id, cls.name, footprints);
        if (m_settings.cancelled())
            return;
        if (composed)
            decimate(footprints);
        if (footprints.empty())
            continue;
        // Reported in id order whatever the level, so that a run gives the
        // same output every time.
        std::sort(footprints.begin(), footprints.end(),
                  [](const Footprint& a, const Footprint& b) { return a.id < b.id; });
        // One ground probe serves the whole class, so it has to cover the boxes of all its
        // footprints. They may reach beyond the region, as only their centres must lie inside.
        zyl::BBox<2, double> reach = footprints[0].box;
        for (const Footprint& f : footprints) {
            reach.min = zyl::vmin(reach.min, f.box.min);
            reach.max = zyl::vmax(reach.max, f.box.max);
        }
        const GroundProbe ground(m_settings, reach, m_date.c_str());

        m_processor.BeginObject(cls.id);
        for (const Footprint& f : footprints) {
            // Leaves the loop instead of returning, so the class object is still closed; the check
            // at the top of the outer loop then ends the run.
            if (m_settings.cancelled())
                break;
            double base = 0.0;
            double roof = 0.0;
            heights(f, ground, base, roof);
            if (!f.model.empty()) {
                // Imported models are re-centred: the middle of their box's
                // bottom is their origin.
                zyl::Mat<4, double> placement;
                // The fourth row holds the shift: the centre of the footprint's box in plan and
                // the base plus the model's lift in height.
                placement.m[3][0] = 0.5 * (f.box.min.x + f.box.max.x);
                placement.m[3][1] = 0.5 * (f.box.min.y + f.box.max.y);
                placement.m[3][2] = base + f.modelLift;
                if (!std::isfinite(placement.m[3][2])) {
                    ZYL_LOG_WARN(L"Building " << f.id << L" has a model offset of " << f.modelLift
                                              << L" m, which lifts it out of range; its model stands on its base.");
                    placement.m[3][2] = base;
                }
                m_processor.BeginObject(f.id);
                m_processor.AddInstanceMesh(lod, placement, f.model.c_str());
                m_processor.EndObject();
                continue;
            }
            const zyl::EffectDefinition* wallMaterial = material(false, f.facade.get());
            const zyl::EffectDefinition* roofMaterial = material(true, f.facade.get());
            zyl::TriangleMesh walls;
            zyl::TriangleMesh top;
            extrude(f, base, roof, walls, top, !wallMaterial->textures.empty(), !roofMaterial->textures.empty());
            // Tested before BeginObject, so a building without any triangle leaves no empty object
            // behind.
            if (walls.indices.empty() && top.indices.empty())
                continue;
            m_processor.BeginObject(f.id);
            if (!walls.indices.empty())
                m_processor.AddMesh(lod, &walls, wallMaterial);
            if (!top.indices.empty())
                m_processor.AddMesh(lod, &top, roofMaterial);
            m_processor.EndObject();
        }
        m_processor.EndObject();
    }
}

} // namespace SmartCity
