#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

#include <cstdint>

namespace Navora {

class Sequence;
class Story;

// Takes a sequence out of the story; undoing puts it back where it was.
// While done the command owns the sequence (with its shots) and deletes it
// when it ends.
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
};

} // namespace Navora
