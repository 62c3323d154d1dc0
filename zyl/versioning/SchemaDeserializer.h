#pragma once

#include <string>
#include <vector>

#include "IJsonDeserializer.h"
#include "VexawrapFwd.h"
#include "pvgit_export.h"

namespace zyl {

// Reads the schema file of an exploded model tree (see FileSchemaSerializer)
// into a vexa::DatabaseDef. The target receives its content only when the
// database object closes, so a text that ends early leaves it unchanged.
// Tables get the schema name "Default"; columns get geometry types 0, a null
// default value and a coordinate system from "srs_name", "srs_code" and
// "srs_wkt" (empty texts where not given).
class PVGIT_EXPORT SchemaDeserializer : public IJsonDeserializer {
public:
    explicit SchemaDeserializer(vexa::DatabaseDef* target);
    ~SchemaDeserializer() override;
    SchemaDeserializer(const SchemaDeserializer&) = delete;
    SchemaDeserializer& operator=(const SchemaDeserializer&) = delete;

    void BeginObject() override;
    void EndObject() override;
    void BeginArray() override;
    void EndArray() override;
    void ProcessInteger(int64_t value) override;
    void ProcessFloat(double value) override;
    void ProcessNull() override;
    void ProcessBool(bool value) override;
    void ProcessString(const char* text) override;
    void ProcessKey(const char* key) override;

    // True once the database object has closed and the target was filled.
    bool Completed() const { return m_completed; }
    // True when a property had a data type that no column can have; the
    // target is then left unchanged.
    bool Failed() const { return m_failed; }

private:
    // Ignored stands for an object or array in a place the file has none; it
    // keeps every begin paired with its end, and what is inside is skipped.
    enum Context { DatabaseObject, TablesArray, TableObject, PropertiesArray, PropertyObject, Ignored };

    void EndProperty();
    void EndTable();
    void EndDatabase();
    void ClearTables();

    vexa::DatabaseDef* m_target;
    std::string m_key;
    std::wstring m_databaseName;
    std::wstring m_tableName;
    std::wstring m_idName;
    std::wstring m_geometryName;
    std::wstring m_description;
    std::wstring m_propertyName;
    std::wstring m_srsName;
    std::wstring m_srsCode;
    std::wstring m_srsWkt;
    int64_t m_type = 0;
    vexa::ColumnDef* m_column = nullptr;
    std::vector<vexa::ColumnDef*> m_columns;
    std::vector<vexa::TableDef*> m_tables;
    std::vector<Context> m_contexts;
    bool m_completed = false;
    bool m_failed = false;
};

} // namespace zyl
