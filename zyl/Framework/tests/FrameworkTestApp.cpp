/*
 * Provides the application object, the per-test fixture and the main function of the framework's
 * tests. main prepares one home for the process and sets the environment, from which the folder
 * functions read their answers. AppTest then gives a test its own settings root, and the files
 * written through its helpers are what an application from makeApp reads when it loads.
 * TestApplication forwards to the real application but counts, records or replaces a few steps so
 * that tests can provoke failures.
 */
#include "FrameworkTestApp.h"
#include "ProcessHome.h"
#include "SuiteShards.h"

#include "FrameworkConstants.h"
#include "LODGenerationConfig.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimerEvent>

#include <cstdlib>
#include <filesystem>

namespace fwtest {

namespace {
// Qt's application classes refer to argc and argv for as long as they live, so these have static
// storage and can serve one application after another.
int g_argc = 1;
char g_arg0[] = "pvframework_tests";
char* g_argv[] = {g_arg0, nullptr};
// Raised once per fixture object, and GoogleTest makes a new one for each test, which gives the
// roots Case1, Case2 and so on.
int g_case = 0;
} // namespace

QString HomeFolder()
{
    return qEnvironmentVariable("HOME");
}

QString ConfigFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString MachineFolder()
{
    return qEnvironmentVariable(zyl::ZylApplication::MachineSettingsDirVariable);
}

// The base constructor runs before m_folder is set, so the test's folder is available only once
// construction is complete.
TestApplication::TestApplication(const QString& folder) : zyl::ZylApplication(g_argc, g_argv), m_folder(folder) {}

void TestApplication::ShuttingDown()
{
    // When the hook is set the real shutdown is skipped altogether, even if the hook returns
    // without throwing.
    if (shutdownThrows)
        shutdownThrows();
    else
        zyl::ZylApplication::ShuttingDown();
}

void TestApplication::tick(int timerId)
{
    // Delivers the event by a direct call, so a test needs neither a running event loop nor a real
    // wait.
    QTimerEvent event(timerId);
    timerEvent(&event);
}

zyl::ZylMainWindow* TestApplication::MainWindowFactory()
{
    // Counted before the outcome is decided, so attempts that return null are included.
    ++factoryCalls;
    return factoryFails ? nullptr : new zyl::ZylMainWindow();
}

void TestApplication::ShowCriticalMessage(const QString& title, const QString& text)
{
    zyl::ZylApplication::ShowCriticalMessage(title, text);
    criticalMessages.append(text);
}

AppTest::AppTest() : app(QStringLiteral("Case%1").arg(++g_case))
{
    // For the first test this writes the root Software\PlenviaTest\Case1. The scratch folder
    // already exists, because members are built before the constructor's body runs.
    writeIdentity(QStringLiteral("[Product]\nProductRegistryRootKey=Software\\%1\\%2\n").arg(org, app));
    // The generation limits are process-wide: every test starts from the
    // library's defaults.
    zyl::LODGenerationConfig::SetMaxTextureBuildingsPerTile(200);
    zyl::LODGenerationConfig::SetFacadeTextureDataPerTile(375000);
}

AppTest::~AppTest() = default;

// Replaces the whole file, so a test can call it again with other content before loading. It
// returns void because the ASSERT macros require that; a failure leaves this function but not the
// calling test.
void AppTest::writeIdentity(const QString& content) const
{
    QFile file(folder() + QStringLiteral("/identity.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.toUtf8());
}

QString AppTest::machineFile() const
{
    // Follows the root in identity.ini, for example PlenviaTest/Case1.ini below the machine
    // folder. If one changes, the other must too, or the helpers write a file the application does
    // not read.
    return MachineFolder() + QLatin1Char('/') + org + QLatin1Char('/') + app + QStringLiteral(".ini");
}

QString AppTest::userFile() const
{
    return ConfigFolder() + QLatin1Char('/') + org + QLatin1Char('/') + app + QStringLiteral(".ini");
}

void AppTest::setMachineValue(const QString& key, const QVariant& value) const
{
    // The store is local so that its destructor writes the value to disk before the function
    // returns.
    QSettings store(machineFile(), QSettings::IniFormat);
    store.setValue(key, value);
}

void AppTest::setUserValue(const QString& key, const QVariant& value) const
{
    QSettings store(userFile(), QSettings::IniFormat);
    store.setValue(key, value);
}

QString AppTest::makeResources() const
{
    const QString resources = folder() + QStringLiteral("/resources");
    QDir().mkpath(resources + QStringLiteral("/assets"));
    return resources;
}

QString AppTest::installResources() const
{
    const QString resources = makeResources();
    QDir().mkpath(resources + QStringLiteral("/styles"));
    QFile::copy(QString::fromStdString(
                    (std::filesystem::path(PLENVIA_SOURCE_DIR) / "resources" / "CityModelSchema.pvschema").string()),
                resources + QStringLiteral("/CityModelSchema.pvschema"));
    // makeResources alone only creates folders; this entry points the application to them, so it
    // must be written before the settings are loaded.
    setMachineValue(zyl::SettingsKeys::AppResourcePath, resources);
    return resources;
}

QString AppTest::copyModel(const QString& model) const
{
    namespace fs = std::filesystem;
    // Only the folder of the given path is used; the file name is fixed as city.sqlite.
    const fs::path from = fs::path(model.toStdString()).parent_path();
    const fs::path to = fs::path(folder().toStdString()) / "models";
    fs::create_directories(to);
    // Throws if the target exists, so a test can copy a model once.
    fs::copy_file(from / "city.sqlite", to / "city.sqlite");
    fs::copy(from / "city.files", to / "city.files", fs::copy_options::recursive);
    return QString::fromStdString((to / "city.sqlite").string());
}

std::unique_ptr<TestApplication> AppTest::makeApp(bool load, bool init)
{
    auto application = std::make_unique<TestApplication>(folder());
    if (load) {
        // A failed load or initialisation is recorded but the object is still returned. Tests that
        // expect a failure pass false and make the call themselves.
        EXPECT_TRUE(application->LoadSettings());
    }
    if (init) {
        EXPECT_TRUE(application->Initialize());
    }
    return application;
}

} // namespace fwtest

// The test program's own main: a home of its own for the whole process
// before anything reads the settings locations (Qt keeps the first ones it
// sees), and no screen.
int main(int argc, char** argv)
{
    // Static, so the folder lasts until the process exits, after the last test.
    static plenviatest::ScratchFolder home("framework-home");
    const std::string base = home.path();
    for (const char* sub : {"/config", "/data", "/machine"})
        QDir().mkpath(QString::fromStdString(base + sub));
    plenviatest::UseHome(base);
    // The final 1 overwrites a value inherited from the caller's environment.
    setenv(zyl::ZylApplication::MachineSettingsDirVariable, (base + "/machine").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Placed after GoogleTest has parsed its arguments and before the run starts.
    plenvia_test::ShardBySuite();
    return RUN_ALL_TESTS();
}
