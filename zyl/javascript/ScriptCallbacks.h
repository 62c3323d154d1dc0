#pragma once

// The adapters that hand the items of a core enumeration to a script
// array or function: EnumerateAdapterIDs (appended to an array),
// EnumerateCallback (one call per item, or appended to an array) and
// EnumerateRowCallback (one call per class id and feature row). Each
// lives on the stack of one enumeration; the caller turns the error text it
// leaves into a script error.

#include "pvjavascript_export.h"

#include "IEnumerate.h"
#include "ValueConversions.h"

#include <QScriptEngine>
#include <QScriptValue>
#include <QScriptValueList>
#include <QString>

#include <memory>
#include <utility>

namespace vexa {
class Row;
}

namespace vlmr {
namespace js {

class VexaRow;

// The text of a failed callback call, "Failed to call callback function: %1".
PVJAVASCRIPT_EXPORT QString CallbackErrorText(const QScriptValue& thrown);

// Ids appended to a script array as plain numbers, from the index the
// array's "length" had when the adapter was made; never stops.
template <class T>
class EnumerateAdapterIDs : public zyl::IEnumerate<T> {
public:
    explicit EnumerateAdapterIDs(const QScriptValue& array)
        : m_array(array)
        , m_next(array.property(QStringLiteral("length")).toUInt32())
    {
    }

    bool operator()(const T& id) override
    {
        m_array.setProperty(m_next++, QScriptValue(static_cast<double>(id)));
        return true;
    }

private:
    QScriptValue m_array;
    quint32 m_next;
};

// Items of type T to a script function (one call each; a boolean false
// result stops the enumeration) or appended to a script array. S is the
// type whose registered conversion makes the script value. A throwing
// callback stops the enumeration and leaves its text in *error.
template <class T, class S = T>
class EnumerateCallback : public zyl::IEnumerate<T> {
public:
    EnumerateCallback(QScriptEngine* engine, const QScriptValue& value, QString* error)
        : m_engine(engine)
        , m_value(value)
        , m_error(error)
        , m_isArray(value.isArray())
    {
        m_args << QScriptValue(QString());
    }

    bool operator()(const T& item) override
    {
        const QScriptValue scriptItem = m_engine->toScriptValue(S(item));
        if (m_isArray) {
            const quint32 length = m_value.property(QStringLiteral("length")).toUInt32();
            m_value.setProperty(length, scriptItem);
            return true;
        }
        m_args[0] = scriptItem;
        const QScriptValue result = m_value.call(m_value.scope(), m_args);
        if (m_engine->hasUncaughtException()) {
            if (m_error)
                *m_error = CallbackErrorText(result);
            m_engine->clearExceptions();
            return false;
        }
        return result.isBool() ? result.toBool() : true;
    }

private:
    QScriptEngine* m_engine;
    QScriptValue m_value;
    QString* m_error;
    QScriptValueList m_args;
    bool m_isArray;
};

// (class id, feature row) pairs to a script function as (row, classID).
// The same row object (and the class id of the call that made it) is handed
// on as long as the same row arrives; a row object that is replaced, or
// outlives the enumeration, reads as an empty row.
class PVJAVASCRIPT_EXPORT EnumerateRowCallback : public zyl::IEnumerate<std::pair<short, const vexa::Row*>> {
public:
    EnumerateRowCallback(QScriptEngine* engine, const QScriptValue& function, QString* error);
    ~EnumerateRowCallback();

    bool operator()(const std::pair<short, const vexa::Row*>& item) override;

private:
    void dropRow();

    QScriptEngine* m_engine;
    QScriptValue m_function;
    QString* m_error;
    std::shared_ptr<VexaRow> m_row;
    QScriptValueList m_args;
};

} // namespace js
} // namespace vlmr
