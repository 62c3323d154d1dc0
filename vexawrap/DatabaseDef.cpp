/*
 * Owns an array of table definitions and a name index over it. Initialize adopts an array,
 * CopyFrom makes a new one, and both finish with BuildIndex, since the index stores array
 * positions.
 */
#include "DatabaseDef.h"

#include "NameIndex.h"

#include <cwchar>

namespace vexa {

namespace {

// True when schema followed by ':' begins text.
bool SchemaPrefixes(wchar_t const* schema, wchar_t const* text)
{
    // Equal first n characters prove that text is at least n long, so text[n] can be read. Schema
    // "a" matches "a:roads" but not "ab:roads".
    size_t n = std::wcslen(schema);
    return std::wcsncmp(schema, text, n) == 0 && text[n] == L':';
}

} // namespace

DatabaseDef::~DatabaseDef()
{
    Cleanup();
}

// Expects m_index to be null, as it overwrites the pointer; its callers release the old index
// first.
void DatabaseDef::BuildIndex()
{
    if (m_count <= 0)
        return;
    m_index = new NameIndex;
    for (int i = 0; i < m_count; ++i)
        m_index->Add(m_tables[i].Name(), i);
    m_index->Complete();
}

void DatabaseDef::Initialize(wchar_t const* name, TableDef* tables, int n)
{
    if (tables == m_tables) {
        // Re-adopting our own array: keep it, only rebuild the index.
        delete m_index;
        m_index = nullptr;
    } else {
        Cleanup();
        m_tables = tables;
    }
    // Set after Cleanup, which clears the name.
    m_name = name ? name : L"";
    m_count = tables && n > 0 ? n : 0;
    BuildIndex();
}

void DatabaseDef::Cleanup()
{
    delete m_index;
    m_index = nullptr;
    delete[] m_tables;
    m_tables = nullptr;
    m_count = 0;
    m_name.clear();
}

void DatabaseDef::CopyFrom(DatabaseDef const& other)
{
    if (this == &other)
        return;
    Cleanup();
    m_name = other.m_name;
    if (other.m_count > 0) {
        m_tables = new TableDef[other.m_count];
        for (int i = 0; i < other.m_count; ++i)
            m_tables[i].CopyFrom(other.m_tables[i]);
        m_count = other.m_count;
    }
    BuildIndex();
}

int DatabaseDef::IndexOf(wchar_t const* name) const
{
    if (!m_index || !name)
        return -1;
    // The first colon splits the name: "a:b:c" means table "b:c" in schema "a".
    wchar_t const* colon = std::wcschr(name, L':');
    if (!colon)
        return m_index->Find(name);

    wchar_t const* table = colon + 1;
    int found = m_index->Find(table);
    if (found < 0)
        return -1;
    // The index knows bare names only, so its hit must still be checked against the schema.
    if (SchemaPrefixes(m_tables[found].SchemaName(), name))
        return found;
    // The index found a table of that name in another schema.
    for (int i = 0; i < m_count; ++i)
        if (std::wcscmp(m_tables[i].Name(), table) == 0 && SchemaPrefixes(m_tables[i].SchemaName(), name))
            return i;
    return -1;
}

TableDef const* DatabaseDef::operator[](wchar_t const* name) const
{
    int i = IndexOf(name);
    return i >= 0 ? &m_tables[i] : nullptr;
}

} // namespace vexa
