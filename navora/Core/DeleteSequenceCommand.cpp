#include "DeleteSequenceCommand.h"

#include "Sequence.h"
#include "Story.h"

namespace Navora {

DeleteSequenceCommand::DeleteSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence)
    : StoryboardUndoCommand(storyboard), story(story), sequence(sequence)
{
    // npos has all bits set, as a sequence outside the story is noted.
    index = story ? story->IndexOfSequence(sequence) : Story::npos;
}

DeleteSequenceCommand::~DeleteSequenceCommand()
{
    if (!undone)
        delete sequence;
}

void DeleteSequenceCommand::Execute()
{
    CloseEditorInSequence(sequence);
    story->RemoveSequence(sequence);
    Refresh();
}

void DeleteSequenceCommand::Undo()
{
    // An index beyond the story appends.
    story->InsertSequence(static_cast<std::size_t>(index), sequence);
    Refresh();
}

} // namespace Navora
