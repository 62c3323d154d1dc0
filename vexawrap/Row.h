#pragma once

#include "vexawrap_export.h"

#include "Value.h"

#include <cstdint>

namespace vexa {

class Table;
class TableDef;

// One record: one value per column of its definition. A row handed out by a
// table keeps that table as its source and fetches an undefined value from
// the table's current record the first time it is read; such a row is valid
// only until the table reads again, so a caller that keeps it copies it (the
// copy owns its texts and blobs and has no source table).
class VEXAWRAP_EXPORT Row {
public:
    // All values undefined, no source table. def must not be null.
    explicit Row(TableDef const* def);
    // The table's definition, the table as the source.
    explicit Row(Table const* table);
    Row(Row const& other);
    Row& operator=(Row const& other);
    ~Row();

    // Every value releases what it owns and becomes undefined.
    void Invalidate();

    // The value of a column, fetched first when it is undefined and the row
    // has a source table. A name that is no column throws std::out_of_range.
    Value& operator[](int column) const { return Get(column); }
    Value& operator[](wchar_t const* name) const;
    Value& Get(int column) const;

    // The identity column's value as an integer; 0 without identity column.
    int64_t ID() const;
    // The geometry column's VGF bytes; null and 0 without geometry.
    void const* Geom() const;
    int GeomLen() const;
    // The 2D box of a geometry column (-1: the table's), or
    // (+inf, +inf, -inf, -inf) when the row has no geometry there.
    void GeomBBOX(double* const box, int column) const;

    TableDef const& Def() const { return *m_def; }
    Value* ValPtr() const { return m_values; }
    Table const* SourceTable() const { return m_table; }

    void CopyFrom(Row const& other);

private:
    Row();
    void MakeValues();

    Value* m_values;
    TableDef const* m_def;
    Table const* m_table;
};

} // namespace vexa
