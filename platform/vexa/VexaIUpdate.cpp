#include "VexaIUpdate.h"

#include "VexaPropertyValueCollection.h"

VexaIUpdate::VexaIUpdate() : m_values(VexaPropertyValueCollection::Create()) {}

VexaIUpdate::~VexaIUpdate()
{
    m_values->Release();
}

VexaPropertyValueCollection* VexaIUpdate::GetPropertyValues()
{
    m_values->AddRef();
    return m_values;
}
