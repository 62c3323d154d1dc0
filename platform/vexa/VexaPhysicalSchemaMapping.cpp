#include "VexaPhysicalSchemaMapping.h"

VexaPhysicalSchemaMapping::VexaPhysicalSchemaMapping(wchar_t const* name, wchar_t const* description)
    : VexaSchemaElement(name, description)
{
}

VexaPhysicalSchemaMapping::~VexaPhysicalSchemaMapping() = default;
