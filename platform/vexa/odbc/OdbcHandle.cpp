/*
 * Owns one driver manager handle and turns failed calls on it into exceptions. Callers pass the
 * ODBC return code to Check, which on failure gathers the records through Diagnostics and throws.
 */
#include "OdbcHandle.h"

#include "../VexaException.h"
#include "../data/Utf8.h"

namespace vexaodbc {

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
{
    SQLRETURN const rc = SQLAllocHandle(type, parent ? parent : SQL_NULL_HANDLE, &m_handle);
    if (!Succeeded(rc)) {
        m_handle = SQL_NULL_HANDLE;
        throw VexaException::Create(L"The ODBC driver manager cannot make a handle.");
    }
}

OdbcHandle::~OdbcHandle()
{
    if (m_handle != SQL_NULL_HANDLE) {
        // A connection must be disconnected before its handle can be freed. The result is ignored,
        // so a handle that never got connected is freed the same way.
        if (m_type == SQL_HANDLE_DBC)
            SQLDisconnect(m_handle);
        SQLFreeHandle(m_type, m_handle);
    }
}

std::string OdbcHandle::Diagnostics() const
{
    std::string out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        SQLRETURN const rc = SQLGetDiagRec(m_type, m_handle, i, state, &native, text, sizeof text, &length);
        if (!Succeeded(rc))
            break;
        if (!out.empty())
            out += "; ";
        out += reinterpret_cast<char const*>(text);
        out += " (";
        out += reinterpret_cast<char const*>(state);
        out += ")";
    }
    return out;
}

void OdbcHandle::Check(SQLRETURN rc, std::wstring const& what,
                       std::function<std::wstring(std::string const&)> const& sanitize) const
{
    // SQL_NO_DATA passes as well, so a fetch loop must test for it itself to see the end.
    if (Succeeded(rc) || rc == SQL_NO_DATA)
        return;
    std::string const diag = Diagnostics();
    std::wstring const detail = sanitize ? sanitize(diag) : vexadata::FromUtf8(diag);
    throw VexaException::Create((what + (detail.empty() ? std::wstring(L".") : L": " + detail)).c_str());
}

} // namespace vexaodbc
