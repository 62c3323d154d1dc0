/*
 * Exercises CoreApplication through its public calls: the folder texts, the models it holds open,
 * its refusal to delete, move or copy model files, and the look-ups at start. What the application
 * hands out through an enumerator is gathered by two small sinks, one for texts and one for
 * models. An application is the process-wide instance only while it lives, so tests that make
 * their own bound its life with a scope. The look-up tests also rest on static state that outlives
 * one application, which is why their order of calls matters.
 */
#include "CoreApiFixture.h"

#include "CityDatabase.h"
#include "DataProviderRegistry.h"
#include "FewProcessors.h"

#include <unistd.h>

using namespace coreapitest;
using zyl::api::CoreApplication;
using zyl::api::CoreCityModel;

namespace {

// Copies the text, so the value stays readable after the call that delivered it. A sink can be
// used again: a later text replaces the value, while the count goes on.
class AppTextSink : public zyl::IEnumerate<const wchar_t*> {
public:
    bool operator()(const wchar_t* const& text) override
    {
        // Assigning a null pointer to a wstring is undefined, so null is kept as an empty text;
        // only the count then tells it from a sink that was never called.
        value = text ? text : L"";
        ++calls;
        return true;
    }
    std::wstring value;
    int calls = 0;
};

// Holds shared pointers, so every model it has gathered stays alive, and therefore open, as long
// as the sink does.
class CountModels : public zyl::IEnumerate<std::shared_ptr<CoreCityModel>> {
public:
    explicit CountModels(bool stopAtFirst) : m_stop(stopAtFirst) {}
    bool operator()(const std::shared_ptr<CoreCityModel>& model) override
    {
        models.push_back(model);
        // The model is stored before the answer is given, so a sink that stops at the first still
        // ends up with one model, not none.
        return !m_stop;
    }
    std::vector<std::shared_ptr<CoreCityModel>> models;

private:
    bool m_stop;
};

} // namespace

TEST(CoreApplicationFolders, StartTextsAndInstanceLifetime)
{
    // Needs a process in which no earlier test has left an application alive.
    EXPECT_EQ(nullptr, CoreApplication::Instance());
    {
        TestApplication app;
        EXPECT_EQ(&app, CoreApplication::Instance());
        AppTextSink user, resource, assets;
        EXPECT_TRUE(app.getUserDataFolder(user));
        EXPECT_TRUE(app.getResourceDataFolder(resource));
        EXPECT_TRUE(app.getAssetsDataFolder(assets));
        EXPECT_EQ(L"<undefined user data folder>", user.value);
        EXPECT_EQ(L"<undefined resource data folder>", resource.value);
        EXPECT_EQ(L"<undefined assets data folder>", assets.value);
        EXPECT_EQ(1, user.calls);

        EXPECT_FALSE(app.isInitialized());
        EXPECT_TRUE(app.initialize());
        // A second initialize reports false but does not undo the first: the application stays
        // initialized.
        EXPECT_FALSE(app.initialize());
        EXPECT_TRUE(app.isInitialized());
    }
    EXPECT_EQ(nullptr, CoreApplication::Instance());
}

TEST(CoreApplicationFolders, SettersAppendSlashAndKeepTextsOnFailure)
{
    plenviatest::ScratchFolder folder("coreapi-folders");
    TestApplication app;
    LogCapture log;

    // An existing folder without its "assets/": false, but both texts kept.
    const std::wstring res = W(folder.path());
    EXPECT_FALSE(app.setResourceDataFolder(res.c_str()));
    EXPECT_TRUE(log.contains("assets data folder does not exists: " + folder.path() + "/assets/"));
    AppTextSink resource, assets;
    app.getResourceDataFolder(resource);
    app.getAssetsDataFolder(assets);
    EXPECT_EQ(res + L"/", resource.value);
    EXPECT_EQ(res + L"/assets/", assets.value);

    fs::create_directories(folder.fsPath() / "assets");
    EXPECT_TRUE(app.setResourceDataFolder((res + L"/").c_str()));

    EXPECT_TRUE(app.setUserDataFolder(res.c_str()));
    // Empty and null are refused before anything is stored, so the folder set just above is still
    // the one read back.
    EXPECT_FALSE(app.setUserDataFolder(L""));
    EXPECT_TRUE(log.contains("no empty user data folder allowed"));
    EXPECT_FALSE(app.setUserDataFolder(nullptr));
    AppTextSink user;
    app.getUserDataFolder(user);
    EXPECT_EQ(res + L"/", user.value);

    // Unlike an empty text, a missing folder is stored although the call returns false; callers
    // cannot take false to mean that the old folder is still set.
    EXPECT_FALSE(app.setUserDataFolder(L"/no/such/folder"));
    EXPECT_TRUE(log.contains("user data folder does not exists: /no/such/folder/"));
    app.getUserDataFolder(user);
    EXPECT_EQ(L"/no/such/folder/", user.value);
    // A backslash does not count as the trailing separator.
    app.setUserDataFolder(L"C:\\data\\");
    app.getUserDataFolder(user);
    EXPECT_EQ(L"C:\\data\\/", user.value);
}

using CoreApplicationModels = CoreFixture;

TEST_F(CoreApplicationModels, SameFileUnderAnySpellingIsOneModel)
{
    std::shared_ptr<CoreCityModel> created = newModel("city.sqlite");
    ASSERT_TRUE(created);
    const std::wstring path = modelPath("city.sqlite");

    // The created model is the open one.
    EXPECT_EQ(created, m_app->openCityModel(path.c_str(), L""));

    // "..", a doubled separator, a relative path and a symbolic link.
    const fs::path models = m_folder.fsPath() / "models";
    // The folder must really exist: the file system cannot resolve "sub/.." through a missing one.
    fs::create_directories(models / "sub");
    fs::create_symlink(models / "city.sqlite", m_folder.fsPath() / "link.sqlite");
    const fs::path cwd = fs::current_path();
    // The relative spellings resolve against the working directory, which belongs to the whole
    // process. It is put back after the loop, and the loop uses EXPECT, not ASSERT, so that a
    // failed check does not return before that.
    fs::current_path(m_folder.fsPath());
    const std::vector<std::string> spellings = {
        (models / "sub" / ".." / "city.sqlite").string(),
        models.string() + "//city.sqlite",
        "models/city.sqlite",
        "./models/../models/city.sqlite",
        (m_folder.fsPath() / "link.sqlite").string(),
        "link.sqlite",
    };
    for (const std::string& spelling : spellings) {
        EXPECT_TRUE(m_app->isOpenCityModel(W(spelling).c_str())) << spelling;
        EXPECT_EQ(created, m_app->openCityModel(W(spelling).c_str(), L"")) << spelling;
        zyl::api::NewCityModelConfig config;
        config.m_name = L"Other";
        EXPECT_FALSE(m_app->newCityModel(config, W(spelling).c_str(), L"")) << spelling;
    }
    fs::current_path(cwd);

    CountModels all(false);
    m_app->getOpenCityModels(all);
    // Six spellings were opened and six creations refused, yet the list still holds the one model.
    ASSERT_EQ(1u, all.models.size());
    EXPECT_EQ(created, all.models[0]);
}

TEST_F(CoreApplicationModels, ReleasedModelClosesAndOpensAfresh)
{
    const std::wstring path = modelPath("city.sqlite");
    std::shared_ptr<CoreCityModel> first = newModel("city.sqlite");
    ASSERT_TRUE(first);
    const CoreCityModel* address = first.get();
    (void)address;
    // This was the last owner: the application keeps no model alive by itself, so the release
    // alone closes it.
    first.reset();
    EXPECT_FALSE(m_app->isOpenCityModel(path.c_str()));
    CountModels none(false);
    m_app->getOpenCityModels(none);
    EXPECT_TRUE(none.models.empty());

    std::shared_ptr<CoreCityModel> again = m_app->openCityModel(path.c_str(), L"");
    ASSERT_TRUE(again);
    EXPECT_TRUE(m_app->isOpenCityModel(path.c_str()));
    AppTextSink uri;
    again->getCityUri(uri);
    EXPECT_EQ(path, uri.value);
    AppTextSink name;
    EXPECT_TRUE(again->getName(name));
    EXPECT_EQ(L"Testville", name.value);
}

TEST_F(CoreApplicationModels, OpenModelListStopsWhenTheSinkSaysSo)
{
    auto a = newModel("a.sqlite");
    auto b = newModel("b.sqlite");
    // Both pointers must be held to the end, as a released model drops out of the list.
    ASSERT_TRUE(a && b);
    CountModels first(true);
    m_app->getOpenCityModels(first);
    EXPECT_EQ(1u, first.models.size());
    CountModels all(false);
    m_app->getOpenCityModels(all);
    EXPECT_EQ(2u, all.models.size());
}

TEST_F(CoreApplicationModels, OpeningWhatIsNoModelFails)
{
    EXPECT_FALSE(m_app->openCityModel(modelPath("missing.sqlite").c_str(), L""));
    EXPECT_FALSE(m_app->openCityModel(nullptr, L""));
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the file is opened as a model.
    std::ofstream(m_folder.fsPath() / "models" / "junk.sqlite") << "not a database";
    EXPECT_FALSE(m_app->openCityModel(modelPath("junk.sqlite").c_str(), L""));
    EXPECT_FALSE(m_app->isOpenCityModel(modelPath("junk.sqlite").c_str()));
}

TEST_F(CoreApplicationModels, DeleteMoveCopyNeverTouchFiles)
{
    auto open = newModel("open.sqlite");
    ASSERT_TRUE(open);
    // The returned pointer is dropped at once, which leaves a file whose model is closed.
    newModel("closed.sqlite");
    LogCapture log;
    const std::wstring o = modelPath("open.sqlite"), c = modelPath("closed.sqlite"), t = modelPath("t.sqlite");
    EXPECT_FALSE(m_app->deleteCityModel(o.c_str()));
    EXPECT_TRUE(log.contains("cannot delete an open model: "));
    // A closed model is refused as well, so being open only decides which message is logged, not
    // the result.
    EXPECT_FALSE(m_app->deleteCityModel(c.c_str()));
    EXPECT_FALSE(m_app->moveCityModel(c.c_str(), o.c_str()));
    EXPECT_TRUE(log.contains("cannot move to an open model: "));
    EXPECT_FALSE(m_app->copyCityModel(o.c_str(), t.c_str()));
    EXPECT_TRUE(log.contains("cannot copy an open model: "));
    EXPECT_FALSE(m_app->copyCityModel(c.c_str(), t.c_str()));
    EXPECT_FALSE(m_app->moveCityModel(nullptr, t.c_str()));
    EXPECT_TRUE(fs::exists(N(c)));
    EXPECT_TRUE(fs::exists(N(o)));
    EXPECT_FALSE(fs::exists(N(t)));
}

TEST_F(CoreApplicationModels, RegistryIsOwnedAndReachable)
{
    const zyl::api::DataProviderRegistry& registry = m_app->getDataProviderRegistry();
    EXPECT_EQ(&registry, &CoreApplication::Instance()->getDataProviderRegistry());
}

// The program starts the look-ups before its application object (beside
// the toolkit's start): the application made next takes them over, and
// they start once per process.
TEST(CoreApplicationStartupReads, StartedAheadAreTakenByTheNextApplication)
{
    ASSERT_EQ(nullptr, CoreApplication::Instance());
    // Succeeds once per process, so nothing may have called it before this test.
    EXPECT_TRUE(CoreApplication::StartStartupReads());
    EXPECT_TRUE(CoreApplication::StartupReadsAhead());
    EXPECT_FALSE(CoreApplication::StartStartupReads());
    {
        TestApplication app;
        EXPECT_FALSE(CoreApplication::StartupReadsAhead());
        app.waitForStartupReads();
    }
    // Later applications start their own; nothing waits ahead for them.
    TestApplication again;
    EXPECT_FALSE(CoreApplication::StartupReadsAhead());
    // Still refused although nothing waits ahead: the takeover by the first application does not
    // allow a second start.
    EXPECT_FALSE(CoreApplication::StartStartupReads());
    again.waitForStartupReads();
}

// On one or two processors an application reads each look-up at its first
// use, unless the program asked for them beside its start (the window,
// started by a desktop that keeps it from starting them ahead): then the
// next application starts them, and only that one.
TEST(CoreApplicationStartupReads, OnTwoProcessorsStartOnlyWhereTheProgramAsks)
{
    ASSERT_EQ(nullptr, CoreApplication::Instance());
    ASSERT_FALSE(CoreApplication::StartupReadsAhead());
    // Lives to the end of the test, because all three applications must be made with two
    // processors.
    plenviatest::FewProcessors processors(2);
    if (!processors.set())
        GTEST_SKIP() << "the processors cannot be narrowed";
    {
        TestApplication app;
        EXPECT_FALSE(app.startupReadsStarted());
    }
    // Only leaves a request, which the next application uses up: of the three made here, the first
    // has started no look-ups, the second has, and the third has not.
    CoreApplication::StartStartupReadsWithApplication();
    {
        TestApplication app;
        EXPECT_TRUE(app.startupReadsStarted());
        app.waitForStartupReads();
    }
    TestApplication after;
    EXPECT_FALSE(after.startupReadsStarted());
}
