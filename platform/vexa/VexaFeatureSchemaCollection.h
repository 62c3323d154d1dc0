#pragma once

#include "VexaCollection.h"

class VexaFeatureSchema;

// An ordered list of feature schemas; FindItem looks an entry up by its name (exact).
class VEXA_EXPORT VexaFeatureSchemaCollection : public VexaCollection<VexaFeatureSchema> {
public:
    static VexaFeatureSchemaCollection* Create();
    // The entry named so (a reference for the caller), or null.
    VexaFeatureSchema* FindItem(wchar_t const* name);

protected:
    VexaFeatureSchemaCollection() = default;
    ~VexaFeatureSchemaCollection() override;
};
