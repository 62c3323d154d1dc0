/*
 * Turns press, drag, hold and release into steps or browsing in the wheel's camera history. A
 * press hides the menu and starts showTimer; a hold or a long enough move reaches BeginBrowse,
 * after which moves blend the camera. The release either ends that browse or, if none was open,
 * steps back, flies there and lets hideTimer close the timeline through EndStepBrowse. The
 * history's own browsing flag is the state these paths share, so each checks it before acting.
 */
#include "RewindRegionListener.h"

#include "CameraOperations.h"
#include "DynamicIcon2D.h"
#include "Helmring.h"
#include "HelmringStrings.h"
#include "RegionListenerSupport.h"
#include "Renderer.h"
#include "RewindHistory.h"
#include "ShotParameters.h"
#include "TrackMenu.h"

#include <cstdlib>

namespace Navora {

namespace {

constexpr double kHoldSeconds = 0.25;
// As long as the flight below, so the timeline stays up while the camera travels.
constexpr double kStepShowSeconds = 0.5;
constexpr double kStepFlightSeconds = 0.5;
// A move of more than this many pixels in either axis opens the timeline.
constexpr int kDragSlack = 3;
// The cursor label sits this far below the marker (above near the bottom).
constexpr double kLabelDrop = 76.0;
// The timeline's pictures: "HRborderI", "HRborderA", "HRbracket",
// "HRbracketS", "HRrewind".
constexpr TextureID kTimelineTextures[] = {89, 90, 91, 92, 100};

} // namespace

void RewindRegionListener::ShowTimelineTimer::OnTimer()
{
    if (owner)
        owner->BeginBrowse();
}

void RewindRegionListener::HideTimelineTimer::OnTimer()
{
    if (owner)
        owner->EndStepBrowse();
}

RewindRegionListener::RewindRegionListener(TrackMenu* menu, Helmring* wheel) : RegionListener(menu), wheel(wheel)
{
    // The ticks do nothing until the owner is set.
    showTimer.owner = this;
    hideTimer.owner = this;
}

RewindRegionListener::~RewindRegionListener()
{
    // The timers point back at this listener, so neither may tick once it is going.
    showTimer.Stop();
    hideTimer.Stop();
}

void RewindRegionListener::OnMouseDown(int x, int y)
{
    RegionListener::OnMouseDown(x, y);
    if (menu)
        menu->SetVisible(false);
    showTimer.Start(kHoldSeconds, false);
}

void RewindRegionListener::OnMouseMove(int x, int y)
{
    RegionListener::OnMouseMove(x, y);
    RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr;
    if (!history)
        return;
    // With a press at x = 100, a move to 103 is still a click, while 104 opens the timeline at
    // once. The hold timer is stopped first because its work is now done here.
    if (pressed && !history->IsBrowsing() && (std::abs(x - pressX) > kDragSlack || std::abs(y - pressY) > kDragSlack)) {
        showTimer.Stop();
        BeginBrowse();
    }
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    // While hideTimer runs, the timeline only shows a click's step. Moves must not blend then, or
    // they would fight the flight to the earlier view.
    if (history->IsBrowsing() && !hideTimer.IsRunning() && ops) {
        history->TrackCursor(Vector2(x, y));
        // The live camera is the starting value that InterpolateCamera then works on in place.
        CameraParameters camera = RegionListenerSupport::QueryCamera(ops);
        history->InterpolateCamera(camera);
        ops->ApplyCameraParameters(camera);
        ops->RequestApplicationUpdate();
    }
}

void RewindRegionListener::BeginBrowse()
{
    RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr;
    // The hold timer, a drag and a click all come here, so a second call while browsing must not
    // lay the timeline out again.
    if (!history || history->IsBrowsing())
        return;
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    history->CreateThumbnails();
    static const CameraParameters kNoCamera;
    // The timeline opens where the button went down.
    history->LayoutForBrowse(Vector2(pressX, pressY), ops ? ops->GetCurrentCamera() : kNoCamera);
    if (ops)
        ops->RequestApplicationUpdate();
}

void RewindRegionListener::OnMouseUp(int x, int y)
{
    RegionListener::OnMouseUp(x, y);
    // A release before the quarter second is a click; a later tick would open the timeline with
    // the button up.
    showTimer.Stop();
    RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr;
    if (!history)
        return;
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    if (history->IsBrowsing()) {
        // Read before the browse ends, so the cursor goes to where the marker stood while
        // browsing.
        const Vector2 marker = history->GetMarkerPosition();
        history->EndBrowse();
        if (dragged && menu) {
            // The cursor jumps to the kept view's place and the wheel follows.
            const int mx = static_cast<int>(marker.x);
            const int my = static_cast<int>(marker.y);
            if (Renderer* renderer = menu->GetRenderer())
                renderer->SetCursorPosition(mx, my);
            menu->MouseMove(mx, my);
        }
        if (menu)
            menu->SetVisible(true);
        if (ops)
            ops->RequestApplicationUpdate();
        return;
    }
    // A click: one step back, shown on the timeline for a moment.
    CameraParameters camera;
    // The step comes first, so the camera read next is that of the entry stepped to. Without
    // camera operations the step still counts and only the flight is dropped.
    if (history->StepBack() && history->GetCurrentCamera(camera) && ops) {
        TransitionShotParameters flight;
        flight.destination = camera;
        flight.easeFraction = 1.0;
        flight.duration = kStepFlightSeconds;
        ops->RunTransitionShot(flight);
    }
    // Opened after the step, so the layout already sees the new current entry.
    BeginBrowse();
    hideTimer.Start(kStepShowSeconds, false);
}

void RewindRegionListener::EndStepBrowse()
{
    RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr;
    // A further release may have ended the browse before this tick; then there is nothing left to
    // close.
    if (!history || !history->IsBrowsing())
        return;
    history->EndBrowse();
    if (menu)
        menu->SetVisible(true);
    if (CameraOperations* ops = RegionListenerSupport::CameraOf(menu))
        ops->RequestApplicationUpdate();
}

void RewindRegionListener::Render()
{
    // Drawn while the button is held and, after a click, for as long as hideTimer runs.
    if (!pressed && !hideTimer.IsRunning())
        return;
    RewindHistory* history = wheel ? wheel->GetRewindHistory() : nullptr;
    CameraOperations* ops = RegionListenerSupport::CameraOf(menu);
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!history || !menu)
        return;
    if (history->IsBrowsing()) {
        static const CameraParameters kNoCamera;
        history->Render(ops ? ops->GetCurrentCamera() : kNoCamera);
    } else if (!history->IsEmpty()) {
        // Entries exist but the timeline is not open yet, as in the first moments of a press, so
        // neither label applies.
        return;
    }
    if (!renderer || !RegionListenerSupport::BeginOverlay(menu))
        return;
    // The wheel cannot be null here, since the history was obtained from it.
    const HelmringParameters& settings = wheel->GetParameters();
    if (history->IsEmpty()) {
        if (settings.showHUDMessages && emptyLabel) {
            emptyLabel->SetCenter(Vector2(menu->GetWidth() / 2.0, emptyLabel->GetHeight()));
            RegionListenerSupport::RenderIcon(renderer, emptyLabel);
        }
    } else if (!hideTimer.IsRunning() && rewindCursorLabel &&
               (settings.showToolCursorText || Helmring::IsBasicWheel(wheel->GetActiveWheelIndex()))) {
        const Vector2 marker = history->GetMarkerPosition();
        // A marker at y = 200 puts the label at 124; at y = 50 there is no room below, so it goes
        // to 126.
        const double y = marker.y >= kLabelDrop ? marker.y - kLabelDrop : marker.y + kLabelDrop;
        rewindCursorLabel->SetCenter(Vector2(marker.x, y));
        RegionListenerSupport::RenderIcon(renderer, rewindCursorLabel);
    }
    // Closes what BeginOverlay opened, so no path between the two may return early.
    renderer->EndRender();
}

void RewindRegionListener::SetResourcesLoaded(bool load)
{
    Renderer* renderer = RegionListenerSupport::RendererOf(menu);
    if (!renderer)
        return;
    for (TextureID id : kTimelineTextures)
        renderer->ReferenceTexture(id, load);
    if (load) {
        rewindCursorLabel = renderer->AcquireLabel(StrCursorRewind);
        emptyLabel = renderer->AcquireLabel(StrHudRewindEmpty);
    } else {
        // Released by the same string it was acquired with, and only if held, so a repeated unload
        // does not release twice.
        if (rewindCursorLabel)
            rewindCursorLabel = renderer->ReleaseLabel(StrCursorRewind);
        if (emptyLabel)
            emptyLabel = renderer->ReleaseLabel(StrHudRewindEmpty);
    }
}

} // namespace Navora
