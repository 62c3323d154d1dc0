/*
 * Keeps an optional reference to the main geometric property: the getter shares it with the
 * caller, the setter replaces it and the destructor drops it.
 */
#include "VexaFeatureClass.h"

#include "VexaGeometricPropertyDefinition.h"
#include "VexaRef.h"

VexaFeatureClass* VexaFeatureClass::Create(wchar_t const* name, wchar_t const* description)
{
    return new VexaFeatureClass(name, description);
}

VexaFeatureClass::~VexaFeatureClass()
{
    vexaref::Drop(m_geometry);
}

VexaGeometricPropertyDefinition* VexaFeatureClass::GetGeometryProperty()
{
    return vexaref::Share(m_geometry);
}

void VexaFeatureClass::SetGeometryProperty(VexaGeometricPropertyDefinition* property)
{
    vexaref::Assign(m_geometry, property, nullptr);
}
