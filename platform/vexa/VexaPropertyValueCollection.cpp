#include "VexaPropertyValueCollection.h"

#include "VexaPropertyValue.h"

#include <cwchar>

VexaPropertyValueCollection* VexaPropertyValueCollection::Create()
{
    return new VexaPropertyValueCollection();
}

VexaPropertyValueCollection::~VexaPropertyValueCollection() = default;

VexaPropertyValue* VexaPropertyValueCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaPropertyValue* item = GetItem(i);
        if (std::wcscmp(item->NameText(), name) == 0)
            return item;
        item->Release();
    }
    return nullptr;
}
