#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

#include <memory>

namespace Navora {

class Sequence;
class Story;

// Appends a sequence to the story. While the sequence is out of the story
// (undone, or not yet added) the command holds it with its shots.
class PVNAVORAUI_EXPORT AddSequenceCommand : public StoryboardUndoCommand {
public:
    AddSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence);
    ~AddSequenceCommand() override;

    void Execute() override;
    void Undo() override;

    Story* story;
    Sequence* sequence;

private:
    // The sequence while it is outside the model (before an add, after a
    // delete, or never in it); freed with the command.
    std::unique_ptr<Sequence> held;
};

} // namespace Navora
