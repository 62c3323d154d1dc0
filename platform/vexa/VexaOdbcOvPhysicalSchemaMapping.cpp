/*
 * Holds the class overrides of one named mapping. The list is created with the mapping and never
 * replaced, so callers of GetClasses add their overrides straight into the list the mapping uses.
 */
#include "VexaOdbcOvPhysicalSchemaMapping.h"

#include "VexaOdbcOvClassCollection.h"
#include "VexaRef.h"

VexaOdbcOvPhysicalSchemaMapping* VexaOdbcOvPhysicalSchemaMapping::Create(wchar_t const* name)
{
    return new VexaOdbcOvPhysicalSchemaMapping(name);
}

VexaOdbcOvPhysicalSchemaMapping::VexaOdbcOvPhysicalSchemaMapping(wchar_t const* name)
    : VexaPhysicalSchemaMapping(name, nullptr)
    , m_classes(VexaOdbcOvClassCollection::Create())
{
}

VexaOdbcOvPhysicalSchemaMapping::~VexaOdbcOvPhysicalSchemaMapping()
{
    m_classes->Release();
}

VexaOdbcOvClassCollection* VexaOdbcOvPhysicalSchemaMapping::GetClasses()
{
    return vexaref::Share(m_classes);
}
