#include "VexaPropertyDefinitionCollection.h"

#include "VexaPropertyDefinition.h"

#include <cwchar>

VexaPropertyDefinitionCollection* VexaPropertyDefinitionCollection::Create()
{
    return new VexaPropertyDefinitionCollection();
}

VexaPropertyDefinitionCollection::~VexaPropertyDefinitionCollection() = default;

VexaPropertyDefinition* VexaPropertyDefinitionCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaPropertyDefinition* item = GetItem(i);
        if (std::wcscmp(item->GetName(), name) == 0)
            return item;
        item->Release();
    }
    return nullptr;
}
