/*
 * Creates the value list with the command; the caller fills that same list before Execute.
 */
#include "VexaIInsert.h"

#include "VexaPropertyValueCollection.h"

VexaIInsert::VexaIInsert() : m_values(VexaPropertyValueCollection::Create()) {}

VexaIInsert::~VexaIInsert()
{
    m_values->Release();
}

VexaPropertyValueCollection* VexaIInsert::GetPropertyValues()
{
    m_values->AddRef();
    return m_values;
}
