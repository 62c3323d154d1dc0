// Coordinates that are no place (a LandXML "nan", a raster whose
// geotransform puts it at 1e300) are refused at import with the point or
// cell named, and the model stays as it was; a model that an earlier import
// left with such an extent is repaired by importing the mended file again,
// or by the generation, which computes the extent anew from the features.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include <gdal.h>
#include <ogr_srs_api.h>

#include "City.h"
#include "CityChainSupport.h"
#include "CityObject.h"
#include "CityRealDataSupport.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "VexaGdal.h"
#include "TerrainSurface.h"

namespace {

using namespace citychain;

// A 20 x 20 grid of heights in UTM 32N with that geotransform.
bool WriteGrid(const std::string& path, const double (&geotransform)[6])
{
    vexa::RegisterGdalDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    GDALDatasetH ds = driver ? GDALCreate(driver, path.c_str(), 20, 20, 1, GDT_Float32, nullptr) : nullptr;
    if (!ds)
        return false;
    double gt[6];
    std::copy(std::begin(geotransform), std::end(geotransform), gt);
    GDALSetGeoTransform(ds, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 32632);
    GDALSetSpatialRef(ds, srs);
    OSRDestroySpatialReference(srs);
    std::vector<float> heights(400, 100.0f);
    const bool ok = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, 0, 20, 20, heights.data(), 20, 20, GDT_Float32,
                                 0, 0) == CE_None;
    GDALClose(ds);
    return ok;
}

// The model item's extent and the versions in git, read from outside.
struct ModelState {
    zyl::BBox<2, double> extent;
    std::string log;
};

ModelState State(const fs::path& model)
{
    ModelState state;
    {
        auto db = std::make_shared<zyl::Database>();
        if (db->Open(zyl::A2W_SLOW(model.string()), false, nullptr)) {
            zyl::City city(db);
            if (city.read())
                state.extent = city.getExtent();
        }
    }
    vexa::DbPool::CloseAllFreeConnections();
    state.log = RunTool({"git", "-C", (model.parent_path() / "city.files" / "git").string(), "log", "--format=%H"}).out;
    return state;
}

// What an import of an earlier release left of a surface: its first
// feature of the class at the geometry given, the model's extent grown over
// it. By default the outline that a "nan" point gave, spanning the whole
// plane.
void BreakAsBefore(const fs::path& model, const wchar_t* className,
                   const wchar_t* wkt = L"POLYGON ((-1.7976931348623157e308 -1.7976931348623157e308, "
                                        L"1.7976931348623157e308 -1.7976931348623157e308, 1.7976931348623157e308 "
                                        L"1.7976931348623157e308, -1.7976931348623157e308 1.7976931348623157e308, "
                                        L"-1.7976931348623157e308 -1.7976931348623157e308))")
{
    {
        auto db = std::make_shared<zyl::Database>();
        ASSERT_TRUE(db->Open(zyl::A2W_SLOW(model.string()), false, nullptr));
        zyl::CityObject features(db, className);
        features.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        ASSERT_TRUE(features.readNext());
        const int64_t id = features.getID();
        features.endQuery();
        ASSERT_TRUE(features.queryAndRead(id));
        ASSERT_TRUE(features.setGeometryText(wkt));
        ASSERT_TRUE(features.update());
        const zyl::BBox<2, double> box = features.getExtentOfGeometry();
        zyl::City city(db);
        ASSERT_TRUE(city.read());
        ASSERT_TRUE(city.setExtent(box));
        ASSERT_TRUE(city.write());
    }
    vexa::DbPool::CloseAllFreeConnections();
}

bool Near(const zyl::BBox<2, double>& box, double x0, double y0, double x1, double y1)
{
    return std::fabs(box.min.x - x0) < 1 && std::fabs(box.min.y - y0) < 1 && std::fabs(box.max.x - x1) < 1 &&
           std::fabs(box.max.y - y1) < 1;
}

class CityPlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = folder.fsPath() / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
        // Data the model holds already: its extent must stay as it is.
        std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 103");
        ASSERT_EQ(0, City({"import", model.string(), folder.file("site.xml")}).status);
        before = State(model);
        ASSERT_TRUE(Near(before.extent, 500000, 5500000, 500100, 5500100));
    }
    plenviatest::ScratchFolder folder{"city-places"};
    fs::path model;
    ModelState before;
};

TEST_F(CityPlacesTest, ALandXmlPointThatIsNoPlaceIsRefusedWithThePointNamed)
{
    struct Case {
        const char* point;
        const char* message;
    };
    const Case cases[] = {
        {"nan 500100 103", "the point with id 3 has the coordinates \"nan 500100 103\": nan is not a finite number"},
        {"5500100 NaN 103", "the point with id 3 has the coordinates \"5500100 nan 103\": nan is not a finite"},
        {"5500100 500100 inf", "the point with id 3 has the coordinates \"5500100 500100 inf\": inf is not a finite"},
        {"-INF 500100 103", "the point with id 3 has the coordinates \"-inf 500100 103\": -inf is not a finite"},
        {"1e300 500100 103", "the point with id 3 has the coordinates \"1e+300 500100 103\": the value 1e+300 lies "
                             "farther out than any model reaches"},
        {"5500100 -4e12 103", "the point with id 3 has the coordinates \"5500100 -4000000000000 103\": the value "
                              "-4000000000000 lies farther out than any model reaches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        const std::string file = folder.file("mended-not.xml");
        std::ofstream(file) << LandXmlSurface(c.point);
        const Outcome o = City({"import", model.string(), file});
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_FALSE(o.signalled);
        EXPECT_NE(std::string::npos, o.err.find("Failed to import element 'Site'. Reason: " + std::string(c.message)))
            << o.err;
        EXPECT_NE(std::string::npos, o.err.find("failed; the model is unchanged")) << o.err;
        const ModelState after = State(model);
        EXPECT_TRUE(after.extent == before.extent);
        EXPECT_EQ(before.log, after.log) << "no version";
    }
}

// A point with finite numbers that lie at no place on the earth in the
// model's system (9e7 m east in a UTM zone) is refused as the vector rows
// are: the generation could not find a longitude and latitude for it.
TEST_F(CityPlacesTest, ALandXmlPointAtNoPlaceOnTheEarthIsRefusedAsAVectorRowIs)
{
    const std::string file = folder.file("far.xml");
    std::ofstream(file) << LandXmlSurface("5500100 90000000 103");
    const Outcome o = City({"import", model.string(), file});
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_NE(std::string::npos,
              o.err.find("Failed to import element 'Site'. Reason: the point with id 3 has the coordinates \"5500100 "
                         "90000000 103\": it lies at (90000000, 5500100) in the model, which is no place a model can "
                         "hold (a coordinate that is not a finite number, or no place on the earth in the model's "
                         "coordinate system)"))
        << o.err;
    EXPECT_EQ(std::string::npos, o.err.find("transform error")) << "a question, not a failure: " << o.err;
    const ModelState after = State(model);
    EXPECT_TRUE(after.extent == before.extent);
    EXPECT_EQ(before.log, after.log) << "no version";
    EXPECT_EQ(0, City({"generate", model.string()}).status);
}

TEST_F(CityPlacesTest, ARasterWhoseGeotransformIsNoPlaceIsRefusedWithTheCellNamed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double geotransform[6];
        const char* message;
    };
    const Case cases[] = {
        {"origin 1e300", {1e300, 5, 0, 1e300, 0, -5}, "the corner of cell (0, 0) lies at (1e+300, 1e+300)"},
        {"origin 1e308", {1e308, 1e306, 0, 1e308, 0, -1e306}, "the corner of cell (0, 0) lies at (1e+308, 1e+308)"},
        {"cells of 1e300",
         {500000, 1e300, 0, 5500000, 0, -1e300},
         "the corner of cell (20, 0) lies at (2e+301, 5500000)"},
        {"cells of no number", {500000, nan, 0, 5500000, 0, -5}, "the corner of cell (0, 0) lies at (nan"},
        {"far east", {4e9, 5, 0, 5500000, 0, -5}, "the corner of cell (0, 0) lies at (4000000000, 5500000)"},
        {"9e7 east, no place on the earth",
         {9e7, 5, 0, 5500000, 0, -5},
         "the corner of cell (0, 0) lies at (90000000, 5500000) in the model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.file("far.tif");
        ASSERT_TRUE(WriteGrid(file, c.geotransform));
        const Outcome o = City({"import", model.string(), file});
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_FALSE(o.signalled);
        EXPECT_NE(std::string::npos, o.err.find("Refused the raster " + file + ": " + c.message)) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("which is no place a model can hold")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("failed; the model is unchanged")) << o.err;
        const ModelState after = State(model);
        EXPECT_TRUE(after.extent == before.extent);
        EXPECT_EQ(before.log, after.log) << "no version";
    }
}

// The surface broken as an earlier import of its "nan" file left it: the
// mended file imported again puts the surface and the extent right.
TEST_F(CityPlacesTest, ABrokenModelIsRepairedByImportingTheMendedFileAgain)
{
    BreakAsBefore(model, L"TerrainSurfaces");
    ASSERT_FALSE(Near(State(model).extent, 500000, 5500000, 500100, 5500100));
    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 104");
    const Outcome o = City({"import", model.string(), folder.file("site.xml")});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(": 1 compared, 1 changed (1 updated, 0 removed) (")) << o.err;
    EXPECT_NE(std::string::npos,
              o.err.find("is computed anew from its features: (500000, 5500000) - (500100, 5500100)"))
        << o.err;
    EXPECT_TRUE(Near(State(model).extent, 500000, 5500000, 500100, 5500100));
    const Outcome generated = City({"generate", model.string()});
    EXPECT_EQ(0, generated.status) << generated.err;
}

// What an earlier release left of a surface with a point at 9e7 m: the
// surface there, the extent grown over it. Importing the mended file gives
// the extent computed from what the model holds, and the model generates.
TEST_F(CityPlacesTest, AnExtentAtNoPlaceOnTheEarthIsComputedAnewByTheMendedImport)
{
    BreakAsBefore(model, L"TerrainSurfaces",
                  L"POLYGON ((500000 5500000, 90000000 5500000, 90000000 5500100, 500000 5500100, 500000 5500000))");
    ASSERT_FALSE(Near(State(model).extent, 500000, 5500000, 500100, 5500100));
    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 104");
    const Outcome o = City({"import", model.string(), folder.file("site.xml")});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos,
              o.err.find("is computed anew from its features: (500000, 5500000) - (500100, 5500100)"))
        << o.err;
    EXPECT_TRUE(Near(State(model).extent, 500000, 5500000, 500100, 5500100));
    const Outcome generated = City({"generate", model.string()});
    EXPECT_EQ(0, generated.status) << generated.err;
    EXPECT_EQ(std::string::npos, generated.err.find("no longitude and latitude")) << generated.err;
}

// A broken feature whose source is not at hand: the generation computes
// the extent anew, names the feature it leaves out, and tiles the rest.
TEST_F(CityPlacesTest, TheGenerationComputesABrokenExtentAnewAndNamesWhatItLeavesOut)
{
    realdata::Polygon house;
    house.outer = {{500200, 5500200}, {500220, 5500200}, {500220, 5500220}, {500200, 5500220}};
    house.height = 10;
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    ASSERT_EQ(0, City({"import", model.string(), folder.file("houses.gpkg")}).status);
    BreakAsBefore(model, L"TerrainSurfaces");
    const Outcome o = City({"generate", model.string()});
    EXPECT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos,
              o.err.find("is computed anew from its features: (500200, 5500200) - (500220, 5500220)"))
        << o.err;
    EXPECT_NE(std::string::npos, o.err.find("left out, for coordinates that are not finite or lie at no place on "
                                            "the earth: 1 feature of TerrainSurfaces (id 1)"))
        << o.err;
    EXPECT_TRUE(Near(State(model).extent, 500200, 5500200, 500220, 5500220));
    EXPECT_NE(std::string::npos, o.err.find("Generated ")) << o.err;
}

// Land from pole to pole in a Web Mercator model: the layers' UTM zone
// cannot hold the tiles' regions, so no tile can be made. The run keeps the
// cache it could make, but says how many tiles are empty and why, and fails.
TEST_F(CityPlacesTest, AGenerationThatCannotMakeSomeTilesSaysHowManyAndFails)
{
    const fs::path world = folder.fsPath() / "world.sqlite";
    ASSERT_EQ(0, City({"create", world.string(), "--crs", "EPSG:3857"}).status);
    realdata::Polygon land;
    land.outer = {{-180, -89.9}, {180, -89.9}, {180, 83}, {-180, 83}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("land.gpkg"), "GPKG", "land", "EPSG:4326", {land}));
    ASSERT_EQ(0, City({"import", world.string(), folder.file("land.gpkg"), "--class", "Coverages"}).status);
    const Outcome o = City({"generate", world.string()});
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(" could not be made and ")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("(the first: Coordinate transformation failed); see the messages above"))
        << o.err;
    // The model of the fixture makes all its tiles: no such line.
    const Outcome whole = City({"generate", model.string()});
    EXPECT_EQ(0, whole.status) << whole.err;
    EXPECT_EQ(std::string::npos, whole.err.find("could not be made")) << whole.err;
}

} // namespace
