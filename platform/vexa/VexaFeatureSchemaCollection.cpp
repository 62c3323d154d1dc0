/*
 * Creates the schema list and finds entries by a case-sensitive scan that stops at the first
 * match.
 */
#include "VexaFeatureSchemaCollection.h"

#include "VexaFeatureSchema.h"

#include <cwchar>

VexaFeatureSchemaCollection* VexaFeatureSchemaCollection::Create()
{
    return new VexaFeatureSchemaCollection();
}

VexaFeatureSchemaCollection::~VexaFeatureSchemaCollection() = default;

VexaFeatureSchema* VexaFeatureSchemaCollection::FindItem(wchar_t const* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        VexaFeatureSchema* item = GetItem(i);
        if (std::wcscmp(item->GetName(), name) == 0)
            return item;
        // Each GetItem adds a reference, so a passed-over schema must be released or it would
        // never be freed.
        item->Release();
    }
    return nullptr;
}
