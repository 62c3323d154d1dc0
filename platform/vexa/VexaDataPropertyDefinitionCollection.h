#pragma once

#include "VexaCollection.h"

class VexaDataPropertyDefinition;

// An ordered list of data property definitions (identity properties); FindItem looks an entry up by its name (exact).
class VEXA_EXPORT VexaDataPropertyDefinitionCollection : public VexaCollection<VexaDataPropertyDefinition> {
public:
    static VexaDataPropertyDefinitionCollection* Create();
    // The entry named so (a reference for the caller), or null.
    VexaDataPropertyDefinition* FindItem(wchar_t const* name);

protected:
    VexaDataPropertyDefinitionCollection() = default;
    ~VexaDataPropertyDefinitionCollection() override;
};
