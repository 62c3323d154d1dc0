#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class Story;

// Moves a sequence in front of another (null: to the end); undoing moves it
// back in front of the sequence that followed it. Owns nothing.
class PVNAVORAUI_EXPORT MoveSequenceCommand : public StoryboardUndoCommand {
public:
    // Notes the sequence's follower now (null when it is the last).
    MoveSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence, Sequence* target);
    ~MoveSequenceCommand() override;

    void Execute() override;
    void Undo() override;

    Story* story;
    Sequence* sequence;
    Sequence* target;
    Sequence* previousFollower = nullptr;
};

} // namespace Navora
