#pragma once

#include <map>

#include "ButtonGizmo.h"

namespace zyl {

class ButtonGroupGizmo;

// A toolbar button that opens another button group (its flyout) next to
// itself and shows a small copy of the flyout's current item, its mini
// icon, in its lower right corner. The first click on it makes it its
// group's active item (and re-applies the flyout's current item); a click
// on the active button opens or closes the flyout; a click on a flyout item
// closes it.
//
// Owns its flyout group and the mini icons. GUI thread only.
class PVVISUALIZATION_EXPORT FlyoutButton : public ButtonGizmo {
public:
    FlyoutButton(GrafoGraphicsContext* context, float width, float height, const IImagePtr& image, bool plain,
                 float minOpacity);
    ~FlyoutButton() override;

    bool Update(float mouseX, float mouseY, double time) override;
    void OnClick(const MouseEvent& event) override;
    void Activate(bool on) override;

    ButtonGroupGizmo* Flyout() const { return m_flyout; }
    bool IsFlyoutOpen() const { return m_open; }
    // Replaces the flyout (which the button then owns) and makes the mini
    // icons of its items.
    void SetFlyout(ButtonGroupGizmo* flyout);
    // Opens or closes the flyout in the button's group.
    void ToggleFlyout(bool open);
    // Shows the mini icon of the flyout's active item (none without one).
    void UpdateSubIcon();
    // Shows the mini icon of the item, made now when there is none.
    void UpdateSubIcon(ButtonGizmo* item);
    // The mini icon shown now, or null.
    ButtonGizmo* SubIcon() const { return m_subIcon; }
    int MiniIconCount() const { return int(m_miniIcons.size()); }

protected:
    // A plain button of 40 % of this button's size, 4 pixels inside its
    // lower right corner, showing the item's icon framed in blue.
    ButtonGizmo* CreateMiniIcon(ButtonGizmo* item);
    // Deletes the mini icons, and the flyout unless keepGroup.
    void DestroyFlyout(bool keepGroup);

private:
    void HideSubIcon();

    bool m_open = false;
    ButtonGroupGizmo* m_flyout = nullptr;             // owned
    std::map<ButtonGizmo*, ButtonGizmo*> m_miniIcons; // icons owned
    ButtonGizmo* m_subIcon = nullptr;                 // one of the icons
};

} // namespace zyl
