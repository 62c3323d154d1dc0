/*
 * Builds a collection with a single feature schema, named kSchemaName, holding a definition for
 * each class of the connection's schema. An empty requested name is accepted like kSchemaName
 * itself; another name throws.
 */
#include "SqliteDescribeSchema.h"

#include "../VexaClassCollection.h"
#include "../VexaClassDefinition.h"
#include "../VexaException.h"
#include "../VexaFeatureSchema.h"
#include "../VexaFeatureSchemaCollection.h"
#include "SqliteSchema.h"

namespace vexasqlite {

SqliteDescribeSchema::~SqliteDescribeSchema() = default;

VexaFeatureSchemaCollection* SqliteDescribeSchema::Execute()
{
    if (!m_schema.empty() && m_schema != kSchemaName)
        throw VexaException::Create((L"The data store has no schema '" + m_schema + L"'.").c_str());
    // The shared pointer keeps this schema alive through the loop even if the connection drops its
    // own.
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

} // namespace vexasqlite
