#include "AddSequenceCommand.h"

#include "Sequence.h"
#include "Story.h"

namespace Navora {

AddSequenceCommand::AddSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence)
    : StoryboardUndoCommand(storyboard), story(story), sequence(sequence)
{
}

AddSequenceCommand::~AddSequenceCommand()
{
    if (undone)
        delete sequence;
}

void AddSequenceCommand::Execute()
{
    story->AddSequence(sequence);
    Refresh();
    if (sequence->GetShotCount() == 1)
        OpenEditor(sequence->GetFirstShot());
}

void AddSequenceCommand::Undo()
{
    CloseEditorInSequence(sequence);
    story->RemoveSequence(sequence);
    Refresh();
}

} // namespace Navora
