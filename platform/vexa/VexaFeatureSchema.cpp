/*
 * Builds a schema that holds one class list from construction to destruction, so changes made
 * through GetClasses change the schema itself.
 */
#include "VexaFeatureSchema.h"

#include "VexaClassCollection.h"

VexaFeatureSchema* VexaFeatureSchema::Create(wchar_t const* name, wchar_t const* description)
{
    return new VexaFeatureSchema(name, description);
}

VexaFeatureSchema::VexaFeatureSchema(wchar_t const* name, wchar_t const* description)
    : VexaSchemaElement(name, description)
    , m_classes(VexaClassCollection::Create())
{
}

VexaFeatureSchema::~VexaFeatureSchema()
{
    m_classes->Release();
}

VexaClassCollection* VexaFeatureSchema::GetClasses()
{
    // This reference is the caller's; the schema's own goes in the destructor, so the list can
    // outlive the schema.
    m_classes->AddRef();
    return m_classes;
}
