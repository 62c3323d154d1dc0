/*
 * Bundles several commands into one that is redone and undone as a whole. Commands are added while
 * the group is open; EndGroup closes it, and only then do OnRedo and OnUndo work on the children.
 * Undo focus and subsuming are passed on to the last child.
 */
#include "Commands/CommandGroup.h"

#include <QDebug>

namespace zyl {

CommandGroup::CommandGroup(const QString& description)
{
    m_name = QStringLiteral("CommandGroup");
    m_description = description;
}

CommandGroup::~CommandGroup() = default;

bool CommandGroup::EndGroup()
{
    if (m_ended)
        return false;
    // A group starts at ReadyToRedo like any new command; moved to ReadyToUndo here, its next step
    // is an Undo, and a Redo before that is refused.
    SetState(StateReadyToUndo);
    m_ended = true;
    return true;
}

bool CommandGroup::IsEmpty() const
{
    return m_children.isEmpty();
}

CommandPtr CommandGroup::LastCommand()
{
    return m_children.isEmpty() ? CommandPtr() : m_children.last();
}

bool CommandGroup::IncorporateCommand(CommandPtr command)
{
    if (m_ended || !command)
        return false;
    m_children.append(std::move(command));
    return true;
}

void CommandGroup::Clear()
{
    m_children.clear();
}

void CommandGroup::SetUndoFocus(bool focus)
{
    if (const CommandPtr last = LastCommand())
        last->SetUndoFocus(focus);
}

bool CommandGroup::SubsumeCommand(CommandPtr next)
{
    const CommandPtr last = LastCommand();
    return last ? last->SubsumeCommand(std::move(next)) : false;
}

bool CommandGroup::OnRedo()
{
    // A new group that is still open is in state 2, so Redo() does get this far and has to be
    // turned away here.
    if (!m_ended)
        return false;
    // A copy: a child may not change the list, but the loop must not care.
    const QList<CommandPtr> children = m_children;
    for (const CommandPtr& child : children) {
        if (!child->Redo()) {
            qDebug().noquote() << "Warning: CommandGroup::OnRedo() : Command returned FALSE from Redo(): " +
                                      child->Name();
            return false;
        }
    }
    return true;
}

bool CommandGroup::OnUndo()
{
    if (!m_ended)
        return false;
    const QList<CommandPtr> children = m_children;
    // Backwards, because a later child may build on what an earlier one did: A, B, C are undone as
    // C, B, A.
    for (int i = children.size() - 1; i >= 0; --i) {
        if (!children[i]->Undo()) {
            qDebug().noquote() << "Warning: CommandGroup::OnUndo() : Command returned FALSE from Undo(): " +
                                      children[i]->Name();
            return false;
        }
    }
    return true;
}

} // namespace zyl
