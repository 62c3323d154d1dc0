#pragma once

// The script conversions of the API's non-object value types: Int64 (with the
// 53-bit checks), wide C strings, the Vexa date-time as an ISO date, and the
// list types as script arrays. The engine registers them in its constructor.

#include "pvjavascript_export.h"

#include "Int64.h"
#include "VexaDateTime.h"

#include <QMetaType>
#include <QScriptEngine>
#include <QScriptValue>
#include <QString>
#include <QStringList>
#include <QVector>

// The framework's model object declares the same type; one declaration
// per unit.
#ifndef PLENVIA_METATYPE_VEXADATETIME
#define PLENVIA_METATYPE_VEXADATETIME
Q_DECLARE_METATYPE(VexaDateTime)
#endif
Q_DECLARE_METATYPE(const wchar_t*)

namespace vlmr {
namespace js {

// A number; a value that needs more than 53 significant bits is rounded and
// a WARN line "cannot convert the int64 value for proper use in JavaScript: "
// with the value is logged.
PVJAVASCRIPT_EXPORT QScriptValue Int64ToScriptValue(QScriptEngine* engine, const Int64& value);
// The number truncated toward zero; a fraction, NaN or a number outside the
// 64-bit range logs "cannot convert the JavaScript value to int64: " with the
// script value's text. NaN gives 0, numbers beyond the range the nearest end.
PVJAVASCRIPT_EXPORT void Int64FromScriptValue(const QScriptValue& value, Int64& target);

// A script string; a null pointer gives the empty string.
PVJAVASCRIPT_EXPORT QScriptValue WideStringToScriptValue(QScriptEngine* engine, const wchar_t* const& value);
// Nothing can be made into a borrowed wide pointer: the target is unchanged.
PVJAVASCRIPT_EXPORT void WideStringFromScriptValue(const QScriptValue& value, const wchar_t*& target);

// A script date of the calendar day (no time of day), or null when the
// date-time names no valid day.
PVJAVASCRIPT_EXPORT QScriptValue DateTimeToScriptValue(QScriptEngine* engine, const VexaDateTime& value);
// From a text "YYYY-MM-DD" only; anything else leaves the target unchanged.
PVJAVASCRIPT_EXPORT void DateTimeFromScriptValue(const QScriptValue& value, VexaDateTime& target);

// A new script array with each element converted by its type's conversion.
template <class List>
QScriptValue ListToScriptValue(QScriptEngine* engine, const List& list)
{
    QScriptValue array = engine->newArray();
    quint32 index = 0;
    for (const auto& item : list)
        array.setProperty(index++, engine->toScriptValue(item));
    return array;
}

// An element read from a script array: the registered conversion, for text
// the value's string form (null gives "null").
template <class T>
T ElementFromScriptValue(const QScriptValue& value)
{
    return qscriptvalue_cast<T>(value);
}
template <>
inline QString ElementFromScriptValue<QString>(const QScriptValue& value)
{
    return value.toString();
}

// Appends elements 0 .. length-1 of the script value (an array or any object
// with a numeric "length"; nothing for other values), each converted to the
// element type; a missing element is converted from undefined.
template <class List>
void ListFromScriptValue(const QScriptValue& value, List& list)
{
    const quint32 length = value.isObject() ? value.property(QStringLiteral("length")).toUInt32() : 0;
    for (quint32 i = 0; i < length; ++i)
        list.push_back(ElementFromScriptValue<typename List::value_type>(value.property(i)));
}

// Registers the meta type under name (once per process) and the list
// conversions in engine.
template <class List>
void RegisterListConversion(QScriptEngine* engine, const char* name)
{
    qRegisterMetaType<List>(name);
    qScriptRegisterMetaType<List>(engine, &ListToScriptValue<List>, &ListFromScriptValue<List>, QScriptValue());
}

// "Int64", "const wchar_t*", "VexaDateTime", then the lists "QVector<int>",
// "QVector<Int64>", "QVector<QString>", "QStringList" (the classes' lists
// are registered with their classes).
PVJAVASCRIPT_EXPORT void RegisterValueConversions(QScriptEngine* engine);

} // namespace js
} // namespace vlmr
