#pragma once

#include "VexaPropertyDefinition.h"

// A property that holds objects of another class. The providers here store
// none; the definition exists so that schemas from elsewhere can be described.
class VEXA_EXPORT VexaObjectPropertyDefinition : public VexaPropertyDefinition {
public:
    static VexaObjectPropertyDefinition* Create(wchar_t const* name, wchar_t const* description, bool system = false);

    VexaPropertyType GetPropertyType() const override { return VexaPropertyType_ObjectProperty; }

protected:
    using VexaPropertyDefinition::VexaPropertyDefinition;
    ~VexaObjectPropertyDefinition() override;
};
