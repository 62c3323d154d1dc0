/*
 * Fills small test models with trees, furniture, barriers, pipes, connectors and markups, runs the
 * object generator over a rectangular region and checks the meshes and instances that a recording
 * processor took down. Most tests go through one helper that opens the model, emits and closes it
 * again, while some drive the generator or the whole engine themselves. Expected heights come from
 * the same ground function, Plane, that the tests assume the model stands on. The geometric
 * helpers judge a mesh by its shape (closed, facing outwards, near a line) and not by its vertex
 * order, so a new tessellation can still pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <atomic>
#include <thread>

#include "BuiltInStyles.h"
#include "CityEngine.h"
#include "CityGroundGenerator.h"
#include "GeometryBuffer.h"
#include "CityObjectGenerator.h"
#include "LeftOutFeatures.h"
#include "LogCapture.h"
#include "MarkupGenerator.h"
#include "MarkupMaterials.h"
#include "MarkupStyle.h"
#include "ObjectTestModel.h"
#include "PipeConnector.h"
#include "Pipeline.h"
#include "SmartCityGenerator.h"

using SmartCity::CityObjectGenerator;
using SmartCity::SmartCityGenerator;
using namespace objecttest;

namespace {

// Runs the generator once, with no date, and returns the processor by value so that a test can
// inspect the record after the generator is gone. The processor and settings are declared before
// the generator, so they outlive it.
RecordingProcessor Generate(const ObjectModel& model, const Box2& region, const std::vector<std::wstring>& classes,
                            int lod = 1, const std::wstring& resources = L"")
{
    SmartCityGenerator::Settings settings = model.settings(lod);
    settings.setResourcePath(resources);
    RecordingProcessor processor;
    CityObjectGenerator generator(processor, settings, region, L"", model.classIDs(classes));
    // BeginModel and EndModel belong to the caller here: emit is also run without them in the
    // lifetime test, and the processor must still end at level 0.
    processor.BeginModel();
    generator.emit();
    processor.EndModel();
    return processor;
}

// Placements use row vectors, so the translation stands in the fourth row and not in the fourth
// column.
Vec3 Translation(const zyl::Mat<4, double>& m)
{
    return Vec3(m[3][0], m[3][1], m[3][2]);
}

// Each undirected edge of a mesh, by the positions of its ends, with the
// number of triangles that use it.
std::map<std::pair<std::string, std::string>, int> Edges(const RecordedMesh& m)
{
    // The key is the raw bytes of the position. Vertices that were split to carry different
    // normals therefore count as one corner, but only if their coordinates agree bit for bit; a
    // rounding difference between two neighbouring faces shows up as an open edge.
    auto key = [](const Vec3& p) { return std::string(reinterpret_cast<const char*>(&p), sizeof(p)); };
    std::map<std::pair<std::string, std::string>, int> edges;
    for (size_t t = 0; t < m.triangles(); ++t) {
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: for k = 0, 1, 2 the pairs are corners 0-1, 1-2 and
            // 2-0.
            std::string a = key(m.corner(t, k)), b = key(m.corner(t, (k + 1) % 3));
            // Neighbouring triangles run along their common edge in opposite directions. Putting
            // the smaller key first makes both land on the same map entry.
            if (b < a)
                std::swap(a, b);
            ++edges[{a, b}];
        }
    }
    return edges;
}

double Dot(const Vec3& a, const Vec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A closed surface: every edge joins exactly two triangles.
void ExpectClosed(const RecordedMesh& m)
{
    // A count of 1 is the rim of a hole, and a count above 2 means that surfaces touch or overlap
    // along the edge.
    for (const auto& e : Edges(m))
        EXPECT_EQ(2, e.second);
}

// Every triangle faces where its vertices' normals point: the cosine
// between its face normal and each of theirs is more than `least`.
void ExpectFacesAlongNormals(const RecordedMesh& m, double least)
{
    // The limit depends on the shape. On a tube of eight sides a flat side leans 360 / 16 = 22.5
    // degrees away from the normals at its corners, a cosine of about 0.92, so 0.85 leaves a
    // little room there. A limit of 0 merely asks for the same side.
    for (size_t t = 0; t < m.triangles(); ++t) {
        const Vec3 n = m.faceNormal(t);
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(Dot(n, m.normals[m.indices[3 * t + k]]), least);
    }
}

// The distance of p from the polyline in 3D.
double DistanceToLine(const Vec3& p, const std::vector<Vec3>& line)
{
    // Stays at 1e300 for a line of fewer than two points, which fails any check of nearness.
    double best = 1e300;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 u = line[i + 1] - line[i], w = p - line[i];
        const double uu = u.x * u.x + u.y * u.y + u.z * u.z;
        // The foot of the perpendicular as a fraction of the segment, held to its ends. For a
        // segment from (0, 0, 0) to (10, 0, 0) and p = (13, 4, 0) the raw value is 130 / 100 =
        // 1.3, which becomes 1, and the distance is then 5, measured to the end point.
        const double t = std::clamp((u.x * w.x + u.y * w.y + u.z * w.z) / uu, 0.0, 1.0);
        const Vec3 d = w - u * t;
        // The order of the arguments matters: std::min returns its first one unless the second is
        // less, so a NaN never replaces the best distance found.
        best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    return best;
}

} // namespace

TEST(CityObjectGenerator, KindColoursAreFixedForKnownWordsAndMadeFromOtherTextsIgnoringCase)
{
    using SmartCity::CityGroundGenerator;
    // Compares the packed value, so alpha has to agree as well as the three colour channels.
    const auto same = [](const zyl::Color4B& a, const zyl::Color4B& b) { return a.packed() == b.packed(); };
    // A known word anywhere in the text, in any case.
    EXPECT_TRUE(same(CityObjectGenerator::PipeColor(L"water"), CityObjectGenerator::PipeColor(L"Drinking WATER main")));
    EXPECT_TRUE(same(CityGroundGenerator::CategoryColor(L"grass"), CityGroundGenerator::CategoryColor(L"Tall Grass")));
    EXPECT_FALSE(same(CityObjectGenerator::PipeColor(L"water"), CityObjectGenerator::PipeColor(L"gas")));
    // A pipe without a type is grey.
    EXPECT_TRUE(same(zyl::Color4B(140, 140, 150, 255), CityObjectGenerator::PipeColor(L"")));
    // Other texts: made from the text, the same for either case, opaque, each
    // channel at least the kind's base and at most 127 above it.
    const struct {
        // Both colour functions have the same signature, so a pointer lets one loop check them,
        // each against its own base.
        zyl::Color4B (*color)(const std::wstring&);
        int base;
    } kinds[] = {{CityObjectGenerator::PipeColor, 80}, {CityGroundGenerator::CategoryColor, 96}};
    for (const auto& kind : kinds) {
        const zyl::Color4B fibre = kind.color(L"Fibre");
        EXPECT_TRUE(same(fibre, kind.color(L"FIBRE")));
        EXPECT_FALSE(same(fibre, kind.color(L"Oil")));
        EXPECT_EQ(255, fibre.a);
        // Pipe channels may run from 80 to 207 and ground channels from 96 to 223, so a made
        // colour is neither near black nor fully bright.
        for (const int channel : {int(fibre.r), int(fibre.g), int(fibre.b)}) {
            EXPECT_GE(channel, kind.base);
            EXPECT_LE(channel, kind.base + 127);
        }
    }
}

// Points, multipoints and areas each give instances of the built-in model. Of the three points of
// the multipoint, (60, 60) is outside the region and gives none; the area gives a single instance
// in its middle, at ((30 + 34) / 2, (30 + 36) / 2) = (32, 33).
TEST(CityObjectGenerator, VegetationAndFurnitureStandOnTheSlopedGround)
{
    ObjectModel model;
    struct Case {
        const wchar_t* className;
        std::wstring wkt;
        double elevationOffset; // NaN: none
        std::vector<Vec2> at;
        double scale;
    } cases[] = {
        {L"Trees", Point({20.5, 30.25}), NAN, {{20.5, 30.25}}, CityObjectGenerator::TreeHeight},
        {L"Trees",
         L"MULTIPOINT ((17 17), (40 44), (60 60))",
         NAN,
         {{17, 17}, {40, 44}},
         CityObjectGenerator::TreeHeight},
        {L"Trees", Polygon({{30, 30}, {34, 30}, {34, 36}, {30, 36}}), NAN, {{32, 33}}, CityObjectGenerator::TreeHeight},
        {L"CityFurniture", Point({25, 26}), 1.5, {{25, 26}}, CityObjectGenerator::FurnitureHeight},
    };
    for (const Case& c : cases) {
        // A model for each case keeps the instances of earlier cases out of the count.
        ObjectModel fresh;
        const int64_t id = fresh.insert(c.className, c.wkt, [&](zyl::CityObject& o) {
            if (!std::isnan(c.elevationOffset))
                o.setElevationOffset(c.elevationOffset);
        });
        const RecordingProcessor p = Generate(fresh, Region, {c.className});
        // An ASSERT, since the loop below indexes the instances by the expected positions.
        ASSERT_EQ(c.at.size(), p.instances.size()) << W2A_SLOW(c.wkt);
        for (size_t i = 0; i < c.at.size(); ++i) {
            const RecordedInstance& r = p.instances[i];
            // A path holds the class id first and the feature id second; other tests rely on this
            // order when they read path[1].
            EXPECT_EQ((std::vector<int64_t>{fresh.classID(c.className), id}), r.path);
            EXPECT_EQ(zyl::BuiltInStyles::InstanceModelID(), r.model);
            const double lift = std::isnan(c.elevationOffset) ? 0.0 : c.elevationOffset;
            const Vec3 t = Translation(r.placement);
            EXPECT_DOUBLE_EQ(c.at[i].x, t.x);
            EXPECT_DOUBLE_EQ(c.at[i].y, t.y);
            // The offset is added to the ground height at the instance's own position. For the
            // furniture at (25, 26) that is Plane(25, 26) + 1.5.
            EXPECT_NEAR(Plane(c.at[i].x, c.at[i].y) + lift, t.z, 1e-4) << W2A_SLOW(c.wkt);
            // The scale must stay within the upper 3 by 3 part. The checks of [3][3] and [0][3]
            // catch a scale multiplied into the whole matrix, which would also shrink or stretch
            // the position.
            EXPECT_EQ(c.scale, r.placement[0][0]);
            EXPECT_EQ(c.scale, r.placement[2][2]);
            EXPECT_EQ(1.0, r.placement[3][3]);
            EXPECT_EQ(0.0, r.placement[0][3]);
        }
        // Level 0 shows that what the generator opened for a feature or class was closed again.
        EXPECT_EQ(0, p.CurrentLevel());
    }
}

// Neighbouring tiles are generated separately, so a point on their common edge must be claimed by
// one of them alone. Claimed by both it would be drawn twice, claimed by none it would vanish. The
// test does not say which tile has to win.
TEST(CityObjectGenerator, APointOnATileEdgeBelongsToExactlyOneTile)
{
    ObjectModel model;
    // The points lie on an upright edge, on a level edge, on corners where four tiles meet, and a
    // hair's breadth to the left of such a corner.
    const std::vector<Vec2> points = {{48, 30}, {30, 48}, {48, 48}, {47.999999, 48}, {16, 16}, {16, 30}};
    for (const Vec2& p : points) {
        model.insert(L"Trees", Point(p));
        model.insert(L"PipeConnectors", Point(p));
    }
    // The four tiles round (48, 48) and their outer neighbours' shared edges.
    std::vector<Box2> tiles;
    // Three by three tiles of side 32, together covering -16 to 80 both ways, so each tile that
    // touches one of the points is among them.
    for (double x : {-16.0, 16.0, 48.0})
        for (double y : {-16.0, 16.0, 48.0})
            tiles.emplace_back(Vec2(x, y), Vec2(x + 32, y + 32));
    std::map<std::pair<double, double>, int> trees, boxes;
    for (const Box2& tile : tiles) {
        const RecordingProcessor p = Generate(model, tile, {L"Trees", L"PipeConnectors"});
        for (const RecordedInstance& r : p.instances)
            ++trees[{r.placement[3][0], r.placement[3][1]}];
        for (const RecordedMesh& m : p.meshes) {
            // The middle of the box serves as the connector's position. A box trimmed at the tile
            // border would have its middle elsewhere, and so add a key that the size check below
            // notices.
            const Box2 box = m.planBox();
            ++boxes[{0.5 * (box.min.x + box.max.x), 0.5 * (box.min.y + box.max.y)}];
        }
    }
    // The sizes have to be compared before the lookups below, because operator[] adds an entry of
    // 0 for a position that is not there.
    ASSERT_EQ(points.size(), trees.size());
    ASSERT_EQ(points.size(), boxes.size());
    for (const Vec2& p : points) {
        EXPECT_EQ(1, (trees[{p.x, p.y}])) << p.x << " " << p.y;
        EXPECT_EQ(1, (boxes[{p.x, p.y}])) << p.x << " " << p.y;
    }
}

// The third region ends at x = 30 and cuts the wall, which runs from 20 to 40, down to a length of
// 10. The cut stays open so that the next tile's piece can join it, which leaves the one end face
// at x = 20.
TEST(CityObjectGenerator, BarriersAreThinWallsOfTheirHeightWithBothFacesLit)
{
    struct Case {
        double elevationOffset;
        Box2 region;
        bool capped; // both ends inside the region
    } cases[] = {
        {0.0, Region, true},
        {1.5, Region, true},
        {0.0, Box2(Vec2(16, 16), Vec2(30, 48)), false},
    };
    for (const Case& c : cases) {
        ObjectModel model;
        const int64_t id = model.insert(L"Barriers", Line({{20, 30}, {40, 30}}),
                                        [&](zyl::CityObject& o) { o.setElevationOffset(c.elevationOffset); });
        const RecordingProcessor p = Generate(model, c.region, {L"Barriers"});
        ASSERT_EQ(1u, p.meshes.size());
        const RecordedMesh& m = p.meshes[0];
        EXPECT_EQ((std::vector<int64_t>{model.classID(L"Barriers"), id}), m.path);
        ASSERT_EQ(m.positions.size(), m.normals.size());
        const double half = 0.5 * CityObjectGenerator::BarrierThickness;
        std::set<double> sides;
        for (const Vec3& v : m.positions) {
            // The ground height is taken on the centre line, at y = 30, and not below the vertex
            // itself. Both sides of the wall thus share one base height even where the ground
            // slopes across it.
            const double base = Plane(v.x, 30.0) + c.elevationOffset;
            const double above = v.z - base;
            EXPECT_TRUE(std::abs(above) < 1e-4 || std::abs(above - CityObjectGenerator::BarrierHeight) < 1e-4)
                << v.x << " " << v.y << " " << v.z;
            EXPECT_NEAR(half, std::abs(v.y - 30.0), 1e-9);
            // A set of exact values: two entries mean that each face is perfectly flat, with no
            // vertex off by a rounding error.
            sides.insert(v.y);
            EXPECT_GE(v.x, std::max(20.0, c.region.min.x));
            EXPECT_LE(v.x, std::min(40.0, c.region.max.x));
        }
        EXPECT_EQ(2u, sides.size());
        // Every triangle faces where its vertices' normals point; the two
        // faces each cover the wall's length times its height.
        const double length = std::min(40.0, c.region.max.x) - 20.0;
        double north = 0.0, south = 0.0, ends = 0.0;
        for (size_t t = 0; t < m.triangles(); ++t) {
            const Vec3 n = m.faceNormal(t);
            // So strict a limit calls for flat shading. If a side and the top shared their
            // vertices and averaged the normals, the cosine would be about 0.71.
            for (int k = 0; k < 3; ++k)
                EXPECT_GT(Dot(n, m.normals[m.indices[3 * t + k]]), 0.99);
            // Sorts the area by direction. The top faces upwards and falls into none of the three
            // sums.
            if (n.y > 0.99)
                north += m.faceArea(t);
            if (n.y < -0.99)
                south += m.faceArea(t);
            if (std::abs(n.x) > 0.99)
                ends += m.faceArea(t);
        }
        // Vertical faces over the length: length times height, however the
        // ground slopes.
        EXPECT_NEAR(length * CityObjectGenerator::BarrierHeight, north, 1e-6 * length) << length;
        EXPECT_NEAR(length * CityObjectGenerator::BarrierHeight, south, 1e-6 * length);
        // One end face is as wide as the wall is thick (2 * half) and as high as the wall; the cut
        // wall has one of them and the others have two.
        EXPECT_NEAR((c.capped ? 2.0 : 1.0) * 2.0 * half * CityObjectGenerator::BarrierHeight, ends, 1e-9);
    }
}

// Rebuilds the expected centre line independently of the generator and measures the mesh against
// it, so the test holds for any number of rings along the pipe.
TEST(CityObjectGenerator, PipesAreClosedTubesOfTheirRadiusAlongTheirLine)
{
    struct Case {
        std::wstring wkt;
        double size;     // NaN: no size columns
        double offset;   // elevation offset
        double from, to; // offsets at the ends
        bool threeD;
        // At a mitred corner the outermost vertex lies radius / cos(turn / 2) from the centre
        // line: a turn of 90 degrees gives 1.41 radii, the gentle one of atan(0.3) about 1.01 and
        // one of 135 degrees about 2.61, to which that case adds 3 percent.
        double reach; // how far from the centre line vertices may lie, in radii
    } cases[] = {
        // A right angle and a gentle turn (mitred).
        {Line({{20, 20}, {40, 20}, {40, 40}}), 0.6, -2.0, 0.0, 0.0, false, std::sqrt(2.0)},
        {Line({{20, 20}, {30, 20}, {40, 23}}), 0.6, -2.0, 0.0, 0.0, false, 1.0 / std::cos(0.5 * std::atan(0.3))},
        // Sharp turns (135 and about 120 degrees), mitred too.
        {Line({{20, 20}, {40, 40}, {40, 22}, {26, 30}}), 0.6, -2.0, 0.0, 0.0, false,
         1.03 / std::cos(67.5 * M_PI / 180.0)},
        {Line({{20, 20}, {44, 30}}), NAN, 0.0, -1.0, -3.0, false, 1.0},
        {L"LINESTRING Z (20 20 3, 40 30 5)", 1.0, 0.5, 0.0, 0.0, true, 1.0},
    };
    for (const Case& c : cases) {
        ObjectModel model;
        model.insert(L"Pipelines", c.wkt, [&](zyl::CityObject& o) {
            // Without the size columns the generator has to fall back to its default size, which
            // the radius below takes into account.
            if (!std::isnan(c.size)) {
                o.setValue(zyl::Pipeline::_SizeX(), c.size);
                o.setValue(zyl::Pipeline::_SizeY(), c.size);
            }
            o.setElevationOffset(c.offset);
            o.setValue(zyl::Pipeline::_ElevationOffsetFrom(), c.from);
            o.setValue(zyl::Pipeline::_ElevationOffsetTo(), c.to);
        });
        const RecordingProcessor p = Generate(model, Region, {L"Pipelines"});
        ASSERT_EQ(1u, p.meshes.size()) << W2A_SLOW(c.wkt);
        const RecordedMesh& m = p.meshes[0];
        // The size is the diameter of the pipe, so 0.6 gives a radius of 0.3.
        const double radius = 0.5 * (std::isnan(c.size) ? CityObjectGenerator::PipeSize : c.size);

        // The centre line, finely sampled: on the ground (or the line's own
        // heights) plus the offsets running from start to end.
        std::vector<Vec3> corners;
        {
            auto shape = zyl::GeometryBuffer::FromWKT(L"GeomFromText('" + c.wkt + L"')");
            ASSERT_TRUE(shape);
            for (int i = 0; i < shape->point_count(); ++i)
                corners.push_back(shape->GetPoint(i));
        }
        // The length in plan, without the heights. The end offsets are spread over this length and
        // not over the number of corners.
        double total = 0.0;
        for (size_t i = 1; i < corners.size(); ++i)
            total += std::hypot(corners[i].x - corners[i - 1].x, corners[i].y - corners[i - 1].y);
        std::vector<Vec3> centre;
        double run = 0.0;
        for (size_t i = 0; i + 1 < corners.size(); ++i) {
            const double l = std::hypot(corners[i + 1].x - corners[i].x, corners[i + 1].y - corners[i].y);
            // Both ends of each segment are sampled, so the corners themselves are in the list. On
            // a segment of 20 the samples are 0.05 apart.
            for (int k = 0; k <= 400; ++k) {
                const Vec3 q = corners[i] + (corners[i + 1] - corners[i]) * (k / 400.0);
                // The share of the whole line covered so far. For two segments of 20 each, the
                // middle of the second gives (20 + 10) / 40 = 0.75.
                const double t = (run + l * k / 400.0) / total;
                // A 3D line keeps its own heights, any other follows the ground. With offsets of
                // -1 and -3 at the ends the pipe lies 1.5 below the ground at t = 0.25 and 2 below
                // it halfway.
                const double z = (c.threeD ? q.z : Plane(q.x, q.y)) + c.offset + c.from + (c.to - c.from) * t;
                centre.emplace_back(q.x, q.y, z);
            }
            run += l;
        }
        // Side vertices lie one radius out along their normal from the
        // centre line; cap vertices lie within a radius of it.
        size_t side = 0;
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 v = m.positions[i];
            const Vec3f n = m.normals[i];
            // Going back by one radius against the normal leads from a side vertex to the centre
            // line. The normal of a cap points along the pipe, and a mitred vertex lies further
            // out than one radius, so those may miss it and get the looser check below.
            const Vec3 inward = v - Vec3(n.x, n.y, n.z) * radius;
            if (DistanceToLine(inward, centre) < 2e-3) {
                ++side;
                continue;
            }
            EXPECT_LE(DistanceToLine(v, centre), radius * c.reach + 2e-3) << v.x << " " << v.y << " " << v.z;
        }
        // Keeps the loose limit from carrying the test: more than half of the vertices must pass
        // the strict one.
        EXPECT_GT(side, m.positions.size() / 2);
        // Closed and continuous.
        ExpectClosed(m);
        // Every triangle faces outwards (its normal agrees with its
        // vertices' as on a tube of eight sides: no slant, no twist).
        ExpectFacesAlongNormals(m, 0.85);
    }
}

// The pipe runs from x = 30 to 60 and the region ends at 48. The cut gets no cap, since a cap
// would stand as a wall inside the pipe where the next tile goes on.
TEST(CityObjectGenerator, APipeLeavingTheRegionIsCutOpenAtItsBorder)
{
    ObjectModel model;
    model.insert(L"Pipelines", Line({{30, 30}, {60, 30}}));
    const RecordingProcessor p = Generate(model, Region, {L"Pipelines"});
    ASSERT_EQ(1u, p.meshes.size());
    const RecordedMesh& m = p.meshes[0];
    // The last ring stands across the line, which climbs with the ground:
    // it leans over the border by less than the radius.
    const double radius = 0.5 * CityObjectGenerator::PipeSize;
    // The ring has to reach the border, or a gap would show between the tiles.
    EXPECT_GT(m.planBox().max.x, 48.0 - 1e-9);
    EXPECT_LT(m.planBox().max.x, 48.0 + radius);
    // Edges with a single triangle form the rim of an opening. Exactly one per side of the tube
    // means that the cut end is open and the start is capped.
    int open = 0;
    for (const auto& e : Edges(m))
        open += e.second == 1 ? 1 : 0;
    EXPECT_EQ(CityObjectGenerator::TubeSides, open);
}

// Columns left at null take the default sizes. A turn of 90 degrees makes a box of 2 by 1 cover 1
// by 2 in plan, and the height of a 3D point replaces the ground height and is not added to it.
TEST(CityObjectGenerator, ConnectorsAreBoxesOfTheirSizeAndHeight)
{
    struct Case {
        double sizeX, sizeY, height, orientation; // NaN: column not set
        Vec2 planSize;
        double boxHeight;
        std::wstring wkt;
        double base; // NaN: on the ground
    } cases[] = {
        {NAN,
         NAN,
         NAN,
         NAN,
         {CityObjectGenerator::ConnectorSize, CityObjectGenerator::ConnectorSize},
         CityObjectGenerator::ConnectorHeight,
         Point({30, 40}),
         NAN},
        {2.0, 1.0, 3.0, NAN, {2.0, 1.0}, 3.0, Point({30, 40}), NAN},
        {2.0, 1.0, 3.0, 90.0, {1.0, 2.0}, 3.0, Point({30, 40}), NAN},
        // A 3D point gives its own height.
        {2.0, 1.0, 3.0, NAN, {2.0, 1.0}, 3.0, L"POINT Z (30 40 7)", 7.0},
    };
    for (const Case& c : cases) {
        ObjectModel model;
        model.insert(L"PipeConnectors", c.wkt, [&](zyl::CityObject& o) {
            // Each column is set on its own, so a NaN leaves it null instead of storing a NaN.
            if (!std::isnan(c.sizeX))
                o.setValue(zyl::PipeConnector::_SizeX(), c.sizeX);
            if (!std::isnan(c.sizeY))
                o.setValue(zyl::PipeConnector::_SizeY(), c.sizeY);
            if (!std::isnan(c.height))
                o.setValue(zyl::PipeConnector::_Height(), c.height);
            if (!std::isnan(c.orientation))
                o.setValue(zyl::PipeConnector::_Orientation(), c.orientation);
        });
        const RecordingProcessor p = Generate(model, Region, {L"PipeConnectors"});
        ASSERT_EQ(1u, p.meshes.size());
        const RecordedMesh& m = p.meshes[0];
        // Six faces of two triangles, underside included.
        EXPECT_EQ(12u, m.triangles());
        const Box2 box = m.planBox();
        EXPECT_NEAR(c.planSize.x, box.max.x - box.min.x, 1e-9);
        EXPECT_NEAR(c.planSize.y, box.max.y - box.min.y, 1e-9);
        EXPECT_NEAR(30.0, 0.5 * (box.min.x + box.max.x), 1e-9);
        double low = 1e300, high = -1e300;
        for (const Vec3& v : m.positions) {
            low = std::min(low, v.z);
            high = std::max(high, v.z);
        }
        // The point gives the bottom of the box and not its middle: at height 7 the box of height
        // 3 reaches from 7 to 10.
        EXPECT_NEAR(std::isnan(c.base) ? Plane(30, 40) : c.base, low, 1e-4) << W2A_SLOW(c.wkt);
        EXPECT_NEAR(c.boxHeight, high - low, 1e-9);
        // Closed, every face outwards.
        ExpectClosed(m);
        const Vec3 middle(30, 40, low + 0.5 * c.boxHeight);
        for (size_t t = 0; t < m.triangles(); ++t) {
            const Vec3 n = m.faceNormal(t);
            // One corner is enough, as every point of a flat face has the same distance along its
            // normal. For the box of 2 by 1 by 3 that distance is 1, 0.5 or 1.5, and negative if
            // the face is turned inwards.
            const Vec3 out = m.corner(t, 0) - middle;
            EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0);
        }
    }
}

TEST(CityObjectGenerator, MarkupsAreDrapedInTheirColourAndClipped)
{
    ObjectModel model;
    const int64_t id = model.insert(L"Markups", Polygon({{30, 30}, {60, 30}, {60, 40}, {30, 40}}));
    const RecordingProcessor p = Generate(model, Region, {L"Markups"});
    // One mesh is the fill and the other the outline. Their order is left open, so the fill is
    // told apart by its alpha further down.
    ASSERT_EQ(2u, p.meshes.size());
    const zyl::Color4B color = SmartCity::MarkupMaterials::DefaultColor;
    const double lift = SmartCity::MarkupStyle().heightOffset;
    for (const RecordedMesh& m : p.meshes) {
        EXPECT_EQ((std::vector<int64_t>{model.classID(L"Markups"), id}), m.path);
        EXPECT_EQ(color.r, m.materialCopy.diffuseColor.r);
        EXPECT_EQ(color.g, m.materialCopy.diffuseColor.g);
        EXPECT_TRUE(m.normals.empty()); // unlit: the colour as chosen
        const Box2 box = m.planBox();
        EXPECT_LE(box.max.x, 48.0);
        for (const Vec3& v : m.positions) {
            // What remains after taking off the ground and the style's offset: about 0 for one
            // layer, OutlineLift for the layer raised above it.
            const double above = v.z - Plane(v.x, v.y) - lift;
            EXPECT_TRUE(std::abs(above) < 1e-4 || std::abs(above - SmartCity::MarkupGenerator::OutlineLift) < 1e-4)
                << v.x << " " << v.y << " " << v.z;
        }
    }
    // The fill (translucent) covers the part of the area inside the region.
    const RecordedMesh& fill = p.meshes[0].materialCopy.diffuseColor.a < 255 ? p.meshes[0] : p.meshes[1];
    double area = 0.0;
    for (size_t t = 0; t < fill.triangles(); ++t) {
        const Vec3 a = fill.corner(t, 0), b = fill.corner(t, 1), c = fill.corner(t, 2);
        // The signed area in plan, without an absolute value. A triangle wound clockwise as seen
        // from above would be subtracted, so the sum checks the winding too.
        area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    // The area reaches from x = 30 to 60 and is cut at 48, which leaves 18 of its width and the
    // full 10 of its depth.
    EXPECT_NEAR(18.0 * 10.0, area, 1e-6);
}

// A name is used if it is a bare file name with the .sff ending, in either case, and the file
// exists. Any other name costs the feature its own model but not its place: the built-in model
// stands there and one warning is logged.
TEST(CityObjectGenerator, OnlyPlainModelFileNamesOfTheAssetsFolderArePlaced)
{
    struct Case {
        std::wstring uri;
        bool placed;
    } cases[] = {
        {L"tree.sff", true},       {L"Tree2.SFF", true},     {L"../tree.sff", false}, {L"sub/tree.sff", false},
        {L"/abs/tree.sff", false}, {L"..\\tree.sff", false}, {L"C:tree.sff", false},  {L"..", false},
        {L"tree.obj", false},      {L"missing.sff", false},  {L"tree\n.sff", false},
    };
    for (const Case& c : cases) {
        ObjectModel model;
        // Both files are really there, so a name like sub/tree.sff is not refused merely because
        // the assets folder is empty.
        model.addAsset("tree.sff");
        model.addAsset("Tree2.SFF");
        model.insert(L"Trees", Point({20, 20}),
                     [&](zyl::CityObject& o) { o.setValue(zyl::CityFeature::_ModelUri(), c.uri); });
        // Has to exist before the run, or the warning would go by uncounted.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const RecordingProcessor p = Generate(model, Region, {L"Trees"}, 1, model.resources());
        ASSERT_EQ(1u, p.instances.size());
        EXPECT_EQ(c.placed ? c.uri : zyl::BuiltInStyles::InstanceModelID(), p.instances[0].model) << W2A_SLOW(c.uri);
        EXPECT_EQ(c.placed ? 0u : 1u, log.events().size()) << W2A_SLOW(c.uri);
        // The built-in model is scaled to a tree; a model file keeps its size.
        EXPECT_EQ(c.placed ? 1.0 : CityObjectGenerator::TreeHeight, p.instances[0].placement[1][1]);
    }
}

TEST(CityObjectGenerator, AnInvisibleModelLeavesTheBuiltInModelInItsPlace)
{
    ObjectModel model;
    model.addAsset("bench.sff");
    model.insert(L"CityFurniture", Point({20, 20}), [](zyl::CityObject& o) {
        o.setValue(zyl::CityFeature::_ModelUri(), L"bench.sff");
        o.setValue(zyl::CityFeature::_ModelVisible(), false);
    });
    // The second bench differs in being visible and raised, which shows that the first one's
    // fallback comes from the flag and not from the file.
    model.insert(L"CityFurniture", Point({22, 20}), [](zyl::CityObject& o) {
        o.setValue(zyl::CityFeature::_ModelUri(), L"bench.sff");
        o.setValue(zyl::CityFeature::_ModelTranslateZ(), 0.75);
    });
    const RecordingProcessor p = Generate(model, Region, {L"CityFurniture"}, 1, model.resources());
    ASSERT_EQ(2u, p.instances.size());
    EXPECT_EQ(zyl::BuiltInStyles::InstanceModelID(), p.instances[0].model);
    EXPECT_EQ(L"bench.sff", p.instances[1].model);
    // The model's own shift is added to the ground height below the feature.
    EXPECT_NEAR(Plane(22, 20) + 0.75, p.instances[1].placement[3][2], 1e-4);
}

// The scale is applied before the turn, and the turn is anticlockwise seen from above: with 90
// degrees the x axis (1, 0) becomes (0, 1) and the y axis (0, 1) becomes (-1, 0). Null scales
// count as 1 and a null turn as none.
TEST(CityObjectGenerator, AFeaturesModelScalesAndTurnPlaceItsModel)
{
    struct Case {
        double scaleX, scaleY, scaleZ, degrees; // NaN: null
        double row0[2], row1[2], height;
    } cases[] = {
        {NAN, NAN, NAN, NAN, {1, 0}, {0, 1}, 1},
        {2, 3, 0.5, NAN, {2, 0}, {0, 3}, 0.5},
        {0, 0, 0, 90, {0, 1}, {-1, 0}, 1}, // a scale of 0 counts as 1
        {2, 2, 4, 180, {-2, 0}, {0, -2}, 4},
    };
    for (const Case& c : cases) {
        ObjectModel model;
        model.addAsset("bench.sff");
        model.insert(L"CityFurniture", Point({20, 20}), [&](zyl::CityObject& o) {
            o.setValue(zyl::CityFeature::_ModelUri(), L"bench.sff");
            const std::pair<const wchar_t*, double> values[] = {{zyl::CityFeature::_ModelScaleX(), c.scaleX},
                                                                {zyl::CityFeature::_ModelScaleY(), c.scaleY},
                                                                {zyl::CityFeature::_ModelScaleZ(), c.scaleZ},
                                                                {zyl::CityFeature::_ModelRotateZ(), c.degrees}};
            // The ASSERT inside leaves only the lambda and not the test, but it still marks the
            // test as failed.
            for (const auto& value : values)
                if (!std::isnan(value.second))
                    ASSERT_TRUE(o.setValue(value.first, value.second));
        });
        const RecordingProcessor p = Generate(model, Region, {L"CityFurniture"}, 1, model.resources());
        ASSERT_EQ(1u, p.instances.size());
        // Compared with a tolerance, since the cosine of 90 degrees does not come out as exactly 0
        // in doubles.
        const zyl::Mat<4, double>& m = p.instances[0].placement;
        // Row vectors: the model's x axis goes to row 0, its y axis to row 1.
        EXPECT_NEAR(c.row0[0], m[0][0], 1e-12) << c.degrees;
        EXPECT_NEAR(c.row0[1], m[0][1], 1e-12) << c.degrees;
        EXPECT_NEAR(c.row1[0], m[1][0], 1e-12) << c.degrees;
        EXPECT_NEAR(c.row1[1], m[1][1], 1e-12) << c.degrees;
        EXPECT_NEAR(c.height, m[2][2], 1e-12);
        EXPECT_NEAR(20.0, m[3][0], 1e-12);
        EXPECT_NEAR(20.0, m[3][1], 1e-12);
    }
}

// The bad geometries are a point where a line is needed, a line of no length, a ring that is a
// single point and an area whose corners lie on one line.
TEST(CityObjectGenerator, DegenerateGeometryIsLeftOutWithOneWarning)
{
    struct Case {
        const wchar_t* className;
        std::wstring bad;
        std::wstring good;
    } cases[] = {
        {L"Barriers", Point({20, 20}), Line({{20, 30}, {30, 30}})},
        {L"Barriers", Line({{20, 20}, {20, 20}}), Line({{20, 30}, {30, 30}})},
        {L"Pipelines", Polygon({{20, 20}, {20, 20}, {20, 20}}), Line({{20, 30}, {30, 30}})},
        {L"Markups", Polygon({{20, 20}, {30, 20}, {40, 20}}), Polygon({{20, 30}, {30, 30}, {30, 40}})},
    };
    for (const Case& c : cases) {
        ObjectModel model;
        model.insert(c.className, c.bad);
        // Inserted after the bad feature, so it appears only if the run carries on past the fault.
        const int64_t good = model.insert(c.className, c.good);
        // Each case is a run of its own: the faults counted so far go.
        SmartCity::LeftOutFeatures::Report();
        // Starts after the Report above, so that whatever that call logs about earlier faults is
        // not counted here.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const RecordingProcessor p = Generate(model, Region, {c.className});
        // Together with the next check: there is a single warning, and it is the one about the
        // left out feature.
        EXPECT_EQ(1u, log.events().size()) << W2A_SLOW(c.bad);
        EXPECT_EQ(1, log.count("left out")) << W2A_SLOW(c.bad);
        std::set<int64_t> features;
        for (const RecordedMesh& m : p.meshes)
            features.insert(m.path[1]);
        for (const RecordedInstance& r : p.instances)
            features.insert(r.path[1]);
        EXPECT_EQ(std::set<int64_t>{good}, features) << W2A_SLOW(c.bad);
        // A feature given up halfway must not leave its level open, or the ones after it would get
        // a wrong path.
        EXPECT_EQ(0, p.CurrentLevel());
    }
}

// Composed tiles stand for many leaves seen from afar: of the city objects
// only the sketches are drawn there, as they are in the leaves.
TEST(CityObjectGenerator, ComposedLevelsGetTheSketchesAndNoOtherObjects)
{
    ObjectModel model;
    model.insert(L"Trees", Point({20, 20}));
    model.insert(L"Barriers", Line({{20, 30}, {30, 30}}));
    model.insert(L"Pipelines", Line({{20, 30}, {30, 30}}));
    model.insert(L"PipeConnectors", Point({20, 20}));
    const int64_t sketch = model.insert(L"Markups", Polygon({{20, 30}, {30, 30}, {30, 40}}));
    const std::vector<std::wstring> classes = {L"Trees", L"Barriers", L"Pipelines", L"PipeConnectors", L"Markups"};
    // Describes the sketch by the vertex count and colour of its meshes, in order. Comparing this
    // text across levels shows that the sketch is drawn alike, without comparing each position.
    const auto sketchMeshes = [&](const RecordingProcessor& p) {
        std::string text;
        for (const RecordedMesh& m : p.meshes)
            if (m.path == std::vector<int64_t>{model.classID(L"Markups"), sketch})
                text += std::to_string(m.positions.size()) + "/" +
                        std::to_string(m.materialCopy.diffuseColor.packed()) + " ";
        return text;
    };
    const std::string leafSketch = sketchMeshes(Generate(model, Region, classes, 0));
    // Without this check a sketch missing at each level would pass, as two empty texts are equal.
    ASSERT_FALSE(leafSketch.empty());
    for (int lod : {0, 1, 2, 3, 4}) {
        const RecordingProcessor p = Generate(model, Region, classes, lod);
        std::set<std::vector<int64_t>> owners;
        for (const RecordedMesh& m : p.meshes)
            owners.insert(m.path);
        EXPECT_EQ(sketchMeshes(p), leafSketch) << lod;
        if (lod < 3) {
            // Four owners of meshes, namely the barrier, the pipe, the connector and the sketch.
            // The tree is an instance and is counted separately. From level 3 on the sketch is the
            // one owner left.
            EXPECT_EQ(4u, owners.size()) << lod;
            EXPECT_EQ(1u, p.instances.size()) << lod;
        } else {
            EXPECT_EQ(1u, owners.size()) << lod;
            EXPECT_TRUE(p.instances.empty()) << lod;
        }
    }
}

// Runs the whole engine on a bare processor. Unlike the bare generator it opens and closes the
// model itself, so the first and last recorded calls are checked; objects sent after EndModel
// would be caught here.
TEST(CityObjectGenerator, TheDefaultEngineReportsTheObjectsInsideTheModel)
{
    ObjectModel model;
    const int64_t tree = model.insert(L"Trees", Point({20, 20}));
    const int64_t wall = model.insert(L"Barriers", Line({{20, 30}, {30, 30}}));
    SmartCityGenerator::Settings settings;
    settings.featureDb = model.db;
    RecordingProcessor p;
    SmartCity::CityEngine().generate(
        p, settings, Region, L"",
        {model.classID(L"TerrainSurfaces"), model.classID(L"Trees"), model.classID(L"Barriers")});
    EXPECT_EQ("BeginModel", p.calls.front());
    EXPECT_EQ("EndModel", p.calls.back());
    ASSERT_EQ(1u, p.instances.size());
    EXPECT_EQ((std::vector<int64_t>{model.classID(L"Trees"), tree}), p.instances[0].path);
    ASSERT_EQ(1u, p.meshesOfClass(model.classID(L"Barriers")).size());
    EXPECT_EQ(wall, p.meshesOfClass(model.classID(L"Barriers"))[0].path[1]);
    EXPECT_EQ(1u, p.meshesOfClass(model.classID(L"TerrainSurfaces")).size());
    EXPECT_EQ(0, p.CurrentLevel());
}

// With no date all three trees count. In 2015 the first does not exist yet and the second is gone,
// which leaves one; in 2021 the first has joined it, which makes two.
TEST(CityObjectGenerator, FeaturesOutsideTheirLifetimeAtTheDateAndCancelledRunsGiveNothing)
{
    ObjectModel model;
    model.insert(L"Trees", Point({20, 20}),
                 [](zyl::CityObject& o) { o.setValue(zyl::CityObject::_CreationDate(), L"2020-01-01"); });
    model.insert(L"Trees", Point({22, 20}),
                 [](zyl::CityObject& o) { o.setValue(zyl::CityObject::_TerminationDate(), L"2010-01-01"); });
    model.insert(L"Trees", Point({24, 20}));
    struct Case {
        const wchar_t* date;
        bool cancelled;
        size_t trees;
    } cases[] = {{L"", false, 3}, {L"2015-06-01", false, 1}, {L"2021-01-01", false, 2}, {L"", true, 0}};
    for (const Case& c : cases) {
        SmartCityGenerator::Settings settings;
        settings.featureDb = model.db;
        // The settings hold a pointer to the flag, so it is declared before the generator and
        // lives longer. It is set before the run starts, so even the first tree must not appear.
        const std::atomic<bool> cancel(c.cancelled);
        settings.cancelFlag = &cancel;
        RecordingProcessor p;
        CityObjectGenerator generator(p, settings, Region, c.date, {model.classID(L"Trees")});
        generator.emit();
        EXPECT_EQ(c.trees, p.instances.size()) << W2A_SLOW(c.date);
        EXPECT_EQ(0, p.CurrentLevel());
    }
}

TEST(CityObjectGenerator, ConcurrentRunsGiveWhatOneThreadGives)
{
    ObjectModel model;
    for (int i = 0; i < 6; ++i) {
        model.insert(L"Trees", Point({18.0 + 4 * i, 20}));
        model.insert(L"Barriers", Line({{18.0 + 4 * i, 30}, {20.0 + 4 * i, 34}}));
        model.insert(L"Pipelines", Line({{18.0 + 4 * i, 36}, {20.0 + 4 * i, 44}}));
        model.insert(L"PipeConnectors", Point({18.0 + 4 * i, 46}));
    }
    const std::vector<std::wstring> classes = {L"Trees", L"Barriers", L"Pipelines", L"PipeConnectors"};
    // Lists the coordinates in the order they were recorded. The comparison is exact, so the
    // threads have to agree on the order of the features and on the last bit of each number.
    auto digest = [](const RecordingProcessor& p) {
        std::vector<double> values;
        for (const RecordedMesh& m : p.meshes)
            for (const Vec3& v : m.positions)
                values.insert(values.end(), {v.x, v.y, v.z});
        for (const RecordedInstance& r : p.instances)
            values.insert(values.end(), {r.placement[3][0], r.placement[3][1], r.placement[3][2]});
        return values;
    };
    const std::vector<double> alone = digest(Generate(model, Region, classes));
    ASSERT_FALSE(alone.empty());
    // Sized before the threads start: each one writes its own element and the vector never moves,
    // so no lock is needed.
    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    // The counter is captured by value, because it goes on changing while the threads run; the
    // rest is captured by reference and outlives them thanks to the joins.
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            results[t] = digest(Generate(model, Region, classes));
            vexa::DbPool::CloseAllFreeConnections();
        });
    // Needed before the results are read, and before the vector of threads goes away, since
    // destroying a thread that was not joined ends the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& r : results)
        EXPECT_EQ(alone, r);
}

TEST(CityObjectGenerator, StyleAndSizeColumnsOfTheSchemaAreRead)
{
    // The model takes extra columns for each class as schema text. Height is set below without
    // being added here, unlike Color, HeightOffset and Thickness.
    ObjectModel model(Plane, {{"Markups", "  column Color String\n  column HeightOffset Double\n"},
                              {"Barriers", "  column Thickness Double\n"}});
    model.insert(L"Markups", Polygon({{20, 20}, {30, 20}, {30, 30}}), [](zyl::CityObject& o) {
        o.setValue(L"Color", L"#FF0000");
        o.setValue(L"HeightOffset", 2.0);
    });
    model.insert(L"Barriers", Line({{20, 40}, {30, 40}}), [](zyl::CityObject& o) {
        o.setValue(L"Height", 3.5);
        o.setValue(L"Thickness", 0.5);
    });
    const RecordingProcessor p = Generate(model, Region, {L"Markups", L"Barriers"});
    const auto markups = p.meshesOfClass(model.classID(L"Markups"));
    ASSERT_EQ(2u, markups.size());
    for (const RecordedMesh& m : markups) {
        EXPECT_EQ(255, m.materialCopy.diffuseColor.r);
        EXPECT_EQ(0, m.materialCopy.diffuseColor.g);
        // A lower limit only, since the outline lies above the fill.
        for (const Vec3& v : m.positions)
            EXPECT_GE(v.z - Plane(v.x, v.y), 2.0 - 1e-4);
    }
    const auto walls = p.meshesOfClass(model.classID(L"Barriers"));
    ASSERT_EQ(1u, walls.size());
    double highest = -1e300;
    for (const Vec3& v : walls[0].positions) {
        // Half the thickness of 0.5 on either side of the centre line at y = 40.
        EXPECT_NEAR(0.25, std::abs(v.y - 40.0), 1e-9);
        highest = std::max(highest, v.z - Plane(v.x, 40.0));
    }
    EXPECT_NEAR(3.5, highest, 1e-4);
}

// A wall on a border reaches half its thickness into both tiles, yet it is drawn by one of them as
// a whole. Drawn by both it would have two coinciding surfaces.
TEST(CityObjectGenerator, ALineAlongATileBorderIsInExactlyOneTile)
{
    ObjectModel model;
    model.insert(L"Barriers", Line({{48, 20}, {48, 40}}));
    model.insert(L"Pipelines", Line({{20, 48}, {40, 48}}));
    model.insert(L"Barriers", Line({{20, 16}, {30, 16}}));
    // Keyed by class and feature, because feature ids need not differ between classes. The size
    // check finds a line that no tile drew, the counts one that was drawn more than once.
    std::map<std::pair<int, int64_t>, int> tiles;
    for (double x : {16.0, 48.0})
        for (double y : {-16.0, 16.0, 48.0}) {
            const RecordingProcessor p =
                Generate(model, Box2(Vec2(x, y), Vec2(x + 32, y + 32)), {L"Barriers", L"Pipelines"});
            for (const RecordedMesh& m : p.meshes)
                ++tiles[{int(m.path[0]), m.path[1]}];
        }
    EXPECT_EQ(3u, tiles.size());
    for (const auto& t : tiles)
        EXPECT_EQ(1, t.second) << t.first.second;
}

// The ring is handled as a line whose end meets its start, so the corner at (20, 20) is joined
// like the other three.
TEST(CityObjectGenerator, AClosedBarrierIsMitredAtEveryCornerAndHasNoEnds)
{
    ObjectModel model;
    model.insert(L"Barriers", Polygon({{20, 20}, {30, 20}, {30, 30}, {20, 30}}));
    const RecordingProcessor p = Generate(model, Region, {L"Barriers"});
    ASSERT_EQ(1u, p.meshes.size());
    const double half = 0.5 * CityObjectGenerator::BarrierThickness;
    // Every vertex lies on the square grown or shrunk by half the thickness.
    for (const Vec3& v : p.meshes[0].positions) {
        // The larger of the two distances from the middle (25, 25) is the same all along a square.
        // Without a mitre a wall would end at a point like (30, 20 + half), where this value is 5
        // and matches neither square.
        const double d = std::max(std::abs(v.x - 25.0), std::abs(v.y - 25.0));
        EXPECT_TRUE(std::abs(d - (5.0 - half)) < 1e-9 || std::abs(d - (5.0 + half)) < 1e-9) << v.x << " " << v.y;
    }
    // No end faces: two triangles on each face and the top per segment.
    const double step = SmartCity::CityGroundGenerator::LatticeStep(Region, 1);
    EXPECT_EQ(6u * 4u * size_t(std::ceil(10.0 / step)), p.meshes[0].triangles());
}

TEST(CityObjectGenerator, APipeRingIsAClosedTubeWithoutCaps)
{
    ObjectModel model;
    model.insert(L"Pipelines", Polygon({{20, 20}, {30, 20}, {30, 30}, {20, 30}}));
    const RecordingProcessor p = Generate(model, Region, {L"Pipelines"});
    ASSERT_EQ(1u, p.meshes.size());
    const RecordedMesh& m = p.meshes[0];
    ExpectClosed(m);
    // Two triangles per side and segment: no caps.
    const double step = SmartCity::CityGroundGenerator::LatticeStep(Region, 1);
    // Caps would add triangles to this count while leaving the tube closed at the seam, so the
    // check for closedness alone is not enough.
    EXPECT_EQ(2u * CityObjectGenerator::TubeSides * 4u * size_t(std::ceil(10.0 / step)), m.triangles());
    // Every face outwards, the closing corner's as the others'.
    ExpectFacesAlongNormals(m, 0.0);
}

// Asks for well-formed output and not for a particular shape: which of these features are drawn
// and which are left out stays open.
TEST(CityObjectGenerator, ExtremeValuesGiveFiniteWellFormedMeshes)
{
    ObjectModel model;
    const std::vector<std::wstring> lines = {
        Line({{20, 20}, {20.000000000001, 20}, {30, 30}}), // a segment of almost nothing
        Line({{-1e7, 30}, {1e7, 30.5}}),                   // far beyond the region
        Line({{20, 20}, {30, 20}, {20, 20.0001}}),         // a turn back on itself
        L"LINESTRING Z (20 20 1e6, 30 30 -1e6)",           // far up and down
    };
    // Almost nothing, negative and far larger than the region. The barriers take the same numbers
    // as their elevation offset.
    const double sizes[] = {1e-9, -5.0, 1e4};
    for (const std::wstring& wkt : lines) {
        for (double size : sizes) {
            auto set = [&](zyl::CityObject& o) {
                o.setValue(zyl::Pipeline::_SizeX(), size);
                o.setValue(zyl::Pipeline::_SizeY(), size);
                o.setElevationOffset(-1e5);
            };
            model.insert(L"Pipelines", wkt, set);
            model.insert(L"Barriers", wkt, [&](zyl::CityObject& o) { o.setElevationOffset(size); });
        }
    }
    model.insert(L"PipeConnectors", Point({25, 25}), [](zyl::CityObject& o) {
        // A huge but finite angle. Its sine and cosine are finite as well, so the turned box must
        // be too.
        o.setValue(zyl::PipeConnector::_Orientation(), 1e300);
        o.setValue(zyl::PipeConnector::_SizeX(), 1e6);
    });
    const RecordingProcessor p = Generate(model, Region, {L"Pipelines", L"Barriers", L"PipeConnectors"});
    EXPECT_EQ(0, p.CurrentLevel());
    // The loops below would pass on an empty list, so something has to have been drawn.
    EXPECT_FALSE(p.meshes.empty());
    for (const RecordedMesh& m : p.meshes) {
        EXPECT_EQ(0u, m.indices.size() % 3);
        EXPECT_EQ(m.positions.size(), m.normals.size());
        // An index beyond the vertices would make a renderer read outside its buffer. ASSERT stops
        // at the first bad value instead of reporting thousands of them.
        for (unsigned int i : m.indices)
            ASSERT_LT(i, m.positions.size());
        for (const Vec3& v : m.positions)
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        for (const Vec3f& n : m.normals)
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    }
}
