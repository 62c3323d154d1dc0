/*
 * Keeps the undo history as two stacks of commands plus the list of groups still open. Execute
 * opens a group when none is open, offers the command to the previous one to subsume, otherwise
 * runs it and stores it in the innermost group; EndGroup then closes that group. Undo and Redo
 * move entries from the top of one stack to the other, and while they run a busy count makes
 * Execute, BeginGroup, EndGroup, Undo and Redo return false. A failing Execute undoes every open
 * group, whereas a command that returns false from Undo or Redo empties both stacks.
 */
#include "Commands/CommandManagerImpl.h"

#include <QDebug>

#include <exception>
#include <string>

namespace zyl {

namespace {

void Warn(const QString& text)
{
    qDebug().noquote() << text;
}

// The text of what an undo or redo loop caught, after the prefix.
template <typename Body>
bool ReportExceptions(const char* prefix, Body body)
{
    // Whatever the body throws ends here as a logged line and false, so the callers still reach
    // LowerBusy; a count left raised would block the manager for good.
    try {
        return body();
    } catch (const std::exception& e) {
        Warn(QLatin1String(prefix) + QString::fromUtf8(e.what()));
    } catch (const wchar_t* text) {
        Warn(QLatin1String(prefix) + QString::fromWCharArray(text ? text : L""));
    } catch (const std::wstring& text) {
        Warn(QLatin1String(prefix) + QString::fromStdWString(text));
    } catch (...) {
        Warn(QLatin1String(prefix) + QStringLiteral("unknown"));
    }
    return false;
}

} // namespace

CommandManagerImpl::CommandManagerImpl() = default;

CommandManagerImpl::~CommandManagerImpl() = default;

bool CommandManagerImpl::IsEmpty()
{
    return !CanUndo() && !CanRedo();
}

bool CommandManagerImpl::IsBusy()
{
    return m_busy > 0;
}

bool CommandManagerImpl::CanUndo()
{
    return !IsBusy() && !m_undoStack.isEmpty() && m_openGroups.isEmpty();
}

bool CommandManagerImpl::CanRedo()
{
    return !IsBusy() && !m_redoStack.isEmpty() && m_openGroups.isEmpty();
}

CommandPtr CommandManagerImpl::CurrentUndoCommand() const
{
    // The result is empty right after BeginGroup, even with older entries on the undo stack, so
    // the first command of an explicitly opened group is not offered to an entry from before it.
    if (!m_openGroups.isEmpty())
        return m_openGroups.last()->LastCommand();
    return m_undoStack.isEmpty() ? CommandPtr() : m_undoStack.last();
}

QString CommandManagerImpl::UndoDescription()
{
    const CommandPtr current = CurrentUndoCommand();
    return current ? current->Description() : QString();
}

QString CommandManagerImpl::RedoDescription()
{
    return m_redoStack.isEmpty() ? QString() : m_redoStack.last()->Description();
}

bool CommandManagerImpl::BeginGroup(const QString& description)
{
    if (IsBusy())
        return false;
    auto group = std::make_shared<CommandGroup>(description);
    // With undo [A] and redo [B], beginning group G gives undo [A, G] and an empty redo stack. A
    // nested group touches neither stack, because it is reached through its parent.
    if (m_openGroups.isEmpty()) {
        m_undoStack.append(group);
        m_redoStack.clear();
    } else if (!m_openGroups.last()->IncorporateCommand(group)) {
        Warn(QStringLiteral("Warning: CommandManager::BeginGroup() : Failed to incorporate command!"));
        return false;
    }
    m_openGroups.append(group);
    return true;
}

bool CommandManagerImpl::EndGroup()
{
    if (IsBusy() || m_openGroups.isEmpty())
        return false;
    const CommandGroupPtr group = m_openGroups.takeLast();
    const bool ended = group->EndGroup();
    // A top-level group that holds nothing would offer an undo of nothing:
    // it leaves the history, and the command before it is the one to undo
    // again.
    if (m_openGroups.isEmpty() && group->IsEmpty() && m_undoStack.removeOne(group)) {
        if (!m_undoStack.isEmpty())
            m_undoStack.last()->SetUndoFocus(true);
    }
    return ended;
}

bool CommandManagerImpl::Execute(CommandPtr command, CommandArguments* arguments)
{
    if (!command || IsBusy())
        return false;
    // Taken before BeginGroup: afterwards the new, empty group would be the innermost one, and
    // there would be no previous command to subsume into.
    const CommandPtr previous = CurrentUndoCommand();
    bool openedGroup = false;
    if (m_openGroups.isEmpty()) {
        if (!BeginGroup(command->Description()))
            return false;
        openedGroup = true;
    }
    const CommandGroupPtr target = m_openGroups.last();

    // A subsumed command is not executed here. The group opened for it ends empty, so EndGroup
    // drops it and gives the focus back to the previous entry.
    if (previous && previous->SubsumeCommand(command)) {
        if (openedGroup)
            EndGroup();
        return true;
    }

    if (!command->Execute(arguments)) {
        Warn(QStringLiteral("CommandManager::Execute(") + command->Name() + QStringLiteral(") : FAILED"));
        RollbackGroupStack();
        return false;
    }

    if (previous)
        previous->SetUndoFocus(false);
    // IsUndoable is asked after the run because the answer may depend on it: a FeatureEditCommand
    // has no rows to undo until its change has named some.
    if (command->IsUndoable() && !target->IncorporateCommand(command)) {
        Warn(QStringLiteral("Warning: CommandManager::Execute() : Failed to incorporate command!"));
        RollbackGroupStack();
        m_redoStack.clear();
        return false;
    }
    command->SetUndoFocus(true);
    if (openedGroup)
        EndGroup();
    return true;
}

void CommandManagerImpl::RollbackGroupStack()
{
    if (m_openGroups.isEmpty())
        return;
    // Every group has to be ended before the undo, since an open group refuses to undo. Undoing
    // the outermost one then reaches the nested groups as its children.
    for (int i = m_openGroups.size() - 1; i >= 0; --i)
        m_openGroups[i]->EndGroup();
    const CommandGroupPtr outermost = m_openGroups.first();
    if (!outermost->Undo())
        Warn(QStringLiteral("Failed to rollback CommandGroup stack."));
    m_openGroups.clear();
    // The rolled-back group did nothing the user could undo: it leaves the
    // history (the redo stack was cleared when it began), so the history is
    // what it was before the failed command. A Clear() while the group was
    // open has taken it off already.
    m_undoStack.removeOne(outermost);
}

bool CommandManagerImpl::Undo()
{
    return Undo(CommandPtr());
}

bool CommandManagerImpl::Undo(CommandPtr upTo)
{
    if (!CanUndo())
        return false;
    // Checked before anything is undone: an upTo that is not on the stack would match no entry,
    // and the loop would undo the whole history.
    if (upTo && !m_undoStack.contains(upTo)) {
        Warn(QStringLiteral("Warning: CommandManager::Undo() : Failed to find command : ") + upTo->Name());
        return false;
    }
    RaiseBusy();
    const bool ok = ReportExceptions("ERROR: CommandManager::Undo exception: ", [&] {
        while (!m_undoStack.isEmpty()) {
            // Held by value, so that the command survives the Clear in the failure branch and its
            // name can still be logged.
            const CommandPtr command = m_undoStack.last();
            command->SetUndoFocus(false);
            if (!command->Undo()) {
                Clear();
                Warn(QStringLiteral("ERROR: CommandManager::Undo exception: Command returned FALSE from Undo(): ") +
                     command->Name());
                return false;
            }
            m_undoStack.removeLast();
            m_redoStack.append(command);
            if (!m_undoStack.isEmpty())
                m_undoStack.last()->SetUndoFocus(true);
            // With undo [A, B, C], Undo(B) undoes C, then B, and leaves undo [A] and redo [C, B].
            if (!upTo || upTo == command)
                break;
        }
        return true;
    });
    LowerBusy();
    return ok;
}

bool CommandManagerImpl::Redo()
{
    return Redo(CommandPtr());
}

bool CommandManagerImpl::Redo(CommandPtr upTo)
{
    if (!CanRedo())
        return false;
    if (upTo && !m_redoStack.contains(upTo)) {
        Warn(QStringLiteral("Warning: CommandManager::Redo() : Failed to find command: ") + upTo->Name());
        return false;
    }
    RaiseBusy();
    const bool ok = ReportExceptions("ERROR: CommandManager::Redo exception: ", [&] {
        while (!m_redoStack.isEmpty()) {
            // The most recently undone command is on top: from undo [A] and redo [C, B], Redo(C)
            // runs B, then C, and gives undo [A, B, C].
            const CommandPtr command = m_redoStack.last();
            if (!command->Redo()) {
                Clear();
                Warn(QStringLiteral("ERROR: CommandManager::Redo exception: Command returned FALSE from Redo(): ") +
                     command->Name());
                return false;
            }
            m_redoStack.removeLast();
            if (!m_undoStack.isEmpty())
                m_undoStack.last()->SetUndoFocus(false);
            m_undoStack.append(command);
            command->SetUndoFocus(true);
            if (!upTo || upTo == command)
                break;
        }
        return true;
    });
    LowerBusy();
    return ok;
}

void CommandManagerImpl::Clear()
{
    // The focus is taken away first, because once the stacks are empty a command held just by them
    // can no longer be reached.
    if (const CommandPtr current = CurrentUndoCommand())
        current->SetUndoFocus(false);
    m_undoStack.clear();
    m_redoStack.clear();
}

} // namespace zyl
