/*
 * Creates the list of aggregates with the command and shares it, so identifiers added by a caller
 * are seen by Execute.
 */
#include "VexaISelectAggregates.h"

#include "VexaIdentifierCollection.h"

VexaISelectAggregates::VexaISelectAggregates() : m_properties(VexaIdentifierCollection::Create()) {}

VexaISelectAggregates::~VexaISelectAggregates()
{
    m_properties->Release();
}

VexaIdentifierCollection* VexaISelectAggregates::GetPropertyNames()
{
    m_properties->AddRef();
    return m_properties;
}
