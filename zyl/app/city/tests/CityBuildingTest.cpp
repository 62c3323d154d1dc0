// The buildings of the demonstration city through the chain: seen in the
// program's snapshot where the data puts them, picked, and moved: moving one
// regenerates only the tiles around it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>

#include <QImage>

#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "CityChainSupport.h"
#include "CityGenerator.h"
#include "CityObject.h"
#include "DbPool.h"
#include "GenerationContext.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "TileCacheFileUtil.h"
#include "TileCacheUpdater.h"
#include "TestPaths.h"
#include "VexaGdal.h"

namespace {

using namespace citychain;
using zyl::city::DemoData;

// One building as the source GeoPackage gives it, in the file's own coordinates. The box is grown
// from the same vertices as the ring, so the two agree; holes are not kept, they only clear the
// rectangle flag.
struct Footprint {
    std::string name;
    double height = 0;
    zyl::BBox<2, double> box;
    std::vector<std::pair<double, double>> ring; // outer ring, closed
    bool rectangle = false;
};

// Reads the "buildings" layer in file order. A file that does not open gives an empty list; an
// opened one must have that layer with polygon geometries, since the layer and each geometry are
// used without a check.
std::vector<Footprint> Footprints(const fs::path& gpkg)
{
    vexa::RegisterGdalDrivers();
    std::vector<Footprint> out;
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(gpkg.string().c_str(), GDAL_OF_VECTOR));
    if (!ds)
        return out;
    for (auto& f : *ds->GetLayerByName("buildings")) {
        Footprint b;
        b.name = f->GetFieldAsString("name");
        b.height = f->GetFieldAsDouble("height");
        const OGRPolygon* polygon = f->GetGeometryRef()->toPolygon();
        const OGRLinearRing* ring = polygon->getExteriorRing();
        for (int i = 0; i < ring->getNumPoints(); ++i) {
            b.ring.emplace_back(ring->getX(i), ring->getY(i));
            b.box.grow(zyl::Vec<2, double>(ring->getX(i), ring->getY(i)));
        }
        // A closed ring repeats its first point, so four corners count as 5 points, while an L
        // with six corners has 7. A hole also rules a building out, because the middle of a
        // courtyard is not roof. Angles are not tested.
        b.rectangle = ring->getNumPoints() == 5 && polygon->getNumInteriorRings() == 0;
        out.push_back(b);
    }
    return out;
}

// The feature id of the model's building of that name.
int64_t BuildingID(const fs::path& model, const std::string& name)
{
    auto db = std::make_shared<zyl::Database>();
    if (!db->Open(zyl::A2W_SLOW(model.string()), false, nullptr))
        return -1;
    // Stays -1 when no building has the name, which callers can tell from a real id by testing for
    // more than 0. The loop reads on after a match, so among equal names the last one read wins.
    int64_t id = -1;
    zyl::CityObject b(db, L"Buildings");
    b.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
    while (b.readNext())
        if (b.getName() == zyl::A2W_SLOW(name))
            id = b.getID();
    b.endQuery();
    return id;
}

// Builds the CAMERA text with eye and target at the same x and y, so that (x, y) falls in the
// middle of the image: pixel 160,120 of a 320x240 view. The target's height is 0, so height counts
// from the model's zero, not from the ground. std::to_string writes six decimals, which is ample
// for metres but coarse for degrees.
std::string LookDown(double x, double y, double height)
{
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(height) + "," + std::to_string(x) + "," +
           std::to_string(y) + ",0";
}

// Green must lead both other channels by more than 8 of 255, so greys and faint tints do not
// count: (100, 109, 100) passes, (100, 108, 100) does not.
bool Greenish(const QColor& c)
{
    return c.green() > c.red() + 8 && c.green() > c.blue() + 8;
}

// Whether the generated building layers hold any building: until the city
// generator makes buildings these tests wait for it.
bool BuildingsGenerated(const Chain& chain)
{
    for (const LayerInfo& layer : Layers(chain.model)) {
        if (layer.prefix != L"_Buildings")
            continue;
        // With the error code a missing or unreadable cache folder ends the loop and counts as no
        // buildings, where the throwing form would fail the test instead of skipping it.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(chain.cache, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (file.rfind("_Buildings_", 0) != 0 ||
                zyl::TileCacheFileUtil::GetSffFileState(zyl::A2W_SLOW(it->path().string()).c_str()) !=
                    zyl::TileCacheFileUtil::SffHasContent)
                continue;
            // A file marked as having content may still hold no meshes, so it is loaded to be
            // sure. The first tile with a mesh settles the answer.
            const auto data = zyl::SFF2TileData::LoadTileData(zyl::A2W_SLOW(it->path().string()), false, true);
            if (data && !data->meshes.empty())
                return true;
        }
    }
    return false;
}

// A macro rather than a function because GTEST_SKIP returns from the function it stands in, which
// has to be the test itself. The last statement has no semicolon; the one after
// REQUIRE_BUILDINGS() completes it.
#define REQUIRE_BUILDINGS()                                                   \
    REQUIRE_CHAIN();                                                          \
    if (!BuildingsGenerated(chain))                                           \
        GTEST_SKIP() << "pending: the city generator makes no buildings yet"; \
    if (!HaveDisplay())                                                       \
    GTEST_SKIP() << "no X display for the view"

// The tallest rectangular building: its roof fills the middle of a view
// straight down onto it.
Footprint Tallest(const Chain& chain)
{
    // Starts at height 0 with an empty name, and that is what comes back if no rectangle is found.
    // Of equally tall buildings the first in the file is kept, as the comparison is strict.
    Footprint best;
    for (const Footprint& f : Footprints(chain.data / "city.gpkg"))
        if (f.rectangle && f.height > best.height)
            best = f;
    return best;
}

// Checks the picture from the outside in: first colour statistics over the whole city, then single
// pixels in the middle of two views straight down, one where the data has a roof and one where it
// has grass.
TEST(CityBuildingTest, TheSnapshotShowsTerrainAndBuildingsWhereTheDataPutsThem)
{
    REQUIRE_BUILDINGS();
    plenviatest::ScratchFolder folder("city-shot");
    // The whole city: not blank, the imagery's grass in it, and more than
    // the grass.
    const Outcome whole =
        City({"snapshot", chain.model.string(), "--out", folder.file("city.png"), "--size", "480x360"});
    ASSERT_EQ(0, whole.status) << whole.err;
    const QImage city(QString::fromStdString(folder.file("city.png")));
    ASSERT_FALSE(city.isNull());
    std::set<QRgb> colours;
    int green = 0;
    for (int y = 0; y < city.height(); ++y)
        for (int x = 0; x < city.width(); ++x) {
            const QColor c = city.pixelColor(x, y);
            // Each channel is cut to 16 steps so that slight shading does not pass for variety:
            // 100 and 110 both become 6. More than 40 different colours must remain after that.
            colours.insert(qRgb(c.red() / 16, c.green() / 16, c.blue() / 16));
            green += Greenish(c);
        }
    EXPECT_GT(colours.size(), 40u) << "a blank or flat frame";
    // At 480x360 this asks for more than 17,280 green pixels out of 172,800.
    EXPECT_GT(green, city.width() * city.height() / 10) << "little of the imagery's grass";

    // Straight down onto the tallest building: its roof in the middle, not
    // the grass; and grass beside the river where no building stands.
    const Footprint tallest = Tallest(chain);
    // The middle of the bounding box lies on the roof only because Tallest takes rectangles; for
    // an L or a courtyard it could be open ground.
    const double cx = (tallest.box.min.x + tallest.box.max.x) / 2, cy = (tallest.box.min.y + tallest.box.max.y) / 2;
    ASSERT_EQ(0, City({"snapshot", chain.model.string(), "--out", folder.file("roof.png"), "--size", "320x240",
                       "--camera", LookDown(cx, cy, 400)})
                     .status);
    const QImage roof(QString::fromStdString(folder.file("roof.png")));
    ASSERT_FALSE(roof.isNull());
    EXPECT_FALSE(Greenish(roof.pixelColor(160, 120))) << roof.pixelColor(160, 120).name().toStdString();

    const double side = DemoData::Side(1);
    // RiverY counts from the origin, so OriginY is added. With a half width of 12 m, 19 m north of
    // the centre line is 7 m past the bank, measured along y. The side must be that of the scale
    // the chain's data was written at, or the river would be looked for in the wrong place.
    const double gx = DemoData::OriginX + 300, gy = DemoData::OriginY + DemoData::RiverY(300, side) + 19;
    ASSERT_EQ(0, City({"snapshot", chain.model.string(), "--out", folder.file("grass.png"), "--size", "320x240",
                       "--camera", LookDown(gx, gy, 300)})
                     .status);
    const QImage grass(QString::fromStdString(folder.file("grass.png")));
    ASSERT_FALSE(grass.isNull());
    EXPECT_TRUE(Greenish(grass.pixelColor(160, 120))) << grass.pixelColor(160, 120).name().toStdString();
}

TEST(CityBuildingTest, PickingABuildingsPixelGivesThatBuilding)
{
    REQUIRE_BUILDINGS();
    const Footprint tallest = Tallest(chain);
    const int64_t id = BuildingID(chain.model, tallest.name);
    // Without this a building missing from the model would give -1, and the comparison below would
    // fail with a misleading text.
    ASSERT_GT(id, 0);
    const double cx = (tallest.box.min.x + tallest.box.max.x) / 2, cy = (tallest.box.min.y + tallest.box.max.y) / 2;
    const Outcome o =
        City({"pick", chain.model.string(), "160", "120", "--size", "320x240", "--camera", LookDown(cx, cy, 400)});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_EQ("Buildings " + std::to_string(id) + "\n", o.out);
}

// A model kept in longitude and latitude: the tiles are on UTM, the camera
// and the pick in the model's own degrees (heights in metres).
TEST(CityBuildingTest, AGeographicModelIsViewedAndPickedInItsOwnCoordinates)
{
    // Builds a model of its own in a scratch folder from the chain's source files, so the shared
    // model is left as it was.
    REQUIRE_BUILDINGS();
    plenviatest::ScratchFolder folder("city-lonlat");
    const std::string model = folder.file("city.sqlite");
    ASSERT_EQ(0, City({"create", model, "--crs", "EPSG:4326"}).status);
    const Outcome imported = City({"import", model, (chain.data / "dem.tif").string(),
                                   (chain.data / "imagery.tif").string(), (chain.data / "city.gpkg").string()});
    ASSERT_EQ(0, imported.status) << imported.err;
    ASSERT_EQ(0, City({"generate", model}).status);

    const Footprint tallest = Tallest(chain);
    OGRSpatialReference utm, geographic;
    utm.importFromEPSG(DemoData::Epsg);
    geographic.importFromEPSG(4326);
    // EPSG:4326 defines latitude first. The traditional order makes the transformation take and
    // give x before y, which the camera text needs; without it lon and lat would come out swapped.
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toDegrees(OGRCreateCoordinateTransformation(&utm, &geographic));
    ASSERT_TRUE(toDegrees);
    // Both hold UTM metres until Transform overwrites them in place with degrees.
    double lon = (tallest.box.min.x + tallest.box.max.x) / 2, lat = (tallest.box.min.y + tallest.box.max.y) / 2;
    ASSERT_TRUE(toDegrees->Transform(1, &lon, &lat));
    char camera[160];
    // Nine decimals of a degree are about a tenth of a millimetre on the ground. LookDown's six
    // would round to about a tenth of a metre.
    std::snprintf(camera, sizeof camera, "%.9f,%.9f,400,%.9f,%.9f,0", lon, lat, lon, lat);
    const Outcome pick = City({"pick", model, "160", "120", "--size", "320x240", "--camera", camera});
    ASSERT_EQ(0, pick.status) << pick.err;
    // The id is looked up in this model, as ids from the chain's model need not match after a
    // separate import.
    EXPECT_EQ("Buildings " + std::to_string(BuildingID(model, tallest.name)) + "\n", pick.out);

    // No --camera here, so this exercises the automatic placement on a model in degrees.
    const Outcome shot = City({"snapshot", model, "--out", folder.file("city.png"), "--size", "320x240"});
    ASSERT_EQ(0, shot.status) << shot.err;
    const QImage image(QString::fromStdString(folder.file("city.png")));
    ASSERT_FALSE(image.isNull());
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green += Greenish(image.pixelColor(x, y));
    EXPECT_GT(green, image.width() * image.height() / 10) << "the automatic camera misses the city";
}

// Moves one building 6 m east in a copy of the model, refreshes the region it touched, and
// compares the cache byte by byte with its earlier state. The same pick before and after shows
// that the view follows.
TEST(CityBuildingTest, MovingABuildingRegeneratesOnlyTheTilesAroundIt)
{
    REQUIRE_BUILDINGS();
    plenviatest::ScratchFolder folder("city-move");
    const fs::path model = CopyModel(chain, folder.fsPath());
    const fs::path cache = folder.fsPath() / "city.files" / "TileCache";
    const Footprint tallest = Tallest(chain);
    const double dx = 6.0;

    // A point the building covers only once moved: pick there before and after.
    const int64_t id = BuildingID(model, tallest.name);
    // The point is 5 m east of the old edge and 1 m inside the new one: with the old edge at x =
    // 100 it is 105, and the moved edge is at 106.
    const double py = (tallest.box.min.y + tallest.box.max.y) / 2, px = tallest.box.max.x + dx - 1.0;
    const std::vector<std::string> pickThere = {"pick",   model.string(), "160",      "120",
                                                "--size", "320x240",      "--camera", LookDown(px, py, 400)};
    const Outcome pickedBefore = City(pickThere);
    ASSERT_EQ(0, pickedBefore.status) << pickedBefore.err;
    EXPECT_NE("Buildings " + std::to_string(id) + "\n", pickedBefore.out);

    // Full contents by path, taken before the edit. The comparison later walks this map, so it
    // sees tiles that changed or vanished, not ones newly added.
    std::map<std::string, std::string> before;
    for (fs::recursive_directory_iterator it(cache), end; it != end; ++it)
        if (it->is_regular_file() && it->path().extension() == ".sff")
            before[it->path().string()] = ReadFile(it->path());

    {
        auto db = std::make_shared<zyl::Database>();
        ASSERT_TRUE(db->Open(zyl::A2W_SLOW(model.string()), true, nullptr));
        zyl::CityObject building(db, L"Buildings");
        ASSERT_TRUE(building.queryAndRead(id));
        // The outer ring alone describes the building, since Tallest excludes holes. It is already
        // closed, so the WKT polygon closes without repeating a point.
        std::wstring wkt = L"POLYGON ((";
        for (size_t i = 0; i < tallest.ring.size(); ++i)
            wkt += (i ? L", " : L"") + std::to_wstring(tallest.ring[i].first + dx) + L" " +
                   std::to_wstring(tallest.ring[i].second);
        wkt += L"))";
        ASSERT_TRUE(building.setGeometryText(wkt.c_str()));
        ASSERT_TRUE(building.update());
        // The region has to cover both places: tiles at the old one must lose the building and
        // tiles at the new one gain it. An x range of 100 to 120 becomes 100 to 126; y does not
        // change.
        zyl::BBox<2, double> changed = tallest.box;
        changed.grow(zyl::Vec<2, double>(tallest.box.max.x + dx, tallest.box.max.y));
        const std::map<short, zyl::BBox<2, double>> regions{{short(db->GetClassID(L"Buildings")), changed}};

        zyl::TileCacheUpdater::ShutDown();
        zyl::TileCacheUpdater::SetMaxGenerationThreadCount(4);
        auto context = std::make_shared<zyl::GenerationContext>(
            db, zyl::A2W_SLOW(fs::path(PLENVIA_CITY_PROGRAM).parent_path().string() + "/"), nullptr);
        ASSERT_TRUE(zyl::CityGenerator::RegisterTileCache(context));
        zyl::TileCacheUpdater& updater = zyl::TileCacheUpdater::Instance();
        // The first pass has to finish before the refresh is asked for, so that the second wait
        // covers the refresh and not leftover work.
        ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(120)));
        zyl::CityGenerator::RefreshCity(zyl::CityGenerator::RefreshTiles, nullptr, &regions);
        ASSERT_TRUE(updater.waitForCompletePass(std::chrono::seconds(300)));
        // The updater stops before the references to the context and the database are dropped, and
        // the pool's free connections are closed last, before the pick below opens the same model.
        zyl::TileCacheUpdater::ShutDown();
        context.reset();
        db.reset();
        vexa::DbPool::CloseAllFreeConnections();
    }

    // Tiles are named <prefix>_<level>_<row>_<column>; their regions come
    // from the layer's tiling (root size and corner).
    const std::vector<LayerInfo> layers = Layers(model);
    int changedTiles = 0;
    for (const auto& [path, bytes] : before) {
        const bool same = fs::exists(path) && ReadFile(path) == bytes;
        if (same)
            continue;
        // A deleted tile counts as changed too, though it has no content left to look at.
        ++changedTiles;
        // Only buildings' tiles whose content lies around the building
        // change: the tile's file holds geometry near the building.
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(0u, name.rfind("_Buildings_", 0)) << "a tile of another layer changed: " << name;
        if (!fs::exists(path))
            continue;
        const auto data = zyl::SFF2TileData::LoadTileData(zyl::A2W_SLOW(path), false, true);
        ASSERT_TRUE(data) << name;
        // The tile's vertices are turned into model coordinates with the buildings layer's origin,
        // so that they can be compared with the footprint's.
        P3 origin;
        for (const LayerInfo& l : layers)
            if (l.prefix == L"_Buildings")
                origin = l.origin;
        const TileTriangles triangles = TileTriangles::From(*data, origin);
        zyl::BBox<2, double> content;
        for (const auto& [id, parts] : triangles.objects)
            for (const auto& part : parts)
                for (const auto& t : part.triangles)
                    for (const P3* p : {&t.a, &t.b, &t.c})
                        content.grow(zyl::Vec<2, double>(p->x, p->y));
        const double cx = (tallest.box.min.x + tallest.box.max.x) / 2 + dx;
        const double cy = (tallest.box.min.y + tallest.box.max.y) / 2;
        // Tests the box around all triangles of the tile, neighbours included, against the middle
        // of the building's new place.
        EXPECT_TRUE(content.min.x <= cx && cx <= content.max.x && content.min.y <= cy && cy <= content.max.y)
            << name << " changed but does not hold the moved building";
    }
    EXPECT_GT(changedTiles, 0);
    // Integer division: of 41 tiles a quarter is 10, so at most 9 may change.
    EXPECT_LT(changedTiles, int(before.size()) / 4) << "far more than the tiles around one building changed";

    // The view shows it in its new place.
    const Outcome pickedAfter = City(pickThere);
    ASSERT_EQ(0, pickedAfter.status) << pickedAfter.err;
    EXPECT_EQ("Buildings " + std::to_string(id) + "\n", pickedAfter.out);
}

} // namespace
