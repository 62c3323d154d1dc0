#pragma once

#include "VexaSchemaElement.h"
#include "VexaSchemaTypes.h"

// Base of the property definitions of a class.
class VEXA_EXPORT VexaPropertyDefinition : public VexaSchemaElement {
public:
    virtual VexaPropertyType GetPropertyType() const = 0;
    bool GetIsSystem() const { return m_system; }
    void SetIsSystem(bool system) { m_system = system; }

protected:
    VexaPropertyDefinition(wchar_t const* name, wchar_t const* description, bool system);
    ~VexaPropertyDefinition() override;

private:
    bool m_system = false;
};
