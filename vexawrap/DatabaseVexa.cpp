#include "DatabaseVexa.h"

#include "CoordSys.h"
#include "DatabaseDef.h"
#include "ErrorLine.h"
#include "MakeConnectionString.h"
#include "ProviderConnector.h"
#include "ReportError.h"
#include "SchemaMapping.h"
#include "ShapeFileCheck.h"
#include "TableDef.h"
#include "TableVexa.h"
#include "TextConvert.h"

#include "VexaClassCollection.h"
#include "VexaClassDefinition.h"
#include "VexaConnectionString.h"
#include "VexaException.h"
#include "VexaFeatureSchema.h"
#include "VexaFeatureSchemaCollection.h"
#include "VexaIApplySchema.h"
#include "VexaIConnection.h"
#include "VexaITransaction.h"
#include "VexaCatch.h"
#include "VexaICreateDataStore.h"
#include "VexaICreateSpatialContext.h"
#include "VexaIDataStorePropertyDictionary.h"
#include "VexaIDescribeSchema.h"
#include "VexaIFeatureReader.h"
#include "VexaIGetSpatialContexts.h"
#include "VexaISelect.h"
#include "VexaISpatialContextReader.h"
#include "VexaIoMemoryStream.h"
#include "VexaIoTextWriter.h"
#include "VexaCreateCommand.h"
#include "VexaPtr.h"

#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace vexa {

namespace {

wchar_t const kSqlite[] = L"Tesmo.SQLite";

// Connection strings in messages never show a password.
std::wstring Masked(wchar_t const* text)
{
    return VexaConnectionString::Mask(text ? text : L"");
}

// An unopened connection with its string and configuration, opened when
// asked; null when no provider makes one. A connection that fails to open
// is released before the exception travels on.
VexaIConnection* OpenProviderConnection(wchar_t const* text, wchar_t const* provider, wchar_t const* configuration,
                                        bool open)
{
    VexaPtr<VexaIConnection> connection(ProviderConnector::CreateProviderConnection(provider));
    if (!connection)
        return nullptr;
    connection->SetConnectionString(text);
    if (configuration && *configuration) {
        VexaPtr<VexaIoMemoryStream> stream(VexaIoMemoryStream::Create(4096));
        VexaPtr<VexaIoTextWriter> writer(VexaIoTextWriter::Create(stream.get()));
        writer->Write(configuration);
        stream->Reset();
        connection->SetConfiguration(stream.get());
    }
    if (open)
        connection->Open();
    return connection.Detach();
}

// The schemas of the store, or null when describing fails in any way.
VexaFeatureSchemaCollection* ExecuteDescribeSchema(VexaIDescribeSchema* command)
{
    VexaFeatureSchemaCollection* schemas = nullptr;
    try {
        if (!VexaCatch([&] { schemas = command->Execute(); }))
            schemas = nullptr;
    } catch (...) {
        schemas = nullptr;
    }
    return schemas;
}

} // namespace

DatabaseVexa::DatabaseVexa() : m_connection(nullptr), m_ownsConnection(false) {}

DatabaseVexa::~DatabaseVexa()
{
    Disconnect();
}

bool DatabaseVexa::Connect(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                           bool readOnly, bool loadSchema)
{
    Disconnect();
    std::wstring providerName;
    std::wstring text;
    if (!provider || !*provider) {
        providerName = ProviderConnector::ProviderFromFileName(connection);
        if (providerName.empty())
            return false;
        text = MakeConnectionString(providerName.c_str(), connection);
    } else {
        providerName = provider;
        text = connection ? connection : L"";
    }

    // Opens and reads the schema; the layer's exceptions are taken below.
    auto open = [&]() -> bool {
        // With the read-only flag a SQLite store is opened read-only (the
        // provider then refuses every write); a connection string that says
        // otherwise itself is left as it is.
        if (readOnly && providerName.compare(0, std::wcslen(kSqlite), kSqlite) == 0) {
            VexaConnectionString cs(text.c_str());
            if (!cs.Has(L"ReadOnly")) {
                cs.Set(L"ReadOnly", L"TRUE");
                text = cs.ToString();
            }
        }
        m_connection = OpenProviderConnection(text.c_str(), providerName.c_str(), configuration, true);
        if (!m_connection)
            return false;
        m_connectionString = m_connection->GetConnectionString();
        m_providerName = providerName;
        m_ownsConnection = true;
        if (providerName.compare(0, 9, L"Tesmo.SHP") == 0) {
            VexaConnectionString cs(text.c_str());
            if (wchar_t const* location = cs.Get(L"DefaultFileLocation"))
                ShapeFileCheck::Report(WideToUtf8String(location));
        }
        if (loadSchema && !InitSchema()) {
            WriteErrorLine(L"VEXA connection failure: schema initialization failed, ConnStr: " + Masked(text.c_str()) +
                           L"\n");
            return false;
        }
        return true;
    };
    bool connected = false;
    std::wstring message;
    if (!VexaCatch([&] { connected = open(); }, message)) {
        WriteErrorLine(L"VEXA connection failure: " + message + L", ConnStr: " + Masked(text.c_str()) + L"\n");
        return false;
    }
    return connected;
}

bool DatabaseVexa::Connect(VexaIConnection* connection)
{
    Disconnect();
    connection->AddRef();
    m_connection = connection;
    m_ownsConnection = false;
    // The adopted connection tells its provider and string, so that its
    // tables read as the provider needs and a second connection (a
    // scroller's) can be made to the same store.
    m_providerName = connection->GetProviderName();
    m_connectionString = connection->GetConnectionString();
    InitSchema();
    return true;
}

void DatabaseVexa::Disconnect()
{
    if (m_transaction)
        RollbackTransaction();
    ClearSchema();
    if (!m_connection)
        return;
    if (m_ownsConnection) {
        VexaCatch([&] { m_connection->Close(); });
    }
    m_connection->Release();
    m_connection = nullptr;
    m_ownsConnection = false;
}

bool DatabaseVexa::BeginTransaction()
{
    if (!m_connection || m_transaction) {
        ReportError(m_connection ? L"A transaction is running already" : L"The database is not connected");
        return false;
    }
    std::wstring message;
    if (VexaCatch([&] { m_transaction = m_connection->BeginTransaction(); }, message) && m_transaction)
        return true;
    m_transaction = nullptr;
    ReportError((L"Cannot begin a transaction: " + message).c_str());
    return false;
}

bool DatabaseVexa::CommitTransaction()
{
    if (!m_transaction) {
        ReportError(L"No transaction to commit");
        return false;
    }
    std::wstring message;
    bool const ok = VexaCatch([&] { m_transaction->Commit(); }, message);
    // A transaction that failed to commit is rolled back on release.
    m_transaction->Release();
    m_transaction = nullptr;
    if (!ok)
        ReportError((L"Cannot commit the transaction: " + message).c_str());
    return ok;
}

bool DatabaseVexa::RollbackTransaction()
{
    if (!m_transaction) {
        ReportError(L"No transaction to roll back");
        return false;
    }
    std::wstring message;
    bool const ok = VexaCatch([&] { m_transaction->Rollback(); }, message);
    m_transaction->Release();
    m_transaction = nullptr;
    if (!ok)
        ReportError((L"Cannot roll back the transaction: " + message).c_str());
    return ok;
}

Table* DatabaseVexa::DuplicateTable(Table* table)
{
    if (!table || !m_connection)
        return nullptr;
    return new TableVexa(m_connection, &table->Def(), MustAccessByName());
}

void DatabaseVexa::DestroyTable(Table* table)
{
    delete table;
}

bool DatabaseVexa::Create(wchar_t const* file, wchar_t const* provider)
{
    std::wstring const providerName = provider ? provider : ProviderConnector::ProviderFromFileName(file);
    if (providerName.empty())
        return false;
    std::wstring const text = MakeConnectionString(providerName.c_str(), file);
    VexaPtr<VexaIConnection> connection(ProviderConnector::CreateProviderConnection(providerName.c_str()));
    if (!connection)
        return false;
    std::wstring message;
    if (!VexaCatch(
            [&] {
                connection->SetConnectionString(text.c_str());
                auto command = VexaCreateCommand<VexaCommandType_CreateDataStore>(connection.get());
                VexaPtr<VexaIDataStorePropertyDictionary> properties(command->GetDataStoreProperties());
                properties->SetProperty(L"File", file ? file : L"");
                properties->SetProperty(L"UseVexaMetadata", L"TRUE");
                command->Execute();
            },
            message)) {
        WriteErrorLine(L"Failed to create database, because: " + message + L"\n");
        return false;
    }
    return true;
}

bool DatabaseVexa::MustAccessByName() const
{
    return m_providerName != kSqlite;
}

VexaIConnection* DatabaseVexa::VexaConnection()
{
    if (m_connection)
        m_connection->AddRef();
    return m_connection;
}

// ---- schema ---------------------------------------------------------------

bool DatabaseVexa::InitSchema()
{
    bool const sqlite = m_providerName == kSqlite;

    std::vector<CoordSys> systems;
    {
        auto command = VexaCreateCommand<VexaCommandType_GetSpatialContexts>(m_connection);
        VexaPtr<VexaISpatialContextReader> reader(command->Execute());
        while (reader->ReadNext())
            systems.emplace_back(reader->GetName(), reader->GetCoordinateSystem(), reader->GetCoordinateSystemWkt());
        reader->Close();
    }

    auto describe = VexaCreateCommand<VexaCommandType_DescribeSchema>(m_connection);
    VexaPtr<VexaFeatureSchemaCollection> schemas(ExecuteDescribeSchema(describe.get()));
    if (!schemas)
        return false;

    std::wstring const databaseName = [&] {
        if (schemas->GetCount() != 1)
            return std::wstring();
        VexaPtr<VexaFeatureSchema> only(schemas->GetItem(0));
        return std::wstring(only->GetName());
    }();

    // A class that cannot be read leaves no table behind: the definitions
    // hold only the classes that were mapped.
    std::vector<TableDef> defs;
    for (int s = 0; s < schemas->GetCount(); ++s) {
        VexaPtr<VexaFeatureSchema> schema(schemas->GetItem(s));
        VexaPtr<VexaClassCollection> classes(schema->GetClasses());
        for (int c = 0; c < classes->GetCount(); ++c) {
            VexaPtr<VexaClassDefinition> cls(classes->GetItem(c));
            TableDef def;
            if (!sqlite) {
                ClassDefToTableDef(schema->GetName(), def, cls.get(), systems.data(), static_cast<int>(systems.size()));
                defs.push_back(def);
                continue;
            }
            std::wstring const name = std::wstring(schema->GetName()) + L":" + cls->GetName();
            bool const read = VexaCatch([&] {
                auto select = VexaCreateCommand<VexaCommandType_Select>(m_connection);
                select->SetFeatureClassName(name.c_str());
                VexaPtr<VexaIFeatureReader> reader(select->Execute());
                VexaPtr<VexaClassDefinition> read(reader->GetClassDefinition());
                ClassDefToTableDef(schema->GetName(), def, read.get(), systems.data(),
                                   static_cast<int>(systems.size()));
                reader->Close();
                defs.push_back(def);
            });
            if (!read) {
                WriteErrorLine(L"Can't query db object: " + std::wstring(cls->GetName()) + L", ConnStr: " +
                               Masked(m_connection->GetConnectionString()) + L"\n");
            }
        }
    }

    int const n = static_cast<int>(defs.size());
    TableDef* tables = new TableDef[static_cast<size_t>(n)];
    for (int i = 0; i < n; ++i)
        tables[i].CopyFrom(defs[static_cast<size_t>(i)]);
    m_def = std::make_unique<DatabaseDef>();
    m_def->Initialize(databaseName.c_str(), tables, n);
    m_tables.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_tables.push_back(std::make_unique<TableVexa>(m_connection, &(*m_def)[i], !sqlite));
    return true;
}

bool DatabaseVexa::SetCoordSys(DatabaseDef const& def)
{
    std::map<std::wstring, CoordSys> systems;
    for (int i = 0; i < def.Count(); ++i) {
        TableDef const& table = def[i];
        if (table.HasGeom() && table.Geom().SRS())
            systems[table.Geom().SRS()->Name()] = *table.Geom().SRS();
    }
    for (auto const& entry : systems) {
        std::wstring message;
        bool const made = VexaCatch(
            [&] {
                auto command = VexaCreateCommand<VexaCommandType_CreateSpatialContext>(m_connection);
                command->SetName(entry.second.Name());
                command->SetCoordinateSystem(entry.second.Code());
                command->SetCoordinateSystemWkt(entry.second.Wkt());
                command->Execute();
            },
            message);
        if (!made) {
            WriteErrorLine(L"Failed to create spatial context, because: " + message + L"\n");
            return false;
        }
    }
    return true;
}

bool DatabaseVexa::SetSchema(DatabaseDef const& def)
{
    if (!m_connection)
        return false;
    SetCoordSys(def);
    std::wstring message;
    if (!VexaCatch(
            [&] {
                auto command = VexaCreateCommand<VexaCommandType_ApplySchema>(m_connection);
                // The layer needs a schema name: a definition without one goes into
                // the store's own schema.
                std::wstring name = def.Name();
                if (name.empty() && m_def)
                    name = m_def->Name();
                if (name.empty())
                    name = L"Default";
                VexaPtr<VexaFeatureSchema> schema(VexaFeatureSchema::Create(name.c_str(), nullptr));
                VexaPtr<VexaClassCollection> classes(schema->GetClasses());
                for (int i = 0; i < def.Count(); ++i) {
                    VexaPtr<VexaClassDefinition> cls(TableDefToVexaClass(def[i]));
                    classes->Add(cls.get());
                }
                command->SetFeatureSchema(schema.get());
                command->SetIgnoreStates(true);
                command->Execute();
                ClearSchema();
                InitSchema();
            },
            message)) {
        WriteErrorLine(L"Failed to apply schema, because: " + message + L"\n");
        return false;
    }
    return true;
}

} // namespace vexa
