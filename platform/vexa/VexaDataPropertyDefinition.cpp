/*
 * Builds data property definitions and guards their settings: a data type outside the range from
 * Boolean to CLOB throws and leaves the old type in place.
 */
#include "VexaDataPropertyDefinition.h"

#include "VexaException.h"

VexaDataPropertyDefinition* VexaDataPropertyDefinition::Create(wchar_t const* name, wchar_t const* description,
                                                               bool system)
{
    return new VexaDataPropertyDefinition(name, description, system);
}

VexaDataPropertyDefinition::~VexaDataPropertyDefinition() = default;

void VexaDataPropertyDefinition::SetDataType(VexaDataType type)
{
    if (type < VexaDataType_Boolean || type > VexaDataType_CLOB)
        throw VexaException::Create(L"Unknown data type.");
    m_dataType = type;
}

// Null removes the default; the flag keeps "no default" apart from a default whose text is empty.
void VexaDataPropertyDefinition::SetDefaultValue(wchar_t const* value)
{
    m_hasDefault = value != nullptr;
    m_default = value ? value : L"";
}
