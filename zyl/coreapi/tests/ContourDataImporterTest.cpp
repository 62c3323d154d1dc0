/*
 * Imports contour lines through a VexaDataImportConfig and checks the terrain surface that
 * results, both as a feature in the model's database and as the "tin.ovix" file the feature refers
 * to. The contours come from a generated elevation grid run through gdal_contour, so the grid
 * gives the expected heights and bounds. Each test builds a source file, imports it, reads the
 * features back with surfaces() and opens the surface file to compare the two.
 */
#include "CoreApiFixture.h"
#include "VexaImportFixture.h"
// The elevation grid and gdal_contour run that the TIN layer's tests use.
#include "TinDemFixture.h"

#include "ContourDataImporter.h"
#include "VexaDataImportConfig.h"

#include "CityDatabase.h"
#include "ITinSurface.h"
#include "TerrainSurface.h"

#include <gtest/gtest.h>

using coreapitest::CoreFixture;
using coreapitest::W;
using zyl::api::ContourDataImporter;
using zyl::api::VexaDataImportConfig;
using namespace vexaimporttest;

namespace {

// Adds a model in EPSG:25832 to the base fixture. The sources are declared in the same system, so
// imported coordinates can be compared with the grid's directly.
class ContourImportTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The skip returns before anything is set up, but GoogleTest still calls TearDown. That
        // works because the model and application pointers are then null and are merely reset.
        if (!HasTool("gdal_contour") || !HasTool("ogr2ogr") || !HasTool("git"))
            GTEST_SKIP() << "gdal_contour, ogr2ogr and git are needed";
        CoreFixture::SetUp();
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Hilltown";
        config.m_coordSys = L"EPSG:25832";
        m_model = m_app->newCityModel(config, modelPath("city.sqlite").c_str(), L"");
        ASSERT_TRUE(m_model);
    }
    void TearDown() override
    {
        // The model goes first: the base then destroys the application and closes only those
        // pooled connections that are free.
        m_model.reset();
        CoreFixture::TearDown();
    }
    const std::shared_ptr<zyl::Database>& db() const { return m_model->Db(); }

    // Contours every interval metres of the test grid, as a GeoPackage.
    std::string contours(const std::string& name, double interval)
    {
        m_dem.write(m_folder.file(name + ".asc"));
        tintest::MakeContours(m_folder.file(name + ".asc"), m_folder.file(name + ".gpkg"), interval);
        return m_folder.file(name + ".gpkg");
    }
    // Each call makes a separate configuration, so two calls with the same path stand for two data
    // sources.
    std::shared_ptr<VexaDataImportConfig> config(const std::string& path, const std::wstring& layer = L"contour")
    {
        auto c = MakeConfig(m_model.get(), path, layer, L"EPSG:25832");
        c->m_targetClassName = zyl::TerrainSurface::ClassName();
        return c;
    }

    // Plain copy of one feature's values, so that it can be used after the query has ended or the
    // feature has changed.
    struct Surface {
        int64_t id = 0;
        std::wstring dataSource, external, uri, type;
        int64_t triangles = 0;
        zyl::BBox<2, double> box;
        bool hasGeometry = false;
    };
    std::vector<Surface> surfaces()
    {
        std::vector<Surface> out;
        zyl::TerrainSurface o(db());
        o.querySequential(nullptr, zyl::TerrainSurface::_ID(), true);
        while (o.readNext()) {
            Surface s;
            s.id = o.getID();
            s.dataSource = o.getDataSourceID();
            s.external = o.getExternalID();
            s.uri = o.getUri();
            s.type = o.getSurfaceType();
            s.triangles = o.getNumberOfTriangles();
            // The extent is asked for only when there is an outline; otherwise box keeps its
            // default value.
            s.hasGeometry = !o.isNull(zyl::TerrainSurface::_Geometry());
            if (s.hasGeometry)
                s.box = o.getExtentOfGeometry();
            out.push_back(s);
        }
        o.endQuery();
        return out;
    }

    tintest::DemGrid m_dem;
    std::shared_ptr<zyl::api::CoreCityModel> m_model;
};

} // namespace

// Ties the feature, its file and the grid together. Between two neighbouring contours the height
// is unknown by up to one interval, so 10 metres is the tolerance for the height comparison as
// well.
TEST_F(ContourImportTest, ContoursOfAGeneratedGridGiveOneTerrainSurfaceWithinOneInterval)
{
    const double interval = 10.0;
    auto c = config(contours("hill", interval));
    ASSERT_TRUE(c->isContourData());
    uint64_t inserted = 0, updated = 0, removed = 0;
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed));
    EXPECT_EQ(1u, inserted);

    std::vector<Surface> all = surfaces();
    ASSERT_EQ(1u, all.size());
    // A copy, because the vector is filled again after the second import and its new contents are
    // compared with this one.
    const Surface s = all[0];
    EXPECT_EQ(L"tin.ovix", s.external);
    EXPECT_EQ(std::wstring(c->getResourcePath()) + L"tin.ovix", s.uri);
    EXPECT_EQ(L"1", s.type);
    EXPECT_GT(s.triangles, 100);
    ASSERT_TRUE(s.hasGeometry);
    // Contours run inside the grid and need not reach its edge, so the outline is checked to lie
    // within the grid and not to equal it.
    EXPECT_GE(s.box.min[0], m_dem.x0);
    EXPECT_GE(s.box.min[1], m_dem.y0);
    EXPECT_LE(s.box.max[0], m_dem.x0 + m_dem.columns * m_dem.cell);
    EXPECT_LE(s.box.max[1], m_dem.y0 + m_dem.rows * m_dem.cell);

    // The file the feature names holds the surface it counts.
    std::string error;
    // The feature stores the path built from getResourcePath, while opening the file takes the
    // absolute one.
    auto tin = zyl::ITinSurface::Open(std::wstring(c->getAbsResourcePath()) + L"tin.ovix", &error);
    ASSERT_TRUE(tin) << error;
    EXPECT_EQ(s.triangles, tin->GetNumberOfTriangles());
    const int sampled = tintest::ExpectHeightsNear(*tin, m_dem, interval, 300, 11);
    // The height check proves little if few points hit the surface, so the number actually
    // compared is checked too.
    EXPECT_GT(sampled, 270);

    // A re-import finds the one feature, and its surface file, as they were.
    uint64_t unchanged = 0;
    // The counters are overwritten by each run: inserted goes from 1 to 0, and the feature is now
    // counted as unchanged.
    ASSERT_TRUE(c->import(nullptr, &inserted, &updated, &removed, &unchanged));
    EXPECT_EQ(0u, inserted);
    EXPECT_EQ(0u, updated);
    EXPECT_EQ(1u, unchanged);
    all = surfaces();
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(s.id, all[0].id);
    EXPECT_EQ(s.triangles, all[0].triangles);
}

// Both features have the external id "tin.ovix", so only the data source id and the folder keep
// them apart. If the second import matched by external id alone, it would replace the first
// surface.
TEST_F(ContourImportTest, TwoSourcesGiveTwoSurfacesInTheirOwnFolders)
{
    const std::string path = contours("hill", 20.0);
    auto a = config(path);
    auto b = config(path);
    ASSERT_TRUE(a->import(nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(b->import(nullptr, nullptr, nullptr, nullptr));
    const std::vector<Surface> all = surfaces();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(all[0].external, all[1].external);
    EXPECT_NE(all[0].dataSource, all[1].dataSource);
    EXPECT_NE(all[0].uri, all[1].uri);
    EXPECT_TRUE(zyl::ITinSurface::Open(std::wstring(a->getAbsResourcePath()) + L"tin.ovix"));
    EXPECT_TRUE(zyl::ITinSurface::Open(std::wstring(b->getAbsResourcePath()) + L"tin.ovix"));
}

// A source with a row but no geometry is still a successful import. It leaves a feature and a
// readable surface file, both with zero triangles.
TEST_F(ContourImportTest, RowsWithoutGeometryGiveAnEmptySurfaceWithoutOutline)
{
    WriteGeoJson(m_folder.file("empty.geojson"), {Feature{"null", {{"elev", "10"}}}});
    // The geometry type is given outright, since a null geometry cannot tell ogr2ogr what the
    // layer holds.
    ASSERT_TRUE(Ogr2Ogr(m_folder.file("empty.gpkg"), m_folder.file("empty.geojson"), "GPKG", "contour", "EPSG:25832",
                        {"-nlt", "LINESTRING25D"}));
    auto c = config(m_folder.file("empty.gpkg"));
    ASSERT_TRUE(c->import(nullptr, nullptr, nullptr, nullptr));
    const std::vector<Surface> all = surfaces();
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(0, all[0].triangles);
    // An empty extent is no place: the feature gets no outline.
    EXPECT_FALSE(all[0].hasGeometry);
    auto tin = zyl::ITinSurface::Open(std::wstring(c->getAbsResourcePath()) + L"tin.ovix");
    ASSERT_TRUE(tin);
    EXPECT_EQ(0, tin->GetNumberOfTriangles());
}
