#include "PropertyMapping.h"

#include "Engine.h"
#include "JsVexaRow.h"

#include "VexaDataImportConfig.h"

#include "CityObject.h"
#include "Log.h"

#include "Row.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"

#include <QAbstractEventDispatcher>
#include <QScriptEngineAgent>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <string>

namespace vlmr {
namespace js {

// Stops a run of the mapping engine that has taken longer than its limit
// or grown the process's resident memory by more than its limit. The engine
// looks at an abort request only at its own checks, which it spaces by its
// count of loop steps: a loop whose steps are slow (a large allocation and
// the garbage collections it causes) would be seen seconds late, and its
// memory may end the process first. So an agent of the engine looks at the
// run's age before every statement (a clock read) and at its memory every
// ten milliseconds, and aborts at once from there; a timer of the thread,
// when it has an event loop, looks too.
class MappingTimeLimit;

// The engine's agent of a limit: told of every statement. The limit deletes
// it before the engine goes.
class MappingStatementWatch : public QScriptEngineAgent {
public:
    explicit MappingStatementWatch(QScriptEngine* engine) : QScriptEngineAgent(engine) {}
    void positionChange(qint64, int, int) override;
    MappingTimeLimit* limit = nullptr;
};

class MappingTimeLimit : public QObject {
public:
    MappingTimeLimit(QScriptEngine* engine, int64_t memoryLimitBytes)
        : m_engine(engine)
        , m_memoryLimit(memoryLimitBytes)
        , m_watch(new MappingStatementWatch(engine))
    {
        m_watch->limit = this;
        engine->setAgent(m_watch);
        if (!QAbstractEventDispatcher::instance())
            return;
        m_timer.setInterval(CheckIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
        m_timer.start();
    }
    ~MappingTimeLimit() override { detach(); }
    // Takes the agent out of the engine; before the engine goes.
    void detach()
    {
        // Deleting an agent removes it from its engine.
        delete m_watch;
        m_watch = nullptr;
    }
    // A statement of the script is about to run.
    void statement()
    {
        if (m_running)
            check();
    }

    void start(int limitMs)
    {
        m_limit = std::chrono::milliseconds(limitMs);
        m_started = std::chrono::steady_clock::now();
        m_memoryCheckedAt = m_started;
        m_startMemory = Engine::Memory();
        m_running = true;
        m_expired = false;
        m_tooLarge = false;
    }
    void stop() { m_running = false; }
    bool expired() const { return m_expired || m_tooLarge; }
    // Why the run was stopped: "after running for 30 s", "when it had grown
    // the memory by more than 512 MB".
    std::wstring reason(int limitMs) const
    {
        if (m_tooLarge)
            return m_memoryProblem.toStdWString();
        return L"after running for " + std::to_wstring(limitMs / 1000) + L" s";
    }

private:
    static constexpr int CheckIntervalMs = 100;
    static constexpr std::chrono::milliseconds MemoryCheckInterval{10};

    void check()
    {
        if (!m_running || m_expired || m_tooLarge)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_started >= m_limit) {
            m_expired = true;
        } else if (now - m_memoryCheckedAt >= MemoryCheckInterval) {
            m_memoryCheckedAt = now;
            m_memoryProblem = Engine::MemoryProblem(m_startMemory, m_memoryLimit);
            m_tooLarge = !m_memoryProblem.isEmpty();
        }
        if (m_expired || m_tooLarge)
            m_engine->abortEvaluation();
    }

    QScriptEngine* m_engine;
    const int64_t m_memoryLimit;
    MappingStatementWatch* m_watch;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_memoryCheckedAt;
    std::chrono::milliseconds m_limit{0};
    Engine::MemoryUse m_startMemory;
    QString m_memoryProblem;
    bool m_running = false;
    bool m_expired = false;
    bool m_tooLarge = false;
};

void MappingStatementWatch::positionChange(qint64, int, int)
{
    if (limit)
        limit->statement();
}

namespace {
// The global that holds Process and the two rows for each row's run.
const QString CallHolder = QStringLiteral("__plenviaMappingCall");
} // namespace

PropertyMapping::PropertyMapping() = default;

PropertyMapping::PropertyMapping(int initTimeLimitMs, int processTimeLimitMs, int64_t memoryLimitBytes)
    : m_initTimeLimitMs(initTimeLimitMs)
    , m_processTimeLimitMs(processTimeLimitMs)
    , m_memoryLimitBytes(memoryLimitBytes)
{
}

PropertyMapping::~PropertyMapping()
{
    release();
}

std::shared_ptr<zyl::api::IPropertyMapping> CreatePropertyMapping()
{
    return std::make_shared<PropertyMapping>();
}

void PropertyMapping::release()
{
    m_arguments.clear();
    m_target.reset();
    m_source.reset();
    m_process = QScriptValue();
    m_call = QScriptValue();
    // The timer belongs to the import's thread; from another one it goes
    // through that thread's events. Its agent goes with the engine.
    if (m_timeLimit)
        m_timeLimit->detach();
    if (m_timeLimit && m_timeLimit->thread() != QThread::currentThread())
        m_timeLimit.release()->deleteLater();
    m_timeLimit.reset();
    m_engine.reset();
}

bool PropertyMapping::init(const zyl::api::VexaDataImportConfig* config, const zyl::SchemaInfo& schema,
                           const vexa::Table* source, vexa::Row* target)
{
    if (!config || !source || !target) {
        cleanup(source, target);
        return false;
    }
    if (config->m_script.empty()) {
        cleanup(source, target);
        m_native = std::make_unique<zyl::api::NativePropertyMapping>();
        m_failed = false;
        return m_native->init(config, schema, source, target);
    }
    if (m_native) {
        m_native->cleanup(source, target);
        m_native.reset();
    }
    std::wstring script;
    config->getScript(script);
    const QString text = QString::fromStdWString(script);

    // A new sandboxed engine; the one of an earlier init goes once the new
    // one exists (its rows and Process first, as they belong to it).
    auto engine = std::make_unique<Engine>(false, nullptr, nullptr, Engine::ApiScope::Mapping);
    m_arguments.clear();
    m_target.reset();
    m_source.reset();
    m_process = QScriptValue();
    if (m_timeLimit)
        m_timeLimit->detach(); // its agent goes with the old engine
    m_engine = std::move(engine);
    m_timeLimit = std::make_unique<MappingTimeLimit>(m_engine.get(), m_memoryLimitBytes);

    // A run fails on any error the engine reports: an error object, but
    // also a thrown value of another kind ("throw 1" at the top level).
    bool reported = false;
    QString error;
    QObject::connect(m_engine.get(), &Engine::ScriptError, [&reported, &error](const QString& text) {
        reported = true;
        error = text;
    });
    m_timeLimit->start(m_initTimeLimitMs);
    const QScriptValue result = m_engine->evaluateScript(text, QString());
    m_timeLimit->stop();
    QObject::disconnect(m_engine.get(), &Engine::ScriptError, nullptr, nullptr);
    if (m_timeLimit->expired()) {
        ZYL_LOG_ERROR(L"error duing initialization of import script:\n" << script);
        ZYL_LOG_ERROR(L"The mapping script was stopped " << m_timeLimit->reason(m_initTimeLimitMs) << L".");
        cleanup(source, target);
        return false;
    }
    if (reported || result.isError()) {
        ZYL_LOG_ERROR(L"error duing initialization of import script:\n" << script);
        // What the script ran into (a ReferenceError for a global the
        // sandbox does not offer), so the user can mend the script.
        if (!error.isEmpty())
            ZYL_LOG_ERROR(L"The mapping script failed: " << error.toStdWString());
        cleanup(source, target);
        return false;
    }
    m_process = m_engine->globalObject().property(QStringLiteral("Process"));
    if (!m_process.isFunction()) {
        ZYL_LOG_ERROR(L"no Process(src, trg) function found in script:\n" << script);
        cleanup(source, target);
        return false;
    }
    vexa::Table* table = const_cast<vexa::Table*>(source);
    const vexa::Row& current = table->At();
    m_source = std::make_shared<VexaRow>(m_engine.get(), &current);
    m_target = std::make_shared<VexaRow>(m_engine.get(), target);
    m_arguments.clear();
    m_arguments << m_engine->toScriptValue(m_source.get()) << m_engine->toScriptValue(m_target.get());
    // Process runs as an evaluated program (a plain call cannot be aborted
    // when its time is up): the function and the rows wait in a hidden,
    // fixed global.
    m_call = m_engine->newObject();
    m_call.setProperty(QStringLiteral("process"), m_process);
    m_call.setProperty(QStringLiteral("src"), m_arguments[0]);
    m_call.setProperty(QStringLiteral("trg"), m_arguments[1]);
    m_engine->globalObject().setProperty(
        CallHolder, m_call, QScriptValue::ReadOnly | QScriptValue::Undeletable | QScriptValue::SkipInEnumeration);
    m_callProgram = QScriptProgram(QStringLiteral("%1.process.call(this, %1.src, %1.trg)").arg(CallHolder));
    m_externalIdColumn = target->Def().IndexOf(zyl::CityObject::_ExternalID());
    m_failed = false;
    return true;
}

bool PropertyMapping::failed()
{
    return m_native ? m_native->failed() : m_failed;
}

bool PropertyMapping::map(const vexa::Row* source, vexa::Row* target)
{
    if (m_native)
        return m_native->map(source, target);
    if (!m_engine || !m_process.isFunction())
        return false;
    // The importer refills the rows init saw; should it ever hand others,
    // the script sees those, never a stale record.
    if (source && source != m_source->row()) {
        m_source = std::make_shared<VexaRow>(m_engine.get(), source);
        m_arguments[0] = m_engine->toScriptValue(m_source.get());
        m_call.setProperty(QStringLiteral("src"), m_arguments[0]);
    }
    if (target && target != m_target->row()) {
        m_target = std::make_shared<VexaRow>(m_engine.get(), target);
        m_arguments[1] = m_engine->toScriptValue(m_target.get());
        m_call.setProperty(QStringLiteral("trg"), m_arguments[1]);
    }
    // The external id starts null on every row, as with the native mapping:
    // a script that leaves it alone lets the importer take the source row's
    // identity, so that importing a source again updates its features in
    // place instead of adding them once more; a script that sets it wins.
    vexa::Row* record = m_target->writableRow();
    if (record && m_externalIdColumn >= 0 && m_externalIdColumn < record->Def().ColumnCount())
        (*record)[m_externalIdColumn].Reset();
    m_timeLimit->start(m_processTimeLimitMs);
    const QScriptValue result = m_engine->evaluate(m_callProgram);
    m_timeLimit->stop();
    if (m_timeLimit->expired()) {
        m_engine->clearExceptions();
        ZYL_LOG_ERROR(L"Failed to run mapping script: Process was stopped " << m_timeLimit->reason(m_processTimeLimitMs)
                                                                            << L".");
        m_failed = true;
        return false;
    }
    if (!m_engine->hasUncaughtException())
        return result.isBool() ? result.toBool() : true;
    const QString thrown = m_engine->uncaughtException().toString();
    m_engine->clearExceptions();
    ZYL_LOG_ERROR(L"Failed to run mapping script: " << thrown.toStdWString());
    m_failed = true;
    return false;
}

void PropertyMapping::cleanup(const vexa::Table* source, vexa::Row* target)
{
    if (m_native) {
        m_native->cleanup(source, target);
        m_native.reset();
    }
    release();
    m_failed = true;
}

} // namespace js
} // namespace vlmr
