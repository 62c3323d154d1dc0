/*
 * Tests the bookkeeping in the Renderer base class through a fake that records the calls reaching
 * its overrides. Labels and textures are reference counted: requests change the counts, and
 * UpdateResources later loads, releases or destroys to match them. The cursor can be deferred in a
 * similar way, with the last request applied when deferral ends. Picking runs from BeginPick
 * through PickGeometry calls to GetPickedID, and the base keeps the best hit in between.
 */
#include "Renderer.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

using namespace Navora;

namespace {

// Records the renderer's calls. Icons are opaque handles here: the base
// only stores them and hands them back to DestroyIcon.
class FakeRenderer : public Renderer {
public:
    bool Create() override { return true; }
    bool Destroy() override { return true; }
    // The attempt is recorded even when it is made to fail, so that retries can be counted.
    bool LoadTexture(TextureID id) override
    {
        loads.push_back(id);
        return !failLoads;
    }
    void ReleaseTexture(TextureID id) override { releases.push_back(id); }
    bool BeginRender(const Box2&, const CameraParameters&, RenderMode) override { return true; }
    bool EndRender() override { return true; }
    bool RenderGeometry(unsigned, const float*, const float*, const MaterialParams*) override { return true; }
    bool Render(ResourceIcon3D*) override { return false; }
    bool Render(DynamicIcon2D*) override { return false; }
    bool Render(ResourceIcon2D*) override { return false; }
    // Puts the id into the text, so an entry in made shows which string a label was built from.
    std::wstring LoadStringResource(int stringId) override { return L"text " + std::to_wstring(stringId); }
    PixelIcon2D* CreateImageData(TextureID) override { return nullptr; }
    DynamicIcon2D* CreateSceneScreenshot(int, int, const CameraParameters&) override { return nullptr; }
    DynamicIcon2D* CreateTextLabel(const wchar_t* text, float, int, int) override { return Make("text", text); }
    DynamicIcon2D* CreateTooltip(const wchar_t* text) override { return Make("tooltip", text); }
    DynamicIcon2D* CreateTooltipHUD(const wchar_t* text) override { return Make("tooltipHUD", text); }
    DynamicIcon2D* CreateMessageHUD(const wchar_t* text) override { return Make("messageHUD", text); }
    DynamicIcon2D* CreatePivotLabel(const wchar_t* text) override { return Make("pivot", text); }
    DynamicIcon2D* CreateMiniWheelLabel(const wchar_t* text) override { return Make("miniWheel", text); }
    DynamicIcon2D* CreateUCSMenuLabel(const wchar_t* text, const wchar_t*, bool, int) override
    {
        return Make("ucs", text);
    }
    // The pointer comes in by reference and is cleared, so it has to be recorded before that.
    bool DestroyIcon(DynamicIcon2D*& icon) override
    {
        destroyed.push_back(icon);
        icon = nullptr;
        return true;
    }
    // Returns a point computed from both arguments, which lets a test see that they arrived
    // unchanged.
    bool QueryRaySceneIntersection(const Vector3& origin, const Vector3& direction, Vector3& hit) override
    {
        hit = origin + direction;
        return true;
    }
    bool SetCursorPosition(int, int) override { return true; }
    bool OpenMenu(MenuID) override { return false; }
    bool OpenUCSMenu(int, int) override { return false; }

    std::vector<TextureID> loads;
    std::vector<TextureID> releases;
    std::vector<DynamicIcon2D*> destroyed;
    std::vector<std::string> made;
    std::vector<int> cursors;
    bool failLoads = false;

protected:
    // SetCursor ends up here when a cursor is really applied, so cursors leaves out requests that
    // are still deferred.
    bool SetCursorIcon(CursorID id) override
    {
        cursors.push_back(id);
        return true;
    }

private:
    // The handle is the address of a one-byte allocation cast to an icon pointer; it serves as a
    // unique non-null value and must not be dereferenced. Copying wide characters into a narrow
    // string works because the test texts are plain ASCII.
    DynamicIcon2D* Make(const std::string& kind, const wchar_t* text)
    {
        made.push_back(kind + ":" + std::string(text, text + std::wcslen(text)));
        handles.push_back(std::make_unique<char>());
        return reinterpret_cast<DynamicIcon2D*>(handles.back().get());
    }
    // Keeps the allocations until the renderer goes away, so the address of a destroyed label is
    // not handed out again and pointer comparisons stay meaningful.
    std::vector<std::unique_ptr<char>> handles;
};

} // namespace

TEST(RendererTest, LabelsAreCachedByStringIdUntilUnreferenced)
{
    FakeRenderer r;
    DynamicIcon2D* a = r.AcquireLabel(51);
    ASSERT_NE(nullptr, a);
    // The second request returns the same icon and raises the count to 2, so two releases are
    // needed before the label may go.
    EXPECT_EQ(a, r.AcquireLabel(51));
    EXPECT_EQ((std::vector<std::string>{"tooltipHUD:text 51"}), r.made);
    EXPECT_EQ(nullptr, r.ReleaseLabel(51));
    r.UpdateResources();
    EXPECT_TRUE(r.destroyed.empty()); // still one reference
    // Dropping the last reference does not destroy the label by itself; that happens in the next
    // UpdateResources, and just once.
    r.ReleaseLabel(51);
    r.UpdateResources();
    EXPECT_EQ(std::vector<DynamicIcon2D*>{a}, r.destroyed);
    r.UpdateResources();
    EXPECT_EQ(1u, r.destroyed.size());
    DynamicIcon2D* fresh = r.AcquireLabel(51);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(2u, r.made.size());
}

TEST(RendererTest, LabelKindFollowsTheStringIdRange)
{
    FakeRenderer r;
    struct Case {
        int id;
        const char* made; // null: no label
    };
    // The cases sit mostly on the edges of the ranges: 28 and 29 part tooltip from messageHUD, 39
    // and 40 messageHUD from pivot, 58 and 59 tooltipHUD from miniWheel. Ids between ranges, such
    // as 44 and 47, and negative ids give no label. Each id appears once, so the label cache
    // cannot hide a creation.
    const Case cases[] = {
        {0, "tooltip"},    {28, "tooltip"},   {29, "messageHUD"}, {39, "messageHUD"},  {40, "pivot"},
        {43, "pivot"},     {44, nullptr},     {47, nullptr},      {48, "tooltipHUD"},  {58, "tooltipHUD"},
        {59, "miniWheel"}, {67, "miniWheel"}, {70, nullptr},      {104, "messageHUD"}, {105, "messageHUD"},
        {107, nullptr},    {-1, nullptr},
    };
    for (const Case& c : cases) {
        r.made.clear();
        DynamicIcon2D* label = r.AcquireLabel(c.id);
        if (!c.made) {
            EXPECT_EQ(nullptr, label) << c.id;
            continue;
        }
        ASSERT_NE(nullptr, label) << c.id;
        ASSERT_EQ(1u, r.made.size()) << c.id;
        EXPECT_EQ(std::string(c.made) + ":text " + std::to_string(c.id), r.made[0]);
    }
}

TEST(RendererTest, TexturesLoadOnceAndReleaseWhenUnreferenced)
{
    FakeRenderer r;
    r.AddTextureReference(5);
    // The "none" id may be referenced like a texture but must not lead to a load.
    r.AddTextureReference(kTextureNone);
    r.UpdateResources();
    EXPECT_EQ(std::vector<TextureID>{5}, r.loads);
    r.UpdateResources();
    EXPECT_EQ(1u, r.loads.size());
    r.RemoveTextureReference(5);
    r.UpdateResources();
    EXPECT_EQ(std::vector<TextureID>{5}, r.releases);
    r.UpdateResources();
    EXPECT_EQ(1u, r.releases.size());
    // Surplus removals must leave the count at 0. If the second one took it to -1, the reference
    // added next would bring it back to 0 and texture 5 would not load again.
    r.RemoveTextureReference(9); // never added
    r.RemoveTextureReference(5); // already at 0
    r.ReferenceTexture(5, true);
    r.UpdateResources();
    EXPECT_EQ((std::vector<TextureID>{5, 5}), r.loads);
}

TEST(RendererTest, FailedTextureLoadsAreRetried)
{
    FakeRenderer r;
    r.failLoads = true;
    r.AddTextureReference(7);
    // A failed load leaves the texture unloaded but still referenced, so each update tries again:
    // two failures, then one success, after which the fourth update has nothing to do. That makes
    // 3 attempts.
    r.UpdateResources();
    r.UpdateResources();
    EXPECT_EQ((std::vector<TextureID>{7, 7}), r.loads);
    r.failLoads = false;
    r.UpdateResources();
    r.UpdateResources();
    EXPECT_EQ(3u, r.loads.size());
}

TEST(RendererTest, DeferredCursorAppliesOnlyTheLastRequest)
{
    FakeRenderer r;
    EXPECT_EQ(CursorArrow, r.GetCurrentCursor());
    EXPECT_TRUE(r.SetCursor(CursorArrow)); // applied even when unchanged
    r.SetCursorDeferred(true);
    // While deferred, SetCursor returns false and just stores the request; CursorPan is
    // overwritten by CursorLook and does not reach SetCursorIcon.
    EXPECT_FALSE(r.SetCursor(CursorPan));
    EXPECT_FALSE(r.SetCursor(CursorLook));
    EXPECT_EQ(std::vector<int>{CursorArrow}, r.cursors);
    r.SetCursorDeferred(false);
    EXPECT_EQ((std::vector<int>{CursorArrow, CursorLook}), r.cursors);
    EXPECT_EQ(CursorLook, r.GetCurrentCursor());
    // Nothing requested while deferred: "no cursor" is passed on.
    r.SetCursorDeferred(true);
    // The stored request starts empty with each deferral, so the earlier CursorLook is not applied
    // a second time.
    r.SetCursorDeferred(false);
    EXPECT_EQ(CursorNone, r.cursors.back());
}

TEST(RendererTest, PickingKeepsTheNearestAndTheEarlierOnTies)
{
    FakeRenderer r;
    const float near[12] = {0, 0, 5, 10, 0, 5, 10, 10, 5, 0, 10, 5};
    const float far[12] = {0, 0, 9, 10, 0, 9, 10, 10, 9, 0, 10, 9};
    ASSERT_TRUE(r.BeginPick(Vector2(3, 4), Box2(), CameraParameters(), Renderer::Overlay));
    EXPECT_EQ(-1, r.GetPickedID());
    // Both quads cover the point (3, 4). The one at depth 9 is offered first and gives way to the
    // one at depth 5; an equal depth does not replace the hit, so id 2 stays and id 3 is dropped.
    r.PickGeometry(4, far, 1);
    r.PickGeometry(4, near, 2);
    r.PickGeometry(4, near, 3); // same distance: the earlier stays
    EXPECT_TRUE(r.EndPick());
    EXPECT_EQ(2, r.GetPickedID());

    // Six vertices: one quad, the remainder ignored.
    const float six[18] = {0, 0, 1, 10, 0, 1, 10, 10, 1, 0, 10, 1, 0, 0, 0, 1, 1, 0};
    // Vertices 0 to 3 form a 10 x 10 quad at depth 1; the last two cannot form another and are
    // skipped.
    r.BeginPick(Vector2(3, 4), Box2(), CameraParameters(), Renderer::Overlay);
    r.PickGeometry(6, six, 7);
    EXPECT_EQ(7, r.GetPickedID());
    // Starting a new pick clears the previous result, so a point outside the quad reports -1 and
    // not the 7 found before.
    r.BeginPick(Vector2(20, 20), Box2(), CameraParameters(), Renderer::Overlay);
    r.PickGeometry(6, six, 7);
    EXPECT_EQ(-1, r.GetPickedID());
}

TEST(RendererTest, WidgetPickCastsThroughTheCameraAndScenePicksNothing)
{
    FakeRenderer r;
    CameraParameters c;
    c.eye = Vector3(0, 0, 10);
    c.target = Vector3(0, 0, 0);
    c.up = Vector3(0, 1, 0);
    c.leftAngle = c.rightAngle = c.topAngle = c.bottomAngle = 45;
    // Centre 50 and half extent 50 make the viewport run from 0 to 100 on both axes.
    const Box2 viewport(Vector2(50, 50), Vector2(50, 50));
    // A small quad in the plane z = 0 at x = 10 (the right edge of the view).
    const float quad[12] = {9, -1, 0, 11, -1, 0, 11, 1, 0, 9, 1, 0};
    // With 45 degrees each way and the eye 10 from the plane, the view reaches x = 10 there. Pixel
    // 99.9 maps to (99.9 - 50) / 50 x 10 = 9.98, inside the quad's 9 to 11. Pixel 50 maps to x = 0
    // and misses.
    ASSERT_TRUE(r.BeginPick(Vector2(99.9, 50), viewport, c, Renderer::Widget));
    r.PickGeometry(4, quad, 4);
    EXPECT_EQ(4, r.GetPickedID());
    ASSERT_TRUE(r.BeginPick(Vector2(50, 50), viewport, c, Renderer::Widget));
    r.PickGeometry(4, quad, 4);
    EXPECT_EQ(-1, r.GetPickedID());

    // Makes a hit first, so that the -1 below shows that even a refused BeginPick clears the old
    // result.
    r.BeginPick(Vector2(99.9, 50), viewport, c, Renderer::Widget);
    r.PickGeometry(4, quad, 4);
    EXPECT_FALSE(r.BeginPick(Vector2(50, 50), viewport, c, Renderer::Scene));
    EXPECT_EQ(-1, r.GetPickedID());
}

TEST(RendererTest, BaseSceneQueries)
{
    FakeRenderer r;
    Vector3 hit;
    // The base passes the ray on to QueryRaySceneIntersection and the mouse position 5, 6 does not
    // affect the result: (1, 1, 1) + (0, 0, 2) = (1, 1, 3).
    EXPECT_TRUE(r.QueryMouseRaySceneIntersection(5, 6, Vector3(1, 1, 1), Vector3(0, 0, 2), hit));
    EXPECT_EQ(Vector3(1, 1, 3), hit);
    // The fake does not override this query or the ones below, so these are the base's own
    // answers: each reports false until a renderer supplies it.
    EXPECT_FALSE(r.QueryRectSceneIntersection(0, 0, 10, 10, hit));
    Vector3 normal;
    EXPECT_FALSE(r.BeginMouseoverComponent(true));
    EXPECT_FALSE(r.GetMouseoverComponent(Vector2(), hit, normal));
    EXPECT_FALSE(r.EndMouseoverComponent());
    Vector2 screen;
    EXPECT_FALSE(r.ProjectToScreen(Vector3(), screen));
}
