#pragma once

// The script view of one data access record: its visible columns (every
// column but BLOB, CLOB and untyped ones) are properties of one script
// object, found by name and then by a decimal index, converted on every
// access by the column's data type. Read-only rows serve query results,
// writable rows inserts and updates.
//
// Writes that would store nothing or something else than meant are refused
// with a script error: a value a column cannot hold (WriteValue), a name
// that is no column of a writable row (outside a mapping script, whose
// target keeps such names as ordinary properties), any write to a
// read-only row.
//
// Lifetime: the record is not owned. The owner of a row object may Detach it
// (its record goes away) or delete it; the script object then stays usable as
// an empty row: columns read as undefined and writes to any property raise a
// script error. A script that keeps a row never reaches freed memory.

#include "pvjavascript_export.h"

#include <QMetaType>
#include <QObject>
#include <QScriptClass>
#include <QScriptValue>

namespace vexa {
class Row;
class TableDef;
} // namespace vexa

class QScriptContext;
class QScriptEngine;

namespace vlmr {
namespace js {

class PVJAVASCRIPT_EXPORT VexaRow : public QObject, public QScriptClass {
    Q_OBJECT

public:
    // A read-only row over a constant record.
    VexaRow(QScriptEngine* engine, const vexa::Row* row);
    // A writable row; its script object also has Invalidate().
    VexaRow(QScriptEngine* engine, vexa::Row* row);
    ~VexaRow() override;

    // The script null value for a null row, else the row's own script object.
    static QScriptValue ToScriptValue(QScriptEngine* engine, VexaRow* const& row);
    // The row object of a script value; null when it holds none (or the row
    // object is gone).
    static void FromScriptValue(const QScriptValue& value, VexaRow*& row);
    // Registers "VexaRow*" with the two conversions in engine.
    static void AddClass(QScriptEngine* engine);

    // The record shown; null after Detach.
    const vexa::Row* row() const { return m_row; }
    // Writable record, null for read-only or detached rows.
    vexa::Row* writableRow() const { return m_readOnly ? nullptr : m_row; }
    bool isReadOnly() const { return m_readOnly; }
    QScriptValue scriptObject() const { return m_object; }

    // The record goes away: the script object turns into an empty row.
    void Detach();

    // Column index of a property name, -1 for no visible column.
    int columnIndex(const QString& name) const;

    // QScriptClass
    QueryFlags queryProperty(const QScriptValue& object, const QScriptString& name, QueryFlags flags,
                             uint* id) override;
    QScriptValue property(const QScriptValue& object, const QScriptString& name, uint id) override;
    void setProperty(QScriptValue& object, const QScriptString& name, uint id, const QScriptValue& value) override;
    QScriptValue::PropertyFlags propertyFlags(const QScriptValue& object, const QScriptString& name, uint id) override;
    QScriptClassPropertyIterator* newIterator(const QScriptValue& object) override;
    QString name() const override;

    // Column conversions: the script value of a record's value for a
    // column type, and the write of a script value. A value the column's
    // type cannot hold (a text that is no number into a number column, a
    // number beyond an integer column's range, anything but a geometry into
    // a geometry column, a text that is no date into a date column) is
    // refused: the value stays as it was and the refusal's text, naming the
    // value, the column and the table, is the result (empty when written).
    // Null and undefined write a null.
    static QScriptValue ReadValue(QScriptEngine* engine, const vexa::Row& row, int column);
    static QString WriteValue(QScriptEngine* engine, vexa::Row& row, int column, const QScriptValue& value);

private:
    void init(QScriptEngine* engine);
    // The row belongs to a mapping script's private engine.
    bool inMappingSandbox() const;
    static QScriptValue Invalidate(QScriptContext* context, QScriptEngine* engine);

    vexa::Row* m_row;
    bool m_readOnly;
    QScriptValue m_object;
};

} // namespace js
} // namespace vlmr
