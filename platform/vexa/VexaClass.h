#pragma once

#include "VexaClassDefinition.h"

// A class without a main geometry (class type 0).
class VEXA_EXPORT VexaClass : public VexaClassDefinition {
public:
    static VexaClass* Create(wchar_t const* name, wchar_t const* description);
    VexaClassType GetClassType() const override { return VexaClassType_Class; }

protected:
    using VexaClassDefinition::VexaClassDefinition;
    ~VexaClass() override;
};
