/*
 * Builds the record of one callable function, which has no setters, so the values given to Create
 * stay for the object's life.
 */
#include "VexaFunctionDefinition.h"

VexaFunctionDefinition* VexaFunctionDefinition::Create(wchar_t const* name, wchar_t const* description,
                                                       int minArguments, int maxArguments)
{
    return new VexaFunctionDefinition(name, description, minArguments, maxArguments);
}

// Null texts become empty ones, because a std::wstring must not be built from a null pointer; the
// limits are kept as given, -1 included.
VexaFunctionDefinition::VexaFunctionDefinition(wchar_t const* name, wchar_t const* description, int minArguments,
                                               int maxArguments)
    : m_name(name ? name : L"")
    , m_description(description ? description : L"")
    , m_min(minArguments)
    , m_max(maxArguments)
{
}

VexaFunctionDefinition::~VexaFunctionDefinition() = default;
