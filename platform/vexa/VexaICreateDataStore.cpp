/*
 * Creates one property dictionary with the command and shares it by reference, so what a caller
 * sets there reaches the command.
 */
#include "VexaICreateDataStore.h"

#include "VexaIDataStorePropertyDictionary.h"

VexaICreateDataStore::VexaICreateDataStore() : m_properties(VexaIDataStorePropertyDictionary::Create()) {}

VexaICreateDataStore::~VexaICreateDataStore()
{
    m_properties->Release();
}

VexaIDataStorePropertyDictionary* VexaICreateDataStore::GetDataStoreProperties()
{
    m_properties->AddRef();
    return m_properties;
}
