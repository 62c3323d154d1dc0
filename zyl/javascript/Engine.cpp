#include "Engine.h"
#include "QtObjectWrapper.h"

#include "JsonStringify.h"
#include "ScriptApi.h"
#include "ScriptErrors.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QScriptContext>
#include <QScriptEngineAgent>
#include <QScriptEngineDebugger>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace vlmr {
namespace js {

const QString Engine::CurrentFolderProperty = QStringLiteral("VLMR_CurrentFolder");

namespace {

const QString AbortText = QStringLiteral("script evaluation aborted");

} // namespace

// Stops a run once an abort is requested: at every program or function entry
// of the running script it asks QtScript to abort the evaluation. It also
// notes where a value is first thrown: the file and line of the throw and
// the script's stack at that moment, which QtScript does not keep for a
// value that is no Error object, for a value a "finally" throws again, nor
// for a throw inside an included file (its program runs inside the native
// "include"). Installed only in engines made with it; attaching the
// debugger replaces it.
class ScriptAbortionAgent : public QScriptEngineAgent {
public:
    explicit ScriptAbortionAgent(Engine* engine) : QScriptEngineAgent(engine), m_engine(engine) {}

    // The value thrown last (an invalid value when none) and where it was
    // first thrown.
    QScriptValue uncaught;
    QString uncaughtFile;
    int uncaughtLine = 0;
    QStringList uncaughtStack;

    void forget()
    {
        uncaught = QScriptValue();
        uncaughtFile.clear();
        uncaughtLine = 0;
        uncaughtStack.clear();
    }

    void scriptLoad(qint64 id, const QString& program, const QString& fileName, int baseLineNumber) override
    {
        (void)program;
        (void)baseLineNumber;
        m_files[id] = fileName;
    }

    void scriptUnload(qint64 id) override { m_files.remove(id); }

    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override
    {
        (void)columnNumber;
        m_script = scriptId;
        m_line = lineNumber;
        m_engine->watchMemory();
    }

    void exceptionThrow(qint64 scriptId, const QScriptValue& exception, bool hasHandler) override
    {
        (void)hasHandler;
        // The first note of a value stays: it comes out of an included
        // program, or a "finally", as the same value thrown again.
        if (uncaught.isValid() && uncaught.strictlyEquals(exception))
            return;
        uncaught = exception;
        uncaughtFile = m_files.value(scriptId == -1 ? m_script : scriptId);
        uncaughtLine = m_line;
        QScriptEngine* base = m_engine;
        uncaughtStack = base->currentContext() ? base->currentContext()->backtrace() : QStringList();
    }

    void functionEntry(qint64 scriptId) override
    {
        (void)scriptId;
        QScriptEngine* base = m_engine;
        if (m_engine->shouldAbort() && base->isEvaluating())
            base->abortEvaluation();
    }

private:
    Engine* m_engine;
    QHash<qint64, QString> m_files;
    qint64 m_script = -1;
    int m_line = 0;
};

namespace {

// The name of a program without a file in error texts.
const QString UnnamedProgram = QStringLiteral("<script>");

} // namespace

Engine::Engine(bool withAbortAgent, QScriptEngineDebugger* debugger, QObject* parent)
    : Engine(withAbortAgent, debugger, parent, ApiScope::Full)
{
}

Engine::Engine(bool withAbortAgent, QScriptEngineDebugger* debugger, QObject* parent, ApiScope scope)
    : QScriptEngine(parent)
    , m_debugger(debugger)
    , m_scope(scope)
{
    if (withAbortAgent) {
        m_abortAgent = new ScriptAbortionAgent(this);
        setAgent(m_abortAgent);
    }
    if (scope == ApiScope::Mapping)
        RegisterMappingScriptApi(this);
    else
        RegisterScriptApi(this);
    JsonStringify::Install(this);
    setProcessEventsInterval(ProcessEventsIntervalMs);
    // A handler of a signal that throws ends no run: what it threw is
    // reported as an error of its own.
    connect(this, &QScriptEngine::signalHandlerException, this, [this](const QScriptValue& exception) {
        ScriptErrorImpl(UncaughtText(exception, uncaughtExceptionLineNumber(), uncaughtExceptionBacktrace()));
    });
}

Engine::~Engine()
{
    // Deleting an agent removes it from its engine.
    delete m_abortAgent;
    m_abortAgent = nullptr;
}

QString Engine::IncludeStatement(const QString& path)
{
    QString literal;
    literal.reserve(path.size() + 2);
    for (const QChar c : path) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\' || u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x7f)
            literal += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            literal += c;
    }
    return QStringLiteral("include(\"%1\")").arg(literal);
}

QScriptValue Engine::evaluateFile(const QString& path)
{
    // Named after the file: a failure of the include itself names it too.
    const QScriptProgram program(IncludeStatement(path), path, 1);
    const bool outer = m_runsFile;
    m_runsFile = true;
    const QScriptValue result = evaluateProgram(program, QFileInfo(path).absolutePath());
    m_runsFile = outer;
    return result;
}

QScriptValue Engine::evaluateScript(const QString& script, const QString& folder)
{
    const bool outer = m_runsFile;
    m_runsFile = false;
    const QScriptValue result = evaluateProgram(QScriptProgram(script, QString(), 1), folder);
    m_runsFile = outer;
    return result;
}

Engine::MemoryUse Engine::Memory()
{
    MemoryUse use;
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return use;
    long long size = 0, resident = 0;
    if (std::fscanf(statm, "%lld %lld", &size, &resident) == 2) {
        const int64_t page = int64_t(::sysconf(_SC_PAGESIZE));
        use.mapped = int64_t(size) * page;
        use.resident = int64_t(resident) * page;
    }
    std::fclose(statm);
    return use;
}

int64_t Engine::MemoryUse::grownSince(const MemoryUse& start) const
{
    if (resident == 0 || start.resident == 0)
        return 0;
    return resident - start.resident;
}

namespace {

// Room kept free below a limit of the address space and of the system's
// memory: the engine's next allocation must still succeed.
constexpr int64_t MemoryHeadroom = int64_t(256) << 20;

// The system's available memory in bytes; -1 when it cannot be read.
int64_t AvailableBytes()
{
    std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
    if (!meminfo)
        return -1;
    char line[256];
    int64_t available = -1;
    while (std::fgets(line, sizeof line, meminfo)) {
        long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) {
            available = int64_t(kilobytes) << 10;
            break;
        }
    }
    std::fclose(meminfo);
    return available;
}

} // namespace

QString Engine::MemoryProblem(const MemoryUse& start, int64_t limitBytes)
{
    const MemoryUse now = Memory();
    rlimit space{};
    if (now.mapped > 0 && ::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY &&
        now.mapped > int64_t(space.rlim_cur) - MemoryHeadroom)
        return QStringLiteral("when the process's address space was almost used up");
    const int64_t available = AvailableBytes();
    if (available >= 0 && available < MemoryHeadroom && now.grownSince(start) > 0)
        return QStringLiteral("when the system's memory was almost used up");
    if (now.grownSince(start) > limitBytes)
        return QStringLiteral("when it had grown the memory by more than %1 MB").arg(limitBytes >> 20);
    return QString();
}

void Engine::watchMemory()
{
    if (!m_evaluating || !m_memoryProblem.isEmpty())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_memoryCheckedAt < std::chrono::milliseconds(10))
        return;
    m_memoryCheckedAt = now;
    m_memoryProblem = MemoryProblem(m_startMemory, m_runMemoryLimit);
    if (!m_memoryProblem.isEmpty())
        abortEvaluation();
}

QScriptValue Engine::evaluateProgram(const QScriptProgram& program, const QString& folder)
{
    // A run inside a run shares the outer one's memory and flags.
    if (!m_evaluating) {
        m_startMemory = Memory();
        m_runMemoryLimit = m_memoryLimit;
        if (m_runMemoryLimit <= 0) {
            const int64_t available = AvailableBytes();
            m_runMemoryLimit = std::max(MemoryLimitBytes, available > 0 ? available / 2 : int64_t(0));
        }
        m_memoryCheckedAt = std::chrono::steady_clock::now();
        m_memoryProblem.clear();
    }
    m_evaluating = true;
    m_abortRequested = false;
    emit ScriptIsRunning(true);

    const QString runFolder = folder.isEmpty() ? QDir(QStringLiteral(".")).absolutePath() : folder;
    QScriptValue global = globalObject();
    const QScriptValue previousFolder = global.property(CurrentFolderProperty);

    if (m_withDebugger && m_debugger) {
        m_debugger->attachTo(this);
        m_debugger->action(QScriptEngineDebugger::InterruptAction)->trigger();
        QMainWindow* window = m_debugger->standardWindow();
        window->setWindowModality(Qt::ApplicationModal);
        window->resize(DebuggerWidth, DebuggerHeight);
    } else {
        if (m_debugger)
            m_debugger->detach();
        if (m_abortAgent)
            setAgent(m_abortAgent);
    }

    if (m_abortAgent)
        static_cast<ScriptAbortionAgent*>(m_abortAgent)->forget();
    QScriptValue result;
    global.setProperty(CurrentFolderProperty, QScriptValue(runFolder));
    QtObjectWrapper::Update(this);
    try {
        result = QScriptEngine::evaluate(program);
    } catch (...) {
        // Native code under the script is meant to turn its failures into
        // script errors; this is the last stop.
        result = QScriptValue();
        ScriptErrorImpl(ExceptionText(std::current_exception()));
    }
    // An invalid previous value removes the property (outermost run).
    global.setProperty(CurrentFolderProperty, previousFolder);

    if (hasUncaughtException()) {
        const QString text = UncaughtText(uncaughtException(), uncaughtExceptionLineNumber(),
                                          uncaughtExceptionBacktrace(), program.fileName());
        clearExceptions();
        ScriptErrorImpl(text);
    } else if (m_abortRequested && abortAgentInstalled()) {
        result = QScriptValue();
        ScriptErrorImpl(
            QStringLiteral("exception: ") +
            (m_memoryProblem.isEmpty() ? AbortText : QStringLiteral("the script was stopped ") + m_memoryProblem));
    }

    m_evaluating = false;
    emit ScriptIsRunning(false);
    return result;
}

QString Engine::UncaughtText(const QScriptValue& exception, int line, const QStringList& backtrace,
                             const QString& programFile)
{
    // Where: an Error object knows the file and line it was made at; for
    // other thrown values (and as the stack) the abort agent's note of the
    // throw, when it is of this very value; else what QtScript kept.
    QString file;
    QStringList stack = backtrace;
    const auto* notes = abortAgentInstalled() ? static_cast<ScriptAbortionAgent*>(m_abortAgent) : nullptr;
    if (notes && notes->uncaught.isValid() && notes->uncaught.strictlyEquals(exception)) {
        file = notes->uncaughtFile;
        if (notes->uncaughtLine > 0)
            line = notes->uncaughtLine;
        if (!notes->uncaughtStack.isEmpty())
            stack = notes->uncaughtStack;
    }
    if (exception.isError()) {
        const QScriptValue errorFile = exception.property(QStringLiteral("fileName"));
        const QScriptValue errorLine = exception.property(QStringLiteral("lineNumber"));
        if (errorFile.isString() && !errorFile.toString().isEmpty())
            file = errorFile.toString();
        if (errorLine.isNumber() && errorLine.toInt32() > 0)
            line = errorLine.toInt32();
    }
    if (file.isEmpty())
        file = programFile;
    if (file.isEmpty())
        file = UnnamedProgram;
    // The last two frames of a file's run are the include that runs it
    // (evaluateFile), not the script's.
    if (m_runsFile && stack.size() >= 2 && stack.last().startsWith(QLatin1String("<global>()")) &&
        stack[stack.size() - 2].startsWith(QLatin1String("<native>(")))
        stack.erase(stack.end() - 2, stack.end());
    QString text = QStringLiteral("%1:%2: %3").arg(file, QString::number(line), exception.toString());
    for (const QString& frame : stack)
        text += QStringLiteral("\n    ") + frame;
    return text;
}

bool Engine::isEvaluating() const
{
    return m_evaluating && !m_abortRequested;
}

void Engine::evaluateWithDebugger(bool on)
{
    m_withDebugger = on;
}

void Engine::abortEvaluation()
{
    if (!m_evaluating)
        return;
    m_abortRequested = true;
    if (abortAgentInstalled() && QScriptEngine::isEvaluating())
        QScriptEngine::abortEvaluation();
}

bool Engine::shouldAbort() const
{
    return m_abortRequested;
}

bool Engine::abortAgentInstalled() const
{
    return m_abortAgent && agent() == m_abortAgent;
}

QScriptValue Engine::Include(QScriptContext* context, QScriptEngine* engine)
{
    return GuardScriptCall(context, QScriptValue(), [&]() -> QScriptValue {
        if (context->argumentCount() != 1)
            return FailCall(engine, Failing::ByError,
                            QStringLiteral("wrong number of arguments for the \"include(filename)\" function"));

        QScriptValue global = engine->globalObject();
        const QScriptValue includerFolder = global.property(CurrentFolderProperty);
        const QString asked = context->argument(0).toString();
        // The file as it is meant (relative to the including script's
        // folder), also when it is not there: the error names it.
        const QString meant =
            QFileInfo(asked).isRelative() ? QDir(includerFolder.toString()).absoluteFilePath(asked) : asked;
        const QString name = QFileInfo(meant).canonicalFilePath();

        QFile file(name);
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            const QString reason = !QFileInfo::exists(meant)  ? QStringLiteral("no such file")
                                   : QFileInfo(meant).isDir() ? QStringLiteral("it is a folder")
                                                              : file.errorString();
            return FailCall(engine, Failing::ByError,
                            QStringLiteral("could not include the JS file: %1 (%2)").arg(meant, reason));
        }
        QString text;
        {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            text = stream.readAll();
        }
        file.close();
        if (text.isEmpty())
            return FailCall(
                engine, Failing::ByError,
                QStringLiteral("could not read the content of the JS file: %1; or the file was empty.").arg(name));
        // A file that does not parse: the error is the file's, at the line of
        // the fault, not the include's.
        // A file that ends in the middle of a statement has no message of
        // QtScript's: it is reported at its last line.
        const QScriptSyntaxCheckResult syntax = QScriptEngine::checkSyntax(text);
        if (syntax.state() != QScriptSyntaxCheckResult::Valid) {
            const bool cut = syntax.state() == QScriptSyntaxCheckResult::Intermediate;
            const QString message =
                cut ? QStringLiteral("the file ends in the middle of a statement") : syntax.errorMessage();
            const int line =
                !cut && syntax.errorLineNumber() > 0 ? syntax.errorLineNumber() : text.count(QLatin1Char('\n')) + 1;
            QScriptValue error = FailCall(engine, Failing::ByError, message, QScriptContext::SyntaxError);
            error.setProperty(QStringLiteral("fileName"), QScriptValue(name));
            error.setProperty(QStringLiteral("lineNumber"), QScriptValue(line));
            return error;
        }

        // The included code runs in the caller's scope: its top-level
        // declarations appear there.
        QScriptContext* caller = context->parentContext();
        if (caller) {
            context->setActivationObject(caller->activationObject());
            context->setThisObject(caller->thisObject());
        }
        global.setProperty(CurrentFolderProperty, QScriptValue(QFileInfo(name).absolutePath()));
        const QScriptValue value = engine->evaluate(text, name, 1);
        global.setProperty(CurrentFolderProperty, includerFolder);
        return value;
    });
}

QScriptValue Engine::Print(QScriptContext* context, QScriptEngine* engine)
{
    return GuardScriptCall(context, QScriptValue(), [&]() -> QScriptValue {
        QString text;
        for (int i = 0; i < context->argumentCount(); ++i)
            text += context->argument(i).toString();
        if (Engine* ours = qobject_cast<Engine*>(engine))
            ours->PrintOutputImpl(text);
        return engine->undefinedValue();
    });
}

QScriptValue Engine::GC(QScriptContext* context, QScriptEngine* engine)
{
    return GuardScriptCall(context, QScriptValue(), [&]() -> QScriptValue {
        engine->collectGarbage();
        return engine->undefinedValue();
    });
}

void Engine::PrintOutputImpl(const QString& text)
{
    emit PrintOutput(text);
}

void Engine::ScriptErrorImpl(const QString& text)
{
    emit ScriptError(text);
}

} // namespace js
} // namespace vlmr
