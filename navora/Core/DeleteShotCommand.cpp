#include "DeleteShotCommand.h"

#include "Sequence.h"
#include "StoryboardShot.h"

namespace Navora {

DeleteShotCommand::DeleteShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot)
    : StoryboardUndoCommand(storyboard)
    , sequence(sequence)
    , shot(shot)
{
    // npos has all bits set, as a shot outside the sequence is noted.
    index = sequence ? sequence->IndexOfShot(shot) : Sequence::npos;
    if (shot && index == Sequence::npos)
        held.reset(shot);
}

DeleteShotCommand::~DeleteShotCommand() = default;

void DeleteShotCommand::Execute()
{
    CloseEditorOnShot(shot);
    if (StoryboardShot* out = sequence->RemoveShot(shot))
        held.reset(out);
    Refresh();
}

void DeleteShotCommand::Undo()
{
    // An index beyond the sequence appends.
    static_cast<void>(held.release()); // the sequence takes the shot back
    sequence->InsertShot(static_cast<std::size_t>(index), shot);
    Refresh();
}

} // namespace Navora
