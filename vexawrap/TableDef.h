#pragma once

#include "vexawrap_export.h"

#include "ColumnDef.h"

#include <string>

namespace vexa {

class NameIndex;

// One table (feature class): its columns, identity and geometry column
// positions, a tag that the creator assigns (the class id of a feature
// class) and its name and schema name. Column positions here are the
// positions rows and queries use. Lookups by name may run on several threads
// over one const definition.
class VEXAWRAP_EXPORT TableDef {
public:
    TableDef();
    TableDef(TableDef const& other);
    TableDef& operator=(TableDef const& other);
    ~TableDef();

    // The columns are copied. A null schema name keeps the previous one.
    void Initialize(wchar_t const* schemaName, wchar_t const* name, ColumnDef const* columns, int n, int idIndex,
                    int geomIndex, int tag);
    void Initialize(wchar_t const* schemaName, wchar_t const* name, ColumnDef const* const* columns, int n, int idIndex,
                    int geomIndex, int tag);
    void CopyFrom(TableDef const& other);

    wchar_t const* Name() const { return m_name.c_str(); }
    wchar_t const* SchemaName() const { return m_schemaName.c_str(); }
    int Tag() const { return m_tag; }
    int ColumnCount() const { return m_count; }

    ColumnDef const& operator[](int i) const { return m_columns[i]; }
    ColumnDef const* operator[](wchar_t const* name) const;
    int IndexOf(wchar_t const* name) const;

    int IndexOfID() const { return m_idIndex; }
    bool HasID() const { return m_idIndex >= 0; }
    ColumnDef const& ID() const { return m_columns[m_idIndex]; }

    int IndexOfGeom() const { return m_geomIndex; }
    bool HasGeom() const { return m_geomIndex >= 0; }
    ColumnDef const& Geom() const { return m_columns[m_geomIndex]; }

private:
    template <class Get>
    void Rebuild(int n, Get get);
    void Release();

    NameIndex* m_index;
    ColumnDef* m_columns;
    int32_t m_count;
    int32_t m_idIndex;
    int32_t m_geomIndex;
    int32_t m_tag;
    std::wstring m_name;
    std::wstring m_schemaName;
};

} // namespace vexa
