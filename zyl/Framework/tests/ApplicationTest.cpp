/*
 * Drives the application object through its life: reading identity.ini, opening the settings
 * stores, initializing, making the main window, ticking, dispatching link events and shutting
 * down. The tests first put files and settings into the fixture's folder and only then build the
 * application, because that is when they are read. makeApp(false) leaves LoadSettings to the test,
 * makeApp() returns with the stores open, and makeApp(true, true) has also run Initialize. Some
 * state belongs to the whole process, such as the link creator, the generation limits, the
 * environment and the working folder, so tests that depend on it set it or put it back themselves.
 */
#include "FrameworkTestApp.h"

#include "FrameworkConstants.h"
#include "Hoplink/HoplinkHandler.h"
#include "Utils/FRXWrapper.h"
#include "Utils/IdentityFile.h"

#include "File.h"
#include "LODGenerationConfig.h"
#include "TestPaths.h"
#include "LogCapture.h"
#include "UxlFacade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using fwtest::AppTest;
using fwtest::TestApplication;

namespace {

// A value of an INI file as another program reads it: Python's configparser
// (keys keep their letter case).
QString ReadIni(const QString& file, const QString& section, const QString& key)
{
    // A separate process sees only what is on disk, whereas a second QSettings here would share
    // the cached values of the first. Callers must therefore sync() the store before they ask.
    QProcess python;
    // With interpolation off, a percent sign in a value is returned as it stands, and end='' keeps
    // print from adding a newline that would break the comparison. configparser skips a file it
    // cannot find, so a missing file gives "<absent>" just as a missing key does.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1])\n"
                                 "print(c.get(sys.argv[2], sys.argv[3], fallback='<absent>'), end='')"),
                  file, section, key});
    // False covers both an interpreter that did not start and one still running after 20 seconds.
    // The text differs from "<absent>", so a check for an absent key cannot pass merely because
    // Python is not there.
    if (!python.waitForFinished(20000))
        return QStringLiteral("<no python>");
    return QString::fromUtf8(python.readAllStandardOutput());
}

void RunEvents(int milliseconds)
{
    // A real loop is run, not a single round of processEvents, so timers keep firing for the whole
    // period and deferred deletions are carried out.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The settings root line of identity.ini, case by case.
TEST_F(AppTest, IdentityFileCases)
{
    struct Case {
        const char* what;
        // Null and "" are different cases: null leaves no file and expects Missing, while ""
        // creates an empty file and expects NoRootKey.
        const char* content; // null: no file
        zyl::IdentityFile::Status status;
        const char* organization;
        const char* application;
        // The pieces after the third, in order. For Software\Org\App\\Deep the pieces are
        // Software, Org, App, an empty one and Deep: the first is dropped, the next two are
        // organisation and application, and the groups are {"", "Deep"}.
        QStringList groups;
    } cases[] = {
        {"missing", nullptr, zyl::IdentityFile::Missing, "", "", {}},
        {"two pieces", "ProductRegistryRootKey=Software\\Plenvia\n", zyl::IdentityFile::NoRootKey, "", "", {}},
        {"no key line", "[Product]\nRoot=Software\\A\\B\n", zyl::IdentityFile::NoRootKey, "", "", {}},
        {"empty file", "", zyl::IdentityFile::NoRootKey, "", "", {}},
        {"three pieces",
         "[Product]\nProductRegistryRootKey=Software\\Org\\App\n",
         zyl::IdentityFile::Ok,
         "Org",
         "App",
         {}},
        {"four pieces",
         "ProductRegistryRootKey=Software\\Org\\App\\Group\r\n",
         zyl::IdentityFile::Ok,
         "Org",
         "App",
         {"Group"}},
        {"empty pieces kept",
         "ProductRegistryRootKey=Software\\Org\\App\\\\Deep\n",
         zyl::IdentityFile::Ok,
         "Org",
         "App",
         {"", "Deep"}},
        {"key inside a longer word",
         "MyProductRegistryRootKeys=X\\Org\\App\n",
         zyl::IdentityFile::Ok,
         "Org",
         "App",
         {}},
        {"first line wins",
         "ProductRegistryRootKey=S\\First\\One\nProductRegistryRootKey=S\\Second\\Two\\G\n",
         zyl::IdentityFile::Ok,
         "First",
         "One",
         {}},
        {"first line wins even when short",
         "ProductRegistryRootKey=S\\Only\nProductRegistryRootKey=S\\A\\B\n",
         zyl::IdentityFile::NoRootKey,
         "",
         "",
         {}},
        {"case-sensitive key", "productregistryrootkey=S\\A\\B\n", zyl::IdentityFile::NoRootKey, "", "", {}},
        {"empty organisation", "ProductRegistryRootKey=S\\\\B\n", zyl::IdentityFile::NoRootKey, "", "", {}},
    };
    const QString path = folder() + QStringLiteral("/case.ini");
    for (const Case& c : cases) {
        // Clears what the previous case left, so that a case with null content really finds no
        // file.
        QFile::remove(path);
        if (c.content) {
            // The file object ends with this block, which closes the file and flushes the content
            // before Read opens it by path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        const zyl::IdentityFile::Root root = zyl::IdentityFile::Read(path);
        EXPECT_EQ(root.status, c.status) << c.what;
        // The names and groups are compared for refused files too: a status other than Ok must
        // come with empty strings and no groups, even where the line held a usable application
        // name, as S\\B does.
        EXPECT_EQ(root.organization, QString::fromLatin1(c.organization)) << c.what;
        EXPECT_EQ(root.application, QString::fromLatin1(c.application)) << c.what;
        EXPECT_EQ(root.groups, c.groups) << c.what;
    }
    // A folder of that name is no file.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(zyl::IdentityFile::Read(path).status, zyl::IdentityFile::Missing);
}

// A file that exists but cannot be opened. Root opens files whatever their
// mode, except kernel files without a read bit.
TEST_F(AppTest, IdentityFileUnreadable)
{
    const QString path = folder() + QStringLiteral("/identity.ini");
    // QFile::link does not replace an existing file, so the name has to be free before the link is
    // made.
    QFile::remove(path);
    if (::geteuid() == 0) {
        const char* writeOnly = "/proc/sys/vm/compact_memory";
        // The kernel entry exists only on some systems. Without it there is nothing that root
        // would fail to open, so the test is skipped.
        if (!QFileInfo(writeOnly).isFile())
            GTEST_SKIP() << "no file that root cannot read";
        ASSERT_TRUE(QFile::link(writeOnly, path));
    } else {
        // The content is a valid root key, so the missing permissions are the only reason left for
        // the read to fail.
        writeIdentity("ProductRegistryRootKey=S\\A\\B\n");
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
    EXPECT_EQ(zyl::IdentityFile::Read(path).status, zyl::IdentityFile::Unreadable);

    zyltest::LogCapture log;
    // The settings are not loaded here, so that LoadSettings runs below with the log capture
    // already in place and its return value can be checked.
    auto application = makeApp(false);
    EXPECT_FALSE(application->LoadSettings());
    EXPECT_TRUE(log.contains("The 'identity.ini' configuration file could not be opened."));
    EXPECT_EQ(application->UserSettings(), nullptr);
}

// Each refusal must return false, log its message exactly once and leave both stores null. A root
// key that is too short and one that is absent share the same message.
TEST_F(AppTest, LoadSettingsRefusals)
{
    struct Case {
        const char* content; // null: no file
        const char* error;
    } cases[] = {
        {nullptr, "The 'identity.ini' configuration file is missing."},
        {"ProductRegistryRootKey=Software\\Plenvia\n",
         "The registry root key could not be loaded from the 'identity.ini' configuration file."},
        {"[Product]\n", "The registry root key could not be loaded from the 'identity.ini' configuration file."},
    };
    for (const Case& c : cases) {
        QFile::remove(folder() + QStringLiteral("/identity.ini"));
        if (c.content)
            writeIdentity(QString::fromLatin1(c.content));
        // A new capture for each case keeps the counts apart: the second and third cases log the
        // same text, so one capture kept over the loop would count 2 at the third.
        zyltest::LogCapture log;
        auto application = makeApp(false);
        EXPECT_FALSE(application->LoadSettings()) << c.error;
        EXPECT_EQ(log.count(c.error), 1) << c.error;
        EXPECT_EQ(application->UserSettings(), nullptr);
        EXPECT_EQ(application->MachineSettings(), nullptr);
        // Nothing is started without settings.
        EXPECT_FALSE(application->Initialize());
        // Qt never hands out 0 as a timer id, so 0 stands for no running timer.
        EXPECT_EQ(application->idleTimer(), 0);
    }
}

// Both stores land in their INI files, in the section of the root's group;
// an empty machine store only warns and the locale is "en-US".
TEST_F(AppTest, StoresLandInTheirFiles)
{
    // The root has four pieces: the first is dropped, org and app name the stores, and Group
    // becomes the section in which their keys are written.
    writeIdentity(QStringLiteral("ProductRegistryRootKey=Software\\%1\\%2\\Group\n").arg(org, app));
    zyltest::LogCapture log;
    auto application = makeApp();
    EXPECT_TRUE(log.contains("doesn't contain any data."));
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("en-US"));
    application->UserSettings()->setValue("Probe", "user side");
    application->MachineSettings()->setValue("Probe", "machine side");
    // QSettings keeps changes in memory until it syncs. Without these two calls the Python process
    // could read the files before the values are in them.
    application->UserSettings()->sync();
    application->MachineSettings()->sync();
    EXPECT_EQ(ReadIni(userFile(), "Group", "Probe"), QStringLiteral("user side"));
    EXPECT_EQ(ReadIni(machineFile(), "Group", "Probe"), QStringLiteral("machine side"));
    // QSettings writes keys without a group to the General section, so finding nothing there shows
    // that the value was stored under the group and not beside it.
    EXPECT_EQ(ReadIni(userFile(), "General", "Probe"), QStringLiteral("<absent>"));
}

// A settings file far larger than settings are (100 MB took 26 s and a GB
// to start with) is set aside with a warning, for the user, and the
// program starts at once with the default settings; a store whose file is
// in order reads it.
TEST_F(AppTest, ASettingsFileTooLargeIsSetAsideAndTheProgramStartsWithDefaults)
{
    // Written as bytes: a QSettings of this process would keep what it read.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userFile()).absolutePath()));
    {
        QFile file(userFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The resource path is written ahead of the padding, so even a reader that stopped part
        // way through the file would find it. The empty value expected below therefore shows that
        // nothing was taken from the file.
        file.write(QByteArray("[General]\n") + QByteArray(zyl::SettingsKeys::UserResourcePath) + "=/kept/elsewhere\n");
        const QByteArray line = QByteArray("Padding") + QByteArray(1000, 'x') + "=1\n";
        // The number in front makes each key distinct. A line is 1010 bytes plus 1 to 4 digits, so
        // 4000 lines come to about 4.05 million bytes, or 3.87 MB of 1048576 bytes, which the
        // warning gives as 3 MB.
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ(file.write(QByteArray::number(i) + line), qint64(line.size() + QByteArray::number(i).size()));
    }
    const qint64 size = QFileInfo(userFile()).size();
    ASSERT_GT(size, 2 << 20);
    zyltest::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    auto application = makeApp();
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_NE(application->UserSettings(), nullptr);
    // makeApp() stops before Initialize, which is the step that stores a default folder under this
    // key, so the value is still empty here.
    EXPECT_EQ(application->UserSettings()->value(zyl::SettingsKeys::UserResourcePath).toString(), QString());
    EXPECT_TRUE(log.contains("The settings file " + userFile().toStdString() +
                             " is 3 MB, more than a settings file "
                             "holds (1 MB): it is set aside as " +
                             userFile().toStdString() +
                             ".too-large, and the program starts with the default settings."))
        << ::testing::PrintToString(log.messages());
    // The same size as before shows that the file was set aside whole, not cut down to the limit.
    EXPECT_EQ(QFileInfo(userFile() + ".too-large").size(), size) << "the user keeps the file";
    // The new settings are stored as usual, and read at the next start.
    application->UserSettings()->setValue("Probe", "fresh");
    application->UserSettings()->sync();
    // Qt allows one application object at a time, so the first must be gone before the second is
    // made.
    application.reset();
    auto again = makeApp();
    EXPECT_EQ(again->UserSettings()->value("Probe").toString(), QStringLiteral("fresh"));
}

// The root key used here has no piece after the application name, so both stores write to General.
// One value in the machine store is enough to stop the warning about missing data, and its locale
// replaces "en-US".
TEST_F(AppTest, StoresWithoutGroupsUseGeneral)
{
    setMachineValue(zyl::SettingsKeys::LangLong, "de-DE");
    zyltest::LogCapture log;
    auto application = makeApp();
    EXPECT_FALSE(log.contains("doesn't contain any data."));
    EXPECT_EQ(application->GetLocaleStr(), QStringLiteral("de-DE"));
    EXPECT_EQ(application->GetLocaleID(), 1031);
    application->UserSettings()->setValue("Probe", 5);
    application->UserSettings()->sync();
    EXPECT_EQ(ReadIni(userFile(), "General", "Probe"), QStringLiteral("5"));
    EXPECT_EQ(ReadIni(machineFile(), "General", "LangLong"), QStringLiteral("de-DE"));
}

TEST_F(AppTest, InitializeOnceWithItsSteps)
{
    const QString resources = makeResources();
    setMachineValue(zyl::SettingsKeys::AppResourcePath, resources);
    // Stored before the application exists, because Initialize reads the lists. The check on
    // Recent.Kept below shows that they survive it, while the coordinate-system list, which has no
    // stored entry, gets its default.
    setUserValue(zyl::SettingsKeys::MruLists, QVariantMap{{"Recent.Kept", QVariantList{"one", "two"}}});
    auto application = makeApp();
    // Before Initialize no window is made, and the factory is not even called.
    EXPECT_EQ(application->CreateMainWindow(), nullptr);
    EXPECT_EQ(application->factoryCalls, 0);

    ASSERT_TRUE(application->Initialize());
    const int timer = application->idleTimer();
    EXPECT_NE(timer, 0);
    // A second call is refused and changes nothing: the timer id stays the same, so no second idle
    // timer is started.
    EXPECT_FALSE(application->Initialize());
    EXPECT_EQ(application->idleTimer(), timer);

    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Plenvia Test"));
    EXPECT_EQ(QCoreApplication::organizationDomain(), QStringLiteral("test.plenvia.example"));
    EXPECT_EQ(application->property("buildNumber").toString(), QStringLiteral("42"));
    EXPECT_NE(QMetaType::type("zyl::Vec3d"), 0);
    // Both spellings must give one type id, so that a value registered under either name is the
    // same type to Qt.
    EXPECT_EQ(QMetaType::type("Vec3d"), QMetaType::type("zyl::Vec3d"));
    EXPECT_EQ(QMetaType::type("FeatureID"), int(QMetaType::LongLong));

    // Folders: the installation's resources, a fresh user's documents.
    EXPECT_EQ(application->GetResourceDataPath(), QFileInfo(resources).canonicalFilePath() + "/");
    EXPECT_EQ(application->GetAssetsDataPath(), QFileInfo(resources).canonicalFilePath() + "/assets/");
    const QString documents = fwtest::HomeFolder() + QStringLiteral("/Documents");
    const QString models = documents + QStringLiteral("/Plenvia Models");
    // The getter ends the folder with a slash, while the stored setting checked below holds the
    // same folder without one. Code that joins paths has to know which of the two it has.
    EXPECT_EQ(application->GetUserDataPath(), models + "/");
    EXPECT_TRUE(QFileInfo(models).isDir());
    EXPECT_EQ(application->UserSettings()->value(zyl::SettingsKeys::UserResourcePath).toString(), models);
    EXPECT_EQ(application->GetUserDataSourcePath(), documents);
    EXPECT_EQ(application->GetUserSaveAsPath(), QString());

    EXPECT_EQ(application->GetMRUStringList("Recent.Kept"), QStringList({"one", "two"}));
    EXPECT_EQ(application->GetMRUStringList(zyl::MruListNames::CoordinateSystems), QStringList({"LL84"}));
    EXPECT_EQ(application->UserSettings()->value(zyl::FrxKeys::SessionStartCount).toLongLong(), 1);
    EXPECT_EQ(application->getHoplinkHandler(), nullptr);
}

// A configured folder that does not exist is reported once and does not stop the program: the
// application is still made, and its resource path names no folder.
TEST_F(AppTest, MissingResourceFolderIsReported)
{
    setMachineValue(zyl::SettingsKeys::AppResourcePath, folder() + "/not-there");
    zyltest::LogCapture log;
    auto application = makeApp(true, true);
    EXPECT_EQ(log.count("No application resource path set."), 1);
    EXPECT_FALSE(QFileInfo(application->GetResourceDataPath()).isDir());
}

TEST_F(AppTest, GenerationLimitsOnlyWhenPositive)
{
    struct Case {
        QVariant stored;
        int expected;
    } cases[] = {{QVariant(), 200}, {QVariant(0), 200}, {QVariant(-3), 200}, {QVariant("many"), 200}, {QVariant(7), 7}};
    for (const Case& c : cases) {
        // The limits are static and outlive the application of the previous case. Without this
        // reset a case that must leave them alone could not be told from one that sets them.
        zyl::LODGenerationConfig::SetMaxTextureBuildingsPerTile(200);
        zyl::LODGenerationConfig::SetFacadeTextureDataPerTile(375000);
        QSettings user(userFile(), QSettings::IniFormat);
        // Removing the group drops both keys of the previous case, so the first case, with its
        // invalid QVariant, runs with no stored value at all.
        user.remove(zyl::SettingsKeys::LodGenerationGroup);
        if (c.stored.isValid()) {
            user.setValue(QStringLiteral("%1/%2").arg(zyl::SettingsKeys::LodGenerationGroup,
                                                      zyl::SettingsKeys::MaxTexturedBuildingsPerTile),
                          c.stored);
            user.setValue(QStringLiteral("%1/%2").arg(zyl::SettingsKeys::LodGenerationGroup,
                                                      zyl::SettingsKeys::FacadeTextureDataPerTile),
                          c.stored);
        }
        user.sync();
        auto application = makeApp(true, true);
        EXPECT_EQ(zyl::LODGenerationConfig::MaxTexturedBuildingsPerTile(), c.expected)
            << c.stored.toString().toStdString();
        // Both limits follow the same rule: a stored 7 gives 7 and 7, while 0, -3, "many" or no
        // value leaves 200 and 375000.
        EXPECT_EQ(zyl::LODGenerationConfig::FacadeTextureDataPerTile(), c.expected == 200 ? 375000 : c.expected);
        // The group is left again.
        EXPECT_EQ(application->UserSettings()->group(), QString());
    }
}

// A failed attempt is not remembered, so the next call asks the factory again. Once a window
// exists it is handed out without the factory: the count goes 1, 2 and stays at 2 for the third
// call.
TEST_F(AppTest, MainWindowOnceAndRetriedAfterFailure)
{
    auto application = makeApp(true, true);
    application->factoryFails = true;
    EXPECT_EQ(application->CreateMainWindow(), nullptr);
    EXPECT_EQ(application->factoryCalls, 1);
    application->factoryFails = false;
    zyl::ZylMainWindow* window = application->CreateMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(application->MainWindow(), window);
    EXPECT_EQ(application->CreateMainWindow(), window);
    EXPECT_EQ(application->factoryCalls, 2);
    // Closing deletes the window; the application lets go of it.
    window->close();
    // The window's deletion can be deferred to the event loop, so the loop has to run before the
    // pointer is checked.
    RunEvents(10);
    EXPECT_EQ(application->MainWindow(), nullptr);
}

TEST_F(AppTest, IdleTickOnlyFromItsTimer)
{
    auto application = makeApp(true, true);
    int idles = 0;
    QObject::connect(application.get(), &zyl::ZylApplication::Idle, [&idles] { ++idles; });
    // An id that is not the idle timer's must be ignored, since a timer event reaches the object
    // for any timer it owns.
    application->tick(application->idleTimer() + 1000);
    EXPECT_EQ(idles, 0);
    application->tick(application->idleTimer());
    EXPECT_EQ(idles, 1);
    // The real timer ticks every 250 ms (a loaded machine may drop ticks,
    // never add them).
    idles = 0;
    QElapsedTimer clock;
    clock.start();
    RunEvents(700);
    EXPECT_GE(idles, 1);
    // The bound comes from the time really spent: 700 ms allow 700 / 250 + 1 = 3 ticks, and a slow
    // run of 1000 ms allows 5. The extra one covers a tick already due when the count starts.
    EXPECT_LE(idles, clock.elapsed() / zyl::ZylApplication::IdleIntervalMs + 1);
}

namespace {
// Counts its dispatches in a counter that belongs to the test, which must outlive the link because
// only a pointer is kept.
class FakeLink : public zyl::HoplinkHandler {
public:
    explicit FakeLink(std::atomic<int>* dispatches) : m_dispatches(dispatches) {}
    void dispatch() override { ++*m_dispatches; }

private:
    std::atomic<int>* m_dispatches;
};
} // namespace

TEST_F(AppTest, LinkNotificationsRunOnTheGuiThread)
{
    EXPECT_EQ(zyl::HoplinkHandler::Create(), nullptr);
    // Declared before the application and so destroyed after it, which keeps the link's pointer
    // valid for as long as the application may use it.
    std::atomic<int> dispatches{0};
    // The creator has to be in place before Initialize runs, as that is when the application gets
    // its handler. It is cleared right afterwards because it is static and would give later tests
    // a handler too.
    zyl::HoplinkHandler::SetCreator([&dispatches] { return std::make_unique<FakeLink>(&dispatches); });
    auto application = makeApp(true, true);
    zyl::HoplinkHandler::SetCreator(nullptr);
    ASSERT_NE(application->getHoplinkHandler(), nullptr);
    application->postHoplinkMessageDispatchEvent();
    std::thread hub([&application] { application->postHoplinkMessageDispatchEvent(); });
    // After the join both events are known to be queued, one from each thread. The count of 0
    // below then shows that posting alone does not run the dispatch, not even on the GUI thread.
    hub.join();
    EXPECT_EQ(dispatches, 0);
    // Delivers only events of type 1000, which is QEvent::User, to the application on this thread.
    // The two posts are not merged, so the dispatch runs twice.
    QCoreApplication::sendPostedEvents(application.get(), 1000);
    EXPECT_EQ(dispatches, 2);
}

// The event can arrive when there is no handler to pass it to. Reaching the end without a crash is
// the whole result.
TEST_F(AppTest, LinkEventWithoutHandlerIsConsumed)
{
    auto application = makeApp(true, true);
    ASSERT_EQ(application->getHoplinkHandler(), nullptr);
    application->postHoplinkMessageDispatchEvent();
    QCoreApplication::sendPostedEvents(application.get(), 1000);
    SUCCEED();
}

TEST_F(AppTest, QuitShutsDownInOrder)
{
    auto application = makeApp(true, true);
    ASSERT_NE(application->idleTimer(), 0);
    // A zero timer fires once exec() has started its loop. Calling quit() directly before exec()
    // would have no effect, and the loop would not end.
    QTimer::singleShot(0, application.get(), &QCoreApplication::quit);
    application->exec();
    EXPECT_EQ(application->idleTimer(), 0);
    // The clean close is counted during the shutdown inside exec(), and the user store is still
    // open after it returns.
    EXPECT_EQ(application->UserSettings()->value(zyl::FrxKeys::SessionCleanCloseCount).toLongLong(), 1);
    EXPECT_TRUE(application->criticalMessages.isEmpty());
}

// Whatever the shutdown step throws must stay inside exec(), which still returns 0 and shows one
// message. Narrow and wide texts are shown as they are, and a value of another type, here 42,
// gives the general message.
TEST_F(AppTest, ShutdownExceptionsAreShownAndTheProgramEnds)
{
    struct Case {
        std::function<void()> thrower;
        const char* shown;
    } cases[] = {
        {[] { throw std::runtime_error("disk gone"); }, "Exception: disk gone"},
        {[] { throw L"wide trouble"; }, "Exception: wide trouble"},
        {[] { throw 42; }, "Unknown exception"},
    };
    for (const Case& c : cases) {
        auto application = makeApp(true, true);
        application->shutdownThrows = c.thrower;
        QTimer::singleShot(0, application.get(), &QCoreApplication::quit);
        EXPECT_EQ(application->exec(), 0);
        EXPECT_EQ(application->criticalMessages, QStringList({QString::fromLatin1(c.shown)}));
    }
}

TEST_F(AppTest, ExitWithoutWindowQuits)
{
    auto application = makeApp(true, true);
    QTimer::singleShot(0, application.get(), &zyl::ZylApplication::AppExit);
    // Without a main window the loop ends at once.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "AppExit did not quit";
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(application->exec(), 0);
}

TEST_F(AppTest, SessionCounters)
{
    // Start values that the later reads must replace, so an untouched variable can be told from
    // one set to 0 or to an empty text.
    int crashes = -1;
    int64_t uptime = -1;
    int64_t calUptime = -1;
    std::wstring machine = L"x";
    // No application: the counters are left as they are.
    zyl::FRXWrapper::GetSessionData(crashes, uptime, calUptime, machine);
    EXPECT_EQ(crashes, -1);
    EXPECT_EQ(uptime, -1);

    setUserValue(zyl::FrxKeys::CrashCount, 3);
    // 2 to the power of 40 does not fit in 32 bits, so a narrower step anywhere between the store
    // and the result would change it.
    setUserValue(zyl::FrxKeys::Uptime, qint64(1) << 40);
    {
        // The machine id lives in a store of its own, under the sender's organisation and
        // application. The block ends the QSettings object, which writes the value out before the
        // session data is read.
        QSettings sender(QSettings::IniFormat, QSettings::UserScope, zyl::FrxKeys::SenderOrganization,
                         zyl::FrxKeys::SenderApplication);
        sender.setValue(zyl::FrxKeys::SubscriptionMacID, "machine-7");
    }
    auto application = makeApp();
    zyl::FRXWrapper::GetSessionData(crashes, uptime, calUptime, machine);
    EXPECT_EQ(crashes, 3);
    EXPECT_EQ(uptime, qint64(1) << 40);
    // Nothing was stored for this counter, so it is read as 0 and replaces the -1.
    EXPECT_EQ(calUptime, 0);
    EXPECT_EQ(machine, L"machine-7");
    // makeApp() has not run Initialize, so the start count begins at zero here: two calls make it
    // 2, and the single Uninitialize makes the clean close count 1.
    zyl::FRXWrapper::Initialize();
    zyl::FRXWrapper::Initialize();
    zyl::FRXWrapper::Uninitialize();
    EXPECT_EQ(application->UserSettings()->value(zyl::FrxKeys::SessionStartCount).toLongLong(), 2);
    EXPECT_EQ(application->UserSettings()->value(zyl::FrxKeys::SessionCleanCloseCount).toLongLong(), 1);
    zyl::FRXWrapper::SetLogPath("/var/log/plenvia");
    EXPECT_EQ(zyl::FRXWrapper::LogPath(), QStringLiteral("/var/log/plenvia"));
}

namespace {
// Counts each time the usage-data question is put and then lets the base class answer. consent()
// opens the protected method to the test, and a call through it is counted too.
class AskingApplication : public TestApplication {
public:
    using TestApplication::TestApplication;
    int asked = 0;
    int consent(QWidget* parent) { return AskUsageDataConsent(parent); }

protected:
    int AskUsageDataConsent(QWidget* parent) override
    {
        ++asked;
        return TestApplication::AskUsageDataConsent(parent);
    }
};
} // namespace

// The usage-data question goes through the application, and headless it
// opens nothing and gives no answer, so it is asked again at a later start.
TEST_F(AppTest, UsageDataQuestionNeverOpensHeadless)
{
    // Built directly because makeApp does not make this subclass, so the test has to load the
    // settings and initialize by itself, in that order.
    AskingApplication application(folder());
    ASSERT_TRUE(application.LoadSettings());
    ASSERT_TRUE(application.Initialize());
    EXPECT_EQ(application.asked, 1);
    EXPECT_FALSE(uxm::UxlFacade::HasAnswered());
    EXPECT_FALSE(uxm::UxlFacade::IsUXMActive());
    // Initialize has already asked once, and this call must not ask again: the count stays at 1.
    application.ShowUFPDialog();
    EXPECT_EQ(application.asked, 1);
    // Even with dialogs enabled, an offscreen platform shows none.
    application.SetUseDialogsEnabled(true);
    EXPECT_EQ(application.consent(nullptr), -1);
}

// The coordinate-system dictionaries beside the program are named to the
// coordinate-system library unless the environment names others.
TEST_F(AppTest, DictionaryFolderBesideTheProgram)
{
    const QByteArray saved = qgetenv("TEZORA_DICTIONARY_PATH");
    // Kept apart from the value because an unset variable and an empty one both read as an empty
    // array, and the end of the test has to restore the right one of the two.
    const bool wasSet = qEnvironmentVariableIsSet("TEZORA_DICTIONARY_PATH");
    const QString dictionaries = folder() + QStringLiteral("/CSDictionaries");
    ASSERT_TRUE(QDir().mkpath(dictionaries));
    const QString shipped = QString::fromStdString(plenvia_test::Program("CSDictionaries/Coordsys.tsv"));
    ASSERT_TRUE(QFile::copy(shipped, dictionaries + QStringLiteral("/Coordsys.tsv")));

    qunsetenv("TEZORA_DICTIONARY_PATH");
    {
        auto application = makeApp(true, true);
        EXPECT_EQ(qEnvironmentVariable("TEZORA_DICTIONARY_PATH"), dictionaries);
    }
    // The application of the first block put its own folder into the environment of the process,
    // where it stays after that application is gone. It is overwritten here before the second
    // case.
    qputenv("TEZORA_DICTIONARY_PATH", "/elsewhere/dictionaries");
    {
        auto application = makeApp(true, true);
        EXPECT_EQ(qEnvironmentVariable("TEZORA_DICTIONARY_PATH"), QStringLiteral("/elsewhere/dictionaries"));
    }
    if (wasSet)
        qputenv("TEZORA_DICTIONARY_PATH", saved);
    else
        qunsetenv("TEZORA_DICTIONARY_PATH");
}

// Only a development build takes "../../../Data/Resources" of the working
// folder in place of its resources; an installed build never does.
TEST_F(AppTest, ResourceRedirectionOnlyInDevelopmentBuilds)
{
    const QString decoy = folder() + QStringLiteral("/Data/Resources");
    ASSERT_TRUE(QDir().mkpath(decoy + QStringLiteral("/assets")));
    // Three levels deep, so that ../../../Data/Resources seen from folder/a/b/c is
    // folder/Data/Resources, the decoy made above.
    const QString deep = folder() + QStringLiteral("/a/b/c");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(deep));
    // The first question for the initial folder fixes it for the process.
    const QString initial = QString::fromStdWString(zyl::File::InitialPath());
    const QString resources = makeResources();
    setMachineValue(zyl::SettingsKeys::AppResourcePath, resources);
    auto application = makeApp(true, true);
    // Put back before the skip and the checks, so that whatever their outcome the following tests
    // run in the usual folder.
    QDir::setCurrent(saved);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two spellings of one folder look different.
    if (QFileInfo(initial).canonicalFilePath() != QFileInfo(deep).canonicalFilePath())
        GTEST_SKIP() << "the initial folder was fixed by an earlier test of this process";
#ifdef PLENVIA_DEV_RESOURCE_REDIRECT
    EXPECT_EQ(application->GetResourceDataPath(), QFileInfo(decoy).absoluteFilePath() + "/");
#else
    EXPECT_EQ(application->GetResourceDataPath(), QFileInfo(resources).canonicalFilePath() + "/");
#endif
}
