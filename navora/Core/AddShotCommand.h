#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

#include <memory>

namespace Navora {

class Sequence;
class StoryboardShot;

// Appends a shot to a sequence and edits it. While the shot is out of the
// sequence (undone, or not yet added) the command holds it.
class PVNAVORAUI_EXPORT AddShotCommand : public StoryboardUndoCommand {
public:
    AddShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot);
    ~AddShotCommand() override;

    void Execute() override;
    void Undo() override;

    Sequence* sequence;
    StoryboardShot* shot;

private:
    // The shot while it is outside the model (before an add, after a
    // delete, or never in it); freed with the command.
    std::unique_ptr<StoryboardShot> held;
};

} // namespace Navora
