/*
 * Moves ownership of one shot between the command and its sequence as it is done and undone.
 */
#include "AddShotCommand.h"

#include "Sequence.h"
#include "StoryboardShot.h"

namespace Navora {

AddShotCommand::AddShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot)
    : StoryboardUndoCommand(storyboard)
    , sequence(sequence)
    , shot(shot)
{
    // Holding a shot the sequence already contains would give it two owners.
    if (shot && !(sequence && sequence->ContainsShot(shot)))
        held.reset(shot);
}

AddShotCommand::~AddShotCommand() = default;

void AddShotCommand::Execute()
{
    static_cast<void>(held.release()); // the sequence takes the shot
    sequence->AddShot(shot);
    Refresh();
    OpenEditor(shot);
}

void AddShotCommand::Undo()
{
    // Closed while the shot is still in its sequence.
    CloseEditorOnShot(shot);
    held.reset(sequence->RemoveShot(shot));
    Refresh();
}

} // namespace Navora
