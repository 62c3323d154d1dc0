#pragma once

#include "StoryboardUndoCommand.h"
#include "pvnavoraui_export.h"

#include <memory>

#include <cstdint>

namespace Navora {

class Sequence;
class StoryboardShot;

// Takes a shot out of its sequence; undoing puts it back where it was.
// While the shot is out of the sequence (done, or never in it) the
// command holds it.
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

private:
    // The shot while it is outside the model (before an add, after a
    // delete, or never in it); freed with the command.
    std::unique_ptr<StoryboardShot> held;
};

} // namespace Navora
