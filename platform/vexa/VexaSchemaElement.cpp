#include "VexaSchemaElement.h"

#include "VexaException.h"

VexaSchemaElement::VexaSchemaElement(wchar_t const* name, wchar_t const* description)
{
    SetName(name);
    SetDescription(description);
}

VexaSchemaElement::~VexaSchemaElement() = default;

void VexaSchemaElement::SetName(wchar_t const* name)
{
    if (!name || !*name)
        throw VexaException::Create(L"A schema element needs a name.");
    m_name = name;
}

void VexaSchemaElement::SetDescription(wchar_t const* description)
{
    m_hasDescription = description != nullptr;
    m_description = description ? description : L"";
}
