#pragma once

#include "pvframework_export.h"

#include "Commands/Command.h"

#include <QList>

namespace zyl {

class CommandGroup;
using CommandGroupPtr = std::shared_ptr<CommandGroup>;

// A command made of commands (and nested groups): the entries of the undo
// history. A group takes children only while it is open, and redoes or
// undoes only once ended: redo runs the children first to last, undo last
// to first, and both stop at the first child that fails without reversing
// what was done (the manager's rollback undoes the group afterwards).
class PVFRAMEWORK_EXPORT CommandGroup : public Command {
    Q_OBJECT
public:
    explicit CommandGroup(const QString& description);
    ~CommandGroup() override;

    bool SubsumeCommand(CommandPtr next) override;

    // Closes the group and makes it ready to undo; false when it was
    // ended already.
    virtual bool EndGroup();
    virtual bool IsEmpty() const;
    // The last child, or empty.
    virtual CommandPtr LastCommand();
    // Appends the command; false when the group is ended or it is empty.
    virtual bool IncorporateCommand(CommandPtr command);

    bool IsEnded() const { return m_ended; }
    const QList<CommandPtr>& Children() const { return m_children; }

protected:
    // Passed on to the last child.
    void SetUndoFocus(bool focus) override;
    bool OnRedo() override;
    bool OnUndo() override;
    virtual void Clear();

private:
    bool m_ended = false;
    QList<CommandPtr> m_children;
};

} // namespace zyl
