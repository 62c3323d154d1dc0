/*
 * Checks what the toolbar sends to the renderer and how opaque it is while doing so. A test fills
 * bar.buttons, calls Start to show, initialize and lay out the strip, then moves the pointer or
 * the fake clock and draws into a recording renderer. The recorded lists grow with each Draw, so a
 * test clears them before a frame it wants to look at alone. Animations are evaluated against the
 * fake clock, which makes values halfway through a fade or glide exact.
 */
#include "FakeClock.h"
#include "FakeHost.h"
#include "Toolbar.h"
#include "ToolbarTestSupport.h"
#include "WidgetTestRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Navora;

namespace {

// The bar keeps plain pointers to the host and the renderer. It is declared after them and is
// therefore destroyed before them, so the pointers stay valid for its whole life.
class ToolbarDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.cameraOperations = &host;
        bar.renderer = &renderer;
    }

    void Start(int mode, int width = 800, int height = 600)
    {
        // The buttons have to be in the bar before this call, because Initialize loads their
        // textures and the layout measures them. Resize comes last and gives the strip the window
        // it is placed in.
        bar.SetLayoutMode(mode);
        bar.SetVisible(true);
        ASSERT_TRUE(bar.Initialize());
        bar.Resize(width, height);
    }

    std::set<TextureID> DrawnTextures() const
    {
        std::set<TextureID> ids;
        for (const auto& d : renderer.drawn) {
            // Geometry and other kinds of drawing are left out, and a texture drawn twice appears
            // once.
            if (d.kind == "resource")
                ids.insert(d.texture);
        }
        return ids;
    }

    double OpacityOf(TextureID id) const
    {
        for (const auto& d : renderer.drawn) {
            if (d.kind == "resource" && d.texture == id)
                return d.opacity;
        }
        // No real opacity is negative, so a texture that was not drawn cannot be mistaken for one
        // drawn fully transparent.
        return -1.0;
    }

    std::size_t Geometry() const
    {
        return static_cast<std::size_t>(std::count_if(renderer.drawn.begin(), renderer.drawn.end(),
                                                      [](const auto& d) { return d.kind == "geometry"; }));
    }

    FakeClock clock;
    FakeHost host;
    WidgetTestRenderer renderer;
    Toolbar bar;
};

// Up to m = 36 beyond the strip the opacity stays at 1, then it falls along a sine over the next 4
// * 36 = 144 to the minimum of 0.3. At x = 108 the pointer is 72 beyond the edge, a quarter of the
// way down the fall, which gives about 0.897.
TEST_F(ToolbarDrawingTest, OpacityFollowsThePointersDistance)
{
    // 36 wide and 300 high at the left edge: x 0..36, y 150..450; m = 2 * 18.
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 292));
    // The layout adds 8 to the button's size in each direction: 28 + 8 = 36 and 292 + 8 = 300,
    // centred in a height of 600.
    Start(Toolbar::LayoutLeft);
    ASSERT_DOUBLE_EQ(2.0 * bar.halfWidth.Evaluate(), 36.0);
    ASSERT_DOUBLE_EQ(2.0 * bar.halfHeight.Evaluate(), 300.0);
    const double pi = std::acos(-1.0);
    struct Case {
        int x;
        double opacity;
    };
    const Case cases[] = {
        {10, 1.0},                                             // inside
        {72, 1.0},                                             // within m of the strip
        {108, 0.3 + 0.7 * (1.0 - std::sin(-0.25 * pi)) / 2.0}, // a quarter of the fall
        {144, 0.65},                                           // 36 + 72 beyond: halfway
        {216, 0.3},                                            // 36 + 144 beyond
        {500, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        bar.OnPointerMove(c.x, 300);
        EXPECT_NEAR(bar.opacity.Evaluate(), c.opacity, 1e-6);
    }
    // Off to the side in y as well: the smaller factor counts.
    bar.OnPointerMove(10, 450 + 36 + 144);
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.3, 1e-6);
}

TEST_F(ToolbarDrawingTest, SmallOpacityChangesAreIgnored)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 292));
    Start(Toolbar::LayoutLeft);
    bar.OnPointerMove(144, 300);
    ASSERT_NEAR(bar.opacity.Evaluate(), 0.65, 1e-6);
    bar.opacity = TweenSequence(0.655);
    bar.OnPointerMove(144, 300);
    EXPECT_DOUBLE_EQ(bar.opacity.Evaluate(), 0.655);
    bar.opacity = TweenSequence(0.67);
    bar.OnPointerMove(144, 300);
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.65, 1e-6);
}

TEST_F(ToolbarDrawingTest, TheCursorOverAnotherWidgetDimsTheStrip)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 292));
    Start(Toolbar::LayoutLeft);
    bar.OnPointerMove(10, 300);
    ASSERT_DOUBLE_EQ(bar.opacity.Evaluate(), 1.0);
    // The pointer itself does not move: Draw has to read the flag again and dim the strip although
    // the pointer is still inside it.
    host.Parameters().cursorOverWidget = true;
    bar.Draw();
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.3, 1e-6);
}

TEST_F(ToolbarDrawingTest, HidingFadesOutAndShowingFadesIn)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    // Switched on after Start, so the first showing is not animated and the strip begins fully
    // opaque.
    bar.animate = true;
    const Box2 b = bar.buttons[0].buttonBox;
    // With the pointer on the button the target opacity is 1, so the values read during the fades
    // come from the fade alone.
    bar.OnPointerMove(static_cast<int>(b.centre.x), static_cast<int>(b.centre.y));
    ASSERT_DOUBLE_EQ(bar.opacity.Evaluate(), 1.0);

    bar.SetVisible(false);
    EXPECT_TRUE(bar.fading);
    clock.Advance(0.25);
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.5, 1e-9);
    renderer.drawn.clear();
    bar.Draw();
    EXPECT_GT(Geometry(), 0u); // still drawn while fading
    // Now 0.55 s have passed since the strip was hidden, which is beyond the end of the fade. The
    // Draw that follows notices this and clears fading; the frame after it draws nothing.
    clock.Advance(0.3);
    bar.Draw();
    EXPECT_FALSE(bar.fading);
    EXPECT_DOUBLE_EQ(bar.opacity.Evaluate(), 0.0);
    renderer.drawn.clear();
    bar.Draw();
    EXPECT_TRUE(renderer.drawn.empty());

    bar.SetVisible(true);
    // The fade in starts from zero, so showing the strip must not make it jump to full opacity in
    // the first frame.
    EXPECT_DOUBLE_EQ(bar.opacity.Evaluate(), 0.0);
    clock.Advance(0.25);
    EXPECT_NEAR(bar.opacity.Evaluate(), 0.5, 1e-9);
    clock.Advance(0.3);
    EXPECT_DOUBLE_EQ(bar.opacity.Evaluate(), 1.0);
}

TEST_F(ToolbarDrawingTest, WithoutAnimationAHiddenStripJustStopsDrawing)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    bar.Draw();
    EXPECT_FALSE(renderer.drawn.empty());
    bar.SetVisible(false);
    EXPECT_FALSE(bar.fading);
    renderer.drawn.clear();
    bar.Draw();
    EXPECT_TRUE(renderer.drawn.empty());
}

// The darker end strip needs its grip: once that is hidden, the close button alone does not bring
// it up, and the ordinary corners 179 and 180 return in place of 183 and 184.
TEST_F(ToolbarDrawingTest, GripAndCloseGiveTheDarkerStripWithItsCorners)
{
    bar.SetCornerIcons(179, 180, 181, 182, 8, 8);
    bar.SetStripCornerIcons(183, 184, 185, 186, 8, 8);
    bar.buttons.Append(MakeToolbarButton(1, ToolbarButton::KindClose, 10, 10));
    bar.buttons.Append(MakeToolbarButton(3, ToolbarButton::KindGrip, 24, 12));
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    Start(Toolbar::LayoutRight);
    bar.Draw();
    // Vertical strip: top left and top right come from the strip corners.
    EXPECT_EQ(DrawnTextures(), (std::set<TextureID>{183, 184, 181, 182}));
    const auto stripFill = std::count_if(renderer.geometry.begin(), renderer.geometry.end(), [](const auto& g) {
        // The colour is compared with a tolerance because it is stored as a float.
        return g.count == 4 && std::fabs(g.material.red - 187.0f / 255.0f) < 1e-6f;
    });
    EXPECT_EQ(stripFill, 2);

    EXPECT_TRUE(bar.SetButtonHidden(3, true));
    bar.UpdateLayout();
    // Both lists must be emptied here, or the textures and fills of the first frame would be
    // counted again.
    renderer.drawn.clear();
    renderer.geometry.clear();
    bar.Draw();
    EXPECT_EQ(DrawnTextures(), (std::set<TextureID>{179, 180, 181, 182}));
    for (const auto& g : renderer.geometry)
        EXPECT_GT(std::fabs(g.material.red - 187.0f / 255.0f), 1e-6f);
}

TEST_F(ToolbarDrawingTest, LooksDecideTheFillsAndADisabledButtonShowsAtHalfOpacity)
{
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeFlyout(28, 28, 10, {6, 7}));
    bar.buttons[0].SetIcon(162, 32, 32);
    bar.SetFlyoutIcon(157, 8, 8);
    Start(Toolbar::LayoutRight);
    const Box2 plain = bar.buttons[0].buttonBox;
    bar.OnPointerMove(static_cast<int>(plain.centre.x), static_cast<int>(plain.centre.y));
    bar.Draw();
    const double shown = OpacityOf(162);
    EXPECT_DOUBLE_EQ(shown, 1.0);
    EXPECT_DOUBLE_EQ(OpacityOf(157), 1.0);
    // The hovered button gets the hover fill and its outline.
    const auto hoverFills = std::count_if(renderer.geometry.begin(), renderer.geometry.end(), [](const auto& g) {
        return g.material.drawMode == Renderer::Filled && std::fabs(g.material.red - 0.71f) < 1e-6f;
    });
    const auto outlines = std::count_if(renderer.geometry.begin(), renderer.geometry.end(), [](const auto& g) {
        return g.count == 4 && g.material.drawMode == Renderer::OutlineOnTop;
    });
    EXPECT_EQ(hoverFills, 1);
    EXPECT_EQ(outlines, 1);

    // A toggled flyout is filled with the hover colour, not the toggled one.
    bar.OnPointerMove(10, 10);
    // Choice 7 is not the one shown at first; toggling it by id selects it and toggles the flyout.
    EXPECT_TRUE(bar.SetButtonToggled(7, true));
    bar.UpdateLayout();
    renderer.drawn.clear();
    renderer.geometry.clear();
    bar.Draw();
    const auto toggledFills = std::count_if(renderer.geometry.begin(), renderer.geometry.end(), [](const auto& g) {
        return g.material.drawMode == Renderer::Filled && std::fabs(g.material.red - 0.71f) < 1e-6f;
    });
    EXPECT_EQ(toggledFills, 1);

    // The pointer has to return before the opacity is compared. Far away, the strip itself would
    // be dimmed to 0.3 and the result would not be half of the value in shown.
    bar.OnPointerMove(static_cast<int>(plain.centre.x), static_cast<int>(plain.centre.y));
    bar.SetButtonEnabled(11, false);
    bar.UpdateLayout();
    renderer.drawn.clear();
    bar.Draw();
    EXPECT_DOUBLE_EQ(OpacityOf(162), shown / 2.0);
    // The record keeps its own opacity.
    EXPECT_DOUBLE_EQ(bar.buttons[0].icon.GetOpacity(), 1.0);
}

TEST_F(ToolbarDrawingTest, AStripGlidingInPositionAndSizeDrawsOnlyItsPanel)
{
    bar.SetCornerIcons(179, 180, 181, 182, 8, 8);
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons.Append(MakeToolbarButton(12, ToolbarButton::KindPlain, 28, 28));
    bar.buttons[0].SetIcon(162, 32, 32);
    Start(Toolbar::LayoutRight);
    // Both gliding conditions are set up here: the dock offset shifts the centre, and hiding a
    // button shortens the strip. Position gliding is switched on by hand, while SetButtonHidden
    // switches on the size gliding itself.
    bar.animate = true;
    bar.animatePosition = true;
    bar.dockOffset.y = -100.0;
    EXPECT_TRUE(bar.SetButtonHidden(12, true));
    bar.UpdateLayout();
    ASSERT_TRUE(bar.centerY.IsRunning());
    ASSERT_TRUE(bar.halfHeight.IsRunning());
    clock.Advance(0.05);
    renderer.drawn.clear();
    bar.Draw();
    EXPECT_EQ(DrawnTextures(), (std::set<TextureID>{179, 180, 181, 182}));
    EXPECT_TRUE(bar.positionGliding);
    EXPECT_TRUE(bar.sizeGliding);
    // At 0.35 s both glides are over. The first Draw brings the gliding state to its end; the
    // frame after it is the one that must show the button icons again.
    clock.Advance(0.3);
    bar.Draw();
    renderer.drawn.clear();
    bar.Draw();
    EXPECT_TRUE(DrawnTextures().count(162));
    EXPECT_FALSE(bar.animateSize);
}

TEST_F(ToolbarDrawingTest, TexturesAreReferencedOnceAndReleasedAtShutdown)
{
    // The choices of the flyout bring the textures 106 and 107, so loading has to go through the
    // sub-buttons as well as the buttons of the strip.
    bar.buttons.Append(MakeFlyout(28, 28, 10, {6, 7}));
    bar.buttons.Append(MakeToolbarButton(11, ToolbarButton::KindPlain, 28, 28));
    bar.buttons[1].SetIcon(162, 32, 32);
    bar.SetFlyoutIcon(157, 8, 8);
    bar.SetCornerIcons(179, 180, 181, 182, 8, 8);
    EXPECT_FALSE(bar.Shutdown());
    ASSERT_TRUE(bar.Initialize());
    // The second Initialize must succeed without taking further references, since a single
    // Shutdown has to release everything.
    ASSERT_TRUE(bar.Initialize());
    for (TextureID id : {106, 107, 162, 157, 179, 180, 181, 182})
        EXPECT_TRUE(renderer.loaded.count(id)) << id;
    EXPECT_FALSE(renderer.loaded.count(kTextureNone));
    EXPECT_TRUE(bar.Shutdown());
    EXPECT_FALSE(bar.initialized);
    renderer.UpdateResources();
    EXPECT_TRUE(renderer.loaded.empty());
    EXPECT_FALSE(bar.Shutdown());

    // Without a renderer and a host there is nothing to initialize against, and the bar must not
    // count itself as initialized.
    Toolbar orphan;
    EXPECT_FALSE(orphan.Initialize());
    EXPECT_FALSE(orphan.initialized);
}

// The setters return the value in force after the call, so a refused value shows as the old one
// coming back. Zero and negative factors are refused, and so is a threshold of 1.5.
TEST_F(ToolbarDrawingTest, ProcessWideSettingsRefuseValuesOutOfRange)
{
    const double factor = Toolbar::GetProximityFactor();
    const double threshold = Toolbar::GetOpacityThreshold();
    EXPECT_DOUBLE_EQ(Toolbar::SetProximityFactor(0.0), factor);
    EXPECT_DOUBLE_EQ(Toolbar::SetProximityFactor(-1.0), factor);
    EXPECT_DOUBLE_EQ(Toolbar::SetOpacityThreshold(1.5), threshold);
    EXPECT_DOUBLE_EQ(Toolbar::SetOpacityThreshold(0.5), 0.5);
    EXPECT_DOUBLE_EQ(Toolbar::SetProximityFactor(3.0), 3.0);
    // The settings are static and outlive this test, so they must be put back: other tests here
    // count on a factor of 2 and a threshold of 0.01.
    Toolbar::SetOpacityThreshold(threshold);
    Toolbar::SetProximityFactor(factor);
    EXPECT_DOUBLE_EQ(Toolbar::GetProximityFactor(), 2.0);
    EXPECT_DOUBLE_EQ(Toolbar::GetOpacityThreshold(), 0.01);
}

} // namespace
