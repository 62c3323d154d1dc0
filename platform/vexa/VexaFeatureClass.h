#pragma once

#include "VexaClassDefinition.h"

class VexaGeometricPropertyDefinition;

// A class of features (class type 1): it may name one of its geometric
// properties as its main geometry.
class VEXA_EXPORT VexaFeatureClass : public VexaClassDefinition {
public:
    static VexaFeatureClass* Create(wchar_t const* name, wchar_t const* description);
    VexaClassType GetClassType() const override { return VexaClassType_FeatureClass; }

    // A reference for the caller, or null.
    VexaGeometricPropertyDefinition* GetGeometryProperty();
    void SetGeometryProperty(VexaGeometricPropertyDefinition* property);

protected:
    using VexaClassDefinition::VexaClassDefinition;
    ~VexaFeatureClass() override;

private:
    VexaGeometricPropertyDefinition* m_geometry = nullptr;
};
