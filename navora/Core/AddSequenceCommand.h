#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

namespace Navora {

class Sequence;
class Story;

// Appends a sequence to the story. While undone the command owns the
// sequence (with its shots) and deletes it when it ends.
class PVNAVORAUI_EXPORT AddSequenceCommand : public StoryboardUndoCommand {
public:
    AddSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence);
    ~AddSequenceCommand() override;

    void Execute() override;
    void Undo() override;

    Story* story;
    Sequence* sequence;
};

} // namespace Navora
