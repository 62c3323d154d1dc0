/*
 * Holds one column's values and owns a private copy of its coordinate system. Construction by
 * copy, assignment and Initialize all replace that copy through SetCoordSys, so two columns never
 * share the pointer.
 */
#include "ColumnDef.h"

#include "CoordSys.h"
#include "TextConvert.h"

namespace vexa {

ColumnDef::ColumnDef() : m_type(Unset), m_geomTypes(0), m_srs(nullptr) {}

// The default constructor runs first so that m_srs is null when SetCoordSys compares and deletes
// it.
ColumnDef::ColumnDef(ColumnDef const& other) : ColumnDef()
{
    CopyFrom(other);
}

ColumnDef& ColumnDef::operator=(ColumnDef const& other)
{
    CopyFrom(other);
    return *this;
}

ColumnDef::~ColumnDef()
{
    delete m_srs;
}

void ColumnDef::Initialize(wchar_t const* name, DataType type, int geomTypes, Value const& defaultValue,
                           CoordSys const* srs)
{
    m_name = name;
    m_nameUtf8 = WideToUtf8String(name);
    m_type = type;
    m_geomTypes = geomTypes;
    // A caller may pass this column's own DefaultValue().
    if (&defaultValue != &m_default)
        m_default.CopyFrom(defaultValue);
    SetCoordSys(srs);
}

void ColumnDef::SetCoordSys(CoordSys const* srs)
{
    if (srs == m_srs)
        return;
    // Copied before the delete: if the allocation throws, the old system stays in place.
    CoordSys* copy = srs ? new CoordSys(*srs) : nullptr;
    delete m_srs;
    m_srs = copy;
}

void ColumnDef::CopyFrom(ColumnDef const& other)
{
    if (this == &other)
        return;
    m_name = other.m_name;
    m_nameUtf8 = other.m_nameUtf8;
    m_type = other.m_type;
    m_geomTypes = other.m_geomTypes;
    m_default.CopyFrom(other.m_default);
    SetCoordSys(other.m_srs);
}

} // namespace vexa
