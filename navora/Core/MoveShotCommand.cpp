/*
 * Reorders one shot inside its sequence. Both directions run through MoveInFrontOf, Execute with
 * the target and Undo with the follower read in the constructor, before the first move.
 */
#include "MoveShotCommand.h"

#include "Sequence.h"
#include "Storyboard.h"
#include "StoryboardShot.h"

namespace Navora {

MoveShotCommand::MoveShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot,
                                 StoryboardShot* target)
    : StoryboardUndoCommand(storyboard)
    , sequence(sequence)
    , shot(shot)
    , target(target)
{
    const std::size_t at = sequence ? sequence->IndexOfShot(shot) : Sequence::npos;
    if (at != Sequence::npos)
        previousFollower = sequence->GetShot(at + 1);
}

MoveShotCommand::~MoveShotCommand() = default;

void MoveShotCommand::MoveInFrontOf(StoryboardShot* before)
{
    sequence->MoveShot(shot, before);
    // Either direction can change which shot comes first, so the cached thumbnail goes after the
    // move and before the refresh.
    if (storyboard)
        storyboard->DropSequenceThumbnail(sequence);
    Refresh();
}

void MoveShotCommand::Execute()
{
    MoveInFrontOf(target);
}

void MoveShotCommand::Undo()
{
    MoveInFrontOf(previousFollower);
}

} // namespace Navora
