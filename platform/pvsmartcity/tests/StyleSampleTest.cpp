// The preview samples of styles are made of the styles' values: a ribbon as
// wide as the street, a wall as high and thick as the barrier, a box of the
// connector's sizes, a tube of the pipe's cross section and sides, water
// with its effect, a block with wall and roof colours, references followed
// through the collection, and the model file handed on.

#include <gtest/gtest.h>

#include <cmath>

#include "APIStyles.h"
#include "BuiltInStyles.h"
#include "CatalogueCollection.h"
#include "StyleSample.h"

using namespace SmartCity;
using namespace SmartCity::APIStyles;

namespace {

struct Extent {
    double dx = 0, dy = 0, dz = 0, minZ = 0;
};

Extent Of(const StyleSample& s)
{
    return {s.box.max.x - s.box.min.x, s.box.max.y - s.box.min.y, s.box.max.z - s.box.min.z, s.box.min.z};
}

// The distance across a ribbon: from each vertex to the centre line's
// nearest segment, doubled, at most.
double RibbonWidth(const zyl::TriangleMesh& mesh, double length)
{
    const double half = 0.5 * length;
    const zyl::Vec<2, double> line[3] = {{-half, -0.25 * length}, {0, 0}, {half, -0.1 * length}};
    double widest = 0;
    for (uint64_t i = 0; i < mesh.positions.size(); ++i) {
        const zyl::Vec<2, double> p(mesh.positions[i].x, mesh.positions[i].y);
        double best = 1e300;
        for (int k = 0; k < 2; ++k) {
            const zyl::Vec<2, double> a = line[k], b = line[k + 1];
            const double ux = b.x - a.x, uy = b.y - a.y;
            double t = ((p.x - a.x) * ux + (p.y - a.y) * uy) / (ux * ux + uy * uy);
            t = std::max(0.0, std::min(1.0, t));
            best = std::min(best, std::hypot(p.x - (a.x + t * ux), p.y - (a.y + t * uy)));
        }
        widest = std::max(widest, 2 * best);
    }
    return widest;
}

TEST(StyleSample, StreetsAndRailwaysAreRibbonsOfTheirWidth)
{
    StreetStyle street;
    street.lanes = 3;
    street.laneWidth = 3.25;
    StyleSample s = StyleSample::Make(street, nullptr);
    ASSERT_EQ(1u, s.parts.size());
    // Away from the bend's mitre the ribbon is exactly as wide as the street.
    EXPECT_NEAR(street.width(), RibbonWidth(*s.parts[0].mesh, 4 * street.width()), street.width() * 0.2);
    EXPECT_EQ(street.color.packed(), s.parts[0].material.diffuseColor.packed());
    EXPECT_NEAR(0.0, Extent(Of(s)).dz, 1e-12);

    RailwayStyle rail;
    rail.tracks = 2;
    s = StyleSample::Make(rail, nullptr);
    ASSERT_EQ(1u, s.parts.size());
    EXPECT_NEAR(rail.width(), RibbonWidth(*s.parts[0].mesh, 4 * rail.width()), rail.width() * 0.2);
    EXPECT_EQ(rail.color.packed(), s.parts[0].material.diffuseColor.packed());
}

TEST(StyleSample, SolidsTakeTheirSizesAndColours)
{
    BarrierStyle barrier;
    barrier.height = 3.0;
    StyleSample s = StyleSample::Make(barrier, nullptr);
    EXPECT_NEAR(3.0, Of(s).dz, 1e-12);
    EXPECT_NEAR(0.0, Of(s).minZ, 1e-12);
    EXPECT_EQ(barrier.color.packed(), s.parts[0].material.diffuseColor.packed());

    PipeConnectorStyle box;
    box.sizeX = 2;
    box.sizeY = 0.5;
    box.height = 1.5;
    s = StyleSample::Make(box, nullptr);
    EXPECT_NEAR(2.0, Of(s).dx, 1e-12);
    EXPECT_NEAR(0.5, Of(s).dy, 1e-12);
    EXPECT_NEAR(1.5, Of(s).dz, 1e-12);
    EXPECT_EQ(box.color.packed(), s.parts[0].material.diffuseColor.packed());

    PipelineStyle pipe;
    pipe.sizeX = 0.8;
    pipe.sizeY = 0.4;
    pipe.sides = 6;
    s = StyleSample::Make(pipe, nullptr);
    EXPECT_NEAR(0.8, Of(s).dy, 1e-9);
    // The cross section is the polygon of its sides in the ellipse.
    EXPECT_LE(Of(s).dz, 0.4 + 1e-9);
    EXPECT_GE(Of(s).dz, 0.4 * std::cos(3.14159265358979 / 6) - 1e-9);
    EXPECT_EQ(6u * 2u * 3u, s.parts[0].mesh->indices.size()); // one quad per side
    // The tube's faces look outwards: each triangle's winding agrees with
    // its normals.
    const zyl::TriangleMesh& m = *s.parts[0].mesh;
    for (uint64_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto& a = m.positions[m.indices[t]];
        const auto& b = m.positions[m.indices[t + 1]];
        const auto& c = m.positions[m.indices[t + 2]];
        const zyl::Vec<3, double> u(b.x - a.x, b.y - a.y, b.z - a.z), v(c.x - a.x, c.y - a.y, c.z - a.z);
        const zyl::Vec<3, double> n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const auto& given = m.normals[m.indices[t]];
        EXPECT_GT(n.x * given.x + n.y * given.y + n.z * given.z, 0.0);
    }
}

TEST(StyleSample, WaterFacadesMaterialsAndModels)
{
    WaterAreaStyle water;
    StyleSample s = StyleSample::Make(water, nullptr);
    ASSERT_EQ(1u, s.parts.size());
    EXPECT_EQ(zyl::BuiltInStyles::WaterEffectID(), s.parts[0].material.effectName);

    FacadeStyle facade;
    s = StyleSample::Make(facade, nullptr);
    ASSERT_EQ(2u, s.parts.size());
    EXPECT_EQ(facade.wallColor.packed(), s.parts[0].material.diffuseColor.packed());
    EXPECT_EQ(facade.roofColor.packed(), s.parts[1].material.diffuseColor.packed());

    Material material;
    material.texture = L"brick.png";
    s = StyleSample::Make(material, nullptr);
    ASSERT_EQ(1u, s.parts.size());
    ASSERT_EQ(1u, s.parts[0].material.textures.size());
    EXPECT_EQ(L"brick.png", s.parts[0].material.textures[0].fileName);

    InstancedModelStyle builtIn;
    builtIn.height = 6;
    s = StyleSample::Make(builtIn, nullptr);
    EXPECT_TRUE(s.modelFile.empty());
    EXPECT_NEAR(6.0, Of(s).dz, 1e-12);
    InstancedModelStyle file;
    file.modelFile = L"bench.sff";
    s = StyleSample::Make(file, nullptr);
    EXPECT_TRUE(s.parts.empty());
    EXPECT_EQ(L"bench.sff", s.modelFile);
}

// A collection with one material and one facade, to follow references.
class SmallCollection : public CatalogueCollection {
public:
    SmallCollection()
    {
        auto materials = std::make_unique<StyleCatalog<Material>>(L"M", L"Materials");
        auto red = std::make_unique<Material>();
        red->id = L"Red";
        red->color = zyl::Color4B(200, 10, 10, 255);
        materials->add(red);
        insert<Material>(std::move(materials), L"M.xml");
        auto facades = std::make_unique<StyleCatalog<FacadeStyle>>(L"F", L"Facades");
        auto redWalls = std::make_unique<FacadeStyle>();
        redWalls->id = L"RedWalls";
        redWalls->wallMaterial = L"M:Red";
        facades->add(redWalls);
        insert<FacadeStyle>(std::move(facades), L"F.xml");
    }
};

TEST(StyleSample, ReferencesAreFollowedThroughTheCollection)
{
    SmallCollection collection;
    FacadeTheme theme;
    theme.facades = {L"F:RedWalls", L"F:Missing"};
    StyleSample s = StyleSample::Make(theme, &collection);
    ASSERT_EQ(2u, s.parts.size()); // one block: the missing facade is left out
    EXPECT_EQ(zyl::Color4B(200, 10, 10, 255).packed(), s.parts[0].material.diffuseColor.packed());
    EXPECT_EQ(zyl::Color4B(200, 10, 10, 255).packed(),
              StyleSample::MainColor(*collection.resolveMaterialID(L"M:Red"), &collection).packed());

    MaterialGroupStyle group;
    group.materials = {L"M:Red", L"M:Red", L"M:Gone"};
    s = StyleSample::Make(group, &collection);
    ASSERT_EQ(3u, s.parts.size());
    EXPECT_EQ(zyl::Color4B(200, 10, 10, 255).packed(), s.parts[0].material.diffuseColor.packed());
    EXPECT_EQ(zyl::Color4B(200, 10, 10, 255).packed(), StyleSample::MainColor(group, &collection).packed());
    // A reference the collection does not hold falls back to a neutral grey.
    EXPECT_EQ(zyl::Color4B(200, 200, 200, 255).packed(), s.parts[2].material.diffuseColor.packed());
}

} // namespace
