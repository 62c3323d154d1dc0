/*
 * Turns pointer calls into button looks, drags and observer calls. HoverUpdate walks the buttons,
 * lets at most one claim the pointer and records it in hoverIndex, while a press is kept in
 * pressedIndex; both are checked against the list's size before they are used to reach a button. A
 * press on the grip starts a drag that shifts dockOffset, and the release docks the strip at an
 * edge. The remaining methods find and change buttons by id, where a flyout can answer for the
 * choices behind it.
 */
#include "Toolbar.h"

#include "CameraOperations.h"
#include "ToolbarObserver.h"

#include <cmath>

namespace Navora {

namespace {

bool IsPressedLook(std::int32_t state)
{
    return state == ToolbarButton::StatePressed || state == ToolbarButton::StatePressedArrow;
}

Box2 CatchmentBox(TweenSequence& cx, TweenSequence& cy, TweenSequence& hx, TweenSequence& hy)
{
    return Box2(Vector2(cx.Evaluate(), cy.Evaluate()), Vector2(hx.Evaluate(), hy.Evaluate()));
}

} // namespace

// The look of one button for the present pointer. Only the first button in
// list order whose box holds the point (the press position while the
// pointer button is down) takes the hover and the press: with overlapping
// boxes, such as the close button over the grip, the button shown as
// hovered is then always the one a press goes to.
bool Toolbar::UpdateLook(std::size_t index, bool& claimed)
{
    ToolbarButton& b = buttons[index];
    if (b.hidden || b.overflowed)
        return false;
    const std::int32_t old = b.state;
    // Such a button claims nothing, so an enabled button later in the list that overlaps it can
    // still take the pointer. The result is true only on a change, which is what leads to a
    // repaint.
    if (!b.enabled || b.kind == ToolbarButton::KindSeparator) {
        if (old == ToolbarButton::StateDisabled)
            return false;
        b.state = ToolbarButton::StateDisabled;
        return true;
    }
    std::int32_t look = b.toggled ? ToolbarButton::StateToggled : ToolbarButton::StateNormal;
    if (visible && !claimed) {
        const Vector2 pointer(pointerX, pointerY);
        const bool flyout = b.kind == ToolbarButton::KindFlyout;
        // The press position picks the button, the present position its look: sliding off a
        // pressed button shows hover, sliding back shows pressed again. A flyout pressed on its
        // arrow drops to hover over the main part, but one pressed on the main part stays pressed
        // over the arrow.
        if (pointerDown) {
            const Vector2 press(pressX, pressY);
            if (b.buttonBox.Contains(press)) {
                claimed = true;
                hovering = true;
                hoverIndex = static_cast<std::int64_t>(index);
                if (!b.buttonBox.Contains(pointer))
                    look = ToolbarButton::StateHover;
                else if (flyout && b.arrowBox.Contains(press))
                    look = b.arrowBox.Contains(pointer) ? ToolbarButton::StatePressedArrow : ToolbarButton::StateHover;
                else
                    look = ToolbarButton::StatePressed;
            }
        } else if (b.buttonBox.Contains(pointer)) {
            claimed = true;
            hovering = true;
            hoverIndex = static_cast<std::int64_t>(index);
            look = (flyout && (old == ToolbarButton::StatePressedArrow || b.arrowBox.Contains(pointer)))
                       ? ToolbarButton::StateHoverArrow
                       : ToolbarButton::StateHover;
        }
    }
    if (look == old)
        return false;
    // Recorded once per press. Sliding off does not clear it, as the test below waits for the
    // release, so coming back continues the same press.
    if (IsPressedLook(look) && !pressed) {
        pressed = true;
        pressedIndex = static_cast<std::int64_t>(index);
    }
    if (IsPressedLook(old) && pressed && !pointerDown) {
        pressed = false;
        pressedIndex = -1;
    }
    b.state = look;
    return true;
}

void Toolbar::HoverUpdate()
{
    bool changed = false;
    // During a drag looks and hover stay frozen, so the strip moving under the pointer does not
    // pick other buttons.
    if (!dragging) {
        hovering = false;
        hoverIndex = -1;
        bool claimed = false;
        // The call stands before the || on purpose: the other way round, the first change would
        // short-circuit the rest and leave later buttons with stale looks.
        for (std::size_t i = 0; i < buttons.Size(); ++i)
            changed = UpdateLook(i, claimed) || changed;
    }
    bool inStrip = false;
    bool inCatchment = false;
    if (visible) {
        inStrip = IsPointInside(pointerX, pointerY);
        inCatchment =
            CatchmentBox(hitCenterX, hitCenterY, hitHalfWidth, hitHalfHeight).Contains(Vector2(pointerX, pointerY));
    }
    // Draw picks the cursor by the catchment box, so crossing its border needs a frame even when
    // no button changed.
    if (inStrip != insideStrip || inCatchment != insideCatchment)
        changed = true;
    insideStrip = inStrip;
    insideCatchment = inCatchment;
    changed = RefreshOpacityTarget() || changed;
    if (changed && visible)
        RequestUpdate();
}

// Reports the leave before the enter. The new index is checked only after the leave call has
// returned, since an observer may have shortened the list in it.
void Toolbar::ReportHoverChange(bool wasHovering, std::int64_t oldIndex)
{
    const auto valid = [this](std::int64_t i) { return i >= 0 && static_cast<std::size_t>(i) < buttons.Size(); };
    if (wasHovering && (!hovering || hoverIndex != oldIndex) && valid(oldIndex))
        NotifyHoverLeft(buttons[static_cast<std::size_t>(oldIndex)]);
    if (hovering && (!wasHovering || hoverIndex != oldIndex) && valid(hoverIndex))
        NotifyHoverEntered(buttons[static_cast<std::size_t>(hoverIndex)]);
}

bool Toolbar::OnPointerMove(int x, int y)
{
    // Stored even while locked, so that unlocking works out the hover at the pointer's present
    // place.
    pointerX = x;
    pointerY = y;
    if (locked)
        return false;
    if (dragging) {
        // Computed from the press position, not added up move by move, so clamping loses nothing.
        // With a start offset of 30 and a press at 100, a pointer at 150 asks for 80; if that is
        // clamped to 60, going back to 120 still gives 50.
        dockOffset = dragStartOffset + Vector2(pointerX - pressX, pointerY - pressY);
        ClampDockOffset();
        UpdateLayout();
        RequestUpdate();
        return true;
    }
    // Taken before HoverUpdate, which resets both; the comparison afterwards needs the earlier
    // values.
    const bool wasHovering = hovering;
    const std::int64_t oldIndex = hoverIndex;
    HoverUpdate();
    ReportHoverChange(wasHovering, oldIndex);
    return pressed;
}

bool Toolbar::OnPointerDown(int x, int y)
{
    if (locked)
        return false;
    pointerX = pressX = x;
    pointerY = pressY = y;
    // This and the cleared press must come before HoverUpdate: UpdateLook goes by the press
    // position only while the pointer is down, and records a press only when none is on.
    pointerDown = true;
    pressed = false;
    pressedIndex = -1;
    dragging = false;
    HoverUpdate();
    // No button took the press. The result is still true on the strip's own surface between the
    // buttons.
    if (!pressed || pressedIndex < 0 || static_cast<std::size_t>(pressedIndex) >= buttons.Size())
        return insideStrip;
    ToolbarButton& b = buttons[static_cast<std::size_t>(pressedIndex)];
    if (b.kind == ToolbarButton::KindGrip) {
        // A strip hanging at the cube comes loose and is dragged from where
        // it is.
        UnlinkFromObstacle();
        dragging = true;
        // Read after the unlinking, so the drag starts from whatever offset that leaves.
        dragStartOffset = dockOffset;
        animatePosition = false;
        if (renderer)
            renderer->SetCursor(CursorPan);
    } else if (b.state == ToolbarButton::StatePressedArrow) {
        NotifyFlyoutRequested(b);
    } else if (b.state == ToolbarButton::StatePressed) {
        NotifyButtonPressed(b);
    }
    return true;
}

bool Toolbar::OnPointerUp(int x, int y)
{
    pointerX = x;
    pointerY = y;
    // Cleared before the lock test; a release during a lock would otherwise leave the toolbar
    // believing the pointer is still down.
    pointerDown = false;
    if (locked)
        return false;
    bool clickDue = false;
    std::size_t clicked = 0;
    if (dragging) {
        Drop();
    } else if (pressed && pressedIndex >= 0 && static_cast<std::size_t>(pressedIndex) < buttons.Size()) {
        const ToolbarButton& b = buttons[static_cast<std::size_t>(pressedIndex)];
        // Decided before HoverUpdate, which replaces the pressed look. A press that slid off its
        // button and was released elsewhere gives no click.
        if (b.buttonBox.Contains(Vector2(x, y)) && IsPressedLook(b.state)) {
            clickDue = true;
            clicked = static_cast<std::size_t>(pressedIndex);
        }
    }
    const bool result = pressed;
    HoverUpdate();
    pressed = false;
    pressedIndex = -1;
    // Sent last, when the press has been cleared, so an observer that calls back into the toolbar
    // does not meet a half-finished press.
    if (clickDue && clicked < buttons.Size())
        NotifyButtonClicked(buttons[clicked]);
    return result;
}

// The strip goes to the edge nearest its centre and glides there from where
// it was let go.
void Toolbar::Drop()
{
    animateSize = false;
    const Box2 box = GetBox();
    const Vector2 low = box.GetMin();
    const Vector2 high = box.GetMax();
    // Rounds the middle to a whole pixel: 10 and 31 give 21. Distances to the edges then come out
    // as whole numbers for whole view sizes, and ties can be found with plain equality.
    const double centreX = std::floor((low.x + high.x + 1.0) / 2.0);
    const double centreY = std::floor((low.y + high.y + 1.0) / 2.0);
    const double W = viewWidth;
    const double H = viewHeight;
    const double L = centreX;
    const double R = W - centreX;
    const double B = centreY;
    double T = H - centreY;
    // y grows upwards, so the top edge is at H. A strip whose left side is not beyond the reserved
    // width sees that edge lower: with H = 600, a centre at 500 and a reserved height of 30, T is
    // 70.
    if (!(low.x > reservedWidth))
        T -= reservedHeight;

    int mode = layoutMode;
    if (L < T && L < R && L < B) {
        mode = LayoutLeft;
    } else if (T < L && T < R && T < B) {
        mode = LayoutTop;
    } else if (R < L && R < T && R < B) {
        mode = LayoutRight;
    } else if (B < L && B < T && B < R) {
        mode = LayoutBottom;
    } else {
        // Two or more edges share the smallest distance.
        const double nearest = std::min(std::min(L, T), std::min(R, B));
        // Between neighbouring edges the present one is kept if it is among the nearest, otherwise
        // a vertical side wins. In a view of 800 x 800 a centre at (100, 700) ties left and top: a
        // strip docked at the top stays there, another goes left. Opposite edges have fixed
        // winners, right and top.
        const bool l = L == nearest, t = T == nearest, r = R == nearest, b = B == nearest;
        if (l && t)
            mode = layoutMode == LayoutTop ? LayoutTop : LayoutLeft;
        else if (l && r)
            mode = LayoutRight;
        else if (l && b)
            mode = layoutMode == LayoutBottom ? LayoutBottom : LayoutLeft;
        else if (t && r)
            mode = layoutMode == LayoutTop ? LayoutTop : LayoutRight;
        else if (t && b)
            mode = LayoutTop;
        else if (r && b)
            mode = layoutMode == LayoutBottom ? LayoutBottom : LayoutRight;
    }
    layoutMode = mode;
    const double releaseX = centerX.Evaluate();
    const double releaseY = centerY.Evaluate();
    if (mode == LayoutTop || mode == LayoutBottom) {
        horizontal = 1;
        // The offset is counted from the middle of the edge: a release at x = 500 in a view 800
        // wide gives 100. Across the edge it is zero, which is what brings the strip back to the
        // edge.
        dockOffset = Vector2(releaseX - W / 2.0, 0.0);
    } else {
        horizontal = 0;
        dockOffset = Vector2(0.0, releaseY - H / 2.0);
    }
    // Two layout passes are needed. The first, without gliding, lets ClampDockOffset work on the
    // strip in its new mode; then the centre is put back to the release point and the second pass
    // starts the glide from there.
    animatePosition = false;
    LayoutPass();
    ClampDockOffset();
    dragging = false;
    NotifyMoved();
    centerX = TweenSequence(releaseX);
    centerY = TweenSequence(releaseY);
    animatePosition = true;
    LayoutPass();
    if (renderer)
        renderer->SetCursor(CursorArrow);
    RequestUpdate();
}

bool Toolbar::OnContextRequest(int x, int y)
{
    if (locked)
        return false;
    pointerX = x;
    pointerY = y;
    HoverUpdate();
    // Refused while the pointer is down, so a context request cannot interrupt a press or a drag.
    if (pointerDown || !hovering || hoverIndex < 0 || static_cast<std::size_t>(hoverIndex) >= buttons.Size())
        return false;
    NotifyContextRequested(buttons[static_cast<std::size_t>(hoverIndex)]);
    // True says that a button was under the pointer, whether or not an observer acted on it.
    return true;
}

bool Toolbar::IsOverButton(int x, int y)
{
    if (locked)
        return false;
    pointerX = x;
    pointerY = y;
    return !pointerDown && hovering;
}

void Toolbar::SetLocked(bool value)
{
    if (value == locked)
        return;
    locked = value;
    const bool wasHovering = hovering;
    const std::int64_t oldIndex = hoverIndex;
    // Pointer calls return early while locked, so the change takes effect here: unless a fade is
    // running, the opacity goes to minOpacity on locking and back to the pointer's distance on
    // unlocking.
    HoverUpdate();
    ReportHoverChange(wasHovering, oldIndex);
}

const std::wstring& Toolbar::GetHoverButtonName() const
{
    if (!pointerDown && hovering && hoverIndex >= 0 && static_cast<std::size_t>(hoverIndex) < buttons.Size())
        return buttons[static_cast<std::size_t>(hoverIndex)].name;
    // A member, because a reference is returned and a local string would be gone by the time the
    // caller read it.
    return emptyName;
}

int Toolbar::GetHoverButtonId() const
{
    if (!pointerDown && hovering && hoverIndex >= 0 && static_cast<std::size_t>(hoverIndex) < buttons.Size())
        return buttons[static_cast<std::size_t>(hoverIndex)].id;
    return 0;
}

// Notifications. A copy of the observer set is walked, so an observer that
// removes itself during the call does not upset the walk.

void Toolbar::NotifyButtonClicked(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current)
        o->OnButtonClicked(button);
}

bool Toolbar::NotifyButtonPressed(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current) {
        // The first observer to answer true ends the walk. The set is ordered by address, so
        // nothing may depend on which observer is asked first.
        if (o->OnButtonPressed(button)) {
            RequestRepaint();
            return true;
        }
    }
    return false;
}

void Toolbar::NotifyHoverEntered(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current)
        o->OnHoverEntered(button);
}

void Toolbar::NotifyHoverLeft(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current)
        o->OnHoverLeft(button);
}

bool Toolbar::NotifyFlyoutRequested(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current) {
        if (o->OnFlyoutRequested(button)) {
            RequestRepaint();
            // An accepted flyout request also counts as a click on the flyout, and it goes to the
            // whole set, including observers the request did not reach.
            NotifyButtonClicked(button);
            return true;
        }
    }
    return false;
}

bool Toolbar::NotifyContextRequested(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current) {
        if (o->OnContextRequested(button)) {
            RequestRepaint();
            return true;
        }
    }
    return false;
}

void Toolbar::NotifyOverflowChanged(ToolbarButton& button)
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current)
        o->OnOverflowChanged(button);
}

void Toolbar::NotifyLayoutModeChanged()
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current)
        o->OnLayoutModeChanged();
}

void Toolbar::NotifyMoved()
{
    const std::set<ToolbarObserver*> current = observers;
    for (ToolbarObserver* o : current)
        o->OnMoved();
}

// Buttons by id.

ToolbarButton* Toolbar::FindFlyoutHolding(int id)
{
    for (ToolbarButton& b : buttons) {
        if (b.kind == ToolbarButton::KindFlyout && b.subButtons.FindById(id))
            return &b;
    }
    return nullptr;
}

// The list itself comes first, because a flyout carries the id of its chosen sub-button. For a
// choice not shown, the result is the flyout and not the sub-button, so asking for or changing its
// enabled or hidden flag concerns the whole flyout.
ToolbarButton* Toolbar::FindMatch(int id)
{
    if (ToolbarButton* b = buttons.FindById(id))
        return b;
    return FindFlyoutHolding(id);
}

const ToolbarButton* Toolbar::FindMatch(int id) const
{
    // The search changes nothing and its result becomes const again on return, so the cast only
    // saves a second copy of the search.
    return const_cast<Toolbar*>(this)->FindMatch(id);
}

// Copies what identifies and depicts the choice. Kind, sizes, boxes, flags and the sub-button list
// stay the flyout's own, and from here on it answers to the sub-button's id.
void Toolbar::TakeSubButton(ToolbarButton& flyout, const ToolbarButton& sub)
{
    flyout.icon = sub.icon;
    flyout.id = sub.id;
    flyout.name = sub.name;
    flyout.userData = sub.userData;
}

bool Toolbar::HasButton(int id) const
{
    return buttons.FindById(id) != nullptr;
}

bool Toolbar::IsButtonEnabled(int id) const
{
    const ToolbarButton* b = FindMatch(id);
    return b && b->enabled;
}

bool Toolbar::IsButtonHidden(int id) const
{
    const ToolbarButton* b = FindMatch(id);
    return b && b->hidden;
}

bool Toolbar::IsButtonOverflowed(int id) const
{
    const ToolbarButton* b = FindMatch(id);
    return b && b->overflowed;
}

bool Toolbar::IsButtonToggled(int id) const
{
    // Looks at the list alone: a choice that its flyout does not show counts as not toggled, even
    // when the flyout is.
    const ToolbarButton* b = buttons.FindById(id);
    return b && b->toggled;
}

bool Toolbar::SetButtonEnabled(int id, bool value)
{
    ToolbarButton* b = FindMatch(id);
    if (!b || b->enabled == value)
        return false;
    b->enabled = value;
    RequestRepaint();
    return true;
}

bool Toolbar::SetButtonHidden(int id, bool value)
{
    ToolbarButton* b = FindMatch(id);
    if (!b || b->hidden == value)
        return false;
    b->hidden = value;
    // Lets the strip glide to its new length; Draw switches this off again when the resize has
    // ended.
    animateSize = true;
    RequestRepaint();
    return true;
}

bool Toolbar::SelectSubButton(int id)
{
    // The id is already on show, as a button or as a flyout's present choice, so there is nothing
    // to select.
    if (buttons.FindById(id))
        return false;
    ToolbarButton* flyout = FindFlyoutHolding(id);
    if (!flyout)
        return false;
    const ToolbarButton sub = *flyout->subButtons.FindById(id);
    TakeSubButton(*flyout, sub);
    RequestRepaint();
    return true;
}

// Tries the list first, then the flyouts. With a flyout showing 11 and holding 11 and 12, toggling
// 12 on gives the flyout the icon, id and name of 12 and sets its flag. For an id in no flyout,
// false means that no button had to change.
bool Toolbar::SetButtonToggled(int id, bool value)
{
    for (ToolbarButton& b : buttons) {
        if (b.id == id && b.toggled != value) {
            b.toggled = value;
            RequestRepaint();
            return true;
        }
    }
    ToolbarButton* flyout = FindFlyoutHolding(id);
    if (!flyout)
        return false;
    if (value) {
        // This lookup cannot come back null: the flyout was picked because its list holds the id.
        const ToolbarButton sub = *flyout->subButtons.FindById(id);
        TakeSubButton(*flyout, sub);
        flyout->toggled = true;
    } else if (flyout->toggled) {
        flyout->toggled = false;
    }
    RequestRepaint();
    return true;
}

} // namespace Navora
