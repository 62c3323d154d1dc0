#pragma once

// One handle of the ODBC driver manager (internal): environment, connection
// or statement, freed on destruction; diagnostics turned into messages.

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <string>

namespace vexaodbc {

class OdbcHandle {
public:
    // A new handle of the type under the parent (null for an environment);
    // throws a VexaException when the driver manager refuses.
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    ~OdbcHandle();
    OdbcHandle(OdbcHandle const&) = delete;
    OdbcHandle& operator=(OdbcHandle const&) = delete;

    SQLHANDLE Get() const { return m_handle; }
    SQLSMALLINT Type() const { return m_type; }

    // The handle's diagnostic records, joined with "; " (UTF-8 as given).
    std::string Diagnostics() const;
    // Throws a VexaException "<what>: <diagnostics>" unless rc is a success;
    // sanitize runs over the diagnostics first (passwords of the connection).
    void Check(SQLRETURN rc, std::wstring const& what,
               std::function<std::wstring(std::string const&)> const& sanitize = nullptr) const;

private:
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    SQLSMALLINT m_type;
};

inline bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

} // namespace vexaodbc
