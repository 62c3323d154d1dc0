/*
 * Passes ownership of one sequence to the story on Execute and back to the command on Undo.
 */
#include "AddSequenceCommand.h"

#include "Sequence.h"
#include "Story.h"

namespace Navora {

AddSequenceCommand::AddSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence)
    : StoryboardUndoCommand(storyboard)
    , story(story)
    , sequence(sequence)
{
    // A sequence already in the story stays unheld, or both would own it.
    if (sequence && !(story && story->IndexOfSequence(sequence) != Story::npos))
        held.reset(sequence);
}

AddSequenceCommand::~AddSequenceCommand() = default;

void AddSequenceCommand::Execute()
{
    static_cast<void>(held.release()); // the story takes the sequence
    story->AddSequence(sequence);
    Refresh();
    // Without exactly one shot, no editor opens.
    if (sequence->GetShotCount() == 1)
        OpenEditor(sequence->GetFirstShot());
}

void AddSequenceCommand::Undo()
{
    CloseEditorInSequence(sequence);
    held.reset(story->RemoveSequence(sequence));
    Refresh();
}

} // namespace Navora
