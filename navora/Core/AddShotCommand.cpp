#include "AddShotCommand.h"

#include "Sequence.h"
#include "StoryboardShot.h"

namespace Navora {

AddShotCommand::AddShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot)
    : StoryboardUndoCommand(storyboard), sequence(sequence), shot(shot)
{
}

AddShotCommand::~AddShotCommand()
{
    if (undone)
        delete shot;
}

void AddShotCommand::Execute()
{
    sequence->AddShot(shot);
    Refresh();
    OpenEditor(shot);
}

void AddShotCommand::Undo()
{
    CloseEditorOnShot(shot);
    sequence->RemoveShot(shot);
    Refresh();
}

} // namespace Navora
