/*
 * Ties a button to a flyout group and to one mini icon per flyout item, kept in a map from item to
 * icon. Clicks and activation lead to ToggleFlyout, which has the parent group show or remove the
 * flyout and, on closing, picks the mini icon again. m_subIcon only borrows an icon from the map,
 * so it is hidden before the map's icons are deleted.
 */
#include "FlyoutButton.h"

#include "ButtonGroupGizmo.h"
#include "GizmoImageCreator.h"
#include "GroupNode.h"

namespace zyl {

FlyoutButton::FlyoutButton(GrafoGraphicsContext* context, float width, float height, const IImagePtr& image, bool plain,
                           float minOpacity)
    : ButtonGizmo(context, width, height, image, plain, minOpacity)
{
}

FlyoutButton::~FlyoutButton()
{
    // An open flyout leaves the group before it goes.
    if (m_open)
        ToggleFlyout(false);
    DestroyFlyout(false);
}

void FlyoutButton::HideSubIcon()
{
    if (m_subIcon)
        RemoveChildNode(m_subIcon->GetRenderNode());
    m_subIcon = nullptr;
}

void FlyoutButton::DestroyFlyout(bool keepGroup)
{
    // Takes the shown icon's node out of this button and clears m_subIcon while the icon still
    // exists; the loop below deletes that icon too.
    HideSubIcon();
    for (auto& entry : m_miniIcons)
        delete entry.second;
    m_miniIcons.clear();
    if (!keepGroup) {
        delete m_flyout;
        m_flyout = nullptr;
    }
}

void FlyoutButton::SetFlyout(ButtonGroupGizmo* flyout)
{
    if (m_open)
        ToggleFlyout(false);
    // Setting the same group again rebuilds only the icons. Deleting the group here would leave
    // m_flyout pointing at a dead object.
    if (flyout == m_flyout) {
        DestroyFlyout(true);
    } else {
        DestroyFlyout(false);
        m_flyout = flyout;
    }
    if (!m_flyout)
        return;
    m_flyout->SetParent(this);
    for (int i = 0; i < m_flyout->ButtonCount(); ++i)
        if (ButtonGizmo* item = m_flyout->Button(i))
            m_miniIcons[item] = CreateMiniIcon(item);
    UpdateSubIcon();
}

ButtonGizmo* FlyoutButton::CreateMiniIcon(ButtonGizmo* item)
{
    // Rounds to the nearest pixel: an item 64 wide gives 25.6 + 0.5, cut to 26.
    const int w = int(item->Width() * 0.4f + 0.5f), h = int(item->Height() * 0.4f + 0.5f);
    auto* icon = new ButtonGizmo(GC(), 1.f, 1.f, IImagePtr(), true, 0.6f);
    GizmoImageCreator* creator = GizmoImageCreator::Instance();
    if (creator && item->Icon()) {
        IImagePtr image;
        creator->CreateFramedImage(image, item->Icon(), w, h, 0.f, false, true);
        icon->InitGraphics(image, w, h, true);
    }
    icon->SetParent(this);
    // Fractions of this button, whose node is scaled by its size.
    icon->SetPosition(Vec<3, float>(0.6f - 4.f / item->Width(), 0.6f - 4.f / item->Height(), 0.f));
    // With this button and the item both 64 wide, the icon starts at 0.6 - 4/64 = 0.5375 and ends
    // at 0.9375, which is pixel 60 and leaves the 4 pixel gap.
    icon->SetSize(Vec<3, float>(0.4f, 0.4f, 1.f));
    icon->SetActiveRegion(ActiveRegion());
    return icon;
}

void FlyoutButton::UpdateSubIcon()
{
    HideSubIcon();
    ButtonGizmo* item = m_flyout ? m_flyout->ActiveButton() : nullptr;
    if (!item)
        return;
    auto found = m_miniIcons.find(item);
    if (found == m_miniIcons.end())
        return;
    m_subIcon = found->second;
    InsertChildNodeAtFront(m_subIcon->GetRenderNode());
}

void FlyoutButton::UpdateSubIcon(ButtonGizmo* item)
{
    HideSubIcon();
    if (!item)
        return;
    // A reference to the map's slot: a new key starts as null, and the icon made below is stored,
    // and so owned, through it.
    ButtonGizmo*& icon = m_miniIcons[item];
    if (!icon)
        icon = CreateMiniIcon(item);
    m_subIcon = icon;
    InsertChildNodeAtFront(m_subIcon->GetRenderNode());
}

void FlyoutButton::ToggleFlyout(bool open)
{
    if (!m_flyout)
        return;
    // Without a group as parent only the open state changes. On closing, the mini icon is chosen
    // after the flyout has left, so it follows the item that is active by then.
    if (auto* group = dynamic_cast<ButtonGroupGizmo*>(Parent())) {
        if (open) {
            group->ShowFlyout(m_flyout);
        } else {
            group->RemoveFlyout(m_flyout);
            UpdateSubIcon();
        }
    }
    m_open = open;
}

void FlyoutButton::OnClick(const MouseEvent&)
{
    // A click on a button that is not active does not touch the flyout; opening it takes a click
    // while active.
    if (IsActive())
        ToggleFlyout(!m_open);
}

void FlyoutButton::Activate(bool on)
{
    ButtonGizmo::Activate(on);
    if (!m_flyout)
        return;
    if (on && !m_open) {
        // Choosing the button again applies the sub-item chosen last.
        if (ButtonGizmo* item = m_flyout->ActiveButton())
            item->OnClick(MouseEvent());
    } else if (!on && m_open) {
        ToggleFlyout(false);
    }
}

bool FlyoutButton::Update(float mouseX, float mouseY, double time)
{
    if (m_subIcon) {
        // The icon brightens with the button's region, and stays bright
        // while the button is the active item.
        const BBox<2, float>& region = ActiveRegion();
        m_subIcon->SetActiveRegion(region);
        if (IsActive() && !region.isEmpty())
            m_subIcon->Update(0.5f * (region.min.x + region.max.x), 0.5f * (region.min.y + region.max.y), time);
        else
            m_subIcon->Update(mouseX, mouseY, time);
    }
    return ButtonGizmo::Update(mouseX, mouseY, time);
}

} // namespace zyl
