/*
 * Creates the list of class overrides and searches it by name, front to back, so the first of
 * equal names wins.
 */
#include "VexaOdbcOvClassCollection.h"

#include "VexaOdbcOvClassDefinition.h"

#include <cwchar>

VexaOdbcOvClassCollection* VexaOdbcOvClassCollection::Create()
{
    return new VexaOdbcOvClassCollection();
}

VexaOdbcOvClassCollection::~VexaOdbcOvClassCollection() = default;

VexaOdbcOvClassDefinition* VexaOdbcOvClassCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaOdbcOvClassDefinition* item = GetItem(i);
        if (std::wcscmp(item->GetName(), name) == 0)
            return item;
        // GetItem gave a reference; only the match keeps its own, for the caller.
        item->Release();
    }
    return nullptr;
}
