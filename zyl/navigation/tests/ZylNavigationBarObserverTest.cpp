/*
 * Exercises the navigation bar observer against a real bar and view manager, with a counting
 * camera host, a test renderer and a recording wheel standing in for the surroundings. Each test
 * puts the observer on the bar through Start, then calls its callbacks directly with a button id
 * and reads the effect from the bar, the current tool, the controller or the settings. Menus are
 * answered by a choice that is arranged before the call that opens them. Some tests also build a
 * second menu manager over the same bar, so that entries and check marks can be read without
 * opening a menu.
 */
#include "ZylNavigationBarObserver.h"

#include "Cam3DController.h"
#include "Gyrant.h"
#include "Helmring.h"
#include "NavigationBar.h"
#include "Storyboard.h"
#include "Tool.h"
#include "Toolbar.h"
#include "ToolbarButton.h"
#include "ViewManager.h"
#include "ZylNavigationBarMenuManager.h"

#include "../../../navora/Core/tests/FakeClock.h"
#include "../../../navora/Core/tests/FakeHost.h"
#include "../../../navora/Core/tests/WidgetTestRenderer.h"
#include "NavDialogTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

using zyl::ZylNavigationBarMenuManager;
using zyl::ZylNavigationBarObserver;

namespace {

// A wheel that only records which wheel it was asked to show.
using navhosttest::RecordingWheel;

// Tells the two kinds of fit apart: a whole-scene fit only raises a counter, while a sphere fit
// keeps its radius. The sphere's centre is ignored, so a test can't tell from this where the
// camera was aimed.
class CountingHost : public FakeHost {
public:
    void FitScene() override { ++sceneFits; }
    bool FitSphere(const Navora::Vector3&, double radius) override
    {
        sphereFits.push_back(radius);
        return true;
    }
    int sceneFits = 0;
    std::vector<double> sphereFits;
};

// Member order matters here, since members are destroyed from the last to the first. The observer
// goes first, then the view manager and the bar, and only then the widgets, the renderer and the
// host that those were given by pointer.
class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navhosttest::EnsureGuiApp();
        view.resize(400, 300);
        bar.cameraOperations = &host;
        bar.renderer = &renderer;
        viewManager.SetCameraOperations(&host);
        viewManager.SetNavigationBar(&bar);
        // Just the ids that the tests select as tools. Ids such as 27, 35 and 41 are clicked too
        // but are absent here: they act as commands and never become the current tool.
        for (int id : {14, 15, 16, 19, 21, 37, 38})
            viewManager.RegisterTool(id, new Navora::Tool());
    }
    void TearDown() override
    {
        // The bar was given a raw pointer, and the observer is destroyed before the bar, so it is
        // taken off the bar first. A test that never reached Start has no observer, hence the
        // check.
        if (observer)
            bar.RemoveObserver(observer.get());
        bar.Destroy();
    }

    // The observer on the bar, then the bar's toolbar made.
    void Start(Navora::Cam3DController* controller = nullptr)
    {
        // The order of these steps is part of the setup: the store is handed over before the bar
        // is created, because the excluded items test expects stored exclusions to be in force as
        // soon as Start returns.
        observer = std::make_unique<ZylNavigationBarObserver>(&bar, &viewManager, controller, &view);
        observer->SetSettingsStore(&settings);
        bar.AddObserver(observer.get());
        // ASSERT_TRUE in a helper returns from the helper only, so after a failure here the test
        // body still goes on.
        ASSERT_TRUE(bar.Create());
    }

    std::vector<int> ToolbarIds() const
    {
        std::vector<int> ids;
        for (const Navora::ToolbarButton& b : bar.GetToolbar()->buttons)
            ids.push_back(b.id);
        return ids;
    }

    // Stands ahead of the QWidget because Qt needs its application object before a widget is
    // constructed. SetUp would be too late for that, as it runs when all members already exist.
    navhosttest::GuiAppFirst app;
    plenviatest::ScratchFolder scratch{"navbar"};
    // An INI file in the scratch folder keeps the tests away from the user's own settings. The
    // folder is declared first, so its path is ready when this member is built.
    QSettings settings{QString::fromStdString(scratch.file("settings.ini")), QSettings::IniFormat};
    FakeClock clock;
    CountingHost host;
    WidgetTestRenderer renderer;
    QWidget view;
    // Widgets the view manager may be given; they outlive it.
    RecordingWheel wheel;
    Navora::Gyrant cube;
    Navora::Storyboard board;
    Navora::Cam3DController controller;
    Navora::NavigationBar bar;
    Navora::ViewManager viewManager;
    // Created in Start rather than with the fixture, as the controller it gets differs from test
    // to test.
    std::unique_ptr<ZylNavigationBarObserver> observer;
};

TEST_F(ObserverTest, HostButtonsSitBetweenTheSeparatorsAsRecordsAndGroups)
{
    Start();
    // The host's buttons 19, 21, 15 and 14 lie between 44 and 45, in that order. The comparison
    // covers the whole bar, so a button added or moved anywhere fails here.
    EXPECT_EQ(ToolbarIds(), (std::vector<int>{5, 1, 2, 3, 6, 44, 19, 21, 15, 14, 45, 13, 4}));
    struct Expected {
        int id;
        Navora::TextureID texture;
        std::vector<int> variants;
        std::vector<Navora::TextureID> variantTextures;
    };
    // Variants and their textures are paired by index. A group starts with its own button: 21
    // shows texture 174 and so does its first variant, while 27 comes second with 177. An empty
    // variant list means a plain button.
    const Expected expected[] = {
        {19, 173, {}, {}},
        {21, 174, {21, 27, 35, 37}, {174, 177, 176, 175}},
        {15, 171, {15, 16}, {171, 172}},
        {14, 170, {}, {}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const Navora::ToolbarButton& b = *bar.GetToolbar()->buttons.FindById(e.id);
        EXPECT_EQ(b.icon.GetTextureId(), e.texture);
        EXPECT_EQ(b.width, 28);
        EXPECT_EQ(b.height, 28);
        EXPECT_EQ(b.arrowSize, 10);
        EXPECT_EQ(QString::fromStdWString(b.name), ZylNavigationBarMenuManager::ButtonText(e.id));
        EXPECT_EQ(b.kind, e.variants.empty() ? Navora::ToolbarButton::KindPlain : Navora::ToolbarButton::KindFlyout);
        // This one is an ASSERT because the loop below indexes subButtons by the expected count.
        ASSERT_EQ(b.subButtons.Size(), e.variants.size());
        for (std::size_t i = 0; i < e.variants.size(); ++i) {
            EXPECT_EQ(b.subButtons[i].id, e.variants[i]);
            EXPECT_EQ(b.subButtons[i].icon.GetTextureId(), e.variantTextures[i]);
        }
    }
    // The loop compares names with ButtonText, which would also hold if that text were wrong. One
    // literal ties it to a real label.
    EXPECT_EQ(QString::fromStdWString(bar.GetToolbar()->buttons.FindById(14)->name), QStringLiteral("Look At"));
}

TEST_F(ObserverTest, AControllerAddsTheThreeDMouseGroup)
{
    Start(&controller);
    // The same list as without a controller, plus 39 between 14 and 45.
    EXPECT_EQ(ToolbarIds(), (std::vector<int>{5, 1, 2, 3, 6, 44, 19, 21, 15, 14, 39, 45, 13, 4}));
    const Navora::ToolbarButton& group = *bar.GetToolbar()->buttons.FindById(39);
    ASSERT_EQ(group.subButtons.Size(), 5u);
    // The centre tool 38 has the lowest id but comes last in the group. Its four neighbours 39 to
    // 42 set the navigation modes 0 to 3, so the mode is the id minus 39.
    const int ids[] = {39, 40, 41, 42, 38};
    const Navora::TextureID textures[] = {190, 191, 189, 187, 188};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(group.subButtons[i].id, ids[i]);
        EXPECT_EQ(group.subButtons[i].icon.GetTextureId(), textures[i]);
    }
}

TEST_F(ObserverTest, ToolButtonsSwitchTheirToolOnAndOff)
{
    Start();
    struct Case {
        int click;
        int before;
        int after;
    };
    // Id 0 stands for no tool. A click on the current tool ends it (19 on 19 gives 0), and a click
    // on another replaces it at once (15 on 19 gives 15). Ids 16 and 37 are variants without a
    // place of their own on the bar, yet they work the same way, and 38 does so without a
    // controller.
    const Case cases[] = {
        {19, 0, 19}, {19, 19, 0}, {15, 19, 15}, {16, 0, 16}, {14, 16, 14}, {21, 0, 21}, {37, 21, 37}, {38, 0, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        // Sets the starting tool anew for each row, so that a row doesn't depend on the one before
        // it.
        ASSERT_TRUE(viewManager.SelectTool(c.before));
        observer->OnButtonClicked(c.click);
        EXPECT_EQ(viewManager.GetCurrentToolId(), c.after);
    }
}

TEST_F(ObserverTest, ZoomCommandsEndTheToolThenFit)
{
    Start();
    ASSERT_TRUE(viewManager.SelectTool(19));
    // 27 is a zoom command inside group 21, not a tool: it must leave no tool current and fit the
    // whole scene exactly once.
    observer->OnButtonClicked(27);
    EXPECT_EQ(viewManager.GetCurrentToolId(), 0);
    EXPECT_EQ(host.sceneFits, 1);

    // Nothing selected: the selection zoom fits the scene.
    ASSERT_TRUE(viewManager.SelectTool(21));
    // The host's selection radius has not been set yet, so 35 behaves like 27 and the count goes
    // from 1 to 2.
    observer->OnButtonClicked(35);
    EXPECT_EQ(viewManager.GetCurrentToolId(), 0);
    EXPECT_EQ(host.sceneFits, 2);

    // With a radius present the same button fits the sphere instead. The scene count stays at 2,
    // which shows that one click does not cause both fits.
    host.Parameters().selectionRadius = 3.5;
    observer->OnButtonClicked(35);
    EXPECT_EQ(host.sceneFits, 2);
    EXPECT_EQ(host.sphereFits, (std::vector<double>{3.5}));
}

TEST_F(ObserverTest, WheelButtonsOpenTheirWheelAndCloseItWhenShown)
{
    viewManager.SetHelmring(&wheel);
    Start();
    struct Case {
        int click;
        unsigned shownBefore;
        unsigned asked;
    };
    // Value 8 means that no wheel is shown. Button 6 asks for wheel 2 when none is up, but asks
    // for 8, which closes it, when 2 is already there. Button 10 over wheel 2 goes straight to
    // wheel 0 without closing first. Since 0 is a real wheel, it can't be used to mean none.
    const Case cases[] = {
        {6, 8, 2}, {6, 2, 8}, {10, 2, 0}, {11, 8, 1}, {12, 8, 3}, {8, 8, 4}, {9, 8, 5}, {7, 8, 6}, {7, 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        // The wheel only records requests, so what it currently shows is set by hand. The record
        // is emptied for each row, and the one-element comparison then demands exactly one request
        // per click.
        wheel.active = c.shownBefore;
        wheel.shown.clear();
        observer->OnButtonClicked(c.click);
        EXPECT_EQ(wheel.shown, (std::vector<unsigned>{c.asked}));
    }
}

TEST_F(ObserverTest, CloseCubeAndThreeDMouseButtons)
{
    Start(&controller);
    bar.SetVisible(true);
    observer->OnButtonClicked(1);
    EXPECT_FALSE(bar.IsVisible());

    // Hidden beforehand, so that the click has a change to make.
    cube.GetParameters().visible = false;
    viewManager.SetGyrant(&cube);
    observer->OnButtonClicked(5);
    EXPECT_TRUE(cube.GetParameters().visible);

    // The mode follows from the id: 41 gives 41 - 39 = 2. The centre tool is selected first to
    // show that choosing a mode also ends it.
    ASSERT_TRUE(viewManager.SelectTool(38));
    observer->OnButtonClicked(41);
    EXPECT_EQ(viewManager.GetCurrentToolId(), 0);
    EXPECT_EQ(controller.GetNavigationMode(), 2);
    ASSERT_TRUE(viewManager.SelectTool(19));
    observer->OnButtonClicked(42);
    EXPECT_EQ(viewManager.GetCurrentToolId(), 19); // only the centre tool ends
    EXPECT_EQ(controller.GetNavigationMode(), 3);
    observer->OnButtonClicked(39);
    EXPECT_EQ(controller.GetNavigationMode(), 0);
}

TEST_F(ObserverTest, ReelcastButtonTogglesTheStoryboard)
{
    // Handed over before Start, because the enabled state of button 13 is read right afterwards.
    // The next test is the counterpart: with no storyboard the same button is disabled.
    viewManager.SetStoryboard(&board);
    Start();
    EXPECT_TRUE(bar.IsButtonEnabled(13));
    // Compared with the state found here, so the test does not depend on whether a storyboard
    // starts out visible.
    const bool before = board.IsVisible();
    observer->OnButtonClicked(13);
    EXPECT_NE(board.IsVisible(), before);
    observer->OnButtonClicked(13);
    EXPECT_EQ(board.IsVisible(), before);
}

TEST_F(ObserverTest, WithoutStoryboardTheReelcastButtonIsDisabled)
{
    Start();
    EXPECT_FALSE(bar.IsButtonEnabled(13));
}

TEST_F(ObserverTest, ExcludedItemsRoundTripThroughTheCustomisationMenu)
{
    // The store holds item names, not button ids: "Pan" hides 19 and "Reelcast" hides 13. It is
    // written before Start, which has to pick it up without an explicit load.
    settings.setValue("Navora/NavigationBar/excludedItems", QStringList{"Pan", "Reelcast"});
    Start();
    EXPECT_TRUE(bar.IsButtonHidden(19));
    EXPECT_TRUE(bar.IsButtonHidden(13));
    EXPECT_FALSE(bar.IsButtonHidden(21));
    EXPECT_FALSE(bar.IsButtonHidden(5));

    // The choice is arranged first because the menu opens and is answered inside the next call.
    // Picking a hidden item shows it again.
    navhosttest::ChooseFromNextMenu(QStringLiteral("Pan"));
    EXPECT_TRUE(observer->OnCustomizeMenu(100, 100));
    EXPECT_FALSE(bar.IsButtonHidden(19));

    // The list is written from the bar's present state, so "Pan" drops out and only "Reelcast" is
    // left.
    observer->SaveSettings();
    EXPECT_EQ(settings.value("Navora/NavigationBar/excludedItems").toStringList(), QStringList{"Reelcast"});

    // Every name maps back to its button.
    QStringList all;
    for (int i = 0; i < ZylNavigationBarObserver::kExcludedItemCount; ++i)
        all.append(QLatin1String(ZylNavigationBarObserver::ExcludedItemName(i)));
    // These names are the stored keys and differ from the menu texts: the key is "LookAt", the
    // menu entry "Look At". Changing one would orphan settings already written.
    EXPECT_EQ(all, (QStringList{"Gyrant", "Helmrings", "Pan", "Zoom", "Orbit", "LookAt", "3Dconnexion", "Reelcast"}));
    // Hides every item through its index, then asks for the names. A wrong pairing of index, name
    // and button would show up as a missing or misplaced name.
    for (int i = 0; i < ZylNavigationBarObserver::kExcludedItemCount; ++i)
        bar.SetButtonHidden(ZylNavigationBarObserver::ExcludedItemButton(i), true);
    // Without a controller there is no 3D-mouse button to name.
    all.removeAll(QStringLiteral("3Dconnexion"));
    EXPECT_EQ(observer->HiddenButtonNames(), all);
}

TEST_F(ObserverTest, PlaceAndVisibilityRoundTripAndAMissingVisibleKeyHidesTheBar)
{
    Start();
    bar.SetVisible(true);
    // Nothing was stored, so the visible bar has to end up hidden and linked.
    observer->LoadSettings();
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(bar.mode, Navora::NavigationBar::ModeLinked);
    // A linked bar is written as linked, whatever edge its strip last used.
    observer->SaveSettings();
    EXPECT_EQ(settings.value("Navora/NavigationBar/location").toInt(), Navora::NavigationBar::ModeLinked);

    // The offset is saved as whole pixels cut towards zero: 12.75 becomes 12 and -3.5 becomes -3.
    // Rounding down would have given -4.
    bar.SetMode(Navora::NavigationBar::ModeTop, Navora::Vector2(12.75, -3.5));
    bar.SetVisible(true);
    observer->SaveSettings();
    EXPECT_EQ(settings.value("Navora/NavigationBar/location").toInt(), Navora::NavigationBar::ModeTop);
    EXPECT_EQ(settings.value("Navora/NavigationBar/locationOffset").toPoint(), QPoint(12, -3));
    EXPECT_TRUE(settings.value("Navora/NavigationBar/visible").toBool());

    bar.SetMode(Navora::NavigationBar::ModeLinked, Navora::Vector2(0, 0));
    // Mode, offset and visibility are all changed away from what was saved, so the checks after
    // the load can only pass if each was restored. The fractions of the offset are gone for good.
    bar.SetVisible(false);
    observer->LoadSettings();
    EXPECT_EQ(bar.mode, Navora::NavigationBar::ModeTop);
    EXPECT_EQ(bar.GetModeData(), Navora::Vector2(12, -3));
    EXPECT_TRUE(bar.IsVisible());
}

TEST_F(ObserverTest, FlyoutChoiceBecomesTheButtonAndNoChoiceChangesNothing)
{
    Start();
    // The id is passed in and out: it names the button whose group opens and returns the variant
    // chosen, here 21 turning into 37.
    int id = 21;
    navhosttest::ChooseFromNextMenu(QStringLiteral("Zoom (Window)"));
    EXPECT_TRUE(observer->OnFlyoutMenu(id, 50, 50));
    EXPECT_EQ(id, 37);

    id = 15;
    // A null text stands for closing the menu without a choice. The answer is then false and the
    // id must keep its value, since a caller could otherwise swap the button.
    navhosttest::ChooseFromNextMenu(QString());
    EXPECT_FALSE(observer->OnFlyoutMenu(id, 50, 50));
    EXPECT_EQ(id, 15);

    id = 13; // no group: no menu
    EXPECT_FALSE(observer->OnFlyoutMenu(id, 50, 50));
}

TEST_F(ObserverTest, FlyoutMenusCheckTheGivenEntry)
{
    // Mode 1 is "Walk Mode". It is set before the menu is built, because the check marks are read
    // from the finished menu.
    controller.SetNavigationMode(1);
    Start(&controller);
    ZylNavigationBarMenuManager manager(&bar, &viewManager, &controller);
    QMenu wheels;
    // The id given is the entry to be checked: 9 marks "Mini Tour Building Wheel". In the expected
    // texts "-" stands for a separator.
    ASSERT_TRUE(manager.BuildFlyoutMenu(&wheels, 9));
    EXPECT_EQ(navhosttest::EntryTexts(&wheels),
              (QStringList{"Full Navigation Wheel", "Mini Full Navigation Wheel", "Mini View Object Wheel",
                           "Mini Tour Building Wheel", "-", "Basic View Object Wheel", "Basic Tour Building Wheel", "-",
                           "2D Wheel"}));
    EXPECT_TRUE(navhosttest::FindAction(&wheels, "Mini Tour Building Wheel")->isChecked());
    EXPECT_FALSE(navhosttest::FindAction(&wheels, "2D Wheel")->isChecked());

    QMenu mouse;
    // Two marks have different sources here: the mode entry follows the controller, while "Center
    // Tool" is checked because 38 is the id given.
    ASSERT_TRUE(manager.BuildFlyoutMenu(&mouse, 38));
    EXPECT_EQ(navhosttest::EntryTexts(&mouse), (QStringList{"Object Mode", "Walk Mode", "Fly Mode", "2D Mode", "-",
                                                            "Center Tool", "-", "3Dconnexion Properties..."}));
    EXPECT_TRUE(navhosttest::FindAction(&mouse, "Walk Mode")->isChecked());
    EXPECT_FALSE(navhosttest::FindAction(&mouse, "Object Mode")->isChecked());
    EXPECT_TRUE(navhosttest::FindAction(&mouse, "Center Tool")->isChecked());
    EXPECT_FALSE(navhosttest::FindAction(&mouse, "3Dconnexion Properties...")->isCheckable());
}

TEST_F(ObserverTest, CustomisationEntriesToggleTheirOwnButtonsAndDockingNeedsTheLink)
{
    // Corner 3 is a starting point that differs from the 2 expected after docking top left, so the
    // command has to change something.
    cube.GetParameters().screenLocation = 3;
    viewManager.SetGyrant(&cube);
    Start();
    bar.SetLinkedToGyrant(false);
    ZylNavigationBarMenuManager manager(&bar, &viewManager, nullptr);
    {
        QMenu menu;
        manager.BuildCustomizeMenu(&menu);
        // There is no "3Dconnexion" entry, since this manager was given no controller.
        EXPECT_EQ(navhosttest::EntryTexts(&menu), (QStringList{"Gyrant", "Helmrings", "Pan", "Zoom", "Orbit", "Look At",
                                                               "Reelcast", "-", "Docking positions"}));
        // The cube is on screen: its button cannot be put on the bar.
        EXPECT_FALSE(navhosttest::FindAction(&menu, "Gyrant")->isEnabled());
        QMenu* docking = navhosttest::FindAction(&menu, "Docking positions")->menu();
        ASSERT_NE(docking, nullptr);
        EXPECT_FALSE(navhosttest::FindAction(docking, "Link to Gyrant")->isChecked());
        // All four corners need the link to the cube, which was just switched off. Unlinked, none
        // may be checked either, even though the cube still has a corner of its own.
        for (const char* corner : {"Top Left", "Top Right", "Bottom Left", "Bottom Right"}) {
            EXPECT_FALSE(navhosttest::FindAction(docking, corner)->isEnabled()) << corner;
            EXPECT_FALSE(navhosttest::FindAction(docking, corner)->isChecked()) << corner;
        }
    }
    // Two neighbouring entries are tried so that a swap of their buttons would be caught: "Look
    // At" has to hide 14 and "Orbit" 15.
    for (const auto& entry : {std::make_pair("Look At", 14), std::make_pair("Orbit", 15)}) {
        SCOPED_TRACE(entry.first);
        navhosttest::ChooseFromNextMenu(QLatin1String(entry.first));
        EXPECT_TRUE(observer->OnCustomizeMenu(10, 10));
        EXPECT_TRUE(bar.IsButtonHidden(entry.second));
        // Built afresh each time, as the marks describe the bar at the moment of building.
        QMenu menu;
        manager.BuildCustomizeMenu(&menu);
        EXPECT_FALSE(navhosttest::FindAction(&menu, QLatin1String(entry.first))->isChecked());
    }
    EXPECT_FALSE(bar.IsButtonHidden(19));

    // RunCommand answers true for commands it handles itself. The link has to come first, because
    // docking depends on it.
    EXPECT_TRUE(manager.RunCommand(ZylNavigationBarMenuManager::CommandToggleLink));
    EXPECT_TRUE(viewManager.IsNavigationBarLinked());
    EXPECT_TRUE(manager.RunCommand(ZylNavigationBarMenuManager::CommandDockTopLeft));
    EXPECT_EQ(cube.GetParameters().screenLocation, 2);
    {
        QMenu menu;
        manager.BuildCustomizeMenu(&menu);
        QMenu* docking = navhosttest::FindAction(&menu, "Docking positions")->menu();
        EXPECT_TRUE(navhosttest::FindAction(docking, "Link to Gyrant")->isChecked());
        EXPECT_TRUE(navhosttest::FindAction(docking, "Top Left")->isEnabled());
        EXPECT_TRUE(navhosttest::FindAction(docking, "Top Left")->isChecked());
        EXPECT_FALSE(navhosttest::FindAction(docking, "Bottom Right")->isChecked());
    }
    EXPECT_FALSE(manager.RunCommand(21)); // a plain button is the caller's
}

TEST_F(ObserverTest, ContextMenuRemovesTheButtonOrClosesTheBar)
{
    Start();
    bar.SetVisible(true);
    // Both menu choices below answer false although they take effect, so the return value doesn't
    // tell whether anything was done. Removing hides just button 21 and leaves the bar up; closing
    // hides the bar and leaves button 19 unhidden.
    navhosttest::ChooseFromNextMenu(QStringLiteral("Remove from navigation bar"));
    EXPECT_FALSE(observer->OnContextMenu(21, 20, 20));
    EXPECT_TRUE(bar.IsButtonHidden(21));
    EXPECT_TRUE(bar.IsVisible());

    navhosttest::ChooseFromNextMenu(QStringLiteral("Close navigation bar"));
    EXPECT_FALSE(observer->OnContextMenu(19, 20, 20));
    EXPECT_FALSE(bar.IsButtonHidden(19));
    EXPECT_FALSE(bar.IsVisible());
}

TEST_F(ObserverTest, TheOverflowMenuListsOnlyDroppedButtons)
{
    viewManager.SetStoryboard(&board);
    Start();
    bar.SetVisible(true);
    // A strip too short for its buttons drops them behind the More button.
    bar.SetViewSize(120, 90);
    // The new size takes effect on the buttons in the layout pass, so it runs before the test asks
    // which were dropped. The four host buttons alone are 4 x 28 = 112 wide, so the seven can't
    // all fit in 120.
    bar.GetToolbar()->UpdateLayout();
    std::vector<int> dropped;
    // The dropped set is read from the bar, not written down here, so the test stays valid if
    // widths change.
    for (int id : {5, 6, 19, 21, 15, 14, 13})
        if (bar.IsButtonAvailable(id))
            dropped.push_back(id);
    // With nothing dropped the comparison would prove little, and back() further down needs a
    // non-empty vector.
    ASSERT_FALSE(dropped.empty());
    ZylNavigationBarMenuManager manager(&bar, &viewManager, nullptr);
    QMenu menu;
    manager.BuildMoreMenu(&menu);
    QStringList expected;
    const std::pair<int, const char*> order[] = {{5, "Gyrant"}, {6, "Helmrings"}, {19, "Pan"},     {21, "Zoom"},
                                                 {15, "Orbit"}, {14, "Look At"},  {13, "Reelcast"}};
    // Keeps the menu's order and skips buttons still on the strip. If only 14 and 13 were dropped,
    // the menu would read "Look At", "Reelcast", "-", "Customize".
    for (const auto& entry : order) {
        if (std::find(dropped.begin(), dropped.end(), entry.first) != dropped.end())
            expected.append(QLatin1String(entry.second));
    }
    expected << QStringLiteral("-") << QStringLiteral("Customize");
    EXPECT_EQ(navhosttest::EntryTexts(&menu), expected);
    ASSERT_NE(navhosttest::FindAction(&menu, "Customize")->menu(), nullptr);

    // A plain entry's id comes back; no choice gives 0.
    const int last = dropped.back();
    navhosttest::ChooseFromNextMenu(ZylNavigationBarMenuManager::ButtonText(last));
    EXPECT_EQ(observer->OnMoreMenu(100, 50), last);
    navhosttest::ChooseFromNextMenu(QString());
    EXPECT_EQ(observer->OnMoreMenu(100, 50), 0);
}

} // namespace
