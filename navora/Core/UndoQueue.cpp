/*
 * Walks a cursor through a list of owned commands: Undo steps back over one, Redo steps forward
 * over one, and Push cuts the list at the cursor before appending. The undone flag is written
 * after the command has run, so the command still sees its earlier state while it works.
 */
#include "UndoQueue.h"

#include "UndoCommand.h"

namespace Navora {

UndoQueue::UndoQueue() = default;

UndoQueue::~UndoQueue()
{
    UndoQueue::Clear();
}

bool UndoQueue::Undo()
{
    if (cursor == 0)
        return false;
    --cursor;
    UndoCommand& command = *commands[cursor];
    command.Undo();
    command.undone = true;
    return true;
}

bool UndoQueue::Redo()
{
    if (cursor >= commands.size())
        return false;
    UndoCommand& command = *commands[cursor];
    ++cursor;
    command.Redo();
    command.undone = false;
    return true;
}

bool UndoQueue::CanUndo() const
{
    return cursor != 0;
}

bool UndoQueue::CanRedo() const
{
    return cursor < commands.size();
}

void UndoQueue::Push(std::unique_ptr<UndoCommand> command, bool execute)
{
    if (!command)
        return;
    // The undone commands go, last first, so each still finds the ones
    // before it alive.
    while (commands.size() > cursor)
        commands.pop_back();
    // With commands a, b, c and the cursor at 1, pushing d drops c, then b, and leaves a, d with
    // the cursor at 2. The command is stored and counted before it executes.
    commands.push_back(std::move(command));
    cursor = commands.size();
    if (execute)
        commands.back()->Execute();
}

void UndoQueue::Clear()
{
    while (!commands.empty())
        commands.pop_front();
    cursor = 0;
}

UndoCommand* UndoQueue::GetCommand(std::size_t index) const
{
    return index < commands.size() ? commands[index].get() : nullptr;
}

} // namespace Navora
