// What an import tells: points and lines that an area class cannot take are
// left out with one warning and their count, data far from the model gets
// a warning with its distance, and the timing line is no message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "CityRealDataSupport.h"
#include "DbPool.h"
#include "DemoData.h"
#include "Sanitizers.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

size_t MessageOccurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The .sff files of a tile cache, by path inside it, with their bytes.
std::map<std::string, std::string> TileBytes(const fs::path& cache)
{
    std::map<std::string, std::string> tiles;
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        if (entry.path().extension() == ".sff")
            tiles[fs::relative(entry.path(), cache).string()] = citychain::ReadFile(entry.path());
    return tiles;
}

// The tiles that two caches do not hold alike (missing in one, or other
// bytes), by path; empty when they are the same.
std::string DifferingTiles(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string names;
    for (const auto& [name, bytes] : a) {
        const auto found = b.find(name);
        if (found == b.end() || found->second != bytes)
            names += name + " ";
    }
    for (const auto& entry : b)
        if (a.count(entry.first) == 0)
            names += entry.first + " ";
    return names;
}

class CityImportMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = folder.fsPath() / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
    }
    fs::path cacheFolder() const { return folder.fsPath() / "city.files" / "TileCache"; }
    // The tiles that a new "generate" makes of a copy of the model as it is.
    std::map<std::string, std::string> tilesGeneratedAnew(const std::string& name)
    {
        const fs::path copy = folder.fsPath() / name;
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(folder.fsPath()))
            if (entry.path().filename().string().rfind("city.", 0) == 0)
                fs::copy(entry.path(), copy / entry.path().filename(), fs::copy_options::recursive);
        const Outcome again = City({"generate", (copy / "city.sqlite").string()});
        EXPECT_EQ(0, again.status) << again.err;
        return TileBytes(copy / "city.files" / "TileCache");
    }
    plenviatest::ScratchFolder folder{"city-messages"};
    fs::path model;
};

TEST_F(CityImportMessagesTest, PointsAndLinesForAnAreaClassAreLeftOutWithOneCountedWarning)
{
    // Five points, two open lines, one closed line and one area, for each
    // class drawn from areas only.
    std::string features;
    for (int i = 0; i < 5; ++i)
        features += "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
                    std::to_string(500100 + 10 * i) + ",5500100]}},";
    for (int i = 0; i < 2; ++i)
        features += "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
                    "[[500000," +
                    std::to_string(5500200 + 10 * i) + "],[500300," + std::to_string(5500200 + 10 * i) + "]]}},";
    features += "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"LineString\",\"coordinates\":"
                "[[500400,5500400],[500450,5500400],[500450,5500450],[500400,5500400]]}},";
    features += "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":"
                "[[[500000,5500000],[500050,5500000],[500050,5500050],[500000,5500050],[500000,5500000]]]}}";
    for (const char* cls : {"Coverages", "Buildings", "WaterCovers"}) {
        SCOPED_TRACE(cls);
        const std::string file = folder.file(std::string("mixed-") + cls + ".geojson");
        std::ofstream(file)
            << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
               "\"features\":["
            << features << "]}";
        const Outcome o = City({"import", model.string(), file, "--class", cls});
        ASSERT_EQ(0, o.status) << o.err;
        EXPECT_EQ(1u, MessageOccurrences(o.err, "are points or lines")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("8 rows of")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("1 of them is a closed line, which")) << o.err;
        EXPECT_EQ(1u, FeatureCount(model, zyl::A2W_SLOW(cls).c_str()));
        // The timing of the import is for debugging, not a message.
        EXPECT_EQ(std::string::npos, o.err.find("time used for data import")) << o.err;
    }
}

// A source whose every row is left out (points for the buildings) imports
// nothing: the command fails saying why, and the model stays as it was.
TEST_F(CityImportMessagesTest, ASourceWhoseEveryRowIsLeftOutFailsTheImport)
{
    const std::string file = folder.file("points.geojson");
    std::ofstream(file)
        << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
           "\"features\":["
           "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Point\",\"coordinates\":[500010,5500010]}}"
           ","
           "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Point\",\"coordinates\":[500020,5500020]}}"
           ","
           "{\"type\":\"Feature\",\"properties\":{},\"geometry\":null}]}";
    const Outcome o = City({"import", model.string(), file, "--class", "Buildings"});
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("Nothing of points was imported into Buildings: all its rows were left out "
                                            "(1 without geometry, 2 points or lines, which Buildings does not take)."))
        << o.err;
    EXPECT_EQ("0\n", RunTool({"sqlite3", model.string(), "SELECT count(*) FROM Buildings"}).out);
    EXPECT_EQ("0\n", RunTool({"sqlite3", model.string(), "SELECT count(*) FROM DataSources"}).out)
        << "no source is stored for an import that failed";
}

// Rows without a geometry (a null one, an empty polygon) cannot be features
// of the model: they are left out with one warning that counts them, in a
// GeoJSON file and in a GeoPackage made of it, and the rest imports.
TEST_F(CityImportMessagesTest, RowsWithoutGeometryAreLeftOutWithOneCountedWarning)
{
    const std::string json = folder.file("some-empty.geojson");
    std::ofstream(json)
        << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
           "\"features\":["
           "{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},\"geometry\":null},"
           "{\"type\":\"Feature\",\"properties\":{\"name\":\"b\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":"
           "[[[500000,5500000],[500050,5500000],[500050,5500050],[500000,5500050],[500000,5500000]]]}},"
           "{\"type\":\"Feature\",\"properties\":{\"name\":\"c\"},\"geometry\":{\"type\":\"Polygon\","
           "\"coordinates\":[]}},"
           "{\"type\":\"Feature\",\"properties\":{\"name\":\"d\"},\"geometry\":null}]}";
    ASSERT_EQ(0, RunTool({"ogr2ogr", "-f", "GPKG", "-nln", "buildings", folder.file("some-empty.gpkg"), json}).status);
    for (const std::string& file : {json, folder.file("some-empty.gpkg")}) {
        SCOPED_TRACE(file);
        const fs::path one = folder.fsPath() / fs::path(file).extension().string().substr(1) / "city.sqlite";
        fs::create_directories(one.parent_path());
        ASSERT_EQ(0, City({"create", one.string(), "--crs", "EPSG:32632"}).status);
        const Outcome o = City({"import", one.string(), file, "--class", "Buildings"});
        ASSERT_EQ(0, o.status) << o.err;
        EXPECT_EQ(1u, MessageOccurrences(o.err, "no geometry")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("3 rows of ")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(" have no geometry (null or empty) and were left out.")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(": 1 inserted")) << o.err;
        EXPECT_EQ(1u, FeatureCount(one, L"Buildings"));
    }
}

TEST_F(CityImportMessagesTest, DataFarFromTheModelGetsAWarningWithItsDistance)
{
    realdata::Polygon near, far;
    near.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    // 2,000 km south of it.
    far.outer = {{500000, 3500000}, {500050, 3500000}, {500050, 3500050}, {500000, 3500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("near.gpkg"), "GPKG", "buildings", "EPSG:32632", {near}));
    ASSERT_TRUE(realdata::WritePolygons(folder.file("far.gpkg"), "GPKG", "buildings", "EPSG:32632", {far}));
    const Outcome first = City({"import", model.string(), folder.file("near.gpkg")});
    ASSERT_EQ(0, first.status) << first.err;
    EXPECT_EQ(std::string::npos, first.err.find("outside the model's extent")) << first.err;
    const Outcome second = City({"import", model.string(), folder.file("far.gpkg")});
    ASSERT_EQ(0, second.status) << second.err;
    EXPECT_NE(std::string::npos, second.err.find("lies 2000 km outside the model's extent")) << second.err;
}

TEST_F(CityImportMessagesTest, EachVersionOfAnImportNamesItsSourceInTheBodyThatVersionsShows)
{
    realdata::Polygon house;
    house.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    ASSERT_EQ(0, City({"import", model.string(), folder.file("houses.gpkg")}).status);
    const Outcome o = City({"versions", model.string()});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.out.find("Commit imported data")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("Source: buildings (" + folder.file("houses.gpkg"))) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("Into: Buildings")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("Features: 1 inserted, 0 updated, 0 removed")) << o.out;
}

TEST_F(CityImportMessagesTest, ASourceImportedAgainUnchangedMakesNoVersion)
{
    realdata::Polygon a, b;
    a.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    b.outer = {{500100, 5500000}, {500150, 5500000}, {500150, 5500050}, {500100, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {a, b}));
    ASSERT_EQ(0, City({"import", model.string(), folder.file("houses.gpkg")}).status);
    const Outcome first = City({"versions", model.string()});
    // A later second: the date the source was imported would differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const Outcome again = City({"import", model.string(), folder.file("houses.gpkg")});
    ASSERT_EQ(0, again.status) << again.err;
    // Found as they were: compared, none changed.
    EXPECT_NE(std::string::npos, again.err.find(": 2 compared, 0 changed (")) << again.err;
    EXPECT_EQ(std::string::npos, again.err.find("updated")) << again.err;
    EXPECT_NE(std::string::npos, again.err.find("the model is unchanged, so no new version was made")) << again.err;
    const Outcome second = City({"versions", model.string()});
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(1u, MessageOccurrences(second.out, "Commit imported data")) << second.out;

    // A changed source makes its version.
    b.outer = {{500100, 5500000}, {500160, 5500000}, {500160, 5500050}, {500100, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("changed.gpkg"), "GPKG", "buildings", "EPSG:32632", {a, b}));
    fs::rename(folder.file("changed.gpkg"), folder.file("houses.gpkg"));
    const Outcome changed = City({"import", model.string(), folder.file("houses.gpkg")});
    ASSERT_EQ(0, changed.status) << changed.err;
    EXPECT_EQ(std::string::npos, changed.err.find("no new version")) << changed.err;
    // Only the house whose outline moved is updated; its version says so.
    EXPECT_NE(std::string::npos, changed.err.find(": 2 compared, 1 changed (1 updated, 0 removed) (")) << changed.err;
    EXPECT_NE(std::string::npos,
              City({"versions", model.string()}).out.find("Features: 0 inserted, 1 updated, 0 removed"));
    EXPECT_EQ(2u, MessageOccurrences(City({"versions", model.string()}).out, "Commit imported data"));
}

// An import into a model whose tiles were made makes them again where it
// changed the model, as the program's window does after its own imports:
// the cache is marked complete and holds the tiles that a new "generate"
// makes of the model. An import into a model without tiles, or one that
// changed nothing, leaves them; one that widens the model's extent, which
// the tiles' layers do not cover, says to run "generate".
TEST_F(CityImportMessagesTest, AnImportAfterTheTilesWereMadeMakesThemAgainWhereItChanged)
{
    const std::string remade = "Made the model's tiles again where the import changed it";
    const std::string widened = "This import widened the model's extent, which its tiles do not cover: run "
                                "\"plenvia-city generate " +
                                model.string() + "\"";
    auto square = [](double x, double y) {
        realdata::Polygon p;
        p.outer = {{x, y}, {x + 50, y}, {x + 50, y + 50}, {x, y + 50}};
        return p;
    };
    ASSERT_TRUE(realdata::WritePolygons(folder.file("corners.gpkg"), "GPKG", "buildings", "EPSG:32632",
                                        {square(500000, 5500000), square(500300, 5500300)}));
    ASSERT_TRUE(realdata::WritePolygons(folder.file("inside.gpkg"), "GPKG", "buildings", "EPSG:32632",
                                        {square(500150, 5500150)}));
    ASSERT_TRUE(
        realdata::WritePolygons(folder.file("far.gpkg"), "GPKG", "buildings", "EPSG:32632", {square(501000, 5501000)}));
    auto said = [](const Outcome& o, const std::string& what) {
        return (o.out + o.err).find(what) != std::string::npos;
    };

    const Outcome first = City({"import", model.string(), folder.file("corners.gpkg")});
    ASSERT_EQ(0, first.status) << first.err;
    EXPECT_FALSE(said(first, remade) || said(first, "tiles")) << first.out << first.err;
    const Outcome generated = City({"generate", model.string()});
    ASSERT_EQ(0, generated.status) << generated.err;
    const fs::path cache = cacheFolder();
    const std::map<std::string, std::string> made = TileBytes(cache);
    ASSERT_FALSE(made.empty());

    const Outcome unchanged = City({"import", model.string(), folder.file("corners.gpkg")});
    ASSERT_EQ(0, unchanged.status) << unchanged.err;
    EXPECT_FALSE(said(unchanged, remade)) << unchanged.out << unchanged.err;
    EXPECT_EQ("", DifferingTiles(made, TileBytes(cache)));

    const Outcome inside = City({"import", model.string(), folder.file("inside.gpkg")});
    ASSERT_EQ(0, inside.status) << inside.err;
    EXPECT_TRUE(said(inside, remade)) << inside.out << inside.err;
    EXPECT_TRUE(fs::exists(cache / "complete.stamp"));
    const std::map<std::string, std::string> remadeTiles = TileBytes(cache);
    EXPECT_NE("", DifferingTiles(made, remadeTiles));
    // The same model generated anew from a copy: the same tiles.
    EXPECT_EQ("", DifferingTiles(tilesGeneratedAnew("copy"), remadeTiles));
    // The building moved: the tiles where it stood are made again too.
    ASSERT_TRUE(realdata::WritePolygons(folder.file("inside.gpkg"), "GPKG", "buildings", "EPSG:32632",
                                        {square(500050, 5500250)}));
    const Outcome moved = City({"import", model.string(), folder.file("inside.gpkg")});
    ASSERT_EQ(0, moved.status) << moved.err;
    EXPECT_TRUE(said(moved, "1 updated") && said(moved, remade)) << moved.out << moved.err;
    EXPECT_EQ("", DifferingTiles(tilesGeneratedAnew("copy2"), TileBytes(cache)));

    const Outcome far = City({"import", model.string(), folder.file("far.gpkg")});
    ASSERT_EQ(0, far.status) << far.err;
    EXPECT_TRUE(said(far, widened)) << far.out << far.err;
    EXPECT_FALSE(said(far, remade)) << far.out << far.err;

    // A tile folder that links out of the model (a model received from
    // someone else) is not written into: it is set aside.
    const fs::path elsewhere = folder.fsPath() / "elsewhere";
    fs::rename(cache, elsewhere);
    fs::create_directory_symlink(elsewhere, cache);
    const std::map<std::string, std::string> there = TileBytes(elsewhere);
    ASSERT_TRUE(realdata::WritePolygons(folder.file("inside.gpkg"), "GPKG", "buildings", "EPSG:32632",
                                        {square(500100, 5500100)}));
    const Outcome linked = City({"import", model.string(), folder.file("inside.gpkg")});
    ASSERT_EQ(0, linked.status) << linked.err;
    EXPECT_TRUE(said(linked, "tile folder was a link") && !said(linked, remade)) << linked.out << linked.err;
    EXPECT_EQ("", DifferingTiles(there, TileBytes(elsewhere)));
    EXPECT_TRUE(fs::is_symlink(cache.string() + ".damaged"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache)));
}

// A change of the ground changes what stands on it: heights imported again
// into a model whose tiles were made also make the tiles of the buildings
// in that region again (they stand on the new ground), the same tiles as a
// new "generate" makes.
TEST_F(CityImportMessagesTest, AGroundImportAfterTheTilesWereMadeMakesThoseOfTheBuildingsOnItAgain)
{
    const std::string remade = "Made the model's tiles again where the import changed it";
    auto writeGround = [&](double raise) {
        return realdata::WriteGeoTiff(
            folder.file("ground.tif"), "EPSG:32632", 500000, 5500400, 10, 40, 40, 1,
            [raise](int col, int row) { return 10.0 + (col >= 10 && col < 30 && row >= 10 && row < 30 ? raise : 0); },
            nullptr);
    };
    ASSERT_TRUE(writeGround(0));
    std::vector<realdata::Polygon> houses;
    for (double x : {500050.0, 500150.0, 500300.0}) {
        realdata::Polygon p;
        p.outer = {{x, 5500150}, {x + 40, 5500150}, {x + 40, 5500190}, {x, 5500190}};
        houses.push_back(p);
    }
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", houses));
    const Outcome first = City({"import", model.string(), folder.file("ground.tif"), folder.file("houses.gpkg")});
    ASSERT_EQ(0, first.status) << first.err;
    const Outcome generated = City({"generate", model.string()});
    ASSERT_EQ(0, generated.status) << generated.err;
    const std::map<std::string, std::string> made = TileBytes(cacheFolder());

    ASSERT_TRUE(writeGround(30));
    const Outcome raised = City({"import", model.string(), folder.file("ground.tif")});
    ASSERT_EQ(0, raised.status) << raised.err;
    const std::string said = raised.out + raised.err;
    EXPECT_TRUE(said.find("1 updated") != std::string::npos && said.find(remade) != std::string::npos) << said;
    const std::map<std::string, std::string> remadeTiles = TileBytes(cacheFolder());
    const std::string changed = DifferingTiles(made, remadeTiles);
    EXPECT_NE(std::string::npos, changed.find("Ground_")) << changed;
    EXPECT_NE(std::string::npos, changed.find("_Buildings_")) << changed;
    EXPECT_EQ("", DifferingTiles(tilesGeneratedAnew("copy"), remadeTiles));
}

// A model that this user may not read or write, or whose folder it may not
// write into, is refused with what stands in the way, not with what the
// database makes of it ("not a model database", "unable to open database
// file"). As root, whom no mode stops, the program runs as the user
// "nobody" (through setpriv) against the files root made; otherwise the
// modes are taken from this user.
TEST_F(CityImportMessagesTest, AModelThisUserMayNotUseIsRefusedWithPermissionDenied)
{
    const bool root = ::geteuid() == 0;
    if (root && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "setpriv is needed to run the program as another user";
    realdata::Polygon house;
    house.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    ASSERT_EQ(0, City({"import", model.string(), folder.file("houses.gpkg")}).status);
    const fs::path dir = folder.fsPath();
    auto as = [&](std::vector<std::string> args) {
        args.insert(args.begin(), PLENVIA_CITY_PROGRAM);
        if (root)
            args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        return RunTool(args, {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()});
    };
    using fs::perms;
    struct Case {
        const char* what;
        perms file, folder;
        bool fileIsTheirs; // as root: the model file belongs to "nobody"
        std::vector<std::string> command;
        std::string message;
    };
    const std::string m = model.string(), source = folder.file("houses.gpkg");
    const perms rw = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    const perms rx = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    const perms folderReadOnly = rx & ~perms::owner_write;
    const Case cases[] = {
        {"unreadable model",
         root ? perms::owner_read | perms::owner_write : perms::none,
         rx,
         false,
         {"import", m, source},
         "the model file " + m + " cannot be read by this user"},
        // A model this user may read but not write is opened read-only: the
        // commands that read it work, the writing ones refuse it so.
        {"unwritable model",
         root ? rw : readOnly,
         rx,
         false,
         {"import", m, source},
         "the model file " + m + " cannot be written by this user"},
        {"unwritable folder",
         rw,
         root ? rx : folderReadOnly,
         true,
         {"import", m, source},
         "the folder " + dir.string() + " of the model file " + m + " is not writable by this user"},
        {"new model in an unwritable folder",
         rw,
         root ? rx : folderReadOnly,
         true,
         {"create", folder.file("new.sqlite"), "--crs", "EPSG:32632"},
         "the folder " + dir.string() + " of the model file " + folder.file("new.sqlite") + " is not writable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(model, c.file);
        fs::permissions(dir, c.folder);
        if (root)
            ASSERT_EQ(0, ::chown(model.c_str(), c.fileIsTheirs ? 65534 : 0, 0));
        const Outcome o = as(c.command);
        fs::permissions(dir, rx);
        fs::permissions(model, rw);
        if (root)
            ASSERT_EQ(0, ::chown(model.c_str(), 0, 0));
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(std::string("permission denied: ") + c.message)) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("not a model database")) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("unable to open database file")) << o.err;
        EXPECT_FALSE(fs::exists(folder.file("new.sqlite")));
    }
    // The model is as it was: its owner imports into it.
    EXPECT_EQ(0, City({"import", m, source}).status);
}

// A source this user may not read is refused with permission denied (not
// as a file of an unknown kind), and a shape file whose attribute file it
// may not read imports its features with a warning that says why they
// have no attributes. As root, the program runs as "nobody" on a model of
// its own, against sources only root may read.
TEST_F(CityImportMessagesTest, ASourceThisUserMayNotReadIsRefusedWithPermissionDenied)
{
    const bool root = ::geteuid() == 0;
    if (root && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "setpriv is needed to run the program as another user";
    const fs::path dir = folder.fsPath();
    fs::permissions(dir, fs::perms::all);
    auto as = [&](std::vector<std::string> args) {
        args.insert(args.begin(), PLENVIA_CITY_PROGRAM);
        if (root)
            args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        return RunTool(args, {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()});
    };
    const std::string theirs = folder.file("theirs.sqlite");
    ASSERT_EQ(0, as({"create", theirs, "--crs", "EPSG:32632"}).status);
    realdata::Polygon house;
    house.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.shp"), "ESRI Shapefile", "houses", "EPSG:32632", {house}));
    const fs::perms hidden = root ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none;
    fs::permissions(folder.file("houses.gpkg"), hidden);
    fs::permissions(folder.file("houses.dbf"), hidden);

    const Outcome gpkg = as({"import", theirs, folder.file("houses.gpkg")});
    EXPECT_EQ(1, gpkg.status) << gpkg.err;
    EXPECT_NE(std::string::npos, gpkg.err.find("permission denied: the source " + folder.file("houses.gpkg") +
                                               " cannot be read by this user"))
        << gpkg.err;
    EXPECT_EQ(std::string::npos, gpkg.err.find("unknown kind of file")) << gpkg.err;

    const Outcome shp = as({"import", theirs, folder.file("houses.shp"), "--class", "Buildings"});
    EXPECT_EQ(0, shp.status) << shp.err;
    EXPECT_NE(std::string::npos, shp.err.find(folder.file("houses.dbf") + " cannot be read (permission denied)"))
        << shp.err;
    fs::permissions(folder.file("houses.gpkg"), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(folder.file("houses.dbf"), fs::perms::owner_read | fs::perms::owner_write);
}

// plenvia-city in a child with a time and a memory limit: a file that
// made the reader hang or grow without end ends as a failure, not as a
// test that never ends.
Outcome CityLimited(std::vector<std::string> args)
{
    std::vector<std::string> limited = {"timeout", "-s", "KILL", "120"};
    if (plenvia_test::kSanitized) {
        // A sanitized program reserves terabytes of address space for its
        // shadow memory: its own limit of resident memory bounds it instead.
        const char* options = std::getenv("ASAN_OPTIONS");
        limited.insert(limited.end(),
                       {"env", std::string("ASAN_OPTIONS=") + (options ? options : "") + ":hard_rss_limit_mb=4000"});
    } else {
        limited.insert(limited.end(), {"prlimit", "--as=4000000000"});
    }
    limited.push_back(PLENVIA_CITY_PROGRAM);
    args.insert(args.begin(), limited.begin(), limited.end());
    return RunTool(args);
}

// A LandXML file that cannot be read is refused with the reader's cause,
// never as a file of an unknown kind.
TEST_F(CityImportMessagesTest, EveryLandXmlRefusalSaysItsCause)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string root = "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">"
                             "<Units><Metric linearUnit=\"meter\"/></Units>\n";
    const std::string points = "<Pnts><P id=\"1\">5500000 500000 1</P><P id=\"2\">5500000 500100 1</P>"
                               "<P id=\"3\">5500100 500100 1</P></Pnts>";
    struct Case {
        const char* what;
        std::string text;
        const char* cause;
    };
    const Case cases[] = {
        {"doctype", head + "<!DOCTYPE LandXML [<!ENTITY a \"b\">]>\n" + root + "<Surfaces/></LandXML>\n",
         "line 2, column 1: a document type declaration (DOCTYPE) is not accepted"},
        {"deep",
         head + root + "<Surfaces>" +
             [] {
                 std::string nested;
                 for (int i = 0; i < 5000; ++i)
                     nested += "<a>";
                 for (int i = 0; i < 5000; ++i)
                     nested += "</a>";
                 return nested;
             }() +
             "</Surfaces></LandXML>\n",
         "elements are nested deeper than 256 levels"},
        {"truncated", head + root + "<Surfaces><Surface name=\"S\"><Definition surfType=\"TIN\">" + points,
         "input ended before all started tags were ended"},
        {"bad utf-8",
         head + root + "<Surfaces><Surface name=\"S\xff\xfe\"><Definition surfType=\"TIN\">" + points +
             "<Faces><F>1 2 3</F></Faces></Definition></Surface></Surfaces></LandXML>\n",
         "the text is not UTF-8: byte 0xFF at line 3, column 27 cannot start a character"},
        {"face of no number",
         head + root + "<Surfaces><Surface name=\"S\"><Definition surfType=\"TIN\">" + points +
             "<Faces><F>1 2 x</F></Faces></Definition></Surface></Surfaces></LandXML>\n",
         "a point id of F is not a number: \"x\""},
        {"face of two points",
         head + root + "<Surfaces><Surface name=\"S\"><Definition surfType=\"TIN\">" + points +
             "<Faces><F>1 2</F></Faces></Definition></Surface></Surfaces></LandXML>\n",
         "a face (F) has 2 points, not 3 or 4"},
        {"nothing of its kinds", head + root + "<Project name=\"p\"/></LandXML>\n",
         "it holds no surface, corridor, parcel, pipe or structure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.file("refused.xml");
        std::ofstream(file, std::ios::binary) << c.text;
        const Outcome o = CityLimited({"import", model.string(), file});
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("plenvia-city: cannot import " + file + ": ")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.cause)) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("unknown kind of file")) << o.err;
    }
}

// Imports that fail say why: a 3D model without a triangle, a raster that
// lies outside the model's extent.
// A file of a thousand small surfaces takes memory by what it holds: the
// reader once set aside room for 65,536 points and faces for each surface
// (4.7 MB of address space), so a 200 KB file needed 4.7 GB and failed
// under the limit with "Out of memory".
TEST_F(CityImportMessagesTest, AFileOfAThousandSmallSurfacesImportsWithinItsLimits)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">"
                       "<Units><Metric linearUnit=\"meter\"/></Units>\n"
                       "<CoordinateSystem name=\"WGS 84 / UTM 32N\" epsgCode=\"32632\"/>\n<Surfaces>\n";
    for (int i = 0; i < 1000; ++i) {
        const std::string x = std::to_string(500000 + (i % 40) * 10), y = std::to_string(5500000 + (i / 40) * 10);
        text += "<Surface name=\"S" + std::to_string(i) + "\"><Definition surfType=\"TIN\"><Pnts><P id=\"1\">" + y +
                " " + x + " 100</P><P id=\"2\">" + y + " " + x + ".5 101</P><P id=\"3\">" + y + ".5 " + x +
                " 102</P></Pnts><Faces><F>1 2 3</F></Faces></Definition></Surface>\n";
    }
    text += "</Surfaces></LandXML>\n";
    std::ofstream(folder.file("many.xml")) << text;
    const Outcome o = CityLimited({"import", model.string(), folder.file("many.xml")});
    EXPECT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("1000 inserted")) << o.err;
}

TEST_F(CityImportMessagesTest, FailedModelAndRasterImportsSayTheirCause)
{
    realdata::Polygon house;
    house.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    ASSERT_EQ(0, City({"import", model.string(), folder.file("houses.gpkg")}).status);
    std::string error;
    ASSERT_TRUE(zyl::city::DemoData::Write(folder.file("data"), 1, error)) << error;
    ASSERT_EQ(0, RunTool({"gdal_translate", "-q", "-a_ullr", "400000", "5600000", "401000", "5599000",
                          folder.file("data/imagery.tif"), folder.file("far.tif")})
                     .status);
    std::ofstream(folder.file("testline.obj")) << "v 0 0 0\nv 10 0 0\nv 10 0 10\nl 1 2 3\n";
    std::ofstream(folder.file("concave_polygon.obj")) << "v 0 0 0\nv 10 0 0\nv 10 0 -10\nv 5 0 -3\nv 0 0 -10\n"
                                                         "f 1 2 3 4 5\n";
    struct Case {
        const char* file;
        std::vector<std::string> options;
        const char* cause;
    };
    const Case cases[] = {
        {"testline.obj", {"--at", "500000,5500000"}, "it holds no triangle: its faces are 2 lines or points"},
        {"concave_polygon.obj",
         {"--at", "500000,5500000"},
         "it holds no triangle: its faces are 1 polygon of more than four corners, which the import does not split"},
        {"far.tif", {}, "cannot be imported: it lies outside the model's extent (500000, 5500000) - (500050, 5500050)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"import", model.string(), folder.file(c.file)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome o = CityLimited(args);
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.cause)) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("failed; the model is unchanged")) << o.err;
    }
}

// A DEM stored in centimetres as integers with a scale of 0.01 (and an
// offset) becomes terrain of the heights its values stand for, not a
// hundred times higher.
TEST_F(CityImportMessagesTest, AScaledDemBecomesTheHeightsItsValuesStandFor)
{
    std::ofstream(folder.file("cm.asc")) << "ncols 2\nnrows 2\nxllcorner 500000\nyllcorner 5500000\ncellsize 25\n"
                                            "NODATA_value -9999\n10000 10150\n10300 -9999\n";
    ASSERT_EQ(0, RunTool({"gdal_translate", "-q", "-ot", "Int32", "-a_srs", "EPSG:32632", "-a_scale", "0.01",
                          "-a_offset", "2", folder.file("cm.asc"), folder.file("cm.tif")})
                     .status);
    const Outcome o = City({"import", model.string(), folder.file("cm.tif")});
    ASSERT_EQ(0, o.status) << o.err;
    fs::path stored;
    for (const auto& entry : fs::recursive_directory_iterator(folder.fsPath() / "city.files" / "Rasters"))
        if (entry.path().extension() == ".tif")
            stored = entry.path();
    ASSERT_FALSE(stored.empty());
    // Stored 10000, 10150 and 10300 stand for 102, 103.5 and 105 m.
    const struct {
        int x, y;
        double height;
    } cells[] = {{0, 0, 102.0}, {1, 0, 103.5}, {0, 1, 105.0}};
    for (const auto& c : cells) {
        const Outcome kept =
            RunTool({"gdallocationinfo", "-valonly", stored.string(), std::to_string(c.x), std::to_string(c.y)});
        ASSERT_EQ(0, kept.status) << kept.err;
        EXPECT_NEAR(c.height, std::stod(kept.out), 1e-3) << c.x << "," << c.y;
    }
}

// A source sent with --class to a class of the model that its kind does not
// go into (a DEM to the buildings) is refused naming the classes it does go
// into and the option, and the model is left as it was.
TEST_F(CityImportMessagesTest, ASourceSentToAClassItCannotGoIntoNamesTheClassesItGoesInto)
{
    std::ofstream(folder.file("dem.asc")) << "ncols 2\nnrows 2\nxllcorner 500000\nyllcorner 5500000\ncellsize 25\n"
                                             "100 101\n102 103\n";
    ASSERT_EQ(0, RunTool({"gdal_translate", "-q", "-ot", "Float32", "-a_srs", "EPSG:32632", folder.file("dem.asc"),
                          folder.file("dem.tif")})
                     .status);
    const Outcome o = City({"import", model.string(), folder.file("dem.tif"), "--class", "buildings"});
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(folder.file("dem.tif") + " cannot be imported into Buildings: it goes "
                                                                     "into TerrainSurfaces, TerrainTextures; name "
                                                                     "one with --class"))
        << o.err;
    EXPECT_EQ(0u, FeatureCount(model, L"TerrainSurfaces"));
    EXPECT_EQ(0u, FeatureCount(model, L"Buildings"));
}

// Two programs import into one model at once: both imports succeed, each
// makes its own version, and nothing is logged as an error (no "database
// is locked", no failed git step): the second waits for the first.
// Twenty imports into a model with made tiles at once, each of one
// building: each makes its tiles again (they wait for one another), none
// takes the cache for incomplete, and the cache, marked complete, holds the
// tiles that a new generation of the model makes.
TEST_F(CityImportMessagesTest, TwentyImportsAtOnceEachMakeTheirTilesAndTheStampTellsTheTruth)
{
    std::string error;
    ASSERT_TRUE(zyl::city::DemoData::Write(folder.file("data"), 1, error)) << error;
    ASSERT_EQ(0, City({"import", model.string(), folder.file("data/dem.tif"), folder.file("data/imagery.tif"),
                       folder.file("data/city.gpkg")})
                     .status);
    ASSERT_EQ(0, City({"generate", model.string()}).status);
    const std::string program = PLENVIA_CITY_PROGRAM;
    std::string all;
    for (int k = 0; k < 20; ++k) {
        realdata::Polygon house;
        const double x = 500100 + (k % 5) * 170, y = 5500100 + (k / 5) * 200;
        house.outer = {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
        const std::string file = folder.file("house" + std::to_string(k) + ".gpkg");
        ASSERT_TRUE(realdata::WritePolygons(file, "GPKG", "buildings", "EPSG:32632", {house}));
        all += "'" + program + "' import '" + model.string() + "' '" + file + "' >'" +
               folder.file("out" + std::to_string(k) + ".txt") + "' 2>&1 || echo failed >>'" +
               folder.file("failed.txt") + "' & ";
    }
    ASSERT_EQ(0, RunTool({"sh", "-c", all + "wait"}).status);
    EXPECT_FALSE(fs::exists(folder.file("failed.txt"))) << citychain::ReadFile(folder.file("failed.txt"));
    for (int k = 0; k < 20; ++k) {
        const std::string out = citychain::ReadFile(folder.file("out" + std::to_string(k) + ".txt"));
        EXPECT_NE(std::string::npos, out.find("Made the model's tiles again where the import changed it")) << out;
        EXPECT_EQ(std::string::npos, out.find("incomplete")) << out;
    }
    EXPECT_EQ(276u + 20u, FeatureCount(model, L"Buildings"));
    ASSERT_TRUE(fs::exists(cacheFolder() / "complete.stamp"));
    EXPECT_EQ("", DifferingTiles(tilesGeneratedAnew("copy"), TileBytes(cacheFolder())));
}

TEST_F(CityImportMessagesTest, TwoImportsAtOnceBothSucceedEachWithItsVersion)
{
    std::string error;
    ASSERT_TRUE(zyl::city::DemoData::Write(folder.file("data"), 4, error)) << error;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const fs::path m = folder.fsPath() / ("both" + std::to_string(round) + ".sqlite");
        ASSERT_EQ(0, City({"create", m.string(), "--crs", "EPSG:32632"}).status);
        const std::string program = PLENVIA_CITY_PROGRAM;
        const Outcome both =
            RunTool({"sh", "-c",
                     "'" + program + "' import '" + m.string() + "' '" + folder.file("data/city.gpkg") + "' >'" +
                         folder.file("a.err") + "' 2>&1 & '" + program + "' import '" + m.string() + "' '" +
                         folder.file("data/dem.tif") + "' '" + folder.file("data/imagery.tif") + "' >'" +
                         folder.file("b.err") + "' 2>&1 & wait %1; a=$?; wait %2; b=$?; exit $((a + b))"});
        const std::string a = citychain::ReadFile(folder.file("a.err")), b = citychain::ReadFile(folder.file("b.err"));
        EXPECT_EQ(0, both.status) << a << b;
        for (const std::string& err : {a, b}) {
            EXPECT_EQ(std::string::npos, err.find("ERROR")) << err;
            EXPECT_EQ(std::string::npos, err.find("locked")) << err;
            EXPECT_EQ(std::string::npos, err.find("could not be stored")) << err;
            EXPECT_EQ(std::string::npos, err.find("no new version")) << err;
        }
        const Outcome log =
            RunTool({"git", "-C", (folder.fsPath() / ("both" + std::to_string(round) + ".files") / "git").string(),
                     "log", "--format=%b"});
        // Five sources: three layers and two rasters, a version each.
        EXPECT_EQ(5u, MessageOccurrences(log.out, "Source: ")) << log.out;
        const Outcome status =
            RunTool({"git", "-C", (folder.fsPath() / ("both" + std::to_string(round) + ".files") / "git").string(),
                     "status", "--porcelain"});
        EXPECT_EQ("", status.out);
    }
}

} // namespace

namespace {

// One number the model's database gives.
int64_t Count(const fs::path& model, const std::string& sql)
{
    const Outcome o = RunTool({"sqlite3", model.string(), sql});
    return o.status == 0 ? std::stoll(o.out) : -1;
}

} // namespace

// An import that fails leaves the model as it was, however it fails: no
// feature, no data source record, no version, and status 1 with the cause.
// A feature the model refuses (its trigger) fails the import; so does a 3D
// model that holds no triangle.
TEST_F(CityImportMessagesTest, AFailedImportLeavesNoFeatureRecordOrVersionBehind)
{
    realdata::Polygon house;
    house.outer = {{500000, 5500000}, {500050, 5500000}, {500050, 5500050}, {500000, 5500050}};
    ASSERT_TRUE(realdata::WritePolygons(folder.file("houses.gpkg"), "GPKG", "buildings", "EPSG:32632", {house}));
    std::ofstream(folder.file("testline.obj")) << "v 0 0 0\nv 1 0 0\nl 1 2\n";
    ASSERT_EQ(0, RunTool({"sqlite3", model.string(),
                          "CREATE TRIGGER refuse BEFORE INSERT ON Buildings "
                          "BEGIN SELECT RAISE(ABORT, 'no new buildings here'); END;"})
                     .status);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {"a refused feature", {"import", model.string(), folder.file("houses.gpkg")}, "no new buildings here"},
        {"a model of lines",
         {"import", model.string(), folder.file("testline.obj"), "--at", "500000,5500000"},
         "it holds no triangle"},
    };
    const std::string versions = City({"versions", model.string()}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = City(c.args);
        EXPECT_EQ(1, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.says)) << o.err;
        EXPECT_NE(std::string::npos, o.err.find("; the model is unchanged")) << o.err;
        EXPECT_EQ(std::string::npos, o.err.find("Imported ")) << o.err;
        EXPECT_EQ(0, Count(model, "SELECT count(*) FROM Buildings"));
        EXPECT_EQ(0, Count(model, "SELECT count(*) FROM DataSources"));
        EXPECT_EQ(0, Count(model, "SELECT count(*) FROM __journal_DataSources"));
        EXPECT_EQ(versions, City({"versions", model.string()}).out);
    }
}
