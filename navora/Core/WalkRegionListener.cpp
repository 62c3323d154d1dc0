/*
 * Turns the button, key and frame events of a wheel region into one walk made by the walk tool. A
 * press binds the tool to the menu's and wheel's objects before handing it the press; moves and
 * keys are then passed on, and the release ends the walk and brings the menu back. The listener
 * adds what the tool does not do itself: stepping and boosting the wheel's speed factor, putting
 * the cursor back after a Shift press, and choosing the message to fade in or out. The three
 * message flags carry that choice from frame to frame, and a release arms them for the next walk.
 */
#include "WalkRegionListener.h"

#include "ApplicationParameters.h"
#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "FlyOperation.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "Icon2D.h"
#include "NavigationCodes.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "TrackMenu.h"
#include "Tween.h"
#include "TweenSequence.h"
#include "WalkTool.h"

namespace Navora {

namespace {

// Textures "HRwalkI" and "HRwalkA", the walk tool's centre mark.
constexpr TextureID kWalkIdle = 93;
constexpr TextureID kWalkActive = 94;
// The wheel's walk speed keys.
constexpr int kSlower = 9;
constexpr int kFaster = 10;
constexpr double kFadeSeconds = 0.8;
constexpr double kSpeedRampSeconds = 0.5;

} // namespace

WalkRegionListener::WalkRegionListener(TrackMenu* menu, Helmring* wheel)
    : RegionListener(menu)
    , wheel(wheel)
    , tool(std::make_unique<WalkTool>())
{
}

// Defined here because the header only forward-declares WalkTool, and unique_ptr needs the
// complete type to delete it.
WalkRegionListener::~WalkRegionListener() = default;

void WalkRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    // Bind has to come before the press, since the tool starts no walk without camera operations
    // and a renderer.
    RegionListenerSupport::Bind(tool.get(), menu, wheel);
    if (wheel)
        tool->SetSnapshotInterval(wheel->GetParameters().walkRewindInterval);
    tool->OnLeftButtonDown(x, y);
    // The tool has just moved the cursor to the walk centre, so restoring it earlier would be
    // undone. The walk still starts from the centre, and the restored position counts as an offset
    // from it.
    if (warpPending) {
        if (Renderer* renderer = RegionListenerSupport::RendererOf(menu))
            renderer->SetCursorPosition(warpX, warpY);
        warpPending = false;
    }
}

void WalkRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    tool->OnMouseMove(x, y);
}

void WalkRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    if (savedSpeedFactor >= 0.0)
        OnKeyUp(KeyPlus); // ends the boost while the tool is still active
    tool->OnLeftButtonUp(x, y);
    if (menu)
        menu->SetVisible(true);
    if (wheel && wheel->GetParameters().showHUDMessages) {
        walkMessageDue = true;
        upDownMessageDue = true;
    }
}

void WalkRegionListener::OnKeyDown(int key)
{
    tool->OnKeyDown(key);
    if (key == KeyShift) {
        warpPending = true;
        warpX = cursorX;
        warpY = cursorY;
    } else if (key == KeyPlus && tool->active && wheel) {
        // Only the first key-down stores the factor. Repeats arrive with a value of 0 or more
        // here, so they raise the speed without overwriting what the release must restore.
        if (savedSpeedFactor < 0.0)
            savedSpeedFactor = wheel->GetParameters().speedFactor;
        wheel->IncreaseWalkSpeed(); // once more per repeated key-down
    }
}

void WalkRegionListener::OnKeyUp(int key)
{
    tool->OnKeyUp(key);
    // Speed keys count only during a press. The same test is why OnMouseUp ends the boost before
    // it releases the tool.
    if (!tool->active || !wheel)
        return;
    // The two speed keys act on release, so holding one gives a single step however often its
    // key-down repeats.
    if (key == kSlower) {
        wheel->DecreaseWalkSpeed();
    } else if (key == kFaster) {
        wheel->IncreaseWalkSpeed();
    } else if (key == KeyPlus && savedSpeedFactor >= 0.0) {
        wheel->GetParameters().speedFactor = savedSpeedFactor;
        savedSpeedFactor = -1.0;
        if (CameraOperations* ops = wheel->GetCameraOperations()) {
            ApplicationParameters* settings = ops->GetApplicationParameters();
            settings->walkSpeed.StartWith(settings->GetWalkSpeed(), 1.0, kSpeedRampSeconds, 0);
        }
    }
}

// The tool has a single message slot, so a new label replaces the previous one at once; a null
// label just empties the slot.
void WalkRegionListener::FadeHudMessage(Icon2D* label, double from, double to)
{
    tool->hudLabel = label;
    if (!label)
        return;
    TweenSequence ramp;
    ramp.Append(Tween(from, to, kFadeSeconds, 0));
    ramp.Start();
    label->SetOpacityRamp(ramp);
}

void WalkRegionListener::UpdateHudMessage()
{
    if (!wheel)
        return;
    if (!RegionListenerSupport::HudAllowed(wheel)) {
        tool->hudLabel = nullptr;
        return;
    }
    if (!tool->cameraOperations)
        return;
    auto* fly = dynamic_cast<FlyOperation*>(tool->cameraOperations->GetOperation(OperationWalk));
    if (!fly)
        return;
    // Within one walk the walk message appears at most once, because walkMessageDue is set again
    // only by a release.
    if (fly->IsCursorNearStart()) {
        if (walkMessageDue) {
            FadeHudMessage(tool->walkLabel, 0.0, 1.0);
            walkMessageDue = false;
            walkMessageShown = true;
            upDownMessageDue = true;
        }
        return;
    }
    // walkMessageShown starts out true, so the second test is needed to keep a message that never
    // appeared from fading out.
    if (walkMessageShown && !walkMessageDue) {
        FadeHudMessage(tool->walkLabel, 1.0, 0.0);
        walkMessageDue = false;
        walkMessageShown = false;
        upDownMessageDue = true;
    }
    // Reading the opacity advances the fade to now, so that its end is seen
    // in this frame and not only after the next drawing of the label.
    bool fading = false;
    if (tool->walkLabel) {
        tool->walkLabel->GetOpacity();
        fading = tool->walkLabel->GetOpacityRamp().IsRunning();
    }
    // The hint waits for the walk message to finish fading, as taking over the slot sooner would
    // cut that fade short.
    if (!fading && upDownMessageDue) {
        FadeHudMessage(tool->upDownLabel, 0.0, 1.0);
        walkMessageDue = false;
        walkMessageShown = false;
        upDownMessageDue = false;
    }
}

void WalkRegionListener::Render()
{
    UpdateHudMessage();
    tool->Render();
}

void WalkRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    renderer->ReferenceTexture(kWalkIdle, load);
    renderer->ReferenceTexture(kWalkActive, load);
    struct Slot {
        // A reference to the tool's own pointer, so the loop below updates the tool and not a
        // copy.
        Icon2D*& label;
        int id;
    };
    Slot labels[] = {
        {tool->walkLabel, StrHudWalk}, {tool->walkWarningLabel, StrHudWalkWarn}, {tool->upDownLabel, StrHudWalkUpDown}};
    for (Slot& slot : labels) {
        if (load) {
            slot.label = renderer->AcquireLabel(slot.id);
        } else if (slot.label) {
            // Emptied before the release so that the tool does not keep a label it has given back.
            if (tool->hudLabel == slot.label)
                tool->hudLabel = nullptr;
            slot.label = renderer->ReleaseLabel(slot.id);
        }
    }
}

} // namespace Navora
