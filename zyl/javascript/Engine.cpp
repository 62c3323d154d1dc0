#include "Engine.h"

#include "ScriptApi.h"
#include "ScriptErrors.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
// notes the line of a throw that no handler catches, which QtScript does not
// keep for thrown values that are no Error objects. Installed only in engines
// made with it; attaching the debugger replaces it.
class ScriptAbortionAgent : public QScriptEngineAgent {
public:
    explicit ScriptAbortionAgent(Engine* engine) : QScriptEngineAgent(engine), m_engine(engine) {}

    int uncaughtLine = 0;

    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override
    {
        (void)scriptId;
        (void)columnNumber;
        m_line = lineNumber;
        m_engine->watchMemory();
    }

    void exceptionThrow(qint64 scriptId, const QScriptValue& exception, bool hasHandler) override
    {
        (void)scriptId;
        (void)exception;
        if (!hasHandler)
            uncaughtLine = m_line;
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
    int m_line = 0;
};

Engine::Engine(bool withAbortAgent, QScriptEngineDebugger* debugger, QObject* parent)
    : Engine(withAbortAgent, debugger, parent, ApiScope::Full)
{
}

Engine::Engine(bool withAbortAgent, QScriptEngineDebugger* debugger, QObject* parent, ApiScope scope)
    : QScriptEngine(parent)
    , m_debugger(debugger)
{
    if (withAbortAgent) {
        m_abortAgent = new ScriptAbortionAgent(this);
        setAgent(m_abortAgent);
    }
    if (scope == ApiScope::Mapping)
        RegisterMappingScriptApi(this);
    else
        RegisterScriptApi(this);
    setProcessEventsInterval(ProcessEventsIntervalMs);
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
    const QScriptProgram program(IncludeStatement(path), QString(), 1);
    return evaluateProgram(program, QFileInfo(path).absolutePath());
}

QScriptValue Engine::evaluateScript(const QString& script, const QString& folder)
{
    return evaluateProgram(QScriptProgram(script, QString(), 1), folder);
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
    rlimit space {};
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
    m_memoryProblem = MemoryProblem(m_startMemory, m_memoryLimit);
    if (!m_memoryProblem.isEmpty())
        abortEvaluation();
}

QScriptValue Engine::evaluateProgram(const QScriptProgram& program, const QString& folder)
{
    // A run inside a run shares the outer one's memory and flags.
    if (!m_evaluating) {
        m_startMemory = Memory();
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
        static_cast<ScriptAbortionAgent*>(m_abortAgent)->uncaughtLine = 0;
    QScriptValue result;
    global.setProperty(CurrentFolderProperty, QScriptValue(runFolder));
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
        int line = uncaughtExceptionLineNumber();
        if (line <= 0 && m_abortAgent)
            line = static_cast<ScriptAbortionAgent*>(m_abortAgent)->uncaughtLine;
        QString text = QStringLiteral("line: %1 : ").arg(line);
        text += uncaughtException().toString() + QLatin1Char('\n');
        text += uncaughtExceptionBacktrace().join(QLatin1Char('\n'));
        clearExceptions();
        ScriptErrorImpl(text);
    } else if (m_abortRequested && abortAgentInstalled()) {
        result = QScriptValue();
        ScriptErrorImpl(QStringLiteral("exception: ") +
                        (m_memoryProblem.isEmpty() ? AbortText
                                                   : QStringLiteral("the script was stopped ") + m_memoryProblem));
    }

    m_evaluating = false;
    emit ScriptIsRunning(false);
    return result;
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
            return context->throwError(QStringLiteral("wrong number of arguments for the \"include(filename)\" function"));

        QScriptValue global = engine->globalObject();
        const QScriptValue includerFolder = global.property(CurrentFolderProperty);
        QString name = context->argument(0).toString();
        if (QFileInfo(name).isRelative())
            name = QFileInfo(QDir(includerFolder.toString()), name).canonicalFilePath();

        QFile file(name);
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
            return context->throwError(QStringLiteral("could not include the JS file: %1").arg(name));
        QString text;
        {
            QTextStream stream(&file);
            text = stream.readAll();
        }
        file.close();
        if (text.isEmpty())
            return context->throwError(
                QStringLiteral("could not read the content of the JS file: %1; or the file was empty.").arg(name));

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
