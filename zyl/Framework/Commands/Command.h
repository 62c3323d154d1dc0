#pragma once

#include "pvframework_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zyl {

class Command;
using CommandPtr = std::shared_ptr<Command>;
using CommandArguments = QMap<QString, QVariant>;

// The base of every unit of work that the application runs by name and can
// undo. A command's life is a small state machine:
//
//   state          ReadyToRedo ReadyToUndo Redo()                   Undo()
//   2 ReadyToRedo  true        false       OnRedo: true->1 false->0 false, stays 2
//   1 ReadyToUndo  false       true        false, stays 1           OnUndo: true->2 false->0
//   0 Failed       false       false       false, stays 0           false, stays 0
//
// A new command is ready to redo. A command that failed once can neither be
// redone nor undone again. Besides Redo and Undo only CommandGroup::EndGroup
// changes the state (to 1).
//
// Commands are held through shared pointers once the factory made them; the
// undo/redo stacks and command groups share them. Everything runs on the GUI
// thread except RunRedo, which RunRedoCommandAsync runs on Qt's global
// thread pool while the GUI thread waits: RunRedo must not touch widgets nor
// objects that the GUI thread changes meanwhile.
class PVFRAMEWORK_EXPORT Command : public QObject {
    Q_OBJECT
public:
    // The values of State().
    enum CommandState : int { StateFailed = 0, StateReadyToUndo = 1, StateReadyToRedo = 2 };

    ~Command() override;

    virtual QString Name() const;
    virtual QString Description() const;
    virtual bool IsUndoable() const;
    // A command that only acts on the window or on the history itself (a
    // dialog, a view switch, Undo and Redo) runs outside the document's
    // history: the application runs it directly, so that it neither ends
    // up in the history nor clears what can be redone. The base answers
    // false.
    virtual bool RunsOutsideHistory() const;
    // Runs the command for the first time. The base ignores the arguments
    // (the map may be null) and returns Redo(); a command with arguments
    // reads them and then calls the base.
    virtual bool Execute(CommandArguments* arguments);
    virtual bool ReadyToRedo() const;
    virtual bool Redo();
    virtual bool ReadyToUndo() const;
    virtual bool Undo();
    // Tells the command whether the next undo of its manager would undo it.
    virtual void SetUndoFocus(bool focus);
    // Lets the command on top of the history absorb the next one; true
    // when it took over next's effect (the manager then neither executes
    // nor stores next). The base absorbs nothing.
    virtual bool SubsumeCommand(CommandPtr next);

    int State() const { return m_state; }

protected:
    Command();

    // The work of a redo and of an undo.
    virtual bool OnRedo() = 0;
    virtual bool OnUndo() = 0;
    // The body of a redo that RunRedoCommand and RunRedoCommandAsync run;
    // the base has none and answers false.
    virtual bool RunRedo();

    // RunRedo with every exception turned into false and one ERROR line.
    bool RunRedoCommand();
    // RunRedoCommand on Qt's global thread pool while the GUI thread waits
    // through Async::WatchFuture with the mode (see Async); the result of
    // RunRedo, or false when it threw.
    bool RunRedoCommandAsync(int mode);

    // For CommandGroup::EndGroup, the one other writer of the state.
    void SetState(int state) { m_state = state; }

    QString m_name;
    QString m_description;

private:
    int m_state = StateReadyToRedo;
};

} // namespace zyl
