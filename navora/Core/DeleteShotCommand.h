#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

#include <cstdint>

namespace Navora {

class Sequence;
class StoryboardShot;

// Takes a shot out of its sequence; undoing puts it back where it was.
// While done the command owns the shot and deletes it when it ends.
class PVNAVORAUI_EXPORT DeleteShotCommand : public StoryboardUndoCommand {
public:
    // Notes the shot's place in the sequence (all bits set when absent).
    DeleteShotCommand(Storyboard* storyboard, Sequence* sequence, StoryboardShot* shot);
    ~DeleteShotCommand() override;

    void Execute() override;
    void Undo() override;

    Sequence* sequence;
    StoryboardShot* shot;
    std::uint64_t index;
};

} // namespace Navora
