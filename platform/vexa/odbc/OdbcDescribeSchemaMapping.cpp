/*
 * Hands out mappings from a store built for this call: all of them when m_schema is empty,
 * otherwise a new collection with that schema's mapping, left empty when none is found.
 */
#include "OdbcDescribeSchemaMapping.h"

#include "../VexaPhysicalSchemaMapping.h"

namespace vexaodbc {

OdbcDescribeSchemaMapping::~OdbcDescribeSchemaMapping() = default;

VexaPhysicalSchemaMappingCollection* OdbcDescribeSchemaMapping::Execute()
{
    OdbcStore store = m_conn->FreshStore();
    if (m_schema.empty())
        return store.mappings.Detach();
    VexaPtr<VexaPhysicalSchemaMappingCollection> result(VexaPhysicalSchemaMappingCollection::Create());
    VexaPtr<VexaPhysicalSchemaMapping> one(store.mappings->FindItem(L"Tesmo.ODBC", m_schema.c_str()));
    if (one)
        result->Add(one.get());
    return result.Detach();
}

} // namespace vexaodbc
