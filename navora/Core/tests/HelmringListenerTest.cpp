// Details of single wheel regions: menu locking while their flights run,
// the heads-up message rules, the walk's messages and cursor warp, the
// up/down slider's place.
#include "HelmringTestSupport.h"

#include "CenterRegionListener.h"
#include "CenterTool.h"
#include "HeightRegionListener.h"
#include "LookMoveRegionListener.h"
#include "WalkRegionListener.h"
#include "WalkTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Navora;

namespace {

// Each point picks a region of wheel 2 when passed to OpenOn. The tests then press at the
// resulting spotX and spotY.
const Vector3 kFullCenter(0.5, 0.5, 0.5);
const Vector3 kFullLook(0, 0, 0.5);
const Vector3 kFullWalk(0.5, 0, 0);

class HelmringListenerTest : public WheelFixture {
protected:
    void SetUp() override
    {
        WheelFixture::SetUp();
        // Stopwatches take a zero start time for "not started".
        host.clock.Advance(1.0);
        // Created after the clock has moved, so that no stopwatch of the wheel can start at zero.
        Create();
    }
};

TEST_F(HelmringListenerTest, UpDownSliderSitsAtThePressWrappedIntoTheView)
{
    struct Case {
        int x, y;
        double cx, cy;
    };
    // Coordinates that are not positive gain one view size, which sends 0 to the right edge at
    // kWidth and not to the left one. Those past the far edge lose one: 810 becomes 10 and 650
    // becomes 50.
    const Case cases[] = {
        {0, 100, kWidth, 100}, {-1, 100, kWidth - 1, 100}, {810, 650, 10, 50}, {300, -20, 300, kHeight - 20}};
    wheel.ShowWheel(2);
    for (const Case& c : cases) {
        HeightRegionListener listener(wheel.GetMenu(2), &wheel);
        listener.OnMouseDown(c.x, c.y);
        renderer.drawn.clear();
        listener.Render();
        bool slider = false;
        for (const auto& d : renderer.drawn) {
            if (d.texture == 95) {
                slider = true;
                EXPECT_EQ(Vector2(c.cx, c.cy), d.box.centre) << c.x << "," << c.y;
            }
        }
        // The position check sits inside the search, so without this line a missing slider would
        // pass unnoticed.
        EXPECT_TRUE(slider);
        listener.OnMouseUp(c.x, c.y);
    }
}

TEST_F(HelmringListenerTest, CentreFlightKeepsTheMenuLockedUntilItEnds)
{
    OpenOn(2, kFullCenter);
    TrackMenu* menu = wheel.GetActiveMenu();
    auto* centre = dynamic_cast<CenterRegionListener*>(Hot());
    ASSERT_NE(nullptr, centre);
    wheel.MouseDown(spotX, spotY);
    EXPECT_TRUE(menu->IsLocked());
    EXPECT_FALSE(menu->IsVisible());
    wheel.MouseUp(spotX, spotY);
    ASSERT_TRUE(host.IsShotRunning());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(menu->IsLocked()); // the flight keeps the region hot
    // At most 200 ticks of 0.05, 10 in total. A flight that never ends then fails the lock check
    // and does not hang the test.
    for (int i = 0; i < 200 && host.IsShotRunning(); ++i) {
        host.Tick(0.05);
        wheel.Render();
    }
    wheel.Render();
    EXPECT_FALSE(menu->IsLocked());
}

TEST_F(HelmringListenerTest, CentreOffObjectMessageFollowsTheMessageRule)
{
    struct Case {
        unsigned type;
        bool hud;
        bool message;
    };
    // On wheel 2 the message obeys the setting. On wheel 0 it appears even with messages turned
    // off.
    const Case cases[] = {{2, true, true}, {2, false, false}, {0, false, true}};
    for (const Case& c : cases) {
        wheel.GetParameters().showHUDMessages = c.hud;
        wheel.ShowWheel(c.type);
        CenterRegionListener listener(wheel.GetMenu(c.type), &wheel, 42);
        listener.SetResourcesLoaded(true);
        // The label exists between the two SetResourcesLoaded calls, so a press outside them would
        // have nothing to show.
        ASSERT_NE(nullptr, listener.offObjectLabel);
        listener.OnMouseDown(10, 10);
        // Read while the button is still down, since it is the press that hands the label to the
        // tool.
        EXPECT_EQ(c.message, listener.tool->ownerLabel != nullptr) << c.type << c.hud;
        listener.OnMouseUp(10, 10);
        // Ends a flight the release may have started, so that the next case begins without one.
        host.EndShot();
        listener.SetResourcesLoaded(false);
        EXPECT_EQ(nullptr, listener.offObjectLabel);
    }
}

TEST_F(HelmringListenerTest, LookRegionChoosesLookAtWithShift)
{
    OpenOn(2, kFullLook);
    auto* look = dynamic_cast<LookMoveRegionListener*>(Hot());
    ASSERT_NE(nullptr, look);
    TrackMenu* menu = wheel.GetActiveMenu();

    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(0, look->mode);
    EXPECT_EQ(CursorLook, menu->GetHotRegion()->activeCursor);
    EXPECT_TRUE(menu->GetHotRegion()->wrapCursorText);
    EXPECT_EQ(2, host.begins.at(0).kind); // the look operation
    EXPECT_TRUE(menu->IsLocked());
    wheel.MouseUp(spotX, spotY);
    // The lock goes with the next draw and not with the release itself.
    wheel.Render();
    EXPECT_FALSE(menu->IsLocked());

    // Shift has to be down before the press, because the press chooses the mode and the cursor
    // that goes with it.
    wheel.KeyDown(0);
    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(1, look->mode);
    EXPECT_EQ(CursorLookAtSurface, menu->GetHotRegion()->activeCursor);
    EXPECT_FALSE(menu->GetHotRegion()->wrapCursorText);
    wheel.MouseUp(spotX, spotY);
    wheel.KeyUp(0);

    // Without the setting Shift keeps looking.
    wheel.GetParameters().shiftLooksAt = false;
    wheel.KeyDown(0);
    wheel.MouseDown(spotX, spotY);
    EXPECT_EQ(0, look->mode);
    wheel.MouseUp(spotX, spotY);
    wheel.KeyUp(0);
}

TEST_F(HelmringListenerTest, WalkMessagesFadeFromWalkToUpDown)
{
    OpenOn(2, kFullWalk);
    auto* walk = dynamic_cast<WalkRegionListener*>(Hot());
    ASSERT_NE(nullptr, walk);
    wheel.MouseDown(spotX, spotY);
    ASSERT_EQ(3, host.begins.at(0).kind);
    ASSERT_NE(nullptr, walk->tool->walkLabel);
    ASSERT_NE(nullptr, walk->tool->upDownLabel);
    // The walk starts with the cursor at the walk centre: the walk message.
    wheel.Render();
    EXPECT_EQ(walk->tool->walkLabel, walk->tool->hudLabel);
    // Showing the message uses it up. The flag keeps it from starting again on each draw.
    EXPECT_FALSE(walk->walkMessageDue);
    // Leaving the dead zone fades it out, then the up/down hint comes.
    wheel.MouseMove(kWidth / 2 + 200, kHeight / 5 + 150);
    wheel.Render();
    // The walk message is still there right after the move, as its fade takes time. Once the clock
    // has advanced, the next draw puts the up/down hint in its place.
    EXPECT_EQ(walk->tool->walkLabel, walk->tool->hudLabel);
    host.clock.Advance(1.0);
    wheel.Render();
    EXPECT_EQ(walk->tool->upDownLabel, walk->tool->hudLabel);
    wheel.MouseUp(kWidth / 2 + 200, kHeight / 5 + 150);
    // The release makes both messages due again, so the next walk starts with the full sequence.
    EXPECT_TRUE(walk->walkMessageDue);
    EXPECT_TRUE(walk->upDownMessageDue);

    // With messages off on the full wheel there are none.
    wheel.GetParameters().showHUDMessages = false;
    OpenOn(2, kFullWalk);
    wheel.MouseDown(spotX, spotY);
    wheel.Render();
    EXPECT_EQ(nullptr, walk->tool->hudLabel);
    wheel.MouseUp(spotX, spotY);
}

TEST_F(HelmringListenerTest, ShiftOverTheWalkSpotWarpsTheNextWalkBack)
{
    OpenOn(2, kFullWalk);
    wheel.MouseMove(spotX, spotY); // the walk region hears the cursor
    // Shift is pressed and let go before the walk starts. The region has to remember where the
    // cursor was at that moment.
    wheel.KeyDown(0);
    wheel.KeyUp(0);
    // Cleared here so that the cursor jumps counted below come from the press alone.
    renderer.cursorPositions.clear();
    wheel.MouseDown(spotX, spotY);
    // The walk tool moves the cursor to its centre, the region puts it back.
    ASSERT_EQ(2u, renderer.cursorPositions.size());
    EXPECT_EQ(Vector2(kWidth / 2, static_cast<int>(kHeight * 0.2)), renderer.cursorPositions[0]);
    EXPECT_EQ(Vector2(spotX, spotY), renderer.cursorPositions[1]);
    wheel.MouseUp(spotX, spotY);
    renderer.cursorPositions.clear();
    wheel.MouseDown(spotX, spotY);
    // The jump that remains is the walk tool's own move to its centre.
    EXPECT_EQ(1u, renderer.cursorPositions.size()); // used once
    wheel.MouseUp(spotX, spotY);
}

TEST_F(HelmringListenerTest, TooltipTimerRepaintsWhenTheTooltipChanges)
{
    OpenOn(2, kFullWalk);
    const int updates = host.updates;
    host.clock.Advance(2.5); // past the tooltip delay
    timers.Fire(500);
    EXPECT_GT(host.updates, updates);
    const int after = host.updates;
    // The second firing finds the same tooltip and must not ask for a draw, or an idle wheel would
    // repaint with each timer tick.
    timers.Fire(500); // nothing changed
    EXPECT_EQ(after, host.updates);
}

} // namespace
