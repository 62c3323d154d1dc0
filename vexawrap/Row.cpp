/*
 * Holds one record as a heap array of values sized by its table definition. Every read ends in
 * Get, which has the source table fill a value that is still undefined, so a column costs a fetch
 * only when it is first wanted. Copying reads the other row through the same Get, which is why a
 * row must be copied while its table still stands on that record.
 */
#include "Row.h"

#include "Table.h"
#include "TableDef.h"
#include "Vgf.h"

#include <limits>
#include <stdexcept>

namespace vexa {

Row::Row() : m_values(nullptr), m_def(nullptr), m_table(nullptr) {}

Row::Row(TableDef const* def) : m_values(nullptr), m_def(def), m_table(nullptr)
{
    MakeValues();
}

Row::Row(Table const* table) : m_values(nullptr), m_def(&table->Def()), m_table(table)
{
    MakeValues();
}

Row::Row(Row const& other) : Row()
{
    CopyFrom(other);
}

Row& Row::operator=(Row const& other)
{
    CopyFrom(other);
    return *this;
}

Row::~Row()
{
    delete[] m_values;
}

void Row::MakeValues()
{
    int n = m_def ? m_def->ColumnCount() : 0;
    // A definition without columns still gets an array of one.
    m_values = new Value[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i)
        m_values[i].SetUndef();
}

void Row::Invalidate()
{
    int n = m_def ? m_def->ColumnCount() : 0;
    for (int i = 0; i < n; ++i)
        m_values[i].Invalidate();
}

Value& Row::Get(int column) const
{
    Value& v = m_values[column];
    // The value is filled in place, so later reads find it valid and do not fetch again.
    if (!v.IsValid() && m_table)
        m_table->FetchCurrentValue(v, column);
    return v;
}

Value& Row::operator[](wchar_t const* name) const
{
    int column = m_def->IndexOf(name);
    if (column < 0)
        throw std::out_of_range("vexa::Row: no column of that name");
    return Get(column);
}

int64_t Row::ID() const
{
    if (!m_def->HasID())
        return 0;
    return Get(m_def->IndexOfID()).AsInt();
}

void const* Row::Geom() const
{
    if (!m_def->HasGeom())
        return nullptr;
    return Get(m_def->IndexOfGeom()).AsBlob();
}

int Row::GeomLen() const
{
    if (!m_def->HasGeom())
        return 0;
    return Get(m_def->IndexOfGeom()).BlobLen();
}

void Row::GeomBBOX(double* const box, int column) const
{
    // The inverted box is written first so that each early return leaves it as the answer.
    double const inf = std::numeric_limits<double>::infinity();
    box[0] = inf;
    box[1] = inf;
    box[2] = -inf;
    box[3] = -inf;
    if (column == -1)
        column = m_def->IndexOfGeom();
    if (column < 0 || column >= m_def->ColumnCount())
        return;
    Value const& v = Get(column);
    if ((*m_def)[column].Type() != ColumnDef::Geometry || !v.AsBlob() || v.BlobLen() <= 0)
        return;
    VgfBBox(v.AsBlob(), v.BlobLen(), box);
}

void Row::CopyFrom(Row const& other)
{
    // Definitions are compared by address. On a change the old pointer is cleared before
    // allocating, so a failed allocation cannot lead to a second delete in the destructor.
    if (other.m_def != m_def) {
        delete[] m_values;
        m_values = nullptr;
        m_def = other.m_def;
        m_table = nullptr;
        MakeValues();
    }
    int n = m_def ? m_def->ColumnCount() : 0;
    for (int i = 0; i < n; ++i)
        m_values[i].CopyFrom(other.Get(i));
}

} // namespace vexa
