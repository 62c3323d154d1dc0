#pragma once

#include "ColumnDef.h"
#include "VexaDateTime.h"
#include "pvframework_export.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

class VexaDataValue;

namespace vexa {
class Value;
}

namespace zyl {

class DatabaseObject;

// Conversions of dates and field values between the data access layer
// (VexaDateTime, vexa::Value and the column data types of vexa::ColumnDef,
// the typed columns of a model's DatabaseObject) and Qt (QDate, QDateTime,
// QVariant). No range checks: parts are passed on as they are, and Qt's own
// rules decide what is valid. No state; callable from any thread.
//
// Column data types: 0 boolean, 1 byte, 2 date-time, 3 decimal, 4 double,
// 5, 6 and 7 the 16-, 32- and 64-bit integers, 8 single, 9 string; types
// above 9 are not converted.

// Year, month and day.
PVFRAMEWORK_EXPORT QDate vexa2qtDate(const VexaDateTime& dt);
// Local time; the seconds' fraction truncated to whole milliseconds.
PVFRAMEWORK_EXPORT QDateTime vexa2qtDateTime(const VexaDateTime& dt);
// Seconds = second + millisecond x 0.001.
PVFRAMEWORK_EXPORT VexaDateTime qt2vexaDateTime(const QDateTime& dt);
// Midnight of the date.
PVFRAMEWORK_EXPORT VexaDateTime qt2vexaDate(const QDate& date);

// The QVariant type that shows a column of the data type: Bool; Int for the
// byte, 16- and 32-bit integers; LongLong for the 64-bit integer; DateTime;
// Double for decimal, double and single; String; Invalid for the others.
PVFRAMEWORK_EXPORT QVariant::Type vexa2qtVariantType(int dataType);
// A new data value of the variant (owned by the caller; release it):
// boolean, 32-bit integer (Int, UInt), 64-bit integer (LongLong, ULongLong),
// double, and a string of toString for every other type.
PVFRAMEWORK_EXPORT VexaDataValue* qt2vexaDataValue(const QVariant& value);
// By the value's own type: Bool, LongLong, Double or String; invalid for
// the others (undefined, null, blob).
PVFRAMEWORK_EXPORT QVariant vexa2qtVariant(const vexa::Value& value);
// By the column's data type; invalid for a null value or a type above 9.
// A date-time is read from the value's ISO 8601 text; the integers and the
// byte give LongLong.
PVFRAMEWORK_EXPORT QVariant vexa2qtTypedVariant(const vexa::Value& value, int dataType);

// The object's column (by the column's name) as a variant of the type
// vexa2qtVariantType gives; a null column gives a null variant of that
// type. 64-bit integers keep all their bits; a date-time keeps its time.
PVFRAMEWORK_EXPORT QVariant vexa2qtRowValue(const DatabaseObject& object, const vexa::ColumnDef& column);
// Stores the variant in the object's column: an invalid or null variant
// sets it null; types above 9 store nothing. A date-time column takes a
// QDateTime with its time, a QDate as midnight; a 64-bit integer column
// takes all 64 bits. False when nothing was stored.
PVFRAMEWORK_EXPORT bool qt2vexaRowValue(DatabaseObject& object, const vexa::ColumnDef& column, const QVariant& value);

} // namespace zyl
