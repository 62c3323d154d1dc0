#pragma once

#include "pvframework_export.h"

#include "Commands/Command.h"

#include <QString>

#include <memory>

namespace zyl {

class CommandManager;
using CommandManagerPtr = std::shared_ptr<CommandManager>;

// The undo/redo history of a document. Every command the application runs
// for the document goes through Execute, which wraps each top-level command
// into a group of its own; callers may open nested groups so that several
// commands undo as one. A command that fails inside an open group rolls the
// whole group back. Warnings go to Qt's debug output. GUI thread only.
class PVFRAMEWORK_EXPORT CommandManager {
public:
    // A new, empty manager.
    static CommandManagerPtr Factory();

    virtual ~CommandManager();

    // Nothing can be undone and nothing redone now (a busy manager, or one
    // with an open group, counts as empty).
    virtual bool IsEmpty() = 0;
    // An undo or redo is running.
    virtual bool IsBusy() = 0;
    // Runs the command and records it for undo; the map may be null.
    virtual bool Execute(CommandPtr command, CommandArguments* arguments) = 0;
    virtual bool BeginGroup(const QString& description) = 0;
    virtual bool EndGroup() = 0;
    virtual QString UndoDescription() = 0;
    virtual QString RedoDescription() = 0;
    virtual bool CanUndo() = 0;
    // Undoes down to and including upTo (one step when it is empty).
    virtual bool Undo(CommandPtr upTo) = 0;
    virtual bool Undo() = 0;
    virtual bool CanRedo() = 0;
    // Redoes up to and including upTo (one step when it is empty).
    virtual bool Redo(CommandPtr upTo) = 0;
    virtual bool Redo() = 0;
    // Forgets both stacks; open groups stay open.
    virtual void Clear() = 0;
};

} // namespace zyl
