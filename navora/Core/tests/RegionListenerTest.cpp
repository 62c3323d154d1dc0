/*
 * Feeds mouse events to the region listeners and checks what they do to the menu, the pivot and
 * the ball. The first test covers the press and drag state the listeners keep; the others use a
 * fixture that joins a TrackMenu and a Helmring to one fake host and renderer. A press starts the
 * action, moves update it and the release settles it, so tests pair each press with a release.
 */
#include "FakeHost.h"
#include "Helmring.h"
#include "MenuRegionListener.h"
#include "NullRegionListener.h"
#include "PivotBall.h"
#include "PivotPickRegionListener.h"
#include "TrackMenu.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

using namespace Navora;

namespace {

TEST(RegionListenerTest, DraggedTellsAClickFromADrag)
{
    NullRegionListener listener(nullptr);
    listener.OnMouseDown(10, 20);
    EXPECT_TRUE(listener.pressed);
    listener.OnMouseUp(10, 20);
    EXPECT_FALSE(listener.pressed);
    EXPECT_FALSE(listener.dragged);

    // Moves count towards a drag only between press and release.
    listener.OnMouseMove(5, 5); // not pressed: no drag
    EXPECT_FALSE(listener.dragged);
    listener.OnMouseDown(30, 40);
    listener.OnMouseMove(31, 40);
    listener.OnMouseUp(32, 41);
    EXPECT_TRUE(listener.dragged); // kept through the release
    EXPECT_EQ(30, listener.pressX);
    EXPECT_EQ(40, listener.pressY);
    // The press point stays fixed while the cursor point follows each event, the release included.
    EXPECT_EQ(32, listener.cursorX);
    EXPECT_EQ(41, listener.cursorY);
    // A new press clears the drag flag, which is what lets code running after a release still ask
    // whether it ended a drag.
    listener.OnMouseDown(50, 50);
    EXPECT_FALSE(listener.dragged);
    EXPECT_FALSE(listener.KeepsPressOnLeave());
}

class WheelRegionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu.SetCameraOperations(&host);
        menu.SetRenderer(&renderer);
        menu.SetViewSize(400, 300);
        wheel.SetCameraOperations(&host);
        wheel.SetRenderer(&renderer);
        ball = wheel.CreatePivotBall();
        // The wheel gets a raw pointer; the fixture keeps ownership through the unique_ptr.
        wheel.pivotBall = ball.get();
        ball->Create();
        // The model covers the left half of the view.
        renderer.sceneHit = [](int x, int) { return x < 200; };
        host.view.pivot = Vector3(1, 2, 3);
    }
    void TearDown() override { ball->Destroy(); }

    FakeHost host;
    WidgetTestRenderer renderer;
    TrackMenu menu;
    Helmring wheel;
    std::unique_ptr<PivotBall> ball;
};

TEST_F(WheelRegionTest, MenuRegionOpensTheContextMenuOnceAtTheRelease)
{
    MenuRegionListener listener(&menu, &wheel);
    menu.SetMenuID(MenuID(2));
    listener.OnMouseDown(10, 10);
    EXPECT_TRUE(menu.IsTrackingSuspended());
    EXPECT_TRUE(renderer.menus.empty());
    // Tracking is suspended between press and release, so this move must leave the cursor position
    // as it was.
    menu.MouseMove(200, 200); // ignored: the menu stays put
    EXPECT_EQ(Vector2(0, 0), menu.GetCursorPosition());
    listener.OnMouseUp(200, 200);
    EXPECT_FALSE(menu.IsTrackingSuspended());
    EXPECT_EQ(std::vector<MenuID>{MenuID(2)}, renderer.menus);
}

TEST_F(WheelRegionTest, PivotPickOnTheModelMovesThePivotAndShowsTheBall)
{
    PivotPickRegionListener listener(&menu, &wheel);
    listener.OnMouseDown(100, 150);
    // The pivot is moved at the press already, not at the release, and the ball takes the menu's
    // place while the button is down.
    EXPECT_TRUE(listener.hit);
    EXPECT_NE(Vector3(1, 2, 3), host.view.pivot);
    EXPECT_TRUE(ball->IsVisible());
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_GT(ball->GetScale(), 0.0);
    const Vector3 picked = host.view.pivot;
    listener.OnMouseUp(100, 150);
    EXPECT_EQ(picked, host.view.pivot); // kept
    EXPECT_FALSE(ball->IsVisible());
    EXPECT_TRUE(menu.IsVisible());
}

TEST_F(WheelRegionTest, PivotPickThatMissesRestoresThePivotOfThePress)
{
    PivotPickRegionListener listener(&menu, &wheel);
    listener.OnMouseDown(100, 150);
    ASSERT_TRUE(ball->IsVisible());
    // The fixture's scene ends at x = 200, so moving to 300 turns the hit into a miss and hides
    // the ball with the button still down.
    listener.OnMouseMove(300, 150); // off the model
    EXPECT_FALSE(listener.hit);
    EXPECT_FALSE(ball->IsVisible());
    // Emptied so that the next check sees just the request made by this Render.
    renderer.cursors.clear();
    listener.Render();
    EXPECT_EQ(std::vector<int>{CursorInvalidArea}, renderer.cursors);
    listener.OnMouseUp(300, 150);
    EXPECT_EQ(Vector3(1, 2, 3), host.view.pivot);
    renderer.cursors.clear();
    listener.Render(); // released: no cursor request
    EXPECT_TRUE(renderer.cursors.empty());
}

TEST_F(WheelRegionTest, PivotPickOutsideTheViewIsAMissWithoutAskingTheScene)
{
    PivotPickRegionListener listener(&menu, &wheel);
    // The scene reports a hit everywhere, so a miss can come only from the check against the 400 x
    // 300 view.
    renderer.sceneHit = [](int, int) { return true; };
    struct Case {
        int x, y;
    };
    // One step outside each edge: valid x runs from 0 to 399 and y from 0 to 299. The far corner
    // (399, 299) is tried after the loop and hits.
    const Case cases[] = {{400, 10}, {-1, 10}, {10, 300}, {10, -1}};
    for (const Case& c : cases) {
        const int queries = renderer.sceneQueries;
        listener.OnMouseDown(c.x, c.y);
        EXPECT_FALSE(listener.hit) << c.x << "," << c.y;
        EXPECT_EQ(queries, renderer.sceneQueries) << c.x << "," << c.y;
        listener.OnMouseUp(c.x, c.y);
        EXPECT_EQ(Vector3(1, 2, 3), host.view.pivot);
    }
    listener.OnMouseDown(399, 299);
    EXPECT_TRUE(listener.hit);
    listener.OnMouseUp(399, 299);
}

TEST_F(WheelRegionTest, PivotPickSetsThePivotLabel)
{
    // Label 42 is also the ball's starting label, so another one is set first to make the change
    // by the press visible.
    ball->SetTexture(40);
    PivotPickRegionListener listener(&menu, &wheel);
    listener.OnMouseDown(100, 150);
    EXPECT_EQ(42, ball->labelStringId);
    listener.OnMouseUp(100, 150);
}

} // namespace
