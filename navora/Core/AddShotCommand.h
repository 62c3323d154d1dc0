#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class StoryboardShot;

// Appends a shot to a sequence and edits it. While undone the command owns
// the shot and deletes it when it ends.
class PVNAVORAUI_EXPORT AddShotCommand : public StoryboardUndoCommand {
public:
    AddShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot);
    ~AddShotCommand() override;

    void Execute() override;
    void Undo() override;

    Sequence* sequence;
    StoryboardShot* shot;
};

} // namespace Navora
