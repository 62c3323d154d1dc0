#pragma once

#include "vexawrap_export.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

class DatabaseDef;
class Table;

// An abstract connection to one data store. While its schema is loaded it
// owns the store's DatabaseDef and one Table per table definition, table i
// for definition i. The virtual operations keep this order. A database and
// its tables belong to the thread that got it from the pool.
class VEXAWRAP_EXPORT Database {
public:
    Database();
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    // 0: the base releases tables and definition; a backend disconnects.
    virtual ~Database();
    // 1: connection string or file name, provider (may be empty),
    // configuration text (may be empty); disconnects first.
    virtual bool Connect(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration,
                         bool readOnly, bool loadSchema) = 0;
    // 2
    virtual void Disconnect() = 0;
    // 3: makes the store's schema match def and reloads its own.
    virtual bool SetSchema(DatabaseDef const& def) = 0;
    // 4: a second table object over this connection, or null.
    virtual Table* DuplicateTable(Table* table) = 0;
    // 5
    virtual void DestroyTable(Table* table) = 0;

    // A plain transaction of the connection, honoured by both backends: the
    // writes of every table of this database between BeginTransaction and
    // CommitTransaction become visible together, or (RollbackTransaction,
    // or disconnecting first) not at all. One at a time. Write many rows
    // inside one: each write outside a transaction is committed on its own,
    // which makes bulk writes several times slower. (Table::BeginWrite is
    // no transaction: it only keeps the write commands between calls.)
    // False, reported on standard error, when the store has no transactions
    // (a read-only provider) or the call fails; the base has none.
    virtual bool BeginTransaction();
    virtual bool CommitTransaction();
    virtual bool RollbackTransaction();
    // Whether a transaction begun here is running: code that writes a unit
    // of its own then writes inside the caller's transaction (the caller
    // commits or rolls back the whole) instead of beginning one.
    virtual bool InTransaction() const;

    // Without a loaded schema: an empty definition.
    DatabaseDef const& Def() const;
    int Count() const;
    Table& operator[](int i) { return *m_tables[i]; }
    // By name or "schema:name"; null without schema or when absent.
    Table* operator[](wchar_t const* name);

    wchar_t const* ConnId() const { return m_connId.c_str(); }
    wchar_t const* ProviderName() const { return m_providerName.c_str(); }
    wchar_t const* ConnectionString() const { return m_connectionString.c_str(); }
    void SetConnId(wchar_t const* id) { m_connId = id ? id : L""; }

protected:
    // Deletes every table, then the definition; nothing without definition.
    void ClearSchema();

    std::vector<std::unique_ptr<Table>> m_tables; // table i for definition i
    std::unique_ptr<DatabaseDef> m_def;
    std::wstring m_connId;
    std::wstring m_providerName;
    std::wstring m_connectionString;
};

} // namespace vexa
