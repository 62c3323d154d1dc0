#pragma once

#include <chrono>
#include <cstdint>

#include "pvjavascript_export.h"

#include <QObject>
#include <QScriptEngine>
#include <QScriptProgram>
#include <QScriptValue>
#include <QString>
#include <QStringList>

class QScriptContext;
class QScriptEngineAgent;
class QScriptEngineDebugger;

namespace vlmr {
namespace js {

// The JavaScript runtime of the system. It evaluates script text and files,
// gives scripts the globals "include", "print", "log" and "gc", keeps the
// folder of the running script in the global "VLMR_CurrentFolder" (present
// only while a run or an include is in progress), reports every failure of a
// run as one ScriptError text, can stop a running script, and can run scripts
// under the script debugger's window. Its constructor registers the whole
// script API (ScriptApi.h). A failure reads "FILE:LINE: message" followed by
// the script's stack (UncaughtText); a script handler of a Qt signal that
// throws is reported the same way.
//
// An engine belongs to the thread that made it. While a script runs, the
// engine processes the application's events every 20 ms, so user-interface
// handlers (an abort request among them) run inside a script run; such a
// handler may even start a second run, which shares the same flags.
//
// Aborting: a C++ exception cannot unwind through QtScript (the process would
// end), so an abort is QtScript's own abortEvaluation, requested through the
// abort agent. The run ends with the ScriptError text
// "exception: script evaluation aborted" and an invalid result; a try/catch
// in the script does not stop it.
class PVJAVASCRIPT_EXPORT Engine : public QScriptEngine {
    Q_OBJECT

public:
    // What an engine offers its scripts. Full: the whole script API. Mapping:
    // the sandbox of a property-mapping script, which comes from model data
    // (possibly someone else's): the script language, "print", "log", "gc",
    // the value types on "vlmr" (vectors, boxes, colours, enumerations), the
    // "Geometry" constructor and the rows; no "include", "file", "ui", "app",
    // "vexa", no database, model, import or URL classes (RegisterMappingScriptApi).
    enum class ApiScope { Full, Mapping };

    // The global that holds the running script's folder.
    static const QString CurrentFolderProperty;
    // The interval at which a running script lets the application process
    // its events.
    static constexpr int ProcessEventsIntervalMs = 20;
    // By how much a run may grow the process's resident memory before it is
    // stopped (with the abort agent): the script engine ends the process
    // when an allocation of its fails (a limit of the address space, or no
    // memory left), so a script that grows without end is stopped with a
    // script error well before. Mapped memory does not count: the program's
    // own work a script starts (a view with its drawing threads) reserves
    // address space it never uses. The growth counts the work the script
    // starts too (an import, a generation of a large city), so the limit of
    // a run is this or half the memory available when it began, whichever
    // is more.
    static constexpr int64_t MemoryLimitBytes = int64_t(1024) << 20;
    // The process's memory as the system counts it; zeros when it cannot be
    // read.
    struct MemoryUse {
        int64_t mapped = 0;
        int64_t resident = 0;
        // By how much the resident memory grew since start (0 when either
        // is not known).
        int64_t grownSince(const MemoryUse& start) const;
    };
    static MemoryUse Memory();
    // Why a run that began at start must stop for its memory, as a clause
    // ("when it had grown the memory by more than 512 MB", "when the
    // process's address space was almost used up", "when the system's
    // memory was almost used up"); empty when it may go on. The last two
    // come first where a limit of the address space or the system leaves
    // less room than limitBytes.
    static QString MemoryProblem(const MemoryUse& start, int64_t limitBytes);
    // A fixed limit in place of the one by the machine (tests use small
    // ones); 0 goes back to the limit by the machine.
    void setMemoryLimit(int64_t bytes) { m_memoryLimit = bytes; }
    // The size of the debugger's window.
    static constexpr int DebuggerWidth = 1280;
    static constexpr int DebuggerHeight = 704;

    // withAbortAgent: whether abortEvaluation can stop a run; debugger: the
    // debugger evaluateWithDebugger attaches (not owned; its owner destroys
    // the engine first).
    Engine(bool withAbortAgent, QScriptEngineDebugger* debugger, QObject* parent);
    Engine(bool withAbortAgent, QScriptEngineDebugger* debugger, QObject* parent, ApiScope scope);
    ~Engine() override;

    // Runs a script file (a canonical absolute path) through include, so
    // errors carry the file's name and lines; the folder of the run is the
    // file's folder.
    virtual QScriptValue evaluateFile(const QString& path);
    // Runs script text (no file name, line 1); folder is the running script's
    // folder, empty for the working folder.
    virtual QScriptValue evaluateScript(const QString& script, const QString& folder);
    // The one place where runs happen. Never lets an exception out.
    virtual QScriptValue evaluateProgram(const QScriptProgram& program, const QString& folder);
    // A run is in progress and no abort has been requested.
    virtual bool isEvaluating() const;
    // Whether each following run attaches the debugger.
    virtual void evaluateWithDebugger(bool on);

    // Requests that the running script stop; nothing when no run is in
    // progress. Without the abort agent (or while the debugger is attached)
    // only the request is recorded and the script goes on.
    void abortEvaluation();
    bool shouldAbort() const;
    // What the engine offers its scripts.
    ApiScope apiScope() const { return m_scope; }

    // The global functions: "include", "print" and "log", "gc".
    static QScriptValue Include(QScriptContext* context, QScriptEngine* engine);
    static QScriptValue Print(QScriptContext* context, QScriptEngine* engine);
    static QScriptValue GC(QScriptContext* context, QScriptEngine* engine);

    // The text of a thrown value that no script caught: "FILE:LINE: " and
    // the value's text, then one line per frame of the script's stack. The
    // file and line are where the value was thrown (an Error object's own
    // file and line, else where the engine saw the throw, else line and
    // programFile); a program without a file is named "<script>".
    QString UncaughtText(const QScriptValue& exception, int line, const QStringList& backtrace,
                         const QString& programFile = QString());

    // The source text with which evaluateFile includes path: the path is a
    // string literal with every quote, backslash and line break escaped, so a
    // path never adds code.
    static QString IncludeStatement(const QString& path);

signals:
    void PrintOutput(const QString& text);
    void ScriptError(const QString& text);
    void ScriptIsRunning(bool running);

private:
    void PrintOutputImpl(const QString& text);
    void ScriptErrorImpl(const QString& text);
    // Whether the abort agent is the engine's agent (not replaced by the
    // debugger), so that an abort request takes effect.
    bool abortAgentInstalled() const;

    friend class ScriptAbortionAgent;
    // Looks at the memory now and then (the abort agent, before each
    // statement of a run): a run that grew it past the limit is aborted.
    void watchMemory();

    QScriptEngineAgent* m_abortAgent = nullptr;
    QScriptEngineDebugger* m_debugger = nullptr;
    ApiScope m_scope = ApiScope::Full;
    bool m_evaluating = false;
    bool m_abortRequested = false;
    bool m_withDebugger = false;
    // The run in progress is a file's (evaluateFile).
    bool m_runsFile = false;
    // The fixed limit of setMemoryLimit (0: the limit by the machine), and
    // the limit of the outermost run, taken when it began.
    int64_t m_memoryLimit = 0;
    int64_t m_runMemoryLimit = MemoryLimitBytes;
    // The memory when the outermost run began, the time of the last look,
    // and whether the run grew past the limit.
    MemoryUse m_startMemory;
    std::chrono::steady_clock::time_point m_memoryCheckedAt;
    QString m_memoryProblem;
};

} // namespace js
} // namespace vlmr
