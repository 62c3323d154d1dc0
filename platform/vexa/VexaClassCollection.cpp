/*
 * Creates the class list and searches it from the front by exact name, so the first of several
 * equal names wins.
 */
#include "VexaClassCollection.h"

#include "VexaClassDefinition.h"

#include <cwchar>

VexaClassCollection* VexaClassCollection::Create()
{
    return new VexaClassCollection();
}

VexaClassCollection::~VexaClassCollection() = default;

VexaClassDefinition* VexaClassCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        // GetItem adds a reference: a match passes it on to the caller, and every other entry must
        // release it before the loop goes on.
        VexaClassDefinition* item = GetItem(i);
        if (std::wcscmp(item->GetName(), name) == 0)
            return item;
        item->Release();
    }
    return nullptr;
}
