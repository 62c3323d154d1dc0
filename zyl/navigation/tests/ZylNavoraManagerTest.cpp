/*
 * Drives a navigation manager through its life, from construction over startUp to shutDown and
 * destruction, and checks the parts it makes, the settings it reads and writes, and its answers
 * while not started. The fixture gives a test its own scratch folder, INI path, widget and
 * renderer. Most tests open a store on that path, pass it to startUp with a flag for persisting,
 * then look at the live parts or read the file again through a separate QSettings. A store that is
 * passed in is declared ahead of its manager, so it is still alive when the manager is destroyed.
 */
#include "ZylNavoraManager.h"

#include "ApplicationParameters.h"
#include "Cam3DController.h"
#include "CameraOperations.h"
#include "CenterTool.h"
#include "Gyrant.h"
#include "GyrantParameters.h"
#include "Helmring.h"
#include "HelmringParameters.h"
#include "LookAtTool.h"
#include "NavigationBar.h"
#include "OrbitTool.h"
#include "PanTool.h"
#include "RectZoomTool.h"
#include "ViewManager.h"
#include "ZoomTool.h"

#include "NavDialogTestSupport.h"
#include "NavoraManagerTestHost.h"
#include "ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace navmgrtest;

namespace {

// Every key the manager writes, with the value an empty store ends with.
struct StoredDefault {
    const char* key;
    // Compared through toString(), because an INI file hands values back as strings: 1.0 becomes
    // "1" on both sides, and true becomes "true".
    QVariant value;
};

// The key defaultWheelType is left out, since its default comes from the wheel itself; the
// shut-down test checks it separately.
const StoredDefault kDefaults[] = {
    {"Navora/Helmrings/largeWheelSize", 128},
    {"Navora/Helmrings/largeWheelOpacityFactor", 1.0},
    {"Navora/Helmrings/miniWheelSize", 64},
    {"Navora/Helmrings/miniWheelOpacityFactor", 1.0},
    {"Navora/Helmrings/showHUDMessages", true},
    {"Navora/Helmrings/showToolTips", true},
    {"Navora/Helmrings/showToolCursorText", true},
    {"Navora/Helmrings/alwaysShowWelcome", false},
    {"Navora/Helmrings/haveShownWelcome", false},
    {"Navora/Helmrings/invertVerticalAxis", false},
    {"Navora/Helmrings/flyPlanarMotion", true},
    {"Navora/Helmrings/speedFactor", 1.0},
    {"Navora/Helmrings/incrementalZoom", false},
    {"Navora/Helmrings/preserveSceneUp", true},
    {"Navora/Helmrings/toolSelectionSensitivity", true},
    {"Navora/Gyrant/compassAngle", 0.0},
    {"Navora/Gyrant/dragSnap", false},
    {"Navora/Gyrant/drawCompass", true},
    {"Navora/Gyrant/drawUCSMenu", false},
    {"Navora/Gyrant/minOpacity", 0.5},
    {"Navora/Gyrant/orientToUCS", true},
    {"Navora/Gyrant/preserveSceneUp", true},
    {"Navora/Gyrant/screenLocation", 0},
    {"Navora/Gyrant/size", 0},
    {"Navora/Gyrant/transitionDuration", 0.5},
    {"Navora/Gyrant/visible", true},
    {"Navora/Gyrant/zoomToFitScene", false},
};

// Tells a replaced file from one rewritten in place: a rename brings a new inode number, while
// writing into the old file keeps it. A path that cannot be read gives 0.
ino_t Inode(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// GoogleTest builds a new fixture object for each test, so files, widget and renderer are not
// carried from one test to the next.
class ZylNavoraManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        settingsPath = QString::fromStdString(scratch.file("navigation.ini"));
        view.resize(640, 480);
    }

    // Opens a further store on the same path at each call. The caller owns it and must keep it
    // alive as long as the manager that was given it.
    std::unique_ptr<QSettings> Store() { return std::make_unique<QSettings>(settingsPath, QSettings::IniFormat); }

    // Values as a fresh store reads them back from the file.
    QVariant Stored(const char* key) { return QSettings(settingsPath, QSettings::IniFormat).value(QLatin1String(key)); }

    // Asks a freshly built wheel for its type, so the expected value follows the library instead
    // of a number fixed here.
    unsigned WheelTypeOfANewWheel() { return Navora::Helmring().GetDefaultWheelType(); }

    plenviatest::ScratchFolder scratch{"navmgr"};
    QString settingsPath;
    // Must stay ahead of view: members are constructed in declaration order, and a QWidget needs
    // the application object to exist first. SetUp would be too late for that, as it runs after
    // all members are built.
    navhosttest::GuiAppFirst app;
    QWidget view;
    HostRenderer renderer;
};

// Covers the defaults as the live parts hold them after startUp; the shut-down test covers the
// same defaults as they reach the file.
TEST_F(ZylNavoraManagerTest, AFirstStartWithEmptySettingsTakesTheHostDefaults)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    ASSERT_TRUE(manager.startUp(&renderer, true, store.get()));
    ASSERT_TRUE(manager.isStarted());
    EXPECT_EQ(&renderer, manager.renderer());

    const Navora::HelmringParameters& wheel = manager.helmring()->GetParameters();
    EXPECT_EQ(128, wheel.largeWheelSize);
    EXPECT_EQ(64, wheel.miniWheelSize);
    EXPECT_EQ(1.0, wheel.largeWheelOpacityFactor);
    EXPECT_EQ(1.0, wheel.miniWheelOpacityFactor);
    EXPECT_FALSE(wheel.alwaysShowWelcome);
    EXPECT_TRUE(wheel.suppressWelcome);
    EXPECT_EQ(WheelTypeOfANewWheel(), manager.helmring()->GetDefaultWheelType());

    const Navora::GyrantParameters& cube = manager.gyrant()->GetParameters();
    EXPECT_TRUE(cube.visible);
    EXPECT_TRUE(cube.drawCompass);
    EXPECT_FALSE(cube.dragSnap);
    EXPECT_FALSE(cube.zoomToFitScene);
    EXPECT_TRUE(cube.drawFaceLabels); // the sides carry their names
    EXPECT_EQ(0.5f, cube.minOpacity);
    EXPECT_EQ(0.5f, cube.transitionDuration);

    // An empty store means no bar at all, not a hidden one. The bar needs its "disable" key stored
    // as false.
    EXPECT_EQ(nullptr, manager.navigationBarWidget());
    EXPECT_FALSE(manager.isNavigationBarVisible());

    const Navora::ApplicationParameters& app = *manager.cameraOperations()->GetApplicationParameters();
    // The world is Z up with Y as front. The half extents match the radius of 100, so the scene
    // and target boxes are each 200 long on an axis.
    EXPECT_EQ(Navora::Vector3(0, 0, 1), app.up);
    EXPECT_EQ(Navora::Vector3(0, 0, 1), app.altUp);
    EXPECT_EQ(Navora::Vector3(0, 1, 0), app.front);
    EXPECT_EQ(Navora::Vector3(0, 1, 0), app.altFront);
    EXPECT_EQ(100.0, app.sceneRadius);
    EXPECT_EQ(100.0, app.targetRadius);
    EXPECT_EQ(Navora::Vector3(100, 100, 100), app.sceneBox.halfExtents);
    EXPECT_EQ(Navora::Vector3(100, 100, 100), app.targetBox.halfExtents);
    EXPECT_EQ(10.0, const_cast<Navora::ApplicationParameters&>(app).GetWalkSpeed());

    // The view manager holds every part the manager made.
    Navora::ViewManager* vm = manager.viewManager();
    EXPECT_EQ(manager.cameraOperations(), vm->GetCameraOperations());
    EXPECT_EQ(manager.helmring(), vm->GetHelmring());
    EXPECT_EQ(manager.gyrant(), vm->GetGyrant());
    EXPECT_EQ(manager.storyboard(), vm->GetStoryboard());
    EXPECT_EQ(manager.getStoryBoard(), manager.storyboard());
    EXPECT_EQ(nullptr, vm->GetNavigationBar());
    EXPECT_EQ(nullptr, vm->GetCam3DController());
}

// The order of calls is the point here: enable3DMouse makes the controller before startUp, and
// startUp hands that same object to the view manager. Asking again, before or after the start,
// returns false and leaves the controller in place.
TEST_F(ZylNavoraManagerTest, AskedForTheMouseBeforeStartingTheNavigationWiresThe3DMouseController)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    const Navora::Vector3 push(300, 0, 0);
    const Navora::Vector3 still(0, 0, 0);
    EXPECT_FALSE(manager.move3D(push, still)) << "not started";
    ASSERT_TRUE(manager.enable3DMouse());
    EXPECT_FALSE(manager.enable3DMouse()) << "asked twice";
    Navora::Cam3DController* controller = manager.cam3DController();
    ASSERT_NE(nullptr, controller);
    ASSERT_TRUE(manager.startUp(&renderer, false, store.get()));
    EXPECT_FALSE(manager.enable3DMouse()) << "already started";
    EXPECT_EQ(controller, manager.viewManager()->GetCam3DController());
    // Without a graphics device the view manager's initialisation stops at
    // the renderer, before it hands the controller its camera operations;
    // a view with a device gets them from there.
    if (!controller->GetCameraOperations())
        controller->SetCameraOperations(manager.cameraOperations());

    // The rows run in order against one controller, so the expected state of a row depends on
    // those before it: the third stays in the navigation that the second began.
    struct Step {
        Navora::Vector3 translation, rotation;
        bool navigating;
    };
    // Below the controller's dead zone nothing moves; a deflection begins a
    // navigation, the next one moves it, rest ends it.
    const Step steps[] = {
        {{3, 0, 0}, {0, 0, -4}, false},
        {push, still, true},
        {push, {0, 0, 50}, true},
        {still, still, false},
    };
    for (const Step& s : steps) {
        // True means that the motion was taken, not that the camera moved. The first row lies in
        // the dead zone and the last is at rest, yet both return true while IsNavigating() is
        // false.
        EXPECT_TRUE(manager.move3D(s.translation, s.rotation));
        EXPECT_EQ(s.navigating, controller->IsNavigating());
    }
    manager.shutDown();
    EXPECT_EQ(nullptr, manager.cam3DController());
}

// The same push of 300 that begins a navigation in the test above is turned down here, because
// enable3DMouse was never called, even though the manager is started.
TEST_F(ZylNavoraManagerTest, WithoutA3DMouseMotionIsNotConsumed)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    ASSERT_TRUE(manager.startUp(&renderer, false, store.get()));
    EXPECT_EQ(nullptr, manager.cam3DController());
    EXPECT_FALSE(manager.move3D(Navora::Vector3(300, 0, 0), Navora::Vector3(0, 0, 0)));
    manager.shutDown();
}

TEST_F(ZylNavoraManagerTest, ShutDownWritesEveryKeyOnceThroughAReplacedFile)
{
    {
        // Gives the file a first version, so there is an inode to compare with, and plants a
        // foreign key that must survive the manager's writing. The closing brace destroys this
        // store, which flushes it to disk before the inode is taken.
        QSettings other(settingsPath, QSettings::IniFormat);
        other.setValue(QStringLiteral("Other/kept"), 7);
    }
    const ino_t before = Inode(settingsPath.toStdString());
    auto store = Store();
    auto manager = std::make_unique<TestManager>(&view, nullptr);
    manager->startUp(&renderer, true, store.get());
    manager->shutDown();

    for (const StoredDefault& d : kDefaults) {
        const QVariant v = Stored(d.key);
        ASSERT_TRUE(v.isValid()) << d.key;
        EXPECT_EQ(d.value.toString(), v.toString()) << d.key;
    }
    EXPECT_EQ(static_cast<int>(WheelTypeOfANewWheel()), Stored("Navora/Helmrings/defaultWheelType").toInt());
    EXPECT_EQ(7, Stored("Other/kept").toInt());
    // The manager reads this key but does not write it back, so an absent key stays absent.
    EXPECT_FALSE(Stored("Navora/NavigationBar/disable").isValid()) << "read only";
    EXPECT_FALSE(Stored("Navora/Cam3DController/sensitivity").isValid()) << "no 3D mouse attached";

    // The new file took the old one's place; nothing is left beside it.
    const ino_t written = Inode(settingsPath.toStdString());
    // A new file created beside the old one cannot share its number while both exist, so a changed
    // inode shows replacement by rename.
    EXPECT_NE(before, written);
    EXPECT_TRUE(store->isAtomicSyncRequired());
    // Hidden entries are listed too, so a leftover temporary or lock file would make the list
    // longer than the one expected name.
    EXPECT_EQ(QStringList{QStringLiteral("navigation.ini")},
              QDir(QString::fromStdString(scratch.path())).entryList(QDir::Files | QDir::Hidden));

    // A second shut-down and the destruction write nothing more.
    manager->shutDown();
    manager.reset();
    store.reset();
    // As a write puts a new file in place, an unchanged inode is the sign that neither the second
    // shutDown nor the two destructors wrote again.
    EXPECT_EQ(written, Inode(settingsPath.toStdString()));
}

// The values differ from those in kDefaults, for example 200 against 128 and 0.35 against 1.0, so
// a key ignored at startUp would show up as its default.
TEST_F(ZylNavoraManagerTest, StoredValuesComeBackUnchanged)
{
    {
        QSettings s(settingsPath, QSettings::IniFormat);
        s.setValue(QStringLiteral("Navora/Helmrings/largeWheelSize"), 200);
        s.setValue(QStringLiteral("Navora/Helmrings/miniWheelOpacityFactor"), 0.35);
        s.setValue(QStringLiteral("Navora/Helmrings/speedFactor"), 2.7);
        s.setValue(QStringLiteral("Navora/Helmrings/flyPlanarMotion"), false);
        s.setValue(QStringLiteral("Navora/Helmrings/toolSelectionSensitivity"), false);
        s.setValue(QStringLiteral("Navora/Helmrings/haveShownWelcome"), true);
        // The cube keeps floats, so the stored double is one that a float can hold exactly. A
        // plain 12.3 would pass through the float and come back as about 12.30000019, which no
        // longer matches the stored text.
        s.setValue(QStringLiteral("Navora/Gyrant/compassAngle"), static_cast<double>(12.3f));
        s.setValue(QStringLiteral("Navora/Gyrant/minOpacity"), static_cast<double>(0.3f));
        s.setValue(QStringLiteral("Navora/Gyrant/transitionDuration"), static_cast<double>(1.7f));
        s.setValue(QStringLiteral("Navora/Gyrant/screenLocation"), 3);
        s.setValue(QStringLiteral("Navora/Gyrant/size"), 2);
        s.setValue(QStringLiteral("Navora/Gyrant/visible"), false);
        s.setValue(QStringLiteral("Navora/Gyrant/dragSnap"), true);
    }
    QSettings original(settingsPath, QSettings::IniFormat);
    auto store = Store();
    {
        TestManager manager(&view, nullptr);
        manager.startUp(&renderer, true, store.get());
        EXPECT_EQ(200, manager.helmring()->GetParameters().largeWheelSize);
        EXPECT_EQ(0.35, manager.helmring()->GetParameters().miniWheelOpacityFactor);
        EXPECT_EQ(2.7, manager.helmring()->GetParameters().speedFactor);
        // These two keys sit under Helmrings in the store, but their values land in the
        // application parameters of the camera operations, not in the wheel's parameters.
        EXPECT_FALSE(manager.cameraOperations()->GetApplicationParameters()->flyPlanarMotion);
        EXPECT_FALSE(manager.cameraOperations()->GetApplicationParameters()->toolSelectionSensitivity);
        EXPECT_EQ(12.3f, manager.gyrant()->GetParameters().compassAngle);
        EXPECT_EQ(0.3f, manager.gyrant()->GetParameters().minOpacity);
        EXPECT_EQ(3, manager.gyrant()->GetParameters().screenLocation);
        EXPECT_FALSE(manager.gyrant()->GetParameters().visible);
        EXPECT_TRUE(manager.gyrant()->GetParameters().dragSnap);
    }
    for (const QString& key : original.allKeys())
        EXPECT_EQ(original.value(key).toString(), Stored(key.toUtf8().constData()).toString()) << key.toStdString();
}

// Valid types run from 0 to 6. Numbers outside that range, such as 7 or -1, fall back to the type
// of a new wheel. The text "two" converts to the integer 0, which is in range, so it is taken as
// type 0.
TEST_F(ZylNavoraManagerTest, OnlyTheSevenWheelTypesAreTakenFromTheSettings)
{
    struct Case {
        QVariant stored;
        int expected; // -1: the wheel's own first type
    };
    const Case cases[] = {{0, 0}, {3, 3}, {6, 6}, {7, -1}, {8, -1}, {-1, -1}, {QStringLiteral("two"), 0}};
    for (const Case& c : cases) {
        // Removes what the previous case wrote, so that its type cannot leak into this one.
        QFile::remove(settingsPath);
        // The temporary store is destroyed at the end of the statement and flushes the value
        // before Store() opens the file.
        QSettings(settingsPath, QSettings::IniFormat)
            .setValue(QStringLiteral("Navora/Helmrings/defaultWheelType"), c.stored);
        auto store = Store();
        TestManager manager(&view, nullptr);
        manager.startUp(&renderer, true, store.get());
        const unsigned expected = c.expected < 0 ? WheelTypeOfANewWheel() : static_cast<unsigned>(c.expected);
        EXPECT_EQ(expected, manager.helmring()->GetDefaultWheelType()) << c.stored.toString().toStdString();
        manager.shutDown();
        // The type in use is what gets written, so a stored 7 is replaced by the fallback and does
        // not stay in the file.
        EXPECT_EQ(static_cast<int>(expected), Stored("Navora/Helmrings/defaultWheelType").toInt());
    }
}

TEST_F(ZylNavoraManagerTest, WithoutPersistingNothingIsWrittenButEverythingGoes)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    manager.startUp(&renderer, false, store.get());
    EXPECT_FALSE(manager.isPersistSettingsEnabled());
    // Changes a live value, so that there would be something to save if the flag were ignored.
    manager.helmring()->GetParameters().largeWheelSize = 250;
    manager.shutDown();
    // Forces out any pending change, so the checks below do not pass merely because a write was
    // still waiting.
    store->sync();
    EXPECT_TRUE(store->allKeys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(settingsPath));
    EXPECT_FALSE(manager.isStarted());
    EXPECT_EQ(nullptr, manager.viewManager());
    EXPECT_EQ(nullptr, manager.helmring());
    EXPECT_EQ(nullptr, manager.gyrant());
    EXPECT_EQ(nullptr, manager.storyboard());
    EXPECT_EQ(nullptr, manager.cameraOperations());
}

TEST_F(ZylNavoraManagerTest, ASecondStartUpIsRefusedAndChangesNothing)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    ASSERT_TRUE(manager.startUp(&renderer, true, store.get()));
    Navora::ViewManager* vm = manager.viewManager();
    HostRenderer other;
    // All three arguments differ from the first call, so taking over any one of them would show in
    // the checks below. The renderer named other is also destroyed before the manager, which must
    // therefore not hold on to it.
    EXPECT_FALSE(manager.startUp(&other, false, nullptr));
    EXPECT_EQ(vm, manager.viewManager());
    EXPECT_EQ(&renderer, manager.renderer());
    EXPECT_TRUE(manager.isPersistSettingsEnabled());
    EXPECT_EQ(store.get(), manager.settingsStore());
}

// The key is phrased in the negative: a stored false for "disable" creates the bar. Visibility is
// a separate matter, and isNavigationBarVisible follows the widget's own state.
TEST_F(ZylNavoraManagerTest, TheNavigationBarExistsOnlyWhenTheSettingsEnableIt)
{
    QSettings(settingsPath, QSettings::IniFormat).setValue(QStringLiteral("Navora/NavigationBar/disable"), false);
    auto store = Store();
    TestManager manager(&view, nullptr);
    manager.startUp(&renderer, true, store.get());
    ASSERT_NE(nullptr, manager.navigationBarWidget());
    EXPECT_EQ(manager.navigationBarWidget(), manager.viewManager()->GetNavigationBar());
    manager.navigationBarWidget()->SetVisible(true);
    EXPECT_TRUE(manager.isNavigationBarVisible());
    manager.navigationBarWidget()->SetVisible(false);
    EXPECT_FALSE(manager.isNavigationBarVisible());
    manager.shutDown();
    EXPECT_EQ(nullptr, manager.navigationBarWidget());
}

TEST_F(ZylNavoraManagerTest, TheDefaultStoreBelongsToTheManager)
{
    // The path must be set before the manager creates its native store, or that store would land
    // in the user's real settings folder. The path and both names below are process-wide and stay
    // set after this test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(scratch.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("PlenviaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("navmgr"));
    // A QPointer turns null when its object is deleted, which lets the last check see the store's
    // end without touching freed memory.
    QPointer<QSettings> store;
    {
        TestManager manager(&view, nullptr);
        // With no store passed in, the manager creates one and becomes its parent. That store
        // outlives shutDown, as the read of 128 shows, and goes with the manager.
        manager.startUp(&renderer, true, nullptr);
        store = manager.settingsStore();
        ASSERT_FALSE(store.isNull());
        EXPECT_EQ(&manager, store->parent());
        EXPECT_EQ(QStringLiteral("PlenviaTest"), store->organizationName());
        manager.shutDown();
        EXPECT_EQ(128, store->value(QStringLiteral("Navora/Helmrings/largeWheelSize")).toInt());
    }
    EXPECT_TRUE(store.isNull());
}

TEST_F(ZylNavoraManagerTest, TheToolsAreRegisteredUnderTheirButtonIds)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    manager.startUp(&renderer, false, store.get());
    Navora::ViewManager* vm = manager.viewManager();
    EXPECT_NE(nullptr, dynamic_cast<Navora::PanTool*>(vm->GetTool(19)));
    EXPECT_NE(nullptr, dynamic_cast<Navora::ZoomTool*>(vm->GetTool(21)));
    // A cast to ZoomTool would also succeed for a class derived from it, so this second cast makes
    // sure that 21 is not the rectangle tool expected under 37.
    EXPECT_EQ(nullptr, dynamic_cast<Navora::RectZoomTool*>(vm->GetTool(21)));
    EXPECT_NE(nullptr, dynamic_cast<Navora::RectZoomTool*>(vm->GetTool(37)));
    auto* orbit = dynamic_cast<Navora::OrbitTool*>(vm->GetTool(15));
    auto* constrained = dynamic_cast<Navora::OrbitTool*>(vm->GetTool(16));
    ASSERT_NE(nullptr, orbit);
    ASSERT_NE(nullptr, constrained);
    // Both orbit tools are of the same class and differ here by this flag, so swapped ids would
    // pass the casts but fail these two checks.
    EXPECT_FALSE(orbit->constrained);
    EXPECT_TRUE(constrained->constrained);
    EXPECT_NE(nullptr, dynamic_cast<Navora::LookAtTool*>(vm->GetTool(14)));
    EXPECT_NE(nullptr, dynamic_cast<Navora::CenterTool*>(vm->GetTool(38)));
}

TEST_F(ZylNavoraManagerTest, TheCubeTakesTheApplicationsColoursAndButtonPlaces)
{
    auto store = Store();
    TestManager manager(&view, nullptr);
    manager.startUp(&renderer, false, store.get());
    const Navora::GyrantParameters& p = manager.gyrant()->GetParameters();
    // Default-built parameters supply the library's own values, for the fields that the manager is
    // expected to leave alone.
    const Navora::GyrantParameters library;
    EXPECT_EQ(0.168f, p.faceColor[0]);
    // Floats are compared exactly, so the expected value is written as the same kind of division,
    // 181 / 255 or about 0.71, not as a rounded decimal.
    EXPECT_EQ(181.0f / 255.0f, p.highlightColor[0]);
    EXPECT_EQ(242.0f / 255.0f, p.highlightColor[2]);
    EXPECT_EQ(0.3f, p.closestColor[1]);
    EXPECT_EQ(0.6f, p.edgeColor[2]);
    EXPECT_EQ(0.6f, p.faceLabelColor[0]);
    // Light compass letters (their picture's rim is dark), with room for
    // them around the ring.
    EXPECT_EQ(0.95f, p.compassLetterColor[1]);
    EXPECT_EQ(1.75f, p.compassBoxFactor);
    EXPECT_EQ(library.hoverOverlayColor[1], p.hoverOverlayColor[1]);
    EXPECT_EQ(library.compassLetterHighlightColor[0], p.compassLetterHighlightColor[0]);
    const float layout[10] = {
        p.homeSize, p.homePos[0],       p.homePos[1],       p.homePosCompass[0],       p.homePosCompass[1],
        p.lockSize, p.homePosLocked[0], p.homePosLocked[1], p.homePosLockedCompass[0], p.homePosLockedCompass[1]};
    // Must keep the order of layout above. The locked x of 0.265 is the unlocked 0.125 plus the
    // home size of 0.14, so the home button moves by its own size. A failure message counts from
    // 1, which makes value 6 the lock size.
    const float expected[10] = {0.14f,  0.125f, 0.125f, 0.125f, 0.125f, library.lockSize,
                                0.265f, 0.125f, 0.265f, 0.125f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], layout[i]) << "layout value " << i + 1;
}

// Pins the slots by index as well as by name, so moving a declaration in the class fails here just
// as renaming one does.
TEST_F(ZylNavoraManagerTest, TheTwelveSlotsInTheirOrder)
{
    const QMetaObject& meta = zyl::ZylNavoraManager::staticMetaObject;
    EXPECT_STREQ("zyl::ZylNavoraManager", meta.className());
    const char* slotNames[] = {
        "navigationBar()",         "helmringProperties()",       "gyrantProperties()",
        "reelcastAuthoringMode()", "reelcastPresentationMode()", "setReelcastVisible(bool)",
        "reelcastClearAll()",      "reelcastCloseShotEditor()",  "beginFlyTo()",
        "saveSequenceAs(int)",     "GetSequenceStorageFolder()", "SetSequenceStorageFolder(QString)"};
    // methodOffset() skips the inherited methods. The count also includes signals and invokable
    // methods, so adding any of these to the class fails here too. The assertion stops the test
    // before the loop can ask for a method that does not exist.
    ASSERT_EQ(meta.methodOffset() + 12, meta.methodCount());
    for (int i = 0; i < 12; ++i) {
        const QMetaMethod m = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(QMetaMethod::Slot, m.methodType());
        // Qt normalises signatures: there are no spaces, and a const QString& parameter reads as
        // plain QString.
        EXPECT_EQ(QByteArray(slotNames[i]), m.methodSignature());
    }
}

TEST_F(ZylNavoraManagerTest, BeforeStartUpEveryOperationAnswersNo)
{
    TestManager manager(&view, nullptr);
    EXPECT_EQ(nullptr, manager.renderer());
    EXPECT_EQ(nullptr, manager.viewManager());
    EXPECT_FALSE(manager.isReelcastVisible());
    // False means "no" here, not "has content": without a start there is nothing that could be
    // called empty.
    EXPECT_FALSE(manager.isReelcastEmpty());
    EXPECT_FALSE(manager.isReelcastAuthoringMode());
    EXPECT_FALSE(manager.writeReelcastState(QString::fromStdString(scratch.file("r.xml")), -1));
    EXPECT_FALSE(manager.readReelcastState(QString::fromStdString(scratch.file("r.xml")), true));
    EXPECT_FALSE(manager.showContextMenu(4));
    // From here to shutDown the calls have no result to check. The test requires that they return
    // with no parts behind them and that none of them starts the manager.
    manager.navigationBar();
    manager.reelcastClearAll();
    manager.beginFlyTo();
    manager.panZoomTo(1, 2, 3);
    manager.shutDown();
    EXPECT_FALSE(manager.isStarted());
}

} // namespace
