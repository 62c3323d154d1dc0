/*
 * Drives the toolbar with pointer calls and checks the button looks, the return values and the
 * messages that reach an observer. Start lays the strip out, and a test then aims at the boxes the
 * layout produced instead of at fixed positions. The observer writes each message as a short text,
 * so comparing its log checks the content, the order and the absence of further messages at once.
 * The later tests drag the strip by its grip and check which edge it docks to and how it glides
 * there. In window coordinates y grows upwards.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "Toolbar.h"
#include "ToolbarTestSupport.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// The bar and the observer point at each other. The observer is declared last, so the bar already
// exists when its address is taken.
class ToolbarInteractionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.cameraOperations = &host;
        bar.renderer = &renderer;
        bar.AddObserver(&observer);
    }

    void Start(int mode, int width = 800, int height = 600)
    {
        bar.SetLayoutMode(mode);
        bar.SetVisible(true);
        ASSERT_TRUE(bar.Initialize());
        bar.Resize(width, height);
        // Layout can report to observers as well, for example when a button overflows. Clearing
        // the log here leaves a test with only the messages it causes itself.
        observer.log.clear();
    }

    // A point inside a box, on whole pixels.
    static int X(const Box2& b) { return static_cast<int>(std::floor(b.centre.x)); }
    static int Y(const Box2& b) { return static_cast<int>(std::floor(b.centre.y)); }

    FakeClock clock;
    FakeHost host;
    WidgetTestRenderer renderer;
    Toolbar bar;
    RecordingToolbarObserver observer{&bar};
};

TEST_F(ToolbarInteractionTest, APlainButtonIsPressedOnTheWayDownAndClickedOnTheWayUp)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeToolbarButton(12, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    const Box2 first = bar.buttons[0].buttonBox;

    // Hovering does not claim the move, so the call returns false. The press and the release on
    // the button do return true.
    EXPECT_FALSE(bar.OnPointerMove(X(first), Y(first)));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateHover);
    EXPECT_EQ(bar.GetHoverButtonName(), L"button 11");
    EXPECT_EQ(bar.GetHoverButtonId(), 11);
    EXPECT_TRUE(bar.OnPointerDown(X(first), Y(first)));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StatePressed);
    EXPECT_TRUE(bar.pressed);
    // While the button is down there is no tooltip.
    EXPECT_EQ(bar.GetHoverButtonName(), L"");
    EXPECT_TRUE(bar.OnPointerUp(X(first), Y(first)));
    EXPECT_FALSE(bar.pressed);
    // After the click the pointer is still over the button, so it goes back to the hover look and
    // not to the normal one.
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateHover);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"enter 11", "press 11", "click 11"}));
}

// A press belongs to the button it began on until the release. The release clicks only if it
// happens over that same button, so dragging away is the way to cancel a press.
TEST_F(ToolbarInteractionTest, APressReleasedOffTheButtonIsNoClick)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeToolbarButton(12, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    const Box2 first = bar.buttons[0].buttonBox;
    const Box2 second = bar.buttons[1].buttonBox;
    bar.OnPointerMove(X(first), Y(first));
    bar.OnPointerDown(X(first), Y(first));
    // Dragged off: the pressed button shows the hover look, and the other
    // button is not hovered.
    EXPECT_TRUE(bar.OnPointerMove(X(second), Y(second)));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateHover);
    EXPECT_EQ(bar.buttons[1].state, ToolbarButton::StateNormal);
    EXPECT_TRUE(bar.OnPointerUp(X(second), Y(second)));
    EXPECT_FALSE(bar.pressed);
    EXPECT_EQ(bar.pressedIndex, -1);
    // The release works out the looks again at the pointer's position, so the second button lights
    // up at once. The log below still has no enter message for it.
    EXPECT_EQ(bar.buttons[1].state, ToolbarButton::StateHover);
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateNormal);
    // The press kept the hover on its button; only pointer moves report hover changes.
    EXPECT_EQ(observer.log, (std::vector<std::string>{"enter 11", "press 11"}));
}

// Pressing the arrow sends a flyout request instead of a press message. What follows depends on
// the answer: without a choice the release gives an ordinary click, and with one the click is
// reported while the pointer is still going down.
TEST_F(ToolbarInteractionTest, AFlyoutArrowAsksTheObserversAndAChoiceIsReportedAsAClick)
{
    bar.buttons.Append(MakeFlyout(28, 28, 10, {6, 7, 8}));
    Start(Toolbar::LayoutRight);
    const Box2 arrow = bar.buttons[0].arrowBox;

    // No observer chooses: the press is still the toolbar's, and releasing
    // over the arrow clicks the flyout as it is.
    EXPECT_TRUE(bar.OnPointerDown(X(arrow), Y(arrow)));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StatePressedArrow);
    bar.OnPointerUp(X(arrow), Y(arrow));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateHoverArrow);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"flyout 6", "click 6"}));

    observer.log.clear();
    // From here on the observer answers the request with choice 8.
    observer.flyoutChoice = 8;
    EXPECT_TRUE(bar.OnPointerDown(X(arrow), Y(arrow)));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"flyout 6", "click 8"}));
    // The flyout takes over the whole identity of the choice: id, icon, name and user data. Later
    // clicks on its main part therefore stand for choice 8.
    EXPECT_EQ(bar.buttons[0].id, 8);
    EXPECT_EQ(bar.buttons[0].icon.GetTextureId(), 108);
    EXPECT_EQ(bar.buttons[0].name, L"choice 8");
    EXPECT_EQ(bar.buttons[0].userData, 800u);
}

TEST_F(ToolbarInteractionTest, TheMainPartOfAFlyoutIsPressedLikeAPlainButton)
{
    bar.buttons.Append(MakeFlyout(28, 28, 10, {6, 7, 8}));
    Start(Toolbar::LayoutRight);
    const Box2 main = bar.buttons[0].mainBox;
    // The observer is ready to choose 7, so the id staying at 6 below shows that the main part
    // never asks for a choice.
    observer.flyoutChoice = 7;
    bar.OnPointerMove(X(main), Y(main));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateHover);
    bar.OnPointerDown(X(main), Y(main));
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StatePressed);
    bar.OnPointerUp(X(main), Y(main));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"enter 6", "press 6", "click 6"}));
    EXPECT_EQ(bar.buttons[0].id, 6);
}

TEST_F(ToolbarInteractionTest, OverlappingButtonsGiveHoverAndPressToTheSameButton)
{
    // In a vertical strip the close button sits over the top of the grip.
    bar.buttons.Append(MakeToolbarButton(1, ToolbarButton::KindClose, 10, 10));
    bar.buttons.Append(MakeToolbarButton(3, ToolbarButton::KindGrip, 24, 12));
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    const Box2 close = bar.buttons[0].buttonBox;
    const int x = X(close);
    const int y = Y(close);
    // The test means something only if the point lies in both boxes, so the overlap is required
    // before any input is sent.
    ASSERT_TRUE(bar.buttons[1].buttonBox.Contains(Vector2(x, y)));

    // Hover and press must find the same button. If the press reached the grip under the close
    // button, it would start a drag and the click on close would be lost.
    bar.OnPointerMove(x, y);
    EXPECT_EQ(bar.hoverIndex, 0);
    EXPECT_EQ(bar.GetHoverButtonId(), 1);
    EXPECT_EQ(bar.buttons[1].state, ToolbarButton::StateNormal);
    EXPECT_TRUE(bar.OnPointerDown(x, y));
    EXPECT_EQ(bar.pressedIndex, 0);
    EXPECT_EQ(bar.hoverIndex, 0);
    EXPECT_FALSE(bar.dragging);
    EXPECT_EQ(bar.buttons[1].state, ToolbarButton::StateNormal);
    bar.OnPointerUp(x, y);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"enter 1", "press 1", "click 1"}));

    // Below the close button the grip is reached and drags the strip.
    const Box2 grip = bar.buttons[1].buttonBox;
    // The smallest y is the lower edge of the grip. One pixel above it is still inside the grip
    // but clear of the close button.
    const int gy = static_cast<int>(std::floor(grip.GetMin().y)) + 1;
    ASSERT_FALSE(close.Contains(Vector2(X(grip), gy)));
    EXPECT_TRUE(bar.OnPointerDown(X(grip), gy));
    EXPECT_TRUE(bar.dragging);
    EXPECT_EQ(renderer.GetCurrentCursor(), CursorPan);
}

TEST_F(ToolbarInteractionTest, DisabledButtonsAndSeparatorsNeverHoverOrPress)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeToolbarButton(44, ToolbarButton::KindSeparator, 4, 4));
    Start(Toolbar::LayoutRight);
    // The setter returns whether anything changed, so disabling the button a second time gives
    // false.
    EXPECT_TRUE(bar.SetButtonEnabled(11, false));
    EXPECT_FALSE(bar.SetButtonEnabled(11, false));
    bar.UpdateLayout();
    for (int i : {0, 1}) {
        const Box2 b = bar.buttons[i].buttonBox;
        // A separator gets the disabled look from the layout without ever having been disabled,
        // which is why both buttons can go through the same loop.
        EXPECT_EQ(bar.buttons[i].state, ToolbarButton::StateDisabled);
        bar.OnPointerMove(X(b), Y(b));
        EXPECT_FALSE(bar.hovering);
        EXPECT_TRUE(bar.OnPointerDown(X(b), Y(b))); // inside the strip, still the toolbar's
        EXPECT_FALSE(bar.pressed);
        // The release ends this round, so the second button does not start with the pointer still
        // held down.
        bar.OnPointerUp(X(b), Y(b));
    }
    EXPECT_TRUE(observer.log.empty());
    // Outside the strip a press is not claimed, in contrast to one on a disabled button.
    EXPECT_FALSE(bar.OnPointerDown(10, 10));
    bar.OnPointerUp(10, 10);
}

TEST_F(ToolbarInteractionTest, AContextRequestGoesToTheHoveredButton)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    const Box2 b = bar.buttons[0].buttonBox;
    EXPECT_FALSE(bar.OnContextRequest(10, 10));
    // No pointer move comes first, so the request has to find the button at its own coordinates.
    // It does so without reporting an enter.
    EXPECT_TRUE(bar.OnContextRequest(X(b), Y(b)));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"context 11"}));
    bar.OnPointerDown(X(b), Y(b));
    // A request during a press is refused, even over the pressed button.
    EXPECT_FALSE(bar.OnContextRequest(X(b), Y(b)));
}

// The coordinates passed in do not decide the answer: after a move onto the button even (10, 10)
// gives true, and after a move away the button's own centre gives false. Callers have to send the
// pointer move first.
TEST_F(ToolbarInteractionTest, IsOverButtonAnswersForTheLastHoverUpdate)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    const Box2 b = bar.buttons[0].buttonBox;
    bar.OnPointerMove(X(b), Y(b));
    EXPECT_TRUE(bar.IsOverButton(10, 10));
    bar.OnPointerMove(10, 10);
    EXPECT_FALSE(bar.IsOverButton(X(b), Y(b)));
}

TEST_F(ToolbarInteractionTest, WhileLockedPointerInputIsRefusedAndTheStripShowsAtMinimumOpacity)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    const Box2 b = bar.buttons[0].buttonBox;
    bar.OnPointerMove(X(b), Y(b));
    ASSERT_DOUBLE_EQ(bar.opacity.Evaluate(), 1.0);
    // Locking takes effect without a pointer move: the opacity falls from 1 to the minimum
    // although the pointer is still on the button.
    bar.SetLocked(true);
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.3, 1e-6);
    EXPECT_FALSE(bar.OnPointerDown(X(b), Y(b)));
    EXPECT_FALSE(bar.pointerDown);
    EXPECT_FALSE(bar.OnPointerUp(X(b), Y(b)));
    EXPECT_FALSE(bar.OnContextRequest(X(b), Y(b)));
    EXPECT_FALSE(bar.IsOverButton(X(b), Y(b)));
    // The position is recorded even though the move is refused, and unlocking depends on it.
    EXPECT_FALSE(bar.OnPointerMove(10, 10));
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.3, 1e-6);
    // The looks stay as the pointer left them.
    EXPECT_EQ(bar.buttons[0].state, ToolbarButton::StateHover);
    EXPECT_EQ(bar.pointerX, 10);
    EXPECT_EQ(observer.log, std::vector<std::string>{"enter 11"});
    // Unlocking catches up with the recorded position. The pointer is now at (10, 10), so the
    // hover ends and the leave message that was held back is sent.
    bar.SetLocked(false);
    EXPECT_FALSE(bar.hovering);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"enter 11", "leave 11"}));
}

// An id can name a button of the strip or a choice inside a flyout. Setting a state through a
// choice acts on the whole flyout, and the setters differ in whether they also make that choice
// the current one.
TEST_F(ToolbarInteractionTest, ButtonsByIdReachFlyoutsThroughTheirChoices)
{
    bar.buttons.Append(MakeFlyout(28, 28, 10, {6, 7, 8}));
    bar.buttons.Append(MakeToolbarButton(13, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);

    // Button 13 exists but has no choices, and 99 does not exist at all; both are refused.
    EXPECT_FALSE(bar.SelectSubButton(13));
    EXPECT_FALSE(bar.SelectSubButton(99));
    // Before the selection the flyout stands for choice 6, so 8 does not yet count as a button of
    // the strip.
    EXPECT_FALSE(bar.HasButton(8));
    EXPECT_TRUE(bar.SelectSubButton(8));
    EXPECT_TRUE(bar.HasButton(8));
    EXPECT_EQ(bar.buttons[0].name, L"choice 8");
    EXPECT_FALSE(bar.buttons[0].toggled);

    // Clearing through a choice changes nothing while the flyout is not toggled.
    EXPECT_TRUE(bar.SetButtonToggled(7, false));
    EXPECT_EQ(bar.buttons[0].id, 8);
    EXPECT_FALSE(bar.buttons[0].toggled);
    // Toggling on through a choice also selects it, so the id goes from 8 to 7.
    EXPECT_TRUE(bar.SetButtonToggled(7, true));
    EXPECT_EQ(bar.buttons[0].id, 7);
    EXPECT_TRUE(bar.IsButtonToggled(7));
    EXPECT_FALSE(bar.IsButtonToggled(6)); // choices are not searched
    // Clearing works through any choice of the flyout, but it does not select: the toggle goes off
    // and 7 stays current.
    EXPECT_TRUE(bar.SetButtonToggled(6, false));
    EXPECT_EQ(bar.buttons[0].id, 7);
    EXPECT_FALSE(bar.buttons[0].toggled);

    EXPECT_TRUE(bar.SetButtonToggled(13, true));
    // For a plain button the result tells whether the state changed, so the second clear gives
    // false.
    EXPECT_TRUE(bar.SetButtonToggled(13, false));
    EXPECT_FALSE(bar.SetButtonToggled(13, false));
    EXPECT_FALSE(bar.SetButtonToggled(99, true));

    // Choice 6 is not the current one, yet the flyout itself is disabled and the query through 8
    // sees it.
    EXPECT_TRUE(bar.SetButtonEnabled(6, false));
    EXPECT_FALSE(bar.IsButtonEnabled(8));
    EXPECT_FALSE(bar.buttons[0].enabled);
    EXPECT_TRUE(bar.SetButtonHidden(8, true));
    EXPECT_TRUE(bar.IsButtonHidden(7));
    // Hiding changes the length of the strip, so it also asks the next layout to animate the size.
    EXPECT_TRUE(bar.animateSize);
    EXPECT_FALSE(bar.SetButtonHidden(8, true));
    EXPECT_FALSE(bar.SetButtonHidden(99, true));
    EXPECT_FALSE(bar.IsButtonHidden(99));
    EXPECT_FALSE(bar.IsButtonEnabled(99));
}

// Runs the same scenario once for each kind and compares the boxes, looks, overflow flags and
// messages. Any place in the toolbar that treats only one of the two kinds as plain would show up
// as a difference.
TEST_F(ToolbarInteractionTest, TheAlternativePlainKindBehavesExactlyLikeThePlainKind)
{
    struct Run {
        std::vector<Box2> boxes;
        std::vector<std::int32_t> looks;
        std::vector<std::string> log;
        std::vector<bool> overflowed;
    };
    const auto run = [this](int kind) {
        // Each run gets its own host, renderer and strip, so nothing from the first run, such as
        // hover or overflow, can leak into the second.
        FakeHost ownHost;
        WidgetTestRenderer ownRenderer;
        Toolbar strip;
        strip.cameraOperations = &ownHost;
        strip.renderer = &ownRenderer;
        RecordingToolbarObserver log(&strip);
        strip.AddObserver(&log);
        for (int id = 11; id <= 14; ++id)
            strip.buttons.Append(MakeToolbarButton(id, kind, 28, 28));
        // The limit is set before the strip is laid out, so the overflow is reported ahead of all
        // pointer messages and stands first in the log.
        strip.SetMaximumSize(-1, 100);
        strip.SetVisible(true);
        strip.Initialize();
        strip.Resize(800, 600);
        const Box2 first = strip.buttons[0].buttonBox;
        strip.OnPointerMove(X(first), Y(first));
        Run r;
        // Taken between the move and the press, so the looks include a hovered button and not a
        // pressed one.
        for (const ToolbarButton& b : strip.buttons) {
            r.boxes.push_back(b.buttonBox);
            r.looks.push_back(b.state);
            r.overflowed.push_back(b.overflowed);
        }
        strip.OnPointerDown(X(first), Y(first));
        strip.OnPointerUp(X(first), Y(first));
        r.log = log.log;
        strip.Shutdown();
        return r;
    };
    const Run plain = run(ToolbarButton::KindPlain);
    const Run alternative = run(ToolbarButton::KindPlainAlt);
    ASSERT_EQ(plain.boxes.size(), alternative.boxes.size());
    for (std::size_t i = 0; i < plain.boxes.size(); ++i) {
        EXPECT_EQ(plain.boxes[i].centre, alternative.boxes[i].centre);
        EXPECT_EQ(plain.boxes[i].halfExtent, alternative.boxes[i].halfExtent);
    }
    EXPECT_EQ(plain.looks, alternative.looks);
    EXPECT_EQ(plain.overflowed, alternative.overflowed);
    // 4 * 28 + 8 = 120 is longer than 100; dropping the last leaves 92.
    EXPECT_EQ(plain.overflowed, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(plain.log, alternative.log);
    EXPECT_EQ(plain.log, (std::vector<std::string>{"overflow 14 on", "enter 11", "press 11", "click 11"}));
}

TEST_F(ToolbarInteractionTest, ObserversAreHeldOnce)
{
    EXPECT_FALSE(bar.AddObserver(nullptr));
    // SetUp has already added this observer. Adding it again counts as success but stores nothing,
    // otherwise each message would arrive twice.
    EXPECT_TRUE(bar.AddObserver(&observer));
    EXPECT_EQ(bar.observers.size(), 1u);
    // The result is the number of entries removed, so a second removal gives zero and does no
    // harm.
    EXPECT_EQ(bar.RemoveObserver(&observer), 1u);
    EXPECT_EQ(bar.RemoveObserver(&observer), 0u);
}

// Drags a strip holding only a grip so that its centre lands on (x, y) and
// drops it there.
struct DropCase {
    // The modes are 0 for left, 1 for top, 2 for right and 3 for bottom. The starting mode matters
    // because some ties are settled in favour of the edge the strip came from.
    int startMode;
    int width;
    int height;
    int x;
    int y;
    int expectedMode;
};

class ToolbarDropTest : public ToolbarInteractionTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ToolbarDropTest, TheStripGoesToTheNearestEdgeAndTiesFollowTheTable)
{
    const DropCase c = GetParam();
    bar.buttons.Append(MakeToolbarButton(3, ToolbarButton::KindGrip, 24, 13));
    Start(c.startMode, c.width, c.height);
    const Box2 box = bar.GetBox();
    // The grip is taken at the strip's centre, so there is no offset between the pointer and the
    // centre while dragging. The target of the case is then the centre itself, which the check
    // after the move confirms.
    const int px = static_cast<int>(box.centre.x);
    const int py = static_cast<int>(box.centre.y);
    ASSERT_TRUE(bar.OnPointerDown(px, py));
    ASSERT_TRUE(bar.dragging);
    EXPECT_TRUE(bar.OnPointerMove(c.x, c.y));
    ASSERT_EQ(bar.GetBox().centre, Vector2(c.x, c.y));
    EXPECT_TRUE(bar.OnPointerUp(c.x, c.y));
    EXPECT_FALSE(bar.dragging);
    EXPECT_EQ(bar.layoutMode, c.expectedMode);
    // The strip lies flat at the top and the bottom, and stands upright at the left and the right.
    EXPECT_EQ(bar.horizontal, (c.expectedMode == 1 || c.expectedMode == 3) ? 1 : 0);
    // Dragging by the grip gives one moved message and neither a press nor a click.
    EXPECT_EQ(observer.log, std::vector<std::string>{"moved"});
    EXPECT_EQ(renderer.GetCurrentCursor(), CursorArrow);
}

// The distance is measured from the strip's centre to each edge. At (40, 560) in a window of 800
// by 600 it is 40 to the left and 600 - 560 = 40 to the top, a tie. At (400, 500) it is 100 to the
// top, 400 to either side and 500 to the bottom, so the top wins outright.
INSTANTIATE_TEST_SUITE_P(Edges, ToolbarDropTest,
                         ::testing::Values(
                             // Left and top tie: left, unless the strip was at the top.
                             DropCase{2, 800, 600, 40, 560, 0}, DropCase{1, 800, 600, 40, 560, 1},
                             // Midway between left and right, near the bottom.
                             DropCase{2, 800, 600, 400, 20, 3},
                             // Left and right tie below top and bottom: right.
                             DropCase{2, 800, 900, 400, 450, 2},
                             // Left and bottom tie: left, unless it was at the bottom.
                             DropCase{2, 800, 600, 40, 40, 0}, DropCase{3, 800, 600, 40, 40, 3},
                             // Top and right tie: right, unless it was at the top.
                             DropCase{2, 800, 600, 760, 560, 2}, DropCase{1, 800, 600, 760, 560, 1},
                             // Top and bottom tie: top.
                             DropCase{2, 1000, 600, 500, 300, 1},
                             // Right and bottom tie: right, unless it was at the bottom.
                             DropCase{1, 800, 600, 760, 40, 2}, DropCase{3, 800, 600, 760, 40, 3},
                             // All four equal: the left and top rule decides.
                             DropCase{2, 800, 800, 400, 400, 0},
                             // Plain nearest edges.
                             DropCase{2, 800, 600, 100, 300, 0}, DropCase{3, 800, 600, 400, 500, 1}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                             // Test names must be unique and may not contain punctuation such as
                             // commas. The start mode, window and point together tell the cases
                             // apart, as in From2In800x600At40x560.
                             const DropCase& c = info.param;
                             return "From" + std::to_string(c.startMode) + "In" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + "At" + std::to_string(c.x) + "x" + std::to_string(c.y);
                         });

TEST_F(ToolbarInteractionTest, TheReservedCornerBringsTheTopEdgeNearer)
{
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved);
        // A new strip for each round, since the drop changes the layout mode and the second round
        // has to start from the same edge.
        Toolbar strip;
        strip.cameraOperations = &host;
        strip.renderer = &renderer;
        strip.buttons.Append(MakeToolbarButton(3, ToolbarButton::KindGrip, 24, 13));
        strip.SetVisible(true);
        ASSERT_TRUE(strip.Initialize());
        if (reserved)
            strip.SetReservedCorner(200, 100);
        strip.Resize(800, 600);
        const Box2 box = strip.GetBox();
        strip.OnPointerDown(static_cast<int>(box.centre.x), static_cast<int>(box.centre.y));
        // The same drop is used both times: the centre is 100 from the left and 600 - 450 = 150
        // from the top. With the corner reserved the top counts as only 50 away and becomes the
        // nearest edge.
        strip.OnPointerMove(100, 450);
        ASSERT_EQ(strip.GetBox().centre, Vector2(100, 450));
        strip.OnPointerUp(100, 450);
        // Left 100, top 150, or 150 - 100 while the strip's left edge is
        // inside the reserved width.
        EXPECT_EQ(strip.layoutMode, reserved ? Toolbar::LayoutTop : Toolbar::LayoutLeft);
        strip.Shutdown();
    }
}

TEST_F(ToolbarInteractionTest, ADroppedStripGlidesFromWhereItWasLetGoToItsEdge)
{
    bar.buttons.Append(MakeToolbarButton(3, ToolbarButton::KindGrip, 24, 13));
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    // Switched on only after Start, so the strip is already at rest on the right edge when the
    // drag begins.
    bar.animate = true;
    const Box2 grip = bar.buttons[0].buttonBox;
    const Box2 strip = bar.GetBox();
    const int dx = -700;
    bar.OnPointerDown(X(grip), Y(grip));
    bar.OnPointerMove(X(grip) + dx, Y(grip));
    bar.OnPointerUp(X(grip) + dx, Y(grip));
    ASSERT_EQ(bar.layoutMode, Toolbar::LayoutLeft);
    // The pointer moves 700 to the left and the strip's centre follows by the same amount,
    // wherever on the grip it was taken.
    const double release = strip.centre.x + dx;
    const double edge = bar.halfWidth.Evaluate();
    // The mode has already changed to left, but the clock has not moved, so the strip must still
    // be where it was let go. Without a glide starting from there it would jump.
    EXPECT_DOUBLE_EQ(bar.centerX.Evaluate(), release);
    clock.Advance(0.1);
    // Reset so that only requests made by the next Draw are counted. A gliding strip has to ask
    // for further frames itself, or the movement would stop until some other event caused a
    // redraw.
    host.updateRequests = 0;
    bar.Draw();
    // Halfway in time is halfway in distance. For a strip 36 wide whose centre starts at 782, the
    // release is at 82 and the edge position at 18, so the centre is now at 50.
    EXPECT_NEAR(bar.centerX.Evaluate(), (release + edge) / 2.0, 1e-9);
    EXPECT_TRUE(bar.positionGliding);
    EXPECT_GT(host.updateRequests, 0);
    clock.Advance(0.2);
    // After 0.3 s the glide is over. This Draw clears both flags, so a later layout will place the
    // strip directly unless a new glide is requested.
    bar.Draw();
    EXPECT_DOUBLE_EQ(bar.centerX.Evaluate(), edge);
    EXPECT_FALSE(bar.positionGliding);
    EXPECT_FALSE(bar.animatePosition);
    // An idle strip asks for no more frames.
    host.updateRequests = 0;
    bar.Draw();
    EXPECT_EQ(host.updateRequests, 0);
}

} // namespace
