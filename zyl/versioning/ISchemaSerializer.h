#pragma once

namespace zyl {

// Receives the schema of a database, table by table, as UTF-8 texts.
class ISchemaSerializer {
public:
    virtual ~ISchemaSerializer() = default;
    virtual void Begin(const char* databaseName) = 0;
    virtual void BeginClass(const char* name, const char* description) = 0;
    virtual void Id(const char* columnName) = 0;
    virtual void PrimaryGeometry(const char* columnName) = 0;
    virtual void BeginProperties() = 0;
    virtual void Property(const char* name, int dataType) = 0;
    // Null texts: a column without a coordinate system.
    virtual void GeometryProperty(const char* name, const char* srsName, const char* srsCode, const char* srsWkt) = 0;
    virtual void EndProperties() = 0;
    virtual void EndClass() = 0;
    virtual void End() = 0;
};

} // namespace zyl
