/*
 * Generates terrain, roads, railways, areas and water over small elevation models and checks the
 * recorded meshes, materials, paths and log output. Most tests create a GroundModel, insert
 * features as WKT, run generate() for a region and compare the vertices with the analytic height
 * functions Plane or Hills, plus the lift of the feature's kind. Expected counts and areas follow
 * from the lattice step and from the default region, which spans 16 to 48 on both axes. Later
 * tests cover threads, coordinate systems, the engine installed in SmartCityGenerator and the
 * stability of the lattice step. MeshHeightAt() reads heights back from a recorded terrain mesh,
 * so that draped content can be held against the mesh itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BuiltInStyles.h"
#include "CityDatabase.h"
#include "CityGroundEngine.h"
#include "CityGroundGenerator.h"
#include "LeftOutFeatures.h"
#include "CityObject.h"
#include "DbPool.h"
#include "EffectDefinition.h"
#include "GDALRasterData.h"
#include "GroundHeightSampler.h"
#include "IModelProcessor.h"
#include "ITinSurface.h"
#include "ImageUtil.h"
#include "LogCapture.h"
#include "RasterUtils.h"
#include "SRSCoordSys.h"
#include "SRSTransform.h"
#include "ScratchFolder.h"
#include "SmartCityGenerator.h"
#include "SmartCityTestModel.h"
#include "StringConvert.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"
#include "TransportationBase.h"
#include "TriangleMesh.h"

using SmartCity::CityGroundEngine;
using SmartCity::CityGroundGenerator;
using SmartCity::IModelProcessor;
using SmartCity::SmartCityGenerator;
using smartcitytest::A2W_SLOW;
using smartcitytest::Box2;
using smartcitytest::Hills;
using smartcitytest::Plane;
using smartcitytest::RecordedMesh;
using smartcitytest::RecordingProcessor;
using smartcitytest::Region;
using smartcitytest::Vec2;
using smartcitytest::Vec3;
using smartcitytest::W2A_SLOW;

namespace {

// Takes open rings, the outer one first, and closes them by repeating vertex 0. std::to_wstring
// writes six decimals, so coordinates finer than a millionth would be rounded; the footprints
// passed in here are whole numbers.
std::wstring Polygon(const std::vector<std::vector<Vec2>>& rings)
{
    std::wstring text = L"POLYGON (";
    for (size_t r = 0; r < rings.size(); ++r) {
        text += r ? L", (" : L"(";
        for (size_t i = 0; i <= rings[r].size(); ++i) {
            const Vec2& p = rings[r][i % rings[r].size()];
            text += (i ? L", " : L"") + std::to_wstring(p.x) + L" " + std::to_wstring(p.y);
        }
        text += L")";
    }
    return text + L")";
}

// Counter-clockwise from the lower left corner, for s > 0.
std::vector<Vec2> Square(double x, double y, double s)
{
    return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
}

// A model with a 100 x 100 elevation grid of 1 m cells over (0, 0) to
// (100, 100).
class GroundModel : public smartcitytest::GridModel {
public:
    explicit GroundModel(const std::function<double(double, double)>& height = Plane)
        : GridModel("pvsmartcity-ground", height, 100)
    {
    }

    // Class names are mapped to IDs by the model, and the order of classes is passed on as given.
    // The cancel flag is kept as a pointer in the settings, so it has to outlive the call.
    RecordingProcessor generate(const Box2& region, const std::vector<std::wstring>& classes, int lod = 1,
                                const std::atomic<bool>* cancel = nullptr, const wchar_t* date = L"") const
    {
        SmartCityGenerator::Settings run = settings(lod);
        run.cancelFlag = cancel;
        RecordingProcessor processor;
        CityGroundEngine().generate(processor, run, region, date, classIDs(classes));
        return processor;
    }
};

// Checks the vertex and triangle counts exactly, so a missing skirt, a doubled vertex or a shifted
// lattice line shows up even where the heights still fit.
TEST(CityGroundGenerator, TerrainIsALatticeGridWithSkirtsAtTheGridsHeights)
{
    GroundModel model;
    struct Case {
        Box2 region;
        int lod;
    } cases[] = {{Region, 1}, {Region, 0}, {Box2(Vec2(10.25, 20), Vec2(40.25, 50)), 2}};
    for (const Case& c : cases) {
        const RecordingProcessor p = model.generate(c.region, {L"TerrainSurfaces"}, c.lod);
        const auto meshes = p.meshesOfClass(model.classID(L"TerrainSurfaces"));
        ASSERT_EQ(1u, meshes.size());
        const RecordedMesh& m = meshes[0];
        EXPECT_EQ((std::vector<int64_t>{model.classID(L"TerrainSurfaces"), model.surfaceID}), m.path);
        EXPECT_TRUE(m.materialCopy.effectName.empty());

        // Lattice lines at multiples of the step, plus the region's borders.
        const double step = CityGroundGenerator::LatticeStep(c.region, c.lod);
        // Number of cells between lo and hi, with cut cells at the borders counted as whole ones.
        // For 16 to 48 and a step of 0.5 it gives 96 - 32 = 64. The 1e-9 keeps a border that lies
        // on a lattice line from adding a cell through rounding.
        auto lines = [step](double lo, double hi) {
            return size_t(std::ceil(hi / step - 1e-9) - std::floor(lo / step + 1e-9));
        };
        const size_t cx = lines(c.region.min.x, c.region.max.x);
        const size_t cy = lines(c.region.min.y, c.region.max.y);
        // Two triangles per cell, and two for each of the 2 * (cx + cy) border edges of the skirt.
        // With 64 x 64 cells that is 8192 + 512 = 8704.
        EXPECT_EQ(2 * cx * cy + 4 * (cx + cy), m.triangles());

        // Starts inverted, so that the first vertex sets both corners.
        Box2 extent(Vec2(1e9, 1e9), Vec2(-1e9, -1e9));
        size_t top = 0;
        size_t skirt = 0;
        for (const Vec3& v : m.positions) {
            extent.min = zyl::vmin(extent.min, Vec2(v.x, v.y));
            extent.max = zyl::vmax(extent.max, Vec2(v.x, v.y));
            const bool onLattice =
                std::abs(v.x / step - std::round(v.x / step)) < 1e-9 || v.x == c.region.min.x || v.x == c.region.max.x;
            EXPECT_TRUE(onLattice) << v.x;
            const double ground = Plane(v.x, v.y);
            // A vertex belongs either to the surface or to the skirt's lower edge, which hangs
            // max(1, step) below the ground. A height that fits neither is a failure, so the two
            // counts below cover the whole mesh.
            if (std::abs(v.z - ground) < 1e-4)
                ++top;
            else if (std::abs(v.z - (ground - std::max(1.0, step))) < 1e-4)
                ++skirt;
            else
                ADD_FAILURE() << v.x << " " << v.y << " " << v.z;
        }
        EXPECT_EQ(c.region, extent);
        // The skirt reuses the surface's border vertices as its upper edge: it adds one lower
        // vertex per border vertex, and a closed border has as many vertices as edges.
        EXPECT_EQ((cx + 1) * (cy + 1), top);
        EXPECT_EQ(2 * (cx + cy), skirt);
        // Lit: normals of the plane's slope, upwards.
        const double n = std::sqrt(0.25 + 0.0625 + 1.0);
        // The plane rises by 0.5 along x and its slope along y is 0.25 in size, so n is about
        // 1.146 and the normal has x = -0.436 and z = 0.873.
        EXPECT_NEAR(-0.5 / n, m.normals[0].x, 1e-4);
        EXPECT_NEAR(1.0 / n, m.normals[0].z, 1e-4);
        // Every triangle faces up or, on the skirt, sideways.
        for (size_t t = 0; t < m.triangles(); ++t) {
            const Vec3 a = m.corner(t, 0), b = m.corner(t, 1), d = m.corner(t, 2);
            EXPECT_GE((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y), -1e-9);
        }
    }
}

// Two tiles are generated in separate runs, and their vertices at x = 48 must agree to the last
// bit; a tolerance here would let hairline gaps between tiles pass.
TEST(CityGroundGenerator, NeighbouringRegionsShareTheirBorderVerticesExactly)
{
    GroundModel model(Hills);
    const Box2 west(Vec2(16, 16), Vec2(48, 48));
    const Box2 east(Vec2(48, 16), Vec2(80, 48));
    auto border = [&](const Box2& region) {
        std::set<std::pair<double, double>> points;
        for (const RecordedMesh& m : model.generate(region, {L"TerrainSurfaces"}).meshes) {
            for (const Vec3& v : m.positions) {
                // An exact comparison is intended: 48 is the border of both regions and the
                // vertices there must carry that very value.
                if (v.x == 48.0)
                    points.insert({v.y, v.z});
            }
        }
        return points;
    };
    const auto a = border(west);
    // 32 m at a step of 0.5 have 65 lattice vertices along the border, each once on the surface
    // and once at the foot of the skirt.
    EXPECT_EQ(2u * 65u, a.size());
    EXPECT_EQ(a, border(east));
}

// The region lies at 500 to 532, far outside the 100 m grid. The terrain mesh is still made, but
// its path ends at the class because no surface feature stands behind it.
TEST(CityGroundGenerator, WithoutASurfaceTheGroundIsFlatAtZeroInTheClassOnly)
{
    GroundModel model;
    const RecordingProcessor p = model.generate(Box2(Vec2(500, 500), Vec2(532, 532)), {L"TerrainSurfaces"});
    ASSERT_EQ(1u, p.meshes.size());
    EXPECT_EQ((std::vector<int64_t>{model.classID(L"TerrainSurfaces")}), p.meshes[0].path);
    // The skirt reaches below zero, so the maximum is what tells the height of the ground.
    double highest = -1e9;
    for (const Vec3& v : p.meshes[0].positions)
        highest = std::max(highest, v.z);
    EXPECT_EQ(0.0, highest);
    EXPECT_EQ("BeginModel", p.calls.front());
    EXPECT_EQ("EndModel", p.calls.back());
}

// A texture feature yields no mesh of its own: it ends up in the material of the terrain mesh,
// which is why one mesh is expected although two classes are asked for.
TEST(CityGroundGenerator, TerrainTexturesAreDrapedWithTheirFootprintsUVs)
{
    GroundModel model;
    model.insert(L"TerrainTextures", Polygon({Square(0, 0, 100)}),
                 [](zyl::CityObject& o) { o.setValue(zyl::TerrainTexture::_Uri(), L"Rasters/Textures/t/0_0.dds"); });
    const RecordingProcessor p = model.generate(Region, {L"TerrainTextures", L"TerrainSurfaces"});
    ASSERT_EQ(1u, p.meshes.size());
    const RecordedMesh& m = p.meshes[0];
    EXPECT_EQ(zyl::BuiltInStyles::TerrainEffectID(), m.materialCopy.effectName);
    ASSERT_EQ(1u, m.materialCopy.textures.size());
    EXPECT_EQ(L"Rasters/Textures/t/0_0.dds", m.materialCopy.textures[0].fileName);
    // Together with the border colour's alpha of 0, this makes samples beyond the texture's edge
    // fully transparent instead of repeating the image.
    EXPECT_EQ(zyl::EffectDefinition::Border, m.materialCopy.textures[0].sampler.addressModeU);
    EXPECT_EQ(0, m.materialCopy.textures[0].sampler.borderColor.a);
    ASSERT_EQ(m.positions.size(), m.uv0.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // u grows eastwards and v southwards from the footprint's north-west corner. The vertex
        // (16, 16) gets u = 0.16 and v = 0.84.
        EXPECT_NEAR(m.positions[i].x / 100.0, m.uv0[i].x, 1e-12);
        EXPECT_NEAR((100.0 - m.positions[i].y) / 100.0, m.uv0[i].y, 1e-12);
    }
}

// A material holds a limited number of textures, so cells are grouped into meshes by the set of
// textures over them. The cases change that set from strip to strip, and once exceed the limit.
TEST(CityGroundGenerator, TheTerrainIsSplitByTheTexturesOverItsCells)
{
    struct Case {
        int strips;   // textures side by side, each a strip of 100 / strips
        int overlaid; // textures over the whole grid
        size_t meshes;
        bool crowded;
    } cases[] = {
        // Region 16 to 48: strips 10 wide give the parts 16-20, 20-30, 30-40, 40-48.
        {10, 0, 4, false},
        // Strips 10 wide under 6 whole textures: 7 over each cell, still one mesh per strip.
        {10, 6, 4, false},
        // 10 over every cell: the first 8 stay.
        {1, 9, 1, true},
    };
    for (const Case& c : cases) {
        GroundModel model;
        int n = 0;
        auto texture = [&](double x0, double width) {
            // The running number goes into the file name and is read back below to tell which
            // strip a mesh belongs to.
            const std::wstring uri = L"Rasters/Textures/t/" + std::to_wstring(n++) + L".dds";
            model.insert(L"TerrainTextures", Polygon({{{x0, 0}, {x0 + width, 0}, {x0 + width, 100}, {x0, 100}}}),
                         [&](zyl::CityObject& o) { o.setValue(zyl::TerrainTexture::_Uri(), uri); });
        };
        // The strips are inserted before the whole textures, so numbers 0 to strips - 1 are strips
        // and a mesh's first texture is expected to be one of them.
        for (int k = 0; k < c.strips; ++k)
            texture(100.0 / c.strips * k, 100.0 / c.strips);
        for (int k = 0; k < c.overlaid; ++k)
            texture(0, 100);
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const RecordingProcessor p = model.generate(Region, {L"TerrainTextures", L"TerrainSurfaces"});
        // One warning for the run, not one per crowded cell.
        EXPECT_EQ(c.crowded ? 1 : 0, log.count("left out there"));
        ASSERT_EQ(c.meshes, p.meshes.size());
        size_t triangles = 0;
        double area = 0.0;
        for (const RecordedMesh& m : p.meshes) {
            triangles += m.triangles();
            area += m.area();
            const auto& textures = m.materialCopy.textures;
            ASSERT_LE(textures.size(), size_t(CityGroundGenerator::MaxTerrainTextures));
            // Over one cell lie one strip and the whole textures: 1 + 6 = 7 in the second case. In
            // the third, 1 + 9 = 10 is cut to the limit of 8.
            EXPECT_EQ(std::min(c.strips > 1 ? 1 + c.overlaid : c.strips + c.overlaid,
                               CityGroundGenerator::MaxTerrainTextures),
                      int(textures.size()));
            // Every vertex lies inside the strip of the mesh's first texture.
            const int strip = std::stoi(textures[0].fileName.substr(19));
            for (const Vec3& v : m.positions) {
                if (c.strips > 1) {
                    EXPECT_GE(v.x, 100.0 / c.strips * strip);
                    EXPECT_LE(v.x, 100.0 / c.strips * (strip + 1));
                }
            }
        }
        // This is the region's area in plan, 1024. Adding up over the meshes shows that the parts
        // neither overlap nor leave a gap.
        EXPECT_NEAR(32.0 * 32.0, area, 1e-6);
        // The same cells as one untextured mesh has, skirts included.
        EXPECT_EQ(2u * 64u * 64u + 8u * 64u, triangles);
    }
}

// The lines run parallel to the x axis, so the extent in y is the ribbon's width and the extent in
// x its length. The second line leaves the region at x = 48 and is cut there; the two parts of the
// rail line come out as one mesh.
TEST(CityGroundGenerator, RoadsAndRailwaysAreRibbonsOfTheirWidthDrapedAndClipped)
{
    struct Case {
        const wchar_t* className;
        std::wstring line;
        double width;
        double fromX, toX;
    } cases[] = {
        {L"Transportation", L"LINESTRING (20 30, 44 30)", 2 * CityGroundGenerator::LaneWidth, 20, 44},
        {L"Transportation", L"LINESTRING (30 30, 70 30)", 2 * CityGroundGenerator::LaneWidth, 30, 48},
        {L"Rails", L"MULTILINESTRING ((20 30, 30 30), (35 30, 44 30))", CityGroundGenerator::TrackWidth, 20, 44},
    };
    for (const Case& c : cases) {
        GroundModel model;
        const int64_t id = model.insert(c.className, c.line);
        const RecordingProcessor p = model.generate(Region, {L"TerrainSurfaces", c.className});
        const auto meshes = p.meshesOfClass(model.classID(c.className));
        ASSERT_EQ(1u, meshes.size()) << W2A_SLOW(c.line);
        const RecordedMesh& m = meshes[0];
        EXPECT_EQ((std::vector<int64_t>{model.classID(c.className), id}), m.path);
        Box2 extent(Vec2(1e9, 1e9), Vec2(-1e9, -1e9));
        for (const Vec3& v : m.positions) {
            extent.min = zyl::vmin(extent.min, Vec2(v.x, v.y));
            extent.max = zyl::vmax(extent.max, Vec2(v.x, v.y));
            // Holds for the ribbon's edges too, not just its centre line: the ribbon follows the
            // slope across its width.
            EXPECT_NEAR(Plane(v.x, v.y) + CityGroundGenerator::LineLift, v.z, 1e-4);
        }
        EXPECT_NEAR(c.width, extent.max.y - extent.min.y, 1e-9) << W2A_SLOW(c.line);
        // The ribbon ends flush with the line, without a cap reaching beyond its first or last
        // point.
        EXPECT_NEAR(c.fromX, extent.min.x, 1e-9);
        EXPECT_NEAR(c.toX, extent.max.x, 1e-9);
    }
}

// The offset grows linearly from the start of the line to its end and adds to the ground height
// and the lift. Terrain is not among the requested classes, yet the road still follows the
// surface.
TEST(CityGroundGenerator, ARoadsElevationOffsetsRaiseItAlongItsLength)
{
    GroundModel model;
    model.insert(L"Transportation", L"LINESTRING (20 30, 40 30)", [](zyl::CityObject& o) {
        o.setValue(zyl::TransportationBase::_ElevationOffsetFrom(), 0.0);
        o.setValue(zyl::TransportationBase::_ElevationOffsetTo(), 4.0);
    });
    const auto meshes = model.generate(Region, {L"Transportation"}).meshesOfClass(model.classID(L"Transportation"));
    ASSERT_EQ(1u, meshes.size());
    for (const Vec3& v : meshes[0].positions) {
        // Fraction of the 20 m line: at x = 30 it is 0.5, so the road lies 2 m higher than it
        // would without offsets.
        const double t = (v.x - 20.0) / 20.0;
        EXPECT_NEAR(Plane(v.x, v.y) + CityGroundGenerator::LineLift + 4.0 * t, v.z, 1e-4) << v.x;
    }
}

// Compares plan areas with values worked out by hand, then checks by triangle centroids that
// nothing fills the hole or leaves the region.
TEST(CityGroundGenerator, AreasKeepTheirHolesEmptyAndAreClippedToTheRegion)
{
    // Wound clockwise, against the outer ring from Square().
    const std::vector<Vec2> hole = {{28, 28}, {28, 36}, {36, 36}, {36, 28}};
    struct Case {
        const wchar_t* className;
        std::wstring wkt;
        double area;
    } cases[] = {
        {L"Coverages", Polygon({Square(20, 20, 24), hole}), 24.0 * 24.0 - 8.0 * 8.0},
        {L"WaterCovers", Polygon({Square(20, 20, 24), hole}), 24.0 * 24.0 - 8.0 * 8.0},
        // Reaching over the border: only the part inside the region.
        {L"Coverages", Polygon({Square(40, 20, 20)}), 8.0 * 20.0},
        {L"Coverages", L"MULTIPOLYGON (((20 20, 24 20, 24 24, 20 24, 20 20)), ((30 30, 40 30, 40 40, 30 40, 30 30)))",
         16.0 + 100.0},
        // A ring crossing itself: the even-odd rule keeps both lobes.
        {L"Coverages", L"POLYGON ((20 20, 40 40, 40 20, 20 40, 20 20))", 200.0},
        // Two polygons sharing an edge.
        {L"Coverages", L"MULTIPOLYGON (((20 20, 30 20, 30 30, 20 30, 20 20)), ((30 20, 40 20, 40 30, 30 30, 30 20)))",
         200.0},
    };
    for (const Case& c : cases) {
        GroundModel model;
        const int64_t id = model.insert(c.className, c.wkt, [](zyl::CityObject& o) {
            // The same callback serves both classes, so it asks for the column before writing to
            // it.
            if (o.hasColumn(L"Category"))
                o.setValue(L"Category", L"Grass");
        });
        const RecordingProcessor p = model.generate(Region, {L"TerrainSurfaces", c.className});
        const auto meshes = p.meshesOfClass(model.classID(c.className));
        ASSERT_EQ(1u, meshes.size()) << W2A_SLOW(c.wkt);
        const RecordedMesh& m = meshes[0];
        EXPECT_NEAR(c.area, m.area(), 1e-6) << W2A_SLOW(c.wkt);
        for (size_t t = 0; t < m.triangles(); ++t) {
            const Vec3 a = m.corner(t, 0), b = m.corner(t, 1), d = m.corner(t, 2);
            const double cx = (a.x + b.x + d.x) / 3.0, cy = (a.y + b.y + d.y) / 3.0;
            // An area of 512 (576 - 64) picks out the two cases with the hole. The others may have
            // centroids there, such as the square from 30 to 40.
            EXPECT_FALSE(cx > 28 && cx < 36 && cy > 28 && cy < 36 && c.area == 512.0) << cx << " " << cy;
            EXPECT_TRUE(cx >= Region.min.x && cx <= Region.max.x && cy >= Region.min.y && cy <= Region.max.y);
        }
        for (const Vec3& v : m.positions)
            EXPECT_NEAR(Plane(v.x, v.y) + CityGroundGenerator::AreaLift, v.z, 1e-4);
        const bool water = std::wstring(c.className) == L"WaterCovers";
        if (water) {
            // Water goes one level deeper in the path than a coverage, with a part ID below the
            // feature, and gets its look from a built-in effect instead of a category colour.
            EXPECT_EQ((std::vector<int64_t>{model.classID(c.className), id, CityGroundGenerator::WaterPart}), m.path);
            EXPECT_EQ(zyl::BuiltInStyles::WaterEffectID(), m.materialCopy.effectName);
        } else {
            EXPECT_EQ((std::vector<int64_t>{model.classID(c.className), id}), m.path);
            EXPECT_EQ(CityGroundGenerator::CategoryColor(L"Grass").g, m.materialCopy.diffuseColor.g);
            EXPECT_TRUE(m.materialCopy.effectName.empty());
        }
    }
}

// Covers rings without area, a line without length, and geometry of the wrong kind for its class.
// A sound feature beside each of them shows that the run carries on after leaving one out.
TEST(CityGroundGenerator, DegenerateGeometryIsLeftOutWithAWarning)
{
    struct Case {
        const wchar_t* className;
        std::wstring wkt;
    } cases[] = {
        {L"Coverages", L"POLYGON ((20 20, 30 20, 40 20, 20 20))"},   {L"Coverages", L"LINESTRING (20 20, 30 30)"},
        {L"Transportation", L"LINESTRING (20 20, 20 20)"},           {L"Transportation", L"POINT (20 20)"},
        {L"WaterCovers", L"POLYGON ((20 20, 20 20, 20 20, 20 20))"},
    };
    for (const Case& c : cases) {
        GroundModel model;
        model.insert(c.className, c.wkt);
        // A line or a square inside the region, to suit the class under test.
        const int64_t good =
            model.insert(c.className, c.className == std::wstring(L"Transportation") ? L"LINESTRING (20 40, 40 40)"
                                                                                     : Polygon({Square(40, 40, 4)}));
        // Each case is a run of its own: the faults counted so far go.
        SmartCity::LeftOutFeatures::Report();
        // Opened after Report(), so that whatever that call logs does not enter the count below.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        const RecordingProcessor p = model.generate(Region, {c.className});
        EXPECT_EQ(1, log.count("left out")) << W2A_SLOW(c.wkt);
        const auto meshes = p.meshesOfClass(model.classID(c.className));
        ASSERT_EQ(1u, meshes.size()) << W2A_SLOW(c.wkt);
        EXPECT_EQ(good, meshes[0].path[1]);
        // Back at level 0, the processor has seen an end for each begin, also around the feature
        // left out.
        EXPECT_EQ(0, p.CurrentLevel());
    }
}

// A feature that merely misses the region is a normal case and must not be logged like a faulty
// one.
TEST(CityGroundGenerator, MaterialsAreSharedWithinARunAndFeaturesMissingTheRegionAreSilent)
{
    GroundModel model;
    model.insert(L"Transportation", L"LINESTRING (20 20, 40 20)");
    model.insert(L"Transportation", L"LINESTRING (20 40, 40 40)");
    // Its box meets the region, its ribbon does not.
    model.insert(L"Transportation", L"LINESTRING (0 5, 60 5, 60 60)");
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    const RecordingProcessor p = model.generate(Region, {L"Transportation"});
    EXPECT_EQ(0u, log.events().size());
    const auto meshes = p.meshesOfClass(model.classID(L"Transportation"));
    ASSERT_EQ(2u, meshes.size());
    // Compares the material the two meshes refer to, so both roads must use one and the same.
    EXPECT_EQ(meshes[0].material, meshes[1].material);
}

// The flag is up before the run starts. Not even the terrain is made, but the model is still
// closed, so a processor gets a matching EndModel after a cancel.
TEST(CityGroundGenerator, ARaisedCancelFlagStopsBeforeAnyFeature)
{
    GroundModel model;
    model.insert(L"Transportation", L"LINESTRING (20 20, 40 20)");
    std::atomic<bool> cancel{true};
    const RecordingProcessor p = model.generate(Region, {L"TerrainSurfaces", L"Transportation"}, 1, &cancel);
    EXPECT_EQ((std::vector<std::string>{"BeginModel", "EndModel"}), p.calls);
}

// A TIN surface's file is named as the imports store it: in the model's
// files folder, under "Rasters/..." or (LandXML and contour imports) under
// "/Resources/<source>/...".
TEST(CityGroundGenerator, TinSurfacesGiveTheHeightsOfTheirTriangles)
{
    struct Case {
        const wchar_t* file; // below the files folder
        const wchar_t* uri;  // as stored
    } cases[] = {
        {L"Rasters/Surfaces/tin.ovix", L"Rasters/Surfaces/tin.ovix"},
        {L"Resources/{0b2b5f7e-4a1c-4f0e-9a57-3c2d1e0f9a11}/tin.ovix",
         L"/Resources/{0b2b5f7e-4a1c-4f0e-9a57-3c2d1e0f9a11}/tin.ovix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(W2A_SLOW(c.uri));
        GroundModel model;
        {
            // The inner block drops this handle to the surface before the generator reads the
            // saved file.
            const std::wstring file = model.db->FilesPath() + c.file;
            std::filesystem::create_directories(std::filesystem::path(W2A_SLOW(file)).parent_path());
            const auto tin = zyl::ITinSurface::Create(file);
            ASSERT_TRUE(tin);
            std::vector<Vec3> corners;
            // Two triangles, three corners in a row, over the square from (200, 0) to (300, 100).
            // The model's own grid ends at x = 100, so heights in this region can come from the
            // TIN alone.
            for (const Vec2& p :
                 {Vec2(200, 0), Vec2(300, 0), Vec2(300, 100), Vec2(200, 0), Vec2(300, 100), Vec2(200, 100)})
                corners.emplace_back(p.x, p.y, Plane(p.x, p.y));
            ASSERT_TRUE(tin->AddTriangles(corners));
            ASSERT_TRUE(tin->Save());
        }
        const std::wstring uri = c.uri;
        const int64_t id = model.insert(L"TerrainSurfaces", Polygon({Square(200, 0, 100)}), [&uri](zyl::CityObject& o) {
            o.setValue(zyl::TerrainSurface::_Uri(), uri.c_str());
            o.setValue(zyl::TerrainSurface::_SurfaceType(), L"1");
        });
        const Box2 region(Vec2(216, 16), Vec2(248, 48));
        const auto meshes = model.generate(region, {L"TerrainSurfaces"}).meshes;
        ASSERT_EQ(1u, meshes.size());
        EXPECT_EQ(id, meshes[0].path[1]);
        const double skirt = std::max(1.0, CityGroundGenerator::LatticeStep(region, 1));
        for (const Vec3& v : meshes[0].positions) {
            const double ground = Plane(v.x, v.y);
            // Since the corners lie in Plane, interpolating within a triangle gives Plane back,
            // which allows a far tighter tolerance than the grid tests use. At the foot of the
            // skirt the height is lower by the skirt's depth.
            EXPECT_TRUE(std::abs(v.z - ground) < 1e-9 || std::abs(v.z - ground + skirt) < 1e-9) << v.z;
        }
    }
}

// A missing creation or termination date leaves that end of the lifetime open, and an empty date
// in the call turns the filter off.
TEST(CityGroundGenerator, FeaturesOutsideTheirLifetimeAtTheDateAreLeftOut)
{
    GroundModel model;
    const int64_t always = model.insert(L"Transportation", L"LINESTRING (20 20, 40 20)");
    const int64_t later = model.insert(L"Transportation", L"LINESTRING (20 30, 40 30)", [](zyl::CityObject& o) {
        o.setValue(zyl::CityObject::_CreationDate(), L"2030-01-01");
    });
    const int64_t gone = model.insert(L"Transportation", L"LINESTRING (20 40, 40 40)", [](zyl::CityObject& o) {
        o.setValue(zyl::CityObject::_TerminationDate(), L"2020-01-01");
    });
    auto features = [&](const wchar_t* date) {
        std::set<int64_t> ids;
        for (const RecordedMesh& m : model.generate(Region, {L"Transportation"}, 1, nullptr, date).meshes)
            ids.insert(m.path[1]);
        // The second path entry is the feature ID, after the class.
        return ids;
    };
    EXPECT_EQ((std::set<int64_t>{always, later, gone}), features(L""));
    // In 2026 the road ended in 2020 is gone and the one created in 2030 does not exist yet, so
    // just the undated road remains.
    EXPECT_EQ((std::set<int64_t>{always}), features(L"2026-06-01"));
    EXPECT_EQ((std::set<int64_t>{always, later}), features(L"2031-01-01"));
    EXPECT_EQ((std::set<int64_t>{always, gone}), features(L"2010-01-01"));
}

// Runs over nine tiles are made first one after another and then by four threads sharing the
// model, and both results must be equal bit for bit. The features cross tile borders, so threads
// read the same ones at once.
TEST(CityGroundGenerator, ConcurrentRunsGiveWhatOneThreadGives)
{
    GroundModel model(Hills);
    model.insert(L"Transportation", L"LINESTRING (5 5, 50 60, 95 20)");
    model.insert(L"Coverages", Polygon({Square(10, 10, 70), Square(30, 30, 10)}));
    model.insert(L"WaterCovers", Polygon({Square(60, 60, 30)}));
    const std::vector<std::wstring> classes = {L"TerrainSurfaces", L"Transportation", L"Coverages", L"WaterCovers"};
    std::vector<Box2> regions;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            regions.emplace_back(Vec2(32.0 * i, 32.0 * j), Vec2(32.0 * (i + 1), 32.0 * (j + 1)));
    }
    // Flattens paths, vertices and indices into one list of numbers, so that a change in order
    // counts as a difference as well.
    auto digest = [](const RecordingProcessor& p) {
        std::vector<double> values;
        for (const RecordedMesh& m : p.meshes) {
            values.insert(values.end(), m.path.begin(), m.path.end());
            for (const Vec3& v : m.positions)
                values.insert(values.end(), {v.x, v.y, v.z});
            values.insert(values.end(), m.indices.begin(), m.indices.end());
        }
        return values;
    };
    std::vector<std::vector<double>> alone;
    for (const Box2& r : regions)
        alone.push_back(digest(model.generate(r, classes)));
    // Sized before the threads start: they write to separate elements, so the vector needs no lock
    // and must not grow meanwhile.
    std::vector<std::vector<double>> together(regions.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are running.
        threads.emplace_back([&, t] {
            // Striding by 4 shares out the tiles without overlap: thread 0 takes 0, 4 and 8,
            // thread 1 takes 1 and 5.
            for (size_t r = t; r < regions.size(); r += 4)
                together[r] = digest(model.generate(regions[r], classes));
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (size_t r = 0; r < regions.size(); ++r) {
        // Otherwise two empty results would pass as equal.
        EXPECT_FALSE(alone[r].empty());
        EXPECT_EQ(alone[r], together[r]) << r;
    }
}

// Features are stored in degrees and the region is given in metres, so the engine has to convert
// both ways: the line into the output system, and the positions back to look up heights.
TEST(CityGroundGenerator, FeaturesOfTheModelsSystemAreReportedInTheOutputsSystem)
{
    // A model in longitude and latitude, generated for a metric system.
    GroundModel model;
    const auto ll84 = zyl::SRSCoordSys::Create(L"LL84");
    const auto utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    ASSERT_TRUE(ll84 && utm);
    const int64_t id = model.insert(L"Transportation", L"LINESTRING (9.0 48.0, 9.001 48.0)");
    SmartCityGenerator::Settings settings;
    settings.featureDb = model.db;
    // The model's system first, then the output's; the order decides the direction of db2target()
    // and target2db().
    settings.setSrs(ll84, utm);
    Vec2 start(9.0, 48.0), end(9.001, 48.0);
    ASSERT_TRUE(settings.db2target()->Transform(start));
    ASSERT_TRUE(settings.db2target()->Transform(end));
    // A box of 128 m with 20 m of room before the line's start. At 48 degrees north 0.001 degrees
    // of longitude are about 75 m, so the whole line fits.
    const Box2 region(Vec2(std::floor(start.x) - 20, std::floor(start.y) - 20),
                      Vec2(std::floor(start.x) + 108, std::floor(start.y) + 108));
    RecordingProcessor p;
    CityGroundEngine().generate(p, settings, region, L"", {model.classID(L"Transportation")});
    const auto meshes = p.meshesOfClass(model.classID(L"Transportation"));
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ(id, meshes[0].path[1]);
    // The ribbon runs from the line's start, in metres, its lanes wide
    // across the line's direction.
    const Vec2 along = (end - start) / std::hypot(end.x - start.x, end.y - start.y);
    double lo = 1e9, hi = -1e9, first = 1e9;
    for (const Vec3& v : meshes[0].positions) {
        const Vec2 d(v.x - start.x, v.y - start.y);
        // Cross product with the unit vector: the signed distance from the line, positive on its
        // left. The range from lo to hi is the ribbon's width.
        const double across = -d.x * along.y + d.y * along.x;
        lo = std::min(lo, across);
        hi = std::max(hi, across);
        // Distance from the start measured along the line. Its minimum of 0 shows that the ribbon
        // neither begins late nor reaches back past the start.
        first = std::min(first, d.x * along.x + d.y * along.y);
        // The grid has no system of its own: it is in the model's, so its
        // cells are degrees here.
        Vec2 q(v.x, v.y);
        ASSERT_TRUE(settings.target2db()->Transform(q));
        EXPECT_NEAR(Plane(q.x, q.y) + CityGroundGenerator::LineLift, v.z, 1e-4);
    }
    EXPECT_NEAR(2 * CityGroundGenerator::LaneWidth, hi - lo, 1e-6);
    EXPECT_NEAR(0.0, first, 1e-6);
}

// The height of the mesh's triangle over (x, y) in plan; false when none is.
bool MeshHeightAt(const RecordedMesh& m, double x, double y, double& z)
{
    for (size_t t = 0; t < m.triangles(); ++t) {
        const Vec3 a = m.corner(t, 0), b = m.corner(t, 1), c = m.corner(t, 2);
        // Twice the triangle's signed area in plan, which is 0 for a vertical triangle.
        const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(det) < 1e-12)
            continue; // a skirt
        // u and v are the weights of b and c; a has the rest. For a = (0, 0), b = (2, 0), c = (0,
        // 2) and the point (1, 0.5), det is 4, u is 0.5 and v is 0.25.
        const double u = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
        const double v = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
        // The small margin keeps a point on a shared edge from being rejected by both triangles
        // through rounding. The first triangle that fits decides.
        if (u < -1e-9 || v < -1e-9 || u + v > 1 + 1e-9)
            continue;
        z = a.z + u * (b.z - a.z) + v * (c.z - a.z);
        return true;
    }
    return false;
}

// Checks roads and areas against the triangles of the terrain mesh and not against the hills.
// Between lattice points the flat triangles deviate from the curved ground, and content following
// the ground there could sink into the mesh or float above it.
TEST(CityGroundGenerator, DrapedContentLiesItsLiftAboveTheTerrainMesh)
{
    GroundModel model(Hills);
    model.insert(L"Transportation", L"LINESTRING (17 17, 30 41, 47 25)");
    model.insert(L"Coverages", Polygon({{{20, 20}, {44, 23}, {31, 45}}, {{28, 28}, {30, 33}, {33, 29}}}));
    const RecordingProcessor p = model.generate(Region, {L"TerrainSurfaces", L"Transportation", L"Coverages"}, 0);
    const auto terrain = p.meshesOfClass(model.classID(L"TerrainSurfaces"));
    ASSERT_EQ(1u, terrain.size());
    struct Case {
        const wchar_t* className;
        double lift;
    } cases[] = {{L"Transportation", CityGroundGenerator::LineLift}, {L"Coverages", CityGroundGenerator::AreaLift}};
    for (const Case& c : cases) {
        const auto meshes = p.meshesOfClass(model.classID(c.className));
        ASSERT_EQ(1u, meshes.size());
        for (const Vec3& v : meshes[0].positions) {
            double ground;
            // Fails if a vertex lies beyond the terrain, and guards the use of ground, which is
            // not set when no triangle is found.
            ASSERT_TRUE(MeshHeightAt(terrain[0], v.x, v.y, ground)) << v.x << " " << v.y;
            EXPECT_NEAR(ground + c.lift, v.z, 1e-6) << W2A_SLOW(c.className) << " " << v.x << " " << v.y;
        }
    }
}

// Compares the mesh with heights sampled from the raster file itself, at random points, most of
// which lie off the lattice where interpolation errors show.
TEST(CityGroundGenerator, TheTerrainMeshFollowsTheGridWithinWhatItsStepAllows)
{
    GroundModel model(Hills);
    SmartCity::GroundHeightSampler sampler(Region, 1.0, nullptr);
    SmartCity::GroundHeightSampler::SurfaceSource source;
    source.featureID = model.surfaceID;
    source.uri = L"Rasters/Surfaces/dem.tif";
    ASSERT_TRUE(sampler.addSurface(source, model.db->FilesPath()));
    for (int lod : {0, 2}) {
        const auto terrain = model.generate(Region, {L"TerrainSurfaces"}, lod).meshes;
        ASSERT_EQ(1u, terrain.size());
        // Linear interpolation over a step h misses a surface of curvature
        // k by at most k h^2 / 8; the hills bend by at most 3 (1/49 + 1/25).
        const double step = CityGroundGenerator::LatticeStep(Region, lod);
        // The bound from the comment above, doubled, plus 0.02. With a step of 1 this is 0.181 / 8
        // * 2 + 0.02, about 0.065; it shrinks with the square of the step.
        const double tolerance = 3.0 * (1.0 / 49.0 + 1.0 / 25.0) * step * step / 8.0 * 2.0 + 0.02;
        // The fixed seed gives the same points on a repeated run, so a failure can be reproduced.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(Region.min.x, Region.max.x), y(Region.min.y, Region.max.y);
        for (int k = 0; k < 1000; ++k) {
            const double px = x(random), py = y(random);
            double grid, mesh;
            ASSERT_TRUE(sampler.heightAt(px, py, grid));
            ASSERT_TRUE(MeshHeightAt(terrain[0], px, py, mesh));
            EXPECT_NEAR(grid, mesh, tolerance) << px << " " << py << " lod " << lod;
        }
    }
}

// Goes through the static entry point of SmartCityGenerator instead of calling the engine
// directly, which shows that SetEngine() takes effect.
TEST(CityGroundGenerator, TheInstalledEngineGeneratesTheGround)
{
    GroundModel model;
    const auto previous = SmartCityGenerator::SetEngine(std::make_shared<CityGroundEngine>());
    SmartCityGenerator::Settings settings;
    settings.featureDb = model.db;
    RecordingProcessor p;
    SmartCityGenerator::generate(p, settings, Region, L"", {model.classID(L"TerrainSurfaces")});
    // The engine is shared by the whole process, so the former one is put back before the
    // expectation, for the tests that follow.
    SmartCityGenerator::SetEngine(previous);
    EXPECT_EQ(1u, p.meshes.size());
}

} // namespace

// Neighbouring tiles have to agree on the step, or their shared border would get different
// vertices. The step must therefore not flip when a side's length changes by rounding.
TEST(CityGroundGenerator, RegionsWhoseSidesDifferInTheLastBitsGetOneLatticeStep)
{
    // Tiles of one level computed from corners that are no round numbers.
    const double s = 617.2839456170001;
    const Box2 a(Vec2(500000.123456789, 5500000.987654321), Vec2(500000.123456789 + s, 5500000.987654321 + s));
    // Moves the west border down and the east border up by one representable value, about 6e-11 at
    // this size. The box becomes wider by roughly 1e-10 while its height stays the same.
    const Box2 b(Vec2(std::nextafter(a.min.x, 0.0), a.min.y), Vec2(std::nextafter(a.max.x, 1e300), a.max.y));
    for (int lod = 0; lod <= 4; ++lod)
        EXPECT_EQ(CityGroundGenerator::LatticeStep(a, lod), CityGroundGenerator::LatticeStep(b, lod)) << lod;
}
