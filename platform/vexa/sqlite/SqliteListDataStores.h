#pragma once

#include "../VexaClassCollection.h"
#include "../VexaClassDefinition.h"
#include "../VexaConnectionString.h"
#include "../VexaException.h"
#include "../VexaFeatureSchema.h"
#include "../VexaFeatureSchemaCollection.h"
#include "../VexaIApplySchema.h"
#include "../VexaICreateDataStore.h"
#include "../VexaICreateSpatialContext.h"
#include "../VexaIDataStorePropertyDictionary.h"
#include "../VexaIDescribeSchema.h"
#include "../VexaIGetSpatialContexts.h"
#include "../VexaIListDataStores.h"
#include "../VexaISQLCommand.h"
#include "../VexaPropertyValue.h"
#include "../VexaPropertyValueCollection.h"
#include "../VexaPtr.h"
#include "../data/DataStoreListReader.h"
#include "../data/SpatialContextListReader.h"
#include "../data/Utf8.h"
#include "SqliteValues.h"
#include "SqliteCommon.h"
#include "SqliteConnection.h"
#include "SqliteDb.h"
#include "SqliteReader.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vexasqlite {

using vexadata::Cell;
using vexadata::Column;

class SqliteListDataStores : public VexaIListDataStores {
public:
    explicit SqliteListDataStores(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteListDataStores() override;

    // A file is its one data store.
    VexaIDataStoreReader* Execute() override
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        std::wstring const file = m_conn->FilePath();
        if (!file.empty())
            rows.emplace_back(file, L"SQLite database file");
        return vexadata::DataStoreListReader::Create(std::move(rows));
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

}  // namespace vexasqlite
