/*
 * Drives CoreCityModel and the application that creates and opens it, with real databases and
 * folders under the scratch folder CoreFixture builds for each test. String getters hand their
 * result to a sink, so the tests pass a StoreText and then look at its value, null flag and call
 * count. Property changes are seen through RecordingModel, which is what the test application
 * creates for every new model. The failure tests keep a LogCapture alive around the call and check
 * the logged message, and in several cases also what is left on disk.
 */
#include "CoreApiFixture.h"

#include "City.h"
#include "CityDatabase.h"
#include "DatabaseObject.h"
#include "SRSCoordSys.h"

#include <cctype>
#include <cmath>

using namespace coreapitest;
using zyl::api::CoreCityModel;

namespace {

// Sink that keeps the last text it was given. It tells a null text from an empty one, since both
// leave an empty value, and counts its calls so that a test can see that a getter or validator
// reported exactly once or not at all.
class StoreText : public zyl::IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& text) override
    {
        // A std::wstring cannot be assigned from a null pointer, so null is stored as empty text
        // and remembered in isNull.
        value = text ? text : L"";
        isNull = text == nullptr;
        ++calls;
        // True asks the caller to go on with further items, as potentialTargetClassesImpl in the
        // fixture reads the result.
        return true;
    }
    std::wstring value;
    bool isNull = false;
    int calls = 0;
};

// Gives access to the notifications a model has recorded. The cast is to a reference, so a model
// of another class throws std::bad_cast; a null model must be ruled out first, which is why tests
// assert the model before they call this. The reference is good only while the model lives.
RecordingModel& Recording(const std::shared_ptr<CoreCityModel>& model)
{
    return dynamic_cast<RecordingModel&>(*model);
}

} // namespace

// One row of the name table. The message is compared only when valid is false, so valid rows leave
// it empty; name may be null, which is a case of its own.
struct NameCase {
    const wchar_t* name;
    bool valid;
    const char* message;
};

// The name in safe characters (test listings and failure messages).
std::string SafeName(const NameCase& c)
{
    // Null is handled before N(), which takes a std::wstring and cannot be built from a null
    // pointer.
    std::string text = c.name ? N(c.name) : std::string("null");
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "a:b/c"
    // becomes "a_b_c". The cast matters because std::isalnum is undefined for negative values,
    // which a plain char can hold.
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase; otherwise a failure would print the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << SafeName(c);
}

class ValidateCityNameTest : public ::testing::TestWithParam<NameCase> {};

// A rejected name gives exactly one message even when it has several bad characters, and an
// accepted name never touches the sink. Which character is named does not follow from its
// position: for "a:b/c" the message is about "/", although ":" stands earlier in the text.
TEST_P(ValidateCityNameTest, ReportsTheFirstOffendingCharacter)
{
    const NameCase& c = GetParam();
    StoreText errors;
    EXPECT_EQ(c.valid, CoreCityModel::ValidateCityName(c.name, errors));
    if (c.valid) {
        EXPECT_EQ(0, errors.calls);
    } else {
        EXPECT_EQ(1, errors.calls);
        EXPECT_EQ(c.message, N(errors.value));
    }
}

// Blank text, empty text and null are all expected to count as empty, while a space inside a name
// such as "New York" is allowed.
INSTANTIATE_TEST_SUITE_P(Names, ValidateCityNameTest,
                         ::testing::Values(NameCase{L"Springfield", true, ""}, NameCase{L"New York", true, ""},
                                           NameCase{L"   ", false, "model name is empty"},
                                           NameCase{L"", false, "model name is empty"},
                                           NameCase{nullptr, false, "model name is empty"},
                                           NameCase{L"a\"b", false, "model name contains an invalid character: \"\"\""},
                                           NameCase{L"a\\b", false, "model name contains an invalid character: \"\\\""},
                                           NameCase{L"a:b/c", false, "model name contains an invalid character: \"/\""},
                                           NameCase{L"a:b", false, "model name contains an invalid character: \":\""},
                                           NameCase{L"a*b", false, "model name contains an invalid character: \"*\""},
                                           NameCase{L"what?", false, "model name contains an invalid character: \"?\""},
                                           NameCase{L"<a", false, "model name contains an invalid character: \"<\""},
                                           NameCase{L"a>", false, "model name contains an invalid character: \">\""},
                                           NameCase{L"a|b", false, "model name contains an invalid character: \"|\""}),
                         // Listed by position and the name tested, in safe characters.
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             // The index keeps the names unique, which GoogleTest requires: a"b
                             // and a\b both turn into "a_b", and become "5_a_b" and "6_a_b".
                             return std::to_string(info.index) + "_" + SafeName(info.param);
                         });

using CityModelTest = CoreFixture;

// Checks what creation alone sets up, before any setter is called: the folders beside the
// database, the copied styles, the default values and the single model record.
TEST_F(CityModelTest, NewModelHasFoldersDefaultsAndOneModelItem)
{
    auto model = newModel("city.sqlite");
    ASSERT_TRUE(model);
    StoreText city, styles, skies, resource, assets;
    model->getCityDataFolder(city);
    model->getStylesDataFolder(styles);
    model->getSkiesDataFolder(skies);
    model->getResourceDataFolder(resource);
    model->getAssetsDataFolder(assets);
    // The data folder takes its name from the database file, so "city.sqlite" goes with
    // "city.files/". The paths end in a slash, and the checks below append file names to them
    // directly.
    EXPECT_EQ(modelPath("city.files/"), city.value);
    EXPECT_EQ(city.value + L"styles/", styles.value);
    EXPECT_EQ(city.value + L"skies/", skies.value);
    EXPECT_EQ(W(m_resources.string()) + L"/", resource.value);
    EXPECT_EQ(resource.value + L"assets/", assets.value);
    EXPECT_TRUE(fs::is_regular_file(N(styles.value) + "default.style"));
    // The dot file and the file in "sub/" were planted by the fixture to show that the styles are
    // copied with subfolders and hidden files.
    EXPECT_TRUE(fs::is_regular_file(N(styles.value) + ".hidden"));
    EXPECT_TRUE(fs::is_regular_file(N(styles.value) + "sub/more.style"));
    // The fixture's resources hold no skies folder, so this one must have been made by the
    // creation itself.
    EXPECT_TRUE(fs::is_directory(N(skies.value)));
    EXPECT_TRUE(fs::is_regular_file(N(model->Db()->SchemaInfoPath())));

    EXPECT_EQ(CoreCityModel::Box, model->getSkyType());
    StoreText sky;
    EXPECT_TRUE(model->getSkyTextureFileName(sky));
    EXPECT_EQ(L":/Resources/DefaultSky.dds", sky.value);
    EXPECT_FALSE(model->hasUserExtent());
    EXPECT_FALSE(model->hasGenerationTime());
    ASSERT_TRUE(model->Db()->GetCoordinateSystem());
    EXPECT_EQ(L"LL84", model->Db()->GetCoordinateSystem()->GetCode());

    zyl::City item(model->Db());
    // A null filter counts all records of the class; the model's own record must be the only one.
    EXPECT_EQ(1, item.queryCount(nullptr));
    // The drawing tools' sketches show.
    ASSERT_TRUE(item.read());
    EXPECT_TRUE(item.getSketch2DMode());
}

// Sets every property once, checks that each setter notified in the order of the calls, reads the
// values back, and then clears three of them to see what the getters return for unset values.
TEST_F(CityModelTest, PropertiesRoundTripWithNotificationsInOrder)
{
    auto model = newModel("city.sqlite");
    ASSERT_TRUE(model);
    RecordingModel& rec = Recording(model);
    // Forgets whatever was recorded while the model was created, so that the list compared below
    // comes from the setters alone.
    rec.properties.clear();

    model->setName(L"Gotham");
    model->setDescription(L"A dark city");
    const zyl::BBox<2, double> extent(zyl::Vec<2, double>(8.5, 47.25), zyl::Vec<2, double>(8.75, 47.5));
    model->setExtent(extent);
    model->setGenerationTime(VexaDateTime(2024, 5, 17, 13, 45, 30.0f));
    auto utm = zyl::SRSCoordSys::Create(L"UTM84-32N");
    ASSERT_TRUE(utm);
    model->setUserCS(utm);
    model->setUnitSystem(zyl::Feet);
    model->setSkyType(CoreCityModel::Phys);
    model->setSkyTextureFileName(L"skies/night.dds");
    model->setMaxTileSize(750.5);

    // The names are those of the record's columns, not of the setters: setExtent reports
    // "Geometry" and setSkyTextureFileName reports "SkyTex".
    const std::vector<std::wstring> expected = {
        L"Name",       L"Description", L"Geometry", L"GenerateDateTime", L"UserCoordSysWkt",
        L"LengthUnit", L"SkyType",     L"SkyTex",   L"MaxTileSize"};
    EXPECT_EQ(expected, rec.properties);

    StoreText name, description, sky;
    EXPECT_TRUE(model->getName(name));
    EXPECT_EQ(L"Gotham", name.value);
    EXPECT_TRUE(model->getDescription(description));
    EXPECT_EQ(L"A dark city", description.value);
    EXPECT_TRUE(model->hasUserExtent());
    EXPECT_EQ(extent, model->getExtent(false));
    EXPECT_TRUE(model->hasGenerationTime());
    const VexaDateTime t = model->getGenerationTime();
    EXPECT_EQ(2024, t.year);
    EXPECT_EQ(5, t.month);
    EXPECT_EQ(17, t.day);
    EXPECT_EQ(13, t.hour);
    EXPECT_EQ(45, t.minute);
    EXPECT_EQ(30.0f, t.seconds);
    ASSERT_TRUE(model->getUserCS());
    // The getter need not return the object that was set, so the two systems are compared by
    // meaning and not by pointer.
    EXPECT_TRUE(model->getUserCS()->IsSameAs(utm.get()));
    // The model's own system stays: its geometry is stored in it.
    EXPECT_EQ(L"LL84", model->Db()->GetCoordinateSystem()->GetCode());
    EXPECT_EQ(zyl::Feet, model->getUnitSystem());
    EXPECT_EQ(CoreCityModel::Phys, model->getSkyType());
    EXPECT_TRUE(model->getSkyTextureFileName(sky));
    EXPECT_EQ(L"skies/night.dds", sky.value);
    EXPECT_EQ(750.5, model->getMaxTileSize());

    // Cleared values: null name, a date without time, no user system.
    rec.properties.clear();
    model->setName(nullptr);
    // With hour and minute at -1 this is a date without a time, which counts as no generation time
    // at all: the date is not kept either, and the year reads back as -1 below.
    model->setGenerationTime(VexaDateTime(2024, 5, 17, -1, -1, 0.0f));
    model->setUserCS(nullptr);
    EXPECT_EQ((std::vector<std::wstring>{L"Name", L"GenerateDateTime", L"UserCoordSysWkt"}), rec.properties);
    StoreText cleared;
    // For a null name the getter returns false but still calls the sink once, with null. A caller
    // that looks only at the text could not tell this from an empty name.
    EXPECT_FALSE(model->getName(cleared));
    EXPECT_EQ(1, cleared.calls);
    EXPECT_TRUE(cleared.isNull);
    EXPECT_FALSE(model->hasGenerationTime());
    const VexaDateTime unset = model->getGenerationTime();
    EXPECT_EQ(-1, unset.year);
    EXPECT_EQ(-1, unset.hour);
    EXPECT_EQ(0.0f, unset.seconds);
    // Without a user system the getter falls back to the model's own system and does not return
    // null.
    EXPECT_EQ(L"LL84", model->getUserCS()->GetCode());
}

// Writes the record directly through zyl::City, past the model's setters, to get contents that
// cannot be read as a system. The getters must then fall back to the model's own system and to an
// undefined unit instead of throwing.
TEST_F(CityModelTest, UnreadableUserSystemAndMissingUnitFallBack)
{
    auto model = newModel("city.sqlite");
    ASSERT_TRUE(model);
    {
        zyl::City item(model->Db());
        ASSERT_TRUE(item.read());
        item.setValue(zyl::City::_UserCoordSysWkt(), L"garbage that names no system");
        item.setNull(zyl::City::_LengthUnit());
        ASSERT_TRUE(item.write());
    }
    ASSERT_TRUE(model->getUserCS());
    EXPECT_EQ(L"LL84", model->getUserCS()->GetCode());
    EXPECT_EQ(zyl::Undefined, model->getUnitSystem());
}

// Covers a database whose model record is gone. Getters throw, a setter passes without an
// exception or a notification, and opening the model again is refused.
TEST_F(CityModelTest, GettersThrowWithoutModelItem)
{
    auto model = newModel("city.sqlite");
    ASSERT_TRUE(model);
    {
        zyl::City item(model->Db());
        // The cast gives the null its type. A null filter matches all records, and the result
        // confirms that exactly one was removed.
        ASSERT_EQ(1, item.remove(static_cast<VexaFilter*>(nullptr)));
    }
    StoreText name;
    // Written out as try and catch because EXPECT_THROW cannot check the text of the exception.
    try {
        model->getName(name);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ("Could not access model item in database.", e.what());
    }
    EXPECT_THROW(model->getSkyType(), std::runtime_error);
    // A write that changes no record notifies nothing.
    Recording(model).properties.clear();
    model->setName(L"x");
    EXPECT_TRUE(Recording(model).properties.empty());
    // Such a model does not open again.
    const std::wstring path = modelPath("city.sqlite");
    model.reset();
    LogCapture log;
    EXPECT_FALSE(m_app->openCityModel(path.c_str(), L""));
    // The refusal is quiet: LogCapture collects WARN and above, and nothing of that level is
    // logged.
    EXPECT_TRUE(log.messages().empty());
}

// Checks the defaults of a fresh configuration first, then a model created with its own extent,
// and last a template path that leads nowhere.
TEST_F(CityModelTest, ExtentAndTemplateChoices)
{
    zyl::api::NewCityModelConfig config;
    EXPECT_EQ(L"LL84", config.m_coordSys);
    EXPECT_TRUE(config.m_extent.isEmpty());
    EXPECT_EQ(-1, config.m_generationTime.year);
    EXPECT_EQ(0.0f, config.m_generationTime.seconds);

    config.m_name = L"Boxed";
    // An empty system name is not an error; the model is created in LL84, as the check below
    // shows.
    config.m_coordSys = L"";
    config.m_extent = zyl::BBox<2, double>(zyl::Vec<2, double>(1, 2), zyl::Vec<2, double>(3, 4));
    auto boxed = m_app->newCityModel(config, modelPath("boxed.sqlite").c_str(), L"");
    ASSERT_TRUE(boxed);
    EXPECT_EQ(config.m_extent, boxed->getExtent(true));
    EXPECT_EQ(L"LL84", boxed->Db()->GetCoordinateSystem()->GetCode());

    // A template that does not exist: created all the same, after two WARNs.
    LogCapture log;
    config.m_schemaTemplate = W((m_folder.fsPath() / "none.pvschema").string());
    auto fallback = m_app->newCityModel(config, modelPath("fallback.sqlite").c_str(), L"");
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(log.contains("Schema template file not found: "));
    EXPECT_TRUE(log.contains("Failed to copy schema info into model folder."));
}

struct CreateFailure {
    const char* what;
    const char* message;
};

// Each block makes creation fail for a different reason: the name, the coordinate system, an
// occupied path and a missing resource folder. Every block uses its own database path, so no
// result depends on the one before.
TEST_F(CityModelTest, CreateFailuresReportAndLeaveNothing)
{
    LogCapture log;
    zyl::api::NewCityModelConfig bad;
    bad.m_name = L"what?";
    EXPECT_FALSE(m_app->newCityModel(bad, modelPath("q.sqlite").c_str(), L""));
    EXPECT_TRUE(log.contains("invalid model name: what?: model name contains an invalid character: \"?\""));
    EXPECT_FALSE(fs::exists(N(modelPath("q.sqlite"))));
    EXPECT_FALSE(fs::exists(N(modelPath("q.files"))));

    zyl::api::NewCityModelConfig cs;
    cs.m_name = L"Nowhere";
    cs.m_coordSys = L"NOT-A-SYSTEM";
    EXPECT_FALSE(m_app->newCityModel(cs, modelPath("cs.sqlite").c_str(), L""));
    EXPECT_TRUE(log.contains("initialization of model coord system failed: NOT-A-SYSTEM"));

    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the model is created over it.
    std::ofstream(N(modelPath("taken.sqlite"))) << "x";
    zyl::api::NewCityModelConfig ok;
    ok.m_name = L"Taken";
    EXPECT_FALSE(m_app->newCityModel(ok, modelPath("taken.sqlite").c_str(), L""));
    EXPECT_TRUE(log.contains("Model database already exists at the given location: " + N(modelPath("taken.sqlite"))));

    // This changes the resources of the current test alone, because the fixture lays them out
    // again for each test. The configuration is the one from the block above, with a path that is
    // still free.
    fs::remove_all(m_resources / "assets");
    EXPECT_FALSE(m_app->newCityModel(ok, modelPath("noassets.sqlite").c_str(), L""));
    EXPECT_TRUE(log.contains("assets data folder is not valid: "));
}

TEST_F(CityModelTest, FailureInTheMiddleRemovesWhatWasWrittenSoRetryWorks)
{
    // Without "styles/" in the resources the creation fails after the
    // database and its folder were written.
    fs::rename(m_resources / "styles", m_folder.fsPath() / "styles-away");
    LogCapture log;
    const std::wstring path = modelPath("retry.sqlite");
    zyl::api::NewCityModelConfig config;
    config.m_name = L"Retry";
    EXPECT_FALSE(m_app->newCityModel(config, path.c_str(), L""));
    EXPECT_TRUE(log.contains("styles could not be copied to the new model styles folder: "));
    // A database left behind would make the second attempt fail, since creation refuses a path
    // that already exists.
    EXPECT_FALSE(fs::exists(N(path)));
    // SQLite keeps its write-ahead log beside the database under this suffix, and it must go
    // together with the database.
    EXPECT_FALSE(fs::exists(N(path) + "-wal"));
    EXPECT_FALSE(fs::exists(N(modelPath("retry.files"))));
    // The failed model must not stay registered as open either, or the same path could not be used
    // cleanly again.
    EXPECT_FALSE(m_app->isOpenCityModel(path.c_str()));

    fs::rename(m_folder.fsPath() / "styles-away", m_resources / "styles");
    auto model = m_app->newCityModel(config, path.c_str(), L"");
    ASSERT_TRUE(model);
    StoreText name;
    model->getName(name);
    EXPECT_EQ(L"Retry", name.value);
}

// The clean-up after a failed creation may remove only what that creation made. Here the data
// folder and a file in it exist beforehand, so the new database must go while the folder and
// "mine.txt" stay.
TEST_F(CityModelTest, AFolderThatExistedBeforeIsLeftAlone)
{
    fs::create_directories(N(modelPath("kept.files")));
    std::ofstream(N(modelPath("kept.files/mine.txt"))) << "mine";
    // Without the styles creation fails midway, after the database was written, so that the
    // clean-up really runs.
    fs::remove_all(m_resources / "styles");
    zyl::api::NewCityModelConfig config;
    config.m_name = L"Kept";
    EXPECT_FALSE(m_app->newCityModel(config, modelPath("kept.sqlite").c_str(), L""));
    EXPECT_FALSE(fs::exists(N(modelPath("kept.sqlite"))));
    EXPECT_TRUE(fs::exists(N(modelPath("kept.files/mine.txt"))));
}

// Adds two files of known size, 1000 and 234 bytes, and expects the total to grow by exactly 1234.
// One is a dot file two folders down and the other has no extension, so a count that skips either
// kind would fall short.
TEST_F(CityModelTest, BytesOnDiskCountsHiddenFilesAndTheDatabase)
{
    auto model = newModel("city.sqlite");
    ASSERT_TRUE(model);
    const int64_t before = model->bytesOnDisk();
    StoreText folder;
    model->getCityDataFolder(folder);
    fs::create_directories(N(folder.value) + "deep/er");
    // Each temporary stream flushes and closes at the end of its statement, so the full sizes are
    // on disk when bytesOnDisk measures them.
    std::ofstream(N(folder.value) + "deep/er/.secret", std::ios::binary) << std::string(1000, 'x');
    std::ofstream(N(folder.value) + "noextension", std::ios::binary) << std::string(234, 'y');
    EXPECT_EQ(before + 1234, model->bytesOnDisk());
    // The total includes the database and also the copied styles, so the database size is only a
    // lower bound.
    EXPECT_GE(before, static_cast<int64_t>(fs::file_size(N(modelPath("city.sqlite")))));
}

// A model whose styles folder has vanished is not opened. The folder's path is fetched while the
// model is still open, and the log message must name that same path.
TEST_F(CityModelTest, OpenFailsWhenStylesFolderIsGone)
{
    auto model = newModel("city.sqlite");
    ASSERT_TRUE(model);
    StoreText styles;
    model->getStylesDataFolder(styles);
    model.reset();
    fs::remove_all(N(styles.value));
    LogCapture log;
    EXPECT_FALSE(m_app->openCityModel(modelPath("city.sqlite").c_str(), L""));
    EXPECT_TRUE(log.contains("styles data folder is not valid: " + N(styles.value)));
}
