/*
 * Drives a TrackMenu with mouse positions over a painted 100 by 100 picture and checks which
 * region is hot, which listener is told and what is drawn. The menu finds a region by comparing
 * the picture's colour under the cursor with each region's colour, so the painted halves act as
 * two regions. Listeners write to one shared log, which shows the order of notifications across
 * regions. Regions are added before the menu is shown, since showing it loads their pictures and
 * labels. Listeners and region icons are allocated with new and handed to the menu; the tests do
 * not delete them.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "NullRegionListener.h"
#include "PixelIcon2D.h"
#include "RegionListener.h"
#include "ResourceIcon2D.h"
#include "TrackMenu.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Navora;

namespace {

constexpr TextureID kMapTexture = 16;

// Logs every notification it receives.
class LoggingRegionListener : public RegionListener {
public:
    // The log is borrowed, not owned, and must outlive the listener, which writes to it even when
    // its resources are unloaded.
    LoggingRegionListener(TrackMenu* menu, std::string name, std::vector<std::string>* log)
        : RegionListener(menu)
        , name(std::move(name))
        , log(log)
    {
    }
    void OnMouseMove(int x, int y) override
    {
        RegionListener::OnMouseMove(x, y);
        Add("move", x, y);
    }
    void OnMouseDown(int x, int y) override
    {
        RegionListener::OnMouseDown(x, y);
        Add("down", x, y);
        // Hides the menu from inside its own press, while the button is still down. This is how a
        // test gets a running action with a hidden map.
        if (hideOnPress)
            menu->SetVisible(false);
    }
    void OnMouseUp(int x, int y) override
    {
        RegionListener::OnMouseUp(x, y);
        Add("up", x, y);
    }
    // Unlike the mouse handlers, this one does not pass the call on to the base class; it only
    // records it.
    void SetResourcesLoaded(bool load) override { log->push_back(name + (load ? " load" : " unload")); }
    void Add(const char* what, int x, int y)
    {
        log->push_back(name + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
    std::string name;
    std::vector<std::string>* log;
    bool hideOnPress = false;
};

// An image whose pixel (column, row from the top) has the colour `paint`
// gives; alpha 0 where it returns false.
std::vector<std::uint8_t> Paint(int width, int height,
                                const std::function<bool(int, int, int& r, int& g, int& b)>& paint)
{
    // Filled with zeros, so a pixel that paint declines stays transparent. The cast comes first to
    // make the whole product size_t instead of int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            int r = 0, g = 0, b = 0;
            if (!paint(col, row, r, g, b))
                continue;
            // Four bytes per pixel, row by row: column 50 of row 2 in a 100-wide image starts at
            // (200 + 50) * 4 = 1000.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + col) * 4];
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
            p[3] = 255;
        }
    }
    return rgba;
}

// 100 x 100: columns 0..49 red, 50..99 green, and a blue square in the top
// left corner that no region uses.
std::vector<std::uint8_t> TwoHalves()
{
    // Rows count down from the top while the menu's y axis points up. With the map where the
    // fixture puts it, the blue square covers x 150..159 and y 190..199.
    return Paint(100, 100, [](int col, int row, int& r, int& g, int& b) {
        if (col < 10 && row < 10)
            b = 255;
        else if (col < 50)
            r = 255;
        else
            g = 255;
        return true;
    });
}

RegionListenerState Region(Vector3 color, RegionListener* listener, TextureID highlight, int tooltip = kStringNone)
{
    RegionListenerState s;
    s.color = color;
    s.listener = listener;
    // Each region gets an icon of its own, since the menu sets size and opacity on it.
    s.highlightImage = new ResourceIcon2D(highlight);
    s.tooltipStringId = tooltip;
    return s;
}

const Vector3 kRed(1, 0, 0);
const Vector3 kGreen(0, 1, 0);

class TrackMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picture must be registered before SetImage asks for it, and the renderer must be set
        // on the menu by then.
        renderer.AddMap(kMapTexture, 100, 100, TwoHalves());
        menu.SetCameraOperations(&host);
        menu.SetRenderer(&renderer);
        menu.SetViewSize(400, 300);
        ASSERT_TRUE(menu.SetImage(kMapTexture));
        menu.SetSize(100, 100);
        // The colour is left at its default, black, which no painted pixel has. The default region
        // therefore never becomes hot by a colour match.
        RegionListenerState none;
        none.listener = new NullRegionListener(&menu);
        ASSERT_TRUE(menu.SetDefaultRegion(none));
        menu.SetPosition(200, 150); // the map covers x 150..249, y 100..199
    }
    // The log is declared after the menu and so destroyed before it. Clearing the regions here
    // lets the listeners write their unload entries while the log still exists.
    void TearDown() override { menu.ClearRegions(); }

    LoggingRegionListener* Add(Vector3 color, const std::string& name, TextureID highlight, int tooltip = kStringNone)
    {
        auto* listener = new LoggingRegionListener(&menu, name, &log);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the listener.
        EXPECT_TRUE(menu.AddRegion(Region(color, listener, highlight, tooltip)));
        return listener;
    }

    FakeHost host;
    WidgetTestRenderer renderer;
    TrackMenu menu;
    std::vector<std::string> log;
};

TEST_F(TrackMenuTest, ShownMenuIsPushedAlongByTheCursor)
{
    Add(kRed, "red", 20);
    menu.SetVisible(true);
    struct Case {
        int x, y;
    };
    // Right, left, above, below and diagonally out of the map.
    const Case cases[] = {{300, 150}, {90, 160}, {210, 260}, {180, 40}, {320, 290}};
    for (const Case& c : cases) {
        // The cases run on from one another. (300, 150) pushes the centre from x 200 to about 250,
        // and (90, 160) then starts from there, so before is read afresh each time.
        const Vector2 before = menu.GetCurrentImage()->GetCenter();
        menu.MouseMove(c.x, c.y);
        PixelIcon2D* map = menu.GetCurrentImage();
        const Vector2 after = map->GetCenter();
        double r, g, b;
        EXPECT_TRUE(map->GetColorAt(Vector2(c.x, c.y), r, g, b)) << c.x << "," << c.y;
        // The cursor lies on the map's edge, within half a pixel.
        const Vector2 lo = map->GetBox().GetMin();
        const Vector2 hi = map->GetBox().GetMax();
        // The smallest distance to the four sides; it turns negative as soon as the cursor is
        // outside any of them.
        const double edge = std::min({c.x - lo.x, hi.x - c.x, c.y - lo.y, hi.y - c.y});
        EXPECT_GE(edge, 0.0) << c.x << "," << c.y;
        EXPECT_LE(edge, 0.5) << c.x << "," << c.y;
        // The centre moved towards the cursor by the overshoot.
        const Vector2 moved = after - before;
        EXPECT_GT(moved.Length(), 1.0);
        // The dot product is not negative when the map moved towards the cursor's side and not
        // away from it.
        EXPECT_GE(moved.x * (c.x - before.x) + moved.y * (c.y - before.y), 0.0);
    }
}

TEST_F(TrackMenuTest, HiddenMapTravelsWithTheCursorWrappedIntoTheView)
{
    LoggingRegionListener* red = Add(kRed, "red", 20);
    red->hideOnPress = true;
    menu.SetVisible(true);
    // The map now covers x 60..159, so x 100 is in its left, red half.
    menu.SetPosition(110, 45);
    menu.MouseMove(100, 50); // on the red half of the map
    ASSERT_EQ(red, menu.GetHotRegion()->listener);
    menu.MouseDown(100, 50); // drag offset (110 - 100, 45 - 50) = (10, -5)
    ASSERT_FALSE(menu.IsVisible());
    struct Case {
        int x, y;
        double cx, cy;
    };
    // The cursor is wrapped into 1..400 by 1..300 first and the drag offset is added afterwards.
    // So -3 becomes 397 and gives 407, 0 becomes 400 and gives 410, and 405 becomes 5 and gives
    // 15. The centre itself may therefore lie outside the view.
    const Case cases[] = {
        {-3, 40, 407, 35}, {0, 40, 410, 35}, {120, 80, 130, 75}, {405, 310, 15, 5}, {-400, -300, 410, 295}};
    for (const Case& c : cases) {
        menu.MouseMove(c.x, c.y);
        EXPECT_EQ(Vector2(c.cx, c.cy), menu.GetCurrentImage()->GetCenter()) << c.x << "," << c.y;
    }
    // The same region stays hot while its action runs.
    EXPECT_EQ(red, menu.GetHotRegion()->listener);
}

TEST_F(TrackMenuTest, LastEnabledMatchWinsAndNoMatchKeepsTheHotRegion)
{
    LoggingRegionListener* first = Add(kRed, "first", 20);
    LoggingRegionListener* second = Add(kRed, "second", 21);
    LoggingRegionListener* green = Add(kGreen, "green", 22);
    menu.SetVisible(true);
    menu.MouseMove(170, 150);
    EXPECT_EQ(second, menu.GetHotRegion()->listener);
    // Index 1 is the second red region. With it disabled the search falls back to the earlier
    // match.
    menu.GetRegion(1)->enabled = false;
    menu.MouseMove(171, 150);
    EXPECT_EQ(first, menu.GetHotRegion()->listener);
    menu.MouseMove(230, 150);
    EXPECT_EQ(green, menu.GetHotRegion()->listener);
    // The blue corner matches no region and not the default region.
    menu.MouseMove(153, 196);
    EXPECT_EQ(green, menu.GetHotRegion()->listener);
    // Indexes 0 to 2 are the three added regions; the default region is not reachable by index.
    EXPECT_EQ(nullptr, menu.GetRegion(3));
}

TEST_F(TrackMenuTest, SmoothEdgesKeepTheRegionUntilThreePixelsPastTheBoundary)
{
    struct Case {
        bool smooth;
        int x; // the boundary is at x = 200; red left of it
        bool redStaysHot;
    };
    // Column 50 at x 200 is the first green one. Without smoothing it switches at once; with
    // smoothing red still holds at 202 and has let go at 204.
    const Case cases[] = {{true, 202, true}, {true, 204, false}, {false, 200, false}, {false, 202, false}};
    for (const Case& c : cases) {
        // Clearing also takes away the default region's listener, so each pass sets up a new one
        // before adding its regions.
        menu.ClearRegions();
        RegionListenerState none;
        none.listener = new NullRegionListener(&menu);
        menu.SetDefaultRegion(none);
        LoggingRegionListener* red = new LoggingRegionListener(&menu, "red", &log);
        RegionListenerState redRegion = Region(kRed, red, 20);
        redRegion.smoothEdges = c.smooth;
        menu.AddRegion(redRegion);
        LoggingRegionListener* green = Add(kGreen, "green", 21);
        menu.SetVisible(true);
        // Red must be hot before the boundary is crossed, because smoothing favours the region
        // that is already hot.
        menu.MouseMove(190, 150);
        ASSERT_EQ(red, menu.GetHotRegion()->listener);
        menu.MouseMove(c.x, 150);
        EXPECT_EQ(c.redStaysHot ? static_cast<RegionListener*>(red) : green, menu.GetHotRegion()->listener)
            << c.smooth << " " << c.x;
    }
}

TEST_F(TrackMenuTest, PressIsHandedOverWhenTheHotRegionChanges)
{
    Add(kRed, "A", 20);
    Add(kGreen, "B", 21);
    menu.SetVisible(true);
    // B, added last, is hot when the menu appears. That is why the first move is logged for B
    // although it lands on red.
    menu.MouseMove(180, 150);
    menu.MouseMove(230, 150); // without the button: only moves
    // A move goes to the region that was hot before it.
    EXPECT_EQ((std::vector<std::string>{"A load", "B load", "B move 180,150", "A move 230,150"}), log);
    menu.MouseMove(180, 150);
    log.clear();
    menu.MouseDown(180, 150);
    // With the button held, A gets its release at the new point before B gets a press there, so
    // each listener sees its presses and releases in pairs.
    menu.MouseMove(230, 150);
    EXPECT_EQ((std::vector<std::string>{"A down 180,150", "A move 230,150", "A up 230,150", "B down 230,150",
                                        "B move 230,150"}),
              log);
    // Off the map with the button held, the hot region is kept.
    log.clear();
    // Without a fixed position the map would be pushed along to the cursor, and the cursor could
    // not leave it.
    menu.SetFixedPosition(true);
    menu.MouseMove(390, 20);
    EXPECT_EQ((std::vector<std::string>{"B move 390,20"}), log);
    EXPECT_EQ(kGreen, menu.GetHotRegion()->color);
}

TEST_F(TrackMenuTest, TooltipShowsFromTwoToSixSecondsOfHover)
{
    FakeClock clock;
    Add(kRed, "A", 20, 3);
    Add(kGreen, "B", 21, 4);
    menu.SetVisible(true);
    menu.MouseMove(180, 150);
    Icon2D* tipA = menu.GetHotRegion()->tooltipLabel;
    ASSERT_NE(nullptr, tipA);
    struct Step {
        double advance;
        bool shown;
    };
    // Hover time adds up to 1.0, 1.9, 2.1, 4.1, 5.9, 6.2 and 11.2 seconds, so the steps fall just
    // either side of 2 and of 6. Once hidden, the tooltip does not come back while the cursor
    // rests.
    const Step steps[] = {{1.0, false}, {0.9, false}, {0.2, true}, {2.0, true},
                          {1.8, true},  {0.3, false}, {5.0, false}};
    double t = 0.0;
    for (const Step& s : steps) {
        clock.Advance(s.advance);
        t += s.advance;
        // Advancing the clock changes nothing by itself; a tooltip's visibility is brought up to
        // date when the menu renders.
        menu.Render();
        EXPECT_EQ(s.shown, tipA->visible) << "at " << t;
    }
    // Moving to another region while a tooltip shows: the new one shows at
    // once and hides 4 seconds later.
    menu.MouseMove(230, 150);
    Icon2D* tipB = menu.GetHotRegion()->tooltipLabel;
    ASSERT_NE(nullptr, tipB);
    EXPECT_FALSE(tipB->visible); // A's tooltip was gone by then
    clock.Advance(2.5);
    menu.Render();
    ASSERT_TRUE(tipB->visible);
    // B's tooltip is showing at this moment, so A's appears without the two-second wait and before
    // any render. It is still there after 3.9 seconds and gone after 4.1.
    menu.MouseMove(180, 150);
    EXPECT_TRUE(tipA->visible);
    clock.Advance(3.9);
    menu.Render();
    EXPECT_TRUE(tipA->visible);
    clock.Advance(0.2);
    menu.Render();
    EXPECT_FALSE(tipA->visible);
}

TEST_F(TrackMenuTest, TooltipIsDrawnSixteenPixelsAboveTheMenu)
{
    FakeClock clock;
    Add(kRed, "A", 20, 3);
    menu.SetVisible(true);
    menu.SetOpacity(0.8f);
    menu.MouseMove(180, 150);
    clock.Advance(2.5);
    renderer.drawn.clear();
    menu.Render();
    // The highlight is drawn first and the tooltip after it, so the tooltip ends up on top.
    ASSERT_EQ(2u, renderer.drawn.size());
    EXPECT_EQ(20, renderer.drawn[0].texture);
    const WidgetTestRenderer::Drawn& tip = renderer.drawn[1];
    EXPECT_EQ("dynamic", tip.kind);
    // Label 12 high: centre 150 + 6 + 50 + 16.
    EXPECT_EQ(Vector2(200, 222), tip.box.centre);
    EXPECT_NEAR(0.8, tip.opacity, 1e-6);
    // Switched off by the caller's flag.
    bool tooltips = false;
    // The flag is passed by address. With tooltips off, the highlight is the only picture left to
    // draw.
    menu.SetDisplayFlags(&tooltips, nullptr, nullptr);
    renderer.drawn.clear();
    menu.Render();
    EXPECT_EQ(1u, renderer.drawn.size());
}

TEST_F(TrackMenuTest, OpacityAndSizeReachThePictures)
{
    RegionListenerState none;
    none.highlightImage = new ResourceIcon2D(30);
    none.overlayImage = new ResourceIcon2D(31);
    menu.SetDefaultRegion(none);
    RegionListenerState region = Region(kRed, new NullRegionListener(&menu), 20);
    region.overlayImage = new ResourceIcon2D(32);
    region.captionStringId = 59;
    menu.AddRegion(region);
    menu.SetVisible(true); // loads the caption label
    // A value above 1 tells the rules apart: highlights take 1.8 as it is, the added region's
    // overlay and caption stop at 1.0, and the default region's overlay ends at 0.7.
    menu.SetOpacity(1.8f);
    RegionListenerState* added = menu.GetRegion(0);
    EXPECT_NEAR(0.7, menu.GetDefaultRegion()->overlayImage->GetOpacity(), 1e-6);
    EXPECT_NEAR(1.8, menu.GetDefaultRegion()->highlightImage->GetOpacity(), 1e-6);
    EXPECT_NEAR(1.0, added->overlayImage->GetOpacity(), 1e-6);
    EXPECT_NEAR(1.8, added->highlightImage->GetOpacity(), 1e-6);
    ASSERT_NE(nullptr, added->captionLabel);
    EXPECT_NEAR(1.0, added->captionLabel->GetOpacity(), 1e-6);
    // Unequal sides show that width and height are passed on separately. The caption label is
    // twice the map each way, 200 by 160, while the highlight matches the map.
    menu.SetSize(100, 80);
    EXPECT_EQ(200.0, added->captionLabel->GetWidth());
    EXPECT_EQ(160.0, added->captionLabel->GetHeight());
    EXPECT_EQ(100.0, added->highlightImage->GetWidth());
    EXPECT_EQ(80.0, menu.GetCurrentImage()->GetHeight());
}

TEST_F(TrackMenuTest, ShowingWhilePressedIsRefusedAndHidingKeepsResources)
{
    Add(kRed, "A", 20);
    menu.SetVisible(true);
    EXPECT_TRUE(menu.IsResourcesLoaded());
    menu.MouseMove(180, 150);
    menu.MouseDown(180, 150);
    menu.SetVisible(false);
    EXPECT_TRUE(menu.IsResourcesLoaded());
    // The button is still down from the press above, so this call is ignored. The same call works
    // once MouseUp has ended the press.
    menu.SetVisible(true);
    EXPECT_FALSE(menu.IsVisible());
    menu.MouseUp(180, 150);
    menu.SetVisible(true);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(CursorArrow, renderer.cursors.back());
}

TEST_F(TrackMenuTest, OpenMenuNeedsAnInteractiveMenu)
{
    menu.SetMenuID(MenuCube);
    menu.SetInteractive(false);
    EXPECT_FALSE(menu.OpenMenu());
    // A refused request must stop before the renderer, so no menu is recorded.
    EXPECT_TRUE(renderer.menus.empty());
    menu.SetInteractive(true);
    EXPECT_TRUE(menu.OpenMenu());
    EXPECT_EQ(std::vector<MenuID>{MenuCube}, renderer.menus);
}

TEST_F(TrackMenuTest, ClearRegionsReleasesEverythingItTook)
{
    RegionListenerState region = Region(kRed, new NullRegionListener(&menu), 20, 3);
    region.overlayImage = new ResourceIcon2D(21);
    region.cursorTextStringId = 51;
    menu.AddRegion(region);
    Add(kGreen, "B", 22, 4);
    menu.SetVisible(true);
    renderer.UpdateResources();
    // Three pictures, 20, 21 and 22, and three labels: the tooltips 3 and 4 and the cursor text
    // 51.
    EXPECT_EQ(3u, renderer.loaded.size());
    EXPECT_EQ(3u, renderer.LiveLabels());
    EXPECT_TRUE(menu.ClearRegions());
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_FALSE(menu.IsResourcesLoaded());
    // The list of loaded pictures is brought up to date in UpdateResources, so it is called again
    // before counting.
    renderer.UpdateResources();
    EXPECT_TRUE(renderer.loaded.empty());
    EXPECT_EQ(0u, renderer.LiveLabels());
    // GetHotRegion still returns a usable state after clearing, but one with no listener and no
    // icons.
    EXPECT_EQ(nullptr, menu.GetHotRegion()->listener);
    EXPECT_EQ(nullptr, menu.GetHotRegion()->highlightImage);
    EXPECT_EQ(0, menu.GetRegionCount());
    // Only B writes to the log; the red region was given a null listener.
    EXPECT_EQ((std::vector<std::string>{"B load", "B unload"}), log);
}

TEST_F(TrackMenuTest, WelcomeModeFallsBackToTheDefaultRegionOffTheMap)
{
    auto* welcome = new ResourceIcon2D(77);
    menu.clearOutside = true;
    menu.clearOutsideImage = welcome;
    Add(kRed, "A", 20);
    menu.SetFixedPosition(true);
    menu.SetVisible(true);
    menu.MouseMove(180, 150);
    EXPECT_EQ(kRed, menu.GetHotRegion()->color);
    // With clearOutside set, leaving the map drops the hot region in favour of the default one,
    // recognised here by its black colour. Otherwise the last hot region would be kept.
    menu.MouseMove(20, 20);
    EXPECT_EQ(Vector3(0, 0, 0), menu.GetHotRegion()->color);
    renderer.drawn.clear();
    menu.Render();
    ASSERT_EQ(1u, renderer.drawn.size());
    EXPECT_EQ(welcome, renderer.drawn[0].icon);
    menu.ClearRegions();
    // This picture stays with the test, which deletes it only after ClearRegions has unloaded the
    // menu's resources.
    delete welcome;
}

TEST_F(TrackMenuTest, NearestInsideBisectsTowardsTheCentre)
{
    PixelIcon2D* map = menu.GetCurrentImage();
    struct Case {
        double x, y;
    };
    // Far right, far below, diagonally outside, and a point that is already inside the map.
    const Case cases[] = {{1000, 150}, {150, -500}, {-20, 400}, {200.5, 150.5}};
    for (const Case& c : cases) {
        const Vector2 p = TrackMenu::FindNearestInside(*map, c.x, c.y);
        double r, g, b;
        EXPECT_TRUE(map->GetColorAt(p, r, g, b)) << c.x << "," << c.y;
        // The cross product divided by the length of outward is the found point's distance from
        // the line. For (1000, 150) outward is (800, 0), so the value is just the found point's
        // height above or below the centre.
        const Vector2 outward = Vector2(c.x, c.y) - map->GetCenter();
        const Vector2 found = p - map->GetCenter();
        // On the line from the centre (within the half-pixel nudge).
        EXPECT_NEAR(0.0, (outward.x * found.y - outward.y * found.x) / outward.Length(), 0.75);
    }
}

} // namespace
