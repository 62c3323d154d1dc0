#include "VexaPhysicalSchemaMappingCollection.h"

#include "VexaPhysicalSchemaMapping.h"

#include <cwchar>

VexaPhysicalSchemaMappingCollection* VexaPhysicalSchemaMappingCollection::Create()
{
    return new VexaPhysicalSchemaMappingCollection();
}

VexaPhysicalSchemaMappingCollection::~VexaPhysicalSchemaMappingCollection() = default;

VexaPhysicalSchemaMapping* VexaPhysicalSchemaMappingCollection::FindItem(wchar_t const* provider,
                                                                         wchar_t const* schemaName)
{
    if (!provider || !schemaName)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaPhysicalSchemaMapping* item = GetItem(i);
        if (std::wcscmp(item->GetProvider(), provider) == 0 && std::wcscmp(item->GetName(), schemaName) == 0)
            return item;
        item->Release();
    }
    return nullptr;
}
