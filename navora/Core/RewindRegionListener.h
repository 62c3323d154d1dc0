#pragma once

#include "IntervalTimer.h"
#include "RegionListener.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Helmring;
class Icon2D;

// The rewind region: a click steps one view back through the wheel's
// camera history with a short flight and shows the timeline for half a
// second; holding the button for a quarter second, or dragging four pixels,
// opens the timeline of thumbnails at the press point, and moving along it
// blends the camera between the recorded views; the release keeps the view
// under the cursor.
class PVNAVORAUI_EXPORT RewindRegionListener : public RegionListener {
public:
    // Opens the timeline after a hold.
    class PVNAVORAUI_EXPORT ShowTimelineTimer : public IntervalTimer {
    public:
        void OnTimer() override;
        RewindRegionListener* owner = nullptr; // not owned; null: the tick does nothing
    };
    // Closes the timeline after a click's step.
    class PVNAVORAUI_EXPORT HideTimelineTimer : public IntervalTimer {
    public:
        void OnTimer() override;
        RewindRegionListener* owner = nullptr; // not owned; null: the tick does nothing
    };

    RewindRegionListener(TrackMenu* menu, Helmring* wheel);
    ~RewindRegionListener() override;

    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void Render() override;
    void SetResourcesLoaded(bool load) override;

    void BeginBrowse();
    void EndStepBrowse();

    Helmring* wheel; // not owned
    ShowTimelineTimer showTimer;
    HideTimelineTimer hideTimer;
    Icon2D* rewindCursorLabel = nullptr;
    Icon2D* emptyLabel = nullptr;
};

} // namespace Navora
