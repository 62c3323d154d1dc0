#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VexaPtr.h"
#include "VexaSqlError.h"
#include "VexaSqlTransaction.h"
#include "VexawrapFwd.h"
#include "pvgit_export.h"

class VexaIConnection;

namespace zyl {

// SQL on the connection of the data access library behind a model database
// ("Tesmo.SQLite"), for the bookkeeping that the table interface has no words
// for: the change journal, savepoints, transactions and the database's
// version stamp. Statements name tables only through QuoteSqlIdentifier and
// take values as bound parameters.
class PVGIT_EXPORT VexaSql {
public:
    // The library's connection behind db, or empty when db is not a
    // database of that library.
    static VexaPtr<VexaIConnection> ConnectionOf(vexa::Database* db);

    // Runs every statement of the text; the rows changed. Throws VexaSqlError.
    static int64_t Exec(VexaIConnection* connection, const std::wstring& sql);
    // The same with one 64-bit parameter named ":v".
    static int64_t Exec(VexaIConnection* connection, const std::wstring& sql, int64_t value);
    // Exec for statements that write rows of the journals or the journals'
    // triggers only, which change no class the connection describes: it
    // keeps the schema it read (where any other write makes it read the
    // schema again).
    static int64_t ExecKeepingSchema(VexaIConnection* connection, const std::wstring& sql);
    static int64_t ExecKeepingSchema(VexaIConnection* connection, const std::wstring& sql, int64_t value);
    // The first column of the first row as an integer (0 when there is no
    // row). Throws VexaSqlError.
    static int64_t QueryInt(VexaIConnection* connection, const std::wstring& sql);
    // The first column of every row as an integer, appended.
    static void QueryInts(VexaIConnection* connection, const std::wstring& sql, std::vector<int64_t>& values);
    // The first column of the first row as text (empty when none).
    static std::wstring QueryText(VexaIConnection* connection, const std::wstring& sql);
    // The same with one text parameter named ":v".
    static std::wstring QueryText(VexaIConnection* connection, const std::wstring& sql, const std::wstring& value);

private:
    VexaSql() = delete;
};

} // namespace zyl
