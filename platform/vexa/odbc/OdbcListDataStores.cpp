/*
 * Lists the data source names through a driver manager environment of its own, so no open
 * connection is needed. The loop collects pairs of name and driver for a list reader, and the
 * environment is freed on return or throw.
 */
#include "OdbcListDataStores.h"

#include "../data/DataStoreListReader.h"
#include "../data/Utf8.h"
#include "OdbcHandle.h"

namespace vexaodbc {

OdbcListDataStores::~OdbcListDataStores() = default;

VexaIDataStoreReader* OdbcListDataStores::Execute()
{
    OdbcHandle env(SQL_HANDLE_ENV, nullptr);
    // The version must be declared before the environment is used for other calls.
    env.Check(SQLSetEnvAttr(env.Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              L"The ODBC driver manager refuses version 3");
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR driver[512] = {};
        SQLSMALLINT nameLength = 0, driverLength = 0;
        SQLRETURN const rc =
            SQLDataSources(env.Get(), direction, name, sizeof name, &nameLength, driver, sizeof driver, &driverLength);
        if (rc == SQL_NO_DATA)
            break;
        env.Check(rc, L"The ODBC data sources cannot be listed");
        rows.emplace_back(vexadata::FromUtf8(std::string(reinterpret_cast<char const*>(name))),
                          vexadata::FromUtf8(std::string(reinterpret_cast<char const*>(driver))));
        // Asking for the first entry again would restart the list and never end.
        direction = SQL_FETCH_NEXT;
    }
    return vexadata::DataStoreListReader::Create(std::move(rows));
}

} // namespace vexaodbc
