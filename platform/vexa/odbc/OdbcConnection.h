#pragma once

#include "../VexaIConnection.h"
#include "OdbcStore.h"

#include <sql.h>

#include <memory>
#include <string>

namespace vexaodbc {

class OdbcHandle;

// A connection of the "Tesmo.ODBC" provider over the unixODBC driver
// manager (read only). Connection strings:
//   DataSourceName="<DSN>";Username=..;Password=..
//   ConnectionString="<an ODBC connection string, e.g. Driver=..;Database=..>"
// Without a configuration every table and view of the data source is a
// class without geometry (identity: its primary key). A configuration
// document (VexaXmlSchemaSerializer's form, with spatial contexts) replaces
// that schema: its classes are served through its ODBC schema mapping, a
// point geometry made of coordinate columns included. Identifiers reach SQL
// only quoted; filters are evaluated here, never sent as SQL. Passwords
// never appear in a message.
class OdbcConnection : public VexaIConnection {
public:
    static OdbcConnection* Create();

    wchar_t const* GetConnectionString() override;
    VexaConnectionState Open() override;
    void Close() override;
    VexaConnectionState GetConnectionState() override;
    VexaICommandCapabilities* GetCommandCapabilities() override;
    VexaICommand* CreateCommand(int type) override;
    VexaITransaction* BeginTransaction() override;

    // The connection handle; throws while closed.
    SQLHANDLE Dbc() const;
    // The schema as read when the connection opened (shared, not to be changed).
    OdbcStore const& Store() const;
    // A new copy of the schema for a caller that may change it.
    OdbcStore FreshStore();
    // An identifier quoted as the data source quotes (the quote doubled inside).
    std::string Quote(std::wstring const& identifier) const;
    // Passwords of the connection string replaced in a driver message.
    std::wstring Sanitize(std::string const& message) const;
    // The connection string with every password masked.
    std::wstring Masked() const;

    // The ODBC connection string for a connection string of this provider.
    static std::wstring OdbcText(std::wstring const& connectionString);

protected:
    OdbcConnection();
    ~OdbcConnection() override;

private:
    std::unique_ptr<OdbcHandle> m_env;
    std::unique_ptr<OdbcHandle> m_dbc;
    std::unique_ptr<OdbcStore> m_store;
    std::wstring m_normalised;
    std::string m_quote = "\"";
};

} // namespace vexaodbc
