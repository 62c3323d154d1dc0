#pragma once

#include "vexawrap_export.h"

#include "Value.h"

#include <string>

namespace vexa {

class CoordSys;

// One column of a table schema: name, data type, accepted geometry kinds,
// coordinate system and default value.
class VEXAWRAP_EXPORT ColumnDef {
public:
    // The numbers 0 to 11 are the data access library's data types.
    enum DataType {
        Unset = -2,
        Geometry = -1, // blobs holding VGF bytes
        Boolean = 0,
        Byte = 1,
        DateTime = 2, // carried as text (DateTimeText.h)
        Decimal = 3,
        Double = 4,
        Int16 = 5,
        Int32 = 6,
        Int64 = 7,
        Single = 8,
        String = 9,
        BLOB = 10,
        CLOB = 11
    };

    // Geometry kind bits.
    enum GeometryTypes { GeomPoint = 1, GeomCurve = 2, GeomSurface = 4, GeomSolid = 8, GeomAll = 15 };

    ColumnDef();
    ColumnDef(ColumnDef const& other);
    ColumnDef& operator=(ColumnDef const& other);
    ~ColumnDef();

    // name must not be null; srs may be (no coordinate system).
    void Initialize(wchar_t const* name, DataType type, int geomTypes, Value const& defaultValue, CoordSys const* srs);
    void SetCoordSys(CoordSys const* srs);
    void CopyFrom(ColumnDef const& other);

    wchar_t const* Name() const { return m_name.c_str(); }
    char const* NameUTF8() const { return m_nameUtf8.c_str(); }
    DataType Type() const { return static_cast<DataType>(m_type); }
    int GeomTypes() const { return m_geomTypes; }
    CoordSys const* SRS() const { return m_srs; }
    Value const& DefaultValue() const { return m_default; }

private:
    std::wstring m_name;
    std::string m_nameUtf8;
    int32_t m_type;
    int32_t m_geomTypes;
    CoordSys* m_srs;
    Value m_default;
};

} // namespace vexa
