#pragma once

#include "vexawrap_export.h"

#include "TableDef.h"

#include <string>

namespace vexa {

class NameIndex;

// The tables of one data store schema. Tables are found by their name or by
// "schema:name". Not copyable: copy with CopyFrom.
class VEXAWRAP_EXPORT DatabaseDef {
public:
    DatabaseDef() = default;
    ~DatabaseDef();
    DatabaseDef(DatabaseDef const&) = delete;
    DatabaseDef& operator=(DatabaseDef const&) = delete;

    // Adopts tables, an array of exactly n definitions made with new[]; it
    // is released with delete[]. A null name gives the empty name.
    void Initialize(wchar_t const* name, TableDef* tables, int n);
    void Cleanup();
    void CopyFrom(DatabaseDef const& other);

    wchar_t const* Name() const { return m_name.c_str(); }
    int Count() const { return m_count; }
    TableDef const& operator[](int i) const { return m_tables[i]; }
    TableDef const* operator[](wchar_t const* name) const;
    int IndexOf(wchar_t const* name) const;

private:
    void BuildIndex();

    NameIndex* m_index = nullptr;
    TableDef* m_tables = nullptr;
    int32_t m_count = 0;
    std::wstring m_name;
};

} // namespace vexa
