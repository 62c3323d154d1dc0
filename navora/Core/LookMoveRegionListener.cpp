/*
 * Mouse and key events go to one of two tools, picked by mode at the press. The press also hides
 * and locks the menu and copies the wheel's settings into the look tool; the release shows the
 * menu again, and Render unlocks it once both tools are idle and the button is up. Later events
 * are routed by the stored mode, so letting go of Shift during a drag does not change tools.
 */
#include "LookMoveRegionListener.h"

#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "LookAtTool.h"
#include "LookMoveTool.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "TrackMenu.h"

namespace Navora {

LookMoveRegionListener::LookMoveRegionListener(TrackMenu* menu, Helmring* wheel, bool lookAtAllowed)
    : RegionListener(menu)
    , wheel(wheel)
    , lookAtAllowed(lookAtAllowed)
    , lookTool(std::make_unique<LookMoveTool>())
    , lookAtTool(std::make_unique<LookAtTool>())
{
}

LookMoveRegionListener::~LookMoveRegionListener() = default;

bool LookMoveRegionListener::ToolsIdle() const
{
    return lookTool->IsIdle() && lookAtTool->IsIdle();
}

void LookMoveRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    // A new press could change mode, and Render would then stop drawing the look-at tool, whose
    // own Render is what clears shotRunning.
    if (lookTool->shotRunning || lookAtTool->shotRunning)
        return; // the look-at flight still runs
    if (!menu || !wheel)
        return;
    menu->SetVisible(false);
    menu->SetLocked(true);
    const HelmringParameters& settings = wheel->GetParameters();
    // Shift, the constructor's permission and the wheel setting must all hold for 1; any one
    // missing gives 0.
    mode = menu->IsShiftDown() && lookAtAllowed && settings.shiftLooksAt ? 1 : 0;
    RegionListenerState* hot = menu->GetHotRegion();
    if (mode == 0) {
        hot->wrapCursorText = true;
        hot->cursorTextLabel = lookCursorLabel;
        hot->activeCursor = CursorLook;
        RegionListenerSupport::Bind(lookTool.get(), menu, wheel);
        // Set before the press is passed on, because the look tool copies the inversion and the up
        // setting into the application settings at that moment.
        lookTool->invertVertical = settings.invertVerticalAxis;
        lookTool->levelUp = settings.preserveSceneUp;
        lookTool->speed = settings.speedFactor;
        lookTool->OnLeftButtonDown(x, y);
        lookTool->hudLabel = RegionListenerSupport::HudAllowed(wheel) ? lookMessageLabel : nullptr;
    } else {
        hot->wrapCursorText = false;
        hot->cursorTextLabel = lookAtCursorLabel;
        hot->activeCursor = CursorLookAtSurface;
        RegionListenerSupport::Bind(lookAtTool.get(), menu, wheel);
        lookAtTool->pivotBall = wheel->GetPivotBall();
        lookAtTool->OnLeftButtonDown(x, y);
    }
}

void LookMoveRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    // Only the base class sees moves during a flight.
    if (lookTool->shotRunning || lookAtTool->shotRunning)
        return;
    if (mode == 0) {
        // A speed change during the look applies at once.
        if (wheel)
            lookTool->speed = wheel->GetParameters().speedFactor;
        lookTool->OnMouseMove(x, y);
    } else {
        lookAtTool->OnMouseMove(x, y);
    }
}

void LookMoveRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (mode == 0)
        lookTool->OnLeftButtonUp(x, y);
    else
        lookAtTool->OnLeftButtonUp(x, y);
    if (menu)
        menu->SetVisible(true); // stays locked until the tools are idle
}

void LookMoveRegionListener::OnKeyDown(int key)
{
    if (mode == 0) {
        if (wheel)
            lookTool->speed = wheel->GetParameters().speedFactor;
        lookTool->OnKeyDown(key);
    } else {
        lookAtTool->OnKeyDown(key);
    }
}

void LookMoveRegionListener::OnKeyUp(int key)
{
    // Key releases are passed on too, since the look tool recomputes its slide when an arrow key
    // comes up.
    if (mode == 0) {
        if (wheel)
            lookTool->speed = wheel->GetParameters().speedFactor;
        lookTool->OnKeyUp(key);
    } else {
        lookAtTool->OnKeyUp(key);
    }
}

void LookMoveRegionListener::Render()
{
    if (mode == 0)
        lookTool->Render();
    else
        lookAtTool->Render();
    // Also covers a finished flight, when no further mouse event would free the menu.
    if (ToolsIdle() && !pressed && menu) {
        menu->SetLocked(false);
        menu->SetVisible(true);
    }
}

void LookMoveRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    RegionListenerSupport::LoadLabels(
        renderer,
        {{lookMessageLabel, StrHudLookBottom}, {lookCursorLabel, StrCursorLook}, {lookAtCursorLabel, StrCursorLookAt}},
        load);
}

} // namespace Navora
