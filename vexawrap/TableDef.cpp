/*
 * Keeps a table's columns in an owned array together with a name index over the same positions.
 * Both Initialize forms and CopyFrom set the plain members themselves and hand the columns to
 * Rebuild, which builds the new array and index and then lets Release drop the old ones. Name
 * lookups go through the index to a position, and from there into the array.
 */
#include "TableDef.h"

#include "NameIndex.h"

namespace vexa {

TableDef::TableDef() : m_index(nullptr), m_columns(nullptr), m_count(0), m_idIndex(-1), m_geomIndex(-1), m_tag(0) {}

TableDef::TableDef(TableDef const& other) : TableDef()
{
    CopyFrom(other);
}

TableDef& TableDef::operator=(TableDef const& other)
{
    CopyFrom(other);
    return *this;
}

TableDef::~TableDef()
{
    Release();
}

void TableDef::Release()
{
    delete m_index;
    m_index = nullptr;
    delete[] m_columns;
    m_columns = nullptr;
    m_count = 0;
}

// Copies the columns into a new array with a new index before the old ones
// go, so a definition may be rebuilt from its own columns.
template <class Get>
void TableDef::Rebuild(int n, Get get)
{
    if (n < 0)
        n = 0;
    ColumnDef* columns = n > 0 ? new ColumnDef[n] : nullptr;
    NameIndex* index = new NameIndex;
    for (int i = 0; i < n; ++i) {
        columns[i].CopyFrom(get(i));
        index->Add(columns[i].Name(), i);
    }
    // Complete comes once, after the last Add and before IndexOf can reach the index through
    // m_index.
    index->Complete();
    Release();
    m_columns = columns;
    m_index = index;
    m_count = n;
}

void TableDef::Initialize(wchar_t const* schemaName, wchar_t const* name, ColumnDef const* columns, int n, int idIndex,
                          int geomIndex, int tag)
{
    // The name must not be null, since std::wstring reads it.
    m_name = name;
    m_tag = tag;
    if (schemaName)
        m_schemaName = schemaName;
    // A null columns pointer counts as no columns, whatever n says.
    Rebuild(columns ? n : 0, [columns](int i) -> ColumnDef const& { return columns[i]; });
    m_idIndex = idIndex;
    m_geomIndex = geomIndex;
}

void TableDef::Initialize(wchar_t const* schemaName, wchar_t const* name, ColumnDef const* const* columns, int n,
                          int idIndex, int geomIndex, int tag)
{
    m_name = name;
    m_tag = tag;
    if (schemaName)
        m_schemaName = schemaName;
    Rebuild(columns ? n : 0, [columns](int i) -> ColumnDef const& { return *columns[i]; });
    m_idIndex = idIndex;
    m_geomIndex = geomIndex;
}

void TableDef::CopyFrom(TableDef const& other)
{
    if (this == &other)
        return;
    m_name = other.m_name;
    m_tag = other.m_tag;
    m_schemaName = other.m_schemaName;
    m_idIndex = other.m_idIndex;
    m_geomIndex = other.m_geomIndex;
    ColumnDef const* src = other.m_columns;
    Rebuild(other.m_count, [src](int i) -> ColumnDef const& { return src[i]; });
}

int TableDef::IndexOf(wchar_t const* name) const
{
    // A definition without an index, as the default constructor leaves it, answers -1 for a name.
    return m_index ? m_index->Find(name) : -1;
}

ColumnDef const* TableDef::operator[](wchar_t const* name) const
{
    int i = IndexOf(name);
    return i >= 0 ? &m_columns[i] : nullptr;
}

} // namespace vexa
