#pragma once

#include <vector>

#include "CanvasGizmo.h"

namespace zyl {

class ButtonGizmo;

// A toolbar of the canvas: a row or a column of buttons on a dark rounded
// background, one of them the active (selected) item. The group routes the
// mouse to its items in group coordinates (the holder's less the group's
// position), clicks an item on a press and release over it, shows the
// tooltip of the item under the mouse, can be dragged by its background
// (with a grip strip at its start), sticks to the view's right and bottom
// edges and turns from a row into a column against a side edge. A flyout
// button's flyout group is shown inside the group while open.
//
// The group owns its items and its background; a shown flyout belongs to
// its flyout button and a shown tooltip to its button. Its own size stays
// 1: its extent is Width() x Height(), which docking uses. GUI thread only.
class PVVISUALIZATION_EXPORT ButtonGroupGizmo : public CanvasGizmo {
public:
    ButtonGroupGizmo(CanvasGizmo* parent, GrafoGraphicsContext* context, float x, float y, bool horizontal,
                     bool draggable, int defaultIndex);
    ~ButtonGroupGizmo() override;

    bool OnMouseButtonDown(const MouseEvent& event) override;
    bool OnMousePosition(const MouseEvent& event) override;
    bool OnMouseButtonUp(const MouseEvent& event) override;
    bool IsMouseOver(const MouseEvent& event) override;
    bool Update(float mouseX, float mouseY, double time) override;
    float DockWidth() const override { return m_width; }
    float DockHeight() const override { return m_height; }

    // Shows f (laid out, placed next to its flyout button) instead of the
    // flyout shown now, which is closed through its button.
    virtual void ShowFlyout(ButtonGroupGizmo* flyout);
    // Takes f's node away when f is the flyout shown.
    virtual void RemoveFlyout(ButtonGroupGizmo* flyout);
    // Shows the tooltip (null: none) instead of the one shown now; nothing
    // is shown while the group is dragged.
    virtual void ShowTooltip(CanvasGizmo* tooltip);
    virtual void RemoveTooltip(CanvasGizmo* tooltip);
    // Makes the item the active one; clicking the active item falls back to
    // the default item when the group has one.
    virtual void ActivateItem(ButtonGizmo* item);
    // Moves the group, docking it to the bottom and right edges and turning
    // it against the side and top edges.
    virtual void SetPositionAndDock(const Vec<3, float>& position);

    // Appends an item that the group then owns; activate makes the first
    // item the active one.
    void AddButton(ButtonGizmo* button, bool activate);
    int ButtonCount() const { return int(m_buttons.size()); }
    // 0 <= index < ButtonCount(); null for an empty group.
    ButtonGizmo* Button(int index) const;
    int ActiveIndex() const { return m_activeIndex; }
    ButtonGizmo* ActiveButton() const;
    int DefaultIndex() const { return m_defaultIndex; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    bool IsHorizontal() const { return m_horizontal; }
    bool IsDragging() const { return m_dragging; }
    ButtonGroupGizmo* ShownFlyout() const { return m_flyout; }
    CanvasGizmo* ShownTooltip() const { return m_tooltip; }
    ButtonGizmo* Background() const { return m_background; }
    // Every item switched off, the shown flyout closed.
    void DeactivateAll();

    // The laid-out extent and places; the grip strip's width.
    static constexpr float GripWidth = 7.f;
    static constexpr float Spacing = 3.f;

protected:
    // Places the items, computes the extent and paints the background.
    virtual void Layout();
    void PositionFlyout();
    void PositionTooltip();

private:
    // The event in group coordinates.
    MouseEvent ToGroup(const MouseEvent& event) const;
    // Closes the shown flyout through its flyout button.
    void CloseShownFlyout();

    std::vector<ButtonGizmo*> m_buttons; // owned
    ButtonGizmo* m_pressed = nullptr;
    ButtonGroupGizmo* m_flyout = nullptr; // owned by its flyout button
    CanvasGizmo* m_tooltip = nullptr;     // owned by its button
    ButtonGizmo* m_background = nullptr;  // owned
    int m_activeIndex = -1;
    float m_width = 0.f;
    float m_height = 0.f;
    float m_backgroundMinOpacity = 0.6f;
    bool m_needsLayout = false;
    bool m_horizontal;
    bool m_draggable;
    bool m_dragging = false;
    Vec<3, float> m_dragOffset;
    int m_defaultIndex;
};

} // namespace zyl
