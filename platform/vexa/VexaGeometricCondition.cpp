/*
 * Holds the two operands shared by geometric conditions, a property and a geometry expression, as
 * counted references. The setters replace a reference, the getters hand one to the caller, and the
 * destructor gives up both.
 */
#include "VexaGeometricCondition.h"

#include "VexaException.h"
#include "VexaExpression.h"
#include "VexaIdentifier.h"
#include "VexaRef.h"

VexaIdentifier* VexaGeometricCondition::GetPropertyName()
{
    return vexaref::Share(m_property);
}

void VexaGeometricCondition::SetPropertyName(VexaIdentifier* property)
{
    vexaref::Assign(m_property, property, L"A geometric condition needs a property.");
}

VexaExpression* VexaGeometricCondition::GetGeometry()
{
    return vexaref::Share(m_geometry);
}

void VexaGeometricCondition::SetGeometry(VexaExpression* geometry)
{
    vexaref::Assign(m_geometry, geometry, L"A geometric condition needs a geometry.");
}

// Either pointer is still null here if its setter was never called.
VexaGeometricCondition::~VexaGeometricCondition()
{
    vexaref::Drop(m_property);
    vexaref::Drop(m_geometry);
}
