#include "VexaPropertyDefinition.h"

VexaPropertyDefinition::VexaPropertyDefinition(wchar_t const* name, wchar_t const* description, bool system)
    : VexaSchemaElement(name, description)
    , m_system(system)
{
}

VexaPropertyDefinition::~VexaPropertyDefinition() = default;
