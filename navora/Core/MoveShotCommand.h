#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class StoryboardShot;

// Moves a shot in front of another of its sequence (null: to the end);
// undoing moves it back in front of the shot that followed it. The
// sequence's thumbnail (its first shot's) is dropped either way. Owns
// nothing.
class PVNAVORAUI_EXPORT MoveShotCommand : public StoryboardUndoCommand {
public:
    // Notes the shot's follower now (null when it is the last).
    MoveShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot, StoryboardShot* target);
    ~MoveShotCommand() override;

    void Execute() override;
    void Undo() override;

    Sequence* sequence;
    StoryboardShot* shot;
    StoryboardShot* target;
    StoryboardShot* previousFollower = nullptr;

private:
    void MoveInFrontOf(StoryboardShot* before);
};

} // namespace Navora
