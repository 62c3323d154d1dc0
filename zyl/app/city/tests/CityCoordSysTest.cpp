// Sources in coordinate systems without an EPSG code are imported where
// GDAL puts them; sources without a system, or with one the program cannot
// use, are refused with a message that says so and names the source.
#include <gtest/gtest.h>

#include <fstream>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "CityRealDataSupport.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "TerrainSurface.h"

namespace {

using namespace citychain;

// A geographic system on GRS80 with an unnamed datum, as an ESRI ".prj"
// writes it.
const char* const kGrs80Unnamed =
    "GEOGCS[\"GCS_unnamed\",DATUM[\"D_unknown\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// A Transverse Mercator on Airy without a datum name (the British grid's
// numbers).
const char* const kAiryTm =
    "PROJCS[\"unnamed\",GEOGCS[\"unnamed\",DATUM[\"unknown\",SPHEROID[\"Airy 1830\",6377563.396,299.3249646]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"latitude_of_origin\",49],PARAMETER[\"central_meridian\",-2],"
    "PARAMETER[\"scale_factor\",0.9996012717],PARAMETER[\"false_easting\",400000],"
    "PARAMETER[\"false_northing\",-100000],UNIT[\"metre\",1]]";

// Where GDAL puts (x, y) of the WKT's system in the EPSG system.
bool GdalTransform(const char* wkt, int epsg, double& x, double& y)
{
    OGRSpatialReference from, to;
    if (from.importFromWkt(wkt) != OGRERR_NONE || to.importFromEPSG(epsg) != OGRERR_NONE)
        return false;
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&from, &to));
    return t && t->Transform(1, &x, &y);
}

zyl::BBox<2, double> Extent(const fs::path& model, const wchar_t* cls, size_t& count)
{
    zyl::BBox<2, double> box;
    count = 0;
    {
        auto db = std::make_shared<zyl::Database>();
        if (!db->Open(zyl::A2W_SLOW(model.string()), false, nullptr))
            return box;
        zyl::CityObject o(db, cls);
        o.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        while (o.readNext()) {
            box.grow(o.getExtentOfGeometry());
            ++count;
        }
        o.endQuery();
    }
    vexa::DbPool::CloseAllFreeConnections();
    return box;
}

class CityCoordSysTest : public ::testing::Test {
protected:
    void create(const char* crs)
    {
        model = folder.fsPath() / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", crs}).status);
    }
    // A square polygon layer as a shapefile whose ".prj" holds the text.
    void shapefile(const std::string& name, double x, double y, double half, const char* prj)
    {
        realdata::Polygon p;
        p.outer = {{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
        p.height = 10;
        ASSERT_TRUE(realdata::WritePolygons(folder.file(name + ".shp"), "ESRI Shapefile", name, "", {p}));
        fs::remove(folder.file(name + ".prj"));
        if (prj)
            std::ofstream(folder.file(name + ".prj")) << prj;
    }
    plenviatest::ScratchFolder folder{"city-crs"};
    fs::path model;
};

TEST_F(CityCoordSysTest, AGeographicSystemWithAnUnnamedDatumIsImportedWhereGdalPutsIt)
{
    create("EPSG:32632");
    const double lon = 9.0, lat = 49.6, half = 0.0005;
    shapefile("buildings", lon, lat, half, kGrs80Unnamed);
    const Outcome o = City({"import", model.string(), folder.file("buildings.shp")});
    ASSERT_EQ(0, o.status) << o.err;
    size_t n = 0;
    const zyl::BBox<2, double> box = Extent(model, L"Buildings", n);
    ASSERT_EQ(1u, n);
    double x0 = lon - half, y0 = lat - half, x1 = lon + half, y1 = lat + half;
    ASSERT_TRUE(GdalTransform(kGrs80Unnamed, 32632, x0, y0));
    ASSERT_TRUE(GdalTransform(kGrs80Unnamed, 32632, x1, y1));
    EXPECT_NEAR(x0, box.min.x, 1.0);
    EXPECT_NEAR(y0, box.min.y, 1.0);
    EXPECT_NEAR(x1, box.max.x, 1.0);
    EXPECT_NEAR(y1, box.max.y, 1.0);
}

TEST_F(CityCoordSysTest, ATransverseMercatorOnAiryWithoutDatumNameIsImportedWhereGdalPutsIt)
{
    create("EPSG:32630");
    // A DEM of 20 x 20 cells of 25 m and a building on it, in London.
    const double left = 530000, top = 180500, cell = 25;
    ASSERT_TRUE(realdata::WriteGeoTiff(
        folder.file("dem.tif"), kAiryTm, left, top, cell, 20, 20, 1, [](int c, int r) { return 10.0 + c + r; },
        nullptr));
    shapefile("buildings", left + 250, top - 250, 10, kAiryTm);
    const Outcome o = City({"import", model.string(), folder.file("dem.tif"), folder.file("buildings.shp")});
    ASSERT_EQ(0, o.status) << o.err;
    size_t n = 0;
    const zyl::BBox<2, double> building = Extent(model, L"Buildings", n);
    ASSERT_EQ(1u, n);
    double x = left + 250, y = top - 250;
    ASSERT_TRUE(GdalTransform(kAiryTm, 32630, x, y));
    EXPECT_NEAR(x, (building.min.x + building.max.x) / 2, 1.0);
    EXPECT_NEAR(y, (building.min.y + building.max.y) / 2, 1.0);
    const zyl::BBox<2, double> dem = Extent(model, zyl::TerrainSurface::ClassName(), n);
    ASSERT_EQ(1u, n);
    double dx = left, dy = top - 20 * cell;
    ASSERT_TRUE(GdalTransform(kAiryTm, 32630, dx, dy));
    EXPECT_NEAR(dx, dem.min.x, 25.0);
    EXPECT_NEAR(dy, dem.min.y, 25.0);
}

// Refusals: the message names the source and says what is wrong with its
// system; nothing is imported.
TEST_F(CityCoordSysTest, SourcesWithoutOrWithAnUnusableSystemAreRefusedWithTheCause)
{
    create("EPSG:32632");
    struct Case {
        const char* name;
        const char* prj; // null: no ".prj"
        const char* says;
    };
    const Case cases[] = {
        {"noprj", nullptr, "has no coordinate system"},
        // A projection that no engine knows.
        {"oddprj",
         "PROJCS[\"odd\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
         "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],PROJECTION[\"No_Such_Projection\"],"
         "UNIT[\"metre\",1]]",
         "is unknown"},
        // A ".prj" that is there but holds no system GDAL reads: the file is
        // named, not called missing.
        {"junkprj", "this is not a coordinate system",
         "has a \".prj\" file that holds no coordinate system GDAL can read ("},
    };
    for (const Case& c : cases) {
        shapefile(c.name, 500100, 5500100, 5, c.prj);
        const Outcome o =
            City({"import", model.string(), folder.file(std::string(c.name) + ".shp"), "--class", "Buildings"});
        EXPECT_EQ(1, o.status) << c.name;
        EXPECT_NE(std::string::npos, o.err.find(c.says)) << c.name << ": " << o.err;
        EXPECT_NE(std::string::npos, o.err.find(std::string(c.name) + ".shp")) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("source or target missing")) << o.err;
    }
    // A raster without a system, too.
    ASSERT_TRUE(realdata::WriteGeoTiff(
        folder.file("bare.tif"), "", 500000, 5500100, 10, 10, 10, 1, [](int, int) { return 5.0; }, nullptr));
    const Outcome raster = City({"import", model.string(), folder.file("bare.tif")});
    EXPECT_EQ(1, raster.status);
    EXPECT_NE(std::string::npos, raster.err.find("has no coordinate system")) << raster.err;
    size_t n = 0;
    Extent(model, L"Buildings", n);
    EXPECT_EQ(0u, n);
}

} // namespace
