// The chain on the demonstration data, end to end: plenvia-city makes the
// model, imports the DEM, the imagery and the GeoPackage through the import
// pipeline and generates the tiles; the tests read what it wrote (the model
// through GDAL's own tools, the versions through git, the tiles through the
// tile reader) and look at it through the program's snapshot and pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <regex>
#include <set>

#include <QImage>

#include <ogrsf_frmts.h>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "LogCapture.h"
#include "SFF2TileData.h"
#include "ScratchFolder.h"
#include "TileCacheFileUtil.h"
#include "TestPaths.h"
#include "VexaGdal.h"

namespace {

using namespace citychain;
using zyl::city::DemoData;

// Positions in the tests are local to the demonstration city; adding these gives the model's
// coordinates, so a street at local y = 650 lies at Y0 + 650.
const double X0 = DemoData::OriginX, Y0 = DemoData::OriginY;

// One generated tile file of the chain's cache.
struct TileFile {
    fs::path path;
    std::wstring prefix;
    // Parsed from the file name. Row and column are compared only between tiles of one level.
    int level = 0, row = 0, column = 0;
};

// Lists the tile files of all layers below the cache folder, sorted by path. Files whose names do
// not fit the pattern are skipped. A folder that cannot be read gives an empty or shortened list
// instead of an exception, so the tests also check how many tiles they saw.
std::vector<TileFile> TileFiles(const fs::path& cache)
{
    // The first group is greedy, so the last three numbers are level, row and column even when the
    // prefix has underscores itself: "A_1_2_3_4.sff" gives prefix "A_1", level 2, row 3, column 4.
    static const std::regex name(R"((.+)_(\d+)_(\d+)_(\d+)\.sff)");
    std::vector<TileFile> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
        std::smatch m;
        // Kept in a variable because the match results point into this string; they are read again
        // when the entry is built.
        const std::string file = it->path().filename().string();
        if (!it->is_regular_file() || !std::regex_match(file, m, name))
            continue;
        out.push_back({it->path(), zyl::A2W_SLOW(m[1].str()), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    // Directory iteration has no defined order; sorting makes the order of tiles, and so of
    // failure messages, the same on each run.
    std::sort(out.begin(), out.end(), [](const TileFile& a, const TileFile& b) { return a.path < b.path; });
    return out;
}

// The cache may hold tile files in another state than "has content". The tests that load tiles
// skip those, while the byte comparison between thread counts takes them in.
bool HasContent(const fs::path& file)
{
    return zyl::TileCacheFileUtil::GetSffFileState(zyl::A2W_SLOW(file.string()).c_str()) ==
           zyl::TileCacheFileUtil::SffHasContent;
}

// The ground tiles with content, loaded, with their triangles by object.
struct GroundTile {
    TileFile file;
    TileTriangles triangles;
    // The triangles of both terrain classes in one list, copied out of the map above, since the
    // height lookups treat them as one surface.
    std::vector<TileTriangles::Triangle> terrain;
    // Grown from the terrain vertices, so it says nothing for a tile without terrain; check that
    // terrain is not empty before using it.
    zyl::BBox<2, double> box; // of the terrain
};

// Loads the ground tiles once for all the tests of the suite, which then only read them. The tiles
// and class IDs are static because gtest makes a new fixture object for each test.
class GroundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const Chain& chain = Chain::Get();
        // Leaves s_tiles null without a failure of its own. The tests start with REQUIRE_CHAIN,
        // which stops them with the chain's log before they touch the tiles.
        if (!chain.ok)
            return;
        auto db = std::make_shared<zyl::Database>();
        ASSERT_TRUE(db->Open(zyl::A2W_SLOW(chain.model.string()), false, nullptr));
        // The class IDs come from the model by name and are narrowed to short, the type of the
        // class half of the key in TileTriangles::objects.
        s_terrainClasses = {short(db->GetClassID(L"TerrainSurfaces")), short(db->GetClassID(L"TerrainTextures"))};
        s_roads = short(db->GetClassID(L"Transportation"));
        s_water = short(db->GetClassID(L"WaterCovers"));
        s_buildings = short(db->GetClassID(L"Buildings"));
        // Gives up this handle before Layers() opens the same model for itself.
        db.reset();
        const std::vector<LayerInfo> layers = Layers(chain.model);
        ASSERT_FALSE(layers.empty());
        // The first layer read must be the ground: its prefix picks the tile files below and its
        // origin places their vertices.
        s_ground = layers.front();
        ASSERT_EQ(L"Ground", s_ground.prefix);
        s_tiles = new std::vector<GroundTile>();
        for (const TileFile& f : TileFiles(chain.cache)) {
            if (f.prefix != s_ground.prefix || !HasContent(f.path))
                continue;
            auto data = zyl::SFF2TileData::LoadTileData(zyl::A2W_SLOW(f.path.string()), false, true);
            ASSERT_TRUE(data) << f.path;
            // Vertex positions are stored as floats relative to the layer's origin, and From()
            // adds the origin in double. A float near 5500000 could only step by 0.5 m, so
            // absolute coordinates have to be doubles to compare with the DEM.
            GroundTile tile{f, TileTriangles::From(*data, s_ground.origin), {}, {}};
            for (short c : s_terrainClasses) {
                const auto t = tile.triangles.ofClass(c);
                tile.terrain.insert(tile.terrain.end(), t.begin(), t.end());
            }
            // Skirt vertices count too, but the box is only two-dimensional, so their lower
            // heights do not matter.
            for (const auto& t : tile.terrain)
                for (const P3* p : {&t.a, &t.b, &t.c})
                    tile.box.grow(zyl::Vec<2, double>(p->x, p->y));
            s_tiles->push_back(std::move(tile));
        }
    }
    static void TearDownTestSuite()
    {
        // Deleting null is harmless, so this also fits a setup that returned before loading tiles.
        delete s_tiles;
        s_tiles = nullptr;
    }

    // The finest tile whose terrain covers the point.
    static const GroundTile* FinestAt(double x, double y)
    {
        const GroundTile* best = nullptr;
        // The bounds are strict: a point exactly on the edge of a box is not in that tile. The
        // larger level number is the finer tile, and of equal levels the first in path order
        // stays. The box is only an extent; whether a triangle really covers the point is left to
        // HeightAt().
        for (const GroundTile& t : *s_tiles)
            if (!t.terrain.empty() && x > t.box.min.x && x < t.box.max.x && y > t.box.min.y && y < t.box.max.y &&
                (!best || t.file.level > best->file.level))
                best = &t;
        return best;
    }

    static inline std::vector<short> s_terrainClasses;
    static inline short s_roads = -1, s_water = -1, s_buildings = -1;
    static inline LayerInfo s_ground;
    // Null until the setup has read the layers. The elements do not change after the setup, so
    // tests may keep pointers to tiles and triangles.
    static inline std::vector<GroundTile>* s_tiles = nullptr;
};

// Goes through the tiles of all layers, not just the ground, and reads them from disk again
// instead of using s_tiles, so that what the loader reports can be tied to one file.
TEST_F(GroundTest, EveryGeneratedTileLoadsWithoutWarnings)
{
    REQUIRE_CHAIN();
    int ground = 0;
    for (const TileFile& f : TileFiles(chain.cache)) {
        if (!HasContent(f.path))
            continue;
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        // gtest allows one stderr capture at a time. It is ended right after the load and before
        // the assertion, since an early return in between would leave it running.
        testing::internal::CaptureStderr();
        zyl::SFF2TileData::Failure failure;
        const auto data = zyl::SFF2TileData::LoadTileData(zyl::A2W_SLOW(f.path.string()), false, false, &failure);
        const std::string warnings = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(data) << f.path << ": " << zyl::W2A_SLOW(failure.reason);
        EXPECT_TRUE(warnings.empty()) << f.path << ": " << warnings;
        EXPECT_TRUE(log.messages().empty()) << f.path << ": " << ::testing::PrintToString(log.messages());
        // Adds 1 for a ground tile and 0 for another, so the check below fails if the loop found
        // hardly any files to load.
        ground += f.prefix == L"Ground";
    }
    EXPECT_GT(ground, 4) << "the ground of a 1 km city takes more than a few tiles";
}

// Finds each pair of tiles of one level that share an edge, collects the terrain vertices of both
// on that edge and compares the heights at the positions they have in common.
TEST_F(GroundTest, NeighboursShareTheirBorderHeightsExactly)
{
    REQUIRE_CHAIN();
    // Border vertices of one tile's terrain: position along the border ->
    // highest height there (skirts hang below).
    auto border = [](const GroundTile& t, bool alongY, double at) {
        std::map<long long, double> heights;
        for (const auto& tri : t.terrain)
            for (const P3* p : {&tri.a, &tri.b, &tri.c}) {
                // With alongY the border is a north-south line at x = at, and positions on it are
                // measured in y; otherwise the two axes change places.
                const double across = alongY ? p->x : p->y, along = alongY ? p->y : p->x;
                if (std::abs(across - at) > 1e-3)
                    continue;
                // Whole centimetres as the key, so that tiny rounding differences in position
                // rarely keep two vertices apart: 5500000.1201 and 5500000.1199 both become
                // 550000012.
                const long long key = std::llround(along * 100.0);
                auto it = heights.find(key);
                if (it == heights.end() || p->z > it->second)
                    heights[key] = p->z;
            }
        return heights;
    };
    int pairs = 0, compared = 0;
    for (const GroundTile& a : *s_tiles) {
        for (const GroundTile& b : *s_tiles) {
            // Row and column distances adding up to 1 mean a shared edge: (3, 4) and (3, 5)
            // qualify, while (3, 4) and (4, 5) add up to 2 and touch only at a corner. Comparing
            // addresses, which is valid within one vector, takes each pair once and leaves out a
            // tile with itself.
            if (a.terrain.empty() || b.terrain.empty() || a.file.level != b.file.level ||
                std::abs(a.file.row - b.file.row) + std::abs(a.file.column - b.file.column) != 1 || &a >= &b)
                continue;
            // The border is the line where their terrain boxes touch.
            bool alongY = true;
            double at = 0;
            // Either tile may be the western one. The border is the maximum x of a when b lies
            // east of it, otherwise the minimum x of a; the branch below does the same in y.
            if (std::abs(a.box.max.x - b.box.min.x) < 1e-3 || std::abs(b.box.max.x - a.box.min.x) < 1e-3)
                at = std::abs(a.box.max.x - b.box.min.x) < 1e-3 ? a.box.max.x : a.box.min.x;
            else if (std::abs(a.box.max.y - b.box.min.y) < 1e-3 || std::abs(b.box.max.y - a.box.min.y) < 1e-3) {
                alongY = false;
                at = std::abs(a.box.max.y - b.box.min.y) < 1e-3 ? a.box.max.y : a.box.min.y;
            } else {
                ADD_FAILURE() << "neighbours that do not touch: " << a.file.path << " " << b.file.path;
                continue;
            }
            const auto ha = border(a, alongY, at), hb = border(b, alongY, at);
            int common = 0;
            for (const auto& [key, z] : ha) {
                const auto it = hb.find(key);
                if (it == hb.end())
                    continue;
                ++common;
                // Exact equality is meant. Both heights are a stored float plus the same origin,
                // so equal floats give equal doubles, and a border height computed differently in
                // the two tiles shows up.
                EXPECT_EQ(z, it->second) << a.file.path.filename() << " | " << b.file.path.filename() << " at "
                                         << key / 100.0;
            }
            // Without this, two borders with no position in common would pass with nothing
            // compared.
            EXPECT_GT(common, 8) << a.file.path.filename() << " | " << b.file.path.filename();
            compared += common;
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 4);
    EXPECT_GT(compared, 100);
}

TEST_F(GroundTest, TerrainFollowsTheDemWithinTheMeshStep)
{
    REQUIRE_CHAIN();
    const Dem dem(chain.data / "dem.tif");
    ASSERT_TRUE(dem.valid());
    // A fixed seed, so a failing point comes back on the next run.
    std::mt19937 random(2026);
    // Two cells in from the raster's edge keeps the points clear of the outer half cell, where
    // Dem::at() clamps to the border values.
    std::uniform_real_distribution<double> ux(dem.minX() + 2 * dem.cell(), dem.maxX() - 2 * dem.cell());
    std::uniform_real_distribution<double> uy(dem.minY() + 2 * dem.cell(), dem.maxY() - 2 * dem.cell());
    int checked = 0;
    double worst = 0;
    for (int i = 0; i < 1000; ++i) {
        const double x = ux(random), y = uy(random);
        const GroundTile* tile = FinestAt(x, y);
        ASSERT_TRUE(tile) << "no ground tile covers " << x << " " << y;
        double z = 0;
        const TileTriangles::Triangle* hit = nullptr;
        // On success hit points into the tile's terrain, so its corners can be looked up in the
        // DEM below.
        ASSERT_TRUE(HeightAt(tile->terrain, x, y, z, &hit)) << x << " " << y;
        // The mesh interpolates the DEM between its vertices: within the
        // spread of the DEM's own values over the triangle (one mesh step).
        const double at[] = {dem.at(x, y), dem.at(hit->a.x, hit->a.y), dem.at(hit->b.x, hit->b.y),
                             dem.at(hit->c.x, hit->c.y)};
        const double lo = *std::min_element(at, at + 4), hi = *std::max_element(at, at + 4);
        // For DEM values of 100.2 at the point and 100.0, 100.4 and 101.0 at the corners, the
        // spread is 1.0 and the mesh may differ from 100.2 by 1.01. The extra centimetre leaves
        // room for rounding on flat ground, where the spread is 0.
        const double tolerance = hi - lo + 0.01;
        EXPECT_NEAR(at[0], z, tolerance) << "at " << x << " " << y << " in " << tile->file.path.filename();
        worst = std::max(worst, std::abs(at[0] - z));
        ++checked;
    }
    EXPECT_EQ(1000, checked);
    // Goes into gtest's XML report, so the accuracy can be followed even while the test passes.
    RecordProperty("worst_height_difference_m", std::to_string(worst));
}

TEST_F(GroundTest, RoadsLieOnTheTerrain)
{
    REQUIRE_CHAIN();
    int vertices = 0, roadTiles = 0;
    for (const GroundTile& tile : *s_tiles) {
        const auto roads = tile.triangles.ofClass(s_roads);
        if (roads.empty() || tile.terrain.empty())
            continue;
        ++roadTiles;
        // The grid keeps a reference to this vector instead of a copy; the vector belongs to
        // s_tiles and outlives it. It avoids testing each road vertex against all the terrain
        // triangles of the tile.
        const TriangleGrid terrain(tile.terrain);
        for (const auto& t : roads)
            for (const P3* p : {&t.a, &t.b, &t.c}) {
                double ground = 0;
                // A vertex with no terrain of its own tile beneath it cannot be judged; the count
                // at the end makes sure that enough of them were.
                if (!terrain.HeightAt(p->x, p->y, ground))
                    continue;
                ++vertices;
                // A millimetre is allowed for rounding: over terrain at 100 m, a vertex at 99.9995
                // passes and one at 99.998 fails.
                ASSERT_GE(p->z, ground - 1e-3) << "a road vertex under the terrain in " << tile.file.path.filename()
                                               << " at " << p->x << " " << p->y;
                EXPECT_LT(p->z, ground + 1.0) << "a road vertex floating in " << tile.file.path.filename();
            }
    }
    EXPECT_GT(roadTiles, 2);
    EXPECT_GT(vertices, 1000);
}

// The effect names are checked first, from the loaded tiles, so that part also runs on a machine
// without a display.
TEST_F(GroundTest, TheRiverIsDrawnWithTheWaterEffect)
{
    REQUIRE_CHAIN();
    int waterParts = 0;
    for (const GroundTile& tile : *s_tiles)
        for (const auto& [id, parts] : tile.triangles.objects)
            if (id.first == s_water)
                for (const auto& part : parts) {
                    ++waterParts;
                    EXPECT_EQ(L"BUILTIN_WATER_SHADER", part.effect) << tile.file.path.filename();
                }
    EXPECT_GT(waterParts, 2);

    if (!HaveDisplay())
        GTEST_SKIP() << "no X display for the view";
    // Straight down onto the middle of the river, away from the streets.
    const double x = X0 + 300, y = Y0 + DemoData::RiverY(300, DemoData::Side(1));
    // Two points, x,y,height each: the eye at 400 and the target at 0 with the same x and y. Pixel
    // (160, 120) is the middle of a 320x240 view, so both the pick and the colour check look at
    // the target.
    const std::string camera =
        std::to_string(x) + "," + std::to_string(y) + ",400," + std::to_string(x) + "," + std::to_string(y) + ",0";
    plenviatest::ScratchFolder folder("city-water");
    const Outcome pick = City({"pick", chain.model.string(), "160", "120", "--camera", camera, "--size", "320x240"});
    ASSERT_EQ(0, pick.status) << pick.err;
    EXPECT_EQ("WaterCovers 1\n", pick.out);
    const Outcome shot = City(
        {"snapshot", chain.model.string(), "--out", folder.file("water.png"), "--camera", camera, "--size", "320x240"});
    ASSERT_EQ(0, shot.status) << shot.err;
    const QImage image(QString::fromStdString(folder.file("water.png")));
    ASSERT_FALSE(image.isNull());
    const QColor c = image.pixelColor(160, 120);
    // Only the balance of the channels is compared, as the exact colour depends on how the water
    // is shaded.
    EXPECT_GT(c.blue(), c.red()) << c.name().toStdString();
}

TEST_F(GroundTest, PickingARoadPixelGivesTheRoad)
{
    REQUIRE_CHAIN();
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display for the view";
    // "Street 7" runs west to east at y = 650; x = 700 lies halfway between
    // two avenues, far from the river and the hill.
    auto db = std::make_shared<zyl::Database>();
    ASSERT_TRUE(db->Open(zyl::A2W_SLOW(chain.model.string()), false, nullptr));
    // Stays -1 when no street has the name, which the assertion after the search catches. The ID
    // is read from the model because the import assigns it.
    int64_t street = -1;
    {
        zyl::CityObject road(db, L"Transportation");
        road.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        while (road.readNext())
            if (road.getName() == L"Street 7")
                street = road.getID();
        road.endQuery();
    }
    db.reset();
    ASSERT_GT(street, 0);
    const double x = X0 + 700, y = Y0 + 650;
    const std::string camera =
        std::to_string(x) + "," + std::to_string(y) + ",300," + std::to_string(x) + "," + std::to_string(y) + ",0";
    const Outcome pick = City({"pick", chain.model.string(), "160", "120", "--camera", camera, "--size", "320x240"});
    ASSERT_EQ(0, pick.status) << pick.err;
    EXPECT_EQ("Transportation " + std::to_string(street) + "\n", pick.out);
}

// Every tile of every layer, ground and buildings alike, whatever the
// number of threads (the chain's own generation runs on 4).
TEST_F(GroundTest, FourAndEightThreadsGenerateTheSameTileBytesAsOne)
{
    REQUIRE_CHAIN();
    // Keys are paths relative to the cache, so that caches in different folders can be compared
    // file by file.
    const auto tilesOf = [](const fs::path& cache) {
        std::map<std::string, std::string> tiles;
        for (const TileFile& f : TileFiles(cache))
            tiles[fs::relative(f.path, cache).string()] = ReadFile(f.path);
        return tiles;
    };
    const auto generate = [](const plenviatest::ScratchFolder& folder, const Chain& chain, const char* threads) {
        // Works on a copy, because the chain's model is shared with other test processes.
        const fs::path model = CopyModel(chain, folder.fsPath());
        const Outcome o = City({"generate", model.string(), "--threads", threads});
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a lambda that returns a path.
        EXPECT_EQ(0, o.status) << o.err;
        // The model's connections closed in turn, its own last: that one
        // moved the write-ahead log into the file and removed it.
        EXPECT_FALSE(fs::exists(model.string() + "-wal")) << threads << " threads";
        return folder.fsPath() / "city.files" / "TileCache";
    };
    plenviatest::ScratchFolder oneFolder("city-threads-1"), eightFolder("city-threads-8");
    const std::map<std::string, std::string> single = tilesOf(generate(oneFolder, chain, "1"));
    std::set<std::wstring> layers;
    for (const TileFile& f : TileFiles(chain.cache))
        layers.insert(f.prefix);
    ASSERT_GT(single.size(), 10u);
    // Makes sure that the comparison covers the ground and at least one further layer.
    EXPECT_TRUE(layers.count(s_ground.prefix) > 0 && layers.size() > 1) << "ground and feature layers";
    const std::pair<const char*, std::map<std::string, std::string>> runs[] = {
        {"4 threads", tilesOf(chain.cache)},
        {"8 threads", tilesOf(generate(eightFolder, chain, "8"))},
    };
    for (const auto& [threads, tiles] : runs) {
        // Catches tiles that only the single-threaded run has; the loop below goes through the
        // other run's files and would not notice them.
        EXPECT_EQ(single.size(), tiles.size()) << threads;
        int differing = 0;
        for (const auto& [name, bytes] : tiles) {
            const auto it = single.find(name);
            if (it == single.end() || it->second != bytes)
                ++differing;
            EXPECT_TRUE(it != single.end() && it->second == bytes) << threads << ": " << name;
        }
        EXPECT_EQ(0, differing) << threads;
    }
}

// --- The chain as a whole

TEST(CityChainTest, EveryImportIsAVersionInGit)
{
    REQUIRE_CHAIN();
    // Prints one subject line per commit, so the number of matches is the number of imports.
    const Outcome log = RunTool({"git", "-C", (chain.files / "git").string(), "log", "--format=%s"});
    ASSERT_EQ(0, log.status) << log.err;
    // The DEM, the imagery and the three layers of the GeoPackage.
    size_t imports = 0;
    for (size_t at = log.out.find("Commit imported data."); at != std::string::npos;
         at = log.out.find("Commit imported data.", at + 1))
        ++imports;
    EXPECT_EQ(5u, imports) << log.out;
    const Outcome versions = City({"versions", chain.model.string()});
    ASSERT_EQ(0, versions.status) << versions.err;
    EXPECT_NE(std::string::npos, versions.out.find("* ")) << versions.out;
    // The listing shows subjects trimmed of their closing punctuation.
    EXPECT_NE(std::string::npos, versions.out.find("Commit imported data")) << versions.out;
}

TEST(CityChainTest, TheModelOpensInOgrinfoWithEveryBuilding)
{
    REQUIRE_CHAIN();
    vexa::RegisterGdalDrivers();
    std::unique_ptr<GDALDataset> gpkg(GDALDataset::Open((chain.data / "city.gpkg").string().c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(gpkg);
    // The expected count is read from the source file, so it follows the demonstration data when
    // that changes.
    const long long buildings = gpkg->GetLayerByName("buildings")->GetFeatureCount();
    // Opened read-only, as the model is shared with the other tests.
    const Outcome o = RunTool({"ogrinfo", "-ro", "-so", chain.model.string(), "Buildings"});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.out.find("Feature Count: " + std::to_string(buildings))) << o.out;
    const Outcome all = RunTool({"ogrinfo", "-ro", "-q", chain.model.string()});
    ASSERT_EQ(0, all.status) << all.err;
    for (const char* layer : {"Buildings", "Transportation", "WaterCovers", "TerrainSurfaces", "TerrainTextures"})
        EXPECT_NE(std::string::npos, all.out.find(layer)) << all.out;
}

// The same source again: its features are found in place as they were,
// counted as unchanged (not as updated), and no version is made.
TEST(CityChainTest, ImportingASourceAgainFindsItsFeaturesUnchangedInPlace)
{
    REQUIRE_CHAIN();
    plenviatest::ScratchFolder folder("city-again");
    const fs::path model = CopyModel(chain, folder.fsPath());
    const Outcome o = City({"import", model.string(), (chain.data / "city.gpkg").string()});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(" compared, 0 changed (")) << o.err;
    // Rules out a run that looked at nothing, which would also report 0 changed.
    EXPECT_EQ(std::string::npos, o.err.find(": 0 compared")) << o.err;
    EXPECT_EQ(std::string::npos, o.err.find("inserted")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("the model is unchanged, so no new version was made")) << o.err;
}

TEST(CityChainTest, ViewsRefuseWhatTheyCannotDoWithAMessage)
{
    REQUIRE_CHAIN();
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display for the view";
    // Pixel columns of a 320-wide view run from 0 to 319, so 320 is the first one outside.
    const Outcome outside = City({"pick", chain.model.string(), "320", "10", "--size", "320x240"});
    // Checked apart from the status, so that a crash is told from an ordinary refusal with the
    // wrong code.
    EXPECT_FALSE(outside.signalled);
    EXPECT_EQ(64, outside.status);
    EXPECT_NE(std::string::npos, outside.err.find("outside the 320x240 view")) << outside.err;
    const Outcome unwritable =
        City({"snapshot", chain.model.string(), "--out", "/nonexistent-folder/city.png", "--size", "64x48"});
    EXPECT_FALSE(unwritable.signalled);
    EXPECT_EQ(1, unwritable.status);
    EXPECT_NE(std::string::npos, unwritable.err.find("cannot write the image")) << unwritable.err;
}

TEST(CityChainTest, PlenviaShowsTheGeneratedCityInItsMainWindow)
{
    REQUIRE_CHAIN();
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display for the window";
    plenviatest::ScratchFolder folder("city-fly");
    const std::vector<std::string> home = {"XDG_DATA_HOME=" + folder.path()};
    // Five frames of the loaded model: a run with frames waits for the
    // visible tiles before it counts them.
    const std::vector<std::string> fly = {
        PLENVIA_PROGRAM, "--model", chain.model.string(), "--frames", "5", "--screenshot", folder.file("fly.png")};
    Outcome o = RunTool(fly, home);
    // An X server busy with a burst of clients may refuse the window's
    // connection; the program then says so with status 2.
    if (o.status == 2)
        o = RunTool(fly, home);
    ASSERT_EQ(0, o.status) << o.out << o.err;
    EXPECT_NE(std::string::npos, o.out.find("in the main window's 3D view")) << o.out;
    const QImage image(QString::fromStdString(folder.file("fly.png")));
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // Every second pixel each way, with the channels cut to 16 steps: 200 and 205 both
            // become 12, so slight noise does not pass for a picture. A frame of one colour gives
            // a single entry.
            colours.insert(qRgb(c.red() / 16, c.green() / 16, c.blue() / 16));
        }
    EXPECT_GT(colours.size(), 20u) << "a blank frame";

    // A model without tiles is refused with its own status.
    ASSERT_EQ(0, City({"create", folder.file("empty.sqlite"), "--crs", "EPSG:32632"}).status);
    // This model was only created, with nothing imported or generated, so there is nothing to
    // show.
    const Outcome empty = RunTool({PLENVIA_PROGRAM, "--model", folder.file("empty.sqlite"), "--frames", "2"}, home);
    EXPECT_EQ(5, empty.status);
    EXPECT_NE(std::string::npos, empty.err.find("has no extent")) << empty.err;
}

} // namespace
