#pragma once

#include "VexaSchemaElement.h"

class VexaClassCollection;

// A named set of classes.
class VEXA_EXPORT VexaFeatureSchema : public VexaSchemaElement {
public:
    static VexaFeatureSchema* Create(wchar_t const* name, wchar_t const* description);
    // The list itself (a reference for the caller).
    VexaClassCollection* GetClasses();

protected:
    VexaFeatureSchema(wchar_t const* name, wchar_t const* description);
    ~VexaFeatureSchema() override;

private:
    VexaClassCollection* m_classes;
};
