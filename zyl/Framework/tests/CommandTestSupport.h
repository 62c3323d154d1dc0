#pragma once

// Commands written for the tests of the command framework: they record
// their calls in a shared journal and answer as they were told.

#include "Commands/Command.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace fwtest {

// What a test command does; the defaults make a plain undoable command.
struct CommandScript {
    bool redoOk = true;
    // After the first redo every further redo fails.
    bool laterRedoFails = false;
    bool undoOk = true;
    bool undoable = true;
    // The command acts on the window only (RunsOutsideHistory).
    bool outsideHistory = false;
    // The command absorbs the next one offered to it.
    bool subsumes = false;
    std::function<void()> onExecute;
};

class JournalCommand : public zyl::Command {
public:
    // Calls are written as "r:<name>", "u:<name>" (and "x:<name>" for
    // Execute with its arguments' keys), focus changes as "f+:<name>" and
    // "f-:<name>".
    JournalCommand(const QString& name, QStringList* journal, CommandScript script = CommandScript(),
                   QStringList* focusJournal = nullptr)
        : m_journal(journal)
        , m_focus(focusJournal)
        , m_script(std::move(script))
    {
        m_name = name;
        m_description = name;
    }

    bool IsUndoable() const override { return m_script.undoable; }
    bool RunsOutsideHistory() const override { return m_script.outsideHistory; }
    bool SubsumeCommand(zyl::CommandPtr next) override
    {
        if (m_script.subsumes && m_journal && next)
            m_journal->append(QStringLiteral("s:") + m_name + QLatin1Char('<') + next->Name());
        return m_script.subsumes;
    }
    void SetUndoFocus(bool focus) override
    {
        if (m_focus)
            m_focus->append((focus ? QStringLiteral("f+:") : QStringLiteral("f-:")) + m_name);
    }
    bool Execute(zyl::CommandArguments* arguments) override
    {
        if (m_script.onExecute)
            m_script.onExecute();
        if (arguments) {
            lastArguments = *arguments;
            arguments->insert(QStringLiteral("Test.Seen"), m_name);
        }
        return Command::Execute(arguments);
    }

    zyl::CommandArguments lastArguments;

protected:
    bool OnRedo() override
    {
        if (m_journal)
            m_journal->append(QStringLiteral("r:") + m_name);
        const bool ok = m_script.redoOk && !(m_script.laterRedoFails && m_redos > 0);
        ++m_redos;
        return ok;
    }
    bool OnUndo() override
    {
        if (m_journal)
            m_journal->append(QStringLiteral("u:") + m_name);
        return m_script.undoOk;
    }

private:
    QStringList* m_journal;
    QStringList* m_focus;
    CommandScript m_script;
    int m_redos = 0;
};

// Collects Qt's debug output while alive.
class DebugCapture {
public:
    DebugCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    QStringList lines;
    int count(const QString& text) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.contains(text);
        return n;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (s_current)
            s_current->lines.append(text);
    }
    static inline DebugCapture* s_current = nullptr;
    QtMessageHandler m_previous;
};

} // namespace fwtest
