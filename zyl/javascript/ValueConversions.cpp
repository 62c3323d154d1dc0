/*
 * Teaches a script engine to pass 64-bit integers, wide strings, dates and several list types
 * between C++ and scripts. RegisterValueConversions must run for each engine; afterwards the
 * engine calls the paired functions itself, one per direction. Integers that a double cannot hold
 * are still converted, to the nearest usable value, and logged.
 */
#include "ValueConversions.h"

#include "DateTime.h"
#include "Log.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>
#include <string>

namespace vlmr {
namespace js {

namespace {

// 2^63: the first double beyond the signed 64-bit range.
constexpr double TwoPow63 = 9223372036854775808.0;

} // namespace

QScriptValue Int64ToScriptValue(QScriptEngine* engine, const Int64& value)
{
    (void)engine;
    // Doubles are exact for whole numbers up to 2^53: 9007199254740993 becomes 9007199254740992
    // and is logged. The range test has to come before the cast back, since casting an
    // out-of-range double is undefined; the largest qint64 rounds up to 2^63 and stops there.
    const double d = static_cast<double>(value.value);
    // 2^63 itself is out of range: only values below it convert back.
    const bool exact = d < TwoPow63 && static_cast<qint64>(d) == value.value;
    if (!exact)
        ZYL_LOG_WARN(L"cannot convert the int64 value for proper use in JavaScript: " << value.value);
    return QScriptValue(d);
}

void Int64FromScriptValue(const QScriptValue& value, Int64& target)
{
    // Text that is no number and undefined both give NaN, stored as 0. Infinities and other values
    // out of range are clamped to the nearest limit, so the cast in the last branch is always
    // defined.
    const double d = value.toNumber();
    bool exact = true;
    if (std::isnan(d)) {
        target.value = 0;
        exact = false;
    } else if (d >= TwoPow63) {
        target.value = std::numeric_limits<qint64>::max();
        exact = false;
    } else if (d < -TwoPow63) {
        target.value = std::numeric_limits<qint64>::min();
        exact = false;
    } else {
        target.value = static_cast<qint64>(d); // truncates toward zero
        // A fraction fails this comparison: 2.7 is stored as 2 and logged.
        exact = static_cast<double>(target.value) == d;
    }
    if (!exact)
        ZYL_LOG_WARN(L"cannot convert the JavaScript value to int64: " << value.toString().toStdWString());
}

QScriptValue WideStringToScriptValue(QScriptEngine* engine, const wchar_t* const& value)
{
    (void)engine;
    // A null pointer must not reach fromWCharArray; it becomes an empty text for the script.
    return QScriptValue(value ? QString::fromWCharArray(value) : QString());
}

// Leaves the target untouched: a bare pointer owns nothing, so text converted here would be gone
// once the function returned.
void WideStringFromScriptValue(const QScriptValue& value, const wchar_t*& target)
{
    (void)value;
    (void)target;
}

QScriptValue DateTimeToScriptValue(QScriptEngine* engine, const VexaDateTime& value)
{
    const std::wstring text = zyl::DateTime::ToISO8601(value, true);
    // A value whose text does not validate becomes null in the script instead of an arbitrary
    // date.
    if (!zyl::DateTime::Validate(text, true))
        return QScriptValue(QScriptValue::NullValue);
    const QDate day = QDate::fromString(QString::fromStdWString(text), Qt::ISODate);
    if (!day.isValid())
        return QScriptValue(QScriptValue::NullValue);
    // Only the day is carried over: the script's date is midnight local time of that day.
    return engine->newDate(QDateTime(day, QTime(0, 0)));
}

void DateTimeFromScriptValue(const QScriptValue& value, VexaDateTime& target)
{
    const std::wstring text = value.toString().toStdWString();
    // Text that does not validate leaves the target as the caller set it, so the caller needs a
    // sensible initial value.
    if (zyl::DateTime::Validate(text, true))
        zyl::DateTime::ParseISO8601(text.c_str(), target);
}

void RegisterValueConversions(QScriptEngine* engine)
{
    // Qt's metatype registry belongs to the process, so this part runs once, on the first call.
    // The registrations after it belong to the engine passed in and are repeated for each one.
    static const bool registered = [] {
        qRegisterMetaType<Int64>("Int64");
        qRegisterMetaType<const wchar_t*>("const wchar_t*");
        qRegisterMetaType<VexaDateTime>("VexaDateTime");
        return true;
    }();
    (void)registered;
    qScriptRegisterMetaType<Int64>(engine, &Int64ToScriptValue, &Int64FromScriptValue, QScriptValue());
    qScriptRegisterMetaType<const wchar_t*>(engine, &WideStringToScriptValue, &WideStringFromScriptValue,
                                            QScriptValue());
    qScriptRegisterMetaType<VexaDateTime>(engine, &DateTimeToScriptValue, &DateTimeFromScriptValue, QScriptValue());
    // The names are spelled as the types are written in slot and property declarations, since Qt
    // finds metatypes by name.
    RegisterListConversion<QVector<int>>(engine, "QVector<int>");
    RegisterListConversion<QVector<Int64>>(engine, "QVector<Int64>");
    RegisterListConversion<QVector<QString>>(engine, "QVector<QString>");
    RegisterListConversion<QStringList>(engine, "QStringList");
}

} // namespace js
} // namespace vlmr
