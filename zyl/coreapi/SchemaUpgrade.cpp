/*
 * Compares the template with the model's tables, widens the tables through a pooled connection,
 * then replaces the schema information and carries the change into the versions. The order
 * matters: a failure up to SetSchema returns with changed still false, while a later one returns
 * false with changed already true. A model that lacks nothing is left before a connection is
 * taken.
 */
#include "SchemaUpgrade.h"

#include "CityDatabase.h"
#include "ColumnDef.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "File.h"
#include "JsonSchemaWriter.h"
#include "Log.h"
#include "StringConvert.h"
#include "TableDef.h"

#include <stdexcept>

namespace zyl {
namespace api {

namespace {

// Gives back false so that a caller can log, fill error and leave in a single return statement.
bool Fail(const std::wstring& message, std::wstring* error)
{
    ZYL_LOG_ERROR(L"Schema upgrade: " << message);
    if (error)
        *error = message;
    return false;
}

} // namespace

SchemaUpgrade::MissingColumns SchemaUpgrade::Missing(const vexa::DatabaseDef& schema,
                                                     const SchemaTemplate& schemaTemplate)
{
    MissingColumns missing;
    for (const SchemaClassSpec& spec : schemaTemplate.Classes()) {
        const vexa::TableDef* table = schema[spec.name.c_str()];
        if (!table)
            continue;
        // The map entry is made only when a column is lacking, so an empty map means that there is
        // nothing to do. If the template lists a, b and c and the table has only a, the entry
        // holds b and c.
        for (const SchemaColumnSpec& column : spec.columns)
            if (table->IndexOf(column.name.c_str()) < 0)
                missing[spec.name].push_back(column);
    }
    return missing;
}

bool SchemaUpgrade::Apply(Database& model, const std::wstring& templatePath, bool* changed, std::wstring* error)
{
    // Cleared first, so that each early return below reports no change.
    if (changed)
        *changed = false;
    SchemaTemplate schemaTemplate;
    try {
        schemaTemplate = SchemaTemplate::Load(templatePath);
    } catch (const std::exception& e) {
        return Fail(A2W_SLOW(e.what()), error);
    }
    const MissingColumns missing = Missing(model.Schema(), schemaTemplate);
    if (missing.empty())
        return true;

    vexa::Database* connection = model.GetPooledConnection();
    if (!connection)
        return Fail(L"the model cannot be connected: " + model.Path(), error);
    // Gives the connection back on every way out from here on, failures and exceptions included.
    // It is declared only after the null check, so it never releases null.
    struct Release {
        vexa::Database* db;
        ~Release() { vexa::DbPool::ReleaseConnection(db, false); }
    } release{connection};

    // Each widened table is given as its identity and the columns it lacks:
    // the provider adds what a table does not have, all in one savepoint.
    const vexa::DatabaseDef& live = connection->Def();
    std::vector<vexa::TableDef> tables;
    for (const auto& entry : missing) {
        const vexa::TableDef* table = live[entry.first.c_str()];
        // A table that the live schema lacks, or that has no identity column, cannot be described
        // below and is passed over.
        if (!table || table->IndexOfID() < 0)
            continue;
        // Slot 0 is kept for the identity column and the new ones follow it: two missing columns
        // make three entries.
        std::vector<vexa::ColumnDef> columns(1);
        columns[0].CopyFrom((*table)[table->IndexOfID()]);
        for (const SchemaColumnSpec& spec : entry.second) {
            const vexa::ColumnDef::DataType type = Database::ColumnType(spec.type);
            // A new geometry column takes the coordinate system of the geometry that the table
            // already has; without one, and for other types, none is given.
            const bool geometry = type == vexa::ColumnDef::Geometry;
            vexa::ColumnDef column;
            column.Initialize(spec.name.c_str(), type, geometry ? vexa::ColumnDef::GeomAll : 0, vexa::Value(),
                              geometry && table->HasGeom() ? table->Geom().SRS() : nullptr);
            columns.push_back(column);
            ZYL_LOG_INFO(L"Schema upgrade: the column " << spec.name << L" is added to " << entry.first);
        }
        vexa::TableDef def;
        def.Initialize(table->SchemaName(), table->Name(), columns.data(), static_cast<int>(columns.size()), 0, -1,
                       table->Tag());
        tables.push_back(def);
    }
    // Reached when each table with missing columns was passed over above; that counts as success
    // without a change.
    if (tables.empty())
        return true;
    vexa::DatabaseDef widened;
    {
        auto* array = new vexa::TableDef[tables.size()];
        for (size_t i = 0; i < tables.size(); ++i)
            array[i].CopyFrom(tables[i]);
        widened.Initialize(live.Name(), array, static_cast<int>(tables.size()));
    }
    if (!connection->SetSchema(widened))
        return Fail(L"the columns cannot be added to " + model.Path(), error);
    // Set as soon as the columns are in, so the caller learns of them even if a version step below
    // fails.
    if (changed)
        *changed = true;

    // The model's schema information names the new columns.
    if (!File::Copy(templatePath, model.SchemaInfoPath(), false))
        ZYL_LOG_WARN(L"Schema upgrade: the schema information of " << model.Path() << L" could not be replaced.");

    // A model without versions is finished here; the steps below only concern its history.
    const std::shared_ptr<DbVersions> versions = model.Versions();
    if (!versions)
        return true;
    std::vector<std::wstring> names;
    std::wstring current;
    if (!versions->ListVersions(names, current) || current.empty()) {
        // No version yet: the first commit takes the schema file as it is
        // now.
        if (!SerializeSchema(connection, versions->WorkingTree()))
            return Fail(L"the schema file of the versions of " + model.Path() + L" cannot be written", error);
        return true;
    }
    // Existing versions are brought up to the new schema here. The tables are not taken back if
    // this fails, which is why the message speaks of the versions alone.
    bool upgraded = false;
    if (!versions->ApplySchemaChange(&upgraded))
        return Fail(L"not every version of " + model.Path() + L" could be brought up to the new schema", error);
    return true;
}

} // namespace api
} // namespace zyl
