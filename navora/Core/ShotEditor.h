#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class Storyboard;
class StoryboardShot;
class WalkRecorder;

// The storyboard's editor of one shot at a time. This base keeps what is
// edited and the steps that need no dialog; the host derives the dialog
// side (showing, filling, reading back, asking before a key frame move).
// GUI thread only.
class PVNAVORAUI_EXPORT ShotEditor {
public:
    ShotEditor();
    virtual ~ShotEditor();
    ShotEditor(const ShotEditor&) = delete;
    ShotEditor& operator=(const ShotEditor&) = delete;

    // Leaves the current shot (its dialog values written into it) and edits
    // this one; null arguments edit nothing and hide the dialog.
    virtual bool Edit(Sequence* sequence, StoryboardShot* shot, bool sequenceTypeSelectable, bool isNewShot);
    // Shows the dialog; false when nothing is edited.
    virtual bool Open();
    virtual bool IsOpen() = 0;
    virtual void SetPlaybackLayout(bool on) = 0;
    virtual void SetDisabled(bool disabled) = 0;
    virtual void SetRecording(bool on) = 0;
    // Whether a key frame may move in front of before; false cancels.
    virtual bool ConfirmKeyFrameMove(Sequence* sequence, StoryboardShot* shot, StoryboardShot* before) = 0;
    virtual bool Show(bool show) = 0;
    // Dialog values into the shot (true) or the shot into the dialog.
    virtual bool Sync(bool toShot) = 0;

    // Writes the dialog's values into the edited shot.
    void CommitEdits();
    // After the user changed the shot or sequence type: the shot takes the
    // dialog's values, then the default motion of its new type, which the
    // dialog shows. False without a storyboard or for a type without
    // defaults.
    bool ApplyAndPreview();
    // Stops a running preview; otherwise stores the dialog into the shot and
    // previews it.
    void Preview(bool loop);
    // Makes the view's camera the edited shot's camera.
    void TakeCurrentCamera();
    // Makes the edited shot the finished walk of recorder.
    void TakeRecordedWalk(const WalkRecorder* recorder);

    void SetStoryboard(Storyboard* board) { storyboard = board; }
    Storyboard* GetStoryboard() const { return storyboard; }
    StoryboardShot* GetShot() const { return shot; }
    Sequence* GetSequence() const { return sequence; }
    bool IsSequenceTypeSelectable() const { return sequenceTypeSelectable; }
    bool IsNewShot() const { return newShot; }

protected:
    Storyboard* storyboard = nullptr;
    StoryboardShot* shot = nullptr;
    Sequence* sequence = nullptr;
    bool sequenceTypeSelectable = false;
    bool newShot = false;
};

} // namespace Navora
