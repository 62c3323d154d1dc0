/*
 * Turns the callbacks of a JSON parser into a database schema, with a stack of contexts that says
 * what the innermost open object or array stands for. Strings and type codes collect in members
 * until their object closes: a closing property becomes a column, a closing table takes the
 * columns gathered so far, and the closing database hands the tables to the target. The property
 * and table texts are cleared as their object closes, so that nothing carries over to the next
 * one.
 */
#include "SchemaDeserializer.h"

#include <cstdio>
#include <cwchar>

#include "ColumnDef.h"
#include "CoordSys.h"
#include "DatabaseDef.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "Value.h"

namespace zyl {

SchemaDeserializer::SchemaDeserializer(vexa::DatabaseDef* target) : m_target(target) {}

// Frees what a text that stopped early left behind: the property being read, the columns of an
// unclosed table and the tables of an unclosed database. The raw pointers in these three members
// are owned here.
SchemaDeserializer::~SchemaDeserializer()
{
    delete m_column;
    for (vexa::ColumnDef* c : m_columns)
        delete c;
    ClearTables();
}

void SchemaDeserializer::ClearTables()
{
    for (vexa::TableDef* t : m_tables)
        delete t;
    m_tables.clear();
}

// The place of an object decides its role, not its key. Inside a column of a table the stack reads
// DatabaseObject, TablesArray, TableObject, PropertiesArray, PropertyObject. An object directly
// inside a table has no role and is pushed as Ignored, as is everything nested in it.
void SchemaDeserializer::BeginObject()
{
    if (m_contexts.empty()) {
        if (m_completed) {
            m_contexts.push_back(Ignored); // one schema per file
            return;
        }
        m_contexts.push_back(DatabaseObject);
    } else if (m_contexts.back() == TablesArray) {
        m_contexts.push_back(TableObject);
    } else if (m_contexts.back() == PropertiesArray) {
        m_contexts.push_back(PropertyObject);
        // A refused property leaves its column in m_column, because EndProperty returns before
        // handing it on; it is freed here or in the destructor.
        delete m_column;
        m_column = new vexa::ColumnDef();
    } else {
        if (m_contexts.back() != Ignored)
            std::fputs("Unexpected Begin Object.\n", stderr);
        m_contexts.push_back(Ignored);
    }
}

void SchemaDeserializer::BeginArray()
{
    if (m_contexts.empty())
        return; // not an object at the top: nothing is read
    if (m_contexts.back() == DatabaseObject)
        m_contexts.push_back(TablesArray);
    else if (m_contexts.back() == TableObject)
        m_contexts.push_back(PropertiesArray);
    else
        m_contexts.push_back(Ignored);
}

void SchemaDeserializer::EndArray()
{
    if (!m_contexts.empty())
        m_contexts.pop_back();
}

void SchemaDeserializer::ProcessKey(const char* key)
{
    m_key = key;
}

void SchemaDeserializer::ProcessString(const char* text)
{
    std::string key;
    // Taking the key empties m_key, so a further string without a key of its own, as in an array,
    // sets nothing.
    key.swap(m_key);
    if (m_contexts.empty() || m_contexts.back() == Ignored)
        return;
    std::wstring value = A2W_SLOW(text);
    if (key == "name") {
        if (m_contexts.empty())
            return;
        switch (m_contexts.back()) {
        case DatabaseObject: m_databaseName = value; break;
        case TableObject: m_tableName = value; break;
        case PropertyObject: m_propertyName = value; break;
        default: break;
        }
    } else if (key == "id") {
        m_idName = value;
    } else if (key == "primary_geometry") {
        m_geometryName = value;
    } else if (key == "srs_name") {
        m_srsName = value;
    } else if (key == "srs_code") {
        m_srsCode = value;
    } else if (key == "srs_wkt") {
        m_srsWkt = value;
    } else if (key == "description") {
        m_description = value;
    }
}

void SchemaDeserializer::ProcessInteger(int64_t value)
{
    if (!m_contexts.empty() && m_contexts.back() == PropertyObject && m_key == "type") {
        m_type = value;
        m_key.clear();
    }
}

void SchemaDeserializer::ProcessFloat(double) {}

void SchemaDeserializer::ProcessNull() {}

void SchemaDeserializer::ProcessBool(bool) {}

void SchemaDeserializer::EndObject()
{
    if (m_contexts.empty())
        return;
    Context context = m_contexts.back();
    m_contexts.pop_back();
    switch (context) {
    case PropertyObject: EndProperty(); break;
    case TableObject: EndTable(); break;
    case DatabaseObject: EndDatabase(); break;
    default: break;
    }
}

void SchemaDeserializer::EndProperty()
{
    // Only the codes of real columns; anything else would make a column no
    // backend can create.
    if (m_type < vexa::ColumnDef::Geometry || m_type > vexa::ColumnDef::CLOB) {
        std::fprintf(stderr, "Unknown data type %lld of property %s.\n", static_cast<long long>(m_type),
                     W2A_SLOW(m_propertyName).c_str());
        // Stays set for the life of the object: reading goes on, but EndDatabase then drops the
        // tables.
        m_failed = true;
        // No column is made: the code is no data type at all, and the
        // schema is refused anyway.
        m_propertyName.clear();
        m_srsName.clear();
        m_srsCode.clear();
        m_srsWkt.clear();
        m_type = 0;
        return;
    }
    if (!m_column)
        m_column = new vexa::ColumnDef();
    vexa::CoordSys srs(m_srsName.c_str(), m_srsCode.c_str(), m_srsWkt.c_str());
    vexa::Value null;
    m_column->Initialize(m_propertyName.c_str(), static_cast<vexa::ColumnDef::DataType>(m_type), 0, null, &srs);
    m_columns.push_back(m_column);
    // m_columns owns the column now; without this reset the next property would delete it in
    // BeginObject.
    m_column = nullptr;
    m_propertyName.clear();
    m_srsName.clear();
    m_srsCode.clear();
    m_srsWkt.clear();
    m_type = 0;
}

void SchemaDeserializer::EndTable()
{
    // -1 stands for no such column. Where two columns share the name, the later one wins.
    int idIndex = -1;
    int geomIndex = -1;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_idName == m_columns[i]->Name())
            idIndex = static_cast<int>(i);
        if (m_geometryName == m_columns[i]->Name())
            geomIndex = static_cast<int>(i);
    }
    // Text that does not start with a number gives 0: "12" gives 12, an empty description 0.
    int tag = static_cast<int>(std::wcstol(m_description.c_str(), nullptr, 10));
    vexa::TableDef* table = new vexa::TableDef();
    table->Initialize(L"Default", m_tableName.c_str(), m_columns.data(), static_cast<int>(m_columns.size()), idIndex,
                      geomIndex, tag);
    m_tables.push_back(table);
    m_geometryName.clear();
    m_idName.clear();
    m_tableName.clear();
    m_description.clear();
    for (vexa::ColumnDef* c : m_columns)
        delete c;
    m_columns.clear();
}

void SchemaDeserializer::EndDatabase()
{
    if (m_failed || !m_target) {
        ClearTables();
        return;
    }
    // The new array goes to the target and is not deleted here, while the tables it was copied
    // from are.
    vexa::TableDef* tables = new vexa::TableDef[m_tables.size()];
    for (size_t i = 0; i < m_tables.size(); ++i)
        tables[i].CopyFrom(*m_tables[i]);
    m_target->Initialize(m_databaseName.c_str(), tables, static_cast<int>(m_tables.size()));
    ClearTables();
    m_completed = true;
}

} // namespace zyl
