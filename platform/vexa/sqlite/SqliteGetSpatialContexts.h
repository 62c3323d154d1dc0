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

class SqliteGetSpatialContexts : public VexaIGetSpatialContexts {
public:
    explicit SqliteGetSpatialContexts(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteGetSpatialContexts() override;

    VexaISpatialContextReader* Execute() override
    {
        std::vector<vexadata::SpatialContextRow> rows;
        for (auto const& sc : ReadSpatialContexts(m_conn->Db()))
            rows.push_back({sc.name, sc.description, sc.cs, sc.wkt});
        return vexadata::SpatialContextListReader::Create(std::move(rows));
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

}  // namespace vexasqlite
