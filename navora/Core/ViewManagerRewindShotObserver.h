#pragma once

#include "ShotObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class RewindHistory;

// Closes the rewind step of a camera command when its shot ends: the camera
// the shot reached becomes the history's newest entry.
class PVNAVORAUI_EXPORT ViewManagerRewindShotObserver : public ShotObserver {
public:
    explicit ViewManagerRewindShotObserver(RewindHistory* history) : history(history) {}
    void OnShotFinished(Shot* shot, const CameraParameters& camera) override;

    RewindHistory* GetRewindHistory() const { return history; }

private:
    RewindHistory* history; // not owned; may be null
};

} // namespace Navora
