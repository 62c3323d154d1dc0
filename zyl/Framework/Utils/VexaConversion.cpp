/*
 * Translates dates and field values between the data layer and Qt in both directions. The row
 * functions and vexa2qtTypedVariant choose the conversion by the column's data type, the others by
 * the type of the value itself. In a DatabaseObject a date-time travels as text, so reading a row
 * parses it with FromWrapperText, and writing one goes through VexaDateTime and DateTimeToText.
 * The functions keep nothing between calls.
 */
#include "Utils/VexaConversion.h"

#include "DatabaseObject.h"
#include "DateTimeText.h"
#include "Value.h"
#include "VexaBooleanValue.h"
#include "VexaDoubleValue.h"
#include "VexaInt32Value.h"
#include "VexaInt64Value.h"
#include "VexaStringValue.h"

#include <cmath>
#include <string>

namespace zyl {

namespace {

using DT = vexa::ColumnDef::DataType;

// The test relies on boolean being the lowest and string the highest converted type. The switches
// that follow it leave the smaller integers to their default branch, so without this test a type
// above 9 would be handled as an integer.
bool IsConvertedType(int dataType)
{
    return dataType >= DT::Boolean && dataType <= DT::String;
}

QDateTime FromIsoText(const wchar_t* text)
{
    // A null text and a text that Qt cannot parse both end as an invalid QDateTime.
    if (!text)
        return QDateTime();
    return QDateTime::fromString(QString::fromWCharArray(text), Qt::ISODate);
}

// The wrapper carries date-times as text ("YYYY-MM-DDThh:mm:ss.sss"); its
// own parser reads every form it writes, Qt's ISO reader keeps the
// milliseconds exact.
QDateTime FromWrapperText(const std::wstring& text)
{
    const QDateTime iso = FromIsoText(text.c_str());
    if (iso.isValid())
        return iso;
    VexaDateTime parsed;
    if (!vexa::TextToDateTime(parsed, text.c_str()))
        return QDateTime();
    // A negative hour marks a date without a time of day; it is read as midnight of that day.
    if (parsed.hour < 0)
        return QDateTime(vexa2qtDate(parsed), QTime(0, 0));
    return vexa2qtDateTime(parsed);
}

} // namespace

QDate vexa2qtDate(const VexaDateTime& dt)
{
    // An impossible day such as 30 February gives an invalid QDate, not a neighbouring day.
    return QDate(dt.year, dt.month, dt.day);
}

QDateTime vexa2qtDateTime(const VexaDateTime& dt)
{
    float whole = 0.f;
    // Splits the seconds for QTime, which takes whole seconds and milliseconds: 12.25 becomes 12
    // and 0.25, hence 250 ms.
    const float fraction = std::modf(dt.seconds, &whole);
    const QTime time(dt.hour, dt.minute, static_cast<int>(whole), static_cast<int>(fraction * 1000.f));
    return QDateTime(vexa2qtDate(dt), time, Qt::LocalTime);
}

VexaDateTime qt2vexaDateTime(const QDateTime& dt)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    return VexaDateTime(static_cast<short>(date.year()), static_cast<signed char>(date.month()),
                        static_cast<signed char>(date.day()), static_cast<signed char>(time.hour()),
                        static_cast<signed char>(time.minute()),
                        static_cast<float>(time.second()) + static_cast<float>(time.msec()) * 0.001f);
}

VexaDateTime qt2vexaDate(const QDate& date)
{
    return VexaDateTime(static_cast<short>(date.year()), static_cast<signed char>(date.month()),
                        static_cast<signed char>(date.day()), 0, 0, 0.0f);
}

QVariant::Type vexa2qtVariantType(int dataType)
{
    // vexa2qtRowValue also uses this result as the type of its null variants, so the two switches
    // must agree for each data type.
    switch (dataType) {
    case DT::Boolean: return QVariant::Bool;
    case DT::Byte:
    case DT::Int16:
    case DT::Int32: return QVariant::Int;
    case DT::Int64: return QVariant::LongLong;
    case DT::DateTime: return QVariant::DateTime;
    case DT::Decimal:
    case DT::Double:
    case DT::Single: return QVariant::Double;
    case DT::String: return QVariant::String;
    default: return QVariant::Invalid;
    }
}

VexaDataValue* qt2vexaDataValue(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Bool: return VexaBooleanValue::Create(value.toBool());
    case QVariant::Int:
    case QVariant::UInt: return VexaInt32Value::Create(value.toInt());
    case QVariant::LongLong:
    case QVariant::ULongLong: return VexaInt64Value::Create(value.toLongLong());
    case QVariant::Double: return VexaDoubleValue::Create(value.toDouble());
    // Dates land here too and are stored as their toString text; an invalid variant becomes an
    // empty string.
    default: {
        const std::wstring text = value.toString().toStdWString();
        return VexaStringValue::Create(text.c_str());
    }
    }
}

QVariant vexa2qtVariant(const vexa::Value& value)
{
    switch (value.Type()) {
    case vexa::Value::TypeBool: return QVariant(value.AsBool());
    case vexa::Value::TypeInt: return QVariant(static_cast<qlonglong>(value.AsInt()));
    case vexa::Value::TypeDouble: return QVariant(value.AsReal());
    case vexa::Value::TypeString:
    // The type of a borrowed string carries an extra flag. Without this label such a string would
    // match no case and come out as an invalid variant.
    case vexa::Value::TypeString | vexa::Value::TypeBorrowed:
        return QVariant(QString::fromWCharArray(value.AsString()));
    default: return QVariant();
    }
}

QVariant vexa2qtTypedVariant(const vexa::Value& value, int dataType)
{
    // Tested before the typed accessors are called, so that a null is not turned into 0, false or
    // an empty text.
    if (value.IsNull() || !value.IsValid() || !IsConvertedType(dataType))
        return QVariant();
    switch (dataType) {
    case DT::Boolean: return QVariant(value.AsBool());
    case DT::DateTime: return QVariant(FromIsoText(value.AsString()));
    case DT::Decimal:
    case DT::Double:
    case DT::Single: return QVariant(value.AsReal());
    // fromWCharArray looks for the terminating zero, so a null pointer is replaced by an empty
    // text first.
    case DT::String: return QVariant(QString::fromWCharArray(value.AsString() ? value.AsString() : L""));
    default: // the integers and the byte
        return QVariant(static_cast<qlonglong>(value.AsInt()));
    }
}

QVariant vexa2qtRowValue(const DatabaseObject& object, const vexa::ColumnDef& column)
{
    const QVariant::Type type = vexa2qtVariantType(column.Type());
    const wchar_t* name = column.Name();
    // QVariant(type) is null but still knows its type, so a caller can tell an empty Int column
    // from an empty String column. For an unconverted type it is simply invalid.
    if (type == QVariant::Invalid || object.isNull(name))
        return QVariant(type);
    switch (column.Type()) {
    case DT::Boolean: return QVariant(object.getBooleanValue(name));
    case DT::DateTime: return QVariant(FromWrapperText(object.getDateTimeValue(name)));
    case DT::Decimal:
    case DT::Double:
    case DT::Single: return QVariant(object.getDoubleValue(name));
    // Needs its own case: the default branch narrows to int, which cannot hold a value such as
    // 5000000000.
    case DT::Int64: return QVariant(static_cast<qlonglong>(object.getInt(name)));
    case DT::String: return QVariant(QString::fromStdWString(object.getStringValue(name)));
    default: // byte, 16- and 32-bit integers
        return QVariant(static_cast<int>(object.getInt(name)));
    }
}

bool qt2vexaRowValue(DatabaseObject& object, const vexa::ColumnDef& column, const QVariant& value)
{
    const wchar_t* name = column.Name();
    // Comes before the type test, so a null reaches setNull even for a column whose type is not
    // converted.
    if (!value.isValid() || value.isNull())
        return object.setNull(name);
    if (!IsConvertedType(column.Type()))
        return false;
    switch (column.Type()) {
    case DT::Boolean: return object.setValue(name, value.toBool());
    case DT::DateTime: {
        // A QDate is midnight of that day; a QDateTime keeps its time.
        const VexaDateTime dt =
            value.type() == QVariant::Date ? qt2vexaDate(value.toDate()) : qt2vexaDateTime(value.toDateTime());
        wchar_t text[64];
        // A date-time that cannot be written as text clears the column, and the result is then
        // that of setNull.
        if (!vexa::DateTimeToText(dt, text))
            return object.setNull(name);
        return object.setValue(name, static_cast<const wchar_t*>(text));
    }
    case DT::Decimal:
    case DT::Double:
    case DT::Single: return object.setValue(name, value.toDouble());
    case DT::String: return object.setValue(name, value.toString().toStdWString());
    case DT::Int64: return object.setValue(name, static_cast<int64_t>(value.toLongLong()));
    default: // byte, 16- and 32-bit integers
        return object.setValue(name, value.toInt());
    }
}

} // namespace zyl
