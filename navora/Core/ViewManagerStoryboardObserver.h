#pragma once

#include "StoryboardObserver.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Storyboard;
class ViewManager;

// Relays the storyboard's strip and playback changes to the view manager:
// the strip shown or hidden changes the layout, playback locks the other
// widgets until it stops or pauses.
class PVNAVORAUI_EXPORT ViewManagerStoryboardObserver : public StoryboardObserver {
public:
    ViewManagerStoryboardObserver(Storyboard* storyboard, ViewManager* manager)
        : storyboard(storyboard)
        , manager(manager)
    {
    }
    void OnShown(int mode) override;
    void OnHidden() override;
    void OnPlayStory(Story* story) override;
    void OnPlaySequence(Sequence* sequence) override;
    void OnPlayShot(StoryboardShot* shot) override;
    void OnPreviewShot(StoryboardShot* shot, bool loop) override;
    void OnPlaybackResumed() override;
    void OnPlaybackStopped(bool paused) override;

    Storyboard* GetStoryboard() const { return storyboard; }

private:
    Storyboard* storyboard; // not owned
    ViewManager* manager;   // not owned; owns this observer
};

} // namespace Navora
