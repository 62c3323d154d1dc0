// plenvia-city's import of the kinds the demonstration data does not hold:
// 3D model files placed by --at or by the ".pos" file beside them, and
// LandXML surfaces; each import a version of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <gdal_priv.h>

#include "CityChainSupport.h"
#include "CityObject.h"
#include "DbPool.h"
#include "ScratchFolder.h"
#include "VexaGdal.h"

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
        const Outcome created = City({"create", model.string(), "--crs", "EPSG:32632"});
        ASSERT_EQ(0, created.status) << created.err;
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
    EXPECT_NE(std::string::npos, again.err.find(": 1 compared, 1 changed (1 updated, 0 removed) (")) << again.err;
    EXPECT_NE(before, ReadFile(files[0]));
    EXPECT_FALSE(fs::exists(stray));
    fs::remove(stray);
}

namespace {

// A height grid of 8 x 8 cells of 10 m at (500000, 5500000) in UTM 32N.
void WriteHeightGrid(const std::string& path)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    ASSERT_TRUE(gtiff);
    std::unique_ptr<GDALDataset> grid(gtiff->Create(path.c_str(), 8, 8, 1, GDT_Float32, nullptr));
    ASSERT_TRUE(grid);
    double placement[6] = {500000, 10, 0, 5500080, 0, -10};
    grid->SetGeoTransform(placement);
    OGRSpatialReference utm;
    utm.importFromEPSG(32632);
    grid->SetSpatialRef(&utm);
    std::vector<float> heights(64, 100.0f);
    ASSERT_EQ(CE_None, grid->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 8, 8, heights.data(), 8, 8, GDT_Float32, 0, 0));
}

// A picture of 4 x 4 red pixels.
void WritePng(const std::string& path)
{
    vexa::RegisterGdalDrivers();
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    ASSERT_TRUE(memory && png);
    std::unique_ptr<GDALDataset> picture(memory->Create("", 4, 4, 3, GDT_Byte, nullptr));
    ASSERT_TRUE(picture);
    for (int band = 1; band <= 3; ++band)
        picture->GetRasterBand(band)->Fill(band == 1 ? 255 : 0);
    std::unique_ptr<GDALDataset> file(png->CreateCopy(path.c_str(), picture.get(), FALSE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(file);
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A folder the import writes into that is a link out of the model (a
// received model's "Resources" or "Rasters") is set aside, with a warning
// that names it, and the model's own folder takes its place: a 3D model, a
// LandXML surface and a raster write their files into the model, never
// into the folder the program runs in or where the link pointed, and the
// building stands as its model, not as an extrusion of its footprint.
TEST_F(CityImportKindsTest, AnImportWritesOnlyIntoTheModelsOwnFolders)
{
    {
        // The box with a texture.
        std::ofstream obj(folder.file("box.obj"));
        obj << "mtllib box.mtl\nusemtl m\n";
        for (int h : {0, 20})
            obj << "v 0 " << h << " 0\nv 10 " << h << " 0\nv 10 " << h << " -8\nv 0 " << h << " -8\n";
        obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
        for (const char* face : {"1 4 3 2", "5 6 7 8", "1 2 6 5", "2 3 7 6", "3 4 8 7", "4 1 5 8"}) {
            int k = 0;
            obj << "f";
            for (const char* v = face; *v; ++v)
                if (*v != ' ')
                    obj << ' ' << *v << '/' << ++k;
            obj << '\n';
        }
    }
    std::ofstream(folder.file("box.mtl")) << "newmtl m\nKd 1 1 1\nmap_Kd tex.png\n";
    WritePng(folder.file("tex.png"));
    WriteHeightGrid(folder.file("dem.tif"));
    std::ofstream(folder.file("site.xml")) << LandXmlSurface("5500100 500100 103");
    const struct {
        const char* what;
        const char* link;
        std::vector<std::string> import;
        const char* written; // a file of that name in the model's own folder
    } cases[] = {
        {"a 3D model", "Resources", {folder.file("box.obj"), "--at", "500200,5500300"}, "box.sff"},
        {"its texture", "Resources", {folder.file("box.obj"), "--at", "500200,5500300"}, "tex.png.jpg"},
        {"a LandXML surface", "Resources", {folder.file("site.xml")}, "Site.ovix"},
        {"a raster", "Rasters", {folder.file("dem.tif")}, "0_0.tif"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path at = folder.fsPath() / ("case" + std::to_string(n++));
        const fs::path outside = at / "outside", cwd = at / "cwd", city = at / "city.sqlite";
        fs::create_directories(outside);
        fs::create_directories(cwd);
        std::ofstream(outside / "theirs.txt") << "theirs";
        ASSERT_EQ(0, City({"create", city.string(), "--crs", "EPSG:32632"}).status);
        const fs::path files = at / "city.files";
        fs::create_directory_symlink(outside, files / c.link);
        std::vector<std::string> args = {"env", "-C", cwd.string(), PLENVIA_CITY_PROGRAM, "import", city.string()};
        args.insert(args.end(), c.import.begin(), c.import.end());
        const Outcome o = RunTool(args);
        ASSERT_EQ(0, o.status) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(std::string(c.link) + " is a link to " + outside.string() +
                                                ", outside the model's folder: it is kept as " + c.link + ".damaged"))
            << o.err;
        EXPECT_EQ(std::vector<std::string>{}, Names(cwd)) << "written where the program ran";
        EXPECT_EQ(std::vector<std::string>{"theirs.txt"}, Names(outside)) << "written where the link pointed";
        EXPECT_TRUE(fs::is_symlink(files / (std::string(c.link) + ".damaged")));
        EXPECT_FALSE(fs::is_symlink(files / c.link));
        int found = 0;
        for (const auto& entry : fs::recursive_directory_iterator(files / c.link))
            found += entry.path().filename() == c.written && entry.is_regular_file() && fs::file_size(entry) > 0;
        EXPECT_EQ(1, found) << c.written << " in the model's " << c.link;
        if (std::string(c.written) == "box.sff") {
            const Outcome tiles = City({"generate", city.string()});
            ASSERT_EQ(0, tiles.status) << tiles.err;
            EXPECT_EQ(std::string::npos, tiles.err.find("extruded instead")) << tiles.err;
        }
    }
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

// PROJ and the network libraries it brings load only for the commands that
// work on a model, once their arguments hold: not for the usage text, an
// unknown command or a command given too little. GEOS loads for none of
// these.
TEST_F(CityImportKindsTest, TheCoordinateSystemLibrariesLoadOnlyForACommandOnAModel)
{
#if !PLENVIA_LAZY_LOADING
    GTEST_SKIP() << "this build links those libraries at start";
#endif
    const std::vector<std::string> log = {"LD_DEBUG=files"};
    const std::vector<std::vector<std::string>> noModel = {{"--help"},
                                                           {"--version"},
                                                           {"create", folder.file("other.sqlite")},
                                                           {"generate", model.string(), "--threads", "0"}};
    for (const std::vector<std::string>& args : noModel) {
        const Outcome run = City(args, log);
        EXPECT_NE(-1, run.status) << args[0];
        for (const char* soname : {"libproj.so.25", "libcurl-gnutls.so.4", "libgeos_c.so.1", "libgeos.so.3.11.1"})
            EXPECT_EQ(Loaded::No, HowLoaded(run.err, soname)) << args[0] << ": " << soname;
    }
    const Outcome created = City({"create", folder.file("other.sqlite"), "--crs", "EPSG:25832"}, log);
    ASSERT_EQ(0, created.status) << created.err;
    EXPECT_NE(Loaded::No, HowLoaded(created.err, "libproj.so.25"));
    EXPECT_EQ(Loaded::No, HowLoaded(created.err, "libgeos_c.so.1"));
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

// Files as portals hand them out: a zipped shapefile ("roads.shp.zip"), a
// zip with a GeoPackage in a folder of its own, a zip with two shapefiles
// of one folder (each a layer). Each is read inside its zip and keeps the
// zip's path as its source; a zip with nothing to read, more than one kind
// of source, or no zip at all inside is refused with the reason.
TEST_F(CityImportKindsTest, ZippedSourcesAreReadInsideTheirZip)
{
    const std::string json = folder.file("roads.geojson");
    std::ofstream(json) << R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Main Street"},"geometry":{"type":"LineString","coordinates":[[500000,5500000],[500100,5500050]]}},
{"type":"Feature","properties":{"name":"Side Street"},"geometry":{"type":"LineString","coordinates":[[500000,5500050],[500100,5500100]]}}]})";
    ASSERT_EQ(0, RunTool({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:32632", "-nln", "roads",
                          folder.file("roads.shp"), json})
                     .status);
    ASSERT_EQ(
        0, RunTool({"ogr2ogr", "-f", "GPKG", "-a_srs", "EPSG:32632", "-nln", "roads", folder.file("city.gpkg"), json})
               .status);
    const std::string zips = "import sys, zipfile\n"
                             "d = sys.argv[1] + '/'\n"
                             "side = ['shp', 'shx', 'dbf', 'prj']\n"
                             "with zipfile.ZipFile(d + 'roads.shp.zip', 'w') as z:\n"
                             "    [z.write(d + 'roads.' + e, 'roads.' + e) for e in side]\n"
                             "with zipfile.ZipFile(d + 'city.zip', 'w') as z:\n"
                             "    z.write(d + 'city.gpkg', 'data/city.gpkg')\n"
                             "    z.writestr('data/README.txt', 'roads of the city')\n"
                             "with zipfile.ZipFile(d + 'two.zip', 'w') as z:\n"
                             "    [z.write(d + 'roads.' + e, 'a/' + n + '.' + e) for e in side for n in ['x', 'y']]\n"
                             "with zipfile.ZipFile(d + 'text.zip', 'w') as z:\n"
                             "    z.writestr('README.txt', 'nothing to import')\n"
                             "with zipfile.ZipFile(d + 'mixed.zip', 'w') as z:\n"
                             "    [z.write(d + 'roads.' + e, 'roads.' + e) for e in side]\n"
                             "    z.write(d + 'city.gpkg', 'city.gpkg')\n"
                             "with zipfile.ZipFile(d + 'nested.zip', 'w') as z:\n"
                             "    z.write(d + 'roads.shp.zip', 'in/roads.shp.zip')\n"
                             "zipfile.ZipFile(d + 'empty.zip', 'w').close()\n"
                             "open(d + 'broken.zip', 'w').write('no zip')\n";
    ASSERT_EQ(0, RunTool({"python3", "-c", zips, folder.path()}).status);

    struct Case {
        const char* file;
        const char* said; // on standard error when refused, else empty
    } const cases[] = {
        {"roads.shp.zip", ""},
        {"city.zip", ""},
        {"two.zip", ""},
        {"text.zip", "text.zip: it holds README.txt: no shapefile, GeoPackage or other vector file, and no raster "
                     "with a place on the earth"},
        {"mixed.zip", "mixed.zip: it holds 2 sources (city.gpkg, roads.shp): unzip it and import them"},
        {"nested.zip", "nested.zip: it holds no source but the zip in/roads.shp.zip, and a zip inside a zip is not "
                       "read: unzip it and import in/roads.shp.zip"},
        {"empty.zip", "empty.zip: it holds no file"},
        {"broken.zip", "broken.zip: it is no zip file that can be read"},
    };
    for (const Case& c : cases) {
        const Outcome o = City({"import", model.string(), folder.file(c.file), "--class", "Transportation"});
        if (*c.said) {
            EXPECT_EQ(1, o.status) << c.file;
            EXPECT_NE(std::string::npos, o.err.find(std::string("cannot import ") + folder.file(c.said))) << o.err;
            EXPECT_EQ(std::string::npos, o.err.find("unknown kind of file")) << o.err;
        } else {
            EXPECT_EQ(0, o.status) << c.file << ": " << o.err;
        }
    }
    // Two roads from each of the three zips (two layers from two.zip).
    EXPECT_EQ(8u, Features(model, L"Transportation").size());
    const Outcome sources =
        RunTool({"sqlite3", model.string(), "SELECT ConnectionString FROM DataSources ORDER BY FeatId"});
    EXPECT_EQ("DefaultFileLocation=\"" + folder.file("roads.shp.zip") + "\";\n" + folder.file("city.zip") + "\n" +
                  "DefaultFileLocation=\"" + folder.file("two.zip") + "\";\nDefaultFileLocation=\"" +
                  folder.file("two.zip") + "\";\n",
              sources.out);
    // Imported again, the zipped shapefile is the same source.
    const Outcome again = City({"import", model.string(), folder.file("roads.shp.zip")});
    EXPECT_EQ(0, again.status) << again.err;
    EXPECT_NE(std::string::npos, (again.out + again.err).find("2 compared, 0 changed")) << again.out << again.err;
}

} // namespace
