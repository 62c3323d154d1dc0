#include "DeleteSequenceCommand.h"

#include "Sequence.h"
#include "Story.h"

namespace Navora {

DeleteSequenceCommand::DeleteSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence)
    : StoryboardUndoCommand(storyboard)
    , story(story)
    , sequence(sequence)
{
    // npos has all bits set, as a sequence outside the story is noted.
    index = story ? story->IndexOfSequence(sequence) : Story::npos;
    if (sequence && index == Story::npos)
        held.reset(sequence);
}

DeleteSequenceCommand::~DeleteSequenceCommand() = default;

void DeleteSequenceCommand::Execute()
{
    CloseEditorInSequence(sequence);
    if (Sequence* out = story->RemoveSequence(sequence))
        held.reset(out);
    Refresh();
}

void DeleteSequenceCommand::Undo()
{
    // An index beyond the story appends.
    static_cast<void>(held.release()); // the story takes the sequence back
    story->InsertSequence(static_cast<std::size_t>(index), sequence);
    Refresh();
}

} // namespace Navora
