/*
 * Exercises a wheel-shaped navigation menu end to end: region tables, hot key and modifiers, mouse
 * clicks and drags, rendering, settings and walk speed. Tests that use the fixture's wheel prepare
 * settings if needed, call Create, then drive it through key, mouse and ShowWheel calls. Results
 * are read back from the menus or from what the renderer, observer, timers and host recorded.
 * Wheel types run from 0 to 6, and ShowWheel(8) closes, so an active index of 8 means no wheel is
 * open. Key 0 is Shift, key 1 is Ctrl and key 2 is the hot key.
 */
#include "HelmringTestSupport.h"

#include <memory>

#include "CenterRegionListener.h"
#include "CloseRegionListener.h"
#include "ForwardRegionListener.h"
#include "HeightRegionListener.h"
#include "LookMoveRegionListener.h"
#include "LookRegionListener.h"
#include "MenuRegionListener.h"
#include "NullRegionListener.h"
#include "PivotBall.h"
#include "OrbitRegionListener.h"
#include "PanRegionListener.h"
#include "PivotPickRegionListener.h"
#include "RewindRegionListener.h"
#include "RollRegionListener.h"
#include "WalkRegionListener.h"
#include "ZoomRegionListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Names a listener by its runtime type so that tables can compare plain strings. A dynamic_cast
// also matches derived classes, so the first hit in this order decides; a listener class that
// derives from another one tested here must be asked for before its base. A null pointer fails
// each cast and ends as "none", while an unlisted class ends as "other".
std::string KindOf(RegionListener* l)
{
    if (dynamic_cast<CloseRegionListener*>(l))
        return "close";
    if (dynamic_cast<MenuRegionListener*>(l))
        return "menu";
    if (dynamic_cast<RewindRegionListener*>(l))
        return "rewind";
    if (dynamic_cast<CenterRegionListener*>(l))
        return "center";
    if (dynamic_cast<OrbitRegionListener*>(l))
        return "orbit";
    if (dynamic_cast<PivotPickRegionListener*>(l))
        return "pick";
    if (dynamic_cast<RollRegionListener*>(l))
        return "roll";
    if (dynamic_cast<ZoomRegionListener*>(l))
        return "zoom";
    if (dynamic_cast<PanRegionListener*>(l))
        return "pan";
    if (dynamic_cast<LookMoveRegionListener*>(l))
        return "lookmove";
    if (dynamic_cast<LookRegionListener*>(l))
        return "look";
    if (dynamic_cast<WalkRegionListener*>(l))
        return "walk";
    if (dynamic_cast<HeightRegionListener*>(l))
        return "height";
    if (dynamic_cast<ForwardRegionListener*>(l))
        return "forward";
    if (dynamic_cast<NullRegionListener*>(l))
        return "null";
    return l ? "other" : "none";
}

// Gives the suite its own name in test reports. GoogleTest builds a new fixture object for each
// TEST_F, so no open wheel, held key or log entry carries over from one test to the next.
class HelmringTest : public WheelFixture {};

TEST_F(HelmringTest, AllSevenWheelsBuildTheirRegionTables)
{
    Create();
    // The three lists run in parallel, indexed by region number. Only the length of kinds is
    // checked against the menu, so ids and on must be kept equally long.
    struct Case {
        unsigned type;
        int menuId;
        std::vector<std::string> kinds;
        std::vector<int> ids;
        std::vector<bool> on;
    };
    // Several regions can share one id, with modifiers choosing between them. In type 2, regions
    // 3, 4 and 5 (orbit, pick, roll) all have id 5 and only orbit starts enabled. Other tests
    // address regions by their position in these lists, so inserting an entry shifts the numbers
    // used there too.
    const Case cases[] = {
        {0, 1, {"close", "menu", "rewind", "center", "orbit", "zoom"}, {1, 4, 7, 0, 5, 10}, {1, 1, 1, 1, 1, 1}},
        {1, 0, {"close", "menu", "rewind", "forward", "look", "height"}, {1, 4, 7, 2, 3, 9}, {1, 1, 1, 1, 1, 1}},
        {2,
         2,
         {"close", "menu", "rewind", "orbit", "pick", "roll", "zoom", "zoom", "pan", "lookmove", "walk", "height",
          "height", "center"},
         {1, 4, 7, 5, 5, 5, 10, 10, 6, 3, 8, 8, 9, 0},
         {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1}},
        {3, 3, {"close", "menu", "rewind", "zoom", "pan"}, {1, 4, 7, 10, 6}, {1, 1, 1, 1, 1}},
        {4,
         2,
         {"null", "rewind", "orbit", "pick", "roll", "zoom", "zoom", "pan"},
         {-1, 7, 5, 5, 5, 10, 10, 6},
         {0, 1, 1, 0, 0, 0, 1, 1}},
        {5, 2, {"null", "walk", "height", "lookmove", "height", "rewind"}, {-1, 8, 8, 3, 9, 7}, {0, 1, 0, 1, 1, 1}},
        {6,
         2,
         {"null", "rewind", "orbit", "pick", "roll", "zoom", "zoom", "pan", "walk", "height", "lookmove", "height",
          "center"},
         {-1, 7, 5, 5, 5, 10, 10, 6, 8, 8, 3, 9, 0},
         {0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TrackMenu* menu = wheel.GetMenu(c.type);
        // Has to be an ASSERT: a wrong count ends the test before the loop below asks for regions
        // that may not exist.
        ASSERT_EQ(static_cast<int>(c.kinds.size()), menu->GetRegionCount()) << "type " << c.type;
        EXPECT_EQ(c.menuId, menu->GetMenuID()) << "type " << c.type;
        // The default region is reached through its own getter and is not counted in the table. It
        // is what the cursor hits when no listed region applies, hence the null listener and the
        // id -1.
        EXPECT_EQ("null", KindOf(menu->GetDefaultRegion()->listener));
        EXPECT_EQ(-1, menu->GetDefaultRegion()->regionId);
        EXPECT_NE(nullptr, menu->GetCurrentImage()) << "type " << c.type;
        for (unsigned i = 0; i < c.kinds.size(); ++i) {
            RegionListenerState* region = menu->GetRegion(i);
            EXPECT_EQ(c.kinds[i], KindOf(region->listener)) << "type " << c.type << " region " << i;
            EXPECT_EQ(c.ids[i], region->regionId) << "type " << c.type << " region " << i;
            EXPECT_EQ(c.on[i], region->enabled) << "type " << c.type << " region " << i;
            EXPECT_NE(nullptr, region->highlightImage);
            // Only the mini wheels' inert ring smooths its edges.
            EXPECT_EQ(c.type >= 4 && i == 0, region->smoothEdges);
            // Large wheels show their lettering, mini wheels a caption.
            EXPECT_EQ(c.type < 4, region->overlayImage != nullptr);
        }
    }
    // The 2D wheel's zoom and pan have cursor texts but no tooltips.
    EXPECT_EQ(kStringNone, wheel.GetMenu(3)->GetRegion(3)->tooltipStringId);
    EXPECT_EQ(56, wheel.GetMenu(3)->GetRegion(3)->cursorTextStringId);
    EXPECT_EQ(kStringNone, wheel.GetMenu(3)->GetRegion(4)->tooltipStringId);
    EXPECT_EQ(52, wheel.GetMenu(3)->GetRegion(4)->cursorTextStringId);
    // A 64-pixel mini wheel hides the system cursor.
    EXPECT_EQ(CursorBlank, wheel.GetMenu(4)->menuCursor);
    EXPECT_EQ(CursorArrow, wheel.GetMenu(2)->menuCursor);
}

TEST_F(HelmringTest, ShiftOptionsChooseTheZoomAndLookTooltips)
{
    struct Case {
        bool options;
        int fullZoom, fullLook, miniViewZoom, miniTourLook, miniFullZoom, miniFullLook;
    };
    // With the options on, each wheel uses 12 for zoom and 13 for look. With them off, the texts
    // differ by wheel: types 2 and 6 share 11 and 3, while type 4 has its own zoom text 27 and
    // type 5 its own look text 16.
    const Case cases[] = {{true, 12, 13, 12, 13, 12, 13}, {false, 11, 3, 27, 16, 11, 3}};
    for (const Case& c : cases) {
        // Each case builds its own wheel because the options are set before Create, and the ids
        // checked are the ones Create leaves behind.
        Helmring other;
        other.GetParameters().suppressWelcome = true;
        other.GetParameters().shiftZoomsRectangle = c.options;
        other.GetParameters().shiftLooksAt = c.options;
        other.SetCameraOperations(&host);
        other.SetRenderer(&renderer);
        ASSERT_TRUE(other.Create());
        // Regions 7 and 9 are the enabled zoom and the lookmove entry of type 2 in the region
        // table; the indices for the other types follow the same table.
        EXPECT_EQ(c.fullZoom, other.GetMenu(2)->GetRegion(7)->tooltipStringId);
        EXPECT_EQ(c.fullLook, other.GetMenu(2)->GetRegion(9)->tooltipStringId);
        EXPECT_EQ(c.miniViewZoom, other.GetMenu(4)->GetRegion(6)->tooltipStringId);
        EXPECT_EQ(c.miniTourLook, other.GetMenu(5)->GetRegion(3)->tooltipStringId);
        EXPECT_EQ(c.miniFullZoom, other.GetMenu(6)->GetRegion(6)->tooltipStringId);
        EXPECT_EQ(c.miniFullLook, other.GetMenu(6)->GetRegion(10)->tooltipStringId);
        other.Destroy();
    }
}

TEST_F(HelmringTest, DestroyDeletesOnlyAPivotBallTheWheelMade)
{
    // Reports its own destruction through a counter that lives outside the ball, so the count can
    // still be read once the ball is gone.
    struct CountedBall : Navora::PivotBall {
        explicit CountedBall(int* deleted) : deleted(deleted) {}
        ~CountedBall() override { ++*deleted; }
        int* deleted;
    };
    int deleted = 0;
    // Declared before the wheel, so the wheel is destroyed first and never outlives the ball it
    // borrowed, even when a failed ASSERT leaves the test early.
    std::unique_ptr<CountedBall> lent(new CountedBall(&deleted));
    Helmring other;
    other.GetParameters().suppressWelcome = true;
    other.SetCameraOperations(&host);
    other.SetRenderer(&renderer);
    // Lending has to happen before Create, which makes a ball of its own when none is set.
    other.pivotBall = lent.get();
    ASSERT_TRUE(other.Create());
    EXPECT_EQ(other.GetPivotBall(), lent.get()) << "a lent ball is used, not replaced";
    other.Destroy();
    EXPECT_EQ(deleted, 0) << "the lender still owns its ball";
    // The wheel drops its pointer even to a ball it does not own, so nothing dangles once the
    // lender deletes it.
    EXPECT_EQ(other.GetPivotBall(), nullptr);
    lent.reset();
    // Shows that the counter works, so the zero above was meaningful, and that the ball is deleted
    // exactly once.
    EXPECT_EQ(deleted, 1);

    Helmring own;
    own.GetParameters().suppressWelcome = true;
    own.SetCameraOperations(&host);
    own.SetRenderer(&renderer);
    ASSERT_TRUE(own.Create());
    EXPECT_NE(own.GetPivotBall(), nullptr) << "without a lent ball the wheel makes one";
    own.Destroy();
    EXPECT_EQ(own.GetPivotBall(), nullptr);
}

TEST_F(HelmringTest, HotKeyOpensTheDefaultWheelAndClosesIt)
{
    Create();
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
    // The 2 here is the hot key's number, not a wheel type. Type 2 opens because it is the default
    // before any wheel has been shown.
    EXPECT_TRUE(wheel.KeyUp(2));
    EXPECT_EQ(2u, wheel.GetActiveWheelIndex());
    EXPECT_TRUE(wheel.GetActiveMenu()->IsVisible());
    EXPECT_TRUE(timers.IsRunning(500)); // the tooltip timer
    EXPECT_TRUE(wheel.KeyUp(2));
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
    EXPECT_FALSE(wheel.GetMenu(2)->IsVisible());
    EXPECT_FALSE(timers.IsRunning(500));
    EXPECT_EQ((std::vector<std::string>{"opened 2", "closed"}), observer.log);

    // The last opened type becomes the default.
    wheel.ShowWheel(5);
    // Closing with 8 must not count as opening a type, or the default would become 8 instead of
    // staying 5.
    wheel.ShowWheel(8);
    wheel.KeyUp(2);
    EXPECT_EQ(5u, wheel.GetActiveWheelIndex());
    EXPECT_TRUE(wheel.KeyDown(2)); // the hot key's press changes nothing
    EXPECT_EQ(5u, wheel.GetActiveWheelIndex());
    // Closes the wheel, so that the next call can be refused only for its range and not because a
    // wheel is open.
    wheel.KeyUp(2);

    // Not while a wheel is open, nor past the last type.
    wheel.SetDefaultWheelType(7);
    // 7 is one past the last type, so the default keeps the 5 left by the earlier opening.
    EXPECT_EQ(5u, wheel.GetDefaultWheelType());
    wheel.ShowWheel(1);
    wheel.SetDefaultWheelType(3);
    // The 1 comes from ShowWheel(1), which set the default itself; the request for 3 was dropped,
    // not postponed, and has to be repeated after closing.
    EXPECT_EQ(1u, wheel.GetDefaultWheelType());
    wheel.ShowWheel(8);
    wheel.SetDefaultWheelType(3);
    EXPECT_EQ(3u, wheel.GetDefaultWheelType());
}

TEST_F(HelmringTest, HotKeyDoesNothingWhileTheButtonIsDownOnTheWheel)
{
    Create();
    OpenOn(2, Vector3(0, 1, 0)); // pan
    ASSERT_TRUE(wheel.MouseDown(spotX, spotY));
    // The host sends Shift+W as Shift's press and the hot key's release.
    wheel.KeyDown(0);
    // The key is still reported as handled although the wheel stays open.
    EXPECT_TRUE(wheel.KeyUp(2));
    wheel.KeyUp(0);
    EXPECT_EQ(2u, wheel.GetActiveWheelIndex());
    wheel.MouseUp(spotX, spotY);
    wheel.KeyDown(0); // the press on the wheel is over
    wheel.KeyUp(2);
    wheel.KeyUp(0);
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
}

TEST_F(HelmringTest, HotKeyClosesAfterAClickWhileShiftStaysHeld)
{
    Create();
    OpenOn(2, Vector3(0, 1, 0)); // pan
    // Shift goes down before the click and stays down, so no later key press can refresh the
    // button state. The mouse release alone must end the block on the hot key.
    wheel.KeyDown(0);
    wheel.MouseDown(spotX, spotY);
    wheel.MouseUp(spotX, spotY);
    // No key press between the release and the hot key.
    EXPECT_TRUE(wheel.KeyUp(2));
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
    wheel.KeyUp(0);
}

TEST_F(HelmringTest, ClosingStartsTheReactivationMessageOnlyWithMessagesOn)
{
    Create();
    for (bool hud : {true, false}) {
        wheel.GetParameters().showHUDMessages = hud;
        // Clears what an earlier pass may have started; otherwise the pass with messages off could
        // find the timer from the pass with messages on still running.
        wheel.closeHUDTimer.Stop();
        wheel.ShowWheel(0);
        wheel.ShowWheel(8);
        EXPECT_EQ(hud, timers.IsRunning(3000)) << hud;
        renderer.drawn.clear();
        wheel.RenderOverlay();
        bool drawnLabel = false;
        // The label is recognised by its icon pointer, so other dynamic icons in the overlay do
        // not count.
        for (const auto& d : renderer.drawn)
            drawnLabel = drawnLabel || (d.kind == "dynamic" && d.icon == wheel.reactivationLabel);
        EXPECT_EQ(hud, drawnLabel) << hud;
    }
}

TEST_F(HelmringTest, ShiftAndCtrlSwapRegionsByTheirNumbers)
{
    struct Case {
        int key;
        bool preserveSceneUp;
        unsigned type;
        unsigned region;
        bool whileDown;
    };
    // whileDown is the enabled state expected while the key is held. Ctrl on type 2 turns region 3
    // (orbit) off and region 4 (pick) on; Shift swaps 10 (walk) for 11 (height). Shift swaps 3 for
    // 5 (roll) only when preserveSceneUp is false; when it is true, orbit stays on and roll stays
    // off.
    const Case cases[] = {
        {1, true, 2, 3, false},  {1, true, 2, 4, true},  {1, true, 4, 2, false},  {1, true, 4, 3, true},
        {1, true, 6, 2, false},  {1, true, 6, 3, true},  {0, true, 2, 10, false}, {0, true, 2, 11, true},
        {0, true, 5, 1, false},  {0, true, 5, 2, true},  {0, true, 6, 8, false},  {0, true, 6, 9, true},
        {0, true, 2, 3, true},   {0, true, 2, 5, false}, {0, false, 2, 3, false}, {0, false, 2, 5, true},
        {0, false, 4, 2, false}, {0, false, 4, 4, true}, {0, false, 6, 2, false}, {0, false, 6, 4, true},
    };
    Create();
    for (const Case& c : cases) {
        // Set without ApplyParameters: the key press must read the current value. No wheel is open
        // either, so the keys have to reach the menus of closed wheels.
        wheel.GetParameters().preserveSceneUp = c.preserveSceneUp;
        // Remembered so that the release is checked against the state before the press, whatever
        // the table says.
        const bool before = wheel.GetMenu(c.type)->GetRegion(c.region)->enabled;
        wheel.KeyDown(c.key);
        EXPECT_EQ(c.whileDown, wheel.GetMenu(c.type)->GetRegion(c.region)->enabled)
            << "key " << c.key << " type " << c.type << " region " << c.region;
        wheel.KeyUp(c.key);
        EXPECT_EQ(before, wheel.GetMenu(c.type)->GetRegion(c.region)->enabled)
            << "key " << c.key << " type " << c.type << " region " << c.region;
    }
}

TEST_F(HelmringTest, ModifiersChooseTheListenerUnderTheCursor)
{
    Create();
    OpenOn(2, Vector3(0.5, 0, 0)); // the walk spot
    // No mouse move is sent between these checks, so the key change alone has to alter which
    // listener is hot.
    EXPECT_EQ("walk", KindOf(Hot()));
    wheel.KeyDown(0);
    EXPECT_EQ("height", KindOf(Hot()));
    wheel.KeyUp(0);
    EXPECT_EQ("walk", KindOf(Hot()));

    OpenOn(2, Vector3(0, 0, 1)); // the orbit spot
    EXPECT_EQ("orbit", KindOf(Hot()));
    wheel.KeyDown(1);
    EXPECT_EQ("pick", KindOf(Hot()));
    wheel.KeyUp(1);
    // Ctrl is released before this, so the next press tests Shift alone. With preserveSceneUp at
    // true, Shift would leave orbit in place.
    wheel.GetParameters().preserveSceneUp = false;
    wheel.KeyDown(0);
    EXPECT_EQ("roll", KindOf(Hot()));
    wheel.KeyUp(0);
    EXPECT_EQ("orbit", KindOf(Hot()));
}

TEST_F(HelmringTest, AWheelOpenedWhileShiftIsHeldStartsWithShift)
{
    Create();
    // Pressed while no wheel is open, so the state has to be kept outside the menu and handed to
    // whichever one opens next.
    wheel.KeyDown(0);
    wheel.ShowWheel(2);
    EXPECT_TRUE(wheel.GetActiveMenu()->IsShiftDown());
    wheel.KeyUp(0);
    EXPECT_FALSE(wheel.GetActiveMenu()->IsShiftDown());
    // The opposite case: after the release, a newly opened wheel must not inherit the old Shift
    // state.
    wheel.ShowWheel(5);
    EXPECT_FALSE(wheel.GetActiveMenu()->IsShiftDown());
}

TEST_F(HelmringTest, ClickAndDragReachTheObservers)
{
    Create();
    OpenOn(2, Vector3(0, 1, 0)); // pan
    observer.log.clear();
    EXPECT_TRUE(wheel.MouseDown(spotX, spotY));
    EXPECT_TRUE(wheel.MouseUp(spotX, spotY));
    // 6 is the region id of pan, not its position in the table, which is 8.
    EXPECT_EQ(std::vector<std::string>{"clicked 6"}, observer.log);

    observer.log.clear();
    wheel.MouseDown(spotX, spotY);
    EXPECT_TRUE(wheel.MouseMove(spotX + 5, spotY));
    wheel.MouseMove(spotX + 10, spotY);
    wheel.MouseUp(spotX + 10, spotY);
    // Two moves give one drag entry, and a press that turned into a drag ends without a click
    // entry.
    EXPECT_EQ((std::vector<std::string>{"drag 6", "drag ended"}), observer.log);

    // The default area has no region id: nothing is reported.
    OpenOn(2, Vector3(0, 0, 0), 0);
    // Guards the premise: if the cursor were on a real region, the empty log below would be
    // testing something else.
    ASSERT_EQ(-1, wheel.GetActiveMenu()->GetHotRegion()->regionId);
    observer.log.clear();
    wheel.MouseDown(spotX, spotY);
    wheel.MouseMove(spotX + 3, spotY);
    wheel.MouseUp(spotX + 3, spotY);
    EXPECT_TRUE(observer.log.empty());
}

TEST_F(HelmringTest, CloseAndMenuRegionsAct)
{
    Create();
    OpenOn(2, Vector3(0.5, 0, 0.5)); // the full wheel's menu region
    wheel.MouseDown(spotX, spotY);
    // Released 40 away in both directions, yet the menu still opens: the region that took the
    // press decides, not the place of the release.
    wheel.MouseUp(spotX + 40, spotY + 40);
    EXPECT_EQ(std::vector<MenuID>{MenuID(2)}, renderer.menus);

    OpenOn(2, Vector3(0, 1, 1)); // close
    wheel.MouseDown(spotX, spotY);
    wheel.MouseMove(spotX + 60, spotY); // ignored: the menu holds still
    EXPECT_EQ(2u, wheel.GetActiveWheelIndex());
    // Closing happens on the release, even 60 away from the press; neither the press nor the move
    // closes the wheel.
    wheel.MouseUp(spotX + 60, spotY);
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
}

TEST_F(HelmringTest, SizesOpacitiesAndCursorsReachTheMenus)
{
    Create();
    wheel.GetParameters().largeWheelOpacityFactor = 0.7;
    wheel.ApplyParameters();
    // Applying writes the opacity back after a trip through float. 0.7f widened to double is about
    // 0.69999999, so an exact comparison with 0.7 would fail.
    EXPECT_EQ(static_cast<double>(0.7f), wheel.GetParameters().largeWheelOpacityFactor);
    // 127 and 128 sit on either side of the limit: mini wheels below 128 hide the cursor, and from
    // 128 on they show the arrow.
    wheel.SetMiniWheelSize(127);
    for (unsigned type = 4; type < 7; ++type)
        EXPECT_EQ(CursorBlank, wheel.GetMenu(type)->menuCursor);
    wheel.SetMiniWheelSize(128);
    for (unsigned type = 4; type < 7; ++type)
        EXPECT_EQ(CursorArrow, wheel.GetMenu(type)->menuCursor);
    EXPECT_EQ(unsigned(CursorArrow), wheel.GetActiveToolId());
    wheel.SetMiniWheelSize(64);
    // Emptied so that the last cursor read below comes from opening type 6. The ASSERT before
    // back() is needed because calling it on an empty vector is undefined.
    renderer.cursors.clear();
    wheel.ShowWheel(6);
    EXPECT_EQ(unsigned(CursorBlank), wheel.GetActiveToolId());
    ASSERT_FALSE(renderer.cursors.empty());
    EXPECT_EQ(CursorBlank, renderer.cursors.back());
    EXPECT_EQ(64.0, wheel.GetActiveMenu()->GetCurrentImage()->GetWidth());
    wheel.ShowWheel(2);
    // The large wheel keeps its own width of 128; the mini size of 64 set above does not affect
    // it.
    EXPECT_EQ(128.0, wheel.GetActiveMenu()->GetCurrentImage()->GetWidth());
    wheel.ShowWheel(8);
    EXPECT_EQ(CursorArrow, renderer.cursors.back());
}

TEST_F(HelmringTest, TooltipSettingHidesTooltipsOnTheFullWheelsOnly)
{
    host.clock.Advance(1.0); // stopwatches take a zero start for "not started"
    Create();
    struct Case {
        unsigned type;
        Vector3 key;
        bool tooltips;
        std::string tip;
        bool shown;
    };
    // The setting hides the tooltip on types 2 and 6, while type 0 still shows its own with the
    // setting off.
    const Case cases[] = {{2, Vector3(0, 1, 0), true, "string 6", true},
                          {2, Vector3(0, 1, 0), false, "string 6", false},
                          {6, Vector3(0, 1, 0), false, "string 6", false},
                          {0, Vector3(0, 1, 0), false, "string 27", true}};
    for (const Case& c : cases) {
        wheel.GetParameters().showToolTips = c.tooltips;
        OpenOn(c.type, c.key);
        host.clock.Advance(2.5); // past the tooltip delay
        renderer.drawn.clear();
        wheel.Render();
        bool drawn = false;
        // The kind is tested first, so the cast to Icon2D and the text lookup run only for dynamic
        // entries.
        for (const auto& d : renderer.drawn)
            drawn = drawn || (d.kind == "dynamic" && renderer.TextOf(static_cast<const Icon2D*>(d.icon)) == c.tip);
        EXPECT_EQ(c.shown, drawn) << c.type << " " << c.tooltips;
        // Closing makes the next case open its wheel afresh, so its tooltip delay starts over.
        wheel.ShowWheel(8);
    }
}

TEST_F(HelmringTest, HighlightVisibilityAndContextMenu)
{
    Create();
    OpenOn(2, Vector3(0, 1, 0));
    EXPECT_TRUE(wheel.HasActiveMenu());
    EXPECT_TRUE(wheel.IsMenuShowingSubmenu()); // pan wraps its cursor text
    EXPECT_TRUE(wheel.OpenContextMenu());
    EXPECT_EQ(std::vector<MenuID>{MenuID(2)}, renderer.menus);
    wheel.MouseDown(spotX, spotY);
    EXPECT_FALSE(wheel.OpenContextMenu()); // not while the button is down
    // Turning highlighting off must not cut off a press in progress, so the menu stays interactive
    // until the button is up.
    wheel.SetRegionsHighlight(false);
    EXPECT_TRUE(wheel.GetActiveMenu()->IsInteractive()); // its button is down
    wheel.MouseUp(spotX, spotY);
    // Asked again with the button up, and now it takes effect: no active menu, and mouse presses
    // are declined.
    wheel.SetRegionsHighlight(false);
    EXPECT_FALSE(wheel.HasActiveMenu());
    EXPECT_FALSE(wheel.MouseDown(spotX, spotY)); // not taken
    wheel.MouseUp(spotX, spotY);
    wheel.SetRegionsHighlight(true);
    EXPECT_TRUE(wheel.HasActiveMenu());

    const int updates = host.updates;
    wheel.SetVisible(false);
    EXPECT_EQ(updates + 1, host.updates);
    // Setting the same visibility again changes nothing and so must not ask the host for another
    // update.
    wheel.SetVisible(false);
    EXPECT_EQ(updates + 1, host.updates);
    renderer.drawn.clear();
    wheel.Render();
    EXPECT_TRUE(renderer.drawn.empty());
    EXPECT_FALSE(wheel.OpenContextMenu());
    wheel.SetVisible(true);
    wheel.Render();
    EXPECT_FALSE(renderer.drawn.empty());
}

// Uses a bare wheel without fixture, host or Create, so stepping the speed must work without any
// of them.
TEST(HelmringWalkSpeedTest, StepsUpAndDown)
{
    Helmring wheel;
    // From the starting factor 1.0, each value fits the previous one times 1.25, rounded up to a
    // tenth: 1.3 * 1.25 = 1.625 gives 1.7.
    const double up[] = {1.3, 1.7, 2.2, 2.8, 3.5, 4.4, 5.5, 6.9, 8.7, 10.9, 13.7, 17.2};
    for (double expected : up) {
        wheel.IncreaseWalkSpeed();
        EXPECT_NEAR(expected, wheel.GetParameters().speedFactor, 1e-9);
    }
    wheel.GetParameters().speedFactor = 1.0;
    // The repeated 0.1 at the end is the lower limit: another step down stays there.
    const double down[] = {0.8, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.1};
    for (double expected : down) {
        wheel.DecreaseWalkSpeed();
        EXPECT_NEAR(expected, wheel.GetParameters().speedFactor, 1e-9);
    }
    // Below 1.0 the way up retraces the way down. 0.5 goes to 0.6, although 0.5 * 1.25 = 0.625
    // rounded up would be 0.7.
    const double fromSlowest[] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.3};
    for (double expected : fromSlowest) {
        wheel.IncreaseWalkSpeed();
        EXPECT_NEAR(expected, wheel.GetParameters().speedFactor, 1e-9);
    }
    wheel.GetParameters().speedFactor = 45.0;
    wheel.IncreaseWalkSpeed();
    // 45 * 1.25 = 56.25 is over the upper limit, so the result is exactly 50, and a further step
    // stays there.
    EXPECT_EQ(50.0, wheel.GetParameters().speedFactor);
    wheel.IncreaseWalkSpeed();
    EXPECT_EQ(50.0, wheel.GetParameters().speedFactor);
    // NaN fails every ordered comparison, so an ordinary range check could let it through; the
    // step must yield the lower limit instead.
    wheel.GetParameters().speedFactor = std::numeric_limits<double>::quiet_NaN();
    wheel.DecreaseWalkSpeed();
    EXPECT_EQ(0.1, wheel.GetParameters().speedFactor);
}

TEST_F(HelmringTest, ApplyingTheSettingsAgainDoesNotCompoundTheWalkSpeed)
{
    // Set before Create, which already multiplies the host's speed by the factor: 10 * 2 = 20.
    host.Settings().SetWalkSpeed(10.0);
    wheel.GetParameters().speedFactor = 2.0;
    Create(); // applies the settings once
    EXPECT_DOUBLE_EQ(20.0, host.Settings().GetWalkSpeed());
    wheel.ApplyParameters();
    // A second pass must start from the original 10, not from the 20 it wrote, which would give
    // 40.
    EXPECT_DOUBLE_EQ(20.0, host.Settings().GetWalkSpeed());
    wheel.GetParameters().speedFactor = 3.0;
    wheel.ApplyParameters();
    // 10 * 3 = 30; building on the stored 20 would give 60.
    EXPECT_DOUBLE_EQ(30.0, host.Settings().GetWalkSpeed());
}

TEST_F(HelmringTest, WalkSpeedStepsSetTheApplicationWalkSpeed)
{
    Create();
    wheel.IncreaseWalkSpeed();
    // The step reaches the host's settings by itself, with no ApplyParameters call in between.
    EXPECT_NEAR(1.3, host.Settings().GetWalkSpeed(), 1e-9);
    wheel.DecreaseWalkSpeed();
    EXPECT_NEAR(1.0, host.Settings().GetWalkSpeed(), 1e-9);
}

} // namespace
