/*
 * Checks the navigation bar, which fills a toolbar with buttons, docks it according to its mode
 * and turns toolbar events into calls on its observers. The tests act on the bar or send pointer
 * positions taken from button boxes, then compare the toolbar's state and the recording observer's
 * log. Camera operations and a renderer must be set before Create, and a view size before button
 * boxes are used as pointer targets. Create itself logs "add" and "created", so tests that compare
 * later events clear the log first or allow for these two.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "Helmring.h"
#include "NavigationBar.h"
#include "NavigationBarObserver.h"
#include "Toolbar.h"
#include "ToolbarButton.h"
#include "ToolbarButtonList.h"
#include "ToolbarTestSupport.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Logs the bar's notifications and answers menus as told.
class RecordingBarObserver : public NavigationBarObserver {
public:
    void OnButtonClicked(int id) override { log.push_back("click " + std::to_string(id)); }
    bool OnContextMenu(int id, int x, int y) override
    {
        log.push_back("context " + std::to_string(id));
        lastX = x;
        lastY = y;
        return true;
    }
    bool OnFlyoutMenu(int& id, int x, int y) override
    {
        // Logged before the id is replaced, so the entry names the flyout button as it was offered
        // and not the choice.
        log.push_back("flyout " + std::to_string(id));
        lastX = x;
        lastY = y;
        // The id is passed by reference, and writing to it is how a choice gets back to the bar. A
        // flyoutChoice of 0 leaves it as it came.
        if (flyoutChoice != 0)
            id = flyoutChoice;
        return true;
    }
    bool OnCustomizeMenu(int, int) override
    {
        log.push_back("customize");
        return true;
    }
    void OnButtonsCreated() override { log.push_back("created"); }
    int OnMoreMenu(int, int) override
    {
        log.push_back("more");
        // The returned id is the button picked from the menu; 0 means that nothing was picked.
        return moreChoice;
    }
    void OnMoreButtonShown(bool shown) override { log.push_back(shown ? "more shown" : "more gone"); }
    void OnAddButtons(ToolbarButtonList& buttons) override
    {
        log.push_back("add");
        // Create asks for these buttons through this call, so the list has to be filled
        // beforehand, as SetUp does.
        for (const ToolbarButton& b : tools)
            buttons.Append(b);
    }
    void OnMoved(bool byUser) override { log.push_back(byUser ? "moved by user" : "moved"); }

    std::vector<std::string> log;
    std::vector<ToolbarButton> tools;
    int flyoutChoice = 0;
    int moreChoice = 0;
    int lastX = -1;
    int lastY = -1;
};

class NavigationBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.cameraOperations = &host;
        bar.renderer = &renderer;
        // Attached before Create, since otherwise the request for additional buttons would not
        // reach the observer and 14 and 19 would be missing.
        bar.AddObserver(&observer);
        observer.tools.push_back(MakeToolbarButton(14, ToolbarButton::KindPlain, 28, 28));
        observer.tools.push_back(MakeToolbarButton(19, ToolbarButton::KindPlain, 28, 28));
    }
    // Takes the toolbar down while the renderer, host and observer still exist; as the last
    // member, the observer is destroyed before the bar. In tests that made no toolbar the call
    // just returns false.
    void TearDown() override { bar.Destroy(); }

    // Lists the strip in order, hidden buttons included. Needs a created toolbar.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const ToolbarButton& b : bar.GetToolbar()->buttons)
            ids.push_back(b.id);
        return ids;
    }

    // The result of the search is dereferenced, so the id must be in the strip. Once another wheel
    // is chosen, the flyout is looked up by that choice's id, as with Button(12) below.
    const ToolbarButton& Button(int id) const { return *bar.GetToolbar()->buttons.FindById(id); }
    // Tells what the strip really hides. bar.IsButtonHidden can differ for the cube button, where
    // it gives the state that was asked for.
    bool ToolbarHides(int id) const { return bar.GetToolbar()->IsButtonHidden(id); }

    FakeClock clock;
    FakeHost host;
    WidgetTestRenderer renderer;
    NavigationBar bar;
    RecordingBarObserver observer;
};

TEST_F(NavigationBarTest, ANewBarIsVisibleLinkedWithoutWheelOrToolbar)
{
    NavigationBar fresh;
    EXPECT_TRUE(fresh.IsVisible());
    EXPECT_EQ(fresh.GetMode(), NavigationBar::ModeLinked);
    EXPECT_EQ(fresh.wheelType, 8);
    EXPECT_EQ(fresh.GetToolbar(), nullptr);
    EXPECT_EQ(fresh.GetCurrentButtonName(), L"");
    EXPECT_FALSE(fresh.IsExpanded());
    EXPECT_FALSE(fresh.IsToolbarBusy());
    EXPECT_FALSE(fresh.HasButton(5));
    // Without a toolbar the calls below report failure instead of reaching for one.
    EXPECT_FALSE(fresh.OnPointerDown(1, 1));
    EXPECT_FALSE(fresh.SetButtonHidden(13, true));
    EXPECT_FALSE(fresh.Destroy());
    // Without camera operations or renderer no toolbar is made.
    EXPECT_FALSE(fresh.Create());
    // Camera operations alone are not enough, as the renderer is still missing.
    fresh.cameraOperations = &host;
    EXPECT_FALSE(fresh.Create());
}

TEST_F(NavigationBarTest, CreateFillsTheToolbarInItsOrder)
{
    ASSERT_TRUE(bar.Create());
    EXPECT_FALSE(bar.Create());
    // The observer's buttons 14 and 19 sit between the two separators, 44 and 45.
    EXPECT_EQ(Ids(), (std::vector<int>{5, 1, 2, 3, 6, 44, 14, 19, 45, 13, 4}));
    EXPECT_EQ(observer.log, (std::vector<std::string>{"add", "created"}));
    EXPECT_TRUE(bar.GetToolbar()->animate);
    // The refused second Create left nothing behind: the log holds one "add" and one "created",
    // and the toolbar has a single observer.
    EXPECT_EQ(bar.GetToolbar()->observers.size(), 1u);

    struct Expected {
        int id;
        int kind;
        int width;
        int height;
        TextureID texture;
        const wchar_t* name;
    };
    // The grip, the more button and the separators have no texture of their own. The pictures for
    // the grip and the more button belong to the toolbar and are checked further down.
    const Expected expected[] = {
        {5, ToolbarButton::KindPlain, 28, 28, 162, L"string 95"},
        {1, ToolbarButton::KindClose, 10, 10, 155, L"string 91"},
        {2, ToolbarButton::KindCustomize, 10, 10, 156, L"string 92"},
        {3, ToolbarButton::KindGrip, 24, 12, kTextureNone, L"string 93"},
        {6, ToolbarButton::KindFlyout, 28, 28, 163, L"string 96"},
        {44, ToolbarButton::KindSeparator, 4, 4, kTextureNone, L""},
        {45, ToolbarButton::KindSeparator, 4, 4, kTextureNone, L""},
        {13, ToolbarButton::KindPlain, 28, 28, 178, L"string 103"},
        {4, ToolbarButton::KindMore, 12, 12, kTextureNone, L"string 94"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const ToolbarButton& b = Button(e.id);
        EXPECT_EQ(b.kind, e.kind);
        EXPECT_EQ(b.width, e.width);
        EXPECT_EQ(b.height, e.height);
        EXPECT_EQ(b.icon.GetTextureId(), e.texture);
        EXPECT_EQ(b.name, e.name);
    }
    const ToolbarButton& wheels = Button(6);
    EXPECT_EQ(wheels.arrowSize, 10);
    ASSERT_EQ(wheels.subButtons.Size(), 7u);
    // The first choice shares the flyout's id 6 and its texture 163. Textures and names then run
    // on with the index: the last choice, i = 6, is id 12 with texture 169 and "string 102".
    const int subIds[] = {6, 7, 8, 9, 10, 11, 12};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(wheels.subButtons[i].id, subIds[i]);
        EXPECT_EQ(wheels.subButtons[i].icon.GetTextureId(), 163 + static_cast<int>(i));
        EXPECT_EQ(wheels.subButtons[i].name, L"string " + std::to_wstring(96 + i));
        EXPECT_DOUBLE_EQ(wheels.subButtons[i].icon.GetWidth(), 32.0);
    }
    // Linked to the cube: no grip.
    EXPECT_TRUE(Button(3).hidden);
    EXPECT_TRUE(Button(4).overflowed);
    // The strip's own pictures.
    const Toolbar* t = bar.GetToolbar();
    EXPECT_EQ(t->flyoutArrowIcon.GetTextureId(), 157);
    EXPECT_EQ(t->moreIcons[0].GetTextureId(), 160);
    EXPECT_EQ(t->moreIcons[1].GetTextureId(), 161);
    EXPECT_DOUBLE_EQ(t->gripIcons[0].GetWidth(), 4.0);
    EXPECT_DOUBLE_EQ(t->gripIcons[1].GetWidth(), 32.0);
    EXPECT_EQ(t->cornerIcons[3].GetTextureId(), 182);
    EXPECT_EQ(t->stripCornerIcons[0].GetTextureId(), 183);
}

TEST_F(NavigationBarTest, AnEdgePlaceShowsTheGripAndPlacesTheToolbar)
{
    // Set before any toolbar exists, so the bar has to keep mode and offset and apply them in
    // Create.
    bar.SetMode(NavigationBar::ModeTop, Vector2(-30.0, 0.0));
    ASSERT_TRUE(bar.Create());
    EXPECT_FALSE(Button(3).hidden);
    EXPECT_EQ(bar.GetToolbar()->layoutMode, Toolbar::LayoutTop);
    EXPECT_EQ(bar.GetToolbar()->dockOffset, Vector2(-30.0, 0.0));
    EXPECT_EQ(bar.GetMode(), NavigationBar::ModeTop);
}

TEST_F(NavigationBarTest, SetModeMovesTheToolbarAndReportsTheModeChange)
{
    ASSERT_TRUE(bar.Create());
    observer.log.clear();
    bar.SetMode(NavigationBar::ModeBottom, Vector2(12.0, 0.0));
    EXPECT_EQ(bar.GetToolbar()->layoutMode, Toolbar::LayoutBottom);
    EXPECT_EQ(bar.GetModeData(), Vector2(12.0, 0.0));
    EXPECT_FALSE(Button(3).hidden);
    EXPECT_EQ(bar.GetMode(), NavigationBar::ModeBottom);
    // A mode set by a call is reported once, as a move that was not made by the user.
    EXPECT_EQ(observer.log, std::vector<std::string>{"moved"});

    bar.SetMode(NavigationBar::ModeRight, Vector2(0.0, -40.0));
    EXPECT_EQ(bar.GetToolbar()->layoutMode, Toolbar::LayoutRight);
    EXPECT_EQ(bar.GetMode(), NavigationBar::ModeRight);
    // Linking again hides the grip and leaves the layout to the view manager.
    bar.SetMode(NavigationBar::ModeLinked, Vector2());
    EXPECT_TRUE(Button(3).hidden);
    EXPECT_EQ(bar.GetToolbar()->layoutMode, Toolbar::LayoutRight);
}

TEST_F(NavigationBarTest, TheCubeButtonFollowsTheCubeAndTheAskedState)
{
    ASSERT_TRUE(bar.Create());
    bar.SetGyrantShown(true);
    // Two states are kept apart here: the strip hides button 5 while the cube is shown, but nobody
    // asked for it to be hidden.
    EXPECT_TRUE(ToolbarHides(5));
    EXPECT_FALSE(bar.IsButtonHidden(5));
    // While the cube is shown only the asked state changes.
    EXPECT_FALSE(bar.SetButtonHidden(5, true));
    EXPECT_TRUE(bar.IsButtonHidden(5));
    EXPECT_FALSE(bar.SetButtonHidden(5, false));
    EXPECT_FALSE(bar.IsButtonHidden(5));
    // Asking for the button to be shown does not bring it back while the cube is there.
    EXPECT_TRUE(ToolbarHides(5));
    bar.SetButtonHidden(5, true);
    bar.SetGyrantShown(false);
    // With the cube gone the asked state takes effect, and the last request was to hide the
    // button.
    EXPECT_TRUE(ToolbarHides(5));
    EXPECT_FALSE(bar.IsButtonAvailable(5));
    // Now the request changes the strip itself, so the call returns true.
    EXPECT_TRUE(bar.SetButtonHidden(5, false));
    EXPECT_FALSE(ToolbarHides(5));
}

TEST_F(NavigationBarTest, SeparatorsHideWithTheGroupsTheyDivide)
{
    ASSERT_TRUE(bar.Create());
    // Separator 44 divides buttons 5 and 6 from the tools 14 and 19, and 45 divides the tools from
    // 13. A separator shows only while both of its sides have a visible button.
    ASSERT_FALSE(ToolbarHides(44));
    ASSERT_FALSE(ToolbarHides(45));

    EXPECT_TRUE(bar.SetButtonHidden(5, true));
    // Button 6 still stands on the near side of 44.
    EXPECT_FALSE(ToolbarHides(44));
    // The wheels' flyout is found through its choices whatever it shows.
    bar.SelectSubButton(9);
    EXPECT_TRUE(bar.SetButtonHidden(6, true));
    // The flyout shows choice 9 by now, so hiding it through id 6 must hide the button found as 9.
    EXPECT_TRUE(ToolbarHides(9));
    // With 5 and 6 both hidden, 44 has nothing before it. The tools and 13 are still there, so 45
    // stays.
    EXPECT_TRUE(ToolbarHides(44));
    EXPECT_FALSE(ToolbarHides(45));

    EXPECT_TRUE(bar.SetButtonHidden(13, true));
    EXPECT_TRUE(ToolbarHides(45));
    EXPECT_TRUE(bar.SetButtonHidden(5, false));
    EXPECT_FALSE(ToolbarHides(44));
    EXPECT_TRUE(bar.SetButtonHidden(13, false));
    EXPECT_FALSE(ToolbarHides(45));

    // No tool shown between them: both go.
    EXPECT_TRUE(bar.SetButtonHidden(14, true));
    // Tool 19 still fills the middle group.
    EXPECT_FALSE(ToolbarHides(44));
    EXPECT_TRUE(bar.SetButtonHidden(19, true));
    EXPECT_TRUE(ToolbarHides(44));
    EXPECT_TRUE(ToolbarHides(45));
    EXPECT_TRUE(bar.SetButtonHidden(6, false));
    // The flyout's return adds to the group before 44, but the middle group is still empty, so
    // neither separator has two sides.
    EXPECT_TRUE(ToolbarHides(44));
    EXPECT_TRUE(ToolbarHides(45));
    EXPECT_TRUE(bar.SetButtonHidden(19, false));
    EXPECT_FALSE(ToolbarHides(44));
    EXPECT_FALSE(ToolbarHides(45));
}

TEST_F(NavigationBarTest, AnUnchangedHiddenFlagLeavesTheSeparatorsAlone)
{
    ASSERT_TRUE(bar.Create());
    bar.SetButtonHidden(14, true);
    bar.SetButtonHidden(19, true);
    ASSERT_TRUE(ToolbarHides(44));
    // Forced back on by hand; a call that changes nothing must not touch them.
    bar.GetToolbar()->SetButtonHidden(44, false);
    // Button 19 is already hidden, so the call returns false. Working the separators out again
    // would hide 44, because both tools are hidden.
    EXPECT_FALSE(bar.SetButtonHidden(19, true));
    // An id that the bar does not have also counts as no change.
    EXPECT_FALSE(bar.SetButtonHidden(77, true));
    EXPECT_FALSE(ToolbarHides(44));
}

TEST_F(NavigationBarTest, SetWheelTypeTogglesTheMatchingWheel)
{
    ASSERT_TRUE(bar.Create());
    struct Case {
        int type;
        int shownId;
    };
    const Case cases[] = {
        {HelmringViewObject, 10},    {HelmringTourBuilding, 11},    {HelmringTwoD, 12},
        {HelmringMiniViewObject, 8}, {HelmringMiniTourBuilding, 9}, {HelmringMiniFullNavigation, 7},
        {HelmringFullNavigation, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Choosing a type makes its button the flyout's face and toggles it. For the mini view
        // object wheel, for example, that is button 8.
        bar.SetWheelType(c.type);
        EXPECT_EQ(bar.wheelType, c.type);
        EXPECT_TRUE(bar.HasButton(c.shownId));
        EXPECT_TRUE(bar.IsButtonToggled(c.shownId));
        bar.SetWheelType(HelmringNone);
        EXPECT_FALSE(bar.IsButtonToggled(c.shownId));
        EXPECT_TRUE(bar.HasButton(c.shownId)); // still the flyout's face
    }
    bar.SetWheelType(HelmringMiniViewObject);
    // Type 7 is stored, but button 8, toggled by the call before, stays toggled.
    bar.SetWheelType(7);
    EXPECT_EQ(bar.wheelType, 7);
    EXPECT_TRUE(bar.IsButtonToggled(8));
}

TEST_F(NavigationBarTest, ContextMenusAreOfferedForAllButTheStripsOwnButtons)
{
    ASSERT_TRUE(bar.Create());
    ToolbarButtonList& list = bar.GetToolbar()->buttons;
    for (int id : {1, 2, 3, 44, 45}) {
        SCOPED_TRACE(id);
        // The close, customize and grip buttons and both separators get no menu, and the observer
        // is not even asked.
        EXPECT_FALSE(bar.OnContextRequested(*list.FindById(id)));
    }
    EXPECT_TRUE(observer.log.size() == 2u); // "add", "created"
    ToolbarButton more = *list.FindById(4);
    // No view size was set, so the copy gets a box by hand.
    more.buttonBox = Box2(Vector2(100.5, 50.0), Vector2(6.0, 6.0));
    EXPECT_TRUE(bar.OnContextRequested(more));
    EXPECT_EQ(observer.log.back(), "context 4");
    // The menu is placed at the lower-right corner, cut to whole pixels: 100.5 + 6 = 106.5 gives
    // 106, and 50 - 6 gives 44.
    EXPECT_EQ(observer.lastX, 106);
    EXPECT_EQ(observer.lastY, 44);
}

TEST_F(NavigationBarTest, ChoosingAWheelFromTheMoreMenuShowsItAndReportsItsClick)
{
    ASSERT_TRUE(bar.Create());
    observer.log.clear();
    ToolbarButton more = Button(4);
    // The menu is still offered, which accounts for the first of the two "more" entries below; a
    // choice of 0 makes the call return false.
    EXPECT_FALSE(bar.OnButtonPressed(more)); // nothing chosen
    observer.moreChoice = 11;
    EXPECT_TRUE(bar.OnButtonPressed(more));
    EXPECT_TRUE(bar.HasButton(11));
    // The click is reported for the chosen wheel, 11, and not for the more button, 4.
    EXPECT_EQ(observer.log, (std::vector<std::string>{"more", "more", "click 11"}));
    observer.log.clear();
    ToolbarButton customize = Button(2);
    EXPECT_TRUE(bar.OnButtonPressed(customize));
    EXPECT_EQ(observer.log, std::vector<std::string>{"customize"});
    ToolbarButton reelcast = Button(13);
    // A plain button has no menu of its own, so its press is not taken here. Its click is reported
    // on the pointer path, as the next test shows.
    EXPECT_FALSE(bar.OnButtonPressed(reelcast));
}

TEST_F(NavigationBarTest, PointerInputReachesTheObserversThroughTheToolbar)
{
    bar.SetMode(NavigationBar::ModeRight, Vector2());
    ASSERT_TRUE(bar.Create());
    // The layout needs the view size, so it is set before the button boxes below are read.
    bar.SetViewSize(800, 600);
    observer.log.clear();

    // A click on the Reelcast button.
    const Box2 reel = Button(13).buttonBox;
    const int rx = static_cast<int>(reel.centre.x);
    const int ry = static_cast<int>(reel.centre.y);
    bar.OnPointerMove(rx, ry);
    EXPECT_EQ(bar.GetCurrentButtonName(), L"string 103");
    EXPECT_TRUE(bar.IsExpanded());
    EXPECT_TRUE(bar.IsPointerInStrip());
    EXPECT_TRUE(bar.IsOverButton(rx, ry));
    EXPECT_TRUE(bar.OnPointerDown(rx, ry));
    EXPECT_TRUE(bar.IsToolbarBusy());
    EXPECT_TRUE(bar.OnPointerUp(rx, ry));
    // Moving, pressing and releasing together give exactly one click.
    EXPECT_EQ(observer.log, std::vector<std::string>{"click 13"});

    // A wheel chosen from the flyout's menu.
    observer.log.clear();
    observer.flyoutChoice = 12;
    // The arrow part of the button has its own box, and a press there brings up the menu.
    const Box2 arrow = Button(6).arrowBox;
    const int ax = static_cast<int>(arrow.centre.x);
    const int ay = static_cast<int>(arrow.centre.y);
    EXPECT_TRUE(bar.OnPointerDown(ax, ay));
    bar.OnPointerUp(ax, ay);
    // Has to be an ASSERT because the first two entries are indexed next. Further entries are
    // allowed.
    ASSERT_GE(observer.log.size(), 2u);
    EXPECT_EQ(observer.log[0], "flyout 6");
    // The menu was offered for 6, but the observer replaced the id, so the click names the chosen
    // wheel.
    EXPECT_EQ(observer.log[1], "click 12");
    EXPECT_TRUE(bar.HasButton(12));
    // The flyout is in the strip under id 12 now. Its menu was offered at the right edge of the
    // button, cut to a whole pixel.
    EXPECT_EQ(observer.lastX, static_cast<int>(Button(12).buttonBox.GetMax().x));

    // A context request on a tool button.
    observer.log.clear();
    const Box2 tool = Button(14).buttonBox;
    EXPECT_TRUE(bar.OnContextRequest(static_cast<int>(tool.centre.x), static_cast<int>(tool.centre.y)));
    EXPECT_EQ(observer.log, std::vector<std::string>{"context 14"});
}

TEST_F(NavigationBarTest, TheMoreButtonIsReportedWhenButtonsStopFitting)
{
    bar.SetMode(NavigationBar::ModeRight, Vector2());
    ASSERT_TRUE(bar.Create());
    bar.SetViewSize(800, 600);
    observer.log.clear();
    // Five buttons of 28 pixels and two separators of 4 already take 148 of the 150, which leaves
    // too little for the rest of the strip.
    bar.SetViewSize(800, 150);
    EXPECT_EQ(observer.log, std::vector<std::string>{"more shown"});
    // Available here means pushed out of the strip for lack of room: that holds for 13, near the
    // end, and not for 5, which still fits at the start.
    EXPECT_TRUE(bar.IsButtonAvailable(13));
    EXPECT_FALSE(bar.IsButtonAvailable(5));
    bar.SetViewSize(800, 600);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"more shown", "more gone"}));
    // With enough room 13 is back in the strip and no longer counts as available.
    EXPECT_FALSE(bar.IsButtonAvailable(13));
}

TEST_F(NavigationBarTest, UnlinkingFromTheCubeKeepsTheStripInPlace)
{
    ASSERT_TRUE(bar.Create());
    Toolbar* t = bar.GetToolbar();
    // The view manager hangs the strip below the cube at the top right.
    t->SetLayoutMode(Toolbar::LayoutCubeTopRight);
    t->linkOffset = Vector2(0.0, 110.0);
    bar.SetViewSize(800, 600);
    // Taken after the view size is set, so it holds the place the strip has under the cube.
    const Box2 before = t->GetBox();
    bar.SetLinkedToGyrant(false);
    // A strip linked at the top right goes to the right edge. The dock offset is worked out from
    // its present place and becomes the mode data, so the strip does not jump.
    EXPECT_EQ(bar.GetMode(), NavigationBar::ModeRight);
    EXPECT_EQ(bar.GetModeData(), t->dockOffset);
    EXPECT_FALSE(Button(3).hidden);
    // The layout is brought up to date with the new mode before the centre is compared.
    t->UpdateLayout();
    EXPECT_DOUBLE_EQ(t->centerX.Evaluate(), before.centre.x);
    EXPECT_DOUBLE_EQ(t->centerY.Evaluate(), before.centre.y);

    bar.SetLinkedToGyrant(true);
    EXPECT_EQ(bar.mode, NavigationBar::ModeLinked);
    EXPECT_TRUE(Button(3).hidden);
}

TEST_F(NavigationBarTest, UnlinkingWithoutAToolbarGoesToTheRightEdge)
{
    bar.SetLinkedToGyrant(false);
    EXPECT_EQ(bar.GetMode(), NavigationBar::ModeRight);
    // There is no strip whose place could be kept, so the offset is zero.
    EXPECT_EQ(bar.GetModeData(), Vector2(0.0, 0.0));
}

TEST_F(NavigationBarTest, DestroyShutsTheToolbarDownAndReleasesItsTextures)
{
    ASSERT_TRUE(bar.Create());
    // Texture 162 is the picture of button 5, so this shows that Create did load textures and the
    // empty set below means something.
    EXPECT_TRUE(renderer.loaded.count(162));
    EXPECT_TRUE(bar.Destroy());
    EXPECT_EQ(bar.GetToolbar(), nullptr);
    // The renderer gets its resource update before the check, so releases that wait for it are
    // counted too.
    renderer.UpdateResources();
    EXPECT_TRUE(renderer.loaded.empty());
    // No toolbar is left to shut down, so a second call returns false. The bar's own visible flag
    // is not touched by either call.
    EXPECT_FALSE(bar.Destroy());
    EXPECT_TRUE(bar.IsVisible());
}

} // namespace
