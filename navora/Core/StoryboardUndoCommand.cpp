/*
 * Wraps the storyboard calls that undo commands share, each skipped when the storyboard is null.
 * The two close helpers first check the shot being edited against their argument, so an editor
 * open on an unrelated shot stays open.
 */
#include "StoryboardUndoCommand.h"

#include "Sequence.h"
#include "Storyboard.h"

namespace Navora {

StoryboardUndoCommand::StoryboardUndoCommand(Storyboard* storyboard) : storyboard(storyboard) {}

StoryboardUndoCommand::~StoryboardUndoCommand() = default;

void StoryboardUndoCommand::CloseEditorOnShot(const StoryboardShot* shot)
{
    if (storyboard && shot && storyboard->GetEditedShot() == shot)
        storyboard->CloseShotEditor();
}

void StoryboardUndoCommand::CloseEditorInSequence(const Sequence* sequence)
{
    // A null storyboard counts as no edited shot.
    const StoryboardShot* edited = storyboard ? storyboard->GetEditedShot() : nullptr;
    if (edited && sequence && sequence->ContainsShot(edited))
        storyboard->CloseShotEditor();
}

void StoryboardUndoCommand::OpenEditor(StoryboardShot* shot)
{
    if (storyboard)
        storyboard->EditShot(shot);
}

void StoryboardUndoCommand::Refresh()
{
    if (storyboard)
        storyboard->Refresh();
}

} // namespace Navora
