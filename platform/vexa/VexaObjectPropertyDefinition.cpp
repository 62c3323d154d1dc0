/*
 * Creates object property definitions by handing name, description and system flag to the
 * inherited constructor; nothing more is stored here.
 */
#include "VexaObjectPropertyDefinition.h"

VexaObjectPropertyDefinition* VexaObjectPropertyDefinition::Create(wchar_t const* name, wchar_t const* description,
                                                                   bool system)
{
    return new VexaObjectPropertyDefinition(name, description, system);
}

VexaObjectPropertyDefinition::~VexaObjectPropertyDefinition() = default;
