// Layout of the widgets around each other by the view manager: the cube's
// vertical offset, the wheel's welcome place, the storyboard strip's box,
// the dock box of a linked navigation bar, and the camera commands.
#include "Gyrant.h"
#include "Helmring.h"
#include "NavigationBar.h"
#include "RewindHistory.h"
#include "RewindHistoryListener.h"
#include "ShotTestHost.h"
#include "Storyboard.h"
#include "Toolbar.h"
#include "ViewManager.h"
#include "ViewManagerRewindShotObserver.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Navora;

namespace {

// Cube sizes by setting: size 3 is the medium size, which the tests choose.
void SetCubeSize(Gyrant& cube, int pixels, int location, bool compass, bool ucsMenu)
{
    // GetParameters hands back a reference, so these writes land in the cube itself, but the view
    // manager hears nothing of them. A test that resizes or moves the cube after SetViewSize
    // therefore asks for UpdateLayout or DockNavigationBar before it checks positions.
    GyrantParameters& p = cube.GetParameters();
    p.size = 3;
    p.mediumSize = pixels;
    p.screenLocation = location;
    p.drawCompass = compass;
    p.drawUCSMenu = ucsMenu;
}

// Forwards to the real bar after noting the size, so the bar still lays itself out while the
// length of sizes tells how many layout passes reached it.
class CountingBar : public NavigationBar {
public:
    void SetViewSize(int width, int height) override
    {
        sizes.push_back({width, height});
        NavigationBar::SetViewSize(width, height);
    }
    struct Size {
        int width;
        int height;
    };
    std::vector<Size> sizes;
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { manager.SetCameraOperations(&host); }
    void TearDown() override
    {
        // The widgets are declared after the manager and so are destroyed before it. Detaching
        // them here keeps the manager from holding pointers to dead widgets during its own
        // destruction.
        manager.SetGyrant(nullptr);
        manager.SetHelmring(nullptr);
        manager.SetStoryboard(nullptr);
    }

    ShotTestHost host;
    WidgetTestRenderer renderer;
    ViewManager manager;
    Gyrant cube;
    Helmring wheel;
    Storyboard board;
};

} // namespace

// Location 0 is the top right corner. A half height of 20 makes the toolbar 40 pixels high, and
// the cube moves down by that height, which offsetY expresses as -40.
TEST_F(LayoutTest, ATopToolbarBesideTheCubePushesItDown)
{
    SetCubeSize(cube, 120, 0, false, false);
    manager.SetGyrant(&cube);
    Toolbar top;
    top.SetVisible(true);
    top.SetLayoutMode(Toolbar::LayoutCubeTopRight);
    top.halfWidth = TweenSequence(300.0);
    top.halfHeight = TweenSequence(20.0);
    ASSERT_TRUE(manager.AddToolbar(&top));
    manager.SetViewSize(800, 600);
    EXPECT_EQ(-40, cube.GetParameters().offsetY);
    EXPECT_EQ(800, top.viewWidth);
    EXPECT_EQ(600, top.viewHeight);

    // Hidden, or along another edge, it no longer counts.
    top.SetVisible(false);
    // The layout is asked for by the test itself, so the result does not depend on the toolbar
    // reporting its own change.
    manager.UpdateLayout();
    EXPECT_EQ(0, cube.GetParameters().offsetY);
    top.SetVisible(true);
    top.SetLayoutMode(Toolbar::LayoutTop);
    manager.UpdateLayout();
    EXPECT_EQ(0, cube.GetParameters().offsetY);
    // The toolbar is a local that dies before the fixture's manager, and TearDown detaches no
    // toolbars, so it has to be taken out here.
    EXPECT_TRUE(manager.RemoveToolbar(&top));
}

TEST_F(LayoutTest, ReservedCornerPushesATopLeftCubeDown)
{
    SetCubeSize(cube, 120, 2, false, false);
    manager.SetGyrant(&cube);
    manager.SetViewSize(800, 600);
    EXPECT_EQ(0, cube.GetParameters().offsetY);
    // A size given before the corner is reserved is kept: the 30 pixels of height show up as the
    // -30 offset once the reservation is switched on.
    EXPECT_TRUE(manager.SetCornerSize(100, 30));
    EXPECT_TRUE(manager.SetCornerReserved(true));
    EXPECT_EQ(-30, cube.GetParameters().offsetY);
    // Both setters answer whether something changed, so repeating a value yields false.
    EXPECT_FALSE(manager.SetCornerReserved(true));
    EXPECT_FALSE(manager.SetCornerSize(100, 30));
    EXPECT_TRUE(manager.IsCornerReserved());
    // Presentation mode overrides the reservation made above, even though nobody withdrew it.
    manager.SetPresentationMode(true);
    EXPECT_FALSE(manager.IsCornerReserved());
}

TEST_F(LayoutTest, WelcomePlaceOfTheWheelBesideTheCubeAndAboveTheStrip)
{
    // One row is a cube setting, the strip's visibility and the cursor height expected for the
    // wheel in a view 600 pixels high.
    struct Case {
        int size;
        int location;
        bool compass;
        bool menu;
        bool strip;
        int y;
    };
    // The cube counts while it stands at the bottom left (3); at the bottom right (1) the height
    // is 0. The menu adds 50 pixels: 120 x 0.86 = 103.2, rounded up to 104, gives 154. Without
    // menu and compass the plain size of 120 remains. A visible strip gives 300 whatever the cube
    // does.
    const Case cases[] = {
        // ceil(120 x 0.86) + 50
        {120, 3, false, true, false, 154},
        {120, 3, false, true, true, 300},
        // ceil(100 x 1.4) + 50
        {100, 3, true, true, false, 190},
        // ceil(100 x 1.425)
        {100, 3, true, false, false, 143},
        {120, 3, false, false, false, 120},
        {120, 1, false, true, false, 0},
        {120, 0, true, true, true, 300},
    };
    manager.SetGyrant(&cube);
    manager.SetHelmring(&wheel);
    manager.SetStoryboard(&board);
    manager.SetViewSize(800, 600);
    // The cases share one manager and one strip. The cube is set first, so that a layout started
    // by the strip already sees the new size, and UpdateLayout covers neighbouring rows whose
    // strip visibility does not change.
    for (const Case& c : cases) {
        SetCubeSize(cube, c.size, c.location, c.compass, c.menu);
        board.SetVisible(c.strip); // tells the manager, which lays out again
        manager.UpdateLayout();
        EXPECT_EQ(0, wheel.cursorX);
        EXPECT_EQ(c.y, wheel.cursorY) << "size " << c.size << " location " << c.location << " strip " << c.strip;
    }
}

TEST_F(LayoutTest, ShowingTheStripLaysTheWidgetsOutAgain)
{
    SetCubeSize(cube, 120, 3, false, true);
    manager.SetGyrant(&cube);
    manager.SetHelmring(&wheel);
    manager.SetStoryboard(&board);
    manager.SetViewSize(800, 600);
    // No UpdateLayout is called from here on, so the step from 154 to 300 and back can come from
    // the strip's own notice alone.
    EXPECT_EQ(154, wheel.cursorY);
    board.SetVisible(true);
    EXPECT_EQ(300, wheel.cursorY);
    board.SetVisible(false);
    EXPECT_EQ(154, wheel.cursorY);
}

TEST_F(LayoutTest, StripKeepsClearOfABottomCube)
{
    // The strip is laid out before a cube is attached, so the origin read next is the bare margin
    // that the later checks build on.
    manager.SetStoryboard(&board);
    manager.SetViewSize(800, 600);
    // The strip adds its own margin to the origin it is given.
    const int margin = board.GetOriginX();

    manager.SetGyrant(&cube);
    SetCubeSize(cube, 35, 3, true, false);
    manager.UpdateLayout();
    // The compass widens the cube: 35 x 1.3 = 45.5, rounded up to 46. Without it, further down,
    // the plain 35 counts.
    EXPECT_EQ(46 + margin, board.GetOriginX()); // ceil(35 x 1.3)
    EXPECT_EQ(margin, board.GetOriginY());

    SetCubeSize(cube, 35, 3, false, false);
    manager.UpdateLayout();
    EXPECT_EQ(35 + margin, board.GetOriginX());

    // At the bottom right the strip is narrower instead; a hidden cube
    // leaves the whole width.
    SetCubeSize(cube, 35, 1, true, false);
    manager.UpdateLayout();
    EXPECT_EQ(margin, board.GetOriginX());
    EXPECT_TRUE(manager.SetGyrantVisible(false));
    EXPECT_FALSE(manager.SetGyrantVisible(false));
    EXPECT_FALSE(manager.IsGyrantVisible());
    EXPECT_EQ(margin, board.GetOriginX());
}

// Positions are in view pixels with y pointing up, so the top corners 0 and 2 have the large y. A
// cube of 121 pixels gives a half extent of 60, and each centre lies that far from two view edges:
// 800 - 60 = 740 and 600 - 60 = 540.
TEST_F(LayoutTest, DockBoxOfTheCubeByCorner)
{
    struct Case {
        int location;
        double cx;
        double cy;
    };
    const Case cases[] = {
        {0, 740, 540},
        {1, 740, 60},
        {2, 60, 540},
        {3, 60, 60},
    };
    manager.SetGyrant(&cube);
    manager.SetViewSize(800, 600);
    for (const Case& c : cases) {
        SetCubeSize(cube, 121, c.location, false, false);
        manager.UpdateLayout();
        const Box2 box = manager.GetCubeDockBox();
        EXPECT_EQ(Vector2(c.cx, c.cy), box.centre) << "location " << c.location;
        EXPECT_EQ(Vector2(60, 60), box.halfExtent) << "location " << c.location;
    }
    // A hidden cube leaves an empty box.
    cube.GetParameters().visible = false;
    // No layout runs between clearing the flag and this call, so the box is worked out from the
    // cube's present parameters on request.
    EXPECT_EQ(Vector2(0, 0), manager.GetCubeDockBox().halfExtent);
}

TEST_F(LayoutTest, DockBoxUnderTheReservedCorner)
{
    manager.SetGyrant(&cube);
    manager.SetViewSize(800, 600);
    manager.SetCornerSize(700, 30);
    manager.SetCornerReserved(true);
    SetCubeSize(cube, 121, 0, false, false);
    manager.UpdateLayout();
    // The corner reaches under the cube (800 - 700 < 121): below it.
    EXPECT_EQ(Vector2(740, 510), manager.GetCubeDockBox().centre);
    // With a width of 100 the corner leaves 700 pixels free, more than the cube's 121, so the box
    // returns from 510 to 540.
    manager.SetCornerSize(100, 30);
    EXPECT_EQ(Vector2(740, 540), manager.GetCubeDockBox().centre);
    // At the top left the cube shares the corner's own place, so even the narrow corner pushes the
    // box down by its height of 30.
    SetCubeSize(cube, 121, 2, false, false);
    manager.UpdateLayout();
    EXPECT_EQ(Vector2(60, 510), manager.GetCubeDockBox().centre);
}

TEST_F(LayoutTest, LinkedBarHangsAtTheCube)
{
    CountingBar bar;
    bar.cameraOperations = &host;
    bar.renderer = &renderer;
    ASSERT_TRUE(bar.Create());
    SetCubeSize(cube, 121, 1, false, false);
    manager.SetGyrant(&cube);
    manager.SetNavigationBar(&bar);
    manager.SetViewSize(800, 600);
    Toolbar* t = bar.GetToolbar();
    EXPECT_TRUE(manager.IsNavigationBarLinked());
    EXPECT_EQ(Toolbar::LayoutCubeBottomRight, t->layoutMode);
    // The bar starts where the cube ends, one cube size along y, and its length is what is left of
    // the view: 600 - 121 - 2 = 477.
    EXPECT_EQ(Vector2(0, 121), t->linkOffset);
    EXPECT_EQ(600 - 121 - 2, t->maxHeight);
    EXPECT_EQ(Vector2(740, 60), t->obstacleBox.centre);
    EXPECT_EQ(1, t->obstacleCorner);
    ASSERT_FALSE(bar.sizes.empty());
    EXPECT_EQ(800, bar.sizes.back().width);

    // The cube at the top right under a top toolbar: the strip hangs below
    // both, its length shortened by the offset.
    SetCubeSize(cube, 121, 0, false, false);
    // The offset is written by hand and only the bar is docked again. UpdateLayout would work out
    // the offset anew and, with no toolbar present, set it back to 0.
    cube.GetParameters().offsetY = -40;
    manager.DockNavigationBar();
    EXPECT_EQ(Toolbar::LayoutCubeTopRight, t->layoutMode);
    // The cube's 121 pixels and the 40 of the offset add up to 161, and the same 40 come off the
    // length, leaving 437.
    EXPECT_EQ(Vector2(0, 161), t->linkOffset);
    EXPECT_EQ(600 - 121 - 2 - 40, t->maxHeight);

    // Unlinked, the dock box is 10 pixels taller for the grip.
    EXPECT_TRUE(manager.SetNavigationBarLinked(false));
    EXPECT_FALSE(manager.SetNavigationBarLinked(false));
    // The 10 extra pixels raise the half height from 60 to 65, while the half width stays at 60.
    EXPECT_EQ(Vector2(60, 65), manager.GetCubeDockBox().halfExtent);
    // The bar is a local and TearDown does not detach it, so it is destroyed and taken from the
    // manager while it still exists.
    EXPECT_TRUE(bar.Destroy());
    manager.SetNavigationBar(nullptr);
}

TEST_F(LayoutTest, AnUnchangedViewSizeLaysNothingOut)
{
    CountingBar bar;
    manager.SetNavigationBar(&bar);
    manager.SetViewSize(800, 600);
    // The entry count stands for layout passes: one for the first size, none for the same size
    // again, one more for 640 x 480.
    ASSERT_EQ(1u, bar.sizes.size());
    EXPECT_EQ(800, host.Settings().viewWidth);
    EXPECT_EQ(600, host.Settings().viewHeight);
    manager.SetViewSize(800, 600);
    EXPECT_EQ(1u, bar.sizes.size());
    manager.SetViewSize(640, 480);
    EXPECT_EQ(2u, bar.sizes.size());
    EXPECT_EQ(640, host.Settings().viewWidth);
}

TEST_F(LayoutTest, VisibilityOfTheBarRelaysOut)
{
    CountingBar bar;
    manager.SetNavigationBar(&bar);
    // The bar is visible from the start, so asking for it again changes nothing and yields false.
    // The single entry checked at the end comes from hiding it, without any change of view size.
    EXPECT_FALSE(manager.SetNavigationBarVisible(true));
    EXPECT_TRUE(manager.SetNavigationBarVisible(false));
    EXPECT_FALSE(manager.IsNavigationBarVisible());
    EXPECT_EQ(1u, bar.sizes.size());
}

// The camera commands record the camera before they start and commit the
// one their shot reaches.
TEST_F(LayoutTest, LevelCameraLooksHorizontallyAndCommitsTheEnd)
{
    manager.SetRenderer(&renderer);
    manager.SetHelmring(&wheel);
    wheel.GetParameters().suppressWelcome = true;
    manager.SetViewSize(800, 600);
    ASSERT_TRUE(manager.Initialize());
    RewindHistory* history = wheel.GetRewindHistory();
    ASSERT_NE(nullptr, history);
    // The count is taken after Initialize, so entries that the start-up may have made are not
    // mistaken for those of the command.
    const int before = history->GetCount();

    // Looking down at 45 degrees (world up is z).
    host.view.eye = Vector3(0, -10, 10);
    host.view.target = Vector3(0, 0, 0);
    host.view.up = Vector3(0, 1, 1);
    // The host keeps its current camera apart from view. Both have to agree before a command, or
    // the shot would start from another place than the test set up.
    host.GetCurrentCamera() = host.view;
    ASSERT_TRUE(manager.LevelCamera());
    // LevelCamera merely starts a shot, so the camera is checked after the host has run it to its
    // end.
    host.RunOut(0.05);
    EXPECT_NEAR(0.0, host.view.target.z - host.view.eye.z, 1e-6);
    // Levelling turns the view without changing its length: 10 back and 10 down give the square
    // root of 200 before and after.
    EXPECT_NEAR(std::sqrt(200.0), (host.view.target - host.view.eye).Length(), 1e-6);
    EXPECT_NEAR(1.0, host.view.up.Normalized().z, 1e-9);
    EXPECT_GT(history->GetCount(), before);
    CameraParameters last;
    ASSERT_TRUE(history->GetCurrentCamera(last));
    EXPECT_TRUE(history->IsSameCamera(last, host.view));
    EXPECT_TRUE(manager.Shutdown());
}

// Looking along -z leaves no horizontal part of the view direction to keep, so the old up vector
// (0, 1, 0) becomes the new direction. There is no wheel and no Initialize here, so the command
// also works without a rewind history.
TEST_F(LayoutTest, LevelCameraStraightDownTurnsTheOldUpIntoTheView)
{
    manager.SetRenderer(&renderer);
    host.view.eye = Vector3(0, 0, 10);
    host.view.target = Vector3(0, 0, 0);
    host.view.up = Vector3(0, 1, 0);
    host.GetCurrentCamera() = host.view;
    ASSERT_TRUE(manager.LevelCamera());
    host.RunOut(0.05);
    const Vector3 d = (host.view.target - host.view.eye).Normalized();
    EXPECT_NEAR(1.0, d.y, 1e-6);
    EXPECT_NEAR(0.0, d.z, 1e-6);
}

TEST_F(LayoutTest, CommandsWithoutCameraOperationsRefuse)
{
    ViewManager bare;
    EXPECT_FALSE(bare.LevelCamera());
    EXPECT_FALSE(bare.FitScene());
    EXPECT_FALSE(bare.FitToView());
    EXPECT_FALSE(bare.RestoreCenter(Vector3(1, 2, 3)));
    EXPECT_FALSE(bare.FitSphere(Vector3(), 1.0));
    EXPECT_FALSE(bare.Initialize());
}

TEST_F(LayoutTest, RestoreCenterRunsACentreShotWithRewind)
{
    manager.SetRenderer(&renderer);
    manager.SetHelmring(&wheel);
    wheel.GetParameters().suppressWelcome = true;
    manager.SetViewSize(800, 600);
    ASSERT_TRUE(manager.Initialize());
    host.GetCurrentCamera() = host.view;
    ASSERT_TRUE(manager.RestoreCenter(Vector3(3, 0, 0)));
    EXPECT_TRUE(host.IsShotRunning());
    host.RunOut(0.05);
    // The direction is measured from the eye where the shot left it. A dot product of 1 means that
    // the point lies on the line of sight, whatever its distance.
    const Vector3 d = (host.view.target - host.view.eye).Normalized();
    const Vector3 toPoint = (Vector3(3, 0, 0) - host.view.eye).Normalized();
    EXPECT_NEAR(1.0, d.Dot(toPoint), 1e-6);
    CameraParameters last;
    ASSERT_TRUE(wheel.GetRewindHistory()->GetCurrentCamera(last));
    EXPECT_TRUE(wheel.GetRewindHistory()->IsSameCamera(last, host.view));
    EXPECT_TRUE(manager.Shutdown());
}

namespace {

// The cameras added to a history, kept after the history is cleared.
class AddedCameras : public RewindHistoryListener {
public:
    void OnCurrentChanged(int) override {}
    void OnEntryAdded(int, const CameraParameters& camera) override { added.push_back(camera); }
    void OnEntryReplaced(int, const CameraParameters&) override {}
    void OnEntryRemoving(int) override {}
    void OnCleared() override {}
    void OnBrowseEnded() override {}
    void OnBrowseStarted() override {}
    void OnBrowsePositionChanged(int, double) override {}
    std::vector<CameraParameters> added;
};

} // namespace

// A command's shot still running at shut-down ends there, while the
// observer it reports to still exists, and its camera is committed.
TEST_F(LayoutTest, ShutdownEndsTheShotOfACommand)
{
    manager.SetRenderer(&renderer);
    manager.SetHelmring(&wheel);
    wheel.GetParameters().suppressWelcome = true;
    manager.SetViewSize(800, 600);
    ASSERT_TRUE(manager.Initialize());
    host.GetCurrentCamera() = host.view;
    AddedCameras listener;
    wheel.GetRewindHistory()->AddListener(&listener);
    ASSERT_TRUE(manager.RestoreCenter(Vector3(3, 0, 0)));
    // Half a second leaves the shot between its start and its end, which the next line makes sure
    // of.
    host.Tick(0.5);
    ASSERT_TRUE(host.IsShotRunning());
    const CameraParameters halfway = host.view;
    EXPECT_TRUE(manager.Shutdown()); // the wheel's shut-down clears its history
    EXPECT_FALSE(host.IsShotRunning());
    ASSERT_FALSE(listener.added.empty());
    // The committed camera is the one reached when the shot was cut off, so shutting down does not
    // jump to the destination.
    EXPECT_TRUE(wheel.GetRewindHistory()->IsSameCamera(listener.added.back(), halfway));
    // The history belongs to the fixture's wheel and outlives this local listener, which must be
    // gone from it before the test returns.
    wheel.GetRewindHistory()->RemoveListener(&listener);
    // Ticking on reaches no observer that is gone.
    host.Tick(0.1);
}

TEST_F(LayoutTest, ShutdownLeavesAnotherShotRunning)
{
    manager.SetRenderer(&renderer);
    manager.SetViewSize(800, 600);
    ASSERT_TRUE(manager.Initialize());
    TransitionShotParameters p;
    p.destination = host.view;
    p.destination.eye = Vector3(0, -20, 0);
    p.duration = 1.0;
    // Started on the host directly and not by a manager command, so Shutdown has no claim on it
    // and lets it run.
    ASSERT_TRUE(host.RunTransitionShot(p));
    EXPECT_TRUE(manager.Shutdown());
    EXPECT_TRUE(host.IsShotRunning());
}
