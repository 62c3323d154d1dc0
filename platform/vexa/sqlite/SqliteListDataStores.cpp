/*
 * Lists the connection's database file as the single data store; an empty file path gives a reader
 * without rows.
 */
#include "SqliteListDataStores.h"

#include "../data/DataStoreListReader.h"

namespace vexasqlite {

SqliteListDataStores::~SqliteListDataStores() = default;

VexaIDataStoreReader* SqliteListDataStores::Execute()
{
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    std::wstring const file = m_conn->FilePath();
    if (!file.empty())
        rows.emplace_back(file, L"SQLite database file");
    return vexadata::DataStoreListReader::Create(std::move(rows));
}

} // namespace vexasqlite
