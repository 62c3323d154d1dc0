#pragma once

#include "VexaCollection.h"

class VexaClassDefinition;

// An ordered list of class definitions; FindItem looks an entry up by its name (exact).
class VEXA_EXPORT VexaClassCollection : public VexaCollection<VexaClassDefinition> {
public:
    static VexaClassCollection* Create();
    // The entry named so (a reference for the caller), or null.
    VexaClassDefinition* FindItem(wchar_t const* name);

protected:
    VexaClassCollection() = default;
    ~VexaClassCollection() override;
};
