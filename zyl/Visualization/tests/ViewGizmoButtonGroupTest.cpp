// Button groups and flyouts in a graphics context: the layout, docking and
// turning at the view's edges, dragging, clicks and the active item,
// tooltips, brightening near the mouse as drawn, and a flyout button with
// its mini icon and its flyout as drawn.
#include "GizmoTestSupport.h"
#include "ViewContextTestSupport.h"

#include "ButtonGizmo.h"
#include "ButtonGroupGizmo.h"
#include "FlyoutButton.h"
#include "GroupNode.h"
#include "LabelGizmo.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace viewtest;
using gizmotest::Creator;
using gizmotest::Mouse;
using gizmotest::Rgba;
using gizmotest::SolidImage;
using zyl::ButtonGizmo;
using zyl::ButtonGroupGizmo;
using zyl::FlyoutButton;
using zyl::MouseEvent;
using zyl::Vec;

namespace {

constexpr int GroupWidth = 400;
constexpr int GroupHeight = 300;

// A button that counts its clicks; a push button when not a toggle.
class CountingButton : public ButtonGizmo {
public:
    CountingButton(GrafoGraphicsContext* context, float side, const Rgba& colour, bool toggle = true,
                   float minOpacity = 0.6f)
        : ButtonGizmo(context, side, side, SolidImage(8, 8, colour), false, minOpacity)
        , m_toggle(toggle)
    {
    }
    void OnClick(const MouseEvent&) override { ++clicks; }
    bool IsToggle() override { return m_toggle; }
    int clicks = 0;

private:
    bool m_toggle;
};

class ButtonGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRAME_REQUIRE_DEVICE();
        Creator();
        context = MakeContext(GroupWidth, GroupHeight);
    }

    // A group of n square items.
    std::unique_ptr<ButtonGroupGizmo> Group(float x, float y, bool horizontal, bool draggable, int n, float side,
                                            int defaultIndex = -1)
    {
        auto group =
            std::make_unique<ButtonGroupGizmo>(nullptr, context.get(), x, y, horizontal, draggable, defaultIndex);
        for (int i = 0; i < n; ++i)
            group->AddButton(new CountingButton(context.get(), side, Rgba{255, 255, 255, 255}), false);
        return group;
    }

    // Frames of the holder: n updates 0.05 s apart with the mouse there.
    void Frames(zyl::AGizmo& gizmo, float mouseX, float mouseY, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            gizmo.Update(mouseX, mouseY, clock += 0.05);
    }

    // A left click (press and release) at a point of the holder.
    bool Click(zyl::AGizmo& gizmo, float x, float y)
    {
        const bool down = gizmo.OnMouseButtonDown(Mouse(x, y));
        const bool up = gizmo.OnMouseButtonUp(Mouse(x, y));
        return down && up;
    }

    // The middle of an item in the holder's coordinates.
    static Vec<2, float> Middle(const ButtonGroupGizmo& group, int index)
    {
        const ButtonGizmo* b = group.Button(index);
        return Vec<2, float>(group.Position().x + b->Position().x + b->Width() / 2,
                             group.Position().y + b->Position().y + b->Height() / 2);
    }

    Frame Draw(const char* name)
    {
        context->Render();
        Frame frame = ReadFrame(context->impl().colorTarget.get());
        SaveFrameIfFailed(frame, name);
        return frame;
    }

    std::unique_ptr<TestContext> context;
    double clock = 1.0;
};

// The mean colour of the (2r+1)^2 pixels around (x, y).
Rgb Mean(const Frame& f, int x, int y, int r = 2)
{
    int sum[3] = {0, 0, 0}, n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx, ++n) {
            const Rgb c = RgbAt(f, uint32_t(x + dx), uint32_t(y + dy));
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    return Rgb{sum[0] / n, sum[1] / n, sum[2] / n};
}

} // namespace

TEST_F(ButtonGroups, TheLayoutLeavesThreePixelsAroundAndBetweenItemsAndAGripStrip)
{
    const struct {
        bool horizontal, draggable;
        int items;
        float side;
        float width, height;
        std::vector<Vec<2, float>> places;
    } cases[] = {
        {true, true, 2, 24, 64, 30, {{10, 3}, {37, 3}}},
        {false, false, 1, 32, 38, 38, {{3, 3}}},
        {false, true, 2, 24, 30, 64, {{3, 10}, {3, 37}}},
        {true, false, 3, 48, 156, 54, {{3, 3}, {54, 3}, {105, 3}}},
    };
    for (const auto& c : cases) {
        auto group = Group(20, 20, c.horizontal, c.draggable, c.items, c.side);
        EXPECT_EQ(group->Width(), 0.f) << "laid out on the first update";
        Frames(*group, 0, 0);
        EXPECT_EQ(group->Width(), c.width) << c.items << " x " << c.side;
        EXPECT_EQ(group->Height(), c.height) << c.items << " x " << c.side;
        EXPECT_EQ(group->DockWidth(), c.width);
        EXPECT_EQ(group->DockHeight(), c.height);
        EXPECT_EQ(group->Size(), (Vec<3, float>(1, 1, 1))) << "the group's own size stays 1";
        for (int i = 0; i < c.items; ++i) {
            EXPECT_EQ(group->Button(i)->Position().x, c.places[size_t(i)].x) << i;
            EXPECT_EQ(group->Button(i)->Position().y, c.places[size_t(i)].y) << i;
            const zyl::BBox<2, float> region(Vec<2, float>(0, 0), Vec<2, float>(c.width, c.height));
            EXPECT_TRUE(group->Button(i)->ActiveRegion() == region) << i;
        }
        ASSERT_NE(group->Background(), nullptr);
        EXPECT_EQ(group->Background()->Size(), (Vec<3, float>(c.width, c.height, 1)));
        EXPECT_EQ(group->Background()->MinOpacity(), 0.6f);
    }
    // An empty group lays out nothing.
    auto empty = Group(0, 0, true, true, 0, 24);
    Frames(*empty, 0, 0);
    EXPECT_EQ(empty->Width(), 0.f);
    EXPECT_EQ(empty->Button(0), nullptr);
    EXPECT_EQ(empty->Background(), nullptr);
}

TEST_F(ButtonGroups, DraggingAgainstTheLeftEdgeTurnsAGroupVerticalAndTheTopEdgeBack)
{
    auto group = Group(100, 100, true, true, 2, 24);
    Frames(*group, 0, 0);
    // A press on the grip (the background), a move beyond the left edge.
    ASSERT_TRUE(group->OnMouseButtonDown(Mouse(103, 115)));
    EXPECT_TRUE(group->IsDragging());
    EXPECT_TRUE(group->OnMousePosition(Mouse(-50, 115)));
    EXPECT_FALSE(group->IsHorizontal());
    EXPECT_EQ(group->Position().x, 0.f);
    EXPECT_EQ(group->Position().y, 100.f);
    EXPECT_EQ(group->Width(), 30.f);
    EXPECT_EQ(group->Height(), 64.f);
    // Up against the top edge: a row again.
    EXPECT_TRUE(group->OnMousePosition(Mouse(20, -40)));
    EXPECT_TRUE(group->IsHorizontal());
    EXPECT_EQ(group->Position().y, 0.f);
    EXPECT_EQ(group->Position().x, 17.f);
    EXPECT_EQ(group->Width(), 64.f);
    EXPECT_TRUE(group->OnMouseButtonUp(Mouse(20, -40)));
    EXPECT_FALSE(group->IsDragging());
    EXPECT_FALSE(group->OnMousePosition(Mouse(50, 50))) << "no drag after the release";
    // The top-left corner: a row.
    group->SetPositionAndDock(Vec<3, float>(-10, -10, 0));
    EXPECT_TRUE(group->IsHorizontal());
    EXPECT_EQ(group->Position(), (Vec<3, float>(0, 0, 0)));
    // A group that is not draggable takes a press on its background but
    // does not move.
    auto fixed = Group(100, 100, true, false, 2, 24);
    Frames(*fixed, 0, 0);
    EXPECT_TRUE(fixed->OnMouseButtonDown(Mouse(101, 101)));
    EXPECT_FALSE(fixed->IsDragging());
    EXPECT_FALSE(fixed->OnMousePosition(Mouse(10, 10)));
    EXPECT_FALSE(fixed->OnMouseButtonDown(Mouse(10, 10))) << "beside the group";
}

TEST_F(ButtonGroups, GroupsDockToTheBottomAndRightEdgesAndFollowTheView)
{
    auto group = Group(50, 50, true, true, 2, 24);
    Frames(*group, 0, 0);
    group->SetPositionAndDock(Vec<3, float>(50, 1000, 0));
    EXPECT_EQ(group->Position().y, float(GroupHeight - 30));
    EXPECT_TRUE(group->Dock() & zyl::AGizmo2D::DockBottom);
    EXPECT_TRUE(group->IsHorizontal());
    // The view grows: the next update moves the group down with the edge.
    context->Resize(GroupWidth, GroupHeight + 100);
    Frames(*group, 0, 0);
    EXPECT_EQ(group->Position().y, float(GroupHeight + 100 - 30));
    // Moved up again: no longer docked.
    group->SetPositionAndDock(Vec<3, float>(50, 100, 0));
    EXPECT_FALSE(group->Dock() & zyl::AGizmo2D::DockBottom);
    EXPECT_EQ(group->Position().y, 100.f);
    // Against the right edge: a column, its right edge on the view's.
    group->SetPositionAndDock(Vec<3, float>(1000, 100, 0));
    EXPECT_FALSE(group->IsHorizontal());
    EXPECT_TRUE(group->Dock() & zyl::AGizmo2D::DockRight);
    EXPECT_EQ(group->Width(), 30.f);
    EXPECT_EQ(group->Position().x, float(GroupWidth - 30));
    context->Resize(GroupWidth + 50, GroupHeight + 100);
    Frames(*group, 0, 0);
    EXPECT_EQ(group->Position().x, float(GroupWidth + 50 - 30));
}

TEST_F(ButtonGroups, ClickingTheActiveItemFallsBackToTheDefaultItem)
{
    const struct {
        int defaultIndex, active, clicked, expected;
    } cases[] = {{0, 2, 2, 0}, {-1, 2, 2, 2}, {0, 2, 1, 1}, {2, 2, 2, 2}, {1, -1, 0, 0}};
    for (const auto& c : cases) {
        auto group = Group(20, 20, true, false, 3, 24, c.defaultIndex);
        Frames(*group, 0, 0);
        if (c.active >= 0)
            group->ActivateItem(group->Button(c.active));
        EXPECT_EQ(group->ActiveIndex(), c.active);
        const Vec<2, float> at = Middle(*group, c.clicked);
        EXPECT_TRUE(Click(*group, at.x, at.y));
        EXPECT_EQ(static_cast<CountingButton*>(group->Button(c.clicked))->clicks, 1);
        EXPECT_EQ(group->ActiveIndex(), c.expected) << "default " << c.defaultIndex << ", clicked " << c.clicked;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(group->Button(i)->IsActive(), i == c.expected) << i;
        EXPECT_EQ(group->ActiveButton(), group->Button(c.expected));
    }
}

TEST_F(ButtonGroups, AddingActivatesTheFirstItemOnlyAndComplainsAboutActiveButtons)
{
    ButtonGroupGizmo group(nullptr, context.get(), 0, 0, true, false, -1);
    group.AddButton(new CountingButton(context.get(), 24, Rgba{255, 255, 255, 255}), true);
    EXPECT_EQ(group.ActiveIndex(), 0);
    EXPECT_TRUE(group.Button(0)->IsActive());
    group.AddButton(new CountingButton(context.get(), 24, Rgba{255, 255, 255, 255}), true);
    EXPECT_EQ(group.ActiveIndex(), 0);
    EXPECT_FALSE(group.Button(1)->IsActive());
    EXPECT_EQ(group.Button(1)->Parent(), &group);

    zyltest::LogCapture log;
    auto* stray = new CountingButton(context.get(), 24, Rgba{255, 255, 255, 255});
    stray->SetActiveState(true);
    group.AddButton(stray, false);
    EXPECT_EQ(log.count("Button was active when it shouldn't have been"), 1);
    EXPECT_TRUE(stray->IsActive());
    group.DeactivateAll();
    EXPECT_EQ(group.ActiveIndex(), -1);
    for (int i = 0; i < group.ButtonCount(); ++i)
        EXPECT_FALSE(group.Button(i)->IsActive());
}

TEST_F(ButtonGroups, APressOnOneItemAndAReleaseOverAnotherClicksNothing)
{
    auto group = Group(20, 20, true, false, 3, 24);
    Frames(*group, 0, 0);
    const Vec<2, float> one = Middle(*group, 1), two = Middle(*group, 2);
    ASSERT_TRUE(group->OnMouseButtonDown(Mouse(one.x, one.y)));
    EXPECT_TRUE(group->OnMouseButtonUp(Mouse(two.x, two.y)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<CountingButton*>(group->Button(i))->clicks, 0) << i;
        EXPECT_FALSE(group->Button(i)->IsPressed());
    }
    EXPECT_EQ(group->ActiveIndex(), -1);
    // A release with no press pending is not the group's.
    EXPECT_FALSE(group->OnMouseButtonUp(Mouse(two.x, two.y)));
    // A push button clicks without becoming the active item.
    auto pushes = std::make_unique<ButtonGroupGizmo>(nullptr, context.get(), 20, 100, true, false, -1);
    auto* push = new CountingButton(context.get(), 24, Rgba{255, 255, 255, 255}, false);
    pushes->AddButton(push, false);
    Frames(*pushes, 0, 0);
    const Vec<2, float> at = Middle(*pushes, 0);
    EXPECT_TRUE(Click(*pushes, at.x, at.y));
    EXPECT_EQ(push->clicks, 1);
    EXPECT_FALSE(push->IsActive());
    EXPECT_EQ(pushes->ActiveIndex(), -1);
}

TEST_F(ButtonGroups, TheItemUnderTheMouseShowsItsTooltipBelowItButNotWhileDragging)
{
    auto group = Group(20, 20, true, true, 2, 24);
    group->Button(0)->SetTooltip(L"First");
    group->Button(1)->SetTooltip(L"Second");
    Frames(*group, 0, 0);
    const Vec<2, float> one = Middle(*group, 1);
    Frames(*group, one.x, one.y);
    zyl::LabelGizmo* tip = group->Button(1)->Tooltip();
    ASSERT_EQ(group->ShownTooltip(), tip);
    // At the front of the group's list: drawn over everything.
    auto* list = dynamic_cast<Grafo::Graphics::ARenderList*>(group->GetGroupNode()->World());
    EXPECT_EQ((*list->Items())[0].get(), tip->GetRenderNode());
    // Centred below the item, 8 pixels down, on whole pixels.
    const ButtonGizmo* item = group->Button(1);
    EXPECT_EQ(tip->Position().y, item->Position().y + 24 + 8);
    EXPECT_EQ(tip->Position().x, std::floor(item->Position().x + (24 - tip->Width()) * 0.5f + 0.5f));
    // Another item: its tooltip instead; away from the items: none.
    const Vec<2, float> zero = Middle(*group, 0);
    Frames(*group, zero.x, zero.y);
    EXPECT_EQ(group->ShownTooltip(), group->Button(0)->Tooltip());
    Frames(*group, 300, 250);
    EXPECT_EQ(group->ShownTooltip(), nullptr);
    EXPECT_EQ(list->Items()->size(), 3u) << "two items and the background";
    // Dragged by the grip: hovering shows nothing.
    ASSERT_TRUE(group->OnMouseButtonDown(Mouse(23, 35)));
    ASSERT_TRUE(group->IsDragging());
    Frames(*group, zero.x, zero.y);
    EXPECT_EQ(group->ShownTooltip(), nullptr);
    group->OnMouseButtonUp(Mouse(23, 35));
}

// Near the mouse the whole toolbar brightens to full opacity; away from it,
// it dims to its minimum opacity. Read back from the drawn frame.
TEST_F(ButtonGroups, AToolbarBrightensWhenTheMouseComesNear)
{
    auto group = Group(20, 20, true, true, 2, 48);
    group->Show();
    Frames(*group, 390, 290, 60);
    const Vec<2, float> item = Middle(*group, 1);
    EXPECT_FLOAT_EQ(group->Button(1)->NormalOpacity(), 0.6f);
    const Frame dim = Draw("toolbar-dim");
    const Rgb dimIcon = Mean(dim, int(item.x), int(item.y));
    // The mouse on the grip strip: inside the group, over no item.
    Frames(*group, 23, 40, 60);
    EXPECT_FLOAT_EQ(group->Button(1)->NormalOpacity(), 1.f);
    const Frame bright = Draw("toolbar-bright");
    const Rgb brightIcon = Mean(bright, int(item.x), int(item.y));
    EXPECT_TRUE(Near(brightIcon, Rgb{255, 255, 255}, 6)) << brightIcon;
    EXPECT_LT(dimIcon.r, brightIcon.r - 60) << dimIcon << " " << brightIcon;
    EXPECT_GT(dimIcon.r, 100) << dimIcon;
    // The plate between the items is the dark grey at full opacity.
    const int gap = int(group->Position().x + group->Button(1)->Position().x - 1.5f);
    EXPECT_TRUE(Near(Mean(bright, gap, int(item.y), 0), Rgb{43, 43, 43}, 6)) << Mean(bright, gap, int(item.y), 0);
    // Over the item: its hover face with the blue frame 2 pixels inside.
    Frames(*group, item.x, item.y, 60);
    EXPECT_FLOAT_EQ(group->Button(1)->HoverOpacity(), 1.f);
    const Frame hover = Draw("toolbar-hover");
    const Rgb frameColour = RgbAt(hover, uint32_t(item.x), uint32_t(item.y - 24 + 2));
    EXPECT_GT(frameColour.b, 150) << frameColour;
    EXPECT_GT(frameColour.b, frameColour.r + 20) << frameColour;
    group->Hide();
}

namespace {

const Rgba RedPixel{255, 0, 0, 255}, BluePixel{0, 0, 255, 255}, GreenPixel{0, 255, 0, 255},
    YellowPixel{255, 255, 0, 255};

bool Is(const Rgb& c, const Rgba& want, int tolerance = 40)
{
    return Near(c, Rgb{want.r, want.g, want.b}, tolerance);
}

} // namespace

// A toolbar of a push button and a flyout button whose flyout holds a
// yellow and a green item, the green one chosen: the flyout button shows the
// green mini icon in its lower right corner; opened, the flyout shows below
// it; a click on the yellow item closes it and shows the yellow mini icon.
TEST_F(ButtonGroups, AFlyoutButtonShowsItsMiniIconAndItsFlyoutWhereTheLayoutSays)
{
    auto group = std::make_unique<ButtonGroupGizmo>(nullptr, context.get(), 20, 20, true, false, -1);
    group->AddButton(new CountingButton(context.get(), 48, RedPixel, false, 1.0f), false);
    auto* flyoutButton = new FlyoutButton(context.get(), 48, 48, SolidImage(8, 8, BluePixel), false, 1.0f);
    group->AddButton(flyoutButton, false);
    auto* flyout = new ButtonGroupGizmo(nullptr, context.get(), 0, 0, true, false, -1);
    flyout->AddButton(new CountingButton(context.get(), 48, YellowPixel, true, 1.0f), false);
    flyout->AddButton(new CountingButton(context.get(), 48, GreenPixel, true, 1.0f), false);
    flyout->ActivateItem(flyout->Button(1));
    flyoutButton->SetFlyout(flyout);
    EXPECT_EQ(flyout->Parent(), flyoutButton);
    EXPECT_EQ(flyoutButton->MiniIconCount(), 2);
    ASSERT_NE(flyoutButton->SubIcon(), nullptr);
    group->Show();
    // The mouse inside the toolbar, over no item.
    Frames(*group, 21, 40, 40);
    EXPECT_FLOAT_EQ(flyoutButton->SubIcon()->NormalOpacity(), 1.f);

    // The flyout button at (54, 3) of the group, (74, 23) in the view; its
    // mini icon covers 40 % of it, 4 pixels inside its lower right corner:
    // 24.8 to 44 of the button.
    const float bx = 20 + 54, by = 20 + 3;
    EXPECT_EQ(flyoutButton->Position(), (Vec<3, float>(54, 3, 0)));
    const Frame closed = Draw("flyout-closed");
    const Rgb mini = Mean(closed, int(bx + 34.4f), int(by + 34.4f));
    EXPECT_TRUE(Is(mini, GreenPixel)) << "the mini icon: " << mini;
    EXPECT_TRUE(Is(Mean(closed, int(bx + 16), int(by + 16)), BluePixel)) << Mean(closed, int(bx + 16), int(by + 16));
    EXPECT_TRUE(Is(Mean(closed, 20 + 3 + 24, 20 + 3 + 24), RedPixel));
    EXPECT_FALSE(Is(Mean(closed, int(bx + 34.4f), int(by + 18)), GreenPixel)) << "above the mini icon";
    EXPECT_FALSE(Is(Mean(closed, int(bx + 18), int(by + 34.4f)), GreenPixel)) << "left of the mini icon";

    // The first click makes the flyout button the active item; the second
    // opens its flyout below it: x = 54 + 48 / 2, y = 3 + 48 + 8.
    EXPECT_TRUE(Click(*group, bx + 10, by + 10));
    EXPECT_TRUE(flyoutButton->IsActive());
    EXPECT_FALSE(flyoutButton->IsFlyoutOpen());
    EXPECT_TRUE(Click(*group, bx + 10, by + 10));
    EXPECT_TRUE(flyoutButton->IsFlyoutOpen());
    ASSERT_EQ(group->ShownFlyout(), flyout);
    EXPECT_EQ(flyout->Position(), (Vec<3, float>(78, 59, 0)));
    EXPECT_EQ(flyout->Width(), 105.f);
    // The mouse over the open flyout's yellow item.
    const float fx = 20 + 78, fy = 20 + 59;
    Frames(*group, fx + 3 + 24, fy + 3 + 24, 40);
    const Frame open = Draw("flyout-open");
    EXPECT_TRUE(Is(Mean(open, int(fx + 3 + 24), int(fy + 3 + 24)), YellowPixel))
        << Mean(open, int(fx + 27), int(fy + 27));
    EXPECT_TRUE(Is(Mean(open, int(fx + 54 + 24), int(fy + 3 + 24)), GreenPixel))
        << Mean(open, int(fx + 78), int(fy + 27));
    EXPECT_TRUE(Near(Mean(open, int(fx + 52), int(fy + 27), 0), Rgb{43, 43, 43}, 8))
        << Mean(open, int(fx + 52), int(fy + 27), 0);

    // A click on the yellow item closes the flyout and shows its mini icon.
    EXPECT_TRUE(Click(*group, fx + 27, fy + 27));
    EXPECT_FALSE(flyoutButton->IsFlyoutOpen());
    EXPECT_EQ(group->ShownFlyout(), nullptr);
    EXPECT_EQ(flyout->ActiveIndex(), 0);
    Frames(*group, 21, 40, 40);
    const Frame after = Draw("flyout-after");
    EXPECT_TRUE(Is(Mean(after, int(bx + 34.4f), int(by + 34.4f)), YellowPixel))
        << Mean(after, int(bx + 34), int(by + 34));
    EXPECT_FALSE(Is(Mean(after, int(fx + 27), int(fy + 27)), YellowPixel)) << "the flyout is gone";
    group->Hide();
}

// Choosing the flyout button again re-applies the flyout's chosen item;
// another item switching it off closes its flyout.
TEST_F(ButtonGroups, ActivatingAFlyoutButtonReappliesItsItemAndDeactivatingClosesIt)
{
    auto group = std::make_unique<ButtonGroupGizmo>(nullptr, context.get(), 20, 20, true, false, -1);
    group->AddButton(new CountingButton(context.get(), 48, RedPixel), false);
    auto* flyoutButton = new FlyoutButton(context.get(), 48, 48, SolidImage(8, 8, BluePixel), false, 0.6f);
    group->AddButton(flyoutButton, false);
    auto* flyout = new ButtonGroupGizmo(nullptr, context.get(), 0, 0, false, false, -1);
    auto* chosen = new CountingButton(context.get(), 48, GreenPixel);
    flyout->AddButton(chosen, true);
    flyoutButton->SetFlyout(flyout);
    Frames(*group, 0, 0);
    const Vec<2, float> at = Middle(*group, 1);
    EXPECT_TRUE(Click(*group, at.x, at.y));
    EXPECT_EQ(chosen->clicks, 1) << "re-applied when the flyout button became active";
    EXPECT_TRUE(Click(*group, at.x, at.y));
    EXPECT_TRUE(flyoutButton->IsFlyoutOpen());
    // The other item: the flyout button is switched off and closes.
    const Vec<2, float> other = Middle(*group, 0);
    EXPECT_TRUE(Click(*group, other.x, other.y));
    EXPECT_FALSE(flyoutButton->IsActive());
    EXPECT_FALSE(flyoutButton->IsFlyoutOpen());
    EXPECT_EQ(group->ShownFlyout(), nullptr);
    // Replacing the flyout by itself keeps it and remakes the icons.
    flyoutButton->SetFlyout(flyout);
    EXPECT_EQ(flyoutButton->Flyout(), flyout);
    EXPECT_EQ(flyoutButton->MiniIconCount(), 1);
    // The whole group goes with its items, flyout and icons.
    group.reset();
}
