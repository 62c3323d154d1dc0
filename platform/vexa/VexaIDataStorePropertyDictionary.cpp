/*
 * Keeps the properties as name and text pairs in a vector, and leaves lookup and replacement to
 * the vexatext helpers.
 */
#include "VexaIDataStorePropertyDictionary.h"

#include "VexaException.h"
#include "VexaText.h"

VexaIDataStorePropertyDictionary* VexaIDataStorePropertyDictionary::Create()
{
    return new VexaIDataStorePropertyDictionary();
}

VexaIDataStorePropertyDictionary::~VexaIDataStorePropertyDictionary() = default;

void VexaIDataStorePropertyDictionary::SetProperty(wchar_t const* name, wchar_t const* value)
{
    // Throws before the list is touched; a null value is not checked here and goes on to SetNamed.
    if (!name || !*name)
        throw VexaException::Create(L"A data store property needs a name.");
    vexatext::SetNamed(m_items, name, value);
}

wchar_t const* VexaIDataStorePropertyDictionary::GetProperty(wchar_t const* name) const
{
    return vexatext::FindNamed(m_items, name);
}
