#pragma once

#include "vexawrap_export.h"

#include "Database.h"

class VexaIConnection;
class VexaITransaction;

namespace vexa {

// A database over a connection of the data access layer: model databases
// ("Tesmo.SQLite"), files and database servers. It finds the provider for a
// request, opens the connection and, when asked, reads the store's feature
// schema into a DatabaseDef with one TableVexa per class; SetSchema writes a
// DatabaseDef back as classes and spatial contexts.
//
// Messages go to standard error; a connection string in a message has its
// password values masked. Like every connection it belongs to one thread at
// a time.
class VEXAWRAP_EXPORT DatabaseVexa : public Database {
public:
    DatabaseVexa();
    ~DatabaseVexa() override;

    // With a provider the first argument is its connection string; with a
    // null or empty provider it is a file name whose extension chooses the
    // provider. The read-only flag is not used.
    bool Connect(wchar_t const* connection, wchar_t const* provider, wchar_t const* configuration, bool readOnly,
                 bool loadSchema) override;
    // Adopts an open connection (not null) without owning it and reads its
    // schema. The layer's exceptions are not caught here.
    bool Connect(VexaIConnection* connection);
    void Disconnect() override;
    // Adds the definition's classes and coordinate systems to the store and
    // reloads the schema.
    bool SetSchema(DatabaseDef const& def) override;
    // A new table over this connection for the table's definition, which
    // stays owned by the table's database: destroy the duplicate first.
    Table* DuplicateTable(Table* table) override;
    void DestroyTable(Table* table) override;
    // Through the layer's transaction of the connection ("Tesmo.SQLite"
    // has them; the read-only providers refuse).
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    bool InTransaction() const override { return m_transaction != nullptr; }

    // Creates a new, empty data store; a null provider is chosen by the
    // file's extension.
    static bool Create(wchar_t const* file, wchar_t const* provider);

    // True unless the provider is exactly "Tesmo.SQLite".
    bool MustAccessByName() const;
    // The connection with one reference for the caller, or null.
    VexaIConnection* VexaConnection();

private:
    bool InitSchema();
    bool SetCoordSys(DatabaseDef const& def);

    VexaIConnection* m_connection;
    // The running transaction (one reference), or null.
    VexaITransaction* m_transaction = nullptr;
    bool m_ownsConnection;
};

} // namespace vexa
