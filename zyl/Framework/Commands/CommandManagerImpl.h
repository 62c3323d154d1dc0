#pragma once

#include "pvframework_export.h"

#include "Commands/CommandGroup.h"
#include "Commands/CommandManager.h"

#include <QList>

namespace zyl {

// The undo/redo manager that CommandManager::Factory makes.
//
// Invariants: the outermost open group, if any, is on the undo stack (it
// was put there when it began); every further open group is a child of the
// group before it; a command is on at most one stack. The entries of the
// undo stack are groups that did something: a top-level group that ends
// empty (its command was not undoable or was subsumed by the one before)
// and a group that was rolled back are taken off the undo stack, so an
// "Undo" is never offered for nothing and a failed command leaves the
// history as it was before it.
class PVFRAMEWORK_EXPORT CommandManagerImpl : public CommandManager {
public:
    CommandManagerImpl();
    ~CommandManagerImpl() override;

    bool IsEmpty() override;
    bool IsBusy() override;
    bool Execute(CommandPtr command, CommandArguments* arguments) override;
    bool BeginGroup(const QString& description) override;
    bool EndGroup() override;
    QString UndoDescription() override;
    QString RedoDescription() override;
    bool CanUndo() override;
    bool Undo(CommandPtr upTo) override;
    bool Undo() override;
    bool CanRedo() override;
    bool Redo(CommandPtr upTo) override;
    bool Redo() override;
    void Clear() override;

    // The stacks, bottom first, and the open groups, outermost first.
    const QList<CommandPtr>& UndoStack() const { return m_undoStack; }
    const QList<CommandPtr>& RedoStack() const { return m_redoStack; }
    const QList<CommandGroupPtr>& OpenGroups() const { return m_openGroups; }

private:
    // While a group is open the innermost group's last command, otherwise
    // the top of the undo stack; empty when there is none.
    CommandPtr CurrentUndoCommand() const;
    // After a failed Execute: undo everything the open groups hold and
    // forget them.
    void RollbackGroupStack();
    void RaiseBusy() { ++m_busy; }
    void LowerBusy() { m_busy = m_busy > 0 ? m_busy - 1 : 0; }

    int m_busy = 0;
    QList<CommandPtr> m_undoStack;
    QList<CommandPtr> m_redoStack;
    QList<CommandGroupPtr> m_openGroups;
};

} // namespace zyl
