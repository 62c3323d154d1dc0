#include "ShotEditor.h"

#include "CameraOperations.h"
#include "CameraParameters.h"
#include "Sequence.h"
#include "Storyboard.h"
#include "StoryboardShot.h"
#include "WalkRecorder.h"

#include <cmath>

namespace Navora {

ShotEditor::ShotEditor() = default;
ShotEditor::~ShotEditor() = default;

bool ShotEditor::Edit(Sequence* newSequence, StoryboardShot* newShot, bool selectable, bool isNewShot)
{
    if (storyboard)
        storyboard->CancelRecording();
    if (shot) {
        if (storyboard)
            storyboard->CancelRecording();
        Sync(true);
        if (storyboard) {
            storyboard->StopPlayback();
            storyboard->RefreshShot(sequence, shot);
        }
    }
    sequence = newSequence;
    shot = newShot;
    sequenceTypeSelectable = selectable;
    this->newShot = isNewShot;
    if (sequence && shot)
        Sync(false);
    else
        Show(false);
    return true;
}

bool ShotEditor::Open()
{
    if (!sequence || !shot)
        return false;
    Show(true);
    return true;
}

void ShotEditor::CommitEdits()
{
    if (storyboard)
        storyboard->CancelRecording();
    Sync(true);
    if (storyboard) {
        storyboard->StopPlayback();
        storyboard->RefreshShot(sequence, shot);
    }
}

bool ShotEditor::ApplyAndPreview()
{
    if (!storyboard)
        return false;
    // An open dialog holds the user's change; a closed one is refilled.
    Sync(IsOpen());
    if (!shot || !shot->SetDefaultMotion())
        return false;
    Sync(false);
    return true;
}

void ShotEditor::Preview(bool loop)
{
    if (!storyboard)
        return;
    // The preview button reads "Stop Preview" while a preview runs.
    if (storyboard->IsPreviewing()) {
        storyboard->StopPlayback();
        return;
    }
    storyboard->CancelRecording();
    Sync(true);
    storyboard->StopPlayback();
    storyboard->RefreshShot(sequence, shot);
    if (shot)
        storyboard->PreviewShot(shot, loop);
}

void ShotEditor::TakeCurrentCamera()
{
    Sync(true);
    CameraOperations* operations = storyboard ? storyboard->GetCameraOperations() : nullptr;
    if (operations && shot) {
        CameraParameters camera;
        operations->QueryCameraParameters(camera);
        // The shot keeps the projection it was taken with.
        camera.autoProjection = false;
        shot->camera = camera;
    }
    if (!storyboard)
        return;
    storyboard->CancelRecording();
    Sync(true);
    storyboard->StopPlayback();
    storyboard->RefreshShot(sequence, shot);
}

void ShotEditor::TakeRecordedWalk(const WalkRecorder* recorder)
{
    // A recording that caught no camera leaves the shot as it was: there is
    // no walk to make of it.
    if (recorder && sequence && shot && !recorder->cameras.empty()) {
        shot->type = StoryboardShot::RecordedWalk;
        shot->camera = recorder->initialCamera;
        shot->targetCameraPos = 0;
        shot->ClearRecordedElements();
        shot->AddRecordedElement(recorder->initialCamera, 0.0);
        double t = 0.0;
        for (std::size_t i = 0; i < recorder->cameras.size(); ++i) {
            if (i < recorder->timeSteps.size())
                t += recorder->timeSteps[i];
            shot->AddRecordedElement(recorder->cameras[i], t);
        }
        // Up to the next tenth; a sum on a tenth already (up to rounding of
        // the additions) stays.
        shot->duration = std::ceil(10.0 * t - 1e-9) * 0.1;
        if (storyboard)
            storyboard->RefreshShot(sequence, shot);
    }
    Sync(false);
}

} // namespace Navora
