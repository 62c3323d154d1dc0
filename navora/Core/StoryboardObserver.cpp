/*
 * Holds the out-of-line default bodies for the virtual methods of the observer interface. The
 * storyboard calls them through a base pointer, so a notification that a derived class leaves
 * alone lands here and returns at once, without looking at its arguments or keeping any state.
 */
#include "StoryboardObserver.h"

namespace Navora {

// Every notification does nothing by default, so an observer overrides only
// what it handles.
StoryboardObserver::~StoryboardObserver() = default;
void StoryboardObserver::OnShown(int) {}
void StoryboardObserver::OnHidden() {}
void StoryboardObserver::OnModeChanged(int) {}
void StoryboardObserver::OnCommand(int) {}
void StoryboardObserver::OnShotAdded() {}
void StoryboardObserver::OnPlayStory(Story*) {}
void StoryboardObserver::OnPlaySequence(Sequence*) {}
void StoryboardObserver::OnPlayShot(StoryboardShot*) {}
void StoryboardObserver::OnPreviewShot(StoryboardShot*, bool) {}
void StoryboardObserver::OnPlaybackStopped(bool) {}
void StoryboardObserver::OnPlaybackResumed() {}
void StoryboardObserver::OnRecordSequence(Sequence*) {}
void StoryboardObserver::OnGoToShot(StoryboardShot*) {}
void StoryboardObserver::OnRecordingStarted() {}
void StoryboardObserver::OnRecordingCancelled() {}
void StoryboardObserver::OnRecordingFinished() {}

} // namespace Navora
