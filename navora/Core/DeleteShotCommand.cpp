#include "DeleteShotCommand.h"

#include "Sequence.h"
#include "StoryboardShot.h"

namespace Navora {

DeleteShotCommand::DeleteShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot)
    : StoryboardUndoCommand(storyboard), sequence(sequence), shot(shot)
{
    // npos has all bits set, as a shot outside the sequence is noted.
    index = sequence ? sequence->IndexOfShot(shot) : Sequence::npos;
}

DeleteShotCommand::~DeleteShotCommand()
{
    if (!undone)
        delete shot;
}

void DeleteShotCommand::Execute()
{
    CloseEditorOnShot(shot);
    sequence->RemoveShot(shot);
    Refresh();
}

void DeleteShotCommand::Undo()
{
    // An index beyond the sequence appends.
    sequence->InsertShot(static_cast<std::size_t>(index), shot);
    Refresh();
}

} // namespace Navora
