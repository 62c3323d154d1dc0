#pragma once

#include "VexaSchemaElement.h"
#include "VexaSchemaTypes.h"

class VexaPropertyDefinitionCollection;
class VexaDataPropertyDefinitionCollection;

// A class of a feature schema: its properties, in order, and the data
// properties that identify an object (also listed among the properties).
// Base properties are those inherited from a base class; the providers here
// have no inheritance, so the list stays empty unless a caller fills it.
class VEXA_EXPORT VexaClassDefinition : public VexaSchemaElement {
public:
    virtual VexaClassType GetClassType() const = 0;
    // The lists themselves (a reference for the caller); changes change the class.
    VexaPropertyDefinitionCollection* GetProperties();
    VexaDataPropertyDefinitionCollection* GetIdentityProperties();
    VexaPropertyDefinitionCollection* GetBaseProperties();
    VexaDataPropertyDefinitionCollection* GetBaseIdentityProperties();
    bool GetIsAbstract() const { return m_abstract; }
    void SetIsAbstract(bool value) { m_abstract = value; }

protected:
    VexaClassDefinition(wchar_t const* name, wchar_t const* description);
    ~VexaClassDefinition() override;

private:
    VexaPropertyDefinitionCollection* m_properties;
    VexaDataPropertyDefinitionCollection* m_identity;
    VexaPropertyDefinitionCollection* m_baseProperties;
    VexaDataPropertyDefinitionCollection* m_baseIdentity;
    bool m_abstract = false;
};
