#pragma once

#include "pvnavoraui_export.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace Navora {

class UndoCommand;

// A linear history of edits with a cursor just behind the last edit in
// effect: the commands in front of it can be undone, those from it to the
// end redone. It owns every command it holds and keeps them until a push
// discards the undone ones, Clear, or its own end. No length limit, no
// grouping: every command is one step. GUI thread only.
class PVNAVORAUI_EXPORT UndoQueue {
public:
    UndoQueue();
    virtual ~UndoQueue();
    UndoQueue(const UndoQueue&) = delete;
    UndoQueue& operator=(const UndoQueue&) = delete;

    // False (nothing changes) when there is nothing to undo.
    virtual bool Undo();
    // False (nothing changes) when there is nothing to redo.
    virtual bool Redo();
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    // Deletes the undone commands, appends this one behind the cursor and,
    // when execute is set, performs it; a command pushed without executing
    // stands for an edit already made. A null command is ignored.
    virtual void Push(std::unique_ptr<UndoCommand> command, bool execute);
    // Deletes every command, first to last; the cursor goes to 0.
    virtual void Clear();

    std::size_t GetCount() const { return commands.size(); }
    std::size_t GetCursor() const { return cursor; }
    UndoCommand* GetCommand(std::size_t index) const;

private:
    std::deque<std::unique_ptr<UndoCommand>> commands;
    std::size_t cursor = 0;
};

} // namespace Navora
