/*
 * Drives a command's life: Execute leads to Redo, and Redo and Undo check the state through the
 * virtual ReadyTo methods, call the derived class's OnRedo or OnUndo and store the outcome as the
 * next state. Longer work has a second path. RunRedoCommandAsync runs RunRedo on the thread pool
 * through RunRedoCommand and brings its result back as a bool.
 */
#include "Commands/Command.h"

#include "Utils/Async.h"

#include "Log.h"
#include "VexaException.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace zyl {

Command::Command() = default;

Command::~Command() = default;

QString Command::Name() const
{
    return m_name;
}

QString Command::Description() const
{
    return m_description;
}

bool Command::IsUndoable() const
{
    return true;
}

bool Command::RunsOutsideHistory() const
{
    return false;
}

bool Command::Execute(CommandArguments*)
{
    // Going through Redo means that a second Execute without an Undo between them returns false:
    // the first, when it succeeded, moved the state from 2 to 1.
    return Redo();
}

bool Command::ReadyToRedo() const
{
    return m_state == StateReadyToRedo;
}

bool Command::Redo()
{
    if (!ReadyToRedo())
        return false;
    const bool ok = OnRedo();
    m_state = ok ? StateReadyToUndo : StateFailed;
    return ok;
}

bool Command::ReadyToUndo() const
{
    return m_state == StateReadyToUndo;
}

bool Command::Undo()
{
    if (!ReadyToUndo())
        return false;
    const bool ok = OnUndo();
    m_state = ok ? StateReadyToRedo : StateFailed;
    return ok;
}

void Command::SetUndoFocus(bool) {}

bool Command::SubsumeCommand(CommandPtr)
{
    return false;
}

bool Command::RunRedo()
{
    return false;
}

bool Command::RunRedoCommand()
{
    try {
        return RunRedo();
    } catch (VexaException* e) {
        ZYL_LOG_ERROR(L"VEXA exception during command execution: " << (e ? e->GetExceptionMessage() : L""));
        // Released only after the log line above has read its message.
        if (e)
            e->Release();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"exception during command execution: " << QString::fromUtf8(e.what()).toStdWString());
    } catch (...) {
        ZYL_LOG_ERROR(L"unknown exception during command execution detected");
    }
    return false;
}

bool Command::RunRedoCommandAsync(int mode)
{
    // The command outlives the task: WatchFuture returns only after the
    // future has finished.
    const QFuture<bool> future = QtConcurrent::run(this, &Command::RunRedoCommand);
    return Async::WatchFuture(future, mode);
}

} // namespace zyl
