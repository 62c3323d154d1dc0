/*
 * Creates the property list and looks entries up by a case-sensitive scan from the front, so the
 * first of several equal names wins.
 */
#include "VexaDataPropertyDefinitionCollection.h"

#include "VexaDataPropertyDefinition.h"

#include <cwchar>

VexaDataPropertyDefinitionCollection* VexaDataPropertyDefinitionCollection::Create()
{
    return new VexaDataPropertyDefinitionCollection();
}

VexaDataPropertyDefinitionCollection::~VexaDataPropertyDefinitionCollection() = default;

VexaDataPropertyDefinition* VexaDataPropertyDefinitionCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaDataPropertyDefinition* item = GetItem(i);
        if (std::wcscmp(item->GetName(), name) == 0)
            return item;
        // GetItem handed out a reference, so an entry that doesn't match gives it back here; a
        // match passes it on to the caller.
        item->Release();
    }
    return nullptr;
}
