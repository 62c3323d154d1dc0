/*
 * Feeds a menu region's press, drag and release to its own orbit tool and hides the menu while the
 * drag lasts. The press binds the tool and sets its pivot ball, upright flag and message before
 * passing the event on; the release undoes the message and shows the menu again.
 */
#include "OrbitRegionListener.h"

#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "OrbitTool.h"
#include "PivotBall.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "TrackMenu.h"

namespace Navora {

OrbitRegionListener::OrbitRegionListener(TrackMenu* menu, Helmring* wheel, int pivotLabelId, int messageId,
                                         bool keepSceneUp)
    : RegionListener(menu)
    , wheel(wheel)
    , tool(std::make_unique<OrbitTool>())
    , pivotLabelId(pivotLabelId)
    , messageId(messageId)
    , keepSceneUp(keepSceneUp)
{
    // Without a wheel there is no ball, and the tool orbits without showing one.
    tool->pivotBall = wheel ? wheel->GetPivotBall() : nullptr;
}

OrbitRegionListener::~OrbitRegionListener() = default;

void OrbitRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    RegionListenerSupport::Bind(tool.get(), menu, wheel);
    if (wheel && wheel->GetPivotBall())
        tool->pivotBall = wheel->GetPivotBall();
    if (tool->pivotBall)
        tool->pivotBall->SetTexture(pivotLabelId);
    // Without a wheel the orbit stays upright.
    const bool preserve = wheel ? wheel->GetParameters().preserveSceneUp : true;
    tool->keepUpright = keepSceneUp || preserve;
    // A basic wheel does not force this message: it warns of a free orbit.
    const bool hud = wheel && wheel->GetParameters().showHUDMessages;
    tool->hudLabel = hud && !tool->keepUpright ? messageLabel : nullptr;
    // This comes last because the tool reads keepUpright and pivotBall while handling the press.
    tool->OnLeftButtonDown(x, y);
}

void OrbitRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    tool->OnMouseMove(x, y);
}

void OrbitRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    tool->OnLeftButtonUp(x, y);
    // The label belongs to the renderer's cache, so the tool does not keep the pointer beyond the
    // drag.
    tool->hudLabel = nullptr;
    if (menu)
        menu->SetVisible(true);
}

void OrbitRegionListener::Render()
{
    tool->Render();
}

void OrbitRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    // A release is made only for a label that is held.
    if (load)
        messageLabel = renderer->AcquireLabel(messageId);
    else if (messageLabel)
        messageLabel = renderer->ReleaseLabel(messageId);
}

} // namespace Navora
