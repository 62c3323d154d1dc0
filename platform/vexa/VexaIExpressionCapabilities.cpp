/*
 * Holds one reference to a function list and hands further ones to callers. A null list is
 * replaced by a newly created one, so the accessor and destructor need no null check.
 */
#include "VexaIExpressionCapabilities.h"

#include "VexaFunctionDefinitionCollection.h"

VexaIExpressionCapabilities* VexaIExpressionCapabilities::Create(VexaFunctionDefinitionCollection* functions)
{
    return new VexaIExpressionCapabilities(functions);
}

VexaIExpressionCapabilities::VexaIExpressionCapabilities(VexaFunctionDefinitionCollection* functions)
    : m_functions(functions)
{
    // Create already yields a reference to keep, so only a list passed in needs AddRef.
    if (m_functions)
        m_functions->AddRef();
    else
        m_functions = VexaFunctionDefinitionCollection::Create();
}

VexaIExpressionCapabilities::~VexaIExpressionCapabilities()
{
    m_functions->Release();
}

VexaFunctionDefinitionCollection* VexaIExpressionCapabilities::GetFunctions()
{
    m_functions->AddRef();
    return m_functions;
}
