#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pvgit_export.h"

class VexaIConnection;

namespace vexa {
class Database;
}

namespace zyl {

// The data access library's failure as a C++ exception: its message, taken
// from the library's exception object, which is released at once.
class PVGIT_EXPORT VexaSqlError : public std::runtime_error {
public:
    explicit VexaSqlError(const std::wstring& message);
    const std::wstring& Message() const { return m_message; }

private:
    std::wstring m_message;
};

// SQL on the connection of the data access library behind a model database
// ("Tesmo.SQLite"), for the bookkeeping that the table interface has no words
// for: the change journal, savepoints, transactions and the database's
// version stamp. Statements name tables only through QuoteSqlIdentifier and
// take values as bound parameters.
class PVGIT_EXPORT VexaSql {
public:
    // The library's connection behind db with one reference for the caller
    // (release it), or null when db is not a database of that library.
    static VexaIConnection* ConnectionOf(vexa::Database* db);

    // Runs every statement of the text; the rows changed. Throws VexaSqlError.
    static int64_t Exec(VexaIConnection* connection, const std::wstring& sql);
    // The same with one 64-bit parameter named ":v".
    static int64_t Exec(VexaIConnection* connection, const std::wstring& sql, int64_t value);
    // The first column of the first row as an integer (0 when there is no
    // row). Throws VexaSqlError.
    static int64_t QueryInt(VexaIConnection* connection, const std::wstring& sql);
    // The first column of every row as an integer, appended.
    static void QueryInts(VexaIConnection* connection, const std::wstring& sql, std::vector<int64_t>& values);
    // The first column of the first row as text (empty when none).
    static std::wstring QueryText(VexaIConnection* connection, const std::wstring& sql);

private:
    VexaSql() = delete;
};

// One transaction of a connection, rolled back unless committed: the
// writes of a switch or a merge become visible all together or not at all.
class PVGIT_EXPORT VexaSqlTransaction {
public:
    // Throws VexaSqlError when no transaction can be started.
    explicit VexaSqlTransaction(VexaIConnection* connection);
    ~VexaSqlTransaction();
    VexaSqlTransaction(const VexaSqlTransaction&) = delete;
    VexaSqlTransaction& operator=(const VexaSqlTransaction&) = delete;

    // Throws VexaSqlError; the transaction is over either way.
    void Commit();
    void Rollback();
    bool Active() const { return m_active; }

private:
    VexaIConnection* m_connection;
    bool m_active = true;
};

} // namespace zyl
