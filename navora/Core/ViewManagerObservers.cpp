// The view manager's four observers: each only relays to the view manager
// or the rewind history.
#include "RewindHistory.h"
#include "ViewManager.h"
#include "ViewManagerGyrantObserver.h"
#include "ViewManagerHelmringObserver.h"
#include "ViewManagerRewindShotObserver.h"
#include "ViewManagerStoryboardObserver.h"

namespace Navora {

void ViewManagerHelmringObserver::OnWheelOpened(int)
{
    // The tool is deselected first, so the layout is worked out for the state without it.
    manager->SelectTool(0);
    manager->UpdateLayout();
}

void ViewManagerHelmringObserver::OnWheelClosed()
{
    manager->UpdateLayout();
}

void ViewManagerStoryboardObserver::OnShown(int)
{
    manager->UpdateLayout();
}

void ViewManagerStoryboardObserver::OnHidden()
{
    manager->UpdateLayout();
}

// Story, sequence, shot, preview and resume all end in the same call. What is being played is
// dropped on the way, so the view manager cannot tell these starts apart.
void ViewManagerStoryboardObserver::OnPlayStory(Story*)
{
    manager->OnPlaybackStarted();
}

void ViewManagerStoryboardObserver::OnPlaySequence(Sequence*)
{
    manager->OnPlaybackStarted();
}

void ViewManagerStoryboardObserver::OnPlayShot(StoryboardShot*)
{
    manager->OnPlaybackStarted();
}

void ViewManagerStoryboardObserver::OnPreviewShot(StoryboardShot*, bool)
{
    manager->OnPlaybackStarted();
}

void ViewManagerStoryboardObserver::OnPlaybackResumed()
{
    manager->OnPlaybackStarted();
}

// The paused flag is ignored: a pause releases the widgets just as a full stop does, and
// OnPlaybackResumed() locks them again.
void ViewManagerStoryboardObserver::OnPlaybackStopped(bool)
{
    manager->OnPlaybackStopped();
}

void ViewManagerGyrantObserver::OnScreenLocationChanged(int)
{
    manager->UpdateLayout();
}

void ViewManagerRewindShotObserver::OnShotFinished(Shot*, const CameraParameters& camera)
{
    // Without a history the reached camera is simply dropped.
    if (history)
        history->CommitCamera(camera);
}

} // namespace Navora
