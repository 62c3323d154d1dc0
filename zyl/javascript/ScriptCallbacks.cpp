#include "ScriptCallbacks.h"

#include "JsVexaRow.h"

namespace vlmr {
namespace js {

QString CallbackErrorText(const QScriptValue& thrown)
{
    return QStringLiteral("Failed to call callback function: %1").arg(thrown.toString());
}

EnumerateRowCallback::EnumerateRowCallback(QScriptEngine* engine, const QScriptValue& function, QString* error)
    : m_engine(engine)
    , m_function(function)
    , m_error(error)
{
}

EnumerateRowCallback::~EnumerateRowCallback()
{
    dropRow();
}

void EnumerateRowCallback::dropRow()
{
    // A script may keep the row object; once its row is no longer the one
    // shown it reads as an empty row instead of another record's memory.
    if (m_row)
        m_row->Detach();
    m_row.reset();
}

bool EnumerateRowCallback::operator()(const std::pair<short, const vexa::Row*>& item)
{
    if (!m_row || m_row->row() != item.second) {
        dropRow();
        m_row = std::make_shared<VexaRow>(m_engine, item.second);
        m_args.clear();
        VexaRow* row = m_row.get();
        m_args << m_engine->toScriptValue(row) << QScriptValue(static_cast<int>(item.first));
    }
    const QScriptValue result = m_function.call(m_function.scope(), m_args);
    if (m_engine->hasUncaughtException()) {
        if (m_error)
            *m_error = CallbackErrorText(result);
        m_engine->clearExceptions();
        return false;
    }
    return result.isBool() ? result.toBool() : true;
}

} // namespace js
} // namespace vlmr
