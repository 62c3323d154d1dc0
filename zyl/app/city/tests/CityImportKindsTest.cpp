// plenvia-city's import of the kinds the demonstration data does not hold:
// 3D model files placed by --at or by the ".pos" file beside them, and
// LandXML surfaces; each import a version of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "DbPool.h"
#include "ScratchFolder.h"

namespace {

using namespace citychain;

// A box of 10 x 8 m, 20 m high, standing on its local origin's corner.
// OBJ files are y-up: north is -z.
void WriteBoxObj(const std::string& path)
{
    std::ofstream obj(path);
    obj << "o box\n";
    for (double h : {0.0, 20.0})
        obj << "v 0 " << h << " 0\nv 10 " << h << " 0\nv 10 " << h << " -8\nv 0 " << h << " -8\n";
    obj << "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
}

// Whether the dynamic loader's log (LD_DEBUG=files) shows the library of
// this soname loaded, and how: "needed by" at start, "dynamically loaded"
// by a call of dlopen.
enum class Loaded { No, AtStart, OnUse };
Loaded HowLoaded(const std::string& log, const std::string& soname)
{
    Loaded how = Loaded::No;
    const std::string mark = "file=" + soname + " [";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        if (line.find("dynamically loaded") != std::string::npos)
            how = Loaded::OnUse;
        else if (line.find("needed by") != std::string::npos)
            return Loaded::AtStart;
    }
    return how;
}

struct Feature {
    std::wstring name;
    zyl::BBox<2, double> box;
    double roofHeight = 0;
};

std::vector<Feature> Features(const fs::path& model, const wchar_t* cls)
{
    std::vector<Feature> out;
    {
        auto db = std::make_shared<zyl::Database>();
        if (!db->Open(zyl::A2W_SLOW(model.string()), false, nullptr))
            return out;
        zyl::CityObject o(db, cls);
        o.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
        while (o.readNext())
            out.push_back({o.getName(), o.getExtentOfGeometry(),
                           o.hasColumn(L"RoofHeight") ? o.getDoubleValue(L"RoofHeight") : 0.0});
        o.endQuery();
    }
    vexa::DbPool::CloseAllFreeConnections();
    return out;
}

int Imports(const fs::path& model)
{
    const Outcome log =
        RunTool({"git", "-C", (model.parent_path() / "city.files" / "git").string(), "log", "--format=%s"});
    int n = 0;
    for (size_t at = log.out.find("Commit imported data."); at != std::string::npos;
         at = log.out.find("Commit imported data.", at + 1))
        ++n;
    return n;
}

class CityImportKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = folder.fsPath() / "city.sqlite";
        ASSERT_EQ(0, City({"create", model.string(), "--crs", "EPSG:32632"}).status);
    }
    plenviatest::ScratchFolder folder{"city-kinds"};
    fs::path model;
};

TEST_F(CityImportKindsTest, ANewModelHasNoVersionsYetAndSaysSo)
{
    const Outcome o = City({"versions", model.string()});
    EXPECT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.out.find("No versions yet")) << o.out;
}

TEST_F(CityImportKindsTest, AModelPlacedWithAtBecomesABuildingThere)
{
    WriteBoxObj(folder.file("box.obj"));
    const Outcome o = City({"import", model.string(), folder.file("box.obj"), "--at", "500200,5500300"});
    ASSERT_EQ(0, o.status) << o.err;
    const auto buildings = Features(model, L"Buildings");
    ASSERT_EQ(1u, buildings.size());
    EXPECT_NEAR(500200.0, buildings[0].box.min.x, 0.01);
    EXPECT_NEAR(5500300.0, buildings[0].box.min.y, 0.01);
    EXPECT_NEAR(500210.0, buildings[0].box.max.x, 0.01);
    EXPECT_NEAR(20.0, buildings[0].roofHeight, 0.01);
    EXPECT_EQ(1, Imports(model));
}

TEST_F(CityImportKindsTest, AModelIsImportedWithNoDisplayAndNoGraphicsDevice)
{
    // No display, and EGL without a vendor library: no graphics device can
    // be made in the program at all.
    WriteBoxObj(folder.file("box.obj"));
    const Outcome o = City({"import", model.string(), folder.file("box.obj"), "--at", "500200,5500300"},
                           {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/no-vendor.json"},
                           {"DISPLAY", "WAYLAND_DISPLAY", "__EGL_VENDOR_LIBRARY_FILENAMES"});
    ASSERT_EQ(0, o.status) << o.err;
    const auto buildings = Features(model, L"Buildings");
    ASSERT_EQ(1u, buildings.size());
    EXPECT_NEAR(500210.0, buildings[0].box.max.x, 0.01);
    EXPECT_NEAR(20.0, buildings[0].roofHeight, 0.01);
    int models = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder.fsPath() / "city.files", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename() == "box.sff" && fs::file_size(it->path()) > 0)
            ++models;
    EXPECT_GE(models, 1) << "the model file among the resources";
    EXPECT_EQ(1, Imports(model));
}

TEST_F(CityImportKindsTest, AModelTakesItsPlaceFromThePosFileBesideIt)
{
    WriteBoxObj(folder.file("box.obj"));
    std::ofstream(folder.file("box.pos"))
        << "#VPV_ModelSettings_V1.0\r\nSRS = UTM84-32N\r\nOffset = 500400, 5500100, 0\r\n";
    const Outcome o = City({"import", model.string(), folder.file("box.obj"), "--class", "buildings"});
    ASSERT_EQ(0, o.status) << o.err;
    const auto buildings = Features(model, L"Buildings");
    ASSERT_EQ(1u, buildings.size());
    EXPECT_NEAR(500400.0, buildings[0].box.min.x, 0.01);
    EXPECT_NEAR(5500108.0, buildings[0].box.max.y, 0.01);
}

TEST_F(CityImportKindsTest, AModelWithoutAPlaceIsRefusedAndChangesNothing)
{
    WriteBoxObj(folder.file("box.obj"));
    const Outcome o = City({"import", model.string(), folder.file("box.obj")});
    EXPECT_EQ(1, o.status);
    EXPECT_NE(std::string::npos, o.err.find("--at X,Y[,Z]")) << o.err;
    EXPECT_TRUE(Features(model, L"Buildings").empty());
    EXPECT_EQ(0, Imports(model));
}

TEST_F(CityImportKindsTest, ALandXmlSurfaceBecomesATerrainSurface)
{
    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 103");
    const Outcome o = City({"import", model.string(), folder.file("site.xml")});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("into TerrainSurfaces: 1 inserted")) << o.err;
    EXPECT_EQ(1u, Features(model, L"TerrainSurfaces").size());
    EXPECT_EQ(1, Imports(model));
}

// A LandXML file imported again with a point moved: its surface's file in
// the model is written anew, and nothing is written where the program runs.
TEST_F(CityImportKindsTest, ALandXmlSurfaceImportedAgainRewritesItsFileInTheModel)
{
    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 103");
    ASSERT_EQ(0, City({"import", model.string(), folder.file("site.xml")}).status);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder.fsPath() / "city.files" / "Resources"))
        if (entry.path().extension() == ".ovix")
            files.push_back(entry.path());
    ASSERT_EQ(1u, files.size());
    const std::string before = ReadFile(files[0]);
    const fs::path stray = fs::current_path() / "Site.ovix";
    fs::remove(stray);

    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 104");
    const Outcome again = City({"import", model.string(), folder.file("site.xml")});
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_NE(std::string::npos, again.err.find("0 inserted, 1 updated")) << again.err;
    EXPECT_NE(before, ReadFile(files[0]));
    EXPECT_FALSE(fs::exists(stray));
    fs::remove(stray);
}

// The XML reader (with Xerces-C) and assimp (with Draco) load when an import
// first needs them, not with every run of the program: a run that reads no
// LandXML or model file, such as a generation, starts without them.
TEST_F(CityImportKindsTest, TheXmlAndModelLibrariesLoadOnlyForTheImportsThatNeedThem)
{
#if !PLENVIA_LAZY_LOADING
    GTEST_SKIP() << "this build links those libraries at start";
#endif
    const std::vector<std::string> log = {"LD_DEBUG=files"};
    const Outcome help = City({"--help"}, log);
    ASSERT_EQ(0, help.status) << help.err;
    for (const char* soname : {"libpvxml.so", "libxerces-c-3.2.so", "libassimp.so.5", "libdraco.so.7"})
        EXPECT_EQ(Loaded::No, HowLoaded(help.err, soname)) << soname;

    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 103");
    const Outcome site = City({"import", model.string(), folder.file("site.xml")}, log);
    ASSERT_EQ(0, site.status) << site.err;
    EXPECT_NE(std::string::npos, site.err.find("into TerrainSurfaces: 1 inserted"));
    EXPECT_EQ(Loaded::OnUse, HowLoaded(site.err, "libpvxml.so"));
    EXPECT_NE(Loaded::No, HowLoaded(site.err, "libxerces-c-3.2.so"));
    EXPECT_EQ(Loaded::No, HowLoaded(site.err, "libassimp.so.5"));

    // A file the reader refuses: its message comes back through the entries.
    std::ofstream(folder.file("cut.xml")) << "<?xml version=\"1.0\"?>\n<LandXML><Surfaces><Surface";
    const Outcome cut = City({"import", model.string(), folder.file("cut.xml")}, log);
    EXPECT_EQ(1, cut.status);
    EXPECT_EQ(Loaded::OnUse, HowLoaded(cut.err, "libpvxml.so"));
    EXPECT_NE(std::string::npos, cut.err.find("line 2")) << cut.err;

    WriteBoxObj(folder.file("box.obj"));
    const Outcome box = City({"import", model.string(), folder.file("box.obj"), "--at", "500200,5500300"}, log);
    ASSERT_EQ(0, box.status) << box.err;
    EXPECT_EQ(Loaded::OnUse, HowLoaded(box.err, "libassimp.so.5"));
    EXPECT_NE(Loaded::No, HowLoaded(box.err, "libdraco.so.7"));
    EXPECT_EQ(2, Imports(model));
}

// Layers go where their names send them, or where --class says; a layer
// whose name fits no class is refused rather than guessed.
TEST_F(CityImportKindsTest, AVectorLayerGoesWhereItsNameOrTheClassOptionSendsIt)
{
    // Projected coordinates, so the file names its system (GeoJSON without
    // one is WGS 84, where these would be no place on the earth).
    const std::string points = "{\"type\":\"FeatureCollection\","
                               "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32632\"}},"
                               "\"features\":["
                               "{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},"
                               "\"geometry\":{\"type\":\"Point\",\"coordinates\":[500100,5500100]}},"
                               "{\"type\":\"Feature\",\"properties\":{\"name\":\"b\"},"
                               "\"geometry\":{\"type\":\"Point\",\"coordinates\":[500120,5500140]}}]}";
    std::ofstream(folder.file("trees.geojson")) << points;
    std::ofstream(folder.file("poi.geojson")) << points;

    const Outcome unknown = City({"import", model.string(), folder.file("poi.geojson")});
    EXPECT_EQ(1, unknown.status);
    EXPECT_NE(std::string::npos, unknown.err.find("--class")) << unknown.err;
    // The message names the classes the option can give.
    EXPECT_NE(std::string::npos, unknown.err.find("CityFurniture")) << unknown.err;
    EXPECT_EQ(0, Imports(model));
    const Outcome wrong = City({"import", model.string(), folder.file("poi.geojson"), "--class", "Castles"});
    EXPECT_EQ(1, wrong.status);
    EXPECT_NE(std::string::npos, wrong.err.find("no feature class \"Castles\" (its classes: ")) << wrong.err;
    EXPECT_NE(std::string::npos, wrong.err.find("CityFurniture")) << wrong.err;

    const Outcome trees = City({"import", model.string(), folder.file("trees.geojson")});
    ASSERT_EQ(0, trees.status) << trees.err;
    const Outcome furniture = City({"import", model.string(), folder.file("poi.geojson"), "--class", "CityFurniture"});
    ASSERT_EQ(0, furniture.status) << furniture.err;
    const auto inTrees = Features(model, L"Trees"), inFurniture = Features(model, L"CityFurniture");
    ASSERT_EQ(2u, inTrees.size());
    EXPECT_EQ(L"a", inTrees[0].name);
    EXPECT_EQ(2u, inFurniture.size());
    EXPECT_EQ(2, Imports(model));
}

TEST_F(CityImportKindsTest, AModelNotGeneratedYetIsNotDrawnButSaysWhatToDo)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display";
    std::string error;
    ASSERT_TRUE(zyl::city::DemoData::Write(folder.file("data"), 1, error)) << error;
    ASSERT_EQ(0, City({"import", model.string(), folder.file("data/city.gpkg")}).status);
    const Outcome o = City({"snapshot", model.string(), "--out", folder.file("a.png")});
    EXPECT_EQ(1, o.status);
    EXPECT_NE(std::string::npos, o.err.find("run \"plenvia-city generate\" first")) << o.err;
    EXPECT_FALSE(fs::exists(folder.file("a.png")));
}

} // namespace
