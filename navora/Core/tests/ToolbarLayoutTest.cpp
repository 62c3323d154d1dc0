/*
 * Checks the toolbar's layout arithmetic: fills a strip with buttons of known pixel sizes, lays it
 * out, and compares half sizes, centres, boxes and overflow flags with hand-worked numbers. Tests
 * on the fixture's own strip append buttons first and then call Start, which sets the mode, shows,
 * initialises and sizes the strip; later changes take effect through UpdateLayout or another
 * Resize. A recording observer on that strip lets a test compare the order of notifications as
 * well as the geometry. Tests that loop over configurations build a local strip per case and share
 * only the host and renderer.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "Toolbar.h"
#include "ToolbarTestSupport.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Navora;

namespace {

class ToolbarLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.cameraOperations = &host;
        bar.renderer = &renderer;
        bar.AddObserver(&observer);
    }

    // Shows the strip in a mode, initialises it and lays it out in a view.
    void Start(int mode, int width = 800, int height = 600)
    {
        bar.SetLayoutMode(mode);
        bar.SetVisible(true);
        // A failed ASSERT returns from Start only, so the calling test would carry on with a strip
        // that was never resized.
        ASSERT_TRUE(bar.Initialize());
        bar.Resize(width, height);
    }

    // Ids come out in the strip's stored order, not sorted: a strip holding 1, 2, 11..15 and then
    // 4 lists 4 last.
    std::vector<std::string> Overflowed() const
    {
        std::vector<std::string> ids;
        for (const ToolbarButton& b : bar.buttons) {
            if (b.overflowed)
                ids.push_back(std::to_string(b.id));
        }
        return ids;
    }

    // Declaration order matters because members are destroyed in reverse: the observer goes before
    // the bar it points to, and the bar before the renderer and host it holds pointers to.
    FakeClock clock;
    FakeHost host;
    WidgetTestRenderer renderer;
    Toolbar bar;
    RecordingToolbarObserver observer{&bar};
};

TEST_F(ToolbarLayoutTest, AnEmptyStripIsEightPixelsEachWayAndIsNotDrawn)
{
    for (int mode : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(mode);
        Toolbar strip;
        strip.cameraOperations = &host;
        strip.renderer = &renderer;
        strip.SetLayoutMode(mode);
        strip.SetVisible(true);
        ASSERT_TRUE(strip.Initialize());
        strip.Resize(800, 600);
        // With no buttons only the margins remain: 2 * (2 + 2) = 8 pixels, so each half is 4.
        EXPECT_DOUBLE_EQ(strip.halfWidth.Evaluate(), 4.0);
        EXPECT_DOUBLE_EQ(strip.halfHeight.Evaluate(), 4.0);
        // The renderer is shared by all the passes, so it is emptied here to count only what this
        // strip draws.
        renderer.drawn.clear();
        strip.Draw();
        EXPECT_TRUE(renderer.drawn.empty());
        EXPECT_TRUE(strip.Shutdown());
    }
}

TEST_F(ToolbarLayoutTest, NothingIsLaidOutBeforeInitialisation)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.Resize(800, 600);
    // Zero, not 4: even the margins are missing, which tells a strip that was never laid out from
    // an empty one that was.
    EXPECT_DOUBLE_EQ(bar.halfWidth.Evaluate(), 0.0);
    EXPECT_DOUBLE_EQ(bar.buttons[0].buttonBox.halfExtent.x, 0.0);
}

TEST_F(ToolbarLayoutTest, CloseAndCustomizeShareOneColumnInAHorizontalStrip)
{
    // The wider of the two buttons sets the column. With widths 12 and 10 and a spacing of 5 that
    // gives (12 + 8 + 10) / 2 = 15, and swapping the widths gives the same.
    struct Case {
        int closeWidth;
        int customizeWidth;
        double halfWidth;  // (column + 2 * (2 + 2) + 2 * spacing) / 2
        double halfHeight; // (10 + 10 + 2 * (2 + 2)) / 2
    };
    const Case cases[] = {
        {10, 10, 14.0, 14.0},
        {12, 10, 15.0, 14.0},
        {10, 12, 15.0, 14.0},
    };
    for (const Case& c : cases) {
        // Packs both widths into one number for the failure message: 12 and 10 read as 1210.
        SCOPED_TRACE(c.closeWidth * 100 + c.customizeWidth);
        Toolbar strip;
        strip.cameraOperations = &host;
        strip.renderer = &renderer;
        strip.buttons.Append(MakeToolbarButton(1, ToolbarButton::KindClose, c.closeWidth, 10));
        strip.buttons.Append(MakeToolbarButton(2, ToolbarButton::KindCustomize, c.customizeWidth, 10));
        strip.SetLayoutMode(Toolbar::LayoutBottom);
        strip.SetVisible(true);
        ASSERT_TRUE(strip.Initialize());
        strip.Resize(800, 600);
        EXPECT_DOUBLE_EQ(strip.halfWidth.Evaluate(), c.halfWidth);
        EXPECT_DOUBLE_EQ(strip.halfHeight.Evaluate(), c.halfHeight);
        // Close in the upper half, customize in the lower.
        EXPECT_GT(strip.buttons[0].buttonBox.centre.y, strip.centerY.Evaluate());
        // The y axis points up, so the button with the smaller centre is the lower one.
        EXPECT_LT(strip.buttons[1].buttonBox.centre.y, strip.centerY.Evaluate());
        strip.Shutdown();
    }
}

TEST_F(ToolbarLayoutTest, ASecondButtonOfAOnceOnlyKindIsHiddenForGood)
{
    for (int kind :
         {ToolbarButton::KindClose, ToolbarButton::KindCustomize, ToolbarButton::KindGrip, ToolbarButton::KindMore}) {
        SCOPED_TRACE(kind);
        Toolbar strip;
        strip.cameraOperations = &host;
        strip.renderer = &renderer;
        strip.buttons.Append(MakeToolbarButton(1, kind, 10, 10));
        strip.buttons.Append(MakeToolbarButton(2, kind, 10, 10));
        strip.SetVisible(true);
        ASSERT_TRUE(strip.Initialize());
        strip.Resize(800, 600);
        EXPECT_FALSE(strip.buttons[0].hidden);
        EXPECT_TRUE(strip.buttons[1].hidden);
        // A second pass must not bring the duplicate back. Unlike the overflowed flag, which is
        // cleared when room returns, hidden stays set.
        strip.UpdateLayout();
        EXPECT_TRUE(strip.buttons[1].hidden);
        strip.Shutdown();
    }
}

TEST_F(ToolbarLayoutTest, OverflowDropsCustomizeThenOrdinaryButtonsFromTheEndAndReportsEachChangeOnce)
{
    bar.buttons.Append(MakeToolbarButton(1, ToolbarButton::KindClose, 10, 10));
    bar.buttons.Append(MakeToolbarButton(2, ToolbarButton::KindCustomize, 10, 10));
    for (int id = 11; id <= 15; ++id)
        bar.buttons.Append(MakeToolbarButton(id, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeToolbarButton(4, ToolbarButton::KindMore, 12, 12));
    Start(Toolbar::LayoutBottom);

    // 10 + 5 * 28 + 2 * (2 + 2) + 2 * 5 = 168 fits: the overflow button counts as absent.
    EXPECT_EQ(observer.log, (std::vector<std::string>{"mode", "overflow 4 on"}));
    EXPECT_EQ(Overflowed(), (std::vector<std::string>{"4"}));
    EXPECT_DOUBLE_EQ(bar.halfWidth.Evaluate(), 84.0);

    // A change of the flag is reported, not its state, so a pass with the same sizes and limits
    // adds nothing to the log.
    observer.log.clear();
    bar.UpdateLayout();
    EXPECT_TRUE(observer.log.empty());

    // At most 100: 168 + 12 for the overflow button, then 15, 14 and 13
    // give back 28 each, leaving 96.
    bar.SetMaximumSize(100, -1);
    // Customize is dropped first but frees no length, because close still needs the 10-pixel
    // column they share. Dropping 15 and 14 leaves 180 - 56 = 124, still over 100, so 13 has to go
    // too.
    bar.UpdateLayout();
    EXPECT_EQ(Overflowed(), (std::vector<std::string>{"2", "13", "14", "15"}));
    // Notifications follow the stored order, not the order of dropping: 13 is reported before 15
    // although 15 gave way first. The overflow button comes last because it was appended last, and
    // its "off" means that it is now shown.
    EXPECT_EQ(observer.log, (std::vector<std::string>{"overflow 2 on", "overflow 13 on", "overflow 14 on",
                                                      "overflow 15 on", "overflow 4 off"}));
    EXPECT_DOUBLE_EQ(bar.halfWidth.Evaluate(), 48.0);
    EXPECT_TRUE(bar.IsButtonOverflowed(13));
    // No button has the id 12.5 or the like to confuse here: 12 is the last ordinary button that
    // still fits.
    EXPECT_FALSE(bar.IsButtonOverflowed(12));
    // The overflow button sits at the strip's far end.
    const Box2 box = bar.GetBox();
    // Index 7 is the overflow button, after close, customize and five plain buttons. Its centre
    // lies the 4-pixel margin and half of its 12 pixels in from the right edge.
    EXPECT_DOUBLE_EQ(bar.buttons[7].buttonBox.centre.x, box.GetMax().x - 4.0 - 6.0);

    observer.log.clear();
    // Minus one lifts the limit in that direction, so the strip returns to its full 168 pixels and
    // the flags go back to what the first layout gave.
    bar.SetMaximumSize(-1, -1);
    bar.UpdateLayout();
    EXPECT_EQ(Overflowed(), (std::vector<std::string>{"4"}));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"overflow 2 off", "overflow 13 off", "overflow 14 off",
                                                      "overflow 15 off", "overflow 4 on"}));
}

TEST_F(ToolbarLayoutTest, AStripThatFitsNoOrdinaryButtonKeepsItsFixedSlots)
{
    bar.buttons.Append(MakeToolbarButton(1, ToolbarButton::KindClose, 10, 10));
    bar.buttons.Append(MakeToolbarButton(3, ToolbarButton::KindGrip, 24, 12));
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeToolbarButton(44, ToolbarButton::KindSeparator, 4, 4));
    bar.buttons.Append(MakeToolbarButton(4, ToolbarButton::KindMore, 12, 12));
    // Ten pixels is less than the margins and the close button need by themselves (8 + 10), so
    // everything that can be dropped is dropped, the separator included. Close, grip and the
    // overflow button are never candidates.
    bar.SetMaximumSize(-1, 10);
    Start(Toolbar::LayoutRight);
    EXPECT_EQ(Overflowed(), (std::vector<std::string>{"11", "44"}));
    EXPECT_FALSE(bar.buttons[0].overflowed);
    EXPECT_FALSE(bar.buttons[1].overflowed);
    EXPECT_FALSE(bar.buttons[4].overflowed);
}

TEST_F(ToolbarLayoutTest, ButtonsAreCentredInTheirSlotsWithFlyoutsSplitAlongTheStrip)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeFlyout(28, 28, 10, {6, 7}));
    bar.buttons[0].SetIcon(162, 32, 32);
    Start(Toolbar::LayoutRight);
    // Vertical: 28 + 38 + 8 long, 28 + 8 thick.
    EXPECT_DOUBLE_EQ(bar.halfWidth.Evaluate(), 18.0);
    EXPECT_DOUBLE_EQ(bar.halfHeight.Evaluate(), 37.0);
    const ToolbarButton& plain = bar.buttons[0];
    const ToolbarButton& flyout = bar.buttons[1];
    EXPECT_GT(plain.buttonBox.centre.y, flyout.buttonBox.centre.y);
    EXPECT_DOUBLE_EQ(plain.buttonBox.halfExtent.y, 14.0);
    // The arrow adds to the flyout's length along the strip: (28 + 10) / 2 = 19. It takes the
    // lower 10 pixels and the main box the upper 28, and the two meet without a gap.
    EXPECT_DOUBLE_EQ(flyout.buttonBox.halfExtent.y, 19.0);
    EXPECT_DOUBLE_EQ(flyout.arrowBox.halfExtent.y, 5.0);
    EXPECT_DOUBLE_EQ(flyout.arrowBox.GetMin().y, flyout.buttonBox.GetMin().y);
    EXPECT_DOUBLE_EQ(flyout.mainBox.GetMax().y, flyout.buttonBox.GetMax().y);
    EXPECT_DOUBLE_EQ(flyout.mainBox.GetMin().y, flyout.arrowBox.GetMax().y);
    EXPECT_EQ(plain.icon.GetCenter(), plain.buttonBox.centre);
    // The icon keeps its own 32 pixels in a 28-pixel button: the layout centres icons but does not
    // scale them.
    EXPECT_DOUBLE_EQ(plain.icon.GetWidth(), 32.0);
    // A flyout's icon is centred on the main part, so the arrow does not shift it off the face.
    EXPECT_EQ(flyout.icon.GetCenter(), flyout.mainBox.centre);
    // Docked at the right edge, centred vertically.
    EXPECT_DOUBLE_EQ(bar.centerX.Evaluate(), 800.0 - 18.0);
    EXPECT_DOUBLE_EQ(bar.centerY.Evaluate(), 300.0);
}

TEST_F(ToolbarLayoutTest, SetLayoutModeRefusesUnknownAndUnchangedModes)
{
    Start(Toolbar::LayoutRight);
    observer.log.clear();
    // A refused call must be silent as well as without effect. The last of these three passes a
    // valid mode that is already set.
    bar.SetLayoutMode(8);
    bar.SetLayoutMode(-1);
    bar.SetLayoutMode(Toolbar::LayoutRight);
    EXPECT_TRUE(observer.log.empty());
    EXPECT_EQ(bar.layoutMode, Toolbar::LayoutRight);
    bar.SetLayoutMode(Toolbar::LayoutTop);
    EXPECT_EQ(observer.log, std::vector<std::string>{"mode"});
    EXPECT_EQ(bar.horizontal, 1);
    // Changing the mode switches the orientation and notifies at once, but only marks the layout
    // as stale. Boxes and sizes keep their old values until the next layout pass.
    EXPECT_TRUE(bar.layoutDirty);
    bar.SetLayoutMode(Toolbar::LayoutCubeTopRight);
    EXPECT_EQ(bar.horizontal, 0);
}

TEST_F(ToolbarLayoutTest, TheDockOffsetIsClampedToTheViewAndSnapsToTheEdge)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 92));
    Start(Toolbar::LayoutLeft);
    const double h = bar.halfHeight.Evaluate();
    // 92 + 8 = 100 pixels long, so half is 50; the clamped values below build on it.
    ASSERT_DOUBLE_EQ(h, 50.0);
    // Both parts are out of range on purpose. A strip docked left may only slide vertically, so x
    // snaps back to 0, and y is cut to 300 - 50 = 250, which puts the top at 300 + 250 + 50 = 600.
    // The result is written back to dockOffset.
    bar.dockOffset = Vector2(35.0, 1000.0);
    bar.Resize(800, 600);
    EXPECT_DOUBLE_EQ(bar.dockOffset.x, 0.0);
    EXPECT_DOUBLE_EQ(bar.dockOffset.y, 300.0 - h);
    EXPECT_DOUBLE_EQ(bar.GetBox().GetMax().y, 600.0);
    EXPECT_DOUBLE_EQ(bar.GetBox().GetMin().x, 0.0);
}

TEST_F(ToolbarLayoutTest, TheStripStaysOutOfTheReservedCornerAndClearOfTheCube)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 92));
    Start(Toolbar::LayoutLeft);
    // The corner is at the top left, 100 wide and 40 high. The strip covers x 0..36 and would
    // enter it, so its top may reach only 600 - 40 = 560.
    bar.SetReservedCorner(100, 40);
    bar.dockOffset = Vector2(0.0, 1000.0);
    bar.Resize(800, 600);
    EXPECT_DOUBLE_EQ(bar.GetBox().GetMax().y, 560.0);

    // A cube at the top left, overlapping the strip, pushes it down by its height.
    bar.SetReservedCorner(0, 0);
    // Box2 takes a centre and half extents, so this cube is 80 pixels each way and the top limit
    // becomes 600 - 80 = 520.
    bar.SetObstacleBox(Box2(Vector2(40, 540), Vector2(40, 40)));
    bar.obstacleCorner = 2;
    // A layout clamps dockOffset in place, so the request beyond the top edge has to be made
    // again.
    bar.dockOffset = Vector2(0.0, 1000.0);
    bar.Resize(800, 600);
    bar.Resize(800, 600);
    EXPECT_DOUBLE_EQ(bar.GetBox().GetMax().y, 520.0);
}

TEST_F(ToolbarLayoutTest, AStripAtTheCubeUnlinksInPlace)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 100));
    // The link offset is measured down from the view's top edge: half length (100 + 8) / 2 = 54
    // plus 50 puts the centre at y 496.
    bar.linkOffset = Vector2(0.0, 50.0);
    Start(Toolbar::LayoutCubeTopRight);
    const Box2 before = bar.GetBox();
    EXPECT_DOUBLE_EQ(before.centre.x, 800.0 - 18.0);
    EXPECT_DOUBLE_EQ(before.centre.y, 600.0 - 54.0 - 50.0);
    observer.log.clear();
    EXPECT_TRUE(bar.UnlinkFromObstacle());
    EXPECT_EQ(bar.layoutMode, Toolbar::LayoutRight);
    EXPECT_DOUBLE_EQ(bar.dockOffset.x, 0.0);
    // The same place expressed from the middle of the view: 300 - 104 = 196, and 300 + 196 is
    // again 496.
    EXPECT_DOUBLE_EQ(bar.dockOffset.y, 300.0 - (54.0 + 50.0));
    // Unlinking changes layoutMode without sending the mode notification that SetLayoutMode sends.
    EXPECT_TRUE(observer.log.empty());
    bar.UpdateLayout();
    EXPECT_EQ(bar.GetBox().centre, before.centre);
    // The strip is now docked at the right edge, so there is no link left to undo and the call
    // reports false.
    EXPECT_FALSE(bar.UnlinkFromObstacle());
}

TEST_F(ToolbarLayoutTest, ACentreChangeDuringAGlideKeepsTheOldTargetThenGlidesAgain)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutLeft);
    // Switched on only after Start, so that y0 is a settled position and not a point on the way to
    // one.
    bar.animate = true;
    bar.animatePosition = true;
    const double y0 = bar.centerY.Evaluate();
    bar.dockOffset.y = 100.0;
    bar.UpdateLayout();
    EXPECT_DOUBLE_EQ(bar.centerY.Evaluate(), y0);
    // A tenth of a second is halfway through the glide: 50 of the 100 pixels.
    clock.Advance(0.1);
    EXPECT_NEAR(bar.centerY.Evaluate(), y0 + 50.0, 1e-9);
    bar.dockOffset.y = 200.0;
    // A new target in mid-glide does not redirect the motion. The centre still comes to rest at
    // +100, as the check after the next advance shows.
    bar.UpdateLayout();
    clock.Advance(0.15);
    EXPECT_DOUBLE_EQ(bar.centerY.Evaluate(), y0 + 100.0);
    // The pass after the glide has ended picks up the pending offset and starts a second glide
    // from +100 to +200, so right after the call the centre has not moved yet.
    bar.UpdateLayout();
    EXPECT_DOUBLE_EQ(bar.centerY.Evaluate(), y0 + 100.0);
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(bar.centerY.Evaluate(), y0 + 200.0);
}

TEST_F(ToolbarLayoutTest, AvailableLengthLeavesRoomForTheCubeBesideAHorizontalStrip)
{
    // Thirty buttons need 30 * 28 + 8 = 848 pixels, more than either limit below, so both layouts
    // have to drop some.
    for (int id = 11; id <= 40; ++id)
        bar.buttons.Append(MakeToolbarButton(id, ToolbarButton::KindPlain, 28, 28));
    bar.SetObstacleBox(Box2(Vector2(760, 40), Vector2(40, 40)));
    bar.obstacleCorner = 1;
    // Bottom strip beside a cube at the bottom right: 800 - 80 pixels.
    Start(Toolbar::LayoutBottom);
    EXPECT_LE(2.0 * bar.halfWidth.Evaluate(), 720.0);
    // The lower bound catches a strip that drops more than it must: 25 buttons take 25 * 28 + 8 =
    // 708 pixels, and a 26th would make 736.
    EXPECT_GT(2.0 * bar.halfWidth.Evaluate(), 720.0 - 28.0);
    // A top strip is not in the cube's way.
    bar.SetLayoutMode(Toolbar::LayoutTop);
    bar.UpdateLayout();
    EXPECT_LE(2.0 * bar.halfWidth.Evaluate(), 800.0);
    // With the full width 28 buttons fit, 28 * 28 + 8 = 792, and a 29th would make 820.
    EXPECT_GT(2.0 * bar.halfWidth.Evaluate(), 800.0 - 28.0);
}

} // namespace
