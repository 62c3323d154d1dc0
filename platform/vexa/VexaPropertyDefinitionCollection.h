#pragma once

#include "VexaCollection.h"

class VexaPropertyDefinition;

// An ordered list of property definitions; FindItem looks an entry up by its name (exact).
class VEXA_EXPORT VexaPropertyDefinitionCollection : public VexaCollection<VexaPropertyDefinition> {
public:
    static VexaPropertyDefinitionCollection* Create();
    // The entry named so (a reference for the caller), or null.
    VexaPropertyDefinition* FindItem(wchar_t const* name);

protected:
    VexaPropertyDefinitionCollection() = default;
    ~VexaPropertyDefinitionCollection() override;
};
