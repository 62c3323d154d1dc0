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
#include <QThread>
#include <QTimer>

#include <chrono>
#include <string>

namespace vlmr {
namespace js {

// Stops a run of the mapping engine that has taken longer than its limit.
// A running script lets its thread process events every few milliseconds
// (Engine's process-events interval), loops without any call included, so a
// timer of this thread that looks at the run's age now and then can abort
// it. Threads without an event loop have no timers: there the limit does
// not apply.
class MappingTimeLimit : public QObject {
public:
    explicit MappingTimeLimit(QScriptEngine* engine) : m_engine(engine)
    {
        if (!QAbstractEventDispatcher::instance())
            return;
        m_timer.setInterval(CheckIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
        m_timer.start();
    }

    void start(int limitMs)
    {
        m_limit = std::chrono::milliseconds(limitMs);
        m_started = std::chrono::steady_clock::now();
        m_running = true;
        m_expired = false;
    }
    void stop() { m_running = false; }
    bool expired() const { return m_expired; }

private:
    static constexpr int CheckIntervalMs = 100;

    void check()
    {
        if (!m_running || m_expired || std::chrono::steady_clock::now() - m_started < m_limit)
            return;
        m_expired = true;
        m_engine->abortEvaluation();
    }

    QScriptEngine* m_engine;
    QTimer m_timer;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::milliseconds m_limit{0};
    bool m_running = false;
    bool m_expired = false;
};

namespace {
// The global that holds Process and the two rows for each row's run.
const QString CallHolder = QStringLiteral("__plenviaMappingCall");
} // namespace

PropertyMapping::PropertyMapping() = default;

PropertyMapping::PropertyMapping(int initTimeLimitMs, int processTimeLimitMs)
    : m_initTimeLimitMs(initTimeLimitMs)
    , m_processTimeLimitMs(processTimeLimitMs)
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
    // through that thread's events.
    if (m_timeLimit && m_timeLimit->thread() != QThread::currentThread())
        m_timeLimit.release()->deleteLater();
    m_timeLimit.reset();
    m_engine.reset();
}

bool PropertyMapping::init(const zyl::api::VexaDataImportConfig* config, const zyl::SchemaInfo& /*schema*/,
                           const vexa::Table* source, vexa::Row* target)
{
    if (!config || !source || !target) {
        cleanup(source, target);
        return false;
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
    m_engine = std::move(engine);
    m_timeLimit = std::make_unique<MappingTimeLimit>(m_engine.get());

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
        ZYL_LOG_ERROR(L"The mapping script was stopped after running for " << m_initTimeLimitMs / 1000 << L" s.");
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
    m_engine->globalObject().setProperty(CallHolder, m_call,
                                         QScriptValue::ReadOnly | QScriptValue::Undeletable |
                                             QScriptValue::SkipInEnumeration);
    m_callProgram = QScriptProgram(QStringLiteral("%1.process.call(this, %1.src, %1.trg)").arg(CallHolder));
    m_externalIdColumn = target->Def().IndexOf(zyl::CityObject::_ExternalID());
    m_failed = false;
    return true;
}

bool PropertyMapping::map(const vexa::Row* source, vexa::Row* target)
{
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
        ZYL_LOG_ERROR(L"Failed to run mapping script: Process was stopped after running for "
                      << m_processTimeLimitMs / 1000 << L" s.");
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

void PropertyMapping::cleanup(const vexa::Table* /*source*/, vexa::Row* /*target*/)
{
    release();
    m_failed = true;
}

} // namespace js
} // namespace vlmr
