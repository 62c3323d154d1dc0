#pragma once

#include "VexaCollection.h"

class VexaOdbcOvPropertyDefinition;

// The property overrides of one class override, in order.
class VEXA_EXPORT VexaOdbcOvPropertyDefinitionCollection : public VexaCollection<VexaOdbcOvPropertyDefinition> {
public:
    static VexaOdbcOvPropertyDefinitionCollection* Create();
    // The entry named so (exact; a reference for the caller), or null.
    VexaOdbcOvPropertyDefinition* FindItem(wchar_t const* name);

protected:
    VexaOdbcOvPropertyDefinitionCollection() = default;
    ~VexaOdbcOvPropertyDefinitionCollection() override;
};
