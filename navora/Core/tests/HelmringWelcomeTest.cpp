/*
 * Checks when the wheel's welcome balloon is built, how the cursor expands and collapses it, and
 * what a click on it reports and opens. The tests search the balloon's current region map for a
 * pixel of a given colour key, move the cursor there and compare the shown picture, the active
 * wheel index and the observer's log. The map changes with the balloon's variant, so after a
 * switch a spot has to be searched for again. The balloon is placed before the first search,
 * because the spots are view coordinates.
 */
#include "HelmringTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// The balloon's colour keys, in key order.
const Vector3 kKeys[] = {{1, 0, 0}, {0, 0, 0.5}, {0, 1, 1}, {0.5, 0, 0},   {0, 0.5, 0},  {1, 1, 0},
                         {0, 1, 0}, {1, 0, 1},   {0, 0, 1}, {0.5, 0.5, 0}, {0.5, 0, 0.5}};

class HelmringWelcomeTest : public WheelFixture {
protected:
    void SetUp() override
    {
        // The base fixture suppresses the balloon, so the flag is cleared after its SetUp; in the
        // other order no balloon would be built.
        WheelFixture::SetUp();
        wheel.GetParameters().suppressWelcome = false;
    }
    void CreateWithBalloon()
    {
        Create();
        ASSERT_NE(nullptr, wheel.GetWelcomeMenu());
        wheel.SetCursorPosition(100, 50); // the balloon's lower-left corner
        // Entries left by creation and placement are dropped, so a test can compare the whole log
        // with what its own steps caused.
        observer.log.clear();
    }
    // Moves the cursor onto a key of the balloon's current map.
    void Hover(int key)
    {
        int x = 0, y = 0;
        // A failed ASSERT leaves only this helper, not the test. lastX and lastY then keep the
        // spot of the previous call.
        ASSERT_TRUE(FindSpot(wheel.GetWelcomeMenu(), kKeys[key], x, y)) << "key " << key;
        wheel.MouseMove(x, y);
        lastX = x;
        lastY = y;
    }
    int lastX = 0;
    int lastY = 0;
};

TEST_F(HelmringWelcomeTest, SuppressedOrAlreadyShownBalloonIsNotBuilt)
{
    struct Case {
        bool suppress, shown, always, built;
    };
    // Suppression stops the balloon by itself. Having been shown before stops it too, unless
    // alwaysShowWelcome is set, as in the third row.
    const Case cases[] = {{true, false, false, false},
                          {false, true, false, false},
                          {false, true, true, true},
                          {false, false, false, true}};
    for (const Case& c : cases) {
        Helmring other;
        other.GetParameters().suppressWelcome = c.suppress;
        other.GetParameters().haveShownWelcome = c.shown;
        other.GetParameters().alwaysShowWelcome = c.always;
        other.SetCameraOperations(&host);
        other.SetRenderer(&renderer);
        ASSERT_TRUE(other.Create());
        EXPECT_EQ(c.built, other.GetWelcomeMenu() != nullptr);
        other.Destroy();
    }
}

TEST_F(HelmringWelcomeTest, HoverExpandsKeepsAndCollapses)
{
    CreateWithBalloon();
    EXPECT_EQ(&wheel.familiarCollapsed, wheel.shownWelcomeImage);
    EXPECT_FALSE(wheel.IsTrackingCursor());
    Hover(0);
    EXPECT_TRUE(wheel.welcomeExpanded);
    EXPECT_TRUE(wheel.IsTrackingCursor());
    EXPECT_EQ(&wheel.familiarDefault, wheel.shownWelcomeImage);
    EXPECT_TRUE(wheel.GetParameters().haveShownWelcome);
    Hover(5);
    EXPECT_EQ(&wheel.familiarViewObject, wheel.shownWelcomeImage);
    // Keys 2 and 4 leave the balloon expanded with the picture that key 5 brought up.
    for (int key : {2, 4}) {
        Hover(key);
        EXPECT_EQ(&wheel.familiarViewObject, wheel.shownWelcomeImage) << key;
        EXPECT_TRUE(wheel.welcomeExpanded);
    }
    // Off the balloon: collapsed again.
    wheel.MouseMove(790, 590);
    // The balloon covers (100, 50) to (612, 562), so (790, 590) lies outside on both axes.
    EXPECT_FALSE(wheel.welcomeExpanded);
    EXPECT_EQ(&wheel.familiarCollapsed, wheel.shownWelcomeImage);
    EXPECT_EQ((std::vector<std::string>{"expanded", "collapsed"}), observer.log);
    // The picture is 512 pixels, its lower-left corner at the anchor.
    EXPECT_EQ(Vector2(356, 306), wheel.shownWelcomeImage->GetCenter());
    // Half of 512 is 256, which puts the centre at (100 + 256, 50 + 256) = (356, 306).
    EXPECT_EQ(512.0, wheel.shownWelcomeImage->GetWidth());
}

TEST_F(HelmringWelcomeTest, ClickOnACollapsedBalloonIsNotTaken)
{
    CreateWithBalloon();
    int x = 0, y = 0;
    ASSERT_TRUE(FindSpot(wheel.GetWelcomeMenu(), kKeys[5], x, y));
    wheel.MouseMove(x, y); // key 5 does not expand the balloon
    EXPECT_FALSE(wheel.welcomeExpanded);
    EXPECT_FALSE(wheel.MouseDown(x, y));
    EXPECT_FALSE(wheel.MouseUp(x, y));
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
    EXPECT_TRUE(observer.log.empty());
}

TEST_F(HelmringWelcomeTest, ClicksChooseByTheShownPicture)
{
    struct Case {
        bool newcomer; // switch to the newcomer variant first (key 4)
        int hoverKey;  // hovered after expanding with key 0; -1: none
        int code;
        int wheelType; // 8: none
    };
    // In the third row, hovering key 7 and clicking reports choice 5 and opens wheel type 6. With
    // hoverKey -1 the click lands on key 0 over the default picture.
    const Case cases[] = {
        {false, -1, 0, 2}, {false, 8, 4, 2}, {false, 7, 5, 6}, {false, 6, 6, 5},
        {false, 5, 7, 4},  {true, -1, 1, 0}, {true, 10, 8, 1}, {true, 9, 9, 0},
    };
    for (const Case& c : cases) {
        // A click leaves a wheel open and may have changed the variant, so a row starts with its
        // own host and wheel. The host is declared first and so outlives the wheel that points to
        // it.
        auto fixture = std::make_unique<WheelHost>();
        Helmring other;
        RecordingWheelObserver log(&other);
        other.GetParameters().suppressWelcome = false;
        other.SetCameraOperations(fixture.get());
        other.SetRenderer(&renderer);
        other.SetViewSize(kWidth, kHeight);
        ASSERT_TRUE(other.Create());
        other.AddObserver(&log);
        other.SetCursorPosition(100, 50);
        auto hover = [&](int key, int& x, int& y) {
            ASSERT_TRUE(FindSpot(other.GetWelcomeMenu(), kKeys[key], x, y)) << key;
            other.MouseMove(x, y);
        };
        int x = 0, y = 0;
        hover(0, x, y);
        if (c.newcomer) {
            hover(4, x, y);
            EXPECT_TRUE(other.MouseDown(x, y));
            other.MouseUp(x, y);
            EXPECT_FALSE(other.familiarVariant);
            EXPECT_EQ(&other.newcomerDefault, other.shownWelcomeImage);
            // The variant switch replaced the map, so key 0 is searched for again. In the row
            // without a further hover this spot takes the click.
            hover(0, x, y);
        }
        if (c.hoverKey >= 0)
            hover(c.hoverKey, x, y);
        log.log.clear();
        EXPECT_TRUE(other.MouseDown(x, y)) << c.code;
        // Checked between press and release: the press alone opens the wheel.
        EXPECT_EQ(unsigned(c.wheelType), other.GetActiveWheelIndex()) << c.code;
        // The release after the opening click reports no region.
        EXPECT_TRUE(other.MouseUp(x, y)) << c.code;
        EXPECT_EQ((std::vector<std::string>{"choice " + std::to_string(c.code), "dismissed",
                                            "opened " + std::to_string(c.wheelType)}),
                  log.log)
            << c.code;
        // The balloon is only hidden; its menu object still exists until Destroy.
        EXPECT_FALSE(other.GetWelcomeMenu()->IsVisible());
        other.Destroy();
    }
}

TEST_F(HelmringWelcomeTest, VariantLinksSwitchWithoutOpeningAWheel)
{
    CreateWithBalloon();
    Hover(0);
    Hover(4);
    EXPECT_TRUE(wheel.MouseDown(lastX, lastY));
    wheel.MouseUp(lastX, lastY);
    EXPECT_FALSE(wheel.familiarVariant);
    EXPECT_EQ(8u, wheel.GetActiveWheelIndex());
    // The newcomer map is in use now: its link back is key 3.
    Hover(0);
    Hover(3);
    EXPECT_TRUE(wheel.MouseDown(lastX, lastY));
    wheel.MouseUp(lastX, lastY);
    EXPECT_TRUE(wheel.familiarVariant);
    EXPECT_EQ(&wheel.familiarDefault, wheel.shownWelcomeImage);
    // Choice 3 is the link to the newcomer variant and choice 2 the link back. Neither dismisses
    // the balloon, and "expanded" appears once because switching does not collapse it.
    EXPECT_EQ((std::vector<std::string>{"expanded", "choice 3", "choice 2"}), observer.log);
}

TEST_F(HelmringWelcomeTest, NewcomersStartWithTheirOwnBalloon)
{
    // Has to be set before creation, which picks the variant the balloon starts with.
    wheel.GetParameters().familiarWith3D = false;
    CreateWithBalloon();
    EXPECT_FALSE(wheel.familiarVariant);
    EXPECT_EQ(&wheel.newcomerCollapsed, wheel.shownWelcomeImage);
    Hover(1);
    EXPECT_EQ(&wheel.newcomerDefault, wheel.shownWelcomeImage);
    Hover(9);
    EXPECT_EQ(&wheel.newcomerViewObject, wheel.shownWelcomeImage);
}

} // namespace
