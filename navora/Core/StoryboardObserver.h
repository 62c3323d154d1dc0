#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class Story;
class StoryboardShot;

// Told of the storyboard's changes: the strip shown or hidden, its controls
// used (OnCommand, before the storyboard's own action), playback and walk
// recording. The storyboard holds observers without owning them.
class PVNAVORAUI_EXPORT StoryboardObserver {
public:
    // Command ids of OnCommand.
    enum Command : int {
        PlayStory = 0,
        PauseStory = 1,
        ResumeStory = 2,
        Stop = 3,
        LoopOn = 4,
        LoopOff = 5,
        RecordStoryboard = 6,
        ImportBookmarks = 7,
        Close = 8,
        NewSequence = 9,
        PlaySequence = 10,
        PauseSequence = 11,
        ResumeSequence = 12,
        GoToSequence = 14,
        RecordSequence = 15,
        OpenSequence = 16,
        CloseSequence = 17,
        NewShot = 18,
        PlayShot = 19,
        PauseShot = 20,
        ResumeShot = 21,
        EditShot = 22,
        GoToShot = 23,
        SelectShot = 24,
    };

    virtual ~StoryboardObserver();
    virtual void OnShown(int mode);
    virtual void OnHidden();
    virtual void OnModeChanged(int mode);
    virtual void OnCommand(int command);
    virtual void OnShotAdded();
    virtual void OnPlayStory(Story* story);
    virtual void OnPlaySequence(Sequence* sequence);
    virtual void OnPlayShot(StoryboardShot* shot);
    virtual void OnPreviewShot(StoryboardShot* shot, bool loop);
    virtual void OnPlaybackStopped(bool paused);
    virtual void OnPlaybackResumed();
    virtual void OnRecordSequence(Sequence* sequence);
    virtual void OnGoToShot(StoryboardShot* shot);
    virtual void OnRecordingStarted();
    virtual void OnRecordingCancelled();
    virtual void OnRecordingFinished();
};

} // namespace Navora
