// plenvia-city as a user meets it: its help, its answers to bad command
// lines and bad input (a clear message and a status, never a crash), the
// demonstration data, and the camera syntax.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <sys/stat.h>

#include "CameraPlacement.h"
#include "CityChainSupport.h"
#include "Sanitizers.h"
#include "ScratchFolder.h"
#include "VexaGdal.h"

namespace {

using citychain::City;
using citychain::Outcome;
namespace fs = std::filesystem;

// Help counts as a successful run, so the words are looked for in standard output and the status
// must be 0; the refusals further down are looked for in standard error. Each word is checked on
// its own, so one run reports every missing one.
TEST(CityProgramTest, HelpNamesEveryCommandAndTheCameraSyntax)
{
    const Outcome o = City({"--help"});
    ASSERT_EQ(0, o.status) << o.err;
    for (const char* word : {"create MODEL --crs EPSG:CODE", "import MODEL SOURCE", "generate MODEL", "snapshot MODEL",
                             "pick MODEL X Y", "versions MODEL", "demo-data FOLDER", "EX,EY,EZ,TX,TY,TZ", "auto"})
        EXPECT_NE(std::string::npos, o.out.find(word)) << word;
}

// One row of the table of refused command lines, with the exact status and a piece of the message
// that the run must give.
struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as gtest demands.
    const char* name;
    std::vector<std::string> args; // "@" stands for a scratch folder
    int status;
    // A part of the expected text, not the whole: it is searched for anywhere in standard error.
    const char* message;
};

// CTest names the cases by what gtest prints of their parameter.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CityProgramBadInputTest : public ::testing::TestWithParam<BadCase> {
protected:
    // A model to import into, for the cases that need one: made once, each
    // case gets its own copy.
    static void SetUpTestSuite()
    {
        s_model = std::make_unique<plenviatest::ScratchFolder>("city-bad-model");
        // The result is kept instead of asserted here, so that each case can fail with a clear
        // reason before it copies the model.
        s_created = City({"create", s_model->file("m.sqlite"), "--crs", "EPSG:32632"}).status == 0;
    }
    static void TearDownTestSuite() { s_model.reset(); }

    // A pointer, so that the folder is made when the suite starts and not at program start; a run
    // that filters these cases out makes none.
    static inline std::unique_ptr<plenviatest::ScratchFolder> s_model;
    static inline bool s_created = false;
};

TEST_P(CityProgramBadInputTest, IsRefusedWithAMessageAndAStatus)
{
    ASSERT_TRUE(s_created) << "the model to import into was not created";
    plenviatest::ScratchFolder folder("city-bad");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // program starts.
    std::ofstream(folder.file("notes.txt")) << "not a data file\n";
    std::ofstream(folder.file("broken.tif")) << "II*\0 this is no TIFF";
    // The target folder exists already, so the contents are copied into it: m.sqlite lands beside
    // notes.txt, together with whatever else creating the model put in the folder. A case that
    // changed its copy would not disturb the next one.
    std::filesystem::copy(s_model->fsPath(), folder.fsPath(), std::filesystem::copy_options::recursive);
    std::vector<std::string> args;
    // Taken by value because the placeholder is replaced in place and the parameter is const. Only
    // the first "@" of an argument is replaced: "@/m.sqlite" becomes the scratch folder's path
    // followed by "/m.sqlite".
    for (std::string a : GetParam().args) {
        const size_t at = a.find('@');
        if (at != std::string::npos)
            a.replace(at, 1, folder.path());
        args.push_back(a);
    }
    // The SnapshotWithoutDisplay row expects "no display" on every machine, so the program must
    // not find one here even when the tests run on a desktop.
    const Outcome o = City(args, {}, {"DISPLAY"});
    // Checked apart from the status, so that a crash shows as a crash and not just as a wrong
    // number.
    EXPECT_FALSE(o.signalled) << o.err;
    EXPECT_EQ(GetParam().status, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(GetParam().message)) << o.err;
}

// The rows also fix the order of the checks. ImportAtABadPlace names a source that would give
// status 1, yet expects 64, so the option is judged before the source; ImportIntoAnUnknownClass
// likewise expects the class to be refused before notes.txt is. SnapshotWithBadCamera expects 64
// and not the 2 of a missing display. A well-formed but unknown EPSG code gives 1, not 64.
INSTANTIATE_TEST_SUITE_P(
    Table, CityProgramBadInputTest,
    ::testing::Values(
        BadCase{"NoCommand", {}, 64, "no command"}, BadCase{"UnknownCommand", {"explode"}, 64, "unknown command"},
        BadCase{"UnknownOption", {"generate", "@/m.sqlite", "--fast", "1"}, 64, "unknown option --fast"},
        BadCase{"OptionWithoutValue", {"create", "@/n.sqlite", "--crs"}, 64, "needs a value"},
        BadCase{"CreateWithoutSystem", {"create", "@/n.sqlite"}, 64, "--crs"},
        BadCase{"CreateWithUnknownSystem",
                {"create", "@/n.sqlite", "--crs", "EPSG:999999"},
                1,
                "unknown coordinate system"},
        BadCase{"CreateOverAnExistingFile", {"create", "@/notes.txt", "--crs", "EPSG:32632"}, 1, "exists"},
        BadCase{"CreateInAMissingFolder", {"create", "@/none/n.sqlite", "--crs", "EPSG:32632"}, 1, "does not exist"},
        BadCase{"ImportIntoAMissingModel", {"import", "@/none.sqlite", "@/notes.txt"}, 1, "no model"},
        BadCase{"ImportIntoATextFile", {"import", "@/notes.txt", "@/notes.txt"}, 1, "cannot open the model"},
        BadCase{"ImportOfAMissingSource", {"import", "@/m.sqlite", "@/none.gpkg"}, 1, "no such file"},
        BadCase{"ImportOfAnUnknownKind", {"import", "@/m.sqlite", "@/notes.txt"}, 1, "nothing to import"},
        BadCase{"ImportOfABrokenRaster", {"import", "@/m.sqlite", "@/broken.tif"}, 1, "nothing to import"},
        BadCase{"ImportIntoAnUnknownClass",
                {"import", "@/m.sqlite", "@/notes.txt", "--class", "Castles"},
                1,
                "no feature class"},
        BadCase{"ImportAtABadPlace", {"import", "@/m.sqlite", "@/notes.txt", "--at", "1,2,3,4"}, 64, "--at"},
        BadCase{"GenerateAnEmptyModel", {"generate", "@/m.sqlite"}, 1, "no extent"},
        BadCase{"GenerateWithBadThreads", {"generate", "@/m.sqlite", "--threads", "0"}, 64, "--threads"},
        BadCase{"SnapshotWithoutImage", {"snapshot", "@/m.sqlite"}, 64, "--out"},
        BadCase{"SnapshotWithBadCamera",
                {"snapshot", "@/m.sqlite", "--out", "@/a.png", "--camera", "1,2"},
                64,
                "EX,EY,EZ,TX,TY,TZ"},
        BadCase{
            "SnapshotWithBadSize", {"snapshot", "@/m.sqlite", "--out", "@/a.png", "--size", "9x9"}, 64, "WIDTHxHEIGHT"},
        BadCase{"SnapshotWithoutDisplay", {"snapshot", "@/m.sqlite", "--out", "@/a.png"}, 2, "no display"},
        BadCase{"PickAtNoPixel", {"pick", "@/m.sqlite", "a", "3"}, 64, "pixel"},
        BadCase{"VersionsOfAMissingModel", {"versions", "@/none.sqlite"}, 1, "no model"},
        BadCase{"DemoDataAtBadScale", {"demo-data", "@/demo", "--scale", "0"}, 64, "--scale"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(CityProgramTest, SnapshotOfAModelWithoutTilesSaysSo)
{
    // Without a display the program answers with status 2, as the table above shows, and would not
    // get as far as noticing that the model has no tiles.
    if (!citychain::HaveDisplay())
        GTEST_SKIP() << "no X display";
    plenviatest::ScratchFolder folder("city-empty");
    ASSERT_EQ(0, City({"create", folder.file("m.sqlite"), "--crs", "EPSG:32632"}).status);
    const Outcome o = City({"snapshot", folder.file("m.sqlite"), "--out", folder.file("a.png")});
    EXPECT_FALSE(o.signalled);
    EXPECT_EQ(1, o.status);
    EXPECT_NE(std::string::npos, o.err.find("import data and generate")) << o.err;
    // A refused snapshot must not leave an image behind that could be taken for a result.
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.png")));
}

// Two runs write the same data; the layers hold what the README promises.
// A received model whose schema description is no regular file: versions
// and import hung for ever on a FIFO of its name. Each run has a time limit
// (timeout) and, unless sanitized, a memory limit (prlimit); the model
// opens without the description, and the message names it.
TEST(CityProgramTest, ASchemaFileThatIsNoRegularFileIsRefusedAtOnce)
{
    plenviatest::ScratchFolder folder("city-schema-kinds");
    // The demonstration data is made once and gives both cases a valid source, so that the import
    // has real work to finish.
    ASSERT_EQ(0, City({"demo-data", folder.file("data")}).status);
    // The second message names the device and not the link, so the kind reported must be that of
    // the link's target. Reading /dev/zero never reaches an end, and opening a FIFO for reading
    // waits for a writer.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"FIFO", "CityModelSchema.pvschema: it is a FIFO, not a regular file"},
        {"link to /dev/zero", "CityModelSchema.pvschema: it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string model = folder.file(std::string(c.name) == "FIFO" ? "fifo.sqlite" : "zero.sqlite");
        ASSERT_EQ(0, City({"create", model, "--crs", "EPSG:32632"}).status);
        // The description lies in a folder named after the model: fifo.sqlite has
        // fifo.files/CityModelSchema.pvschema.
        const fs::path schema = fs::path(model).replace_extension(".files") / "CityModelSchema.pvschema";
        // Creating the model wrote this file; mkfifo and create_symlink both fail when the name is
        // taken.
        fs::remove(schema);
        if (std::string(c.name) == "FIFO")
            ASSERT_EQ(0, ::mkfifo(schema.c_str(), 0600));
        else
            fs::create_symlink("/dev/zero", schema);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"versions", model},
              std::vector<std::string>{"import", model, folder.file("data/city.gpkg")}}) {
            SCOPED_TRACE(command.front());
            // A sanitized program reserves terabytes of address space: there
            // only the time limit holds.
            std::vector<std::string> args = {"timeout", "-s", "KILL", "60", PLENVIA_CITY_PROGRAM};
            // Put in front of timeout, so the limit of 4 GiB of address space (4294967296 bytes)
            // passes on to timeout and to the program it starts.
            if (!plenvia_test::kSanitized)
                args.insert(args.begin(), {"prlimit", "--as=4294967296"});
            args.insert(args.end(), command.begin(), command.end());
            const Outcome o = citychain::RunTool(args, {}, {"DISPLAY"});
            // Status 0 also shows that the time limit was not reached, since timeout reports a
            // killed command with another status.
            EXPECT_EQ(0, o.status) << o.err;
            EXPECT_NE(std::string::npos, o.err.find(c.message)) << o.err;
        }
        // symlink_status does not follow the link, so this shows that neither command replaced or
        // removed the entry it complained about.
        EXPECT_EQ(std::string(c.name) == "FIFO" ? fs::file_type::fifo : fs::file_type::symlink,
                  fs::symlink_status(schema).type());
    }
}

TEST(CityProgramTest, DemonstrationDataIsTheSameEveryTimeAndHoldsACity)
{
    plenviatest::ScratchFolder folder("city-demo");
    ASSERT_EQ(0, City({"demo-data", folder.file("a")}).status);
    ASSERT_EQ(0, City({"demo-data", folder.file("b")}).status);
    vexa::RegisterGdalDrivers();
    // Pixel values are compared rather than file bytes, so only a difference in the data itself
    // counts.
    for (const char* raster : {"dem.tif", "imagery.tif"}) {
        std::unique_ptr<GDALDataset> a(GDALDataset::Open((folder.file("a/") + raster).c_str(), GDAL_OF_RASTER));
        std::unique_ptr<GDALDataset> b(GDALDataset::Open((folder.file("b/") + raster).c_str(), GDAL_OF_RASTER));
        ASSERT_TRUE(a && b) << raster;
        const int w = a->GetRasterXSize(), h = a->GetRasterYSize(), n = a->GetRasterCount();
        // Sized from the first raster for both. If the second were smaller, reading the same
        // window from it would fail the assertion below; Byte values fit a float exactly, so the
        // conversion hides no difference.
        std::vector<float> va(size_t(w) * h * n), vb(va.size());
        // With no band list GDAL reads bands 1 to n, and the zero spacings pack them one whole
        // band after another, which fills w * h * n floats.
        ASSERT_EQ(CE_None, a->RasterIO(GF_Read, 0, 0, w, h, va.data(), w, h, GDT_Float32, n, nullptr, 0, 0, 0));
        ASSERT_EQ(CE_None, b->RasterIO(GF_Read, 0, 0, w, h, vb.data(), w, h, GDT_Float32, n, nullptr, 0, 0, 0));
        EXPECT_EQ(va, vb) << raster;
    }
    std::unique_ptr<GDALDataset> gpkg(GDALDataset::Open(folder.file("a/city.gpkg").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(gpkg);
    // The layer belongs to the dataset, so gpkg must stay open as long as buildings is used.
    OGRLayer* buildings = gpkg->GetLayerByName("buildings");
    ASSERT_TRUE(buildings && gpkg->GetLayerByName("roads") && gpkg->GetLayerByName("water"));
    EXPECT_GE(buildings->GetFeatureCount(), 200);
    EXPECT_LE(buildings->GetFeatureCount(), 400);
    int holes = 0, lShapes = 0;
    for (auto& f : *buildings) {
        const auto* polygon = f->GetGeometryRef()->toPolygon();
        holes += polygon->getNumInteriorRings() > 0;
        // A closed ring repeats its first point: the six corners of an L give 7 points, while a
        // rectangle gives 5.
        lShapes += polygon->getExteriorRing()->getNumPoints() == 7;
        EXPECT_GE(f->GetFieldAsDouble("height"), 8.0);
    }
    EXPECT_GT(holes, 5);
    EXPECT_GT(lShapes, 20);
}

TEST(CityProgramTest, ScaleMakesTheAreaThatManyTimesLarger)
{
    using zyl::city::DemoData;
    EXPECT_DOUBLE_EQ(1000.0, DemoData::Side(1));
    // The scale applies to the area, so the side grows with its square root: from 1000 to about
    // 3162 at scale 10. The tolerance leaves room for a rounded side: 3160 gives 9.986 and passes,
    // 3150 gives 9.923 and fails.
    EXPECT_NEAR(10.0, DemoData::Side(10) * DemoData::Side(10) / (DemoData::Side(1) * DemoData::Side(1)), 0.05);
}

struct CameraCase {
    const char* text;
    bool good;
    // Compared only for texts that are good; a refused text says nothing about it.
    bool automatic;
};

TEST(CityProgramTest, CameraTextsAreReadInTheCForm)
{
    // The second text looks straight down from 300 above its target and is valid, whereas
    // "1,2,3,1,2,3" puts eye and target at the same point, which leaves no direction to look in.
    // The rest cover too few and too many numbers, a wrong separator, a value that is not finite,
    // and the case of "auto".
    const CameraCase cases[] = {
        {"auto", true, true},
        {"500100.5,5500200,300,500100.5,5500200,0", true, false},
        {"1,2,3,1,2,3", false, false},
        {"1,2,3,4,5", false, false},
        {"1,2,3,4,5,6,7", false, false},
        {"1;2;3;4;5;6", false, false},
        {"1,2,3,4,5,nan", false, false},
        {"Auto", false, false},
    };
    for (const CameraCase& c : cases) {
        // Fresh for each text, so that neither the automatic flag nor an error can carry over from
        // the row before.
        zyl::city::CameraPlacement spec;
        std::string error;
        EXPECT_EQ(c.good, zyl::city::CameraPlacement::Parse(c.text, spec, error)) << c.text;
        if (c.good)
            EXPECT_EQ(c.automatic, spec.automatic) << c.text;
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
    zyl::city::CameraPlacement spec;
    std::string error;
    ASSERT_TRUE(zyl::city::CameraPlacement::Parse("500100.5,5500200,300,500100.5,5500200,0", spec, error));
    // The first and the sixth number are checked, the two ends of the eye-then-target order.
    EXPECT_DOUBLE_EQ(500100.5, spec.eye.x);
    EXPECT_DOUBLE_EQ(0.0, spec.target.z);
}

} // namespace
