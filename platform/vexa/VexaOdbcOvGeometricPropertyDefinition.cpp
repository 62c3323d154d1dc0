/*
 * Creates the geometric override by name; content type and column names are set later.
 */
#include "VexaOdbcOvGeometricPropertyDefinition.h"

VexaOdbcOvGeometricPropertyDefinition* VexaOdbcOvGeometricPropertyDefinition::Create(wchar_t const* name)
{
    return new VexaOdbcOvGeometricPropertyDefinition(name);
}

VexaOdbcOvGeometricPropertyDefinition::~VexaOdbcOvGeometricPropertyDefinition() = default;
