/*
 * Returns schemas from a store built for this call: all of them when m_schema is empty, otherwise
 * a new collection with the one found, or none.
 */
#include "OdbcDescribeSchema.h"

#include "../VexaFeatureSchema.h"

namespace vexaodbc {

OdbcDescribeSchema::~OdbcDescribeSchema() = default;

VexaFeatureSchemaCollection* OdbcDescribeSchema::Execute()
{
    OdbcStore store = m_conn->FreshStore();
    if (m_schema.empty())
        return store.schemas.Detach();
    VexaPtr<VexaFeatureSchemaCollection> result(VexaFeatureSchemaCollection::Create());
    VexaPtr<VexaFeatureSchema> one(store.schemas->FindItem(m_schema.c_str()));
    if (one)
        result->Add(one.get());
    return result.Detach();
}

} // namespace vexaodbc
