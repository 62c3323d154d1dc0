/*
 * Connects to an ODBC source through the connection pool, lists its tables as layers and writes a
 * configuration document for the selected ones. Connect takes a pooled database and passes its
 * definition to IterateSchema, which fills the shared data store. The caller then edits the layers
 * in that store, and Generate reads the same objects back, so choices need no separate hand-over.
 * m_database is null until a connection is made, and Generate then returns an empty string.
 */
#include "OdbcConfiguration.h"

#include <list>

#include "Log.h"
#include "OdbcConfigWriter.h"

#include "ColumnDef.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DatabaseVexa.h"
#include "DbPool.h"
#include "TableDef.h"
#include "VexaCatch.h"
#include "VexaClassCollection.h"
#include "VexaClassDefinition.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaIConnection.h"
#include "VexaIDescribeSchema.h"
#include "VexaPtr.h"
#include "VexaSchemaTypes.h"

namespace zyl {

namespace {

const wchar_t kProvider[] = L"Tesmo.ODBC";

bool IsNumeric(vexa::ColumnDef::DataType type)
{
    switch (type) {
    case vexa::ColumnDef::Decimal:
    case vexa::ColumnDef::Double:
    case vexa::ColumnDef::Int16:
    case vexa::ColumnDef::Int32:
    case vexa::ColumnDef::Int64:
    case vexa::ColumnDef::Single: return true;
    default: return false;
    }
}

} // namespace

OdbcConfiguration::OdbcConfiguration() : m_database(nullptr), m_dataStore(std::make_shared<OdbcDataStore>()) {}

OdbcConfiguration::~OdbcConfiguration()
{
    // This drops only the object's own share; a caller still holding the data store keeps the
    // layers alive.
    m_dataStore.reset();
    if (m_database)
        vexa::DbPool::ReleaseConnection(m_database, false);
}

bool OdbcConfiguration::Connect()
{
    if (!CreateVexaConnection())
        return false;
    return InitializeLayers();
}

bool OdbcConfiguration::CreateVexaConnection()
{
    // The new connection is taken before the old one goes back. When none is obtained the old one
    // is released all the same and m_database ends up null, so a failed reconnect also ends the
    // earlier connection.
    vexa::Database* db = vexa::DbPool::GetConnection(m_dataStore->connectionString.c_str(), kProvider, nullptr, true);
    if (m_database)
        vexa::DbPool::ReleaseConnection(m_database, false);
    m_database = db;
    return m_database != nullptr;
}

bool OdbcConfiguration::InitializeLayers()
{
    IterateSchema(m_database->Def());
    return true;
}

void OdbcConfiguration::IterateSchema(const vexa::DatabaseDef& db)
{
    for (int t = 0; t < db.Count(); ++t) {
        const vexa::TableDef& table = db[t];
        // A table Points in schema dbo gets the qualified name "dbo:Points", while table and layer
        // name are both plain "Points"; Generate later looks up the described class by that plain
        // name.
        OdbcLayer layer(db.Name(), std::wstring(table.SchemaName()) + L":" + table.Name(), table.Name(), table.Name(),
                        L"");
        // Tables with geometry get no coordinate candidates, as AddClass refuses a point layer on
        // an existing geometry. The ID column is left out even when it is numeric.
        if (!table.HasGeom()) {
            std::list<std::wstring> columns;
            for (int c = 0; c < table.ColumnCount(); ++c)
                if (c != table.IndexOfID() && IsNumeric(table[c].Type()))
                    columns.push_back(table[c].Name());
            layer.SetXYZColumns(columns);
        }
        m_dataStore->layers.push_back(layer);
    }
}

std::wstring OdbcConfiguration::Generate()
{
    auto* vexaDb = dynamic_cast<vexa::DatabaseVexa*>(m_database);
    if (!vexaDb)
        return std::wstring();
    VexaPtr<VexaIConnection> connection(vexaDb->VexaConnection());
    if (!connection)
        return std::wstring();

    std::wstring xml;
    std::wstring message;
    const bool ok = VexaCatch(
        [&] {
            VexaPtr<VexaICommand> command(connection->CreateCommand(VexaCommandType_DescribeSchema));
            auto* describe = dynamic_cast<VexaIDescribeSchema*>(command.get());
            if (!describe)
                return;
            VexaPtr<VexaFeatureSchemaCollection> schemas(describe->Execute());
            if (schemas->GetCount() == 0)
                return;
            VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(0));
            VexaPtr<VexaClassCollection> classes(schema->GetClasses());

            OdbcConfigWriter writer;
            if (!writer.Initialize(schema->GetName(), connection.get(), true))
                return;
            for (OdbcLayer& layer : m_dataStore->layers) {
                if (!layer.IsSelected())
                    continue;
                const std::wstring x = layer.XColumn().Value();
                const std::wstring y = layer.YColumn().Value();
                if (x.empty() || y.empty())
                    continue;
                VexaPtr<VexaClassDefinition> source(classes->FindItem(layer.Name().c_str()));
                // The result is not checked here: a layer that AddClass refuses does not stop the
                // ones after it.
                writer.AddClass(layer.Name(), x, y, layer.ZColumn().Value(), layer.SpatialContext(), source.get());
            }
            writer.WriteSchemas();
            writer.ReleaseXmlWriter();
            xml = writer.GetXml();
        },
        message);
    if (!ok) {
        ZYL_LOG_ERROR(L"The ODBC configuration cannot be written: " << message);
        return std::wstring();
    }
    return xml;
}

} // namespace zyl
