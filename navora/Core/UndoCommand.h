#pragma once

#include "pvnavoraui_export.h"

namespace Navora {

// One reversible edit of the navigation library's own undo history. The
// queue that holds it sets `undone` after undoing it and clears it after
// redoing it; a command that carries an object owns that object exactly
// while the object is out of the edited model, which the flag tells.
// GUI thread only.
class PVNAVORAUI_EXPORT UndoCommand {
public:
    UndoCommand() = default;
    virtual ~UndoCommand();
    UndoCommand(const UndoCommand&) = delete;
    UndoCommand& operator=(const UndoCommand&) = delete;

    // Performs the edit for the first time.
    virtual void Execute() = 0;
    // Performs it again after an undo; the first time's edit by default.
    virtual void Redo();
    virtual void Undo() = 0;

    bool undone = false;
};

} // namespace Navora
