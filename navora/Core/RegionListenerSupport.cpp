/*
 * Stateless helpers that reach the menu's and the wheel's services on behalf of region listeners.
 * Null menus, wheels, tools and renderers are accepted and lead to a null, false or default
 * result, so callers can pass on what they hold.
 */
#include "RegionListenerSupport.h"

#include "Box2.h"
#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "Renderer.h"
#include "ResourceIcon2D.h"
#include "Tool.h"
#include "TrackMenu.h"

namespace Navora {

void RegionListenerSupport::Bind(Tool* tool, TrackMenu* menu, Helmring* wheel)
{
    if (!tool)
        return;
    // A null menu or wheel clears the matching service in the tool instead of leaving the earlier
    // one bound.
    tool->SetCameraOperations(menu ? menu->GetCameraOperations() : nullptr);
    tool->SetRenderer(menu ? menu->GetRenderer() : nullptr);
    tool->SetRewindHistory(wheel ? wheel->GetRewindHistory() : nullptr);
}

bool RegionListenerSupport::HudAllowed(Helmring* wheel)
{
    if (!wheel)
        return false;
    return wheel->GetParameters().showHUDMessages || Helmring::IsBasicWheel(wheel->GetActiveWheelIndex());
}

int RegionListenerSupport::FlipY(TrackMenu* menu, int y)
{
    // Row 0 and row height - 1 swap: with a height of 600, 0 becomes 599 and 599 becomes 0.
    return (menu ? menu->GetHeight() : 0) - y - 1;
}

CameraOperations* RegionListenerSupport::CameraOf(TrackMenu* menu)
{
    return menu ? menu->GetCameraOperations() : nullptr;
}

Renderer* RegionListenerSupport::RendererOf(TrackMenu* menu)
{
    return menu ? menu->GetRenderer() : nullptr;
}

CameraParameters RegionListenerSupport::QueryCamera(CameraOperations* ops)
{
    if (!ops)
        return CameraParameters();
    // Starts from the current camera, so that a query that changes nothing still yields a usable
    // one.
    CameraParameters camera = ops->GetCurrentCamera();
    ops->QueryCameraParameters(camera);
    return camera;
}

bool RegionListenerSupport::BeginOverlay(TrackMenu* menu)
{
    Renderer* renderer = RendererOf(menu);
    if (!renderer)
        return false;
    const Vector2 half(menu->GetWidth() / 2.0, menu->GetHeight() / 2.0);
    static const CameraParameters kNoCamera;
    CameraOperations* ops = menu->GetCameraOperations();
    // After true the caller has to close the bracket with EndRender.
    return renderer->BeginRender(Box2(half, half), ops ? ops->GetCurrentCamera() : kNoCamera, Renderer::Overlay);
}

bool RegionListenerSupport::RenderIcon(Renderer* renderer, Icon2D* icon)
{
    if (!renderer || !icon)
        return false;
    if (auto* label = dynamic_cast<DynamicIcon2D*>(icon))
        return renderer->Render(label);
    if (auto* picture = dynamic_cast<ResourceIcon2D*>(icon))
        return renderer->Render(picture);
    return false;
}

void RegionListenerSupport::LoadLabels(Renderer* renderer, std::initializer_list<LabelSlot> labels, bool load)
{
    if (!renderer)
        return;
    for (const LabelSlot& slot : labels) {
        // Each load takes a reference, so loads and releases must pair up. The slot refers to the
        // listener's own pointer; release sets it to null, and a label that was never obtained is
        // not released.
        if (load)
            slot.label = renderer->AcquireLabel(slot.stringId);
        else if (slot.label)
            slot.label = renderer->ReleaseLabel(slot.stringId);
    }
}

} // namespace Navora
