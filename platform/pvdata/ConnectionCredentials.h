#pragma once

#include "pvdata_export.h"

#include <string>

namespace zyl {

// The user and password in the connection and configuration strings of data
// sources, in each form that the sources of a model take. This is the one
// reader of credentials: what a record stores (DataSource), what a message
// or the program shows, and what a login puts back all go through it.
//
// The forms, each anywhere in one string:
// - "key=value" items separated by ";" (Server=db;User=u;Password=p), by
//   "," after a driver prefix (MYSQL:city,user=u,password=p) or by blanks
//   (PG:dbname=city user=u password=p). A value is plain, in double quotes
//   (a quote doubled inside), in single quotes (a quote doubled, or after a
//   backslash, inside) or in braces as ODBC writes it ({a;b}, "}" doubled
//   inside); a ";" or blank inside a quoted value splits nothing. The user
//   is the item "User", "UID", "User ID" or "Username", the password
//   "Password" or "PWD" (keys in any case). An item whose value is itself
//   such a list with credentials (ConnectionString="DRIVER=..;PWD=..") has
//   them read and replaced there.
// - The user information of a URL (https://user:password@host/...), also
//   behind a driver prefix or /vsicurl/; percent-encoded.
// - "user/password@service" after the prefix "OCI:" or "ODBC:".
//
// Replacing keeps every other character of the string as it was; a value
// written anew is quoted the way its place needs.
class PVDATA_EXPORT ConnectionCredentials {
public:
    struct Found {
        bool hasUser = false;
        std::wstring user;
        bool hasPassword = false;
        std::wstring password;
    };

    // The user and the password (the last item of a list, else the first
    // URL's, else the service pair's); values unquoted and decoded.
    static Found Extract(const std::wstring& text);

    // The string with every user replaced (null: kept) and every password
    // replaced (null: kept). A string without any password gets one: after
    // a URL's user, else as a "Password" item at its outer level.
    static std::wstring Replace(const std::wstring& text, const wchar_t* user, const wchar_t* password);

    // The string as it is shown: every password replaced by one "*" per
    // character of its value, at least one.
    static std::wstring Masked(const std::wstring& text);

private:
    ConnectionCredentials() = delete;
};

} // namespace zyl
