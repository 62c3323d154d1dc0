/*
 * Arranges buttons in a row or column over a common background, routes mouse events to them and
 * keeps track of the active one. Events arrive in view coordinates and are converted to the
 * group's own before they reach the items. Changes to the items or the orientation only mark the
 * layout as stale; Layout then computes extent, positions and background anew, at the latest in
 * the next Update. At most one flyout and one tooltip are shown at a time, placed beside the item
 * that is their parent and moved along whenever the layout or position changes.
 */
#include "ButtonGroupGizmo.h"

#include <algorithm>
#include <cmath>

#include "ButtonGizmo.h"
#include "FlyoutButton.h"
#include "GizmoImageCreator.h"
#include "GrafoGraphicsContext.h"
#include "GroupNode.h"
#include "Log.h"

namespace zyl {

namespace {

// The gap between a flyout or tooltip and the item it belongs to.
constexpr float PopupGap = 8.f;

} // namespace

ButtonGroupGizmo::ButtonGroupGizmo(CanvasGizmo* parent, GrafoGraphicsContext* context, float x, float y,
                                   bool horizontal, bool draggable, int defaultIndex)
    : CanvasGizmo(parent, context)
    , m_horizontal(horizontal)
    , m_draggable(draggable)
    , m_defaultIndex(defaultIndex)
{
    AGizmo2D::SetPosition(x, y);
}

ButtonGroupGizmo::~ButtonGroupGizmo()
{
    // A flyout button closes its flyout and a button takes its tooltip away
    // while this group still stands.
    for (ButtonGizmo* button : m_buttons)
        delete button;
    m_buttons.clear();
    delete m_background;
}

// Works on a copy, because handlers still need the caller's event unchanged: OnMousePosition drags
// in view coordinates.
MouseEvent ButtonGroupGizmo::ToGroup(const MouseEvent& event) const
{
    MouseEvent local = event;
    RelativeMouse(local);
    return local;
}

// The group takes ownership and deletes the button in its destructor. The activate request counts
// only for the first button; for a second one it is ignored.
void ButtonGroupGizmo::AddButton(ButtonGizmo* button, bool activate)
{
    if (!button)
        return;
    if (button->IsActive())
        ZYL_LOG_ERROR(L"Button was active when it shouldn't have been");
    m_buttons.push_back(button);
    button->SetParent(this);
    AddChildNode(button->GetRenderNode());
    m_needsLayout = true;
    if (activate && m_buttons.size() == 1) {
        m_activeIndex = 0;
        button->Activate(true);
    }
}

ButtonGizmo* ButtonGroupGizmo::Button(int index) const
{
    if (index < 0 || index >= ButtonCount())
        return nullptr;
    return m_buttons[size_t(index)];
}

ButtonGizmo* ButtonGroupGizmo::ActiveButton() const
{
    return m_activeIndex == -1 ? nullptr : Button(m_activeIndex);
}

void ButtonGroupGizmo::DeactivateAll()
{
    // Cleared here because Activate on a button does not report back to the group.
    m_activeIndex = -1;
    for (ButtonGizmo* button : m_buttons)
        button->Activate(false);
    CloseShownFlyout();
}

// Places the items one after another and derives the group's extent from them. Two buttons of 20 x
// 20 in a row give a width of grip + 40 + 3 * Spacing and a height of 20 + 2 * Spacing. An empty
// group returns early and stays marked as needing a layout.
void ButtonGroupGizmo::Layout()
{
    if (m_buttons.empty())
        return;
    const float grip = m_draggable ? GripWidth : 0.f;
    m_width = m_height = 0.f;
    float x = m_horizontal ? grip + Spacing : Spacing;
    float y = m_horizontal ? Spacing : grip + Spacing;
    for (ButtonGizmo* button : m_buttons) {
        button->SetPosition(Vec<3, float>(x, y, 0.f));
        if (m_horizontal) {
            x += button->Width() + Spacing;
            m_width += button->Width() + Spacing;
            m_height = std::max(m_height, button->Height());
        } else {
            y += button->Height() + Spacing;
            m_height += button->Height() + Spacing;
            m_width = std::max(m_width, button->Width());
        }
    }
    // Spacing around the items, the grip strip at the start.
    if (m_horizontal) {
        m_height += 2 * Spacing;
        m_width = grip + m_width + Spacing;
    } else {
        m_width += 2 * Spacing;
        m_height = grip + m_height + Spacing;
    }
    const BBox<2, float> region(Vec<2, float>(0.f, 0.f), Vec<2, float>(m_width, m_height));
    // Items share the whole group's region, so they all brighten together when the mouse comes
    // anywhere over the group.
    SetActiveRegion(region);
    for (ButtonGizmo* button : m_buttons)
        button->SetActiveRegion(region);

    // A new background of the new extent, behind the items (last in the list).
    if (m_background) {
        // The node has to leave the group before the gizmo it belongs to is deleted.
        RemoveChildNode(m_background->GetRenderNode());
        delete m_background;
        m_background = nullptr;
    }
    IImagePtr image;
    if (GizmoImageCreator* creator = GizmoImageCreator::Instance())
        creator->CreateGroupBackground(image, int(m_width), int(m_height), grip, m_horizontal);
    m_background = new ButtonGizmo(GC(), m_width, m_height, image, true, m_backgroundMinOpacity);
    AddChildNode(m_background->GetRenderNode());
    m_background->AGizmo2D::SetSize(m_width, m_height);
    m_background->AGizmo2D::SetPosition(0.f, 0.f);
    m_background->SetActiveRegion(region);

    GetGroupNode()->RecomputeWorldBox();
    // Flyout and tooltip are placed relative to their items, which have just moved.
    PositionFlyout();
    PositionTooltip();
    m_needsLayout = false;
    OnGeomChanged();
}

bool ButtonGroupGizmo::Update(float mouseX, float mouseY, double time)
{
    // Comes first so that the items test the mouse against their new positions in this same call.
    if (m_needsLayout)
        Layout();
    // Docked groups follow the view's size.
    OnGeomChanged();
    MouseEvent mouse;
    mouse.x = mouseX;
    mouse.y = mouseY;
    RelativeMouse(mouse);
    for (ButtonGizmo* button : m_buttons)
        button->Update(mouse.x, mouse.y, time);
    if (m_flyout)
        m_flyout->Update(mouse.x, mouse.y, time);
    if (m_background)
        m_background->Update(mouse.x, mouse.y, time);
    return true;
}

bool ButtonGroupGizmo::IsMouseOver(const MouseEvent& event)
{
    const MouseEvent local = ToGroup(event);
    for (ButtonGizmo* button : m_buttons)
        if (button->IsMouseOver(local))
            return true;
    if (m_flyout && m_flyout->IsMouseOver(local))
        return true;
    return m_background && m_background->IsMouseOver(local);
}

bool ButtonGroupGizmo::OnMouseButtonDown(const MouseEvent& event)
{
    const MouseEvent local = ToGroup(event);
    // An open flyout gets the press before the buttons, and the background comes last, so a press
    // in a gap between items is still taken by the group.
    if (m_flyout && m_flyout->OnMouseButtonDown(local))
        return true;
    for (ButtonGizmo* button : m_buttons)
        if (button->OnMouseButtonDown(local)) {
            // Remembered so that the release can be matched to the button that took the press.
            m_pressed = button;
            return true;
        }
    if (!m_background || !m_background->OnMouseButtonDown(local))
        return false;
    if (m_draggable) {
        m_dragging = true;
        // The grabbed point within the group, which keeps the group from jumping to the mouse when
        // the drag starts.
        m_dragOffset = Vec<3, float>(local.x, local.y, 0.f);
    }
    return true;
}

bool ButtonGroupGizmo::OnMousePosition(const MouseEvent& event)
{
    if (!m_dragging)
        return false;
    // A group grabbed at (5, 10) with the mouse now at (105, 210) goes to (100, 200).
    SetPositionAndDock(Vec<3, float>(event.x - m_dragOffset.x, event.y - m_dragOffset.y, -m_dragOffset.z));
    return true;
}

bool ButtonGroupGizmo::OnMouseButtonUp(const MouseEvent& event)
{
    // Ending a drag consumes the release, so it never clicks an item.
    if (m_dragging) {
        m_dragging = false;
        return true;
    }
    const MouseEvent local = ToGroup(event);
    // A click in the open flyout (on one of its items) closes it.
    if (m_flyout && m_flyout->OnMouseButtonUp(local)) {
        CloseShownFlyout();
        return true;
    }
    ButtonGizmo* hit = nullptr;
    for (ButtonGizmo* button : m_buttons)
        if (button->OnMouseButtonUp(local)) {
            hit = button;
            break;
        }
    if (!hit) {
        // A release that no button claims is still consumed if a press on one of them was pending.
        const bool pending = m_pressed != nullptr;
        m_pressed = nullptr;
        return pending;
    }
    // Only the pressed item clicks, and only when the release is over it: a
    // press moved off the button and let go elsewhere is no click.
    const bool click = hit == m_pressed && hit->IsMouseOver(local);
    m_pressed = nullptr;
    if (click) {
        // OnClick runs before the activation, so during it the group still reports the previously
        // active item.
        hit->OnClick(local);
        if (hit->IsToggle())
            ActivateItem(hit);
    }
    return true;
}

// Makes the item the only active one, or switches it off when it already is active and another
// item serves as default. With default 0 and item 2 active, a click on 2 deactivates it and
// activates 0. With a default of -1, or on the default itself, a second click leaves the item
// active.
void ButtonGroupGizmo::ActivateItem(ButtonGizmo* item)
{
    if (m_buttons.empty())
        return;
    bool fallBack = false;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        ButtonGizmo* button = m_buttons[i];
        // The scan does not stop at the item, since an active button further on must be switched
        // off too.
        if (button == item) {
            if (!button->IsActive()) {
                button->Activate(true);
                m_activeIndex = int(i);
            } else if (m_defaultIndex != -1 && m_defaultIndex != m_activeIndex) {
                button->Activate(false);
                fallBack = true;
            }
        } else if (button->IsActive()) {
            button->Activate(false);
        }
    }
    // Done after the loop, because a default button placed behind the item would otherwise be
    // switched off again by the branch above.
    if (fallBack && m_defaultIndex != m_activeIndex) {
        if (ButtonGizmo* fallback = Button(m_defaultIndex)) {
            fallback->Activate(true);
            m_activeIndex = m_defaultIndex;
        }
    }
}

// Keeps the group inside the view and turns it to suit the edge it touches: a column at the left
// and right, a row at the top, unchanged at the bottom. Only the bottom and right edges set dock
// flags. In a view 800 wide, a group 100 wide dropped at x = 720 is moved to 700 and docked right.
void ButtonGroupGizmo::SetPositionAndDock(const Vec<3, float>& position)
{
    // The edge tests below need the current width and height.
    if (m_needsLayout)
        Layout();
    Vec<3, float> p = position;
    const float viewWidth = GC() ? float(GC()->DeviceWidth()) : 0.f;
    const float viewHeight = GC() ? float(GC()->DeviceHeight()) : 0.f;
    int dock = Dock();
    if (p.y >= viewHeight - m_height) {
        p.y = viewHeight - m_height;
        dock |= DockBottom;
    } else {
        dock &= ~DockBottom;
    }
    if (p.x >= viewWidth - m_width) {
        p.x = viewWidth - m_width;
        dock |= DockRight;
        if (m_horizontal) {
            m_horizontal = false;
            m_needsLayout = true;
        }
    } else {
        dock &= ~DockRight;
    }
    // Tested after the right edge, so a group wider than the view starts at 0 rather than at a
    // negative position.
    if (p.x <= 0.f) {
        p.x = 0.f;
        if (m_horizontal) {
            m_horizontal = false;
            m_needsLayout = true;
        }
    }
    // The top is tested last and wins in the corners: there a column becomes a row even if a side
    // edge has just asked for a column.
    if (p.y <= 0.f) {
        p.y = 0.f;
        if (!m_horizontal) {
            m_horizontal = true;
            m_needsLayout = true;
        }
    }
    SetDock(dock);
    SetPosition(p);
    if (m_needsLayout) {
        // Layout places flyout and tooltip itself, so they need separate calls only when the
        // orientation stays.
        Layout();
    } else {
        PositionFlyout();
        PositionTooltip();
    }
}

// Puts the flyout beside its owner, in the group's coordinates: below a row or right of a column,
// and on the opposite side when the group is docked to the bottom or right.
void ButtonGroupGizmo::PositionFlyout()
{
    CanvasGizmo* owner = m_flyout ? m_flyout->Parent() : nullptr;
    if (!owner)
        return;
    const Vec<3, float> o = owner->Position();
    const float ow = owner->Width(), oh = owner->Height(), fw = m_flyout->Width(), fh = m_flyout->Height();
    float x, y;
    if (m_horizontal) {
        x = o.x + ow * 0.5f;
        y = (Dock() & DockBottom) ? o.y - fh - PopupGap : o.y + oh + PopupGap;
    } else {
        x = (Dock() & DockRight) ? o.x - fw - PopupGap : o.x + ow + PopupGap;
        y = o.y + (oh - fh) * 0.5f;
    }
    const float viewWidth = GC() ? float(GC()->DeviceWidth()) : 0.f;
    // The check adds the group's position to get view coordinates. With a view of 800, a row at
    // 700, a flyout 80 wide and x = 40, the sum of 820 is too wide and x becomes 20. For a column
    // the flyout changes to the owner's left side instead.
    if (fw + Position().x + x > viewWidth)
        x = m_horizontal ? viewWidth - fw - Position().x : o.x - fw - PopupGap;
    m_flyout->SetPosition(Vec<3, float>(x, y, o.z));
}

void ButtonGroupGizmo::PositionTooltip()
{
    CanvasGizmo* owner = m_tooltip ? m_tooltip->Parent() : nullptr;
    if (!owner)
        return;
    const Vec<3, float> o = owner->Position();
    const float ow = owner->Width(), oh = owner->Height(), tw = m_tooltip->Width(), th = m_tooltip->Height();
    float x, y;
    if (m_horizontal) {
        x = o.x + (ow - tw) * 0.5f;
        y = (Dock() & DockBottom) ? o.y - th - PopupGap : o.y + oh + PopupGap;
    } else {
        x = (Dock() & DockRight) ? o.x - tw - PopupGap : o.x + ow + PopupGap;
        y = o.y + (oh - th) * 0.5f;
    }
    // Rounds to whole coordinates: a label 45 wide centred on an item at 10 with width 20 gets x =
    // -2.5, which becomes -2.
    m_tooltip->SetPosition(Vec<3, float>(std::floor(x + 0.5f), std::floor(y + 0.5f), o.z));
}

// Replaces whatever label is shown; null just removes it. During a drag no new label appears. The
// label stays owned by its button, so only its node is added and removed here.
void ButtonGroupGizmo::ShowTooltip(CanvasGizmo* tooltip)
{
    if (m_tooltip) {
        RemoveChildNode(m_tooltip->GetRenderNode());
        m_tooltip = nullptr;
    }
    if (!tooltip || m_dragging)
        return;
    m_tooltip = tooltip;
    PositionTooltip();
    InsertChildNodeAtFront(tooltip->GetRenderNode());
}

void ButtonGroupGizmo::RemoveTooltip(CanvasGizmo* tooltip)
{
    // Buttons without the mouse over them call this on every update, so the comparison keeps them
    // from removing the label of another button.
    if (!tooltip || tooltip != m_tooltip)
        return;
    RemoveChildNode(tooltip->GetRenderNode());
    m_tooltip = nullptr;
}

void ButtonGroupGizmo::CloseShownFlyout()
{
    if (!m_flyout)
        return;
    // ToggleFlyout may itself lead to RemoveFlyout, which clears m_flyout; hence the second test
    // below.
    if (auto* button = dynamic_cast<FlyoutButton*>(m_flyout->Parent()))
        button->ToggleFlyout(false);
    // A flyout whose button is not one of ours is only taken away.
    if (m_flyout)
        RemoveFlyout(m_flyout);
}

void ButtonGroupGizmo::ShowFlyout(ButtonGroupGizmo* flyout)
{
    CloseShownFlyout();
    if (!flyout)
        return;
    flyout->Layout();
    // Set before PositionFlyout, which does nothing while m_flyout is null.
    m_flyout = flyout;
    PositionFlyout();
    AddChildNode(flyout->GetRenderNode());
}

// Only detaches the flyout; the group does not delete it, so it can be shown again.
void ButtonGroupGizmo::RemoveFlyout(ButtonGroupGizmo* flyout)
{
    if (!flyout || flyout != m_flyout)
        return;
    RemoveChildNode(flyout->GetRenderNode());
    m_flyout = nullptr;
}

} // namespace zyl
