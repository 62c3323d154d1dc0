/*
 * Manages the command's counted reference to the schema; Execute is left to derived classes.
 */
#include "VexaIApplySchema.h"

#include "VexaFeatureSchema.h"
#include "VexaRef.h"

VexaIApplySchema::~VexaIApplySchema()
{
    vexaref::Drop(m_schema);
}

VexaFeatureSchema* VexaIApplySchema::GetFeatureSchema()
{
    return vexaref::Share(m_schema);
}

// Null is accepted and clears the schema set before.
void VexaIApplySchema::SetFeatureSchema(VexaFeatureSchema* schema)
{
    if (schema)
        vexaref::Assign(m_schema, schema, nullptr);
    else
        vexaref::Drop(m_schema);
}
