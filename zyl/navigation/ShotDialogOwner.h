#pragma once

#include "UnitConverter.h"
#include "pvnavoraui_export.h"

namespace Navora {

// What the shot properties dialog asks of the shot editor that owns it:
// the units it shows lengths and speeds in, the edited sequence's total
// duration, and the editor's steps behind the dialog's buttons. The host's
// shot editor implements it. GUI thread only.
class PVNAVORAUI_EXPORT ShotDialogOwner {
public:
    ShotDialogOwner() = default;
    virtual ~ShotDialogOwner();
    ShotDialogOwner(const ShotDialogOwner&) = delete;
    ShotDialogOwner& operator=(const ShotDialogOwner&) = delete;

    virtual zyl::Unit GetLengthUnit() const = 0;
    virtual zyl::Unit GetSpeedUnit() const = 0;
    // Seconds of the edited sequence.
    virtual double GetShotDuration() = 0;
    // Rescales the edited sequence to the new total and refreshes the dialog.
    virtual void SetShotDuration(double seconds) = 0;
    // Stores the dialog into the edited key frame and shows its timing.
    virtual void UpdateDialog() = 0;
    // Stores the dialog into the element and rebuilds it.
    virtual bool ApplyAndPreview() = 0;
    // Stops a playback, or stores the dialog and previews the shot.
    virtual void ApplyLoop() = 0;
    virtual void ToggleRecording() = 0;
    // Takes the current view as the shot's camera.
    virtual void CancelRecording() = 0;
    // Stores the dialog into the shot and hides the dialog.
    virtual void Apply() = 0;
};

} // namespace Navora
