/*
 * Sets up the four property lists of a class and hands them out. The lists are made in the
 * constructor and not replaced afterwards, so the getters need no null check.
 */
#include "VexaClassDefinition.h"

#include "VexaDataPropertyDefinitionCollection.h"
#include "VexaPropertyDefinitionCollection.h"

VexaClassDefinition::VexaClassDefinition(wchar_t const* name, wchar_t const* description)
    : VexaSchemaElement(name, description)
    , m_properties(VexaPropertyDefinitionCollection::Create())
    , m_identity(VexaDataPropertyDefinitionCollection::Create())
    , m_baseProperties(VexaPropertyDefinitionCollection::Create())
    , m_baseIdentity(VexaDataPropertyDefinitionCollection::Create())
{
}

VexaClassDefinition::~VexaClassDefinition()
{
    // Gives up the class's own references; a list that a caller still holds outlives the class.
    m_properties->Release();
    m_identity->Release();
    m_baseProperties->Release();
    m_baseIdentity->Release();
}

VexaPropertyDefinitionCollection* VexaClassDefinition::GetProperties()
{
    // The added reference belongs to the caller, who must release it; the other three getters work
    // the same way.
    m_properties->AddRef();
    return m_properties;
}

VexaDataPropertyDefinitionCollection* VexaClassDefinition::GetIdentityProperties()
{
    m_identity->AddRef();
    return m_identity;
}

VexaPropertyDefinitionCollection* VexaClassDefinition::GetBaseProperties()
{
    m_baseProperties->AddRef();
    return m_baseProperties;
}

VexaDataPropertyDefinitionCollection* VexaClassDefinition::GetBaseIdentityProperties()
{
    m_baseIdentity->AddRef();
    return m_baseIdentity;
}
