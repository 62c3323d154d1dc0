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

class SqliteDescribeSchema : public VexaIDescribeSchema {
public:
    explicit SqliteDescribeSchema(SqliteConnection* c) : m_conn(VexaPtr<SqliteConnection>::Share(c)) {}
    ~SqliteDescribeSchema() override;

    VexaFeatureSchemaCollection* Execute() override
    {
        if (!m_schema.empty() && m_schema != kSchemaName)
            throw VexaException::Create((L"The data store has no schema '" + m_schema + L"'.").c_str());
        auto const schema = m_conn->GetSchema();
        VexaPtr<VexaFeatureSchemaCollection> result(VexaFeatureSchemaCollection::Create());
        VexaPtr<VexaFeatureSchema> fs(VexaFeatureSchema::Create(kSchemaName, nullptr));
        VexaPtr<VexaClassCollection> classes(fs->GetClasses());
        for (auto const& c : schema->classes) {
            VexaPtr<VexaClassDefinition> def(ToClassDefinition(c));
            classes->Add(def.get());
        }
        result->Add(fs.get());
        return result.Detach();
    }

private:
    VexaPtr<SqliteConnection> m_conn;
};

}  // namespace vexasqlite
