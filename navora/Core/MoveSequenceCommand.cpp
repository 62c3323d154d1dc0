/*
 * Reorders one sequence inside its story. The constructor reads the follower before anything
 * moves, and undo hands it to the same MoveSequence call that Execute uses.
 */
#include "MoveSequenceCommand.h"

#include "Sequence.h"
#include "Story.h"

namespace Navora {

MoveSequenceCommand::MoveSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence, Sequence* target)
    : StoryboardUndoCommand(storyboard)
    , story(story)
    , sequence(sequence)
    , target(target)
{
    const std::size_t at = story ? story->IndexOfSequence(sequence) : Story::npos;
    // With A B C, moving A records B, so undo puts A in front of B again. A sequence the story
    // does not hold leaves the follower null.
    if (at != Story::npos)
        previousFollower = story->GetSequence(at + 1);
}

MoveSequenceCommand::~MoveSequenceCommand() = default;

void MoveSequenceCommand::Execute()
{
    story->MoveSequence(sequence, target);
    Refresh();
}

void MoveSequenceCommand::Undo()
{
    story->MoveSequence(sequence, previousFollower);
    Refresh();
}

} // namespace Navora
