#include "VexaOdbcOvPropertyDefinitionCollection.h"

#include "VexaOdbcOvPropertyDefinition.h"

#include <cwchar>

VexaOdbcOvPropertyDefinitionCollection* VexaOdbcOvPropertyDefinitionCollection::Create()
{
    return new VexaOdbcOvPropertyDefinitionCollection();
}

VexaOdbcOvPropertyDefinitionCollection::~VexaOdbcOvPropertyDefinitionCollection() = default;

VexaOdbcOvPropertyDefinition* VexaOdbcOvPropertyDefinitionCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaOdbcOvPropertyDefinition* item = GetItem(i);
        if (std::wcscmp(item->GetName(), name) == 0)
            return item;
        item->Release();
    }
    return nullptr;
}
