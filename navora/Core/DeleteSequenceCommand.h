#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

#include <memory>

#include <cstdint>

namespace Navora {

class Sequence;
class Story;

// Takes a sequence out of the story; undoing puts it back where it was.
// While the sequence is out of the story (done, or never in it) the
// command holds it with its shots.
class PVNAVORAUI_EXPORT DeleteSequenceCommand : public StoryboardUndoCommand {
public:
    // Notes the sequence's place in the story (all bits set when absent).
    DeleteSequenceCommand(Storyboard* storyboard, Story* story, Sequence* sequence);
    ~DeleteSequenceCommand() override;

    void Execute() override;
    void Undo() override;

    Story* story;
    Sequence* sequence;
    std::uint64_t index;

private:
    // The sequence while it is outside the story (after a delete, or never
    // in it); freed with the command.
    std::unique_ptr<Sequence> held;
};

} // namespace Navora
